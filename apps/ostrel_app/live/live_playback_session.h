// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "model/live_channel_entry.h"
#include "model/playback_request.h"
#include "sources/source_fetch_options.h"
#include "state/state_container.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <functional>
#include <optional>

namespace ostrel {

struct LivePlaybackStart {
    LiveChannelEntry channel;
    SourceFetchOptions httpConfig;
    // The source the caller plays the channel from; the channel's own when none.
    std::optional<QString> sourceId;
    std::optional<QString> sourceName;
    std::optional<QStringList> zapContext;
    std::optional<QString> origin;
};

// Starts a live channel: builds its request, begins the playback session (the lease; a
// conflict throws PlaybackConflictError and nothing opens), makes the request the current
// playback and the channel the current live channel. The caller then records the last channel
// and the zap history and opens the player with the request it answers.
QCoro::Task<PlaybackRequest> openLivePlayback(StateContainer* container, LivePlaybackStart start);

// Ends or replaces live playback: the watch-time tracking pauses on a switch and ends
// otherwise, the lease is released (a server that is away marks the session offline; other
// failures propagate once the rest is done), then the current playback and live channel clear.
QCoro::Task<void> stopLivePlayback(StateContainer* container, bool switching);

// What an open player calls every 10 s (the lease heartbeat), and when its playback plays.
std::function<QCoro::Task<void>()> leaseHeartbeatCallback(StateContainer& container);
void notePlaybackPlaying(StateContainer& container);

} // namespace ostrel
