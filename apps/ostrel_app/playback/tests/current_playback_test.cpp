// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The request of a live channel, its key and copy, and the two holders of what plays now.
#include "playback/current_playback.h"

#include "clock/fake_clock.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

using namespace ostrel;

namespace {

// Checks how a live channel becomes a playback request and how the two state holders follow what
// is opened, changed and cleared. The tests start from one sample channel whose address holds a
// made-up account name and password, so the same text serves for the exact request, the request
// key and the log masking. Each holder test builds its own container on a fake scheduler and reads
// the state back after every step or group of steps.
LiveChannelEntry xtreamChannel()
{
    LiveChannelEntry channel;
    channel.id = QStringLiteral("ch-17");
    channel.name = QStringLiteral("Canal Dix-Sept");
    channel.groupName = QStringLiteral("News");
    channel.streamUrl = QUrl(QStringLiteral("http://panel.example.net:8080/live/bobuser/S3cretPass/17.ts"));
    channel.protocol = StreamProtocol::mpegTs;
    return channel;
}

TEST(CurrentPlayback, LiveRequestCarriesTheChannelAndTheSourceUserAgentOnly)
{
    SourceFetchOptions http;
    http.userAgent = QStringLiteral("Ostrel/2.0");
    const PlaybackRequest request =
        buildLivePlaybackRequest(xtreamChannel(), http, QStringLiteral("src-x"), QStringLiteral("Panel"));
    EXPECT_EQ(request.url, u"http://panel.example.net:8080/live/bobuser/S3cretPass/17.ts"_qs);
    EXPECT_EQ(request.title, u"Canal Dix-Sept"_qs);
    EXPECT_TRUE(request.isLive);
    EXPECT_EQ(request.protocol, StreamProtocol::mpegTs);
    // The whole map is compared, so a header added beside the user agent would fail here.
    EXPECT_EQ(request.headers, (PlaybackHeaders{{QStringLiteral("User-Agent"), QStringLiteral("Ostrel/2.0")}}));
    EXPECT_EQ(request.startPosition, std::nullopt);
    EXPECT_TRUE(request.followUps.isEmpty());
    EXPECT_EQ(request.sourceName, u"Panel"_qs);
    EXPECT_FALSE(request.autoResumed);
    // The key is the source id, a bar and the full address, which lets the same address from two
    // sources count as two playbacks.
    EXPECT_EQ(playbackRequestKey(request), u"src-x|http://panel.example.net:8080/live/bobuser/S3cretPass/17.ts"_qs);

    // With no source id the bar still leads the key, so the address part always starts after the
    // first bar here.
    const PlaybackRequest bare = buildLivePlaybackRequest(xtreamChannel(), http, std::nullopt, std::nullopt);
    EXPECT_TRUE(playbackRequestKey(bare).startsWith(QLatin1Char('|')));
    EXPECT_EQ(copyPlaybackRequestWith(request, {}), request);
    // Only the named field changes; the empty change below must then keep the true flag and not
    // fall back to its default of false.
    const PlaybackRequest resumed = copyPlaybackRequestWith(request, {.autoResumed = true});
    EXPECT_TRUE(resumed.autoResumed);
    EXPECT_TRUE(copyPlaybackRequestWith(resumed, {}).autoResumed);
}

// Xtream addresses carry the account's name and password in their path, and titles can say
// what someone watches: the log shows the masked address only.
TEST(CurrentPlayback, OpeningAndClearingLogTheMaskedAddressNeverTheCredentialsOrTitle)
{
    // The capture has to exist before the first session call, because the line count below
    // includes that call.
    test::LogCapture log;
    FakeClock clock;
    FakeScheduler scheduler(clock);
    StateContainer container(scheduler);
    const PlaybackRequest request = buildLivePlaybackRequest(xtreamChannel(), {}, QStringLiteral("src-x"), {});

    // Clearing an empty holder is allowed and still logs a line, with null as the earlier value.
    clearPlaybackSession(container);
    openPlaybackSession(container, request);
    EXPECT_EQ(container.read(currentPlaybackState), request);
    clearPlaybackSession(container);
    EXPECT_EQ(container.read(currentPlaybackState), std::nullopt);

    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 3) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.at(0), u"[Ostrel][playback] session: clear (was null)"_qs);
    // Only the start of the line is compared: scheme and host stay readable, and the loop below
    // checks what must not follow them.
    EXPECT_TRUE(lines.at(1).startsWith(u"[Ostrel][playback] session: open live=true url=http://panel.example.net"_qs))
        << lines.at(1).toStdString();
    EXPECT_TRUE(lines.at(2).startsWith(u"[Ostrel][playback] session: clear (was http://panel.example.net"_qs))
        << lines.at(2).toStdString();
    for (const QString& line : lines) {
        EXPECT_FALSE(line.contains(u"bobuser"_qs)) << line.toStdString();
        EXPECT_FALSE(line.contains(u"S3cretPass"_qs)) << line.toStdString();
        EXPECT_FALSE(line.contains(u"Dix-Sept"_qs)) << line.toStdString();
    }
}

TEST(CurrentPlayback, ZapContextIsKeptOnlyWhileItListsTheNewChannel)
{
    FakeClock clock;
    FakeScheduler scheduler(clock);
    StateContainer container(scheduler);
    LiveChannelEntry first = xtreamChannel();
    LiveChannelEntry second = xtreamChannel();
    second.id = QStringLiteral("ch-18");
    LiveChannelEntry outside = xtreamChannel();
    outside.id = QStringLiteral("ch-99");
    const QStringList group{QStringLiteral("ch-17"), QStringLiteral("ch-18")};

    setCurrentLiveChannel(container, first, group);
    // No group is passed here, so the earlier one is kept, because it lists ch-18.
    setCurrentLiveChannel(container, second);
    EXPECT_EQ(container.read(currentLiveChannelState)->zapContext, group);
    EXPECT_EQ(container.read(currentLiveChannelState)->channel.id, u"ch-18"_qs);
    // ch-99 is not in the kept group, so the group is dropped while the channel itself still
    // becomes current.
    setCurrentLiveChannel(container, outside);
    EXPECT_EQ(container.read(currentLiveChannelState)->zapContext, std::nullopt);
    clearCurrentLiveChannel(container);
    EXPECT_EQ(container.read(currentLiveChannelState), std::nullopt);

    const LiveChannelEntry moved = withChannelSource(first, QStringLiteral("src-2"));
    EXPECT_EQ(moved.sourceId, u"src-2"_qs);
    // Changing the source id alone leaves the source name as it was; a name is replaced only when
    // one is given.
    EXPECT_EQ(moved.sourceName, first.sourceName);
    EXPECT_EQ(withChannelSource(first, QStringLiteral("src-2"), QStringLiteral("Two")).sourceName, u"Two"_qs);
}

} // namespace
