// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sync/user_data_file.h"

#include "sqlite/migrations.h"
#include "sync/sync_time.h"
#include "sync/user_data_records.h"

#include <string>

namespace ostrel {

namespace {
// One version for the whole file: every store that opens it agrees on it.
constexpr int kUserDataVersion = 7;
} // namespace

Database openUserDataFile(const QString& path, const char* createStatements)
{
    Migrations migrations;
    migrations.version = kUserDataVersion;
    migrations.create = [createStatements](Database& db) { db.exec(createStatements); };
    OpenOptions options;
    options.wal = true;
    Database db = openMigrated(path, options, migrations);
    // Idempotent: a file made by another store or an older build gets these tables too.
    db.exec(createStatements);
    return db;
}

void addMissingColumns(Database& db, const char* table, const std::vector<std::pair<const char*, const char*>>& columns)
{
    // The table and column names are the stores' own constants, never outside input.
    for (const auto& [name, type] : columns) {
        Statement info = db.prepare(std::string("PRAGMA table_info(") + table + ")");
        bool present = false;
        while (info.step())
            if (info.get<std::optional<QString>>(1).value_or(QString()) == QLatin1String(name))
                present = true;
        if (!present)
            db.exec(std::string("ALTER TABLE ") + table + " ADD COLUMN " + name + " " + type);
    }
}

std::optional<UserDataScope> userDataScope(const UserDataScope& ids)
{
    if (ids.accountId.trimmed().isEmpty() || ids.profileId.trimmed().isEmpty())
        return std::nullopt;
    return ids;
}

std::optional<Micros> readSyncTime(const Statement& row, int column)
{
    const std::optional<QString> text = row.get<std::optional<QString>>(column);
    return text ? parseSyncTime(*text) : std::nullopt;
}

std::optional<QString> syncTimeText(const std::optional<Micros>& value)
{
    return value ? std::optional<QString>(formatSyncTime(*value)) : std::nullopt;
}

SyncState readSyncState(const std::optional<QString>& text)
{
    if (text == QLatin1String("pendingUpsert"))
        return SyncState::pendingUpsert;
    if (text == QLatin1String("pendingDelete"))
        return SyncState::pendingDelete;
    return SyncState::synced;
}

ContentSnapshot readContentSnapshot(const Statement& row, int first)
{
    ContentSnapshot snapshot;
    snapshot.title = row.get<std::optional<QString>>(first).value_or(QString());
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
