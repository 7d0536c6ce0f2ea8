// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// What the start of a signed-in run needs of the account: its bootstrap from the makers'
// server (or this device's copy of it), the remembered-profile choice of this device, and
// whether a profile can be opened at once.

#include "account/account_enums.h"
#include "account/account_profile.h"
#include "account/account_records.h"
#include "account/account_service.h"
#include "account/account_session.h"
#include "account/profile_gate.h"
#include "state/state_container.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace ostrel {

class Preferences;

struct AccountBootstrap {
    AccountUser user;
    QList<AccountProfile> profiles;
    AccountSettings accountSettings;
    std::optional<qint64> recentDeviceCount;
    friend bool operator==(const AccountBootstrap&, const AccountBootstrap&) = default;
};

// A "user" that is not an object fails the read; other members take their defaults.
AccountBootstrap parseAccountBootstrap(const QJsonObject& json);

// The payload without its sources, under the user's key; nothing without a user id.
void writeOfflineBootstrap(Preferences& preferences, const QJsonObject& payload);
// This device's copy for the user, or none (also when it belongs to someone else).
std::optional<AccountBootstrap> readOfflineBootstrap(const Preferences& preferences, const QString& userId);

// The signed-in account's bootstrap: none while signed out; the device's copy while offline
// or when the server cannot be had, except that a refused session (401, 403) stands.
extern const FutureHolder<std::optional<AccountBootstrap>> accountBootstrapState;

// The signed-in account's profiles; empty whenever the bootstrap has no value.
extern const ComputedHolder<QList<AccountProfile>> accountProfiles;

// The device's remembered-profile choice for the bootstrap's account.
extern const ComputedHolder<ProfileGate> profileGateState;

struct ProfileBootInputs {
    bool hasCurrentProfile = false;
    QSet<QString> accountProfileIds;
    ProfileGate profileGate;
    QSet<QString> protectedProfileIds;
};

struct ProfileBootState {
    ProfileBootStatus status = ProfileBootStatus::ready;
    std::optional<QString> profileId; // with pinRequired only
    friend bool operator==(const ProfileBootState&, const ProfileBootState&) = default;
};

ProfileBootState decideProfileBootState(const ProfileBootInputs& inputs);

// Whether the run can go on with a profile: ready while signed out; a selection while the
// bootstrap is not there (or failed); the remembered profile's PIN when it is protected.
extern const ComputedHolder<ProfileBootState> profileBootState;

} // namespace ostrel
