// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "clock/fake_clock.h"
#include "sources/m3u/m3u_source.h"
#include "sources/source_exception.h"
#include "support/fake_http_server.h"
#include "support/log_capture.h"
#include "support/ready_task.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace ostrel;
using namespace std::chrono_literals;
using ostrel::test::FakeHttpServer;
using ostrel::test::FakeResponse;

namespace {

// Entry i is titled prefix plus i, and its address under /live/ ends in the same word with .ts, so
// a test can name an entry by its number: livePlaylist(2) gives ch0 and ch1. The header names a
// guide even when count is 0.
QByteArray livePlaylist(int count, const QByteArray& prefix = "ch")
{
    QByteArray out = "#EXTM3U url-tvg=\"https://guide.example/g.xml\"\n";
    for (int i = 0; i < count; ++i)
        out += "#EXTINF:-1 group-title=\"News\"," + prefix + QByteArray::number(i) + "\nhttp://tv.example/live/" +
               prefix + QByteArray::number(i) + ".ts\n";
    return out;
}

// One movie, one episode and a title that is nothing but a tag. The text starts with its own
// "#EXTM3U", so appending it to a livePlaylist() puts a second header, without a guide, in the
// middle of the playlist.
const QByteArray kFilmsOnly = "#EXTM3U\n"
                              "#EXTINF:-1 group-title=\"Movies\",Heat (1995)\nhttp://tv.example/movie/heat.mp4\n"
                              "#EXTINF:-1 group-title=\"Series\",Dark S01E01\nhttp://tv.example/series/dark1.mkv\n"
                              "#EXTINF:-1 group-title=\"Movies\",[FR]\nhttp://tv.example/movie/tag.mp4\n";

SourceConfig configFor(const QUrl& url) { return SourceConfig{{QStringLiteral("m3uUrl"), url.toString()}}; }

} // namespace

TEST(M3uSource, TestsPlaylists)
{
    FakeHttpServer server;
    server.route("GET", u"/live.m3u"_qs, FakeResponse::text(livePlaylist(3) + kFilmsOnly));
    server.route("GET", u"/films.m3u"_qs, FakeResponse::text(kFilmsOnly));
    server.route("GET", u"/empty.m3u"_qs, FakeResponse::text("#EXTM3U x-tvg-url=\"https://guide.example/e.xml\"\n"));
    server.route("GET", u"/gone.m3u"_qs, FakeResponse::text("nope", 404));
    server.route("GET", u"/refused.m3u"_qs, FakeResponse::text("nope", 403));
    server.route("GET", u"/login"_qs, FakeResponse::text("<html>log in</html>").withContentType("text/html"));

    struct Case {
        QString path;
        bool ok;
        std::optional<QString> code;
        std::optional<QString> message;
        std::optional<int> channels;
        std::optional<bool> hasVod;
        std::optional<QString> guide;
    };
    // A playlist is good once it holds an entry of either sort: films alone give ok with 0
    // channels. The empty one fails but still reports its counts and its guide address. Where no
    // playlist was read the counts stay nullopt, which is not the same as 0.
    const Case cases[] = {
        {u"/live.m3u"_qs, true, std::nullopt, std::nullopt, 3, true, u"https://guide.example/g.xml"_qs},
        // Films and episodes only: a playlist all the same.
        {u"/films.m3u"_qs, true, std::nullopt, std::nullopt, 0, true, std::nullopt},
        {u"/empty.m3u"_qs, false, u"EMPTY_PLAYLIST"_qs, u"Empty playlist."_qs, 0, false,
         u"https://guide.example/e.xml"_qs},
        {u"/gone.m3u"_qs, false, u"LINK_REJECTED"_qs, u"SourceException(HTTP_404): HTTP 404"_qs, std::nullopt,
         std::nullopt, std::nullopt},
        {u"/refused.m3u"_qs, false, u"LINK_REJECTED"_qs, u"SourceException(HTTP_403): HTTP 403"_qs, std::nullopt,
         std::nullopt, std::nullopt},
        {u"/login"_qs, false, u"INVALID_RESPONSE"_qs, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Failures come back inside the result and not as exceptions, so the loop needs no try.
        const SourceValidationResult r = test::waitFor(validateM3uSource(configFor(server.url(c.path)), {}));
        EXPECT_EQ(r.ok, c.ok) << c.path.toStdString();
        EXPECT_EQ(r.errorCode, c.code) << c.path.toStdString();
        // The /login row names no message, so its wording is left open; the other failed rows are
        // compared word for word.
        if (c.message) {
            EXPECT_EQ(r.message, c.message) << c.path.toStdString();
        }
        EXPECT_EQ(r.channelCount, c.channels) << c.path.toStdString();
        EXPECT_EQ(r.hasVod, c.hasVod) << c.path.toStdString();
        EXPECT_EQ(r.guideUrl, c.guide) << c.path.toStdString();
        EXPECT_EQ(r.latencyMs, std::nullopt);
    }

    const SourceValidationResult blank = test::waitFor(validateM3uSource({{u"m3uUrl"_qs, u"  "_qs}}, {}));
    EXPECT_FALSE(blank.ok);
    EXPECT_EQ(blank.errorCode, u"INVALID_SOURCE");
    EXPECT_EQ(blank.message, u"Missing `m3uUrl`.");
}

TEST(M3uSource, PasswordsOfPlaylistAddressesReachNoResultNorLogLine)
{
    FakeHttpServer server;
    // Answers paths without a route, here the second address. The two addresses therefore fail in
    // different ways: the password in the query meets a 401, the one in the path a page that is no
    // playlist.
    server.setFallback([](const test::RecordedRequest&) {
        return FakeResponse::text("<html>expired</html>").withContentType("text/html");
    });
    server.route("GET", u"/get.php"_qs, FakeResponse::text("denied", 401));
    const QStringList addresses = {
        server.url(u"/get.php?username=alice&password=Hunter2Secret&type=m3u_plus"_qs).toString(),
        server.url(u"/alice/Hunter2Secret/playlist.m3u"_qs).toString(),
    };
    // Created before the first request, so that lines logged by the validation and by the cache
    // are both in it when they are checked at the end.
    test::LogCapture logs;
    M3uLiveChannelCache cache;
    for (const QString& address : addresses) {
        const SourceValidationResult r = test::waitFor(validateM3uSource({{u"m3uUrl"_qs, address}}, {}));
        EXPECT_FALSE(r.ok);
        // The message may be absent, which value_or() covers. The streamed part is evaluated on a
        // failure alone, and then the password was found in the message, so it has a value.
        EXPECT_FALSE(r.message.value_or(QString()).contains(u"Hunter2Secret")) << r.message->toStdString();
        try {
            test::waitFor(cache.cachedM3uLiveChannels({{u"m3uUrl"_qs, address}}, {}));
            ADD_FAILURE() << "no failure";
        } catch (const SourceException& e) {
            EXPECT_FALSE(e.text().contains(u"Hunter2Secret"));
        }
    }
    for (const QString& line : logs.lines())
        EXPECT_FALSE(line.contains(u"Hunter2Secret")) << line.toStdString();
}

TEST(M3uSource, LiveListsAreCachedFiveMinutesPerKeyAndShared)
{
    FakeHttpServer server;
    server.route("GET", u"/list.m3u"_qs, FakeResponse::text(livePlaylist(2) + kFilmsOnly));
    FakeClock clock;
    // The cache takes its time from this clock, so five minutes pass through advance() and not by
    // waiting.
    M3uLiveChannelCache cache(clock);
    const SourceConfig config = configFor(server.url(u"/list.m3u"_qs));
    SourceFetchOptions options;
    options.userAgent = u"UA-1"_qs;
    options.sourceId = u"src"_qs;

    const QList<LiveChannelEntry> first = test::waitFor(m3uLiveChannelList(cache, config, options));
    ASSERT_EQ(first.size(), 2); // live entries only, in playlist order
    EXPECT_EQ(first[0].name, u"ch0");
    EXPECT_EQ(first[1].id, u"src:m3u_http://tv.example/live/ch1.ts");
    EXPECT_EQ(server.requestCount(), 1);

    // 299 s is one second short of the 300 s a list is kept. The later step of 2 s passes that
    // age, and the request count goes from 1 to 2.
    clock.advance(299s);
    // Every read answers the whole cached list, not only the first one after the download.
    for (int read = 0; read < 2; ++read)
        EXPECT_EQ(test::waitFor(m3uLiveChannelList(cache, config, options)), first) << "read " << read;
    EXPECT_EQ(server.requestCount(), 1);
    clock.advance(2s); // 301 s after the download
    test::waitFor(m3uLiveChannelList(cache, config, options));
    EXPECT_EQ(server.requestCount(), 2);

    // Another user agent is another download, under its own key.
    SourceFetchOptions other = options;
    other.userAgent = u"UA-2"_qs;
    test::waitFor(m3uLiveChannelList(cache, config, other));
    EXPECT_EQ(server.requestCount(), 3);
    EXPECT_EQ(server.lastRequest().header("user-agent"), "UA-2");
    EXPECT_EQ(cache.cachedCount(), 2);
    // Options left at their defaults still take up their places in the key: the address is
    // followed by an empty field and two that read null.
    EXPECT_EQ(M3uLiveChannelCache::cacheKey(server.url(u"/list.m3u"_qs), SourceFetchOptions{}),
              server.url(u"/list.m3u"_qs).toString() + u"||null|null"_qs);

    // Two screens asking at once share one download.
    server.route("GET", u"/slow.m3u"_qs, FakeResponse::text(livePlaylist(1)).withHeadGate("go"));
    const SourceConfig slow = configFor(server.url(u"/slow.m3u"_qs));
    // Both calls are made before either is waited for. The gate holds back the head of the
    // response, so the first load cannot be over when the second call comes, and that call joins
    // it.
    auto a = cache.cachedM3uLiveChannels(slow, options);
    auto b = cache.cachedM3uLiveChannels(slow, options);
    EXPECT_EQ(cache.inFlightCount(), 1);
    // Makes sure that the request has reached the server before the gate opens.
    ASSERT_TRUE(server.waitForHeld("go"));
    server.release("go");
    EXPECT_EQ(test::waitFor(std::move(a)).size(), 1);
    EXPECT_EQ(test::waitFor(std::move(b)).size(), 1);
    EXPECT_EQ(server.requestCount(u"/slow.m3u"_qs), 1);
    EXPECT_EQ(cache.inFlightCount(), 0);
}

TEST(M3uSource, FailedLiveLoadReachesEveryWaiterAndIsNotCached)
{
    FakeHttpServer server;
    server.route("GET", u"/list.m3u"_qs, FakeResponse::text("busy", 503).withHeadGate("go"));
    FakeClock clock;
    M3uLiveChannelCache cache(clock);
    const SourceConfig config = configFor(server.url(u"/list.m3u"_qs));
    auto a = cache.cachedM3uLiveChannels(config, {});
    auto b = cache.cachedM3uLiveChannels(config, {});
    ASSERT_TRUE(server.waitForHeld("go"));
    server.release("go");
    // Pointers, because a task is moved into waitFor() and the list would need copies. Each waiter
    // must get the exception with its status, not just the one that started the load.
    for (auto* task : {&a, &b}) {
        try {
            test::waitFor(std::move(*task));
            ADD_FAILURE() << "no failure";
        } catch (const SourceHttpStatusException& e) {
            EXPECT_EQ(e.status(), 503);
        }
    }
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(cache.cachedCount(), 0);
    EXPECT_EQ(cache.inFlightCount(), 0);

    server.route("GET", u"/list.m3u"_qs, FakeResponse::text(livePlaylist(1)));
    // The same key is asked again without moving the clock. A second request shows that the 503
    // was not kept for the five minutes that a good list is.
    EXPECT_EQ(test::waitFor(cache.cachedM3uLiveChannels(config, {})).size(), 1);
    EXPECT_EQ(server.requestCount(), 2);
}

TEST(M3uSource, ImportsHandOnBatchesOf500)
{
    FakeHttpServer server;
    server.route("GET", u"/big.m3u"_qs, FakeResponse::text(livePlaylist(1001) + kFilmsOnly).withChunked(4096));
    const SourceConfig config = configFor(server.url(u"/big.m3u"_qs));
    SourceFetchOptions options;
    options.sourceId = u"src"_qs;
    options.sourceName = u"Home"_qs;

    QList<qsizetype> liveBatches;
    QList<double> progress;
    test::waitFor(importM3uLiveChannels(
        config, options,
        [&](QList<LiveChannelEntry> batch) {
            liveBatches.append(batch.size());
            EXPECT_EQ(batch.first().sourceName, u"Home");
            return test::readyDone();
        },
        [&](double fraction) { progress.append(fraction); }));
    // 1,001 live entries make two full batches and a rest of one. The film entries behind them do
    // not show up here.
    EXPECT_EQ(liveBatches, (QList<qsizetype>{500, 500, 1}));
    EXPECT_EQ(progress, (QList<double>{0.08, 1.0}));

    QList<CatalogEntry> films;
    progress.clear();
    const int skipped = test::waitFor(importM3uOnDemand(
        config, options,
        [&](QList<CatalogEntry> batch) {
            films.append(batch);
            return test::readyDone();
        },
        [&](double fraction) { progress.append(fraction); }, u"src"_qs));
    EXPECT_EQ(skipped, 1); // "[FR]" normalises to nothing
    // The 1,001 live entries count neither as films nor as skipped. Of the three others, the tag
    // is the one left out.
    ASSERT_EQ(films.size(), 2);
    EXPECT_EQ(films[0].mediaKind, MediaKind::movie);
    EXPECT_EQ(films[1].mediaKind, MediaKind::episode);
    EXPECT_TRUE(films[0].id.startsWith(u"src_"));
    EXPECT_EQ(films[0].lastIndexedAt.timeSpec(), Qt::UTC);
    EXPECT_EQ(progress, (QList<double>{0.08, 1.0}));

    // A failure reaches the caller; what was handed on stays handed on.
    // The body stops after 600 entries until the first batch is in, then the connection drops.
    const QByteArray cut = livePlaylist(2000);
    // The match begins at the line break before the address of ch600. Up to there ch0 to ch599 are
    // complete, which is enough for one batch of 500, while the "#EXTINF" line of ch600 still
    // waits for its address.
    const qsizetype at600 = cut.indexOf("\nhttp://tv.example/live/ch600.ts\n");
    // An entry here takes 68 bytes, so the 20,000 bytes after the gate bring fewer than 300 more.
    // At the cut fewer than 900 entries have arrived, and a second batch of 500 is not full.
    server.route("GET", u"/cut.m3u"_qs, FakeResponse::text(cut).withStall(at600, "more").withCloseAfter(at600 + 20000));
    liveBatches.clear();
    EXPECT_ANY_THROW(test::waitFor(importM3uLiveChannels(configFor(server.url(u"/cut.m3u"_qs)), options,
                                                         [&](QList<LiveChannelEntry> batch) {
                                                             liveBatches.append(batch.size());
                                                             // Opening the gate from the batch callback means
                                                             // that the first 500 are in before the connection
                                                             // can drop.
                                                             server.release("more");
                                                             return test::readyDone();
                                                         },
                                                         {})));
    // Entries read after the 500th are not handed on when the download breaks, unlike the last
    // batch of one in the complete import above.
    EXPECT_EQ(liveBatches, (QList<qsizetype>{500}));
}
