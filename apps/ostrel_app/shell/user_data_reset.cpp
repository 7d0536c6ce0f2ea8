// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/user_data_reset.h"

#include "account/user_data_stores.h"
#include "core/app_error.h"
#include "guide/guide_bindings_state.h"
#include "launcher/playback_progress.h"
#include "sources/source_ops_state.h"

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
    if (progress && progress->store) {
        QCoro::Task<void> closing = progress->store->closeDatabase();
        co_await std::move(closing);
    }
    if (bindings) {
        QCoro::Task<void> closing = bindings->closeDatabase();
        co_await std::move(closing);
    }
    if (favourites) {
        QCoro::Task<void> closing = favourites->closeDatabase();
        co_await std::move(closing);
    }
}

QCoro::Task<void> nothingToDo() { co_return; }

// The user-data stores close for the reset; the outbox, the sync cursors and the account's own
// sources and profile take no part in it yet.
class AppAccountResetEnvironment final : public AccountResetEnvironment {
public:
    explicit AppAccountResetEnvironment(StateContainer& container)
        : m_container(&container)
        , m_lifeline(container.lifeline())
    {
    }

    QCoro::Task<void> pushQueuedWrites() override { return nothingToDo(); }
    QCoro::Task<void> closeUserDataStores() override { return closeUserDataStoresIn(m_container, m_lifeline); }
    QCoro::Task<void> clearSyncCursors() override { return nothingToDo(); }
    bool isSignedIn() override { return false; }
    QCoro::Task<QJsonObject> fetchAccountBootstrap() override
    {
        throw ProgramError(QStringLiteral("the reset asks no bootstrap of a signed-out account"));
    }
    std::optional<QString> selectedProfileId() override { return std::nullopt; }
    QCoro::Task<void> syncSelectedProfile(bool) override { return nothingToDo(); }

private:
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
