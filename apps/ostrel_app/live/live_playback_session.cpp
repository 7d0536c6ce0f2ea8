// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "live/live_playback_session.h"

#include "playback/current_playback.h"
#include "playback/playback_leases.h"

#include <QPointer>

namespace ostrel {

namespace {

// Sends nothing once the app has closed.
QCoro::Task<void> heartbeatWhileOpen(StateContainer* where, QPointer<QObject> lifeline)
{
    // Checked before where is used, because a raw pointer cannot tell that the container has gone.
    if (!lifeline)
        co_return;
    co_await sendLeaseHeartbeat(where);
}

} // namespace

// The request comes first because the lease is asked for with its key. If beginPlaybackSession
// throws, neither the session nor the current channel has been set.
QCoro::Task<PlaybackRequest> openLivePlayback(StateContainer* where, LivePlaybackStart start)
{
    StateContainer& container = *where;
    const std::optional<QString> sourceId = start.sourceId ? start.sourceId : start.channel.sourceId;
    const std::optional<QString> sourceName = start.sourceName ? start.sourceName : start.channel.sourceName;
    const PlaybackRequest request = buildLivePlaybackRequest(start.channel, start.httpConfig, sourceId, sourceName);
    QCoro::Task<void> beginning =
        beginPlaybackSession(where, PlaybackSessionStart{QStringLiteral("live"), sourceId, playbackRequestKey(request),
                                                         false, start.origin});
    co_await std::move(beginning);
    openPlaybackSession(container, request);
    // Only a channel without a source takes on the one given. If the channel has "a" and the start
    // says "b", the request and the lease use "b" while the current channel keeps "a".
    const bool adoptSource = !start.channel.sourceId && start.sourceId;
    setCurrentLiveChannel(
        container, adoptSource ? withChannelSource(start.channel, *start.sourceId, start.sourceName) : start.channel,
        start.zapContext);
    co_return request;
}

QCoro::Task<void> stopLivePlayback(StateContainer* where, bool switching)
{
    StateContainer& container = *where;
    WatchTimeTracker& tracker = container.notifier(playbackLeaseHolder).tracker;
    // A paused tracker can be carried on by the channel that follows; with no successor the watch
    // time is closed.
    if (switching)
        tracker.pause();
    else
        tracker.end();
    const QPointer<QObject> lifeline = container.lifeline();
    std::exception_ptr failure;
    try {
        QCoro::Task<void> ending = endPlaybackLease(where);
        co_await std::move(ending);
    } catch (...) {
        // Held back so that the session and channel are cleared even when the release fails; the
        // caller gets the exception afterwards.
        failure = std::current_exception();
    }
    if (!lifeline)
        co_return; // the app closed while the lease was being released
    clearPlaybackSession(container);
    clearCurrentLiveChannel(container);
    if (failure)
        std::rethrow_exception(failure);
}

std::function<QCoro::Task<void>()> leaseHeartbeatCallback(StateContainer& container)
{
    StateContainer* where = &container;
    QPointer<QObject> lifeline = container.lifeline();
    // The callback may be kept longer than the container lives, so it carries the lifeline along
    // with the pointer.
    return [where, lifeline] { return heartbeatWhileOpen(where, lifeline); };
}

void notePlaybackPlaying(StateContainer& container) { container.notifier(playbackLeaseHolder).tracker.markPlaying(); }

} // namespace ostrel
