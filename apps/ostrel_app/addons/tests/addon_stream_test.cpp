// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "addons/addon_stream.h"

#include "clock/fake_clock.h"
#include "http/http_client.h"
#include "sources/source_exception.h"
#include "sources/source_list_ops.h"
#include "support/fake_http_server.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace ostrel;
using namespace std::chrono_literals;

namespace {

// Checks the way from an add-on's configured address to playback candidates: completing the
// address, asking for streams, filtering and labelling them, and caching the answers. It also
// covers the metadata add-on, whose dated episode list translates a season and episode into the
// add-on's own numbering before the streams are asked for. Most tests share one rig, where a fake
// server counts requests and a hand-moved clock ages the caches, so request counts show what was
// answered from memory.
SourceConfig addonAt(const QString& base)
{
    return {{QStringLiteral("baseUrl"), base}, {QStringLiteral("recordId"), QStringLiteral("rec")}};
}

// The user agent is distinctive so that a test can find it again in the recorded request.
SourceRequestContext context()
{
    SourceRequestContext c;
    c.userAgent = QStringLiteral("OstrelTest/1");
    c.timeout = 5000ms;
    return c;
}

// A fake add-on server and the caches the requests go through, on a clock the test moves.
struct AddonRig {
    // The order of the members matters: the metadata client needs the server's origin, the HTTP
    // client and the clock when it is built, and the services hold pointers to the cache and the
    // metadata client. Destruction runs the other way round, so users go before what they use.
    test::FakeHttpServer server;
    FakeClock clock;
    std::shared_ptr<HttpClient> http = std::make_shared<HttpClient>();
    AddonResponseCache cache{clock};
    DefaultMetaAddonClient meta{QString::fromLatin1(server.origin()) + "/meta-addon", http, clock};
    AddonRequestServices services{http, &cache, &meta};
    QString base = QString::fromLatin1(server.origin()) + "/cfg";

    // The base is given with a trailing slash although the routes have none doubled, so each call
    // also checks that the slash is dropped.
    QList<PlaybackCandidate> film(const QString& imdbId)
    {
        return test::waitFor(fetchAddonMovieCandidates(addonAt(base + "/"), "Film", imdbId, context(), services));
    }
};

QStringList ids(const QList<PlaybackCandidate>& list)
{
    QStringList out;
    for (const PlaybackCandidate& c : list)
        out << c.candidateId;
    return out;
}

} // namespace

TEST(AddonStreams, AFilmAndAnEpisodeAreAskedAtTheirAddressesAndOnlyWebStreamsBecomeCandidates)
{
    AddonRig rig;
    // Ten entries at positions 0 to 9. Those without an http or https address drop out: the empty
    // one, the file, magnet and share addresses, and the one with only an info hash. An info hash
    // beside a web address, as at position 1, does not exclude the stream.
    rig.server.route("GET", "/cfg/stream/movie/tt1.json", test::FakeResponse::json(R"({"streams":[
        {"url":"","name":"no address"},
        {"url":"https://cdn.example/a.mkv","name":"Src 4K","title":"Film 2160p 1.5 GB","infoHash":"ab","fileIdx":1},
        {"url":"file:///etc/passwd","name":"local file"},
        {"url":"magnet:?xt=urn:btih:ab","name":"magnet"},
        {"url":"file://localhost/etc/passwd","name":"local file with a host"},
        {"url":"smb://nas.example/share/film.mkv","name":"share"},
        {"url":"http://h.example/hls/live.m3u8","name":"HLS","behaviorHints":{"videoSize":123456}},
        {"url":"http://h.example/x.ts","title":"700 Mo"},
        {"url":"http://h.example/y.mp4","description":"2 Gb"},
        {"name":"torrent only","infoHash":"cd"}]})"));
    const QList<PlaybackCandidate> films = rig.film("tt1");
    EXPECT_EQ(rig.server.lastRequest().header("User-Agent"), "OstrelTest/1");
    // Positions count the streams left out.
    ASSERT_EQ(ids(films), (QStringList{"stremio:rec:1", "stremio:rec:6", "stremio:rec:7", "stremio:rec:8"}));
    struct Expected {
        QString label;
        StreamProtocol protocol;
        std::optional<QString> quality;
        std::optional<qint64> size;
    };
    // Sizes in the text count in powers of 1024: 1.5 GB is 1.5 × 1024³ = 1,610,612,736 and 700 Mo
    // is 700 × 1024² = 734,003,200, while "videoSize" is taken as it is. The label joins name and
    // title, uses the one that is there, or falls back to "Stream"; a description gives neither
    // label nor size here.
    const QList<Expected> expected = {
        {"Src 4K - Film 2160p 1.5 GB", StreamProtocol::progressive, "4K", 1'610'612'736},
        {"HLS", StreamProtocol::hlsManifest, std::nullopt, 123456},
        {"700 Mo", StreamProtocol::mpegTs, std::nullopt, 734'003'200},
        {"Stream", StreamProtocol::progressive, std::nullopt, std::nullopt},
    };
    // Indexing is sound because the assertion on the ids has already fixed the list at four
    // entries.
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const PlaybackCandidate& c = films.at(i);
        EXPECT_EQ(c.label, expected.at(i).label);
        EXPECT_EQ(c.protocol, expected.at(i).protocol) << qPrintable(c.label);
        EXPECT_EQ(c.qualityLabel, expected.at(i).quality) << qPrintable(c.label);
        EXPECT_EQ(c.sizeBytes, expected.at(i).size) << qPrintable(c.label);
        EXPECT_EQ(c.title, "Film");
        EXPECT_EQ(c.mediaKind, MediaKind::movie);
        EXPECT_EQ(c.confidence, 0.95);
        EXPECT_EQ(c.sourceId, "rec");
        // The configuration holds no name for the source, so this is the fallback.
        EXPECT_EQ(c.sourceName, "Stremio");
        EXPECT_TRUE(c.headers.isEmpty());
    }

    // An episode id is one path component: its colons travel encoded.
    rig.server.route("GET", "/cfg/stream/series/*",
                     test::FakeResponse::json(R"({"streams":[{"url":"https://cdn.example/e.mkv","name":"E 720p"}]})"));
    // The layout is empty, so there is nothing to translate and season 2, episode 3 go out as they
    // are.
    AddonEpisodeTarget target{"Show", 2, 3, "tt9", {}};
    const QList<PlaybackCandidate> episodes =
        test::waitFor(fetchAddonEpisodeCandidates(addonAt(rig.base), target, context(), rig.services));
    EXPECT_EQ(rig.server.lastRequest().target, "/cfg/stream/series/tt9%3A2%3A3.json");
    ASSERT_EQ(episodes.size(), 1);
    EXPECT_EQ(episodes.first().mediaKind, MediaKind::episode);
    EXPECT_EQ(episodes.first().title, "Show");
    EXPECT_EQ(episodes.first().qualityLabel, "720p");

    // The count is taken before the two asks with an empty id, so that any request they made would
    // show.
    const int asked = rig.server.requestCount();
    target.imdbId = QString();
    EXPECT_TRUE(
        test::waitFor(fetchAddonEpisodeCandidates(addonAt(rig.base), target, context(), rig.services)).isEmpty());
    EXPECT_TRUE(rig.film(QString()).isEmpty());
    EXPECT_EQ(rig.server.requestCount(), asked) << "nothing is asked without an IMDb id";
}

TEST(AddonStreams, CandidateIdsNeverCarryTheAddonsSettings)
{
    AddonRig rig;
    const QByteArray answer = R"({"streams":[{"url":"https://cdn.example/a.mkv"}]})";
    rig.server.route("GET", "/TOKENSECRET42/stream/movie/tt1.json", test::FakeResponse::json(answer));
    rig.server.route("GET", "/stream/movie/tt1.json", test::FakeResponse::json(answer));
    const QString origin = QString::fromLatin1(rig.server.origin());
    const QString tokened = origin + "/TOKENSECRET42";
    // Asks once with the given address and record id and returns the first candidate's id, or
    // empty text when there is none. The source id is checked on the way, since it must not carry
    // the settings segment either.
    const auto idFor = [&](const QString& base, const std::optional<QString>& recordId) {
        SourceConfig config{{QStringLiteral("baseUrl"), base}};
        if (recordId)
            config.insert(QStringLiteral("recordId"), *recordId);
        const QList<PlaybackCandidate> found =
            test::waitFor(fetchAddonMovieCandidates(config, "Film", "tt1", context(), rig.services));
        EXPECT_EQ(found.size(), 1);
        if (!found.isEmpty())
            EXPECT_FALSE(found[0].sourceId.contains("TOKENSECRET42"));
        rig.clock.advance(1h); // past the answers kept
        return found.isEmpty() ? QString() : found[0].candidateId;
    };
    // The three forms a record id can take for an address with settings: derived from that
    // address, empty, and absent. Each must end in an "addon_" id in place of the address.
    for (const std::optional<QString>& recordId : {std::optional<QString>(addonSourceId(tokened)),
                                                   std::optional<QString>(QString()), std::optional<QString>()}) {
        const QString id = idFor(tokened, recordId);
        SCOPED_TRACE(id.toStdString());
        EXPECT_FALSE(id.contains("TOKENSECRET42"));
        EXPECT_TRUE(id.startsWith("stremio:addon_") && id.endsWith(":0"));
        // The clock has moved an hour since the first ask, so this compares ids from two separate
        // requests.
        EXPECT_EQ(idFor(tokened, recordId), id) << "the same add-on keeps its ids";
    }
    // Addresses without settings, and ids not made from the address, keep the ids they had.
    EXPECT_EQ(idFor(origin, addonSourceId(origin)), "stremio:" + addonSourceId(origin) + ":0");
    // Without a record id the address itself becomes the id, which is acceptable here because a
    // bare origin has no settings segment.
    EXPECT_EQ(idFor(origin, std::nullopt), "stremio:" + origin + ":0");
    // A record id that does not come from the address is used unchanged, even when the address has
    // settings.
    EXPECT_EQ(idFor(tokened, QStringLiteral("rec")), "stremio:rec:0");
}

TEST(AddonStreams, TheClientBaseIsCompletedOrRefused)
{
    // Pairs of the given address and the expected base, where an empty base means refusal. Outer
    // spaces and a single trailing slash go, so "//" leaves "/". A missing scheme becomes https,
    // also when a port follows the host, as in "addon.example:7000". Schemes are compared without
    // regard to case but keep their spelling; anything other than http or https is refused, as is
    // an address without a host.
    const QList<std::pair<QString, QString>> cases = {
        {"  addon.example/cfg/ ", "https://addon.example/cfg"},
        {"http://addon.example", "http://addon.example"},
        {"https://addon.example//", "https://addon.example/"},
        {"", ""},
        {"   ", ""},
        {"http://", ""},
        {"HTTP://Upper.example/x", "HTTP://Upper.example/x"},
        {"Https://addon.example/cfg/", "Https://addon.example/cfg"},
        {"addon.example:7000/cfg", "https://addon.example:7000/cfg"},
        {"file:///etc/passwd", ""},
        {"FILE:/etc/passwd", ""},
        {"ftp://h/x", ""},
    };
    for (const auto& [given, base] : cases) {
        if (base.isEmpty()) {
            try {
                createStremioAddonClient(addonAt(given), context());
                // Reached only when nothing was thrown; it records the failure and lets the
                // remaining cases run.
                ADD_FAILURE() << "accepted " << given.toStdString();
            } catch (const SourceException& failure) {
                EXPECT_EQ(failure.code(), "INVALID_SOURCE");
            }
        } else {
            EXPECT_EQ(createStremioAddonClient(addonAt(given), context()).baseUrl, base);
        }
    }
}

TEST(AddonStreams, ConcurrentAsksShareOneRequestAndAnswersAreReusedForThirtySeconds)
{
    AddonRig rig;
    // The gate holds the answer back, so the first request is still under way when the second ask
    // is made.
    rig.server.route(
        "GET", "/cfg/stream/movie/tt2.json",
        test::FakeResponse::json(R"({"streams":[{"url":"https://cdn.example/f.mp4"}]})").withHeadGate("answer"));
    // A QCoro task starts running when it is called, so both asks are in progress before either is
    // awaited.
    QCoro::Task<QList<PlaybackCandidate>> first =
        fetchAddonMovieCandidates(addonAt(rig.base), "Film", "tt2", context(), rig.services);
    QCoro::Task<QList<PlaybackCandidate>> second =
        fetchAddonMovieCandidates(addonAt(rig.base), "Film", "tt2", context(), rig.services);
    // Waiting until the request has arrived at the gate makes the order certain before the answer
    // is let go.
    ASSERT_TRUE(rig.server.waitForHeld("answer"));
    rig.server.release("answer");
    EXPECT_EQ(test::waitFor(std::move(first)).size(), 1);
    EXPECT_EQ(test::waitFor(std::move(second)).size(), 1);
    EXPECT_EQ(rig.server.requestCount(), 1);

    // The rig's ask has a trailing slash on its base and the first two had none, yet it is served
    // from the same kept answer.
    rig.clock.advance(29s);
    EXPECT_EQ(rig.film("tt2").size(), 1);
    EXPECT_EQ(rig.server.requestCount(), 1) << "still fresh";
    // This brings the age to exactly 30 seconds, which already counts as too old.
    rig.clock.advance(1s);
    EXPECT_EQ(rig.film("tt2").size(), 1);
    EXPECT_EQ(rig.server.requestCount(), 2) << "30 seconds on, asked again";
}

TEST(AddonStreams, BadAnswersFailClearlyAndA404IsNoStreams)
{
    AddonRig rig;
    struct Case {
        const char* id;
        test::FakeResponse response;
        QString error; // empty: no candidates and no error
    };
    // The add-on's settings segment ("cfg") stays out of the texts.
    const QString at = QString::fromLatin1(rig.server.origin()) + "/***/stream/movie/";
    // A 404 and a missing or null list mean no streams. Everything else fails: another HTTP
    // status, broken JSON, a wrong outer shape, and also one malformed entry, which refuses the
    // whole list. Expected texts ending in ": " are followed by details that the test leaves open.
    const QList<Case> cases = {
        {"missing", test::FakeResponse::text("not found", 404), ""},
        {"no-list", test::FakeResponse::json("{}"), ""},
        {"null-list", test::FakeResponse::json(R"({"streams":null})"), ""},
        {"down", test::FakeResponse::text("oops", 503), "HTTP 503 for " + at + "down.json"},
        {"syntax", test::FakeResponse::json("{\"streams\":["), "Request failed for " + at + "syntax.json: "},
        {"array", test::FakeResponse::json("[1,2]"), "Unexpected response format for " + at + "array.json"},
        {"list-object", test::FakeResponse::json(R"({"streams":{}})"),
         "Unexpected response format for " + at + "list-object.json"},
        {"number-url", test::FakeResponse::json(R"({"streams":[{"url":5}]})"),
         "Unexpected response format for " + at + "number-url.json"},
        {"not-object", test::FakeResponse::json(R"({"streams":["http://a.example/x"]})"),
         "Unexpected response format for " + at + "not-object.json"},
        {"bad-hints", test::FakeResponse::json(R"({"streams":[{"url":"http://a.example/x","behaviorHints":[]}]})"),
         "Unexpected response format for " + at + "bad-hints.json"},
        {"huge", test::FakeResponse::generated(9 * 1024 * 1024).withContentType("application/json"),
         "Request failed for " + at + "huge.json: "},
    };
    // Each case has its own id and therefore its own address, so no kept answer from an earlier
    // case can stand in.
    for (const Case& c : cases) {
        rig.server.route("GET", "/cfg/stream/movie/" + QString::fromLatin1(c.id) + ".json", c.response);
        try {
            const QList<PlaybackCandidate> found = rig.film(c.id);
            EXPECT_TRUE(c.error.isEmpty()) << c.id << " gave no error";
            EXPECT_TRUE(found.isEmpty()) << c.id;
        } catch (const StremioRequestException& failure) {
            // Only the beginning is compared. An exception in a case that expects no error fails
            // here as well.
            EXPECT_TRUE(!c.error.isEmpty() && failure.message().startsWith(c.error))
                << c.id << ": " << failure.message().toStdString();
        }
    }

    // The path is removed so that the base is a bare origin; with no settings segment to mask, the
    // address appears in full in the error text.
    const QString closed = test::FakeHttpServer::closedPortUrl().toString(QUrl::RemovePath);
    try {
        test::waitFor(fetchAddonMovieCandidates(addonAt(closed), "Film", "tt3", context(), rig.services));
        ADD_FAILURE() << "a refused connection gave no error";
    } catch (const StremioRequestException& failure) {
        EXPECT_TRUE(failure.message().startsWith("Request failed for " + closed + "/stream/movie/tt3.json: "))
            << failure.message().toStdString();
    }
}

TEST(AddonStreams, TheMetadataAddonIsAskedOncePerSeriesAndAFailureOnlyFiveMinutesLater)
{
    AddonRig rig;
    rig.server.route("GET", "/meta-addon/meta/series/tt5.json", test::FakeResponse::text("busy", 500));
    // A failed request gives no value, which differs from a list that is present but empty.
    EXPECT_FALSE(test::waitFor(rig.meta.videos("tt5", "UA")));
    // One second short of five minutes, so the second ask must be answered from the remembered
    // failure.
    rig.clock.advance(4min + 59s);
    EXPECT_FALSE(test::waitFor(rig.meta.videos("tt5", "UA")));
    EXPECT_EQ(rig.server.requestCount(), 1) << "the failure is remembered";

    // This answer replaces the 500 for the same address. Of its four entries only "junk" is
    // dropped, because it is no object; the last one stays without its unreadable season. A stream
    // list, by contrast, fails as a whole on such an entry.
    rig.server.route("GET", "/meta-addon/meta/series/tt5.json", test::FakeResponse::json(R"({"meta":{"videos":[
        {"id":"tt5:1:1","season":1,"episode":1,"released":"2020-01-01T20:00:00.000Z"},
        {"id":"tt5:1:2","season":1,"number":2,"firstAired":"2020-01-08T20:00:00Z"},
        "junk",
        {"season":"x","episode":3}]}})"));
    rig.clock.advance(1s);
    const std::optional<QList<StremioMetaVideo>> videos = test::waitFor(rig.meta.videos("tt5", "UA"));
    ASSERT_TRUE(videos);
    ASSERT_EQ(videos->size(), 3);
    EXPECT_EQ(videos->at(1).episode, 2) << "\"number\" stands in for the episode";
    // "firstAired" stands in for a missing "released".
    EXPECT_EQ(videos->at(1).released->date(), QDate(2020, 1, 8));
    // A missing id reads as empty text and does not cost the entry its place.
    EXPECT_EQ(videos->at(2).id, "");
    EXPECT_FALSE(videos->at(2).season);
    EXPECT_EQ(rig.server.lastRequest().header("User-Agent"), "UA");

    // One minute short of twelve hours; the minute added below reaches the limit, where the list
    // is asked for again.
    rig.clock.advance(11h + 59min);
    EXPECT_TRUE(test::waitFor(rig.meta.videos("tt5", "UA")));
    EXPECT_EQ(rig.server.requestCount(), 2);
    rig.clock.advance(1min);
    EXPECT_TRUE(test::waitFor(rig.meta.videos("tt5", "UA")));
    EXPECT_EQ(rig.server.requestCount(), 3) << "12 hours on, asked again";
}

namespace {

// Day 0 is 1 January 2020, so day(7) is 8 January.
QString day(int n) { return QDate(2020, 1, 1).addDays(n).toString(Qt::ISODate); }

// Season 2 of a series with 10 episodes in season 1, a week apart.
QList<SeasonLayoutEntry> secondSeason()
{
    QList<SeasonLayoutEntry> layout;
    // Each entry holds the episode's number, its position over the whole series and its air date.
    // Episode 3 is position 13 and airs on day 91, 1 April 2020.
    for (int e = 1; e <= 10; ++e)
        layout.append({e, 10 + e, day(7 * (10 + e))});
    return layout;
}

// The add-on's videos: (season, episode, absolute position whose week it aired, or 0 for no date).
QList<StremioMetaVideo> addonVideos(const QList<std::tuple<int, int, int>>& rows, int shiftDays = 0)
{
    QList<StremioMetaVideo> videos;
    for (const auto& [s, e, week] : rows) {
        StremioMetaVideo v;
        v.season = s;
        v.episode = e;
        // Position 13 falls on 1 April 2020, the day the layout gives for episode 3 of season 2; a
        // shift of 1 makes it 2 April. Position 0 leaves the date unset.
        if (week > 0)
            v.released = QDateTime(QDate(2020, 1, 1).addDays(7 * week + shiftDays), QTime(21, 0), Qt::UTC);
        videos.append(v);
    }
    return videos;
}

// Numbers everything as season 1, with each episode's week equal to its number, or 0 when the rows
// are to have no date.
QList<std::tuple<int, int, int>> absoluteSeason(int count, bool dated)
{
    QList<std::tuple<int, int, int>> rows;
    for (int n = 1; n <= count; ++n)
        rows.append({1, n, dated ? n : 0});
    return rows;
}

} // namespace

TEST(AddonStreams, EpisodeNumbersFollowTheAddonsNumbering)
{
    // Numbered by season like the layout: season 2, episode 3 gets week (2 - 1) × 10 + 3 = 13.
    QList<std::tuple<int, int, int>> sameNumbering;
    for (int s = 1; s <= 2; ++s)
        for (int e = 1; e <= 10; ++e)
            sameNumbering.append({s, e, (s - 1) * 10 + e});
    // Two episodes on one day (a double bill) and the add-on's list out of order with a repeat.
    QList<std::tuple<int, int, int>> doubleBill = absoluteSeason(20, true);
    // Index 12 is episode 13. Moved to week 12 it shares a day with episode 12, and no video is
    // left on the day the layout gives for the wanted episode.
    std::get<2>(doubleBill[12]) = 12;
    std::reverse(doubleBill.begin(), doubleBill.end());
    // The repeat has no date, so it adds a second row for episode 13 without settling its day.
    doubleBill.append({1, 13, 0});
    // Absolute numbering that lacks the first two episodes.
    QList<std::tuple<int, int, int>> laterStart = absoluteSeason(20, true);
    // Eighteen rows remain and the thirteenth is now episode 15, so going by position alone would
    // give the wrong episode.
    laterStart.remove(0, 2);

    struct Case {
        const char* name;
        int episode;
        QList<StremioMetaVideo> videos;
        std::pair<int, int> expected;
    };
    // Most cases ask for season 2, episode 3, whose position is 13. Dates decide where they exist,
    // otherwise the place in the list does. The numbers stay as asked when neither can: episode 11
    // is not in the ten-episode layout, rows with season 0 or episode 0 do not count, and twelve
    // undated rows do not reach position 13.
    const QList<Case> cases = {
        {"absolute numbering, air dates agree", 3, addonVideos(absoluteSeason(20, true)), {1, 13}},
        {"air dates a day off still agree", 3, addonVideos(absoluteSeason(20, true), 1), {1, 13}},
        {"absolute numbering without dates: by position", 3, addonVideos(absoluteSeason(20, false)), {1, 13}},
        {"a list missing its first episodes: the dates beat the position", 3, addonVideos(laterStart), {1, 13}},
        {"the same numbering stays", 3, addonVideos(sameNumbering), {2, 3}},
        {"an ambiguous day is outvoted by its neighbours", 3, addonVideos(doubleBill), {1, 13}},
        {"an episode the layout lacks stays", 11, addonVideos(absoluteSeason(20, true)), {2, 11}},
        {"an add-on list with nothing usable stays", 3, addonVideos({{0, 1, 1}, {1, 0, 2}}), {2, 3}},
        {"too short a list for the position stays", 3, addonVideos(absoluteSeason(12, false)), {2, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(alignEpisodeNumbering(c.episode, secondSeason(), 2, c.videos), c.expected) << c.name;

    // Through the metadata add-on, the stream request asks for the add-on's numbers.
    AddonRig rig;
    QByteArray meta = R"({"meta":{"videos":[)";
    // Twenty weekly episodes, all in season 1, with the dates the layout expects; episode 13 airs
    // on day 91 here too.
    for (int n = 1; n <= 20; ++n)
        meta +=
            (n > 1 ? "," : "") +
            QStringLiteral(R"({"season":1,"episode":%1,"released":"%2T21:00:00Z"})").arg(n).arg(day(7 * n)).toUtf8();
    meta += "]}}";
    rig.server.route("GET", "/meta-addon/meta/series/tt7.json", test::FakeResponse::json(meta));
    // The wildcard answers whatever numbers are asked for, so only the recorded address below
    // tells whether they were translated.
    rig.server.route("GET", "/cfg/stream/series/*", test::FakeResponse::json(R"({"streams":[]})"));
    const AddonEpisodeTarget target{"Show", 2, 3, "tt7", secondSeason()};
    // The candidates do not matter here. The metadata has to be fetched before the streams, which
    // is why the last request is the stream request, with 2:3 turned into 1:13.
    test::waitFor(fetchAddonEpisodeCandidates(addonAt(rig.base), target, context(), rig.services));
    EXPECT_EQ(rig.server.lastRequest().target, "/cfg/stream/series/tt7%3A1%3A13.json");
}
