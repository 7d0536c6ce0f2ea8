// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "sqlite/database.h"

#include <QString>

#include <functional>
#include <vector>

namespace ostrel {

// Takes a file from user_version fromVersion to fromVersion + 1.
struct MigrationStep {
    int fromVersion = 0;
    std::function<void(Database&)> apply;
};

// The schema this code writes, kept in PRAGMA user_version.
struct Migrations {
    // The version this code writes (at least 1).
    int version = 1;
    // Builds the current schema in a new file (user_version 0). Without it a new file climbs
    // every step from version 0.
    std::function<void(Database&)> create;
    // One step per version below `version` that an existing file may hold.
    std::vector<MigrationStep> steps;
};

struct MigrationOutcome {
    int fromVersion = 0;
    int toVersion = 0;
    bool created = false; // the file was new and `create` built it
    bool changed() const { return fromVersion != toVersion; }
};

// Throws DatabaseTooNewException when the file's user_version is above migrations.version.
void refuseNewerVersion(Database& db, const Migrations& migrations);

// Brings the file to migrations.version. The whole path is checked before anything changes (a
// newer file or a missing step throws and leaves the file as it was); then each step runs in
// its own immediate transaction that also writes the new user_version, so a failed step leaves
// the file at the last version that completed. Another connection that migrated first is
// noticed inside each transaction, and its steps are not run twice.
MigrationOutcome migrate(Database& db, const Migrations& migrations);

// Opens the file, refuses a newer version before anything is written (not even the WAL
// switch), then applies options.wal, runs configure (pragmas) and migrates.
Database openMigrated(const QString& path, const OpenOptions& options, const Migrations& migrations,
                      const std::function<void(Database&)>& configure = {});

} // namespace ostrel
