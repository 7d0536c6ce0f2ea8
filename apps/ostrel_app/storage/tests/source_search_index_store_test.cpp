// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "storage/source_search_index_store.h"

#include "storage/catalog_sql.h"
#include "storage/search_index_languages.h"
#include "storage/tests/storage_test_support.h"
#include "support/temp_dir.h"
#include "titles/search_index_row.h"
#include "titles/title_analysis.h"
#include "titles/title_ranking.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// These tests run SourceSearchIndexStore on a real database file in a temporary directory and
// check its title search, episode lookups, counts and source swaps. Entries go in through fill,
// which swaps the whole content of one source, and come back through the store's queries or
// through a second connection from raw. Title search has two paths, the full-text index and LIKE;
// breakIndex moves a test from the first to the second, so the same cases can be asked of both.
// Results are compared as sorted id lists, so ranking is not checked. The remaining tests cover
// row reading and the building of match queries without a store.
QStringList idsOf(const QList<CatalogEntry>& entries)
{
    QStringList ids;
    for (const auto& e : entries)
        ids << e.id;
    ids.sort();
    return ids;
}

// The title is built from the series and numbers, so ("e2", "Lost", 1, 2) gives "Lost S1E2". The
// normalised series title must be set before the search text, which reads it to let the series
// name find the episode.
CatalogEntry episode(const QString& id, const QString& series, int season, int number, const QString& sourceId = "src")
{
    CatalogEntry e =
        catalogEntry(id, MediaKind::episode, QStringLiteral("%1 S%2E%3").arg(series).arg(season).arg(number), sourceId);
    e.seriesTitle = series;
    e.normalizedSeriesTitle = normalizeTitle(series);
    e.searchTextNormalized = e.normalizedTitle + QLatin1Char(' ') + *e.normalizedSeriesTitle;
    e.seasonNumber = season;
    e.episodeNumber = number;
    return e;
}

class SourceSearchIndexStoreTest : public ::testing::Test {
protected:
    TempDir dir;
    // Members are built in the order they are declared, and makeStore reads dir, so dir has to
    // stay above this line. It also means the store is destroyed before its directory.
    std::unique_ptr<SourceSearchIndexStore> store = makeStore();

    std::unique_ptr<SourceSearchIndexStore> makeStore()
    {
        return std::make_unique<SourceSearchIndexStore>(CatalogStoreBase::fixedDirectory(dir.path()));
    }
    QString file() const { return dir.file(kSourceSearchFileName); }
    // This is a connection of its own, separate from the store's, used to look at or damage the
    // file directly. The store must have opened the file once before the schema can be read here.
    Database raw() { return Database::open(file()); }

    void fill(const QString& sourceId, const QList<CatalogEntry>& entries)
    {
        await(store->swapSourceSearchEntries(producerOf<CatalogEntry>({entries}), sourceId));
    }

    // Leaves the entries in place but takes the full-text table away, then starts a new store on
    // the same file. After this call the store answers title searches by LIKE until a swap
    // rebuilds the index.
    void breakIndex()
    {
        Database db = raw();
        db.exec("DROP TABLE search_index_fts_v3");
        await(store->closeStoreDatabase());
        store = makeStore();
        // The store opens its file on first use, so a harmless query is needed before ftsReady can
        // tell how the opening went.
        await(store->countEntriesByKind("src"));
        ASSERT_FALSE(store->ftsReady());
    }

    // Six films and two series. "The Office" and "Casa" occur in both kinds, so a search that
    // ignored the kind would return a row too many.
    QList<CatalogEntry> films()
    {
        return {
            catalogEntry("m1", MediaKind::movie, "La Casa de Papel"),
            catalogEntry("m2", MediaKind::movie, "Spider-Man: No Way Home (2021)"),
            catalogEntry("m3", MediaKind::movie, "Die Stra\u00DFe"),
            catalogEntry("m4", MediaKind::movie, "Am\u00E9lie"),
            catalogEntry("m5", MediaKind::movie, "100% Wolf"),
            catalogEntry("m6", MediaKind::movie, "The Office"),
            catalogEntry("s1", MediaKind::series, "The Office US"),
            catalogEntry("s2", MediaKind::series, "Casa Grande"),
        };
    }
};

} // namespace

TEST_F(SourceSearchIndexStoreTest, NewFileHasTheSchemaAndIndexes)
{
    // This first query also creates the file and its schema, which raw reads below.
    EXPECT_EQ(await(store->countEntriesByKind("src")), SourceIndexCounts{});
    EXPECT_TRUE(store->ftsReady());
    Database db = raw();
    EXPECT_EQ(columnsOf(db, "search_index_entries"), (QStringList{"id",
                                                                  "source_id",
                                                                  "media_kind",
                                                                  "title",
                                                                  "normalized_title",
                                                                  "normalized_aliases",
                                                                  "search_text_normalized",
                                                                  "tmdb_id",
                                                                  "imdb_id",
                                                                  "series_title",
                                                                  "normalized_series_title",
                                                                  "season_number",
                                                                  "episode_number",
                                                                  "stream_id",
                                                                  "series_id",
                                                                  "episode_id",
                                                                  "stream_url",
                                                                  "protocol",
                                                                  "container_extension",
                                                                  "quality_hint",
                                                                  "group_title",
                                                                  "release_year",
                                                                  "poster_url",
                                                                  "language_code",
                                                                  "language_codes",
                                                                  "language_multi",
                                                                  "language_signal",
                                                                  "last_indexed_at"}));
    EXPECT_EQ(indexesOf(db, "search_index_entries"),
              (QStringList{"idx_search_entries_catalog", "idx_search_entries_episode", "idx_search_entries_imdb",
                           "idx_search_entries_source_kind", "idx_search_entries_tmdb"}));
    EXPECT_EQ(triggersOf(db, "search_index_entries"),
              (QStringList{"search_index_fts_v3_ad", "search_index_fts_v3_ai", "search_index_fts_v3_au"}));
    EXPECT_EQ(db.userVersion(), 9);
}

TEST_F(SourceSearchIndexStoreTest, CountsByKind)
{
    fill("src", films());
    fill("eps", {episode("e1", "Lost", 1, 1, "eps"), episode("e2", "Lost", 1, 2, "eps")});
    // The counts stand in the order total, films, series, episodes: 8 = 6 + 2 + 0 for films().
    EXPECT_EQ(await(store->countEntriesByKind("src")), (SourceIndexCounts{8, 6, 2, 0}));
    EXPECT_EQ(await(store->countEntriesByKind("eps")), (SourceIndexCounts{2, 0, 0, 2}));
    EXPECT_TRUE(await(store->sourceHasIndexEntries("eps")));
    EXPECT_FALSE(await(store->sourceHasIndexEntries("nothing")));
}

TEST_F(SourceSearchIndexStoreTest, EpisodeLookups)
{
    // All three episodes get the same ids and series below, so only the season and episode numbers
    // can tell them apart.
    QList<CatalogEntry> entries{episode("e1", "Lost", 1, 1), episode("e2", "Lost", 1, 2), episode("e3", "Lost", 2, 1)};
    for (auto& e : entries) {
        e.tmdbId = QStringLiteral("4607");
        e.imdbId = QStringLiteral("tt0411008");
        e.seriesId = 77;
    }
    fill("src", entries);
    EXPECT_EQ(idsOf(await(store->findEpisodeByTmdb("4607", 1, 2, {"src"}))), (QStringList{"e2"}));
    EXPECT_EQ(idsOf(await(store->findEpisodeByImdb("tt0411008", 2, 1, {"src"}))), (QStringList{"e3"}));
    EXPECT_TRUE(await(store->findEpisodeByTmdb("4607", 1, 2, {"other"})).isEmpty());
    // An empty source list means no source at all, not every source.
    EXPECT_TRUE(await(store->findEpisodeByTmdb("4607", 1, 2, {})).isEmpty());
    EXPECT_EQ(idsOf(await(store->searchEpisodesByTitle({"lost"}, 1, 1, {"src"})).rows), (QStringList{"e1"}));
    EXPECT_TRUE(await(store->seriesHasIndexedEpisodes(77, "src")));
    EXPECT_FALSE(await(store->seriesHasIndexedEpisodes(78, "src")));
}

TEST_F(SourceSearchIndexStoreTest, TitleSearchFindsTheSameRowsThroughTheIndexAndThroughLike)
{
    fill("src", films());
    // One search with the ids it must return, whichever path answers it.
    struct Case {
        MediaKind kind;
        QStringList variants;
        QStringList ids;
    };
    const QList<Case> cases{
        {MediaKind::movie, titleVariants("La Casa de Papel", {}), {"m1"}},
        {MediaKind::movie, titleVariants("Spider-Man", {}), {"m2"}}, // "spider man" and "spiderman"
        {MediaKind::movie, titleVariants("Die Strasse", {}), {"m3"}}, // ß folded to ss on both sides
        {MediaKind::movie, titleVariants("AMELIE", {}), {"m4"}},
        {MediaKind::movie, titleVariants("The Office", {}), {"m6"}},
        {MediaKind::series, titleVariants("The Office", {}), {"s1"}},
        {MediaKind::series, titleVariants("Casa", {}), {"s2"}},
        {MediaKind::movie, {"100"}, {"m5"}},
    };
    // The full-text path has to come first, because breakIndex cannot be undone within the loop.
    for (const CatalogSearchPath path : {CatalogSearchPath::fullText, CatalogSearchPath::like}) {
        if (path == CatalogSearchPath::like)
            breakIndex();
        for (const auto& c : cases) {
            const auto found = await(store->searchIndexByTitle(128, c.kind, c.variants, {"src"}));
            EXPECT_EQ(idsOf(found.rows), c.ids) << c.variants.join("|").toStdString();
            // Checking the path matters as much as the ids: a quiet fall back to LIKE would return
            // the right rows and hide a broken match query.
            EXPECT_EQ(found.path, path) << c.variants.join("|").toStdString();
        }
    }
}

// The full-text walk keeps to each source's rows of the kind asked: it finds what a plain scan
// finds, and stops at the limit, whether an import wrote the kinds apart or mixed them.
TEST_F(SourceSearchIndexStoreTest, TitleSearchOverSeveralSourcesKeepsToTheKindAndTheLimit)
{
    // A panel's import: films, series, episodes. A playlist: the kinds mixed.
    fill("a", {catalogEntry("a:m1", MediaKind::movie, "Harbour One", "a"),
               catalogEntry("a:m2", MediaKind::movie, "Harbour Two", "a"),
               catalogEntry("a:s1", MediaKind::series, "Harbour Tales", "a"),
               episode("a:e1", "Harbour Tales", 1, 1, "a"), episode("a:e2", "Harbour Tales", 1, 2, "a")});
    fill("b",
         {catalogEntry("b:s1", MediaKind::series, "Harbour Nights", "b"),
          catalogEntry("b:m1", MediaKind::movie, "Harbour Three", "b"), episode("b:e1", "Harbour Nights", 1, 1, "b"),
          catalogEntry("b:s2", MediaKind::series, "Old Harbour", "b")});
    // Titles made of the kinds' own names.
    fill("c", {catalogEntry("c:m1", MediaKind::movie, "Series of Dreams", "c"),
               catalogEntry("c:s1", MediaKind::series, "Movie Club", "c"),
               catalogEntry("c:m2", MediaKind::movie, "Episode Zero", "c")});
    // Cases that leave out text search for "harb", which also checks that the start of a word is
    // enough to find "Harbour".
    struct Case {
        MediaKind kind;
        QStringList sources;
        QStringList ids;
        QString text = QStringLiteral("harb");
    };
    // The source list {"b", "b", "gone"} must give b:m1 once: idsOf keeps duplicates, so a source
    // walked twice would show. In source "c" the word "series" finds the film "Series of Dreams"
    // but not the series "Movie Club", which shows that the kind of a row is not searched as if it
    // were part of its title.
    const QList<Case> cases{
        {MediaKind::series, {"a", "b"}, {"a:s1", "b:s1", "b:s2"}},
        {MediaKind::movie, {"a", "b"}, {"a:m1", "a:m2", "b:m1"}},
        {MediaKind::movie, {"b", "b", "gone"}, {"b:m1"}},
        {MediaKind::episode, {"b", "a"}, {"a:e1", "a:e2", "b:e1"}},
        {MediaKind::movie, {"c"}, {"c:m1"}, QStringLiteral("series")},
        {MediaKind::series, {"c"}, {}, QStringLiteral("series")},
        {MediaKind::movie, {"c"}, {}, QStringLiteral("movie")},
        {MediaKind::series, {"c"}, {"c:s1"}, QStringLiteral("movie")},
        {MediaKind::episode, {"c"}, {}, QStringLiteral("episode")},
    };
    for (const CatalogSearchPath path : {CatalogSearchPath::fullText, CatalogSearchPath::like}) {
        if (path == CatalogSearchPath::like)
            breakIndex();
        for (const Case& c : cases) {
            const auto found = await(store->searchIndexByTitle(128, c.kind, {c.text}, c.sources));
            EXPECT_EQ(idsOf(found.rows), c.ids) << c.sources.join(",").toStdString() << " " << c.text.toStdString();
            EXPECT_EQ(found.path, path);
        }
        // Three series match in "a" and "b" together, so a size of 2 shows that the limit holds
        // over all sources and not for each one.
        EXPECT_EQ(await(store->searchIndexByTitle(2, MediaKind::series, {"harb"}, {"a", "b"})).rows.size(), 2);
        // Both sources have a first episode of season 1, but only "a" has a second one.
        EXPECT_EQ(idsOf(await(store->searchEpisodesByTitle({"harbour"}, 1, 2, {"b", "a"})).rows), QStringList{"a:e2"});
    }
}

TEST_F(SourceSearchIndexStoreTest, PunctuationInVariantsNeverForcesTheSlowPath)
{
    fill("src", films());
    // Not normalised on purpose: quoted terms keep "-", ":" and "+" from breaking the query.
    const auto found = await(store->searchIndexByTitle(128, MediaKind::movie, {"spider-man: no+way"}, {"src"}));
    EXPECT_EQ(idsOf(found.rows), (QStringList{"m2"}));
    EXPECT_EQ(found.path, CatalogSearchPath::fullText);
    // Like patterns match % and _ literally.
    breakIndex();
    // As a wildcard, "1_0" would match the "100" of "100% Wolf", and "%" would match every film.
    // Both must find nothing.
    EXPECT_TRUE(await(store->searchIndexByTitle(128, MediaKind::movie, {"1_0"}, {"src"})).rows.isEmpty());
    EXPECT_TRUE(await(store->searchIndexByTitle(128, MediaKind::movie, {"%"}, {"src"})).rows.isEmpty());
}

TEST_F(SourceSearchIndexStoreTest, OverlongVariantsAnswerEmptyOnBothPaths)
{
    fill("src", films());
    // Past 50,000 bytes LIKE fails with "pattern too complex"; such a title is no one's.
    const QStringList variants{QString(60000, QLatin1Char('a')), QString(60000, QLatin1Char('-')),
                               QString(30000, QChar(0x00E9)), QStringLiteral("casa ").repeated(12000)};
    for (const bool withIndex : {true, false}) {
        if (!withIndex)
            breakIndex();
        for (const QString& variant : variants) {
            // Declared outside the macro so that the rows can still be checked after the call.
            CatalogSearchResult<CatalogEntry> found;
            EXPECT_NO_THROW(found = await(store->searchIndexByTitle(128, MediaKind::movie, {variant}, {"src"})))
                << variant.left(8).toStdString();
            EXPECT_TRUE(found.rows.isEmpty()) << variant.left(8).toStdString();
        }
        // Ordinary variants beside an overlong one are still searched.
        const auto found =
            await(store->searchIndexByTitle(128, MediaKind::movie, {variants.first(), "la casa de papel"}, {"src"}));
        EXPECT_EQ(idsOf(found.rows), (QStringList{"m1"}));
    }
}

TEST_F(SourceSearchIndexStoreTest, EmptyInputsAnswerWithoutOpening)
{
    EXPECT_TRUE(await(store->searchIndexByTitle(10, MediaKind::movie, {"x"}, {})).rows.isEmpty());
    EXPECT_TRUE(await(store->searchIndexByTitle(10, MediaKind::movie, {}, {"src"})).rows.isEmpty());
    EXPECT_TRUE(await(store->querySearchIndexEntries(10, {})).isEmpty());
    // This has to stay after the three empty queries and before any other call that could open the
    // file. It shows that they were answered without touching the disk.
    EXPECT_FALSE(store->isOpen());
    // A variant of blanks only adds no group: the search goes straight to LIKE.
    EXPECT_EQ(buildTitleMatchQuery({"  "}), "");
    // The path none tells the caller that no search was run, as opposed to a search that found
    // nothing.
    EXPECT_EQ(await(store->searchIndexByTitle(10, MediaKind::movie, {}, {"src"})).path, CatalogSearchPath::none);
}

TEST_F(SourceSearchIndexStoreTest, SwapReplacesASourceAndKeepsTheIndexExact)
{
    fill("src", films());
    fill("keep", {catalogEntry("k1", MediaKind::movie, "La Casa de Papel", "keep")});
    // The id m1 is used again with another title, so the index must drop the old words of that row
    // as well as add the new ones.
    QList<CatalogEntry> next{catalogEntry("m1", MediaKind::movie, "Totally New Title"),
                             catalogEntry("m9", MediaKind::movie, "Another One")};
    await(store->swapSourceSearchEntries(producerOf<CatalogEntry>({next}), "src"));
    EXPECT_EQ(await(store->countEntriesByKind("src")), (SourceIndexCounts{2, 2, 0, 0}));
    EXPECT_EQ(idsOf(await(store->searchIndexByTitle(128, MediaKind::movie, {"totally new"}, {"src"})).rows),
              (QStringList{"m1"}));
    // The old name of m1 no longer finds it; the other source keeps its row.
    EXPECT_TRUE(await(store->searchIndexByTitle(128, MediaKind::movie, {"la casa de papel"}, {"src"})).rows.isEmpty());
    EXPECT_EQ(idsOf(await(store->searchIndexByTitle(128, MediaKind::movie, {"la casa de papel"}, {"keep"})).rows),
              (QStringList{"k1"}));
    Database db = raw();
    EXPECT_TRUE(ftsIndexIsConsistent(db, "search_index_fts_v3"));
    // A failing producer leaves the entries as they were.
    EXPECT_THROW(await(store->swapSourceSearchEntries(producerOf<CatalogEntry>({films()}, true), "src")),
                 std::runtime_error);
    // Still the two rows of the last good swap, not the eight of films(): the swap takes effect as
    // a whole or not at all.
    EXPECT_EQ(await(store->countEntriesByKind("src")).total, 2);
    EXPECT_TRUE(ftsIndexIsConsistent(db, "search_index_fts_v3"));
}

TEST_F(SourceSearchIndexStoreTest, AGuardedSwapKeepsTheFilmsOrSeriesItStagedNoneOf)
{
    QList<CatalogEntry> old = films();
    old.append(episode("e1", "The Office US", 1, 1));
    fill("src", old);
    // Returns how many old films, series and episodes were kept, in that order, because the new
    // import had none of them.
    const auto swapKeeping = [&](QList<CatalogEntry> entries) {
        return await(store->swapSourceSearchEntriesKeepingEmptied(producerOf<CatalogEntry>({entries}), "src"));
    };
    Database db = raw();

    // No film staged: the six films stay, found by their titles; the series and episode go.
    EXPECT_EQ(swapKeeping({catalogEntry("s9", MediaKind::series, "Brand New Show")}), (KeptSearchEntries{6, 0, 0}));
    EXPECT_EQ(await(store->countEntriesByKind("src")), (SourceIndexCounts{7, 6, 1, 0}));
    EXPECT_EQ(idsOf(await(store->searchIndexByTitle(128, MediaKind::movie, {"amelie"}, {"src"})).rows),
              (QStringList{"m4"}));
    EXPECT_EQ(idsOf(await(store->searchIndexByTitle(128, MediaKind::series, {"brand new"}, {"src"})).rows),
              (QStringList{"s9"}));
    EXPECT_TRUE(ftsIndexIsConsistent(db, "search_index_fts_v3"));

    // No series staged: the series stay; the films are the new ones.
    EXPECT_EQ(swapKeeping({catalogEntry("m9", MediaKind::movie, "Another One")}), (KeptSearchEntries{0, 1, 0}));
    EXPECT_EQ(await(store->countEntriesByKind("src")), (SourceIndexCounts{2, 1, 1, 0}));
    EXPECT_TRUE(await(store->searchIndexByTitle(128, MediaKind::movie, {"amelie"}, {"src"})).rows.isEmpty());
    EXPECT_TRUE(ftsIndexIsConsistent(db, "search_index_fts_v3"));

    // Nothing staged keeps everything, on an unusable index too; the plain swap still empties.
    breakIndex();
    // The one film and one series left from the swaps above are both kept. The swap still has to
    // rebuild the index, as the next two checks show, although no entry changed.
    EXPECT_EQ(swapKeeping({}), (KeptSearchEntries{1, 1, 0}));
    EXPECT_TRUE(store->ftsReady());
    EXPECT_EQ(idsOf(await(store->searchIndexByTitle(128, MediaKind::series, {"brand new"}, {"src"})).rows),
              (QStringList{"s9"}));
    fill("src", {});
    EXPECT_EQ(await(store->countEntriesByKind("src")).total, 0);
}

TEST_F(SourceSearchIndexStoreTest, SwapWithAnUnusableIndexEndsWithARebuild)
{
    fill("src", films());
    breakIndex();
    // The same rows again, so that any difference in the results can only come from the index.
    fill("src", films());
    EXPECT_TRUE(store->ftsReady());
    EXPECT_EQ(idsOf(await(store->searchIndexByTitle(128, MediaKind::movie, {"amelie"}, {"src"})).rows),
              (QStringList{"m4"}));
    Database db = raw();
    // Dropping the full-text table in breakIndex does not by itself remove triggers that belong to
    // search_index_entries. The rebuild must end with exactly one set of three, as in a new file.
    EXPECT_EQ(triggersOf(db, "search_index_entries").size(), 3);
    EXPECT_TRUE(ftsIndexIsConsistent(db, "search_index_fts_v3"));
}

TEST_F(SourceSearchIndexStoreTest, TheLanguagePassPagesByRowidWithoutSortingTheSource)
{
    fill("src", films());
    fill("other", {catalogEntry("o1", MediaKind::movie, "Other")});
    Database db = raw();
    // Asks SQLite how it would run the query, without running it. The text of each step is in
    // column 3 of the answer.
    Statement plan = db.prepare(std::string("EXPLAIN QUERY PLAN ") + kLanguagePageQuery);
    plan.bindText(1, QStringLiteral("src"));
    plan.bindInt64(2, 0);
    plan.bindInt64(3, 500);
    QStringList steps;
    while (plan.step())
        steps << plan.columnText(3);
    const QString described = steps.join(QStringLiteral(" | "));
    // SQLite names the primary key when it walks the table by rowid, and a temporary B-tree when
    // it has to sort. A sort would read the whole source again for every page.
    EXPECT_TRUE(described.contains(QStringLiteral("INTEGER PRIMARY KEY"))) << described.toStdString();
    EXPECT_FALSE(described.contains(QStringLiteral("TEMP B-TREE"))) << described.toStdString();
}

TEST_F(SourceSearchIndexStoreTest, RowsRoundTrip)
{
    // The whole entry is compared at the end, so a field lost or changed on the way in or out
    // fails the test. The timestamp from catalogEntry is fixed, which keeps that comparison exact.
    CatalogEntry e = catalogEntry("m1", MediaKind::movie, "Am\u00E9lie (2001)");
    e.normalizedAliases = {"amelie poulain"};
    e.tmdbId = "194";
    e.imdbId = "tt0211915";
    e.streamId = 123;
    e.containerExtension = "mkv";
    e.qualityHint = "1080p";
    e.groupTitle = "Films FR";
    e.releaseYear = 2001;
    e.posterUrl = "http://img/p.jpg";
    e.languageCodes = {"en", "fr"};
    e.languageMulti = true;
    e.languageSignal = PlaybackLanguageSignal::explicit_;
    fill("src", {e});
    const auto rows = await(store->querySearchIndexEntries(10, {"src"}));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], e);
}

// A stored row with odd values must still give an entry instead of an error. An unknown kind reads
// as a film, broken JSON as no aliases, and blank language codes are dropped. The number 2.7 is
// cut to 2, a flag of 2 is not true, and "Explicit" with a capital is not recognised.
TEST(CatalogEntryFromRow, LenientReading)
{
    const CatalogEntry e = catalogEntryFromRow({{"id", "x"},
                                                {"media_kind", "documentary"},
                                                {"normalized_aliases", "{not json"},
                                                {"language_codes", ",fr,,en"},
                                                {"language_multi", qint64(2)},
                                                {"language_signal", "Explicit"},
                                                {"protocol", "HLS"},
                                                {"season_number", 2.7},
                                                {"last_indexed_at", "yesterday"}});
    EXPECT_EQ(e.mediaKind, MediaKind::movie);
    EXPECT_TRUE(e.normalizedAliases.isEmpty());
    EXPECT_EQ(e.languageCodes, (QStringList{"fr", "en"}));
    EXPECT_FALSE(e.languageMulti);
    EXPECT_EQ(e.languageSignal, PlaybackLanguageSignal::neutral);
    EXPECT_EQ(e.protocol, StreamProtocol::unknown);
    EXPECT_EQ(e.seasonNumber, 2);
    EXPECT_EQ(e.title, "");
    // A date that cannot be read becomes the current time, so a few seconds are allowed for the
    // test to run.
    EXPECT_LE(qAbs(e.lastIndexedAt.secsTo(QDateTime::currentDateTimeUtc())), 5);
    // Without a language_codes column the single language_code is used.
    EXPECT_EQ(languageCodesOfRow({{"language_code", "de"}}), (QStringList{"de"}));
    EXPECT_TRUE(languageCodesOfRow({{"language_codes", ""}}).isEmpty());
    // Alias items that are not strings are turned into text, so the number 2 becomes "2".
    EXPECT_EQ(catalogEntryFromRow({{"normalized_aliases", "[\"a\", 2]"}}).normalizedAliases, (QStringList{"a", "2"}));
}

// The words within a group must all match, each as a prefix, while one matching group is enough. A
// quote inside a word is doubled, as FTS5 strings require, so "hi" with its quotes becomes
// """hi""". A blank variant adds no group, since an empty one would be a syntax error.
TEST(TitleMatchQuery, VariantsBecomeQuotedPrefixGroups)
{
    EXPECT_EQ(buildTitleMatchQuery({"la casa de papel", "lacasadepapel"}),
              "(\"la\"* \"casa\"* \"de\"* \"papel\"*) OR (\"lacasadepapel\"*)");
    EXPECT_EQ(buildTitleMatchQuery({"  ", "say \"hi\""}), "(\"say\"* \"\"\"hi\"\"\"*)");
}

// Compares each stored column with the row that searchIndexRow builds for the same entry, so the
// two ways of producing a row cannot drift apart.
TEST_F(SourceSearchIndexStoreTest, StoredRowsAreTheIndexRowsOfTheEntries)
{
    CatalogEntry film = catalogEntry("m1", MediaKind::movie, "Am\u00E9lie (2001)");
    film.normalizedAliases = {"amelie poulain", "le fabuleux \"destin\""};
    film.tmdbId = "194";
    // A repeated code and an empty one are put in on purpose, to show that both sides treat them
    // alike.
    film.languageCodes = {"fr", "en", "fr", ""};
    film.languageMulti = true;
    film.languageSignal = PlaybackLanguageSignal::explicit_;
    CatalogEntry series = catalogEntry("s1", MediaKind::series, "Lost");
    // Taking the URL away gives a row with more empty columns, which exercises the NULL branch
    // below.
    series.streamUrl.reset();
    series.protocol = StreamProtocol::unknown;
    series.seriesId = 9;
    series.languageCodes = {"de"};
    CatalogEntry ep = episode("e1", "Lost", 2, 3);
    ep.episodeId = 77;
    ep.lastIndexedAt = QDateTime::currentDateTimeUtc();
    const QList<CatalogEntry> entries{film, series, ep};
    fill("src", entries);

    Database db = raw();
    Statement st = db.prepare("SELECT * FROM search_index_entries ORDER BY id");
    QList<QVariantMap> rows;
    while (st.step())
        rows << rowToMap(st);
    ASSERT_EQ(rows.size(), 3);
    // Rows are looked up by id because the query sorts them by id, while entries has its own
    // order.
    QHash<QString, QVariantMap> byId;
    for (const auto& row : rows)
        byId.insert(row.value("id").toString(), row);
    for (const CatalogEntry& e : entries) {
        const SearchIndexRow expected = searchIndexRow(e, {}, QStringLiteral("src"));
        const QVariantMap row = byId.value(e.id);
        for (int c = 0; c < SearchIndexRow::columnCount; ++c) {
            const QString column = SearchIndexRow::columns()[std::size_t(c)];
            const QVariant want = expected.values[std::size_t(c)];
            const QVariant got = row.value(column);
            // A value that is missing in the expected row must be NULL in the table, not an empty
            // string or zero.
            if (!want.isValid() || want.isNull())
                EXPECT_FALSE(got.isValid()) << e.id.toStdString() << " " << column.toStdString();
            else
                EXPECT_EQ(got.toString(), want.toString()) << e.id.toStdString() << " " << column.toStdString();
        }
    }
}
