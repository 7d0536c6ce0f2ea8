// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sqlite/migrations.h"

#include "sqlite/transaction.h"

#include <sqlite3.h>

#include <map>

namespace ostrel {

namespace {

// Brings a database file from its stored user_version to the version in Migrations. The steps are
// first indexed by starting version and checked, then the path from the file's version is checked,
// and only then does migrate() write, one transaction per move. Each transaction reads the version
// again, since another connection may have changed it in between. openMigrated() puts the refusal
// of newer files ahead of WAL, configuration and migration.
std::map<int, const MigrationStep*> stepsByVersion(const Migrations& migrations)
{
    if (migrations.version < 1)
        throw SqliteException(SQLITE_MISUSE, QStringLiteral("schema version must be at least 1"));
    std::map<int, const MigrationStep*> steps;
    for (const MigrationStep& step : migrations.steps) {
        // With version 3, steps may start at 0, 1 or 2. An empty function is refused here rather
        // than when it would be called halfway up the path.
        if (!step.apply || step.fromVersion < 0 || step.fromVersion >= migrations.version)
            throw SqliteException(SQLITE_MISUSE,
                                  QStringLiteral("bad migration step from version %1").arg(step.fromVersion));
        // The map points into migrations.steps, so that vector must stay unchanged while the map
        // is in use.
        if (!steps.emplace(step.fromVersion, &step).second)
            throw SqliteException(SQLITE_MISUSE,
                                  QStringLiteral("two migration steps from version %1").arg(step.fromVersion));
    }
    return steps;
}

void checkPath(int fileVersion, const Migrations& migrations, const std::map<int, const MigrationStep*>& steps)
{
    if (fileVersion > migrations.version)
        throw DatabaseTooNewException(fileVersion, migrations.version);
    if (fileVersion < 0)
        throw SqliteException(SQLITE_CORRUPT, QStringLiteral("negative schema version %1").arg(fileVersion));
    // A new file with a create function jumps straight to the current version and needs no steps.
    if (fileVersion == 0 && migrations.create)
        return;
    // A file at 1 with target 4 needs steps from 1, 2 and 3; a single gap refuses the whole
    // migration.
    for (int v = fileVersion; v < migrations.version; ++v) {
        if (!steps.contains(v))
            throw SqliteException(SQLITE_ERROR,
                                  QStringLiteral("no migration from schema version %1 to %2").arg(v).arg(v + 1));
    }
}

} // namespace

void refuseNewerVersion(Database& db, const Migrations& migrations)
{
    const int fileVersion = db.userVersion();
    if (fileVersion > migrations.version)
        throw DatabaseTooNewException(fileVersion, migrations.version);
}

MigrationOutcome migrate(Database& db, const Migrations& migrations)
{
    const auto steps = stepsByVersion(migrations);
    MigrationOutcome outcome;
    outcome.fromVersion = db.userVersion();
    checkPath(outcome.fromVersion, migrations, steps);
    // Starts equal to fromVersion, so changed() answers false when the loop has nothing to do.
    outcome.toVersion = outcome.fromVersion;

    while (outcome.toVersion < migrations.version) {
        // An immediate transaction takes the write lock at its start, so the version read next
        // cannot change before the commit.
        Transaction transaction(db, TransactionMode::Immediate);
        // Another connection may have moved the file on while this one waited for the lock.
        const int current = db.userVersion();
        checkPath(current, migrations, steps);
        if (current >= migrations.version) {
            // The work was done by another connection: changed() then answers true for the file,
            // while created stays false.
            outcome.toVersion = current;
            break;
        }
        int next = current + 1;
        if (current == 0 && migrations.create) {
            migrations.create(db);
            next = migrations.version;
            outcome.created = true;
        } else {
            steps.at(current)->apply(db);
        }
        // SQLite stores user_version in the database file and under the same transaction, so
        // schema and number are committed together or not at all.
        db.setUserVersion(next);
        transaction.commit();
        outcome.toVersion = next;
    }
    return outcome;
}

Database openMigrated(const QString& path, const OpenOptions& options, const Migrations& migrations,
                      const std::function<void(Database&)>& configure)
{
    OpenOptions plain = options;
    // Database::open() would switch to WAL by itself, before the version could be checked.
    plain.wal = false;
    Database db = Database::open(path, plain);
    // Reading the version touches nothing; everything below may write to the file.
    refuseNewerVersion(db, migrations);
    if (options.wal)
        db.enableWal();
    if (configure)
        configure(db);
    migrate(db, migrations);
    return db;
}

} // namespace ostrel
