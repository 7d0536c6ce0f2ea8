// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/engine_options.h"

#include <QUrl>

namespace ostrel {

// Turns a playback request into the engine's option lists, as pairs of name and value, and keeps
// no state between calls. networkStreamOptions takes its demuxer text from demuxerLavfOptions and
// asks isHlsRequest whether to extend it; the colour options and the decoder value depend on
// neither. The order of the pairs in a list is part of the result.
bool isHlsRequest(const PlaybackRequest& request)
{
    if (request.protocol == StreamProtocol::hlsManifest)
        return true;
    // The path leaves out the query: "/a/LIVE.M3U8?x=1" matches, "/play?file=a.m3u8" does not.
    return QUrl(request.url).path().toLower().endsWith(QLatin1String(".m3u8"));
}

QString demuxerLavfOptions(const QString& url)
{
    // An address without a scheme, such as a plain file path, gives an empty text here and takes
    // the wider list.
    const QString scheme = QUrl(url).scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return QStringLiteral(
            "seg_max_retry=5,strict=experimental,protocol_whitelist=[tcp,tls,data,http,https,crypto]");
    return QStringLiteral("seg_max_retry=5,strict=experimental,allowed_extensions=ALL,"
                          "protocol_whitelist=[udp,rtp,tcp,tls,data,file,http,https,crypto]");
}

EngineProperties videoOutputOptions()
{
    return {
        {QStringLiteral("target-trc"), QStringLiteral("bt.1886")},
        {QStringLiteral("target-prim"), QStringLiteral("bt.709")},
        {QStringLiteral("tone-mapping"), QStringLiteral("bt.2390")},
        {QStringLiteral("hdr-compute-peak"), QStringLiteral("yes")},
        {QStringLiteral("tone-mapping-mode"), QStringLiteral("hybrid")},
    };
}

EngineProperties networkStreamOptions(const PlaybackRequest& request, bool atLiveEdge, const QString& cacheFolder)
{
    const bool live = request.isLive;
    QString demuxer = demuxerLavfOptions(request.url);
    // The added text starts with a comma because the demuxer text already holds options. In
    // FFmpeg's HLS demuxer, -1 starts at the newest segment.
    if (live && atLiveEdge && isHlsRequest(request))
        demuxer += QStringLiteral(",live_start_index=-1");
    EngineProperties options{
        {QStringLiteral("stream-lavf-o"), QString()},
        {QStringLiteral("demuxer-lavf-o"), demuxer},
        {QStringLiteral("network-timeout"), live ? QStringLiteral("30") : QStringLiteral("5")},
        {QStringLiteral("cache-pause-wait"), live ? QStringLiteral("4") : QStringLiteral("1")},
        {QStringLiteral("cache-pause-initial"), live ? QStringLiteral("yes") : QStringLiteral("no")},
    };
    // The disk cache needs a folder of its own; without one it stays in memory.
    const bool diskCache = !live && !cacheFolder.isEmpty();
    // A live stream gets no folder even when one is given.
    if (diskCache)
        options.append({QStringLiteral("cache-dir"), cacheFolder});
    options.append({QStringLiteral("cache-on-disk"), diskCache ? QStringLiteral("yes") : QStringLiteral("no")});
    options.append({QStringLiteral("force-seekable"), live ? QStringLiteral("yes") : QStringLiteral("no")});
    return options;
}

QString hwdecForDecoder(ForceDecoder decoder)
{
    switch (decoder) {
    case ForceDecoder::hardware:
        return QStringLiteral("auto");
    case ForceDecoder::software:
        return QStringLiteral("no");
    case ForceDecoder::auto_:
        break;
    }
    // Reached for auto_, and for a value outside the enum.
    return QStringLiteral("auto-safe");
}

} // namespace ostrel
