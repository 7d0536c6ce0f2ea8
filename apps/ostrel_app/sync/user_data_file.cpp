// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sync/user_data_file.h"

#include "sqlite/migrations.h"
#include "sqlite/statement.h"
#include "sqlite/transaction.h"
#include "sync/sync_time.h"
#include "sync/user_data_records.h"

#include <QSet>
#include <QStringList>

#include <array>
#include <string>

namespace ostrel {

namespace {
// One version for the whole file: every store that opens it agrees on it.
constexpr int kUserDataVersion = 7;
} // namespace

namespace {

// The columns of playback_progress in their order, with the seven-column key.
constexpr const char* kProgressBody =
    " (account_id TEXT NOT NULL DEFAULT '', profile_id TEXT NOT NULL DEFAULT '', provider TEXT NOT NULL,"
    " media_type TEXT NOT NULL, content_id TEXT NOT NULL, season_number INTEGER, episode_number INTEGER,"
    " remote_id TEXT, position_ms INTEGER NOT NULL, duration_ms INTEGER, completed INTEGER NOT NULL DEFAULT 0,"
    " completed_at TEXT, updated_at TEXT NOT NULL, sync_state TEXT NOT NULL, snapshot_title TEXT NOT NULL,"
    " snapshot_overview TEXT, snapshot_poster TEXT, snapshot_backdrop TEXT, snapshot_rating REAL, snapshot_year TEXT,"
    " snapshot_provider TEXT NOT NULL, snapshot_media_type TEXT NOT NULL, last_source_id TEXT, last_source_name TEXT,"
    " last_candidate_id TEXT, last_pushed_at TEXT, generation INTEGER, origin_device TEXT,"
    " PRIMARY KEY (account_id, profile_id, provider, media_type, content_id, season_number, episode_number))";

// Must name the same columns as the PRIMARY KEY in kProgressBody: if they differ, the rebuild
// finds the wrong key at every open and copies the table each time. A change of key also touches
// the count of 7 written in rebuildPlaybackProgressTable.
constexpr std::array<const char*, 7> progressKeyColumns{"account_id", "profile_id",    "provider",      "media_type",
                                                        "content_id", "season_number", "episode_number"};
// The columns a rebuild carries over, as far as the old table has them. A column that is in
// kProgressBody but not here loses its values when the table is copied.
constexpr std::array<const char*, 28> progressColumns{
    "account_id",        "profile_id",          "provider",          "media_type",       "content_id",
    "season_number",     "episode_number",      "remote_id",         "position_ms",      "duration_ms",
    "completed",         "completed_at",        "updated_at",        "sync_state",       "snapshot_title",
    "snapshot_overview", "snapshot_poster",     "snapshot_backdrop", "snapshot_rating",  "snapshot_year",
    "snapshot_provider", "snapshot_media_type", "last_source_id",    "last_source_name", "last_candidate_id",
    "last_pushed_at",    "generation",          "origin_device"};

bool tableExists(Database& db, const char* name)
{
    return db.queryValue<qint64>("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?1",
                                 QString::fromLatin1(name))
               .value_or(0) > 0;
}

// (name, pk) of each column of the table.
std::vector<std::pair<QString, qint64>> tableInfo(Database& db, const char* table)
{
    std::vector<std::pair<QString, qint64>> columns;
    Statement info = db.prepare(std::string("PRAGMA table_info(") + table + ")");
    while (info.step())
        columns.emplace_back(info.get<std::optional<QString>>(1).value_or(QString()),
                             info.get<std::optional<qint64>>(5).value_or(0));
    return columns;
}

// An older file whose progress table has another key is copied into one with the seven-column
// key, in one transaction: cut off anywhere, the file is as it was. Where two old rows meet on
// the new key, the one changed last stays.
void rebuildPlaybackProgressTable(Database& db)
{
    const auto columns = tableInfo(db, "playback_progress");
    // An empty list means there is no such table, and so nothing to copy.
    if (columns.empty())
        return;
    QStringList keys;
    for (const auto& [name, pk] : columns)
        if (pk >= 1)
            keys << name;
    QStringList expected;
    for (const char* key : progressKeyColumns)
        expected << QString::fromLatin1(key);
    // The names are compared as sets, so another order of the same seven columns is accepted. A
    // key of provider, media_type and content_id has three names and goes on to the rebuild.
    if (keys.size() == 7 && QSet<QString>(keys.begin(), keys.end()) == QSet<QString>(expected.begin(), expected.end()))
        return;
    // Only columns on both sides are copied. The rest take the default of the new table, or NULL.
    QStringList copied;
    for (const char* column : progressColumns)
        for (const auto& [name, pk] : columns)
            if (name == QLatin1String(column))
                copied << name;
    const std::string list = copied.join(QStringLiteral(", ")).toStdString();
    const bool hasUpdated = copied.contains(QStringLiteral("updated_at"));
    // Everything up to here only reads, so a table that already has the right key is left without
    // a write.
    Transaction transaction(db, TransactionMode::Immediate);
    // CREATE TABLE would fail on a table of this name left in the file.
    db.exec("DROP TABLE IF EXISTS playback_progress__rebuild");
    db.exec(std::string("CREATE TABLE playback_progress__rebuild") + kProgressBody);
    // Rows go in from oldest to newest, so on the same key OR REPLACE leaves the newest, with
    // rowid deciding between equal times. julianday compares times and not texts, and gives NULL
    // for one it cannot read, which sorts first and so gives way. Rows whose season or episode is
    // NULL do not collide on this key; dedupePlaybackProgress deals with those.
    db.exec("INSERT OR REPLACE INTO playback_progress__rebuild (" + list + ") SELECT " + list +
            " FROM playback_progress ORDER BY " + (hasUpdated ? "julianday(updated_at) ASC, " : "") + "rowid ASC");
    // The old table goes only after the copy, and its name must be free for the rename. Its
    // indexes are dropped with it, so the identity index has to be created after this function has
    // run.
    db.exec("DROP TABLE playback_progress");
    db.exec("ALTER TABLE playback_progress__rebuild RENAME TO playback_progress");
    transaction.commit();
}

// A rebuild an older build left half done: finished or dropped.
void recoverProgressRebuild(Database& db)
{
    if (!tableExists(db, "playback_progress__rebuild"))
        return;
    // The rebuild drops the old table only once the copy is complete. If both exist, the old one
    // still has all its rows and the copy can go; if the copy is alone, it holds the only data and
    // takes over the name.
    if (tableExists(db, "playback_progress"))
        db.exec("DROP TABLE playback_progress__rebuild");
    else
        db.exec("ALTER TABLE playback_progress__rebuild RENAME TO playback_progress");
}

// Of the rows of one film or episode (NULL numbers meet here), the one changed last stays.
void dedupePlaybackProgress(Database& db)
{
    // Numbers the rows of each film or episode from the newest down and deletes all but number 1;
    // equal times go to the higher rowid. Rows dated 3, 1 and 2 May get 1, 3 and 2, and the one of
    // 3 May stays. The -1 for NULL matches the unique index made afterwards, so whatever would
    // collide there is in one group here.
    db.exec("DELETE FROM playback_progress WHERE rowid NOT IN (SELECT rowid FROM (SELECT rowid, ROW_NUMBER() "
            "OVER (PARTITION BY account_id, profile_id, provider, media_type, content_id, IFNULL(season_number, "
            "-1), IFNULL(episode_number, -1) ORDER BY julianday(updated_at) DESC, rowid DESC) AS n FROM "
            "playback_progress) WHERE n = 1)");
}

} // namespace

// Works from the state it finds and not from a version number: each step looks at what is there
// and does nothing if its work is done, so running it again is harmless. The steps build on each
// other and their order matters.
void migrateUserDataSchema(Database& db)
{
    // One writer at a time: the stores open the file on threads of their own, and a second
    // opener waits here, then finds every step done.
    Transaction whole(db, TransactionMode::Immediate);
    // Has to come before the CREATE below, which would otherwise make an empty playback_progress,
    // and the leftover rebuild with the only rows would then be dropped.
    recoverProgressRebuild(db);
    db.exec(std::string("CREATE TABLE IF NOT EXISTS playback_progress") + kProgressBody);
    // CREATE TABLE IF NOT EXISTS leaves an old table as it is, so columns added since are put in
    // here. This comes before the rebuild, which then finds them in the old table and copies them.
    addMissingColumns(db, "playback_progress",
                      {{"account_id", "TEXT NOT NULL DEFAULT ''"},
                       {"profile_id", "TEXT NOT NULL DEFAULT ''"},
                       {"last_source_id", "TEXT"},
                       {"last_source_name", "TEXT"},
                       {"last_candidate_id", "TEXT"},
                       {"last_pushed_at", "TEXT"},
                       {"generation", "INTEGER"},
                       {"origin_device", "TEXT"}});
    rebuildPlaybackProgressTable(db);
    db.exec("CREATE TABLE IF NOT EXISTS favorites (account_id TEXT NOT NULL DEFAULT '', profile_id TEXT NOT NULL "
            "DEFAULT '', provider TEXT NOT NULL, media_type TEXT NOT NULL, content_id TEXT NOT NULL, remote_id TEXT, "
            "created_at TEXT, updated_at TEXT NOT NULL, sync_state TEXT NOT NULL, snapshot_title TEXT NOT NULL, "
            "snapshot_overview TEXT, snapshot_poster TEXT, snapshot_backdrop TEXT, snapshot_rating REAL, snapshot_year "
            "TEXT, snapshot_provider TEXT NOT NULL, snapshot_media_type TEXT NOT NULL, last_pushed_at TEXT, PRIMARY "
            "KEY (account_id, profile_id, provider, media_type, content_id))");
    addMissingColumns(db, "favorites",
                      {{"account_id", "TEXT NOT NULL DEFAULT ''"},
                       {"profile_id", "TEXT NOT NULL DEFAULT ''"},
                       {"last_pushed_at", "TEXT"}});
    db.exec("CREATE TABLE IF NOT EXISTS epg_channel_bindings (account_id TEXT NOT NULL DEFAULT '', profile_id TEXT "
            "NOT NULL DEFAULT '', channel_id TEXT NOT NULL, guide_id TEXT NOT NULL, guide_channel_key TEXT NOT NULL, "
            "updated_at TEXT NOT NULL, sync_state TEXT NOT NULL DEFAULT 'synced', PRIMARY KEY (account_id, "
            "profile_id, channel_id))");
    addMissingColumns(db, "epg_channel_bindings", {{"source_id", "TEXT NOT NULL DEFAULT ''"}});
    {
        Transaction transaction(db, TransactionMode::Immediate);
        // Must come before the unique index, whose creation fails while two rows share an
        // identity. It also follows the rebuild, which can leave rows that differ only by NULL
        // numbers in the key.
        dedupePlaybackProgress(db);
        // The primary key lets two rows of film 603 with NULL season and episode stand side by
        // side; here both become -1, -1 and collide. An upsert that relies on this index must
        // repeat the same IFNULL expressions.
        db.exec(
            "CREATE UNIQUE INDEX IF NOT EXISTS idx_playback_progress_identity_norm ON playback_progress(account_id, "
            "profile_id, provider, media_type, content_id, IFNULL(season_number, -1), IFNULL(episode_number, -1))");
        transaction.commit();
    }
    whole.commit();
}

Database openUserDataDatabase(const QString& path, const char* createStatements)
{
    Migrations migrations;
    migrations.version = kUserDataVersion;
    // The lambda keeps only the pointer, so the text must stay valid until openMigrated returns.
    migrations.create = [createStatements](Database& db) { db.exec(createStatements); };
    OpenOptions options;
    // With a write-ahead log readers can go on while another connection writes, which matters as
    // several stores open this file.
    options.wal = true;
    Database db = openMigrated(path, options, migrations);
    // Idempotent, at every open: a file of an older build takes today's form before any store's
    // statements, which a duplicate row or a missing column would stop.
    migrateUserDataSchema(db);
    // Run at every open, because a file first made by one store lacks the tables of another. The
    // statements therefore have to bear repetition, as with IF NOT EXISTS.
    db.exec(createStatements);
    return db;
}

// The table must already exist: for a missing one table_info returns nothing, every column looks
// absent, and the ALTER TABLE fails.
void addMissingColumns(Database& db, const char* table, const std::vector<std::pair<const char*, const char*>>& columns)
{
    // The table and column names are the stores' own constants, never outside input.
    for (const auto& [name, type] : columns) {
        Statement info = db.prepare(std::string("PRAGMA table_info(") + table + ")");
        bool present = false;
        // Runs to the last row even after a match, so the read is finished before the table is
        // altered.
        while (info.step())
            if (info.get<std::optional<QString>>(1).value_or(QString()) == QLatin1String(name))
                present = true;
        // SQLite adds a NOT NULL column only with a default that is not NULL, so a type with NOT
        // NULL has to bring its DEFAULT along.
        if (!present)
            db.exec(std::string("ALTER TABLE ") + table + " ADD COLUMN " + name + " " + type);
    }
}

// Gives a scope only when both ids hold more than white space. Trimming serves the test alone: the
// ids come back as they were given, surrounding spaces included.
std::optional<UserDataScope> userDataScope(const UserDataScope& ids)
{
    if (ids.accountId.trimmed().isEmpty() || ids.profileId.trimmed().isEmpty())
        return std::nullopt;
    return ids;
}

// A NULL column and a text that cannot be read both come back empty, so a caller cannot tell them
// apart.
std::optional<Micros> readSyncTime(const Statement& row, int column)
{
    const std::optional<QString> text = row.get<std::optional<QString>>(column);
    return text ? parseSyncTime(*text) : std::nullopt;
}

// The counterpart of readSyncTime for writing: no time stays empty and does not become the text of
// the epoch.
std::optional<QString> syncTimeText(const std::optional<Micros>& value)
{
    return value ? std::optional<QString>(formatSyncTime(*value)) : std::nullopt;
}

// NULL or an unknown text counts as synced, so such a row is not taken for a pending change. The
// spelling must match exactly, case included.
SyncState readSyncState(const std::optional<QString>& text)
{
    if (text == QLatin1String("pendingUpsert"))
        return SyncState::pendingUpsert;
    if (text == QLatin1String("pendingDelete"))
        return SyncState::pendingDelete;
    return SyncState::synced;
}

// Reads eight columns in a row starting at first, so the SELECT must list them in this order:
// title, provider, media type, overview, poster, backdrop, rating, year. The tables keep provider
// and media type last, so their own order does not fit. With first = 3 the title is column 3 and
// the year column 10.
ContentSnapshot readContentSnapshot(const Statement& row, int first)
{
    ContentSnapshot snapshot;
    snapshot.title = row.get<std::optional<QString>>(first).value_or(QString());
    // A NULL provider or media type gets a fixed value, while the fields from the overview on stay
    // empty.
    snapshot.provider = row.get<std::optional<QString>>(first + 1).value_or(QStringLiteral("tmdb"));
    snapshot.mediaType = row.get<std::optional<QString>>(first + 2).value_or(QStringLiteral("movie"));
    snapshot.overview = row.get<std::optional<QString>>(first + 3);
    snapshot.posterUrl = row.get<std::optional<QString>>(first + 4);
    snapshot.backdropUrl = row.get<std::optional<QString>>(first + 5);
    snapshot.rating = row.get<std::optional<double>>(first + 6);
    snapshot.year = row.get<std::optional<QString>>(first + 7);
    return snapshot;
}

} // namespace ostrel
