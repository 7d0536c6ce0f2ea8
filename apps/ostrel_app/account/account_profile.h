// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"

#include <QString>

#include <optional>

namespace ostrel {

// One profile of the account.
struct AccountProfile {
    QString id;
    QString name;
    QString avatarKey = QStringLiteral("profile_red");
    bool isProtected = false;
    bool isDefault = false;
    std::optional<Micros> lastSelectedAt; // UTC

    friend bool operator==(const AccountProfile&, const AccountProfile&) = default;
};

} // namespace ostrel
