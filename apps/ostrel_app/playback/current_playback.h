// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "model/current_live_channel.h"
#include "model/live_channel_entry.h"
#include "model/playback_request.h"
#include "sources/source_fetch_options.h"
#include "state/state_container.h"

#include <QStringList>

#include <optional>

namespace ostrel {

// The request the player has open now, or none.
inline const ValueHolder<std::optional<PlaybackRequest>> currentPlaybackState{"currentPlayback", std::nullopt};

// A live request for the channel: its address, name and protocol, the source's user agent as
// "User-Agent", the given source; no start position, no follow-ups.
PlaybackRequest buildLivePlaybackRequest(const LiveChannelEntry& channel, const SourceFetchOptions& httpConfig,
                                         std::optional<QString> sourceId, std::optional<QString> sourceName);

// Logs the opening (live flag and the address with its credentials masked, never the title) and
// makes the request the current playback.
void openPlaybackSession(StateContainer& container, const PlaybackRequest& request);
void clearPlaybackSession(StateContainer& container);

// Without a context, a held context that lists the new channel is kept; otherwise the given
// context (or none) goes with it.
void setCurrentLiveChannel(StateContainer& container, const LiveChannelEntry& channel,
                           std::optional<QStringList> zapContext = std::nullopt);
void clearCurrentLiveChannel(StateContainer& container);

// A copy of the channel with its source id replaced, and its source name when one is given.
LiveChannelEntry withChannelSource(const LiveChannelEntry& channel, const QString& sourceId,
                                   std::optional<QString> sourceName = std::nullopt);

// The address as a log line may show it: no user info, credential path segments masked.
QString playbackAddressForLog(const QString& url);

} // namespace ostrel
