// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "episodes/episode_metadata.h"
#include "episodes/episode_resolution.h"
#include "episodes/episode_streams.h"
#include "model/playback_request.h"
#include "playback/player_launch.h"
#include "playback/player_scaffold.h"
#include "state/state_container.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace ostrel {

// The series side of the app's players: the episodes around the one playing and their
// requests, over the app's episode metadata (series and season answers kept 15 minutes).
struct LauncherEpisodes {
    std::shared_ptr<EpisodeMetadata> metadata;
    std::unique_ptr<EpisodeResolution> resolution;
};
std::shared_ptr<LauncherEpisodes> buildLauncherEpisodes(Ref& ref);
inline const ComputedHolder<std::shared_ptr<LauncherEpisodes>> launcherEpisodesSource{"launcherEpisodes",
                                                                                      buildLauncherEpisodes};

// Episode resolution over the app: its keyed discovery, the ranking by the settings, the
// remembered alternatives, the stored progress and the episode's texts. Built for each
// resolution, which reads the app's language and holders as they are then.
std::shared_ptr<EpisodeResolutionEnvironment> appEpisodeResolution(StateContainer& container);

// The player's next, previous and picked episodes; the picker is the episode panel, presented
// as the app's modal sheet.
void wireEpisodeCallbacks(StateContainer& container, PlayerScaffoldConfig& config, PlayerLaunchHooks hooks);

// The episode panel for the request's series; the request of the episode picked, or none.
QCoro::Task<std::optional<PlaybackRequest>> showEpisodeChooser(StateContainer* container, PlayerLaunchHooks hooks,
                                                               bool tv, QString language, PlaybackRequest request);

} // namespace ostrel
