#include "live_screens/live_channel_start.h"

#include "launcher/live_channel_start.h"

#include "core/app_process_values.h"

#include "live_state/live_state_holders.h"
#include "sessions/current_playback.h"
#include "sessions/live_playback_session.h"
#include "sources/source_state.h"

namespace ostrel {

QCoro::Task<LiveStartOutcome> startLiveChannel(StateContainer& container, LiveChannelEntry channel,
                                               std::optional<QStringList> zapContext)
{
    PlayLiveChannelOptions options;
    options.sourceId = container.read(demoMode) ? std::nullopt : channel.sourceId;
    options.sourceName = channel.sourceName ? channel.sourceName : std::optional<QString>(channel.name);
    options.zapContext = std::move(zapContext);
    // The live screens open the player or the theatre and show the failure themselves.
    options.silent = true;
    LiveChannelScreen screen;
    screen.surface = currentSurface().value_or(AppSurface::desktop);
    QCoro::Task<PlayLiveChannelResult> starting =
        playLiveChannel(container, std::move(screen), std::move(channel), std::move(options));
    const PlayLiveChannelResult result = co_await std::move(starting);
    // "Recent" was recomputed when the channel became current, before it was recorded.
    if (!result.failure)
        container.invalidate(recentLiveChannels);
    co_return LiveStartOutcome{result.failure};
}

QCoro::Task<void> endLiveChannel(StateContainer& container)
{
    try {
        QCoro::Task<void> stopping = stopLivePlayback(container, false);
        co_await std::move(stopping);
    } catch (...) {
        clearPlaybackSession(container);
        clearCurrentLiveChannel(container);
    }
}

} // namespace ostrel
