#include "live_screens/live_channel_start.h"

#include "launcher/live_channel_start.h"

#include "live_state/live_state_holders.h"
#include "sessions/current_playback.h"
#include "sessions/live_playback_session.h"
#include "sources/source_state.h"

namespace ostrel {

QCoro::Task<LiveStartOutcome> startLiveChannel(StateContainer& container, LiveChannelEntry channel,
                                               std::optional<QStringList> zapContext)
{
    LivePlaybackStart start;
    start.channel = channel;
    start.sourceId = container.read(demoMode) ? std::nullopt : channel.sourceId;
    start.sourceName = channel.sourceName ? channel.sourceName : std::optional<QString>(channel.name);
    start.zapContext = std::move(zapContext);
    QCoro::Task<LivePlaybackStartResult> starting = startLivePlayback(container, std::move(start));
    const LivePlaybackStartResult result = co_await std::move(starting);
    // "Recent" was recomputed when the channel became current, before it was recorded.
    if (!result.error)
        container.invalidate(recentLiveChannels);
    co_return LiveStartOutcome{result.error};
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
