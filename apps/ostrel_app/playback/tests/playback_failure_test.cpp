// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/engine_options.h"
#include "playback/live_recovery.h"
#include "playback/playback_failure.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace std::chrono_literals;

// Each row pairs an engine message with the kind it must map to. Blank or unfamiliar text falls to
// `unknown`, and the upper-case "UNSUPPORTED" row keeps the match independent of case.
TEST(ClassifyPlaybackFailure, Table)
{
    struct Case {
        const char* text;
        PlaybackFailureKind kind;
    };
    const Case cases[] = {
        {"", PlaybackFailureKind::unknown},
        {"   ", PlaybackFailureKind::unknown},
        {"something odd", PlaybackFailureKind::unknown},
        {"UNSUPPORTED codec profile", PlaybackFailureKind::unsupportedFormat},
        {"unrecognized file format: [cplayer] Failed to recognize file format.",
         PlaybackFailureKind::unsupportedFormat},
        {"Invalid data found when processing input", PlaybackFailureKind::unsupportedFormat},
        {"unexpected end of stream at 2.1 s of 6.0 s", PlaybackFailureKind::interrupted},
        {"partial file", PlaybackFailureKind::interrupted},
        // List 3 before list 5.
        {"Failed to open http://h/x (HTTP error 403)", PlaybackFailureKind::refused},
        {"http: HTTP error 401 Unauthorized", PlaybackFailureKind::refused},
        {"HTTP error 429", PlaybackFailureKind::refused},
        {"HTTP error 509", PlaybackFailureKind::refused},
        // List 4 before list 5.
        {"loading failed: [ffmpeg] http: HTTP error 404 Not Found", PlaybackFailureKind::gone},
        {"HTTP error 410 Gone", PlaybackFailureKind::gone},
        {"Server returned 404 Not Found", PlaybackFailureKind::gone},
        // No refused phrase names the "server returned" form.
        {"Server returned 403 Forbidden", PlaybackFailureKind::unreachable},
        {"HTTP error 500", PlaybackFailureKind::unreachable},
        {"tcp: Connection refused", PlaybackFailureKind::unreachable},
        {"Stream open timed out after 30s (no data from the origin)", PlaybackFailureKind::unreachable},
        {"Failed to open http://h/x.", PlaybackFailureKind::unreachable},
    };
    // EXPECT lets the loop go on after a mismatch, and the streamed text names the row that
    // failed.
    for (const Case& c : cases)
        EXPECT_EQ(classifyPlaybackFailure(QString::fromUtf8(c.text)), c.kind) << c.text;
}

TEST(ClassifyPlaybackFailure, BareOpenFailureAndLogStatus)
{
    // An open failure is bare when nothing after the address gives a cause. A log prefix in front
    // does not matter, but a trailing "Connection refused" or a status in brackets does.
    EXPECT_TRUE(isBareOpenFailure(u"loading failed: [stream] Failed to open http://h/x."));
    EXPECT_FALSE(isBareOpenFailure(u"Failed to open http://h/x: Connection refused"));
    EXPECT_FALSE(isBareOpenFailure(u"Failed to open http://h/x (HTTP error 403)"));
    EXPECT_FALSE(isBareOpenFailure(u"timed out"));

    // A log line without a usable status gives nullopt, not 0. Reading a status is stricter than
    // classifying a failure: here the lower-case "http error" is not accepted.
    EXPECT_EQ(httpStatusFromEngineLog(u"ffmpeg", u"http: HTTP error 404 Not Found"), 404);
    EXPECT_EQ(httpStatusFromEngineLog(u"ffmpeg/demuxer", u"HTTP error 404"), std::nullopt);
    EXPECT_EQ(httpStatusFromEngineLog(u"ffmpeg", u"http: http error 404"), std::nullopt);
    EXPECT_EQ(httpStatusFromEngineLog(u"ffmpeg", u"Stream ends prematurely"), std::nullopt);
}

TEST(EngineOptions, HlsDemuxerAndNetworkGroups)
{
    PlaybackRequest live;
    // No protocol is set, so the upper-case extension alone has to mark this request as HLS.
    live.url = QStringLiteral("http://h/live/u/p/1.M3U8");
    live.isLive = true;
    EXPECT_TRUE(isHlsRequest(live));
    PlaybackRequest byProtocol;
    // This address has no playlist extension, so the protocol decides: the same request flips from
    // true to false when only `protocol` changes.
    byProtocol.url = QStringLiteral("http://h/stream?id=1");
    byProtocol.protocol = StreamProtocol::hlsManifest;
    EXPECT_TRUE(isHlsRequest(byProtocol));
    byProtocol.protocol = StreamProtocol::mpegTs;
    EXPECT_FALSE(isHlsRequest(byProtocol));

    // A remote playlist may not reach local files or raw sockets.
    const QString remote = demuxerLavfOptions(QStringLiteral("https://h/x.m3u8"));
    // These searches cover the whole option string, so an option added elsewhere in it with
    // "file", "udp" or "rtp" in its name fails here too.
    EXPECT_FALSE(remote.contains(QLatin1String("file")));
    EXPECT_FALSE(remote.contains(QLatin1String("udp")));
    EXPECT_FALSE(remote.contains(QLatin1String("rtp")));
    EXPECT_FALSE(remote.contains(QLatin1String("allowed_extensions")));
    // The brackets keep the commas of the list inside one value; without them mpv would split the
    // option at each comma.
    EXPECT_TRUE(remote.contains(QLatin1String("protocol_whitelist=[tcp,tls,data,http,https,crypto]")));

    // Gives the first value stored under a name. The marker "<absent>" keeps an option that was
    // left out apart from one that is present with an empty value, and the checks below need both
    // cases.
    const auto value = [](const EngineProperties& options, const char* name) {
        for (const auto& [key, v] : options)
            if (key == QLatin1String(name))
                return v;
        return QStringLiteral("<absent>");
    };
    // The second argument asks for the live edge. It adds `live_start_index=-1`, which makes the
    // HLS demuxer begin at the last segment, and only the live request gets it: the film below
    // passes true as well and must stay without it.
    const EngineProperties edge = networkStreamOptions(live, true, QStringLiteral("/cache"));
    EXPECT_TRUE(value(edge, "demuxer-lavf-o").endsWith(QLatin1String(",live_start_index=-1")));
    EXPECT_EQ(value(edge, "stream-lavf-o"), QString());
    EXPECT_EQ(value(edge, "network-timeout"), QStringLiteral("30"));
    EXPECT_EQ(value(edge, "cache-on-disk"), QStringLiteral("no"));
    // A live stream ignores the cache folder even though one is passed, so no directory is set and
    // the disk cache stays off.
    EXPECT_EQ(value(edge, "cache-dir"), QStringLiteral("<absent>"));
    EXPECT_EQ(value(edge, "force-seekable"), QStringLiteral("yes"));
    EXPECT_FALSE(
        value(networkStreamOptions(live, false, {}), "demuxer-lavf-o").contains(QLatin1String("live_start_index")));

    PlaybackRequest film;
    film.url = QStringLiteral("http://h/movie/1.mkv");
    const EngineProperties vod = networkStreamOptions(film, true, QStringLiteral("/cache"));
    EXPECT_FALSE(value(vod, "demuxer-lavf-o").contains(QLatin1String("live_start_index")));
    // A film gives up on the network after 5 s where the live stream waits 30 s.
    EXPECT_EQ(value(vod, "network-timeout"), QStringLiteral("5"));
    EXPECT_EQ(value(vod, "cache-pause-initial"), QStringLiteral("no"));
    EXPECT_EQ(value(vod, "cache-dir"), QStringLiteral("/cache"));
    EXPECT_EQ(value(vod, "cache-on-disk"), QStringLiteral("yes"));
    // Without a cache folder the cache stays in memory.
    EXPECT_EQ(value(networkStreamOptions(film, false, {}), "cache-on-disk"), QStringLiteral("no"));

    EXPECT_EQ(hwdecForDecoder(ForceDecoder::auto_), QStringLiteral("auto-safe"));
    EXPECT_EQ(hwdecForDecoder(ForceDecoder::hardware), QStringLiteral("auto"));
    EXPECT_EQ(hwdecForDecoder(ForceDecoder::software), QStringLiteral("no"));
}

TEST(LiveRecovery, RestartBackOff)
{
    // The restarts at 1000, 1010 and 1020 s use up the three delays. The call at 1120 s is
    // refused, as is the one at 1139 s, 119 s after the last granted restart. At 1140 s the full
    // 120 s have passed and the delays begin again at 250 ms. Refused calls do not count as
    // restarts, or the window would have moved on.
    LiveRestartLimiter limiter;
    Micros t = 1000s;
    EXPECT_EQ(limiter.nextDelay(t), Micros(250ms));
    EXPECT_EQ(limiter.nextDelay(t += 10s), Micros(2s));
    EXPECT_EQ(limiter.nextDelay(t += 10s), Micros(4s));
    EXPECT_EQ(limiter.nextDelay(t += 100s), std::nullopt);
    // The window counts from the latest restart.
    EXPECT_EQ(limiter.nextDelay(t += 19s), std::nullopt);
    EXPECT_EQ(limiter.nextDelay(t += 1s), Micros(250ms));
}

TEST(LiveRecovery, RewindDetection)
{
    // `detect` takes the reported position and the current time, and returns the size of a
    // backward jump worth counting. Each position becomes the base for the next one, even when its
    // jump is ignored: after the drop from 130 s to 39 s, the 60 s report is a step forward, not a
    // rewind of 70 s.
    LiveDriftRecord drift;
    const Micros open = 100s;
    drift.restart(open);
    EXPECT_EQ(drift.detect(50s, open + 1s), std::nullopt);
    // A rewind 3 s after the open is ignored.
    EXPECT_EQ(drift.detect(20s, open + 3s), std::nullopt);
    EXPECT_EQ(drift.detect(40s, open + 6s), std::nullopt);
    EXPECT_EQ(drift.detect(39'100ms, open + 7s), std::nullopt); // 0.9 s
    EXPECT_EQ(drift.detect(130s, open + 8s), std::nullopt);
    EXPECT_EQ(drift.detect(39s, open + 9s), std::nullopt); // 91 s
    EXPECT_EQ(drift.detect(60s, open + 10s), std::nullopt);
    // 60 s to 30 s lies between the jumps of 0.9 s and 91 s that were passed over, and comes long
    // enough after the open.
    EXPECT_EQ(drift.detect(30s, open + 11s), Micros(30s));
    // A second rewind 5 s later is not another burst.
    EXPECT_EQ(drift.detect(40s, open + 15s), std::nullopt);
    EXPECT_EQ(drift.detect(20s, open + 16s), std::nullopt);
    EXPECT_EQ(drift.detect(30s, open + 20s), std::nullopt);
    // The drop from 30 s to 25 s counts because the last reported rewind was 9 s ago. The ignored
    // one at 16 s does not prolong the quiet time, although it is only 4 s old.
    EXPECT_EQ(drift.detect(25s, open + 20s), Micros(5s));
}

TEST(LiveRecovery, StallAccountingHdrAndDurations)
{
    // Playback stops at 10 s, so at 25 s the stall reaches 15 s, the limit at which the stream
    // counts as behind, with the limit itself included.
    LiveStallAccounting stall;
    stall.playingChanged(false, 10s);
    EXPECT_FALSE(stall.isBehind(24'999'999us));
    EXPECT_TRUE(stall.isBehind(25s));
    // The stall closes at 20 s and leaves 10 s, whatever time is asked for later; the earlier
    // question about 25 s left no trace. Adding 5 s of drift brings the sum to exactly 15 s, so
    // stalls and rewinds share one limit.
    stall.playingChanged(true, 20s);
    EXPECT_EQ(stall.total(100s), Micros(10s));
    stall.addDrift(5s);
    EXPECT_TRUE(stall.isBehind(100s));

    // Both names of the PQ curve give HDR10 and both of HLG give HLG. An SDR curve, a blank name
    // and a missing one give no label.
    EXPECT_EQ(hdrLabelFromTransfer(u"PQ"), QStringLiteral("HDR10"));
    EXPECT_EQ(hdrLabelFromTransfer(u"smpte-st2084"), QStringLiteral("HDR10"));
    EXPECT_EQ(hdrLabelFromTransfer(u"arib-std-b67"), QStringLiteral("HLG"));
    EXPECT_EQ(hdrLabelFromTransfer(u"hlg"), QStringLiteral("HLG"));
    EXPECT_EQ(hdrLabelFromTransfer(u"bt.1886"), std::nullopt);
    EXPECT_EQ(hdrLabelFromTransfer(u"  "), std::nullopt);
    EXPECT_EQ(hdrLabelFromTransfer(std::nullopt), std::nullopt);

    EXPECT_EQ(durationText(12'500ms), QStringLiteral("0:00:12.500000"));
    EXPECT_EQ(durationText(250ms), QStringLiteral("0:00:00.250000"));
    // 3,723,000,001 µs is 3600 s + 120 s + 3 s + 1 µs. Hours are not padded, while the fraction
    // keeps six digits.
    EXPECT_EQ(durationText(Micros(3'723'000'001)), QStringLiteral("1:02:03.000001"));
}
