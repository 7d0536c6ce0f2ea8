// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "titles/tmdb_demo_client.h"
#include "titles/tmdb_proxy_client.h"
#include "titles/tmdb_results.h"

#include "clock/fake_clock.h"
#include "core/app_error.h"
#include "http/http_client.h"
#include "support/fake_http_server.h"
#include "support/recording_reporter.h"
#include "support/wait_for.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace ostrel;
using test::FakeResponse;

namespace {

QJsonObject json(const char* text) { return QJsonDocument::fromJson(text).object(); }

// An id carries the kind of title and its number, so comparing ids checks kind, number and order
// at once.
QStringList idsOf(const QList<CatalogItem>& items)
{
    QStringList ids;
    for (const CatalogItem& item : items)
        ids << item.id;
    return ids;
}

// Members are built in this order, and each uses those above it: the scheduler takes the clock,
// the HTTP client both, and the proxy client the server's address and the reporter.
struct ProxyFixture {
    FakeClock clock;
    FakeScheduler scheduler{clock};
    test::FakeHttpServer server;
    test::RecordingReporter reporter;
    std::shared_ptr<HttpClient> http = std::make_shared<HttpClient>(clock, scheduler);
    TmdbProxyClient client{http, QString::fromLatin1(server.origin()), reporter};
};

} // namespace

// The language is French throughout, so each expected target also shows that it is passed on.
TEST(TmdbSearch, AnImdbIdIsFoundByIdAndAnythingElseSearchesByName)
{
    struct Case {
        const char* name;
        QString query;
        QString target; // empty: no request at all
    };
    // After trimming, an id is a lower-case "tt" followed by at least one digit and nothing else.
    // Everything else that is not blank is sent as the query of a name search, where the slashes
    // of "tt1/../x" become %2F and can't change the path.
    const QList<Case> cases = {
        {"an IMDb id with blanks around", "  tt0111161", "/tmdb/find/tt0111161?external_source=imdb_id&language=fr-FR"},
        {"three characters", "tt1", "/tmdb/find/tt1?external_source=imdb_id&language=fr-FR"},
        {"tt alone", "tt", "/tmdb/search/multi?language=fr-FR&include_adult=false&query=tt"},
        {"upper case", "TT0111161", "/tmdb/search/multi?language=fr-FR&include_adult=false&query=TT0111161"},
        {"a letter after the digits", "tt12a", "/tmdb/search/multi?language=fr-FR&include_adult=false&query=tt12a"},
        {"a path in the text", "tt1/../x", "/tmdb/search/multi?language=fr-FR&include_adult=false&query=tt1%2F..%2Fx"},
        {"blanks only", "   ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProxyFixture f;
        f.server.setFallback([](const test::RecordedRequest&) { return FakeResponse::json("{}"); });
        // An answer without any result lists gives an empty list and no error, for both kinds of
        // search.
        EXPECT_EQ(test::waitFor(f.client.searchTitles(OstrelLocale::fr, c.query)), QList<CatalogItem>());
        if (c.target.isEmpty()) {
            EXPECT_EQ(f.server.requestCount(), 0);
            continue;
        }
        // Exactly one request: a lookup by id that finds nothing must not be followed by a search
        // by name.
        ASSERT_EQ(f.server.requestCount(), 1);
        EXPECT_EQ(QString::fromLatin1(f.server.lastRequest().target), c.target);
    }
}

// Entries of no use are skipped without failing the search: the person, the id 0, the missing id
// and the plain text. An entry that does not state its kind counts as a film.
TEST(TmdbSearch, ResultsKeepFilmsAndSeriesOnlyAndAFoundSeriesStaysASeries)
{
    ProxyFixture f;
    f.server.route("GET", "/tmdb/search/multi", FakeResponse::json(R"({"results": [
        {"media_type": "person", "id": 5, "name": "Someone"},
        {"media_type": "movie", "id": 603.0, "title": "The Matrix", "release_date": "1999-03-31",
         "poster_path": "/m.jpg", "backdrop_path": "/b.jpg", "vote_average": 8.2, "genre_ids": [28, "x", 878.9]},
        {"id": 0, "title": "Zero"},
        {"title": "No id"},
        "not an object",
        {"id": 11, "title": "No kind", "release_date": "", "poster_path": ""},
        {"media_type": "tv", "id": 1399, "name": "Game of Thrones", "first_air_date": "2011-04-17"},
        {"media_type": "movie", "id": 12}
    ]})"));
    const QList<CatalogItem> items = test::waitFor(f.client.searchTitles(OstrelLocale::en, "matrix"));
    // The order of the answer is kept, and an id of 603.0 is written as 603. Stopping on a
    // mismatch protects the indexed checks below.
    ASSERT_EQ(idsOf(items), (QStringList{"movie:603", "movie:11", "tv:1399", "movie:12"}));
    EXPECT_EQ(items[0].title, "The Matrix");
    EXPECT_EQ(items[0].source, "tmdb");
    EXPECT_EQ(items[0].year, QString("1999"));
    EXPECT_EQ(items[0].rating, 8.2);
    // Just the end of the address is compared. Posters in a list take w342, smaller than the w500
    // of the details.
    EXPECT_TRUE(items[0].posterUrl->endsWith("/t/p/w342/m.jpg")) << qPrintable(*items[0].posterUrl);
    EXPECT_TRUE(items[0].backdropUrl->endsWith("/t/p/w1280/b.jpg"));
    // The text "x" is dropped from the genres, and 878.9 is cut to 878.
    EXPECT_EQ(items[0].genreIds, (QList<int>{28, 878}));
    EXPECT_EQ(items[1].year, QString("")); // an empty date is an empty year, not none
    EXPECT_EQ(items[1].posterUrl, std::nullopt);
    EXPECT_EQ(items[2].mediaType, "tv");
    EXPECT_EQ(items[3].title, "Untitled");
    // Without any date the year is absent, unlike the empty year of the item with an empty date.
    EXPECT_EQ(items[3].year, std::nullopt);

    // The lookup by IMDb id lists the films, then the series, each of its own kind even when the
    // elements do not say it.
    f.server.route("GET", "/tmdb/find/tt0944947", FakeResponse::json(R"({
        "movie_results": [{"id": 1, "title": "A film"}],
        "tv_results": [{"id": 1399, "name": "Game of Thrones"}],
        "person_results": [{"id": 9, "name": "Someone"}]})"));
    EXPECT_EQ(idsOf(test::waitFor(f.client.searchTitles(OstrelLocale::en, "tt0944947"))),
              (QStringList{"movie:1", "tv:1399"}));

    // A field of the wrong type fails the search; at most 40 results are kept.
    f.server.route("GET", "/tmdb/search/multi", FakeResponse::json(R"({"results": [{"id": 1, "title": 7}]})"));
    // A title of 7 is an error, whereas an element that is no object was merely skipped above.
    EXPECT_THROW(test::waitFor(f.client.searchTitles(OstrelLocale::en, "x")), DataFormatError);
    // Builds 45 entries with nothing but an id, five more than are kept. A comma goes before each
    // one except the first, so the text stays valid JSON.
    QByteArray many = R"({"results": [)";
    for (int i = 1; i <= 45; ++i)
        many += QByteArray(i > 1 ? "," : "") + R"({"id": )" + QByteArray::number(i) + "}";
    f.server.route("GET", "/tmdb/search/multi", FakeResponse::json(many + "]}"));
    EXPECT_EQ(test::waitFor(f.client.searchTitles(OstrelLocale::en, "x")).size(), 40);
}

TEST(TmdbSearch, TheTitleScoreRanksTitleBeginningsAboveOverviews)
{
    struct Case {
        const char* title;
        const char* overview;
        const char* query;
        int score;
    };
    // From the top: the whole title, the start of the title, a word inside it, then a match in the
    // overview. In the fifth row two of the three words occur in the title, which still scores
    // 200. No match at all gives 0.
    const Case cases[] = {
        {"Aliens", "", "aliens", 1000},
        {"Aliens", "", "alien", 900},
        {"The Alien Planet", "", "alien", 750},
        {"Nosferatu", "An alien count.", "alien", 450},
        {"Night of the Living Dead", "Dead walk", "night dead zombie", 200},
        {"Metropolis", "", "zombie", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        CatalogItem item;
        item.title = QString::fromUtf8(c.title);
        item.overview = QString::fromUtf8(c.overview);
        // The score expects a query that is already normalized; the caller has to do that first.
        EXPECT_EQ(titleQueryScore(item, normalizeForMatch(QString::fromUtf8(c.query))), c.score);
    }
    // Letters become lower case, and each run of other characters becomes one space, with none
    // left at the ends. Accented letters count as other characters, so "Été" leaves just "t".
    EXPECT_EQ(normalizeForMatch(u"  L'Été -- 2001!  "), "l t 2001");
}

TEST(TmdbSearch, TheDemoListIsSearchedInTheSessionsOrderAndKeptFifteenMinutes)
{
    FakeClock clock;
    test::FakeHttpServer server;
    test::RecordingReporter reporter;
    auto http = std::make_shared<HttpClient>();
    const TmdbDemoSettings settings{"", "", QString::fromLatin1(server.origin())};
    // 42 is the seed that fixes the order of the list for this client. The clock passed here
    // drives the age of the kept list.
    TmdbDemoClient client(http, settings, reporter, 42, clock);
    server.route("GET", "/tmdb/list/8146", FakeResponse::json(R"({"items": [
        {"id": 1, "title": "Nosferatu", "overview": "A vampire in Wisborg."},
        {"id": 2, "title": "Metropolis", "overview": "A city of machines."},
        {"id": 3, "media_type": "tv", "name": "Vampire Tales"},
        {"id": 4, "title": "The Vampire Bat", "overview": "Tales of a bat."}
    ]})"));
    // The title itself first, then a title holding the word, then an overview holding it.
    EXPECT_EQ(idsOf(test::waitFor(client.searchTitles(OstrelLocale::fr, " Vampire Tales "))),
              (QStringList{"tv:3", "movie:4", "movie:1"}));
    EXPECT_EQ(test::waitFor(client.searchTitles(OstrelLocale::fr, "zombie")), QList<CatalogItem>());
    // Punctuation alone normalizes to nothing, and an empty query finds nothing instead of
    // everything.
    EXPECT_EQ(test::waitFor(client.searchTitles(OstrelLocale::fr, "?!")), QList<CatalogItem>());
    // All three searches were answered from one download of the list.
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.lastRequest().target, "/tmdb/list/8146?language=fr-FR");

    // One second before the limit, the French list still has to come from memory.
    clock.advance(std::chrono::minutes(15) - std::chrono::seconds(1));
    test::waitFor(client.searchTitles(OstrelLocale::fr, "metropolis"));
    EXPECT_EQ(server.requestCount(), 1);
    // The list is kept per language, so the first English search downloads its own.
    test::waitFor(client.searchTitles(OstrelLocale::en, "metropolis"));
    EXPECT_EQ(server.requestCount(), 2);
    // This brings the age to exactly 15 minutes, at which the list already counts as too old and
    // is fetched again.
    clock.advance(std::chrono::seconds(1));
    test::waitFor(client.searchTitles(OstrelLocale::fr, "metropolis"));
    EXPECT_EQ(server.requestCount(), 3);

    // One seed, one order; the list comes in that order whatever the answer's.
    const QList<CatalogItem> listed = test::waitFor(client.fetchDemoList(OstrelLocale::fr));
    // Shuffling the shuffled list again changes nothing, so the order depends on the seed and the
    // ids and not on the positions in the input.
    EXPECT_EQ(idsOf(listed), idsOf(shuffleBySeed(42, listed)));
    QStringList ids;
    // Fifty items make it very unlikely that two seeds give the same order by chance, which the
    // comparison of 42 with 43 relies on.
    for (int i = 0; i < 50; ++i)
        ids << QStringLiteral("movie:%1").arg(i);
    QList<CatalogItem> items;
    for (const QString& id : ids)
        items.append(CatalogItem{id});
    EXPECT_EQ(idsOf(shuffleBySeed(42, items)), idsOf(shuffleBySeed(42, items)));
    EXPECT_NE(idsOf(shuffleBySeed(42, items)), idsOf(shuffleBySeed(43, items)));
    // With no characters to mix in, the hash is the seed combined with the starting constant: 5
    // gives 0x811C9DC0. That lies above the bound checked next, which is tested with an id that
    // has characters.
    EXPECT_EQ(seededIdHash(5, ""), 5u ^ 0x811C9DC5u);
    EXPECT_LT(seededIdHash(5, "movie:1"), 1u << 31);
}
