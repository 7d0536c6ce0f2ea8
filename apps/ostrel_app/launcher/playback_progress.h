// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "account/user_data_stores.h"
#include "episodes/episode_metadata.h"
#include "episodes/episode_resolution.h"
#include "model/playback_request.h"
#include "state/state_container.h"
#include "sync/playback_progress_store.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <tuple>

namespace ostrel {

// The app's watch progress: the store of the signed-in account and profile (nothing is kept
// signed out or before a profile is chosen) and the saver of the players' reports, which
// remembers which episodes it recorded as finished.
struct LauncherProgress {
    std::unique_ptr<PlaybackProgressStore> store;
    // What a finished episode's next one is found with, when nothing is queued after it.
    std::shared_ptr<EpisodeMetadata> metadata;
    std::unique_ptr<EpisodeResolution> episodes;
    std::unique_ptr<ProgressRecorder> recorder;
    std::unique_ptr<FinishedProgressSweeper> sweeper;
    std::unique_ptr<PlaybackProgressSaver> saver;
    // The profiles whose rows left near their end were marked finished in this run.
    QSet<QString> sweptProfiles;
};
std::shared_ptr<LauncherProgress> buildLauncherProgress(Ref& ref);
inline const ComputedHolder<std::shared_ptr<LauncherProgress>> launcherProgressSource{"launcherProgress",
                                                                                      buildLauncherProgress};

// A title's progress as the details pages read it: a film is (provider, "movie", its id), a
// series (provider, "episode", its id) and holds the rows of all its episodes.
struct TitleProgressKey {
    QString provider;
    QString mediaType;
    QString contentId;

    bool operator==(const TitleProgressKey&) const = default;
    bool operator<(const TitleProgressKey& other) const
    {
        return std::tie(provider, mediaType, contentId) < std::tie(other.provider, other.mediaType, other.contentId);
    }
};
// The title's rows, unfinished first and newest first; empty unless a profile of a signed-in
// account is chosen. A page drops it after a write so that it reads the rows again.
QCoro::Task<QList<WatchProgressRecord>> buildTitleProgressState(Ref ref, TitleProgressKey key);
inline const FamilyHolder<TitleProgressKey, FutureHolder<QList<WatchProgressRecord>>> titleProgressState{
    "titleProgressState", [](Ref& ref, TitleProgressKey key) { return buildTitleProgressState(ref, std::move(key)); },
    Lifetime::autoDispose};
// Whether the title keeps a row not waiting for its deletion; false under the same conditions.
QCoro::Task<bool> buildHasTitleProgressState(Ref ref, TitleProgressKey key);
inline const FamilyHolder<TitleProgressKey, FutureHolder<bool>> hasTitleProgressState{
    "hasTitleProgressState",
    [](Ref& ref, TitleProgressKey key) { return buildHasTitleProgressState(ref, std::move(key)); },
    Lifetime::autoDispose};

// A progress report of the player; the progress stays alive until the write is done.
QCoro::Task<void> saveWatchProgress(std::shared_ptr<LauncherProgress> progress, PlaybackRequest request,
                                    Micros position, bool completed, std::optional<Micros> duration, bool backwardSeek,
                                    QString language);
// Where a title resumes: its stored position unless it was finished; none signed out.
QCoro::Task<std::optional<Micros>> resumePositionOf(std::shared_ptr<LauncherProgress> progress, WatchProgressKey key);

} // namespace ostrel
