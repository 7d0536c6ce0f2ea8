// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "launcher/playback_progress.h"

#include "account/account_scope.h"
#include "account/account_session.h"
#include "core/app_services.h"

namespace ostrel {

// Builds the one object through which watch progress is stored, recorded and read, and answers the
// pages' and players' questions from it. Store, recorder, sweeper and saver are made in that order
// because each later one refers to earlier ones. Player reports go through the saver, while
// titles' rows and resume positions are read from the store. The coroutines hold the shared
// LauncherProgress, so the store outlives a read or write in flight.
std::shared_ptr<LauncherProgress> buildLauncherProgress(Ref& ref)
{
    const UserDataStoreWiring wiring = userDataStoreWiring(ref);
    auto progress = std::make_shared<LauncherProgress>();
    progress->store = std::make_unique<PlaybackProgressStore>(wiring.databasePath, wiring.scope(), wiring.queue,
                                                              wiring.deviceId, *wiring.clock);
    // Without the app's services there is no episode metadata, and the recorder is made without a
    // way to find the next episode.
    if (ref.container().allServices().has<AppServices>()) {
        progress->metadata = ref.read(episodeMetadataSource);
        // The request finder stays empty, as this resolution is used here just to find the
        // coordinates of a next episode.
        progress->episodes = std::make_unique<EpisodeResolution>(*progress->metadata->resolver, *wiring.clock,
                                                                 EpisodeResolution::EpisodeRequestFinder{});
        progress->recorder =
            std::make_unique<ProgressRecorder>(*progress->store, nextCoordinatesFinder(*progress->episodes));
    } else {
        progress->recorder = std::make_unique<ProgressRecorder>(*progress->store);
    }
    progress->sweeper = std::make_unique<FinishedProgressSweeper>(*progress->store, *progress->recorder);
    progress->saver = std::make_unique<PlaybackProgressSaver>(*progress->store, *progress->recorder);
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

QCoro::Task<QList<WatchProgressRecord>> buildTitleProgressState(Ref ref, TitleProgressKey key)
{
    // Another profile reads its own rows; a write drops the title's has-progress state, and the
    // rows follow it, so the two never disagree for long.
    ref.watch(currentProfileId);
    if (!ref.watch(sessionHasProfile))
        co_return {};
    const AsyncValue<bool> has = ref.watch(hasTitleProgressState(key));
    // Skips loading the rows only on a known "no". While that answer is pending or has failed, the
    // rows are loaded anyway.
    if (has.hasData() && !has.value())
        co_return {};
    const std::shared_ptr<LauncherProgress> progress = ref.watch(launcherProgressSource);
    if (!progress || !progress->store)
        co_return {};
    QCoro::Task<QList<WatchProgressRecord>> loading =
        progress->store->loadProgressForTitle(key.provider, key.mediaType, key.contentId);
    co_return co_await std::move(loading);
}

QCoro::Task<bool> buildHasTitleProgressState(Ref ref, TitleProgressKey key)
{
    // The value is not used; watching it makes the answer be worked out again for another profile.
    ref.watch(currentProfileId);
    if (!ref.watch(sessionHasProfile))
        co_return false;
    const std::shared_ptr<LauncherProgress> progress = ref.watch(launcherProgressSource);
    if (!progress || !progress->store)
        co_return false;
    QCoro::Task<bool> asking = progress->store->hasWatchProgress(key.provider, key.mediaType, key.contentId);
    co_return co_await std::move(asking);
}

QCoro::Task<std::optional<Micros>> resumePositionOf(std::shared_ptr<LauncherProgress> progress, WatchProgressKey key)
{
    QCoro::Task<std::optional<Micros>> reading = resumePositionFor(progress->store.get(), std::move(key));
    co_return co_await std::move(reading);
}

} // namespace ostrel
