#pragma once

#include "live/live_channel_entry.h"
#include "state/state_container.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <exception>
#include <optional>

namespace ostrel {

// How a start ended: the failure, or none when the channel plays.
struct LiveStartOutcome {
    std::exception_ptr failure;
};

// Plays a live channel from a live screen: ends the live playback on air (its lease
// included), opens the channel's playback with its lease and records it as the last channel
// and in the zap history. Answers the failure, or none when the channel now plays.
QCoro::Task<LiveStartOutcome> startLiveChannel(StateContainer& container, LiveChannelEntry channel,
                                               std::optional<QStringList> zapContext);

// What a live screen does when it goes: the live playback on air stops and its lease is
// released; failures are ignored.
QCoro::Task<void> endLiveChannel(StateContainer& container);

} // namespace ostrel
