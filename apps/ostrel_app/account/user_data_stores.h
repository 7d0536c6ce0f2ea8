// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "model/playback_request.h"
#include "state/state_container.h"
#include "sync/favorites_store.h"
#include "sync/sync_op_queue.h"
#include "sync/user_data_records.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>

namespace ostrel {

// The user-data file ("ostrel_sync.db" in the app's folder); tests give their own.
QString defaultUserDataDatabasePath();
inline const ComputedHolder<QString> userDataDatabasePath{"userDataDatabasePath",
                                                          [](Ref&) { return defaultUserDataDatabasePath(); }};

// What each store of the user-data file is made with in a container: the file, the ids of the
// signed-in account and chosen profile read at each call ("" for one that is missing, both ""
// once the container has gone), the container's sync queue, the device id and the clock.
struct UserDataStoreWiring {
    QString databasePath;
    std::function<UserDataScope()> ids;
    SyncOpQueueCallback queue;
    std::function<std::optional<QString>()> deviceId;
    Clock* clock = nullptr;

    // The ids as a scope, none unless both are given.
    std::function<std::optional<UserDataScope>()> scope() const;
};
UserDataStoreWiring userDataStoreWiring(Ref& ref);

// ---- Favourites --------------------------------------------------------------------------

inline const ComputedHolder<std::shared_ptr<FavoritesStore>> favoritesStoreState{
    "favoritesStore", [](Ref& ref) {
        const UserDataStoreWiring wiring = userDataStoreWiring(ref);
        return std::make_shared<FavoritesStore>(wiring.databasePath, wiring.scope(), wiring.queue, wiring.deviceId,
                                                *wiring.clock);
    }};
inline const ComputedHolder<FavoritesController> favoritesController{
    "favoritesController", [](Ref& ref) { return FavoritesController(ref.watch(favoritesStoreState)); }};

// The favourites of the current account and profile, newest change first; empty without an
// account session. Follows every toggle.
Stream<QList<FavoriteRecord>> buildFavoritesList(Ref& ref);
inline const StreamHolder<QList<FavoriteRecord>> favoritesListState{"favoritesList", buildFavoritesList};

// One title's favourite key; a live channel is ("live", "live", channel id).
struct FavoriteTitleKey {
    QString provider;
    QString mediaType;
    QString contentId;

    bool operator==(const FavoriteTitleKey&) const = default;
    bool operator<(const FavoriteTitleKey& other) const
    {
        return std::tie(provider, mediaType, contentId) < std::tie(other.provider, other.mediaType, other.contentId);
    }
};

// False at once without an account session; else whether the title is a favourite of the
// chosen profile (a row pending deletion does not count).
QCoro::Task<bool> buildIsFavoriteState(Ref ref, FavoriteTitleKey key);
inline const FamilyHolder<FavoriteTitleKey, FutureHolder<bool>> isFavoriteState{
    "isFavoriteState", [](Ref& ref, FavoriteTitleKey key) { return buildIsFavoriteState(ref, std::move(key)); }};

// Toggles the title's favourite for the signed-in profile (added when it is not one, taken out
// when it is), queues its sync write and reads its is-favourite state again. Without an account
// session and a chosen profile it does nothing. Completes when the row has been written.
QCoro::Task<void> addFavorite(StateContainer* container, QString contentId, QString mediaType, QString provider,
                              ContentSnapshot snapshot);

} // namespace ostrel
