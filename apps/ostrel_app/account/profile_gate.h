// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The device's remembered-profile choice for one account, in the preferences.

#include "account/account_enums.h"

#include <QString>

#include <optional>

namespace ostrel {

class Preferences;

struct ProfileGate {
    std::optional<QString> rememberedProfileId;
    RememberedProtectedProfileMode mode = RememberedProtectedProfileMode::promptPin;
    bool declined = false;
    friend bool operator==(const ProfileGate&, const ProfileGate&) = default;
};

QString rememberedProfileKey(const QString& userId);
QString rememberedProfileModeKey(const QString& userId);
QString rememberedProfileDeclinedKey(const QString& userId);

ProfileGate readProfileGate(const Preferences& preferences, const QString& userId);
// Declined is stored only as true (removed otherwise); the remembered id, trimmed, and its
// mode go together, or both are removed.
void saveProfileGate(Preferences& preferences, const QString& userId, const ProfileGate& gate);
// The gate a choice leaves: the trimmed id with its mode; without an id, nothing remembered
// and the declined flag given, else the current one.
ProfileGate rememberedChoiceGate(const ProfileGate& current, const std::optional<QString>& profileId,
                                 RememberedProtectedProfileMode mode, std::optional<bool> declined);

} // namespace ostrel
