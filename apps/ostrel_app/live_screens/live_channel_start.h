#pragma once

#include "core/core_enums.h"
#include "model/live_channel_entry.h"
#include "state/state_container.h"
#include "model/playback_request.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

namespace ostrel {

// How a start ended: the failure, or none when the channel plays.
struct LiveStartOutcome {
    std::exception_ptr failure;
    // TV: the player opened for the channel and has closed since.
    bool playerClosed = false;
};

// What the live screen that starts a channel can do; every hook may be absent (the theatre
// plays where it stands).
struct LiveScreenHooks {
    // The surface the screen lays out for; without it the app's.
    std::optional<AppSurface> surface;
    // False once the screen is gone: on TV the channel just started is stopped again.
    std::function<bool()> mounted;
    // TV: opens the player and completes once it has closed.
    std::function<QCoro::Task<void>(PlaybackRequest)> openPlayer;
    // Other surfaces: shows Live.
    std::function<void()> showLive;
    // The failure, shown by the screen; without it the start is silent.
    std::function<void(std::exception_ptr)> showError;
    // Awaited on TV before the player opens.
    std::function<QCoro::Task<void>()> beforeNavigate;
    // The player is told it resumes the channel that failed last time.
    bool markResume = false;
};

// Plays a live channel from a live screen, through the one live start: ends the live playback
// on air (its lease included), opens the channel's playback with its lease, records it as the
// last channel and in the zap history, then opens the player on TV or Live elsewhere. Answers
// the failure, or none when the channel played.
QCoro::Task<LiveStartOutcome> startLiveChannel(StateContainer& container, LiveChannelEntry channel,
                                               std::optional<QStringList> zapContext, LiveScreenHooks hooks = {});

// What a live screen does when it goes: the live playback on air stops and its lease is
// released; failures are ignored.
QCoro::Task<void> endLiveChannel(StateContainer& container);

} // namespace ostrel
