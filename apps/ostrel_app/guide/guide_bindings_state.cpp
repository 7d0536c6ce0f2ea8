#include "guide/guide_bindings_state.h"

#include "account/account_device_id.h"
#include "account/account_scope.h"
#include "core/app_services.h"
#include "folders/folders.h"
#include "guide/guide_matching_service.h"
#include "guide/now_next_state.h"
#include "sources/source_maintenance.h"
#include "sync/sync_op_queue.h"

#include <QDir>
#include <QPointer>

namespace ostrel {

std::shared_ptr<ChannelGuideBindingStore> buildChannelGuideBindingStore(Ref& ref)
{
    StateContainer* container = &ref.container();
    QPointer<QObject> lifeline = container->lifeline();
    const auto scope = [container, lifeline] {
        if (!lifeline)
            return UserDataScope{};
        return UserDataScope{container->read(signedInAccountId).value_or(QString()),
                             container->read(currentProfileId).value_or(QString())};
    };
    const SyncOpQueueCallback queue = containerSyncOpQueue(*container);
    Clock& clock = container->allServices().has<AppServices>() ? appServicesOf(ref).clock : Clock::system();
    return std::make_shared<ChannelGuideBindingStore>(
        QDir(Folders::applicationSupport()).filePath(kUserDataDatabaseFileName), scope, queue, &cachedAccountDeviceId,
        clock);
}

QCoro::Task<void> saveChannelGuideBinding(StateContainer& container, ChannelGuideBinding binding)
{
    const std::shared_ptr<GuideMatchService> service = container.read(guideMatchServiceState);
    QCoro::Task<void> saving = service->saveBinding(std::move(binding));
    co_await std::move(saving);
    invalidateNowNextStates(container);
}

QCoro::Task<void> removeChannelGuideBinding(StateContainer& container, QString channelId)
{
    const std::shared_ptr<GuideMatchService> service = container.read(guideMatchServiceState);
    QCoro::Task<void> removing = service->removeBinding(std::move(channelId));
    co_await std::move(removing);
    invalidateNowNextStates(container);
}

void invalidateGuideBindingState(StateContainer& container)
{
    const std::shared_ptr<GuideMatchService> service = container.read(guideMatchServiceState);
    service->resetBindingsAndMatches();
    invalidateNowNextStates(container);
}

} // namespace ostrel
