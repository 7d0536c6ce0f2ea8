// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "account/account_session.h"
#include "state/state_container.h"

#include <QString>

#include <optional>

namespace ostrel {

// The id of the signed-in account's user; none when signed out. Follows the account session.
inline const ComputedHolder<std::optional<QString>> signedInAccountId{
    "signedInAccountId", [](Ref& ref) {
        const std::optional<AccountSession> session = ref.watch(accountSessionState);
        return session ? std::optional<QString>(session->user.id) : std::nullopt;
    }};

// The selected profile's id; none while no profile is chosen. Follows the selected profile.
inline const ComputedHolder<std::optional<QString>> currentProfileId{
    "currentProfileId", [](Ref& ref) {
        const std::optional<AccountProfile> profile = ref.watch(activeProfileState);
        return profile ? std::optional<QString>(profile->id) : std::nullopt;
    }};

} // namespace ostrel
