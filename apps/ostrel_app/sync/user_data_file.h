// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "model/playback_request.h"
#include "sqlite/database.h"
#include "sync/sync_enums.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace ostrel {

// The user-data file's name in the app's folder.
inline const QString kUserDataDatabaseFileName = QStringLiteral("ostrel_sync.db");

// A store over the user-data file; the local-data reset closes each before the file goes.
class UserDataStore {
public:
    virtual ~UserDataStore() = default;
    virtual QCoro::Task<void> closeDatabase() = 0;
};

// Opens the user-data file that several stores share. Each store hands the statements that
// make its own tables; they run on every open, since another store may have made the file.
Database openUserDataDatabase(const QString& path, const char* createStatements);

// Brings the file to today's tables whatever build made it: a cut-off rebuild of the progress
// table finished, missing columns added, a progress table with another key rebuilt, duplicate
// rows of one title dropped (the one changed last stays) and the identity index made. Runs at
// every open; running it again changes nothing.
void migrateUserDataSchema(Database& db);

// Adds each (name, type) column the table lacks; a file from an older build gets them.
void addMissingColumns(Database& db, const char* table,
                       const std::vector<std::pair<const char*, const char*>>& columns);

// Row codecs the stores of the file share. Times are ISO 8601 UTC text; a sync state is its
// member name, anything else reading as synced.
std::optional<Micros> readSyncTime(const Statement& row, int column);
std::optional<QString> syncTimeText(const std::optional<Micros>& value);
SyncState readSyncState(const std::optional<QString>& text);
// The eight snapshot columns from `first` on: title, provider, media type, overview, poster,
// backdrop, rating, year.
ContentSnapshot readContentSnapshot(const Statement& row, int first);

} // namespace ostrel
