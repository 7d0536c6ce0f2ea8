// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Files of older builds brought to today's tables by the migration every open runs.

#include "sqlite/database.h"
#include "sqlite/statement.h"
#include "sync/user_data_file.h"

#include "support/qt_print.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

// Builds playback_progress tables in older shapes, runs migrateUserDataSchema on them and reads
// the outcome back as text. rows turns a query into one string per row with its fields joined by
// bars, and keyColumns takes the primary key from the table itself, so the checks see what SQLite
// holds. Each database lives in a temporary directory of its own, and nothing carries over between
// cases. The tests cover the change of key, the removal of duplicates ahead of the unique index,
// and a rebuild table found at the start.
QStringList rows(Database& db, const char* sql)
{
    QStringList out;
    Statement statement = db.prepare(sql);
    while (statement.step()) {
        QStringList fields;
        // NULL is spelled out to tell it from an empty text: in "|603|4000|NULL" the first field
        // is an empty account_id and the last a generation that was never set.
        for (int i = 0; i < statement.columnCount(); ++i)
            fields << (statement.isNull(i) ? QStringLiteral("NULL") : statement.columnText(i));
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}

// In the output of table_info, field 1 is the column name and field 5 its place in the primary
// key, counted from 1, with 0 for columns outside it. The names come in table order, not key
// order.
QStringList keyColumns(Database& db)
{
    QStringList keys;
    Statement info = db.prepare("PRAGMA table_info(playback_progress)");
    while (info.step())
        if (info.columnInt64(5) > 0)
            keys << info.columnText(1);
    return keys;
}

// An old table keyed by title alone, without the scope or the later columns.
constexpr const char* kOldTable =
    "CREATE TABLE playback_progress (provider TEXT NOT NULL, media_type TEXT NOT NULL, content_id TEXT NOT NULL,"
    " season_number INTEGER, episode_number INTEGER, remote_id TEXT, position_ms INTEGER NOT NULL, duration_ms"
    " INTEGER, completed INTEGER NOT NULL DEFAULT 0, completed_at TEXT, updated_at TEXT NOT NULL, sync_state TEXT"
    " NOT NULL, snapshot_title TEXT NOT NULL, snapshot_overview TEXT, snapshot_poster TEXT, snapshot_backdrop TEXT,"
    " snapshot_rating REAL, snapshot_year TEXT, snapshot_provider TEXT NOT NULL, snapshot_media_type TEXT NOT NULL,"
    " PRIMARY KEY (provider, media_type, content_id))";

// Fills just the NOT NULL columns that have no default, so the season and episode numbers stay
// NULL, as for a film.
void insertOld(Database& db, const char* contentId, int position, const char* updatedAt)
{
    db.execute("INSERT INTO playback_progress (provider, media_type, content_id, position_ms, updated_at, sync_state,"
               " snapshot_title, snapshot_provider, snapshot_media_type) VALUES ('tmdb', 'movie', ?1, ?2, ?3,"
               " 'synced', 'T', 'tmdb', 'movie')",
               QString::fromLatin1(contentId), qint64(position), QString::fromLatin1(updatedAt));
}

TEST(UserDataMigration, AnOldKeyIsRebuiltKeepingEveryColumnItHad)
{
    // Declared before the database, so the database is destroyed first and the directory after it.
    test::TempDir dir;
    Database db = Database::open(dir.file("ostrel_sync.db"));
    db.exec(kOldTable);
    insertOld(db, "603", 4000, "2026-05-01T10:00:00.000Z");
    insertOld(db, "604", 9000, "2026-05-02T10:00:00.000Z");
    migrateUserDataSchema(db);
    // The key grows from three columns to seven. SQLite cannot alter a primary key in place, so
    // this also proves that the table was copied into a new one.
    EXPECT_EQ(keyColumns(db).size(), 7);
    // The old table had neither account_id nor generation: the first takes its default, an empty
    // text, and the second has none and is NULL.
    EXPECT_EQ(rows(db, "SELECT account_id, content_id, position_ms, generation FROM playback_progress ORDER BY "
                       "content_id"),
              (QStringList{"|603|4000|NULL", "|604|9000|NULL"}));
    // The working table must be gone under its own name, or the next run would find it and treat
    // it as a rebuild cut off.
    EXPECT_EQ(rows(db, "SELECT name FROM sqlite_master WHERE name LIKE '%__rebuild'"), QStringList());
    migrateUserDataSchema(db); // again: nothing changes
    EXPECT_EQ(rows(db, "SELECT COUNT(*) FROM playback_progress"), QStringList{"2"});
}

// Two rows of one film from before the identity index: the one changed last stays, even when
// it was written first.
TEST(UserDataMigration, DuplicateRowsKeepTheOneChangedLast)
{
    test::TempDir dir;
    Database db = Database::open(dir.file("ostrel_sync.db"));
    // This table already has the seven-column key, so the rebuild is skipped and only
    // dedupePlaybackProgress can remove the duplicates.
    db.exec("CREATE TABLE playback_progress (account_id TEXT NOT NULL DEFAULT '', profile_id TEXT NOT NULL DEFAULT "
            "'', provider TEXT NOT NULL, media_type TEXT NOT NULL, content_id TEXT NOT NULL, season_number INTEGER, "
            "episode_number INTEGER, position_ms INTEGER NOT NULL, updated_at TEXT NOT NULL, sync_state TEXT NOT "
            "NULL, snapshot_title TEXT NOT NULL, snapshot_provider TEXT NOT NULL, snapshot_media_type TEXT NOT NULL, "
            "PRIMARY KEY (account_id, profile_id, provider, media_type, content_id, season_number, episode_number))");
    // The season and episode numbers are left out and so are NULL. SQLite counts NULLs in such a
    // key as distinct, which is why three rows of the same film can be inserted at all.
    const char* insert = "INSERT INTO playback_progress (account_id, profile_id, provider, media_type, content_id, "
                         "position_ms, updated_at, sync_state, snapshot_title, snapshot_provider, snapshot_media_type) "
                         "VALUES ('a', 'p', 'tmdb', 'movie', '603', ?1, ?2, 'synced', 'T', 'tmdb', 'movie')";
    db.execute(insert, qint64(7000), QStringLiteral("2026-05-03T10:00:00.000Z")); // newest, written first
    db.execute(insert, qint64(1000), QStringLiteral("2026-05-01T10:00:00.000Z"));
    db.execute(insert, qint64(2000), QStringLiteral("2026-05-02T10:00:00.123456Z"));
    migrateUserDataSchema(db);
    // Only a choice by updated_at gives 7000; keeping the row written last would give 2000.
    EXPECT_EQ(rows(db, "SELECT position_ms FROM playback_progress"), QStringList{"7000"});
    // A unique index cannot be created over duplicates, so its presence shows that they were
    // removed first.
    EXPECT_EQ(rows(db, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_playback_progress_identity_norm'"),
              QStringList{"1"});
}

TEST(UserDataMigration, ARebuildCutOffIsFinishedOrDropped)
{
    struct Case {
        const char* name;
        bool oldTableLeft;
        QStringList expected;
    };
    // Alone, the rebuild table holds the only copy of the rows and must become the real table.
    // Beside the old table it may be incomplete, so the old one wins. The two rows differ only in
    // their title, which tells which table survived.
    for (const Case& c : {Case{"rebuild left alone", false, {"from rebuild"}},
                          Case{"rebuild beside the old table", true, {"from old"}}}) {
        test::TempDir dir;
        Database db = Database::open(dir.file("ostrel_sync.db"));
        db.exec("CREATE TABLE playback_progress__rebuild (account_id TEXT NOT NULL DEFAULT '', profile_id TEXT NOT "
                "NULL DEFAULT '', provider TEXT NOT NULL, media_type TEXT NOT NULL, content_id TEXT NOT NULL, "
                "season_number INTEGER, episode_number INTEGER, position_ms INTEGER NOT NULL, updated_at TEXT NOT "
                "NULL, sync_state TEXT NOT NULL, snapshot_title TEXT NOT NULL, snapshot_provider TEXT NOT NULL, "
                "snapshot_media_type TEXT NOT NULL, PRIMARY KEY (account_id, profile_id, provider, media_type, "
                "content_id, season_number, episode_number))");
        db.exec("INSERT INTO playback_progress__rebuild (provider, media_type, content_id, position_ms, updated_at, "
                "sync_state, snapshot_title, snapshot_provider, snapshot_media_type) VALUES ('tmdb', 'movie', '1', 1, "
                "'2026-01-01T00:00:00.000Z', 'synced', 'from rebuild', 'tmdb', 'movie')");
        if (c.oldTableLeft) {
            // The old table has the three-column key, so after the leftover is dropped a full
            // rebuild must still follow to reach the seven columns checked below.
            db.exec(kOldTable);
            db.exec("INSERT INTO playback_progress (provider, media_type, content_id, position_ms, updated_at, "
                    "sync_state, snapshot_title, snapshot_provider, snapshot_media_type) VALUES ('tmdb', 'movie', "
                    "'1', 1, '2026-01-01T00:00:00.000Z', 'synced', 'from old', 'tmdb', 'movie')");
        }
        migrateUserDataSchema(db);
        EXPECT_EQ(rows(db, "SELECT snapshot_title FROM playback_progress"), c.expected) << c.name;
        EXPECT_EQ(keyColumns(db).size(), 7) << c.name;
    }
}

} // namespace
} // namespace ostrel
