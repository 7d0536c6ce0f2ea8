// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "model/live_osd_info.h"
#include "model/playback_request.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace ostrel {

using OptionalPlaybackRequest = std::optional<PlaybackRequest>;
// Plays a request in the open player at once (the desktop picker stays open meanwhile).
using ApplyPlaybackRequest = std::function<QCoro::Task<void>(PlaybackRequest)>;

// What the player asks of live TV. Each channel change answers the request of the channel to
// play, or none when there is nothing to do (the player keeps what it plays). Whoever builds a
// player gives it actions of its own, which it keeps for its life.
class LiveActions {
public:
    virtual ~LiveActions() = default;

    virtual QCoro::Task<OptionalPlaybackRequest> openLivePickerFromPlayer(PlaybackRequest current,
                                                                          ApplyPlaybackRequest apply) = 0;
    // +1 next, -1 previous, within the zap context or the channel's group; wraps around.
    virtual QCoro::Task<OptionalPlaybackRequest> stepLiveChannelInList(int step) = 0;
    virtual QCoro::Task<OptionalPlaybackRequest> zapToChannelNumber(int number) = 0;
    // After a switch to another source: the lease follows the new request. Not awaited.
    virtual void retakeLeaseForRequest(PlaybackRequest request) = 0;
    // The player now plays the request (a zap, or back to the previous channel): a channel
    // these actions answered before becomes the current live channel again.
    virtual void requestSwitched(const PlaybackRequest& request) = 0;

    // The player closes: the live playback on air stops and its lease is released.
    virtual QCoro::Task<void> closeLivePlayback() = 0;
    // What the on-screen display shows of the channel on air; none when no channel is.
    virtual QCoro::Task<std::optional<LiveOsdInfo>> liveOsdInfo() = 0;
    // A live playback failed: the channel on air is remembered as the one that failed, until it
    // plays (`playbackPlays`).
    virtual void livePlaybackFailed() = 0;
    virtual void playbackPlays() = 0;
};

} // namespace ostrel
