// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/xtream/xtream_catalog.h"

#include "clock/fake_clock.h"
#include "http/http_client.h"
#include "sources/source_errors.h"
#include "sources/xtream/xtream_client.h"
#include "support/fake_http_server.h"
#include "support/fake_xtream_panel.h"
#include "support/qt_print.h"
#include "support/ready_task.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Checks how the JSON objects of a panel become channels, films, series and episodes, and how
// whole imports hand them over. The mapping tests send no request: they feed literal JSON through
// object() straight into the parse functions and compare the fields. The import tests run the
// import tasks against a fake HTTP server, and a sink lambda collects the batches they deliver.
// The last test has a server and a fake clock of its own, so that many minutes of a slow download
// pass without real waiting.
FlatJsonObject object(const char* json)
{
    std::optional<FlatJsonObject> parsed = FlatJsonObject::parse(json);
    // An EXPECT, since the ASSERT macros return nothing and cannot stand in a function that
    // returns a value. Bad JSON is reported with its text, and the caller goes on with an empty
    // object.
    EXPECT_TRUE(parsed) << json;
    return parsed.value_or(FlatJsonObject{});
}

// The fourth value comes back as the "src1:" in front of channel ids. The password holds three
// characters with a meaning of their own in an address, so unencoded credentials would show in
// every stream URL built from it.
const XtreamLiveContext kPanel{QStringLiteral("http://panel.test:8080"), QStringLiteral("joe"),
                               QStringLiteral("pa/ss?#1"), QStringLiteral("src1"), QStringLiteral("My panel")};

TEST(XtreamCatalogMapping, LiveStreamsMapTheirFields)
{
    // Category "7" is the one id with a name here, so the rows below that use "99" or no category
    // at all test the fallback group.
    const XtreamCategoryNames names{{QStringLiteral("7"), QStringLiteral("Sports")}};
    // Numbers come as text in this object ("42", "3") and as real numbers beside them (tv_archive
    // 1); both spellings have to be read.
    const std::optional<LiveChannelEntry> a = parseXtreamLiveStream(
        object(R"j({"stream_id":"42","name":"  Canal One  ","category_id":"7","num":"3","tv_archive":1,
                   "tv_archive_duration":0,"epg_channel_id":"c1.fr","stream_icon":"https://img.test/a.png"})j"),
        names, kPanel);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->id, u"src1:xtream_live_42");
    EXPECT_EQ(a->epgChannelName, u"Canal One");
    EXPECT_EQ(a->groupName, u"Sports");
    EXPECT_EQ(a->channelNumber, 3);
    // The archive flag is on but its length is 0, which counts as one day. With the flag off, a
    // length of 5 gives no catch-up at all, as a row below shows.
    EXPECT_EQ(a->catchupDays, 1);
    EXPECT_EQ(a->protocol, StreamProtocol::mpegTs);
    EXPECT_EQ(a->logoUrl, QUrl(QStringLiteral("https://img.test/a.png")));
    // Credentials are percent-encoded: a "/", "?" or "#" in a password cannot move the id.
    EXPECT_EQ(a->streamUrl.toString(QUrl::FullyEncoded), u"http://panel.test:8080/live/joe/pa%2Fss%3F%231/42.ts");
    // The encoded path is checked on its own: a decoded slash in the password would split it into
    // one more segment and shift the stream id.
    EXPECT_EQ(a->streamUrl.path(QUrl::FullyEncoded), u"/live/joe/pa%2Fss%3F%231/42.ts");
    EXPECT_FALSE(a->streamUrl.hasQuery());
    EXPECT_FALSE(a->streamUrl.hasFragment());

    // An empty optional means the field must be absent. A "num" of 0, for example, has to give no
    // channel number rather than channel 0.
    struct Case {
        const char* json;
        QString group;
        std::optional<int> number;
        std::optional<int> catchup;
        bool logo;
        bool adult;
    };
    // An unknown category id and a category name of blanks both end in "Ungrouped". An icon with a
    // file: or javascript: address is dropped while its channel stays. The adult mark comes from
    // the "is_adult" flag or, without one, from the category name.
    const Case cases[] = {
        {R"j({"stream_id":1,"name":"A","category_id":"99"})j", "Ungrouped", {}, {}, false, false},
        {R"j({"stream_id":1,"name":"A","category_name":"   "})j", "Ungrouped", {}, {}, false, false},
        {R"j({"stream_id":1,"name":"A","num":0,"tv_archive":0,"tv_archive_duration":5})j",
         "Ungrouped",
         {},
         {},
         false,
         false},
        {R"j({"stream_id":1,"name":"A","tv_archive":"1","tv_archive_duration":"4"})j",
         "Ungrouped",
         {},
         4,
         false,
         false},
        {R"j({"stream_id":1,"name":"A","stream_icon":"file:///etc/passwd"})j", "Ungrouped", {}, {}, false, false},
        {R"j({"stream_id":1,"name":"A","stream_icon":"javascript:alert(1)"})j", "Ungrouped", {}, {}, false, false},
        {R"j({"stream_id":1,"name":"A","is_adult":"1"})j", "Ungrouped", {}, {}, false, true},
        {R"j({"stream_id":1,"name":"A","category_name":"XXX Adult"})j", "XXX Adult", {}, {}, false, true},
    };
    for (const Case& c : cases) {
        const std::optional<LiveChannelEntry> e = parseXtreamLiveStream(object(c.json), names, kPanel);
        ASSERT_TRUE(e) << c.json;
        EXPECT_EQ(e->groupName, c.group) << c.json;
        EXPECT_EQ(e->channelNumber, c.number) << c.json;
        EXPECT_EQ(e->catchupDays, c.catchup) << c.json;
        // No row expects a logo; the accepted https one is checked above.
        EXPECT_EQ(e->logoUrl.has_value(), c.logo) << c.json;
        EXPECT_EQ(e->isAdult, c.adult) << c.json;
    }
    // Three ways to lose a stream: no id, an id that is not a number, and a name that is empty
    // once trimmed.
    EXPECT_FALSE(parseXtreamLiveStream(object(R"j({"name":"A"})j"), names, kPanel));
    EXPECT_FALSE(parseXtreamLiveStream(object(R"j({"stream_id":"x1","name":"A"})j"), names, kPanel));
    EXPECT_FALSE(parseXtreamLiveStream(object(R"j({"stream_id":5,"name":"  "})j"), names, kPanel));

    // The order is by group, then by name, both without regard to case. "a news" comes before "B
    // movies", where a plain comparison of character codes would put the capital B first; so Zed
    // leads, followed by Alpha and beta. The object without an id is left out and does not spoil
    // the rest.
    const QList<LiveChannelEntry> sorted = buildXtreamLiveCatalog(
        {object(R"j({"stream_id":1,"name":"beta","category_id":"2"})j"),
         object(R"j({"stream_id":2,"name":"Alpha","category_id":"2"})j"),
         object(R"j({"stream_id":3,"name":"Zed","category_id":"1"})j"), object(R"j({"name":"no id"})j")},
        {object(R"j({"category_id":"1","category_name":"a news"})j"),
         object(R"j({"category_id":"2","category_name":"B movies"})j")},
        kPanel);
    QStringList order;
    for (const LiveChannelEntry& e : sorted)
        order.append(e.name);
    EXPECT_EQ(order, QStringList({"Zed", "Alpha", "beta"}));

    // One stream listed in two categories is a channel in each.
    QStringList ids;
    // The first entry keeps the plain id and the repeat gets "#2", so ids stay distinct. No
    // category names are given here, and the category id is kept all the same.
    for (const LiveChannelEntry& e :
         buildXtreamLiveCatalog({object(R"j({"stream_id":3,"name":"Zed","category_id":"1"})j"),
                                 object(R"j({"stream_id":3,"name":"Zed","category_id":"2"})j")},
                                {}, kPanel))
        ids.append(e.id + u' ' + e.categoryId.value_or(QString()));
    EXPECT_EQ(ids, QStringList({"src1:xtream_live_3 1", "src1:xtream_live_3#2 2"}));
}

// Names trimmed of every kind of blank, and the addresses of two panels mapped in turn: each
// channel keeps its own panel's host and credentials.
TEST(XtreamCatalogMapping, NamesAreTrimmedAndEachChannelKeepsItsPanel)
{
    struct NameCase {
        const char* json;
        const char16_t* expected;
    };
    // The raw strings and the doubly escaped ones both leave the escapes for the JSON parser to
    // decode. No-break, ideographic and em spaces and U+0085 are trimmed like ordinary blanks, the
    // control character U+001F is not, and a name sent as the number 7 is read as the text "7".
    const NameCase names[] = {
        {R"j({"stream_id":1,"name":" \t Canal \r\n"})j", u"Canal"},
        {"{\"stream_id\":1,\"name\":\"\\u00a0Canal\\u3000\"}", u"Canal"},
        {"{\"stream_id\":1,\"name\":\"\\u0085\\u2003\\u00e9t\\u00e9 \"}", u"\u00e9t\u00e9"},
        {R"j({"stream_id":1,"name":"\u00e9"})j", u"\u00e9"},
        {R"j({"stream_id":1,"name":" 42 "})j", u"42"},
        {R"j({"stream_id":1,"name":7})j", u"7"},
        {"{\"stream_id\":1,\"name\":\"\\u001fA\\u001f\"}", u"\u001fA\u001f"},
    };
    for (const NameCase& c : names) {
        const std::optional<LiveChannelEntry> e = parseXtreamLiveStream(object(c.json), {}, kPanel);
        ASSERT_TRUE(e) << c.json;
        EXPECT_EQ(e->epgChannelName, QString::fromUtf16(c.expected)) << c.json;
    }
    // Trimming comes before the test for an empty name, so a name made only of wide blanks gives
    // no channel.
    EXPECT_FALSE(parseXtreamLiveStream(object("{\"stream_id\":1,\"name\":\"\\u00a0 \\u2003\"}"), {}, kPanel));

    // The counterpart of kPanel: capitals in the host, which come out in lower case, a space in
    // the password, and no source id, which leaves channel ids without a prefix.
    const XtreamLiveContext other{QStringLiteral("https://Other.Test"), QStringLiteral("ann"), QStringLiteral("p w"),
                                  std::nullopt, std::nullopt};
    // Two rounds make the panels alternate, so each is mapped right after the other. Anything
    // carried over from the previous call would show up as the wrong host or the wrong
    // credentials.
    for (int round = 0; round < 2; ++round) {
        for (const XtreamLiveContext* panel : {&kPanel, &other}) {
            const std::optional<LiveChannelEntry> e = parseXtreamLiveStream(
                object(R"j({"stream_id":9,"name":"A","stream_icon":"http://logos.test/9.png"})j"), {}, *panel);
            ASSERT_TRUE(e);
            const QString expected = panel == &kPanel ? u"http://panel.test:8080/live/joe/pa%2Fss%3F%231/9.ts"_s
                                                      : u"https://other.test/live/ann/p%20w/9.ts"_s;
            EXPECT_EQ(e->streamUrl.toString(QUrl::FullyEncoded), expected);
            // The address must also equal one parsed from the same text, not just print alike.
            EXPECT_EQ(e->streamUrl, QUrl(expected));
            EXPECT_EQ(e->id, panel == &kPanel ? u"src1:xtream_live_9"_s : u"xtream_live_9"_s);
            EXPECT_EQ(e->logoUrl, QUrl(u"http://logos.test/9.png"_s));
        }
    }
}

TEST(XtreamCatalogMapping, FilmsAndSeriesMapTheirFields)
{
    // Declared ahead of the client that is built on it, so it is destroyed after the client.
    XtreamClientContext context;
    // The base address ends in a slash and the credentials hold a space, "&" and "=". The expected
    // addresses below have a single slash after the host and encode all three characters.
    std::unique_ptr<XtreamClient> client = createXtreamClient(
        {{"baseUrl", "http://panel.test/"}, {"username", "joe doe"}, {"password", "p&w=1"}}, {}, context);
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);
    const XtreamCategoryNames names{{QStringLiteral("3"), QStringLiteral("FR| Films")}};
    // Built from the group names alone. The film in "FR| Films" further down gets its language
    // code "fr" this way, as its own name carries none.
    const GroupLanguageTable summary = pickDominantLanguage({QStringLiteral("FR| Films")});

    // Both ids come from the one JSON key "tmdb": a value starting with "tt" goes to imdb, a plain
    // number to tmdb.
    struct Case {
        const char* json;
        QString address;
        StreamProtocol protocol;
        std::optional<QString> imdb;
        std::optional<QString> tmdb;
        std::optional<int> year;
    };
    // The extension loses its dot and its capitals (".MKV" becomes "mkv") and decides the
    // protocol: m3u8 is HLS, ts is MPEG-TS, the others here are progressive. "N/A" and "0" count
    // as no id. The day-first date in the second row gives no year; the third row also has the
    // year in its name and gives 1995.
    const Case cases[] = {
        {R"j({"stream_id":9,"name":"Heat","container_extension":".MKV","tmdb":"tt0113277","releaseDate":"1995-12-15"})j",
         "http://panel.test/movie/joe%20doe/p%26w%3D1/9.mkv",
         StreamProtocol::progressive,
         "tt0113277",
         {},
         1995},
        {R"j({"stream_id":9,"name":"Heat","container_extension":"m3u8","tmdb":"949","release_date":"15-12-1995"})j",
         "http://panel.test/movie/joe%20doe/p%26w%3D1/9.m3u8",
         StreamProtocol::hlsManifest,
         {},
         "949",
         {}},
        {R"j({"stream_id":9,"name":"Heat (1995)","container_extension":"ts","tmdb":"N/A","releaseDate":"15/12/1995"})j",
         "http://panel.test/movie/joe%20doe/p%26w%3D1/9.ts",
         StreamProtocol::mpegTs,
         {},
         {},
         1995},
        // Anything that is not 1 to 8 letters or digits would change the address: the default.
        {R"j({"stream_id":9,"name":"Heat","container_extension":"mp4?token=x","tmdb":"0"})j",
         "http://panel.test/movie/joe%20doe/p%26w%3D1/9.mp4",
         StreamProtocol::progressive,
         {},
         {},
         {}},
        {R"j({"stream_id":9,"name":"Heat","container_extension":"../../a"})j",
         "http://panel.test/movie/joe%20doe/p%26w%3D1/9.mp4",
         StreamProtocol::progressive,
         {},
         {},
         {}},
        {R"j({"stream_id":9,"name":"Heat","container_extension":"  "})j",
         "http://panel.test/movie/joe%20doe/p%26w%3D1/9.mp4",
         StreamProtocol::progressive,
         {},
         {},
         {}},
    };
    for (const Case& c : cases) {
        const std::optional<CatalogEntry> e = parseXtreamMovie(*client, object(c.json), "s", at, names, summary);
        ASSERT_TRUE(e) << c.json;
        EXPECT_EQ(e->streamUrl, c.address) << c.json;
        EXPECT_EQ(e->protocol, c.protocol) << c.json;
        EXPECT_EQ(e->imdbId, c.imdb) << c.json;
        EXPECT_EQ(e->tmdbId, c.tmdb) << c.json;
        EXPECT_EQ(e->releaseYear, c.year) << c.json;
    }
    // The extension is missing here, so "mp4" is filled in, and the poster with a file: address is
    // dropped while the film is kept.
    const std::optional<CatalogEntry> film = parseXtreamMovie(
        *client,
        object(R"j({"stream_id":"12","name":"Le Film 1080p","category_id":"3","stream_icon":"file:///x.png"})j"), "s",
        at, names, summary);
    ASSERT_TRUE(film);
    EXPECT_EQ(film->id, u"xtream_movie_s_12");
    EXPECT_EQ(film->groupTitle, u"FR| Films");
    EXPECT_EQ(film->qualityHint, u"1080p");
    EXPECT_EQ(film->containerExtension, u"mp4");
    EXPECT_FALSE(film->posterUrl);
    EXPECT_EQ(film->languageCodes, QStringList{"fr"});
    EXPECT_EQ(film->lastIndexedAt, at);
    // A name that is nothing but a quality tag gives no film.
    EXPECT_FALSE(parseXtreamMovie(*client, object(R"j({"stream_id":1,"name":"[4K]"})j"), "s", at, names, summary));

    const std::optional<CatalogEntry> series =
        parseXtreamSeries(object(R"j({"series_id":77,"name":"Dark","cover":"http://img.test/d.jpg","tmdb":"70523"})j"),
                          "s", at, names, summary);
    ASSERT_TRUE(series);
    EXPECT_EQ(series->id, u"xtream_series_s_77");
    EXPECT_EQ(series->mediaKind, MediaKind::series);
    EXPECT_EQ(series->qualityHint, u"Series");
    // A series has no address to play; those belong to its episodes, built from a separate
    // document below.
    EXPECT_FALSE(series->streamUrl);
    EXPECT_EQ(series->posterUrl, u"http://img.test/d.jpg");
    EXPECT_EQ(series->tmdbId, u"70523");

    // Only two of these entries survive. Dropped are 502, which has no episode number, the bare
    // string "x", and season "2", which is an object instead of a list.
    const QJsonObject document =
        QJsonDocument::fromJson(R"j({"episodes":{"1":[{"id":"501","episode_num":3,"container_extension":".MP4",
            "info":{"video":{"height":720}}},{"id":502},"x"],"special":[{"id":503,"episode_num":1,"title":"Pilot"}],
            "2":{"not":"a list"}}})j")
            .object();
    const QList<CatalogEntry> episodes =
        xtreamEpisodesOf(*client, object(R"j({"series_id":77,"name":"Dark 4K","tmdb":"tt1"})j"), document, at, "s");
    ASSERT_EQ(episodes.size(), 2);
    // Episode 501 has no title, so one is put together from the series name and the episode
    // number.
    EXPECT_EQ(episodes[0].title, u"Dark 4K E3");
    EXPECT_EQ(episodes[0].seasonNumber, 1);
    EXPECT_EQ(episodes[0].episodeNumber, 3);
    EXPECT_EQ(episodes[0].streamUrl, u"http://panel.test/series/joe%20doe/p%26w%3D1/501.mp4");
    // The height in the episode's own video data goes before the "4K" in the series name. Episode
    // 503 has no such data and falls back to that "4K".
    EXPECT_EQ(episodes[0].qualityHint, u"720p");
    EXPECT_EQ(episodes[0].imdbId, u"tt1");
    EXPECT_EQ(episodes[0].id, u"xtream_episode_s_501");
    EXPECT_EQ(episodes[1].title, u"Pilot");
    // The key "special" is not a number, so the episode is kept without a season.
    EXPECT_FALSE(episodes[1].seasonNumber);
    EXPECT_EQ(episodes[1].qualityHint, u"4K");
    // Episodes without an extension default to mkv, while films default to mp4.
    EXPECT_EQ(episodes[1].containerExtension, u"mkv");
    EXPECT_EQ(episodes[1].searchTextNormalized, u"pilot dark");
    // Without a series_id the result is empty, even though the document holds usable episodes.
    EXPECT_TRUE(xtreamEpisodesOf(*client, object(R"j({"name":"Dark"})j"), document, at, "s").isEmpty());

    // Seasons in their numeric order, not the text order "1", "10", "2".
    const QJsonObject seasons = QJsonDocument::fromJson(R"j({"episodes":{"10":[{"id":3,"episode_num":1}],
        "2":[{"id":2,"episode_num":1}],"1":[{"id":1,"episode_num":1}]}})j")
                                    .object();
    QList<std::optional<int>> order;
    for (const CatalogEntry& e :
         xtreamEpisodesOf(*client, object(R"j({"series_id":7,"name":"Dark"})j"), seasons, at, "s"))
        order.append(e.seasonNumber);
    EXPECT_EQ(order, QList<std::optional<int>>({1, 2, 10}));
}

// The counts are chosen to leave a partial last batch: 1234 is 500 + 500 + 234, and 700 is 500 +
// 200. The server comes first because the panel is built on it.
class XtreamImportTest : public ::testing::Test {
protected:
    FakeHttpServer server;
    FakeXtreamPanel panel{server, FakeXtreamCatalogShape{.liveStreams = 1234, .vodStreams = 700, .series = 30}};
    XtreamClientContext context;
    SourceFetchOptions options =
        SourceFetchOptions{QStringLiteral("OstrelTest/1.0"), 10000ms}.withSourceIdentity("src", "Panel");
};

TEST_F(XtreamImportTest, LiveChannelsArriveInBatchesOf500WithProgress)
{
    QList<int> batches;
    QList<double> progress;
    QStringList ids;
    waitFor(importXtreamLiveChannels(
                {context, nullptr}, panel.config(), options,
                [&](QList<LiveChannelEntry> batch) {
                    batches.append(int(batch.size()));
                    for (const LiveChannelEntry& e : batch)
                        ids.append(e.id);
                    return test::readyDone();
                },
                [&](double p) { progress.append(p); }),
            20s);
    EXPECT_EQ(batches, QList<int>({500, 500, 234}));
    // Progress is reported three times in this import, rises each time and ends at exactly 1.0.
    EXPECT_EQ(progress, QList<double>({0.05, 0.15, 1.0}));
    EXPECT_EQ(ids.first(), QStringLiteral("src:xtream_live_%1").arg(FakeXtreamCatalog::liveStreamId(0)));
}

TEST_F(XtreamImportTest, FilmsThenSeriesInBatchesAndAFailingCategoryListOnlyLosesGroups)
{
    // Only the film categories fail. The films then arrive without a group title, and none of them
    // counts as skipped.
    panel.setActionMode(QStringLiteral("get_vod_categories"), FakeXtreamMode::notFound404);
    QList<int> batches;
    int movies = 0;
    int series = 0;
    int grouped = 0;
    const int skipped = waitFor(importXtreamOnDemand(
                                    {context, nullptr}, panel.config(), options,
                                    [&](QList<CatalogEntry> batch) {
                                        batches.append(int(batch.size()));
                                        for (const CatalogEntry& e : batch) {
                                            (e.mediaKind == MediaKind::movie ? movies : series) += 1;
                                            // Only films are counted, since the series categories
                                            // still answer and may well give series their groups.
                                            if (e.mediaKind == MediaKind::movie && e.groupTitle)
                                                ++grouped;
                                        }
                                        return test::readyDone();
                                    },
                                    {}, "src"),
                                20s);
    EXPECT_EQ(skipped, 0);
    EXPECT_EQ(movies, 700);
    EXPECT_EQ(series, 30);
    EXPECT_EQ(grouped, 0);
    // Films and series never share a batch: the last 200 films go out before the 30 series begin.
    EXPECT_EQ(batches, QList<int>({500, 200, 30}));
}

TEST_F(XtreamImportTest, AFailedListFailsTheImportAfterTheBatchesHandedOver)
{
    panel.setActionMode(QStringLiteral("get_series"), FakeXtreamMode::notFound404);
    int handed = 0;
    // The error leaves through waitFor, after the sink has already received the films. Whoever
    // stores the batches must therefore expect a failed import to have delivered part of its data.
    EXPECT_ANY_THROW(waitFor(importXtreamOnDemand(
                                 {context, nullptr}, panel.config(), options,
                                 [&](QList<CatalogEntry> batch) {
                                     handed += int(batch.size());
                                     return test::readyDone();
                                 },
                                 {}, "src"),
                             20s));
    EXPECT_EQ(handed, 700);
}

// A panel that sends 500 more films every 40 s never falls silent for the time-out; the whole
// download still has its bound.
TEST_F(XtreamImportTest, AListThatDripsWithoutFallingSilentMeetsTheOverallBound)
{
    // An upper limit for the loop below: 50 gates of 40 s are 2000 s, which has to reach the
    // overall bound for the test to pass.
    constexpr int kGates = 50;
    QByteArray films = "[";
    QList<qint64> batchEnds;
    // One batch more than there are gates, so films are still to come behind the last gate. Each
    // recorded offset lies just past the comma of every 500th film.
    for (int i = 0; i < 500 * (kGates + 1); ++i) {
        films += "{\"stream_id\":" + QByteArray::number(i + 1) + ",\"name\":\"Film " + QByteArray::number(i) + "\"},";
        if ((i + 1) % 500 == 0)
            batchEnds.append(films.size());
    }
    // Turns the last comma into the closing bracket, which makes the list valid without changing
    // its length.
    films.back() = ']';
    FakeResponse drip = FakeResponse::json(films);
    // Each stall holds the body back at the end of a batch until its name is released.
    for (int i = 0; i < kGates; ++i)
        drip = drip.withStall(batchEnds[i], "drip" + QByteArray::number(i));
    FakeHttpServer dripping;
    // Categories and series get an empty list, so the film list is the only slow answer.
    dripping.route("GET", QStringLiteral("/player_api.php"), [drip](const RecordedRequest& request) {
        return request.queryValue(QStringLiteral("action")) == u"get_vod_streams" ? drip : FakeResponse::json("[]");
    });
    const QMap<QString, QString> config{{QStringLiteral("baseUrl"), QString::fromLatin1(dripping.origin())},
                                        {QStringLiteral("username"), QStringLiteral("u")},
                                        {QStringLiteral("password"), QStringLiteral("p")}};

    FakeClock clock;
    FakeScheduler scheduler(clock);
    XtreamClientContext slow(clock, scheduler);
    SourceFetchOptions patient = options;
    // Longer than the 40 s between two gates, so the time-out for silence cannot fire and only the
    // overall bound can end the download.
    patient.timeout = 2min;
    int batches = 0;
    auto sink = [&batches](QList<CatalogEntry>) {
        ++batches;
        return test::readyDone();
    };
    // The task is kept rather than awaited, so that the loop can move the clock while the download
    // is under way.
    QCoro::Task<int> importing = importXtreamOnDemand({slow, nullptr}, config, patient, sink, {}, "src");
    Millis waited{0};
    for (int i = 0; i < kGates; ++i) {
        // The films before the gate have been read: the list was not silent.
        ASSERT_TRUE(spinUntil([&] { return batches > i; }));
        // Time moves while the body is stalled, and the gate opens only afterwards. Releasing
        // first would let films arrive before the 40 s had passed.
        scheduler.advance(40s);
        waited += 40s;
        QCoreApplication::processEvents();
        // Once the bound has ended the import, no further gate is opened and the time counted so
        // far stands.
        if (importing.isReady())
            break;
        dripping.release("drip" + QByteArray::number(i));
    }
    // Stays "none" if the import ends without an error, so the comparison below then fails with a
    // readable value.
    QString code = QStringLiteral("none");
    try {
        test::waitFor(std::move(importing));
    } catch (...) {
        code = sourceErrorCode(std::current_exception());
    }
    EXPECT_EQ(code, u"TIMEOUT");
    // Time is counted in steps of 40 s, so equality means the import ended at the very step that
    // reached the bound, neither one earlier nor one later.
    EXPECT_EQ(waited, SourceFetchOptions::kLongestDownload);
}

} // namespace
