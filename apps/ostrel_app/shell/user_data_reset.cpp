// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/user_data_reset.h"

#include "account/account_session.h"
#include "account/api_client.h"
#include "account/user_data_stores.h"
#include "core/app_error.h"
#include "core/app_services.h"
#include "guide/guide_bindings_state.h"
#include "launcher/playback_progress.h"
#include "sources/source_ops_state.h"
#include "sync_engine/sync_engine.h"
#include "sync_engine/sync_engine_state.h"
#include "sync_engine/sync_queue_store.h"

#include <QPointer>

namespace ostrel {

namespace {

QCoro::Task<void> closeUserDataStoresIn(StateContainer* container, QPointer<QObject> lifeline)
{
    if (!lifeline)
        co_return;
    // A store not made yet has nothing open.
    const std::shared_ptr<LauncherProgress> progress =
        container->exists(launcherProgressSource) ? container->read(launcherProgressSource) : nullptr;
    const std::shared_ptr<ChannelGuideBindingStore> bindings =
        container->exists(channelGuideBindingStoreState) ? container->read(channelGuideBindingStoreState) : nullptr;
    const std::shared_ptr<FavoritesStore> favourites =
        container->exists(favoritesStoreState) ? container->read(favoritesStoreState) : nullptr;
    // The shared owners above keep each store alive while it closes.
    std::vector<UserDataStore*> stores;
    if (progress && progress->store)
        stores.push_back(progress->store.get());
    if (bindings)
        stores.push_back(bindings.get());
    if (favourites)
        stores.push_back(favourites.get());
    for (UserDataStore* store : stores) {
        QCoro::Task<void> closing = store->closeDatabase();
        co_await std::move(closing);
    }
}

// What the reset asks of the account: queued writes sent first, the user-data stores closed,
// the sync cursors dropped (so the next pull brings everything back), and, while signed in,
// the account's bootstrap and the selected profile's data read again from the server.
class AppAccountResetEnvironment final : public AccountResetEnvironment {
public:
    explicit AppAccountResetEnvironment(StateContainer& container)
        : m_container(&container)
        , m_lifeline(container.lifeline())
    {
    }

    QCoro::Task<void> pushQueuedWrites() override { return syncRound(m_container, m_lifeline); }
    QCoro::Task<void> closeUserDataStores() override { return closeUserDataStoresIn(m_container, m_lifeline); }
    QCoro::Task<void> clearSyncCursors() override { return dropCursors(m_container, m_lifeline); }
    bool isSignedIn() override { return m_lifeline && m_container->read(accountSessionState).has_value(); }
    QCoro::Task<QJsonObject> fetchAccountBootstrap() override { return readBootstrap(m_container, m_lifeline); }
    std::optional<QString> selectedProfileId() override
    {
        if (!m_lifeline)
            return std::nullopt;
        const std::optional<AccountProfile> profile = m_container->read(activeProfileState);
        return profile ? std::optional<QString>(profile->id) : std::nullopt;
    }
    // With the cursors gone, one round pulls the profile's favourites, progress and settings
    // from the start.
    QCoro::Task<void> syncSelectedProfile(bool) override { return syncRound(m_container, m_lifeline); }

private:
    static QCoro::Task<void> syncRound(StateContainer* container, QPointer<QObject> lifeline)
    {
        if (!lifeline)
            co_return;
        const std::shared_ptr<SyncEngine> engine = container->read(syncEngineState);
        if (engine)
            co_await engine->forceSyncRun();
    }
    static QCoro::Task<void> dropCursors(StateContainer* container, QPointer<QObject> lifeline)
    {
        if (!lifeline)
            co_return;
        const std::shared_ptr<SyncQueueStore> store = container->read(syncQueueStoreState);
        if (store)
            co_await store->deleteAllCursors();
    }
    static QCoro::Task<QJsonObject> readBootstrap(StateContainer* container, QPointer<QObject> lifeline)
    {
        if (!lifeline)
            throw ProgramError(QStringLiteral("the app went before the reset read the account"));
        const std::shared_ptr<ApiClient> client = container->services<AppServices>().serverClient;
        if (!client)
            throw ProgramError(QStringLiteral("no server client"));
        co_return co_await client->getJson(QStringLiteral("/v1/me/bootstrap"), true);
    }

    StateContainer* m_container;
    QPointer<QObject> m_lifeline;
};

} // namespace

Override appAccountReset()
{
    return accountResetEnvironmentSource.overrideWith([](Ref& ref) -> std::shared_ptr<AccountResetEnvironment> {
        return std::make_shared<AppAccountResetEnvironment>(ref.container());
    });
}

} // namespace ostrel
