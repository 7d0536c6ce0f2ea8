// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "titles/tmdb_proxy_client.h"

#include "clock/fake_clock.h"
#include "http/http_client.h"
#include "support/fake_http_server.h"
#include "support/recording_reporter.h"
#include "support/wait_for.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace ostrel;
using namespace std::chrono_literals;
using test::FakeResponse;

namespace {

// Text that is not a JSON object gives an empty object and no error, so a slip in a literal shows
// up as missing fields.
QJsonObject json(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// Sound entries are mixed with malformed ones on purpose: a genre with a text id and an empty
// name, a bare number among the genres, and seasons that are out of order, negative, unnumbered or
// no object at all. The reader has to sort these out without failing the whole answer.
const char* kSeries = R"({
  "id": 1399, "name": "Le Trône de fer", "overview": "Neuf familles nobles...",
  "genres": [{"id": 10765, "name": "Science-Fiction & Fantastique"}, {"id": "x", "name": ""}, 7],
  "backdrop_path": "/back.jpg", "poster_path": "/poster.jpg", "vote_average": 8.456,
  "first_air_date": "2011-04-17", "number_of_seasons": 8,
  "seasons": [
    {"season_number": 0, "name": "Épisodes spéciaux", "episode_count": 14},
    {"season_number": 2, "name": "Saison 2", "episode_count": 10},
    {"season_number": 1, "name": "Saison 1", "episode_count": 10},
    {"season_number": -1, "name": "bogus"},
    {"name": "unnumbered"},
    "not an object"
  ]
})";
// Covers the blanks around a name, a name made of blanks, which drops the entry, and a character
// made of blanks, which counts as no character.
const char* kCredits = R"({"cast": [
  {"name": " Emilia Clarke ", "character": "Daenerys Targaryen", "profile_path": "/ec.jpg"},
  {"name": "   ", "character": "nobody"},
  {"name": "Kit Harington", "character": "  "}
]})";
// The three episodes differ in which fields they lack. The first has an empty still_path next to a
// filled still, the second names its own season, and the third has nothing but the older still
// field.
const char* kSeason = R"({"episodes": [
  {"episode_number": 2, "name": "La Route royale, été", "still_path": "", "still": "/ignored.jpg", "air_date": "2011-04-24", "runtime": 56.9},
  {"season_number": 1, "episode_number": 1, "name": "L'hiver vient", "still_path": "/s1e1.jpg"},
  {"still": "/legacy.jpg"}
]})";

// The order of the members matters, because they are built from top to bottom and each one takes
// references or values from those above it: the scheduler needs the clock, and the client needs
// the HTTP client, the server's address and the reporter. Tests build a new fixture for each case,
// so that requests and reports of one case can't be counted in the next.
struct Fixture {
    FakeClock clock;
    FakeScheduler scheduler{clock};
    test::FakeHttpServer server;
    test::RecordingReporter reporter;
    // Running on the fake clock and scheduler lets the timeout test move time by hand instead of
    // waiting for it.
    std::shared_ptr<HttpClient> http = std::make_shared<HttpClient>(clock, scheduler);
    TmdbProxyClient client{http, QString::fromLatin1(server.origin()), reporter};

    // Sorted, because the requests of one operation may reach the server in any order. The slash
    // sorts before the question mark, so the credits and external ids of a title come before its
    // details path in the expected lists.
    QStringList targets() const
    {
        QStringList out;
        for (const test::RecordedRequest& request : server.requests())
            out << QString::fromLatin1(request.target);
        out.sort();
        return out;
    }
};

// The operations under test, bound to their arguments; each answer is dropped.
using Call = std::function<QCoro::Task<void>(TmdbClient&)>;

// The strings are taken by value so that they live in the coroutine's own frame while it is
// suspended; references would point at temporaries of the lambda that made the call. The client is
// passed as a pointer and has to outlive the task, which holds because the tests wait for the task
// while their fixture is alive.
QCoro::Task<void> seriesCall(TmdbClient* client, QString id, OstrelLocale language, QString hint)
{
    QCoro::Task<SeriesDetails> task = client->fetchSeriesDetails(id, language, hint);
    // Awaiting the task passes on an exception thrown by the fetch, which is how the failure cases
    // below get to see it.
    co_await std::move(task);
}
QCoro::Task<void> movieCall(TmdbClient* client, QString id, OstrelLocale language, QString hint)
{
    QCoro::Task<MovieDetails> task = client->fetchMovieDetails(id, language, hint);
    co_await std::move(task);
}
// The season number goes to the client as given, 0 included, so the specials can be asked for like
// any other season.
QCoro::Task<void> seasonCall(TmdbClient* client, QString id, OstrelLocale language, QString hint, int season)
{
    QCoro::Task<SeasonDetails> task = client->fetchSeasonDetails(id, language, hint, season);
    co_await std::move(task);
}
// The last argument is the kind of title and not a hint: in the cases below, "tv:603" with "movie"
// asks the film paths, so here the argument wins over the prefix of the id.
QCoro::Task<void> aliasesCall(TmdbClient* client, QString id, OstrelLocale language, QString media)
{
    QCoro::Task<QStringList> task = client->collectTitleAliases(id, language, media);
    co_await std::move(task);
}

} // namespace

// The rows also fix how the kind of title is chosen for the details. A prefix in the id wins over
// both the operation and the hint, so film details of "tv:1399" ask the series paths. A bare id
// follows the operation whatever the hint says, so series details of "1399" with the hint "movie"
// still ask the series paths.
TEST(TmdbProxyClient, EachOperationAsksItsPathsWithTheLanguageAndNoAccountHeaders)
{
    struct Case {
        const char* name;
        Call call;
        QStringList targets;
    };
    const QList<Case> cases = {
        {"series in French",
         [](TmdbClient& c) { return seriesCall(&c, "tv:1399", OstrelLocale::fr, "tmdb"); },
         {"/tmdb/tv/1399/credits?language=fr-FR", "/tmdb/tv/1399/external_ids", "/tmdb/tv/1399?language=fr-FR"}},
        {"series from a bare id",
         [](TmdbClient& c) { return seriesCall(&c, "1399", OstrelLocale::en, "movie"); },
         {"/tmdb/tv/1399/credits?language=en-US", "/tmdb/tv/1399/external_ids", "/tmdb/tv/1399?language=en-US"}},
        {"film",
         [](TmdbClient& c) { return movieCall(&c, "movie:603", OstrelLocale::en, "movie"); },
         {"/tmdb/movie/603/credits?language=en-US", "/tmdb/movie/603/external_ids", "/tmdb/movie/603?language=en-US"}},
        {"film details of a series id",
         [](TmdbClient& c) { return movieCall(&c, "tv:1399", OstrelLocale::fr, "movie"); },
         {"/tmdb/tv/1399/credits?language=fr-FR", "/tmdb/tv/1399/external_ids", "/tmdb/tv/1399?language=fr-FR"}},
        {"bare film id with a tmdb hint",
         [](TmdbClient& c) { return movieCall(&c, "603", OstrelLocale::fr, "tmdb"); },
         {"/tmdb/movie/603/credits?language=fr-FR", "/tmdb/movie/603/external_ids", "/tmdb/movie/603?language=fr-FR"}},
        {"the specials season",
         [](TmdbClient& c) { return seasonCall(&c, "tv:1399", OstrelLocale::fr, "tmdb", 0); },
         {"/tmdb/tv/1399/season/0?language=fr-FR"}},
        {"series aliases",
         [](TmdbClient& c) { return aliasesCall(&c, "tv:1399", OstrelLocale::en, "tv"); },
         {"/tmdb/tv/1399/alternative_titles?language=en-US", "/tmdb/tv/1399/translations"}},
        {"film aliases",
         [](TmdbClient& c) { return aliasesCall(&c, "tv:603", OstrelLocale::fr, "movie"); },
         {"/tmdb/movie/603/alternative_titles?language=fr-FR", "/tmdb/movie/603/translations"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // An empty object is a valid answer for each path, so the operation runs to its end and
        // even an unexpected request is recorded and not refused.
        f.server.setFallback([](const test::RecordedRequest&) { return FakeResponse::json("{}"); });
        test::waitFor(c.call(f.client));
        // Comparing the whole list catches an extra request as well as a missing one.
        EXPECT_EQ(f.targets(), c.targets);
        for (const test::RecordedRequest& request : f.server.requests()) {
            EXPECT_EQ(request.method, "GET");
            for (const char* header : {"Authorization", "X-Ostrel-Client", "X-Ostrel-Device-Id"})
                EXPECT_FALSE(request.hasHeader(header)) << header;
        }
        // Fields that are merely absent are no failure, so an empty answer must not lead to a
        // report.
        EXPECT_TRUE(f.reporter.reports.empty());
    }

    Fixture f;
    f.server.route("GET", "/tmdb/search/multi", FakeResponse::json("[1, 2]"));
    // The answer is a list at its top level, while the method returns an object. The list is
    // therefore expected under "items": [1, 2] becomes {"items": [1, 2]}.
    const QJsonObject answer = test::waitFor(f.client.tmdbProxyGet(
        "search/multi", {{"language", "fr-FR"}, {"include_adult", "false"}, {"query", "Amélie & co+ 2"}}));
    EXPECT_EQ(answer, (QJsonObject{{"items", QJsonArray{1, 2}}}));
    // The parameters keep the order in which they were given. A space becomes a plus sign, so a
    // real plus has to be written as %2B, and the ampersand as %26, or it would start a new
    // parameter.
    EXPECT_EQ(f.server.lastRequest().target,
              "/tmdb/search/multi?language=fr-FR&include_adult=false&query=Am%C3%A9lie+%26+co%2B+2");
    // Decoding gives back the text as it was typed, which shows that the encoding loses nothing.
    EXPECT_EQ(f.server.lastRequest().queryValue("query"), "Amélie & co+ 2");
}

TEST(TmdbProxyClient, ReadsRealShapedSeriesAndSeasonAnswers)
{
    Fixture f;
    // Routes name the path alone, without the query. The paths below it need routes of their own.
    f.server.route("GET", "/tmdb/tv/1399", FakeResponse::json(kSeries));
    f.server.route("GET", "/tmdb/tv/1399/credits", FakeResponse::json(kCredits));
    f.server.route("GET", "/tmdb/tv/1399/external_ids",
                   FakeResponse::json(R"({"imdb_id": "tt0944947", "tvdb_id": 121361})"));
    // Latin-1 body declared as such: the accents survive.
    f.server.route("GET", "/tmdb/tv/1399/season/1",
                   FakeResponse::json(QString::fromUtf8(kSeason).toLatin1())
                       .withContentType("application/json; charset=ISO-8859-1"));

    const SeriesDetails series = test::waitFor(f.client.fetchSeriesDetails("tv:1399", OstrelLocale::fr, "tmdb"));
    SeriesDetails expected;
    expected.title = "Le Trône de fer";
    expected.overview = "Neuf familles nobles...";
    expected.genreNames = {"Science-Fiction & Fantastique"};
    // The genre with a text id and an empty name adds neither an id nor a name, and the bare 7 is
    // skipped.
    expected.genreIds = {10765};
    // Cast pictures are asked for at w185, while the backdrop takes w1280 and the poster w500. A
    // member without a picture has no address at all, not a host with nothing after it.
    expected.cast = {{"Emilia Clarke", "Daenerys Targaryen", "https://image.tmdb.org/t/p/w185/ec.jpg"},
                     {"Kit Harington", std::nullopt, std::nullopt}};
    expected.backdropUrl = "https://image.tmdb.org/t/p/w1280/back.jpg";
    expected.posterUrl = "https://image.tmdb.org/t/p/w500/poster.jpg";
    expected.rating = 8.456;
    // The seasons are sorted by number with the specials, season 0, at the end. The negative one
    // is dropped. The one without a number counts as season 1 with 0 episodes, and stays behind
    // "Saison 1", which came first in the answer.
    expected.seasons = {{1, "Saison 1", 10}, {1, "unnumbered", 0}, {2, "Saison 2", 10}, {0, "Épisodes spéciaux", 14}};
    expected.imdbId = "tt0944947";
    expected.firstAirDate = "2011-04-17";
    expected.seasonCount = 8;
    EXPECT_EQ(series, expected);
    EXPECT_EQ(series.castNames(), (QStringList{"Emilia Clarke", "Kit Harington"}));

    // A bare id is enough here, because the season path exists for series alone; the route above
    // answers no other path.
    const SeasonDetails season = test::waitFor(f.client.fetchSeasonDetails("1399", OstrelLocale::fr, "tv", 1));
    // Episodes keep the order of the answer, so 2 stays before 1. A runtime of 56.9 is cut to 56,
    // a missing season number becomes the requested 1 and a missing episode number becomes 0. An
    // empty still_path counts as given and leaves the episode without a picture; the older still
    // field is read when still_path is absent.
    const QList<EpisodeDetails> episodes = {
        {1, 2, "La Route royale, été", "", 56, std::nullopt, "2011-04-24"},
        {1, 1, "L'hiver vient", "", std::nullopt, "https://image.tmdb.org/t/p/w780/s1e1.jpg", std::nullopt},
        {1, 0, "", "", std::nullopt, "https://image.tmdb.org/t/p/w780/legacy.jpg", std::nullopt},
    };
    EXPECT_EQ(season, (SeasonDetails{1, episodes}));
}

// Separates two kinds of failure. A bad main answer or bad credits end the call with an error,
// while bad external ids cost just the ids and leave a report behind.
TEST(TmdbProxyClient, BrokenAnswersFailClearlyAndBestEffortPartsAreReported)
{
    struct Case {
        const char* name;
        // Sets the routes of one case on the server of that case's own fixture.
        std::function<void(test::FakeHttpServer&)> script;
        Call call;
        QString failure; // empty: the call succeeds
        QStringList reports;
    };
    const auto series = [](TmdbClient& c) { return seriesCall(&c, "tv:1399", OstrelLocale::en, "tv"); };
    const auto film = [](TmdbClient& c) { return movieCall(&c, "movie:603", OstrelLocale::en, "movie"); };
    const auto season = [](TmdbClient& c) { return seasonCall(&c, "tv:1399", OstrelLocale::en, "tv", 3); };
    // A status outside success gives its number in the message. A body that is no JSON, or is JSON
    // but neither an object nor a list, gives INVALID_RESPONSE. A field of the wrong type is named
    // in the message, so the cause can be read from it.
    const QList<Case> cases = {
        {"season not found",
         [](auto& s) { s.route("GET", "/tmdb/tv/1399/season/3", FakeResponse::json("{}", 404)); },
         season,
         "HTTP_404",
         {}},
        {"season body is JSON null",
         [](auto& s) { s.route("GET", "/tmdb/tv/1399/season/3", FakeResponse::json("null")); },
         season,
         "INVALID_RESPONSE",
         {}},
        {"season body is a bare number",
         [](auto& s) { s.route("GET", "/tmdb/tv/1399/season/3", FakeResponse::json("12")); },
         season,
         "INVALID_RESPONSE",
         {}},
        {"season body is an HTML page",
         [](auto& s) { s.route("GET", "/tmdb/tv/1399/season/3", FakeResponse::text("<html>oops</html>")); },
         season,
         "INVALID_RESPONSE",
         {}},
        {"episodes given as an object",
         [](auto& s) { s.route("GET", "/tmdb/tv/1399/season/3", FakeResponse::json(R"({"episodes": {}})")); },
         season,
         "episodes is not a list",
         {}},
        {"an episode number given as text",
         [](auto& s) {
             // A number written as text is refused and not converted, although "1" could be read
             // as 1.
             s.route("GET", "/tmdb/tv/1399/season/3", FakeResponse::json(R"({"episodes": [{"episode_number": "1"}]})"));
         },
         season,
         "episode_number is not a number",
         {}},
        {"seasons given as an object",
         [](auto& s) {
             // The other two requests of the operation get valid answers here, so the failure can
             // come from the seasons field alone.
             s.route("GET", "/tmdb/tv/1399", FakeResponse::json(R"({"name": "x", "seasons": {}})"));
             s.route("GET", "/tmdb/tv/1399/credits", FakeResponse::json("{}"));
             s.route("GET", "/tmdb/tv/1399/external_ids", FakeResponse::json("{}"));
         },
         series,
         "seasons is not a list",
         {}},
        {"credits fail",
         [](auto& s) {
             // The main answer is sound, so the 503 has to come from the credits. The external ids
             // fail as well, and their report is expected even though the call as a whole ends in
             // an error.
             s.route("GET", "/tmdb/tv/1399", FakeResponse::json(kSeries));
             s.route("GET", "/tmdb/tv/1399/credits", FakeResponse::json("{}", 503));
             s.route("GET", "/tmdb/tv/1399/external_ids", FakeResponse::json("{}", 500));
         },
         series,
         "HTTP_503",
         {"tmdb_external_ids"}},
        {"film runtime given as text",
         [](auto& s) {
             // The title is readable, yet one optional field of the wrong type is enough to fail
             // the film.
             s.route("GET", "/tmdb/movie/603", FakeResponse::json(R"({"title": "Matrix", "runtime": "136"})"));
             s.route("GET", "/tmdb/movie/603/credits", FakeResponse::json("{}"));
             s.route("GET", "/tmdb/movie/603/external_ids", FakeResponse::json("{}"));
         },
         film,
         "runtime is not a number",
         {}},
        {"external ids fail: the film is still read",
         [](auto& s) {
             // Same film with the runtime as a number: now the failed external ids are the one
             // fault, and the call must return normally.
             s.route("GET", "/tmdb/movie/603", FakeResponse::json(R"({"title": "Matrix", "runtime": 136})"));
             s.route("GET", "/tmdb/movie/603/credits", FakeResponse::json(R"({"cast": []})"));
             s.route("GET", "/tmdb/movie/603/external_ids", FakeResponse::json("{}", 500));
         },
         film,
         "",
         {"tmdb_external_ids"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // The routes have to be set before the call, which sends its requests to them.
        c.script(f.server);
        QString failure;
        try {
            // The text stays empty when nothing is thrown, so a single comparison covers both
            // success and failure. An exception of a type other than AppError is not caught here
            // and fails the test.
            test::waitFor(c.call(f.client));
        } catch (const AppError& error) {
            failure = error.message();
        }
        EXPECT_EQ(failure, c.failure);
        // Compares the names of the reports in order, so an empty list also proves that a case
        // reported nothing.
        EXPECT_EQ(f.reporter.operations(), c.reports);
        for (const auto& report : f.reporter.reports) {
            // The report names the title's path without a leading slash and without the part that
            // failed: "movie/603", not "movie/603/external_ids".
            EXPECT_TRUE(QStringList({"tv/1399", "movie/603"}).contains(report.extras.value("path").toString()));
            EXPECT_EQ(report.extras.value("best_effort"), true);
        }
    }

    // The film whose external ids failed has no IMDb id.
    Fixture f;
    // The answer has a name but no title, so the film's title has to come from the name.
    f.server.route("GET", "/tmdb/movie/603", FakeResponse::json(R"({"name": "Matrix"})"));
    f.server.route("GET", "/tmdb/movie/603/credits", FakeResponse::json("{}"));
    f.server.route("GET", "/tmdb/movie/603/external_ids", FakeResponse::json("{}", 500));
    const MovieDetails movie = test::waitFor(f.client.fetchMovieDetails("movie:603", OstrelLocale::en, "movie"));
    EXPECT_EQ(movie.title, "Matrix");
    // A failed lookup leaves the id absent, which callers can tell from an empty text.
    EXPECT_EQ(movie.imdbId, std::nullopt);
}

TEST(TmdbProxyClient, AliasesKeepWhatOneBranchFoundAndARequestTimesOutAfterTwentySeconds)
{
    {
        Fixture f;
        // The first two titles are equal once their blanks are trimmed, so they give one alias. An
        // entry without a title falls back to its country code, which is where "GB" comes from.
        // The blank title and the plain text add nothing.
        f.server.route("GET", "/tmdb/tv/1399/alternative_titles",
                       FakeResponse::json(R"({"results": [{"title": " Game of Thrones "}, {"title": "Game of Thrones"},
                           {"iso_3166_1": "GB"}, {"title": "  "}, "x"]})"));
        // The second of the two requests fails. The aliases of the first must survive it, and the
        // report must name the branch that was lost.
        f.server.route("GET", "/tmdb/tv/1399/translations", FakeResponse::json("{}", 500));
        const QStringList aliases = test::waitFor(f.client.collectTitleAliases("tv:1399", OstrelLocale::en, "tv"));
        EXPECT_EQ(aliases, (QStringList{"Game of Thrones", "GB"}));
        EXPECT_EQ(f.reporter.operations(), QStringList{"tmdb_collect_translations"});
        EXPECT_EQ(f.reporter.reports.at(0).extras.value("path"), "tv/1399/translations");
    }
    {
        Fixture f;
        // Here the other branch breaks: the status is fine, but the list is a text. That too is
        // reported and does not stop the translations from being read.
        f.server.route("GET", "/tmdb/movie/603/alternative_titles", FakeResponse::json(R"({"titles": "wrong"})"));
        // Each translation gives at most one alias, from the first field present among title, name
        // and overview. An empty title still counts as present, so the name "ignored" next to it
        // is not used. The last entry has just an overview, which is trimmed to "Neo".
        f.server.route("GET", "/tmdb/movie/603/translations",
                       FakeResponse::json(R"({"translations": [{"data": {"title": "", "name": "ignored"}},
                           {"data": {"name": "Matrix"}}, {"data": "x"}, {"data": {"overview": " Neo "}}]})"));
        const QStringList aliases = test::waitFor(f.client.collectTitleAliases("603", OstrelLocale::fr, "movie"));
        EXPECT_EQ(aliases, (QStringList{"Matrix", "Neo"}));
        EXPECT_EQ(f.reporter.operations(), QStringList{"tmdb_collect_aliases"});
    }

    Fixture f;
    // The gate holds back the head of the answer, so the request stays open until the test lets it
    // go or the timeout ends it.
    f.server.route("GET", "/tmdb/tv/1399/season/1", FakeResponse::json("{}").withHeadGate("hold"));
    QCoro::Task<SeasonDetails> call = f.client.fetchSeasonDetails("tv:1399", OstrelLocale::en, "tv", 1);
    // Fake time may move only after the request has reached the server; otherwise the test could
    // not tell a waiting request from one that was never sent.
    ASSERT_TRUE(f.server.waitForHeld("hold"));
    // 19,999 ms plus 1 ms make exactly 20 seconds, so the two checks pin the limit to the
    // millisecond.
    f.scheduler.advance(19'999ms);
    EXPECT_FALSE(call.isReady());
    f.scheduler.advance(1ms);
    try {
        // The timeout is expected as an exception, so the next line is reached only when the call
        // returned normally.
        test::waitFor(std::move(call));
        ADD_FAILURE() << "the request did not time out";
    } catch (const HttpException& error) {
        EXPECT_EQ(error.kind(), HttpErrorKind::timeout) << httpErrorKindName(error.kind());
    }
    // Opens the gate before the fixture is destroyed, so that no answer is still held at that
    // point.
    f.server.release("hold");
}

// The absolute number of an episode is its own number plus the episode counts of the numbered
// seasons before it.
TEST(TitleDetails, AbsoluteNumbersAndReaderDefaults)
{
    // Gives each episode the date "d" plus its number, so the expected lists show that a date
    // stayed with its episode. The episodes keep the order of the argument, which lets a case pass
    // them unsorted.
    const auto season = [](int number, QList<int> episodes) {
        SeasonDetails s{number, {}};
        for (int e : episodes)
            s.episodes.append({number, e, {}, {}, {}, {}, QStringLiteral("d%1").arg(e)});
        return s;
    };
    // The specials have 2 episodes that must not be counted. Season 3 starts after 10 + 8 = 18, so
    // its first episode is 19; with the specials it would be 21.
    const QList<SeasonSummary> seasons = {{1, {}, 10}, {2, {}, 8}, {3, {}, 6}, {0, {}, 2}};
    struct Case {
        const char* name;
        SeasonDetails season;
        QList<SeasonSummary> seasons;
        QList<AbsoluteEpisodeNumber> expected;
    };
    // Results come sorted by episode even when the season lists 2 before 1. When an earlier season
    // is missing, the result is empty, because the sum would be too low: without season 2, the
    // first episode of season 3 would wrongly become 11.
    const QList<Case> cases = {
        {"season 1 starts at 1", season(1, {2, 1}), seasons, {{1, 1, "d1"}, {2, 2, "d2"}}},
        {"season 3 after 10 and 8", season(3, {1, 2}), seasons, {{1, 19, "d1"}, {2, 20, "d2"}}},
        {"a gap before the season", season(3, {1}), {{1, {}, 10}, {3, {}, 6}}, {}},
        {"the specials", season(0, {1}), seasons, {}},
        {"no episodes", season(2, {}), seasons, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(absoluteEpisodeNumbers(c.season, c.seasons), c.expected);
    }

    // A season answer without its number keeps the one asked for.
    EXPECT_EQ(readSeasonDetails(json(R"({"episodes": []})"), 4).seasonNumber, 4);
    // The key is also read in its other spelling, seasonNumber, and a number found in the answer
    // wins over the one asked for.
    EXPECT_EQ(readSeasonDetails(json(R"({"seasonNumber": 2})"), 4).seasonNumber, 2);

    // Thirty entries, of which those at even positions have a blank name. The limit of 12 applies
    // after the blank ones are dropped, so the last one kept is Actor 23; counting them first
    // would leave just six.
    QJsonArray many;
    for (int i = 0; i < 30; ++i)
        many.append(QJsonObject{{"name", i % 2 ? QStringLiteral("Actor %1").arg(i) : QStringLiteral(" ")}});
    const QList<CastMember> cast = parseTmdbCast(many);
    ASSERT_EQ(cast.size(), 12);
    EXPECT_EQ(cast.first().name, "Actor 1");
    EXPECT_EQ(cast.last().name, "Actor 23");

    // Three empty objects are a valid input: the title gets a placeholder, and the other fields
    // are empty or absent.
    const MovieDetails empty = readMovieDetails({}, {}, {});
    EXPECT_EQ(empty.title, "Untitled");
    EXPECT_TRUE(empty.cast.isEmpty());
    EXPECT_EQ(empty.posterUrl, std::nullopt);
    // Series details accept the second spelling of the keys as well, and 3.0 is read as the whole
    // number 3.
    EXPECT_EQ(readSeriesDetails(json(R"({"numberOfSeasons": 3.0, "firstAirDate": "2020-01-02"})"), {}, {}).seasonCount,
              3);
}

// The language ranks before the vote, so a poorly rated logo in the app's language beats a better
// rated one in another language.
TEST(TmdbProxyClient, TitleLogosPreferTheAppLanguageThenEnglishAndFailuresGiveNone)
{
    // The French SVG has the best vote of the French logos and is still passed over. Its ending is
    // in capitals, so the test for the format has to ignore case. The entry with an empty path and
    // the plain text are skipped.
    const char* mixed = R"({"images": {"logos": [
        {"file_path": "/en.png", "iso_639_1": "en", "vote_average": 5.2},
        {"file_path": "/fr.png", "iso_639_1": "fr", "vote_average": 1.0},
        {"file_path": "/none.png", "iso_639_1": null, "vote_average": 9.9},
        {"file_path": "/fr.SVG", "iso_639_1": "fr", "vote_average": 10},
        {"file_path": "", "iso_639_1": "fr"}, "x"]}})";
    struct Case {
        const char* name;
        QByteArray answer;
        int status;
        OstrelLocale language;
        std::optional<QString> logo;
        bool reported;
    };
    // The logos are found under "images" or directly at the top level. A logo without a language
    // beats the German one despite its vote of 9, and a logo without a vote loses to one with 2.
    // An answer without logos is a normal result and is not reported, unlike a wrong type or a
    // 404.
    const QList<Case> cases = {
        {"French app", mixed, 200, OstrelLocale::fr, "https://image.tmdb.org/t/p/w500/fr.png", false},
        {"English app", mixed, 200, OstrelLocale::en, "https://image.tmdb.org/t/p/w500/en.png", false},
        {"no language beats another one",
         R"({"logos": [{"file_path": "/de.png", "iso_639_1": "de", "vote_average": 9}, {"file_path": "/x.png"}]})", 200,
         OstrelLocale::fr, "https://image.tmdb.org/t/p/w500/x.png", false},
        {"equal ranks by vote",
         R"({"logos": [{"file_path": "/a.png", "iso_639_1": "en"}, {"file_path": "/b.png", "iso_639_1": "en", "vote_average": 2}]})",
         200, OstrelLocale::fr, "https://image.tmdb.org/t/p/w500/b.png", false},
        {"no logos", R"({"images": {}})", 200, OstrelLocale::en, std::nullopt, false},
        {"a language given as a number", R"({"logos": [{"file_path": "/a.png", "iso_639_1": 5}]})", 200,
         OstrelLocale::en, std::nullopt, true},
        {"not found", "{}", 404, OstrelLocale::en, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.server.route("GET", "/tmdb/movie/603", FakeResponse::json(c.answer, c.status));
        // No failure leaves this call as an exception: a missing logo and a failed request both
        // give an absent address, and the report alone tells them apart.
        EXPECT_EQ(test::waitFor(f.client.fetchTitleLogo("603", c.language, "movie")), c.logo);
        // The language list is the app's language, then English, then null for logos without one.
        // In an English app this repeats "en". The commas are encoded as %2C.
        EXPECT_EQ(f.server.lastRequest().target,
                  c.language == OstrelLocale::fr
                      ? "/tmdb/movie/603?append_to_response=images&include_image_language=fr%2Cen%2Cnull"
                      : "/tmdb/movie/603?append_to_response=images&include_image_language=en%2Cen%2Cnull");
        // Stops on a mismatch, because the next check reads the first report.
        ASSERT_EQ(f.reporter.operations(), c.reported ? QStringList{"tmdb_title_logo"} : QStringList{});
        if (c.reported)
            EXPECT_EQ(f.reporter.reports.at(0).extras, (QVariantMap{{"content_id", "603"}, {"best_effort", true}}));
    }
}
