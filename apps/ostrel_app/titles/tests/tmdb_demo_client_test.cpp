// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "titles/tmdb_demo_client.h"

#include "clock/fake_clock.h"
#include "http/http_client.h"
#include "support/fake_http_server.h"
#include "support/recording_reporter.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

using namespace ostrel;
using test::FakeResponse;

namespace {

// One local server plays both TMDB ("/3/...") and the makers' proxy ("/tmdb/...").
struct DemoFixture {
    // With `tmdbReachable` false, just the TMDB address moves to a closed port; the proxy address
    // still points at the running server, so a proxy try would succeed and show up in the log.
    explicit DemoFixture(QString token, bool tmdbReachable = true)
        : client(http,
                 {std::move(token),
                  tmdbReachable ? QString::fromLatin1(server.origin()) + QStringLiteral("/3")
                                : test::FakeHttpServer::closedPortUrl(QStringLiteral("/3")).toString(),
                  QString::fromLatin1(server.origin())},
                 reporter, 7, clock)
    {
    }

    // Gives one string per request in the order the server recorded them, with the Authorization
    // value in brackets when there is one. Comparing whole strings thus also proves that the token
    // is not sent to the proxy.
    QStringList log() const
    {
        QStringList out;
        for (const test::RecordedRequest& request : server.requests())
            out << QString::fromLatin1(request.target) +
                       (request.hasHeader("Authorization")
                            ? QStringLiteral(" [") + request.header("Authorization") + QLatin1Char(']')
                            : QString());
        return out;
    }

    // The order of these members matters: they are built from top to bottom, and the client's
    // initializer already uses the server's origin, the HTTP client, the reporter and the clock.
    // `client` must stay last, which also means it is destroyed first.
    FakeClock clock;
    test::FakeHttpServer server;
    test::RecordingReporter reporter;
    std::shared_ptr<HttpClient> http = std::make_shared<HttpClient>();
    TmdbDemoClient client;
};

// Runs the call to its end and turns the outcome into text: empty on success, the message of a
// `TmdbError` such as "HTTP_503", or the kind name of an `HttpException` such as "refused". Other
// exceptions pass through and fail the test.
QString failureOf(QCoro::Task<QJsonObject> call)
{
    try {
        test::waitFor(std::move(call));
    } catch (const TmdbError& error) {
        return error.message();
    } catch (const HttpException& error) {
        return QString::fromLatin1(httpErrorKindName(error.kind()));
    }
    return {};
}

} // namespace

TEST(TmdbDemoClient, AsksTmdbWithTheTokenAndFallsBackToTheProxyOnARefusal)
{
    struct Case {
        const char* name;
        QString token;
        bool tmdbReachable;
        int tmdbStatus;
        int proxyStatus;
        // Expected result of `failureOf`; empty means the call succeeds.
        QString failure;
        QStringList log;
    };
    // A 401 from TMDB leads to a second request to the proxy, without the token, and if that fails
    // too, the proxy's 503 is the error that comes out. A refused connection ends the call at
    // once: the log is empty although the proxy would have answered 200.
    const QList<Case> cases = {
        {"no token: the proxy alone", "", true, 200, 200, "", {"/tmdb/tv/1399?language=fr-FR"}},
        {"TMDB answers", "secret", true, 200, 500, "", {"/3/tv/1399?language=fr-FR [Bearer secret]"}},
        {"TMDB refuses, the proxy answers",
         "secret",
         true,
         401,
         200,
         "",
         {"/3/tv/1399?language=fr-FR [Bearer secret]", "/tmdb/tv/1399?language=fr-FR"}},
        {"both refuse",
         "secret",
         true,
         401,
         503,
         "HTTP_503",
         {"/3/tv/1399?language=fr-FR [Bearer secret]", "/tmdb/tv/1399?language=fr-FR"}},
        {"TMDB unreachable: no proxy try", "secret", false, 200, 200, "refused", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each row keeps the requests of earlier rows out of the log.
        DemoFixture f(c.token.trimmed(), c.tmdbReachable);
        f.server.route("GET", "/3/tv/1399", FakeResponse::json(R"({"name": "direct"})", c.tmdbStatus));
        f.server.route("GET", "/tmdb/tv/1399", FakeResponse::json(R"({"name": "proxied"})", c.proxyStatus));
        // The path is relative; the client puts it under "/3/" or "/tmdb/" depending on which side
        // it asks.
        EXPECT_EQ(failureOf(f.client.tmdbDemoGet("tv/1399", {{"language", "fr-FR"}})), c.failure);
        EXPECT_EQ(f.log(), c.log);
    }
}

TEST(TmdbDemoClient, DetailsComeOneRequestAfterTheOtherWithoutExternalIdsAndSeasonsInAnswerOrder)
{
    DemoFixture f("");
    // The gate holds back this answer until the test releases it, so the state in between can be
    // checked. The seasons cover an unnamed one and a negative number.
    f.server.route("GET", "/tmdb/tv/1399",
                   FakeResponse::json(R"({"name": "Le Trône de fer", "seasons": [
                       {"season_number": 0, "name": "Spéciaux"}, {"season_number": 2}, {"season_number": -1}]})")
                       .withHeadGate("details"));
    f.server.route("GET", "/tmdb/tv/1399/credits", FakeResponse::json(R"({"cast": [{"name": "Emilia Clarke"}]})"));
    // The task starts running when it is called, so the first request goes out before anything
    // waits for the result.
    QCoro::Task<SeriesDetails> call = f.client.fetchSeriesDetails("tv:1399", OstrelLocale::fr, "tmdb");
    ASSERT_TRUE(f.server.waitForHeld("details"));
    // While the details are held, a credits request sent in parallel would already be counted
    // here.
    EXPECT_EQ(f.server.requestCount(), 1);
    f.server.release("details");
    const SeriesDetails series = test::waitFor(std::move(call));
    EXPECT_EQ(f.log(), (QStringList{"/tmdb/tv/1399?language=fr-FR", "/tmdb/tv/1399/credits?language=fr-FR"}));
    // Seasons keep the order of the answer, with no sorting and no dropping of 0 or -1. A missing
    // name becomes an empty string and the missing third value 0.
    EXPECT_EQ(series.seasons, (QList<SeasonSummary>{{0, "Spéciaux", 0}, {2, "", 0}, {-1, "", 0}}));
    // The log above has no request for external ids, so there is no source for an IMDb id.
    EXPECT_EQ(series.imdbId, std::nullopt);
    EXPECT_EQ(series.castNames(), QStringList{"Emilia Clarke"});

    // Failed details: no credits are asked.
    DemoFixture failing("");
    failing.server.route("GET", "/tmdb/movie/603", FakeResponse::json("{}", 404));
    // The id may come bare, as here, or with its prefix, as in "movie:603" below; both lead to the
    // path "movie/603".
    EXPECT_THROW(test::waitFor(failing.client.fetchMovieDetails("603", OstrelLocale::en, "movie")), TmdbError);
    EXPECT_EQ(failing.log(), QStringList{"/tmdb/movie/603?language=en-US"});

    // A failing alias branch is reported without its path.
    DemoFixture aliases("");
    // The two alias sources fail independently: the 500 on this one is reported, while the titles
    // of the other are still returned and nothing is thrown.
    aliases.server.route("GET", "/tmdb/movie/603/alternative_titles", FakeResponse::json("{}", 500));
    aliases.server.route("GET", "/tmdb/movie/603/translations",
                         FakeResponse::json(R"({"translations": [{"data": {"title": "Matrix"}}]})"));
    EXPECT_EQ(test::waitFor(aliases.client.collectTitleAliases("movie:603", OstrelLocale::en, "movie")),
              QStringList{"Matrix"});
    // This has to be an ASSERT, since the next line reads the first report and needs it to exist.
    ASSERT_EQ(aliases.reporter.operations(), QStringList{"tmdb_demo_catalog_collect"});
    // The whole map is compared, so an added entry, such as the path, would fail the test.
    EXPECT_EQ(aliases.reporter.reports.at(0).extras, (QVariantMap{{"best_effort", true}}));
}
