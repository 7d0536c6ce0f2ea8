// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Files written by every older schema version, built here column by column, open at the
// current version with their rows and a usable full-text index.
#include "storage/live_catalog_store.h"
#include "storage/source_search_index_store.h"

#include "storage/catalog_sql.h"
#include "storage/tests/storage_test_support.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// Writes small database files by hand as earlier schema versions laid them out, opens them through
// the stores, and then reads the outcome over a separate connection. The column lists feed
// createTableSql, and the two fixture builders add indexes, a full-text table and one row, then
// stamp the version. The parameterized tests run once for each version number listed at their
// INSTANTIATE line. A store is closed before the file is read raw, so the checks see what it left
// on disk. The last test covers the opposite case, a file whose version is above the store's own.
struct Column {
    const char* name;
    const char* declaration;
    int sinceVersion; // first schema version that has it
};

// Columns keep the order of the list, so a column's place in the table follows from its place
// there. Names and declarations go into the statement unquoted and must be valid SQL as they
// stand.
std::string createTableSql(const char* table, const std::vector<Column>& columns, int version)
{
    std::string sql = std::string("CREATE TABLE ") + table + " (";
    bool first = true;
    for (const Column& c : columns) {
        // Leaves out what came later than the wanted version. At version 2 the live table gets
        // channel_number and catchup_days but not catchup_source, so 15 of the 17 listed columns
        // remain.
        if (c.sinceVersion > version)
            continue;
        // The comma goes in front of each kept column after the first, so columns skipped at the
        // end of the list leave no stray separator.
        if (!first)
            sql += ", ";
        first = false;
        sql += std::string(c.name) + " " + c.declaration;
    }
    return sql + ")";
}

// Drops the order, for comparing tables that hold the same columns in different places.
QSet<QString> asSet(const QStringList& list) { return QSet<QString>(list.begin(), list.end()); }

// The 13 columns of version 1 must stay in front and later ones follow by version: the migration
// test skips exactly 13 columns before it looks at the added ones. is_adult is not listed, since
// no fixture version has it and the opening must add it.
const std::vector<Column> kLiveColumns{
    {"id", "TEXT PRIMARY KEY", 1},
    {"source_id", "TEXT NOT NULL", 1},
    {"source_name", "TEXT", 1},
    {"name", "TEXT NOT NULL", 1},
    {"group_name", "TEXT NOT NULL", 1},
    {"group_key", "TEXT NOT NULL", 1},
    {"search_text", "TEXT NOT NULL", 1},
    {"stream_url", "TEXT NOT NULL", 1},
    {"logo_url", "TEXT", 1},
    {"epg_channel_id", "TEXT", 1},
    {"epg_channel_name", "TEXT", 1},
    {"protocol", "TEXT NOT NULL", 1},
    {"last_indexed_at", "TEXT NOT NULL", 1},
    {"channel_number", "INTEGER", 2},
    {"catchup_days", "INTEGER", 2},
    {"catchup_source", "TEXT", 3},
    {"catchup_type", "TEXT", 3},
};

// Expects a path without these tables, because the CREATE statements do not tolerate existing
// ones.
void makeLiveFixture(const QString& path, int version)
{
    Database db = Database::open(path);
    db.exec(createTableSql("live_channels", kLiveColumns, version));
    db.exec("CREATE INDEX idx_live_source_group ON live_channels(source_id, group_key)");
    // The index as earlier versions made it, without prefix indexes.
    db.exec("CREATE VIRTUAL TABLE live_channels_fts USING fts5(search_text, content='live_channels', "
            "content_rowid='rowid')");
    live_catalog_schema::createFtsIndex(db, false);
    // Names only columns of version 1, so the same statement works at every fixture version. Any
    // later column the table already has stays NULL.
    db.exec("INSERT INTO live_channels (id, source_id, name, group_name, group_key, search_text, stream_url, protocol, "
            "last_indexed_at) VALUES ('src:1', 'src', 'Arte', 'France', 'France', 'arte france', 'http://h/1.ts', "
            "'mpegTs', '2020-01-01T00:00:00.000Z')");
    // SQLite starts a new file at user_version 0, so without this line the file would not count as
    // the version its tables were built for.
    db.setUserVersion(version);
}

// Versions 3, 4, 5 and 8 add no column. The default of language_multi matters here: the fixture's
// INSERT does not name that column, and NOT NULL without a default would refuse the row from
// version 7 on.
const std::vector<Column> kSearchColumns{
    {"id", "TEXT PRIMARY KEY", 1},
    {"source_id", "TEXT NOT NULL", 1},
    {"media_kind", "TEXT NOT NULL", 1},
    {"title", "TEXT NOT NULL", 1},
    {"normalized_title", "TEXT NOT NULL", 1},
    {"normalized_aliases", "TEXT NOT NULL", 1},
    {"search_text_normalized", "TEXT NOT NULL", 1},
    {"tmdb_id", "TEXT", 1},
    {"series_title", "TEXT", 1},
    {"normalized_series_title", "TEXT", 1},
    {"season_number", "INTEGER", 1},
    {"episode_number", "INTEGER", 1},
    {"stream_id", "INTEGER", 1},
    {"series_id", "INTEGER", 1},
    {"episode_id", "INTEGER", 1},
    {"stream_url", "TEXT", 1},
    {"protocol", "TEXT NOT NULL", 1},
    {"container_extension", "TEXT", 1},
    {"quality_hint", "TEXT", 1},
    {"language_code", "TEXT", 1},
    {"language_signal", "TEXT NOT NULL", 1},
    {"last_indexed_at", "TEXT NOT NULL", 1},
    {"imdb_id", "TEXT", 2},
    {"group_title", "TEXT", 6},
    {"release_year", "INTEGER", 6},
    {"poster_url", "TEXT", 6},
    {"language_codes", "TEXT", 7},
    {"language_multi", "INTEGER NOT NULL DEFAULT 0", 7},
};

// The version decides the columns, two of the indexes and the full-text table. Versions 2, 3 and 4
// give the same layout and differ only in the stamped number.
void makeSearchFixture(const QString& path, int version)
{
    Database db = Database::open(path);
    db.exec(createTableSql("search_index_entries", kSearchColumns, version));
    db.exec("CREATE INDEX idx_search_entries_source_kind ON search_index_entries(source_id, media_kind)");
    db.exec("CREATE INDEX idx_search_entries_tmdb ON search_index_entries(tmdb_id, media_kind)");
    db.exec("CREATE INDEX idx_search_entries_episode ON search_index_entries(source_id, media_kind, season_number, "
            "episode_number)");
    // The imdb_id column exists from version 2 on, so creating this index on a version 1 table
    // would fail.
    if (version >= 2)
        db.exec("CREATE INDEX idx_search_entries_imdb ON search_index_entries(imdb_id, media_kind)");
    if (version >= 8)
        db.exec("CREATE INDEX idx_search_entries_catalog ON search_index_entries(source_id, media_kind, "
                "last_indexed_at DESC)");
    // Versions 1 to 4 get search_index_fts and versions 5 to 8 get search_index_fts_v2. Either way
    // the opening has to replace the index, since the current one is search_index_fts_v3.
    if (version < 5) {
        // The former full-text table and its triggers.
        db.exec("CREATE VIRTUAL TABLE search_index_fts USING fts5(search_text_normalized, "
                "content='search_index_entries', content_rowid='rowid')");
        // An FTS5 table with external content does not follow its content table by itself. The
        // triggers therefore have to exist before the row is inserted below, or the old index
        // would be empty.
        db.exec("CREATE TRIGGER search_index_fts_ai AFTER INSERT ON search_index_entries BEGIN INSERT INTO "
                "search_index_fts(rowid, search_text_normalized) VALUES (new.rowid, new.search_text_normalized); END");
        // The 'delete' command needs the exact text that was indexed, because FTS5 uses it to find
        // the entries to remove. That is why the trigger passes the old row's text along with its
        // rowid.
        db.exec("CREATE TRIGGER search_index_fts_ad AFTER DELETE ON search_index_entries BEGIN INSERT INTO "
                "search_index_fts(search_index_fts, rowid, search_text_normalized) VALUES ('delete', old.rowid, "
                "old.search_text_normalized); END");
        // An update removes the old text first and then adds the new one under the new rowid, so
        // no word of the former text stays findable.
        db.exec("CREATE TRIGGER search_index_fts_au AFTER UPDATE ON search_index_entries BEGIN INSERT INTO "
                "search_index_fts(search_index_fts, rowid, search_text_normalized) VALUES ('delete', old.rowid, "
                "old.search_text_normalized); INSERT INTO search_index_fts(rowid, search_text_normalized) VALUES "
                "(new.rowid, new.search_text_normalized); END");
    } else {
        // The index of the text alone, and its triggers.
        db.exec("CREATE VIRTUAL TABLE search_index_fts_v2 USING fts5(search_text_normalized, "
                "content='search_index_entries', content_rowid='rowid')");
        db.exec("CREATE TRIGGER search_index_fts_v2_ai AFTER INSERT ON search_index_entries BEGIN INSERT INTO "
                "search_index_fts_v2(rowid, search_text_normalized) VALUES (new.rowid, new.search_text_normalized); "
                "END");
        db.exec("CREATE TRIGGER search_index_fts_v2_ad AFTER DELETE ON search_index_entries BEGIN INSERT INTO "
                "search_index_fts_v2(search_index_fts_v2, rowid, search_text_normalized) VALUES ('delete', "
                "old.rowid, old.search_text_normalized); END");
        db.exec("CREATE TRIGGER search_index_fts_v2_au AFTER UPDATE ON search_index_entries BEGIN INSERT INTO "
                "search_index_fts_v2(search_index_fts_v2, rowid, search_text_normalized) VALUES ('delete', "
                "old.rowid, old.search_text_normalized); INSERT INTO search_index_fts_v2(rowid, "
                "search_text_normalized) VALUES (new.rowid, new.search_text_normalized); END");
    }
    // The insert trigger puts this row into the old index. The title keeps its accent while the
    // normalized columns hold 'diner', which is what the test's query is matched against.
    db.exec("INSERT INTO search_index_entries (id, source_id, media_kind, title, normalized_title, normalized_aliases, "
            "search_text_normalized, protocol, language_signal, last_indexed_at) VALUES ('m1', 'src', 'movie', "
            "'Le Dîner de cons', 'le diner de cons', '[]', 'le diner de cons', 'progressive', 'neutral', "
            "'2020-01-01T00:00:00.000Z')");
    db.setUserVersion(version);
}

} // namespace

// The parameter is the schema version the fixture file is written at.
class LiveCatalogMigration : public ::testing::TestWithParam<int> { };

TEST_P(LiveCatalogMigration, OpensAtTheCurrentVersion)
{
    TempDir dir;
    makeLiveFixture(dir.file(kLiveCatalogFileName), GetParam());
    {
        // The inner scope ends the store before the file is opened raw further down.
        LiveCatalogStore store(CatalogStoreBase::fixedDirectory(dir.path()));
        // The constructor does not open the file; this first query does, and with it the migration
        // runs.
        const auto rows = await(store.liveChannelsByIds({"src:1"}));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].name, "Arte");
        // The old row was written without is_adult, so the added column must read as false for it.
        // Likewise a channel number that was never stored must come back as no value and not as 0.
        EXPECT_FALSE(rows[0].isAdult);
        EXPECT_FALSE(rows[0].channelNumber.has_value());
        EXPECT_TRUE(store.ftsReady());
        EXPECT_EQ(await(store.searchLiveChannels(true, "arte", {"src"}, {"France"})).rows.size(), 1);
        await(store.closeStoreDatabase());
    }
    Database db = Database::open(dir.file(kLiveCatalogFileName));
    EXPECT_EQ(db.userVersion(), 4);
    // Added columns come in the order channel_number, catchup_days, catchup_source, catchup_type, is_adult.
    EXPECT_EQ(columnsOf(db, "live_channels").mid(13),
              (QStringList{"channel_number", "catchup_days", "catchup_source", "catchup_type", "is_adult"}));
    // The prefix option is part of the stored CREATE statement and the fixture's table lacks it,
    // so finding it here shows that the table was created anew.
    EXPECT_TRUE(db.queryValue<QString>("SELECT sql FROM sqlite_master WHERE name = 'live_channels_fts'")
                    ->contains("prefix='1 2 3'"));
    EXPECT_TRUE(ftsIndexIsConsistent(db, "live_channels_fts"));
    EXPECT_TRUE(indexesOf(db, "live_channels").contains("idx_live_group_summary"));
}

// Lists each version below the current 4. When the schema moves on, the former current version
// belongs here, with its columns in kLiveColumns.
INSTANTIATE_TEST_SUITE_P(FromEveryOlderVersion, LiveCatalogMigration, ::testing::Values(1, 2, 3));

class SourceSearchMigration : public ::testing::TestWithParam<int> { };

TEST_P(SourceSearchMigration, OpensAtTheCurrentVersion)
{
    TempDir dir;
    makeSearchFixture(dir.file(kSourceSearchFileName), GetParam());
    {
        SourceSearchIndexStore store(CatalogStoreBase::fixedDirectory(dir.path()));
        EXPECT_EQ(await(store.countEntriesByKind("src")).movies, 1);
        EXPECT_TRUE(store.ftsReady());
        // The words come from the normalized title, and the path check below makes sure that the
        // migrated index answered and not the LIKE form.
        const auto found = await(store.searchIndexByTitle(10, MediaKind::movie, {"diner de"}, {"src"}));
        ASSERT_EQ(found.rows.size(), 1);
        EXPECT_EQ(found.rows[0].title, "Le Dîner de cons");
        EXPECT_EQ(found.path, CatalogSearchPath::fullText);
        // The kind came into the index with the rows already there.
        EXPECT_TRUE(await(store.searchIndexByTitle(10, MediaKind::series, {"diner de"}, {"src"})).rows.isEmpty());
        await(store.closeStoreDatabase());
    }
    Database db = Database::open(dir.file(kSourceSearchFileName));
    EXPECT_EQ(db.userVersion(), 9);
    // Says something only for fixtures of version 5 to 8, since the older ones never had this
    // table.
    EXPECT_FALSE(sqliteObjectExists(db, "table", QStringLiteral("search_index_fts_v2")));
    // A file created from nothing by the same store serves as the reference for the migrated one.
    TempDir freshDir;
    {
        SourceSearchIndexStore fresh(CatalogStoreBase::fixedDirectory(freshDir.path()));
        await(fresh.countEntriesByKind("src"));
        await(fresh.closeStoreDatabase());
    }
    Database freshDb = Database::open(freshDir.file(kSourceSearchFileName));
    // Compared as sets, because added columns may stand elsewhere than in a newly created table.
    // Names are compared, not declarations.
    EXPECT_EQ(asSet(columnsOf(db, "search_index_entries")), asSet(columnsOf(freshDb, "search_index_entries")));
    EXPECT_EQ(indexesOf(db, "search_index_entries"), indexesOf(freshDb, "search_index_entries"));
    // The exact list also proves that the fixture's own triggers are gone. One left behind would
    // make each write to the entries fail once its full-text table is dropped.
    EXPECT_EQ(triggersOf(db, "search_index_entries"),
              (QStringList{"search_index_fts_v3_ad", "search_index_fts_v3_ai", "search_index_fts_v3_au"}));
    EXPECT_TRUE(ftsIndexIsConsistent(db, "search_index_fts_v3"));
    EXPECT_TRUE(db.queryValue<QString>("SELECT sql FROM sqlite_master WHERE name = 'search_index_fts_v3'")
                    ->contains("prefix='1 2 3'"));
}

INSTANTIATE_TEST_SUITE_P(FromEveryOlderVersion, SourceSearchMigration, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8));

// Version 5 is one above the store's 4. The single-column table makes any change visible, since
// every column the store added would show up in the last check.
TEST(CatalogMigration, NewerFilesAreLeftAlone)
{
    TempDir dir;
    {
        Database db = Database::open(dir.file(kLiveCatalogFileName));
        db.exec("CREATE TABLE live_channels (id TEXT PRIMARY KEY)");
        db.setUserVersion(5);
    }
    LiveCatalogStore store(CatalogStoreBase::fixedDirectory(dir.path()));
    // The refusal appears at the first query, as nothing is opened before it.
    EXPECT_ANY_THROW(await(store.countLiveChannels({"src"})));
    Database db = Database::open(dir.file(kLiveCatalogFileName));
    EXPECT_EQ(db.userVersion(), 5);
    EXPECT_EQ(columnsOf(db, "live_channels"), (QStringList{"id"}));
}
