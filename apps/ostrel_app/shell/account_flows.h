// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The account's steps that reach the whole app: what follows a sign-in, a session the server
// ended and a reconnect (the hooks the account session state calls), the selection of a
// profile with its start-up sync, and the sign-out with the wipe of the account's local data.

#include "account/account_enums.h"
#include "account/account_session.h"
#include "shell/profile_snapshot.h"
#include "state/state_container.h"

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif
#include <QString>

#include <exception>
#include <optional>
#include <utility>

namespace ostrel {

// The selected profile's snapshot (its data from the server, or from this device); none while
// no profile is selected.
inline const ValueHolder<std::optional<ProfileSnapshot>> profileSnapshotState{"profileSnapshot", std::nullopt};

// True while the remembered profile is selected by itself at start; the gate waits meanwhile.
inline const ValueHolder<bool> profileAutoSelecting{"profileAutoSelecting", false};

// The remembered profile to open by itself: signed in, the bootstrap there, no profile chosen,
// and the boot state ready for that unprotected profile. None otherwise.
extern const ComputedHolder<std::optional<QString>> rememberedProfileToOpen;
// Opens it (not forced); when that fails the remembered profile is forgotten and the user picks.
QCoro::Task<void> openRememberedProfile(StateContainer* container, QString profileId);

// The app's hooks of the account session state, for the composition root.
Override appAccountSessionHooks();

// The source store works on the signed-in account's list, the guest's while signed out.
Override appSourceStoreScope();

// Selects the profile on the server (with its PIN, trimmed; none or blank sends null) and
// applies it: the current profile, "account.last_profile.<user id>", the snapshot. While the
// server is away (or refuses), an unprotected profile (or the one already selected) opens from
// this device's data and the failure is answered beside it; otherwise the failure is thrown.
QCoro::Task<std::pair<ProfileSnapshot, std::exception_ptr>> selectProfile(StateContainer* container, QString profileId,
                                                                          std::optional<QString> pin);
// selectProfile, then the profile's start-up sync (not awaited), or after a fallback the sync
// state marked usable with the failure.
QCoro::Task<void> selectProfileAndSync(StateContainer* container, QString profileId, std::optional<QString> pin,
                                       bool force = false);
// No profile selected, no snapshot, the start-up sync idle.
void clearProfileSelection(StateContainer& container);

// Fetches the selected profile's data again, applies it and runs its start-up sync, forced.
// Without a selected profile the snapshot and the sync state go back to none and idle. When
// the fetch fails, the snapshot held (or this device's data of an unprotected profile) stays
// with the failure recorded in the sync state; without either the failure is thrown.
QCoro::Task<void> refreshProfileBootstrap(StateContainer* container);

// Stores the remembered-profile choice of the signed-in account (nothing stored without one).
void rememberProfileChoice(StateContainer& container, std::optional<QString> profileId,
                           RememberedProtectedProfileMode mode, std::optional<bool> declined);

// The account's bootstrap as the screens read it, and what the profile screens ask of the app.
Override appAccountProfilesView();
Override appProfileScreensEnvironment();

// Signs this device out: the session value none at once, the profile selection cleared, the
// account's local data wiped, the onboarding from its start, and the server told last (its
// failure reported, the tokens and the offline copy removed whatever it said).
QCoro::Task<void> signOutLocally(StateContainer* container);
// Sources (records, search entries, guides), favourites, watch progress, live group
// preferences, the remembered and last profiles of the user, and four profile settings.
QCoro::Task<void> wipeAccountLocalData(StateContainer* container, QString userId);

} // namespace ostrel
