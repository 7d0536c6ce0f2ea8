#include "shell/user_data_reset.h"

#include "account/user_data_stores.h"
#include "guide/guide_bindings_state.h"
#include "launcher/playback_progress.h"
#include "sources/source_ops_state.h"

#include <QPointer>

namespace ostrel {

namespace {

QCoro::Task<void> closeUserDataStores(StateContainer* container, QPointer<QObject> lifeline)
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

} // namespace

Override userDataResetPorts()
{
    return accountResetPortsSource.overrideWith([](Ref& ref) {
        StateContainer* container = &ref.container();
        QPointer<QObject> lifeline = container->lifeline();
        AccountResetPorts ports;
        ports.closeUserDataStores = [container, lifeline] { return closeUserDataStores(container, lifeline); };
        return ports;
    });
}

} // namespace ostrel
