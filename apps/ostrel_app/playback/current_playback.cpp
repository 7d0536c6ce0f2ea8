// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/current_playback.h"

#include "core/redaction.h"
#include "playback/playback_log.h"

#include <QUrl>

namespace ostrel {

PlaybackRequest buildLivePlaybackRequest(const LiveChannelEntry& channel, const SourceFetchOptions& httpConfig,
                                         std::optional<QString> sourceId, std::optional<QString> sourceName)
{
    PlaybackRequest request;
    request.url = channel.streamUrl.toString(QUrl::FullyEncoded);
    request.title = channel.name;
    request.isLive = true;
    request.protocol = channel.protocol;
    request.headers.insert(QStringLiteral("User-Agent"), httpConfig.userAgent);
    request.sourceId = std::move(sourceId);
    request.sourceName = std::move(sourceName);
    return request;
}

QString playbackAddressForLog(const QString& url) { return redactUrlParts(QUrl(url)); }

void openPlaybackSession(StateContainer& container, const PlaybackRequest& request)
{
    logLine(lcPlayback(), QStringLiteral("session: open live=%1 url=%2")
                              .arg(request.isLive ? QStringLiteral("true") : QStringLiteral("false"),
                                   playbackAddressForLog(request.url)));
    container.notifier(currentPlaybackState).setState(request);
}

void clearPlaybackSession(StateContainer& container)
{
    const std::optional<PlaybackRequest> current = container.read(currentPlaybackState);
    logLine(lcPlayback(), QStringLiteral("session: clear (was %1)")
                              .arg(current ? playbackAddressForLog(current->url) : QStringLiteral("null")));
    container.notifier(currentPlaybackState).setState(std::nullopt);
}

void setCurrentLiveChannel(StateContainer& container, const LiveChannelEntry& channel,
                           std::optional<QStringList> zapContext)
{
    auto& holder = container.notifier(currentLiveChannelState);
    if (!zapContext) {
        const std::optional<CurrentLiveChannel> held = holder.state();
        if (held && held->zapContext && held->zapContext->contains(channel.id))
            zapContext = held->zapContext;
    }
    holder.setState(CurrentLiveChannel{channel, std::move(zapContext)});
}

void clearCurrentLiveChannel(StateContainer& container)
{
    container.notifier(currentLiveChannelState).setState(std::nullopt);
}

LiveChannelEntry withChannelSource(const LiveChannelEntry& channel, const QString& sourceId,
                                   std::optional<QString> sourceName)
{
    LiveChannelEntry copy = channel;
    copy.sourceId = sourceId;
    if (sourceName)
        copy.sourceName = std::move(sourceName);
    return copy;
}

} // namespace ostrel
