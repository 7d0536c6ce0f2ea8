// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "search/catalog_search.h"
#include "search/search_state.h"

#include "clock/fake_clock.h"
#include "http/http_client.h"
#include "storage/source_search_index_store.h"
#include "support/fake_http_server.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"
#include "titles/title_analysis.h"
#include "titles/tmdb_proxy_client.h"

#include <gtest/gtest.h>

using namespace ostrel;
using test::FakeResponse;

namespace {

CatalogEntry entry(const QString& id, MediaKind kind, const QString& title, std::optional<int> year = std::nullopt,
                   std::optional<QString> tmdbId = std::nullopt, QStringList languages = {})
{
    CatalogEntry e;
    e.id = id;
    e.sourceId = QStringLiteral("src");
    e.mediaKind = kind;
    e.title = title;
    e.normalizedTitle = normalizeTitle(title);
    e.searchTextNormalized = buildNormalizedAliases(title);
    e.tmdbId = std::move(tmdbId);
    e.releaseYear = year;
    e.streamUrl = QStringLiteral("http://panel.example/movie/u/p/%1.mkv").arg(id);
    e.protocol = StreamProtocol::progressive;
    e.languageCodes = std::move(languages);
    e.lastIndexedAt = QDateTime::fromString(QStringLiteral("2024-05-01T10:00:00.000Z"), Qt::ISODateWithMs);
    return e;
}

CatalogItem tmdbItem(const QString& id, const QString& title, std::optional<QString> year = std::nullopt)
{
    CatalogItem item;
    item.id = id;
    item.title = title;
    item.source = QStringLiteral("tmdb");
    item.mediaType = id.section(QLatin1Char(':'), 0, 0);
    item.year = std::move(year);
    return item;
}

QStringList idsOf(const QList<SearchResultItem>& results)
{
    QStringList ids;
    for (const SearchResultItem& r : results)
        ids << r.item.id;
    return ids;
}

const SearchResultItem* find(const SearchResultLists& lists, const QString& id)
{
    for (const QList<SearchResultItem>* list : {&lists.movies, &lists.series})
        for (const SearchResultItem& r : *list)
            if (r.item.id == id)
                return &r;
    return nullptr;
}

} // namespace

TEST(CatalogSearch, AQueryWithoutExactHitsTriesItsShorterFormsButNoReleaseTagAlone)
{
    EXPECT_EQ(searchQueryVariants({"dark knight rises", std::nullopt}),
              (QStringList{"dark knight", "knight rises", "dark", "knight", "rises"}));
    // A single word left is held to the rule of words: four letters or more, no release tag.
    EXPECT_EQ(searchQueryVariants({"alien remastered", std::nullopt}), (QStringList{"alien"}));
    EXPECT_EQ(searchQueryVariants({"up war", std::nullopt}), QStringList());
    EXPECT_EQ(searchQueryVariants({"up the war", std::nullopt}), (QStringList{"up the", "the war"}));
    EXPECT_EQ(searchQueryVariants({"matrix", std::nullopt}), QStringList());
    // The year of a query is read apart from its words.
    const NormalizedSearchQuery withYear = normalizeSearchQuery(QStringLiteral("The Matrix 1999"));
    EXPECT_EQ(withYear.text, "the matrix");
    EXPECT_EQ(withYear.year, 1999);
}

TEST(CatalogSearch, AnAddOnTitleIsFoundByItsImdbIdOnly)
{
    struct Case {
        const char* id;
        bool imdb;
    } cases[] = {{"tt0111161", true}, {"tt1", true},        {"tt", false},       {"t", false},
                 {"", false},         {"TT0111161", false}, {"kitsu:42", false}, {"movie:tt1", false}};
    for (const Case& c : cases) {
        CatalogItem item;
        item.id = QString::fromLatin1(c.id);
        EXPECT_EQ(isImdbId(item), c.imdb) << c.id;
    }
}

TEST(CatalogSearch, TheTrendingTitlesAreTheTrendingRowsElseTheFirstRows)
{
    const CatalogRow movies{"movies", "Movies", {tmdbItem("movie:1", "One")}};
    const CatalogRow trending{"trending", "Trending", {tmdbItem("movie:2", "Two"), tmdbItem("tv:3", "Three")}};
    EXPECT_EQ(trendingItemsOf({movies, trending}), trending.items);
    EXPECT_EQ(trendingItemsOf({movies}), movies.items);
    EXPECT_TRUE(trendingItemsOf({}).isEmpty());
}

TEST(CatalogSearch, LocalEntriesJoinTheirTitleAndTitlesOnlyTheSourcesKnowStandAlone)
{
    const QList<CatalogEntry> hits = {
        entry("e1", MediaKind::movie, "The Matrix", 1999, "603", {"fr"}),
        entry("e2", MediaKind::movie, "The Matrix (MULTI)", 1999, "603", {"en"}),
        entry("e3", MediaKind::movie, "Heat", 1995, std::nullopt),
        entry("e4", MediaKind::movie, "Ronin", std::nullopt, std::nullopt),
        entry("e5", MediaKind::movie, "Matrix Home Video", 2003, std::nullopt),
        entry("e6", MediaKind::series, "Matrix Tales", 2001, "0"),
    };
    const QList<LocalSearchGroup> groups = groupLocalHits(hits);
    ASSERT_EQ(groups.size(), 5);
    EXPECT_EQ(groups[0].key, "movie:tmdb:603");
    EXPECT_EQ(groups[0].entries.size(), 2);
    EXPECT_EQ(groups[0].languages, (QSet<QString>{"fr", "en"}));
    EXPECT_EQ(groups[1].key, "movie:title:heat:1995");
    EXPECT_EQ(groups[2].key, "movie:title:ronin:");
    EXPECT_EQ(groups[4].key, "tv:title:matrix tales:2001");

    const QList<CatalogItem> tmdb = {tmdbItem("movie:603", "The Matrix", "1999"), tmdbItem("movie:949", "Heat", "1995"),
                                     tmdbItem("movie:8195", "Ronin", "1998"), tmdbItem("movie:1", "Matrix Lost", "")};
    const SearchResultLists lists = mergeSearchResults(groups, {"matrix", std::nullopt}, "en", tmdb);

    const SearchResultItem* matrix = find(lists, "movie:603");
    ASSERT_TRUE(matrix);
    EXPECT_EQ(matrix->localCount, 2);
    EXPECT_EQ(matrix->bestEntry->id, "e2"); // holds the preferred language
    EXPECT_EQ(find(lists, "movie:949")->localCount, 1); // same title and year
    EXPECT_EQ(find(lists, "movie:8195")->localCount, 1); // no year: any year
    EXPECT_EQ(find(lists, "movie:1")->localCount, 0);
    // Known to the sources only: a title of its own, "local:" without a TMDB id.
    const SearchResultItem* home = find(lists, "local:e5");
    ASSERT_TRUE(home);
    EXPECT_EQ(home->item.source, "local");
    EXPECT_EQ(idsOf(lists.series), QStringList{"local:e6"});
    // "matrix" starts "matrix home video" (85 + 18 - 0.04) ahead of the TMDB "matrix lost" (85 - 0.03);
    // "the matrix" holds it (75 + 18 + 6).
    EXPECT_EQ(idsOf(lists.movies).mid(0, 3), (QStringList{"local:e5", "movie:603", "movie:1"}));
}

TEST(CatalogSearch, TheScoreWeighsTheTitleTheSourcesTheYearAndTheLanguage)
{
    SearchResultItem plain;
    SearchResultItem local;
    local.localCount = 1;
    SearchResultItem french = local;
    french.languages = {"fr"};
    SearchResultItem multi = local;
    multi.multiLanguage = true;
    const NormalizedSearchQuery q{"dark knight", std::nullopt};
    const NormalizedSearchQuery q1999{"dark knight", 1999};
    struct Case {
        const char* name;
        const SearchResultItem* result;
        const char* title;
        NormalizedSearchQuery query;
        int position;
        std::optional<int> year;
        double score;
    };
    const Case cases[] = {
        {"equal", &plain, "dark knight", q, 0, std::nullopt, 100},
        {"starts with the query and a blank", &plain, "dark knight rises", q, 0, std::nullopt, 85},
        {"contains", &plain, "the dark knight", q, 0, std::nullopt, 75},
        {"every word", &plain, "knight of the dark", q, 0, std::nullopt, 65},
        {"unrelated", &plain, "heat", q, 0, std::nullopt, 50},
        {"in the sources", &local, "heat", q, 0, std::nullopt, 68},
        {"in the preferred language", &french, "heat", q, 0, std::nullopt, 74},
        {"multi-language", &multi, "heat", q, 0, std::nullopt, 74},
        {"the year named", &plain, "heat", q1999, 0, 1999, 62},
        {"another year", &plain, "heat", q1999, 0, 2001, 42},
        {"no year known", &plain, "heat", q1999, 0, std::nullopt, 50},
        {"position 3", &plain, "heat", q, 3, std::nullopt, 49.97},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(searchResultScore(*c.result, c.title, c.query, "fr", c.position, c.year), c.score);
    }

    // 45 films: the 40 best stay; series count on their own.
    QList<CatalogItem> items;
    for (int i = 0; i < 45; ++i)
        items.append(tmdbItem(QStringLiteral("movie:%1").arg(i), QStringLiteral("Film %1").arg(i)));
    items.append(tmdbItem("tv:7", "Film series"));
    const SearchResultLists lists = mergeSearchResults({}, {"film", std::nullopt}, "", items);
    EXPECT_EQ(lists.movies.size(), 40);
    EXPECT_EQ(lists.movies.first().item.id, "movie:0");
    EXPECT_EQ(idsOf(lists.series), QStringList{"tv:7"});
}

namespace {

struct StoreFixture {
    StoreFixture()
    {
        QList<CatalogEntry> entries = {
            entry("m1", MediaKind::movie, "The Dark Knight", 2008, "155", {"fr"}),
            entry("m2", MediaKind::movie, "Knight Rider Movie", 1991),
            entry("s1", MediaKind::series, "Dark", 2017),
            entry("e1", MediaKind::episode, "Dark S01E01", 2017),
        };
        SwapProducer<CatalogEntry> producer = [entries](BatchWriter<CatalogEntry> write) { return write(entries); };
        test::waitFor(index->swapSourceSearchEntries(std::move(producer), QStringLiteral("src")),
                      std::chrono::seconds(60));
    }
    ~StoreFixture() { test::waitFor(index->closeStoreDatabase()); }

    test::TempDir dir;
    std::shared_ptr<SourceSearchIndexStore> index =
        std::make_shared<SourceSearchIndexStore>(CatalogStoreBase::fixedDirectory(dir.path()));
    FakeClock clock;
    FakeScheduler scheduler{clock};
    test::FakeHttpServer server;
    test::RecordingReporter reporter;
    std::shared_ptr<HttpClient> http = std::make_shared<HttpClient>(clock, scheduler);
    CatalogSearchUseCase search{std::make_shared<TmdbProxyClient>(http, QString::fromLatin1(server.origin()), reporter),
                                index};

    SearchResultLists run(const QString& text, QStringList sources = {QStringLiteral("src")})
    {
        return test::waitFor(search.searchCatalog({OstrelLocale::en, text, std::move(sources), "fr"}));
    }
};

} // namespace

TEST(CatalogSearch, TheSourcesAndTheMetadataServiceAnswerTogetherAndEachMayFailAlone)
{
    StoreFixture f;
    f.server.route("GET", "/tmdb/search/multi", FakeResponse::json(R"({"results": [
        {"media_type": "movie", "id": 155, "title": "The Dark Knight", "release_date": "2008-07-16"},
        {"media_type": "tv", "id": 70523, "name": "Dark", "first_air_date": "2017-12-01"}]})"));

    // Blanks ask nobody.
    EXPECT_TRUE(isEmptyCatalogSearch(f.run("   ")));
    EXPECT_EQ(f.server.requestCount(), 0);

    // The film's local entry joins it by TMDB id, the series' by title and year; the episode
    // is not a title of its own.
    SearchResultLists lists = f.run("dark");
    EXPECT_EQ(idsOf(lists.movies), QStringList{"movie:155"});
    EXPECT_EQ(idsOf(lists.series), QStringList{"tv:70523"});
    EXPECT_EQ(lists.movies[0].localCount, 1);
    EXPECT_EQ(lists.movies[0].languages, QSet<QString>{"fr"});
    EXPECT_EQ(lists.series[0].localCount, 1);
    EXPECT_EQ(f.server.lastRequest().target, "/tmdb/search/multi?language=en-US&include_adult=false&query=dark");

    // No exact local hit: the shorter forms find the knight films.
    f.server.route("GET", "/tmdb/search/multi", FakeResponse::json(R"({"results": []})"));
    lists = f.run("dark knight rises");
    EXPECT_EQ(idsOf(lists.movies), (QStringList{"movie:155", "local:m2"}));

    // The metadata service fails: the sources still answer.
    f.server.route("GET", "/tmdb/search/multi", FakeResponse::json("{}", 503));
    lists = f.run("knight");
    EXPECT_EQ(idsOf(lists.movies), (QStringList{"local:m2", "movie:155"}));

    // No source searched: the metadata titles alone, none with local entries.
    f.server.route("GET", "/tmdb/search/multi", FakeResponse::json(R"({"results": [
        {"media_type": "movie", "id": 155, "title": "The Dark Knight"}]})"));
    lists = f.run("dark", {});
    ASSERT_EQ(idsOf(lists.movies), QStringList{"movie:155"});
    EXPECT_EQ(lists.movies[0].localCount, 0);

    // The index fails (its file is gone under a closed store that cannot reopen): the metadata
    // titles still come.
    test::waitFor(f.index->closeStoreDatabase());
    QFile::remove(f.dir.file("ostrel_source_search.db"));
    QDir().mkpath(f.dir.file("ostrel_source_search.db"));
    lists = f.run("dark");
    ASSERT_EQ(idsOf(lists.movies), QStringList{"movie:155"});
    EXPECT_EQ(lists.movies[0].localCount, 0);
}
