#include "live_screens/live_channel_start.h"

#include "live_state/live_state_holders.h"
#include "sessions/current_playback.h"
#include "sessions/live_playback_session.h"
#include "sources/source_state.h"

namespace ostrel {

QCoro::Task<LiveStartOutcome> startLiveChannel(StateContainer& container, LiveChannelEntry channel,
                                               std::optional<QStringList> zapContext)
{
    try {
        if (container.read(currentPlaybackState)) {
            try {
                QCoro::Task<void> stopping = stopLivePlayback(container, true);
                co_await std::move(stopping);
            } catch (...) {
                // The new channel starts even when the old lease could not be released.
            }
        }
        auto reading = container.future(sourceFetchOptionsHolder);
        const SourceFetchOptions http = co_await std::move(reading);
        const bool demo = container.read(demoMode);
        LivePlaybackStart start{channel, http};
        start.sourceId = demo ? std::nullopt : channel.sourceId;
        start.sourceName = channel.sourceName ? channel.sourceName : std::optional<QString>(channel.name);
        start.zapContext = zapContext;
        QCoro::Task<PlaybackRequest> opening = openLivePlayback(container, start);
        co_await std::move(opening);
        QCoro::Task<void> recording =
            recordLiveChannelWatched(container.read(lastLiveChannelStore), channel, container.read(zapHistoryStore),
                                     start.sourceId, start.sourceName);
        co_await std::move(recording);
        co_return LiveStartOutcome{};
    } catch (...) {
        co_return LiveStartOutcome{std::current_exception()};
    }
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
