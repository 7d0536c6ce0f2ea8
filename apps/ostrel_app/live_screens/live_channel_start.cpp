/*
 * Starts a live channel for a screen by turning the screen's hooks into the options and callbacks
 * of playLiveChannel, and stops it again when the screen goes. The recent channels are invalidated
 * before a player opens through the hook, and again after a start that neither failed nor ended
 * with a closed player.
 */
#include "live_screens/live_channel_start.h"

#include "launcher/live_channel_start.h"

#include "core/app_process_values.h"

#include "live/live_state_holders.h"
#include "sessions/current_playback.h"
#include "sessions/live_playback_session.h"
#include "sources/source_state.h"

namespace ostrel {

namespace {

// "Recent" was recomputed when the channel became current, before it was recorded.
QCoro::Task<void> openPlayerAfterRecent(StateContainer* container,
                                        std::function<QCoro::Task<void>(PlaybackRequest)> openPlayer,
                                        PlaybackRequest request)
{
    container->invalidate(recentLiveChannels);
    // openPlayer is held by value in this coroutine's frame: if it is a coroutine lambda, its
    // captures must live until the player has closed.
    QCoro::Task<void> playing = openPlayer(std::move(request));
    co_await std::move(playing);
}

} // namespace

QCoro::Task<LiveStartOutcome> startLiveChannel(StateContainer& container, LiveChannelEntry channel,
                                               std::optional<QStringList> zapContext, LiveScreenHooks hooks)
{
    PlayLiveChannelOptions options;
    // Demo mode plays without a source id, whatever the channel carries.
    options.sourceId = container.read(demoMode) ? std::nullopt : channel.sourceId;
    options.sourceName = channel.sourceName ? channel.sourceName : std::optional<QString>(channel.name);
    options.zapContext = std::move(zapContext);
    // Has to be read before showError is moved into the screen below.
    options.silent = !hooks.showError;
    options.beforeNavigate = std::move(hooks.beforeNavigate);
    options.markResume = hooks.markResume;
    LiveChannelScreen screen;
    screen.surface = hooks.surface ? *hooks.surface : currentSurface().value_or(AppSurface::desktop);
    screen.mounted = std::move(hooks.mounted);
    screen.showLive = std::move(hooks.showLive);
    screen.showError = std::move(hooks.showError);
    if (hooks.openPlayer) {
        StateContainer* where = &container;
        screen.openPlayer = [where, open = std::move(hooks.openPlayer)](PlaybackRequest request) {
            return openPlayerAfterRecent(where, open, std::move(request));
        };
    }
    // The channel is moved away here, so the options taken from it are filled in first.
    QCoro::Task<PlayLiveChannelResult> starting =
        playLiveChannel(container, std::move(screen), std::move(channel), std::move(options));
    const PlayLiveChannelResult result = co_await std::move(starting);
    // After a closed player the list was already refreshed when the player opened.
    if (!result.failure && !result.playerClosed)
        container.invalidate(recentLiveChannels);
    co_return LiveStartOutcome{result.failure, result.playerClosed};
}

QCoro::Task<void> endLiveChannel(StateContainer& container)
{
    try {
        QCoro::Task<void> stopping = stopLivePlayback(container, false);
        co_await std::move(stopping);
    } catch (...) {
        // If stopping throws, the session and current channel are still cleared, and the error
        // goes no further.
        clearPlaybackSession(container);
        clearCurrentLiveChannel(container);
    }
}

} // namespace ostrel
