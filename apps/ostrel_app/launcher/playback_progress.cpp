#include "launcher/playback_progress.h"

#include "account/account_device_id.h"
#include "account/account_scope.h"
#include "core/app_services.h"
#include "folders/folders.h"
#include "sources/source_maintenance.h"
#include "sync/sync_op_queue.h"

#include <QDir>
#include <QPointer>

namespace ostrel {

QString defaultUserDataDatabasePath()
{
    return QDir(Folders::applicationSupport()).filePath(kUserDataDatabaseFileName);
}

std::shared_ptr<LauncherProgress> buildLauncherProgress(Ref& ref)
{
    StateContainer* container = &ref.container();
    QPointer<QObject> lifeline = container->lifeline();
    const PlaybackProgressStore::ScopeGetter scope = [container, lifeline]() -> std::optional<UserDataScope> {
        if (!lifeline)
            return std::nullopt;
        const std::optional<QString> account = container->read(signedInAccountId);
        const std::optional<QString> profile = container->read(currentProfileId);
        if (!account || !profile)
            return std::nullopt;
        return UserDataScope{*account, *profile};
    };
    const SyncOpQueueCallback queue = containerSyncOpQueue(*container);
    Clock& clock = container->allServices().has<AppServices>() ? appServicesOf(ref).clock : Clock::system();
    auto progress = std::make_shared<LauncherProgress>();
    progress->store = std::make_unique<PlaybackProgressStore>(ref.watch(userDataDatabasePath), scope, queue,
                                                              &cachedAccountDeviceId, clock);
    progress->saver = std::make_unique<PlaybackProgressSaver>(*progress->store);
    return progress;
}

QCoro::Task<void> saveWatchProgress(std::shared_ptr<LauncherProgress> progress, PlaybackRequest request,
                                    Micros position, bool completed, std::optional<Micros> duration, bool backwardSeek,
                                    QString language)
{
    QCoro::Task<void> saving = progress->saver->saveWatchProgress(std::move(request), position, completed, duration,
                                                                  backwardSeek, std::move(language));
    co_await std::move(saving);
}

QCoro::Task<std::optional<Micros>> resumePositionOf(std::shared_ptr<LauncherProgress> progress, WatchProgressKey key)
{
    QCoro::Task<std::optional<Micros>> reading = resumePositionFor(*progress->store, std::move(key));
    co_return co_await std::move(reading);
}

} // namespace ostrel
