// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/user_data_stores.h"

#include "account/account_device_id.h"
#include "account/account_scope.h"
#include "core/app_services.h"
#include "folders/folders.h"
#include "sync/user_data_file.h"

#include <QDir>
#include <QPointer>

namespace ostrel {

// Ties the user-data stores to a state container and answers favourites reads and toggles for the
// current account and profile. The wiring hands a store callbacks that ask for the ids at each
// call, so one store object serves across sign-ins. The list and single-title states watch the
// session and profile instead and are built again when these change. A toggle writes through the
// controller, then invalidates the title's state so that it is read anew.
QString defaultUserDataDatabasePath()
{
    return QDir(Folders::applicationSupport()).filePath(kUserDataDatabaseFileName);
}

std::function<std::optional<UserDataScope>()> UserDataStoreWiring::scope() const
{
    // The closure keeps its own copy of ids, because the wiring it came from is a local that is
    // gone once the store has been made.
    return [ids = ids]() { return userDataScope(ids()); };
}

UserDataStoreWiring userDataStoreWiring(Ref& ref)
{
    StateContainer* container = &ref.container();
    QPointer<QObject> lifeline = container->lifeline();
    UserDataStoreWiring wiring;
    wiring.databasePath = ref.watch(userDataDatabasePath);
    // Read at each call, not watched: the stores live on across sign-ins and profile changes.
    wiring.ids = [container, lifeline] {
        // A store may call this after the container has been destroyed. The guarded pointer is
        // null by then, and the raw container pointer must not be touched.
        if (!lifeline)
            return UserDataScope{};
        return UserDataScope{container->read(signedInAccountId).value_or(QString()),
                             container->read(currentProfileId).value_or(QString())};
    };
    wiring.queue = containerSyncOpQueue(*container);
    wiring.deviceId = &cachedAccountDeviceId;
    wiring.clock = container->allServices().has<AppServices>() ? &appServicesOf(ref).clock : &Clock::system();
    return wiring;
}

Stream<QList<FavoriteRecord>> buildFavoritesList(Ref& ref)
{
    // Another account or profile lists its own favourites.
    ref.watch(signedInAccountId);
    ref.watch(currentProfileId);
    if (!ref.watch(accountSessionState))
        return Stream<QList<FavoriteRecord>>::single({});
    return ref.watch(favoritesStoreState)->favoritesChanges();
}

QCoro::Task<bool> buildIsFavoriteState(Ref ref, FavoriteTitleKey key)
{
    // Another profile answers for its own favourites.
    ref.watch(currentProfileId);
    if (!ref.watch(accountSessionState))
        co_return false;
    // Holding the shared pointer here keeps the store alive while the read is suspended, even if
    // the container drops it.
    const std::shared_ptr<FavoritesStore> store = ref.watch(favoritesController).store();
    QCoro::Task<bool> reading = store->isFavorite(key.contentId, key.mediaType, key.provider);
    co_return co_await std::move(reading);
}

QCoro::Task<void> addFavorite(StateContainer* container, QString contentId, QString mediaType, QString provider,
                              ContentSnapshot snapshot)
{
    if (!container->read(sessionHasProfile))
        co_return;
    const QPointer<QObject> lifeline = container->lifeline();
    const FavoritesController controller = container->read(favoritesController);
    const Clock& clock =
        container->allServices().has<AppServices>() ? container->services<AppServices>().clock : Clock::system();
    FavoriteRecord record;
    record.provider = provider;
    record.mediaType = mediaType;
    record.contentId = contentId;
    record.updatedAt = clock.now();
    record.syncState = SyncState::pendingUpsert;
    record.snapshot = std::move(snapshot);
    QCoro::Task<void> toggling = controller.toggle(std::move(record));
    co_await std::move(toggling);
    // The container may have gone during the write, so it is checked again before use. The row
    // itself has been written either way.
    if (lifeline)
        container->invalidateState(isFavoriteState(FavoriteTitleKey{provider, mediaType, contentId}));
}

} // namespace ostrel
