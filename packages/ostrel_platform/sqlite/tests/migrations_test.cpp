// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sqlite/migrations.h"
#include "sqlite/transaction.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>

#include <sqlite3.h>

#include <thread>

using namespace ostrel;

namespace {

// The code's schema at version 3: version 2 added a rating column, version 3 an index and a
// notes table.
Migrations schemaV3(std::vector<std::string>* log = nullptr)
{
    // The create function and the steps have to arrive at the same schema: create builds version 3
    // at once in a new file, while the steps take an older file there one version at a time.
    Migrations m;
    m.version = 3;
    // The functions capture the log pointer, so the vector must outlive the returned object. A
    // null log turns recording off.
    m.create = [log](Database& db) {
        if (log)
            log->push_back("create");
        db.exec("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT NOT NULL, rating REAL);"
                "CREATE INDEX items_name ON items (name);"
                "CREATE TABLE notes (item_id INTEGER, body TEXT)");
    };
    // Each step is keyed by the version it starts from: the entry with 1 takes a file from 1 to 2.
    m.steps = {
        {1,
         [log](Database& db) {
             if (log)
                 log->push_back(db.inTransaction() ? "1->2 in transaction" : "1->2 outside");
             db.exec("ALTER TABLE items ADD COLUMN rating REAL");
         }},
        {2,
         [log](Database& db) {
             if (log)
                 log->push_back(db.inTransaction() ? "2->3 in transaction" : "2->3 outside");
             db.exec("CREATE INDEX items_name ON items (name); CREATE TABLE notes (item_id INTEGER, body TEXT)");
         }},
    };
    return m;
}

// A file as version 1 of the code left it.
void writeVersion1Fixture(const QString& path)
{
    Database db = Database::open(path);
    db.exec("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT NOT NULL)");
    // One statement adds both rows; "Amélie" gets id 1, which the upgrade test looks up.
    db.execute("INSERT INTO items (name) VALUES (?), (?)", QStringLiteral("Amélie"), QStringLiteral("Brazil"));
    // Without this the file would report version 0, like a new one.
    db.setUserVersion(1);
}

// Hashes the whole file, so that even a changed byte in the header shows.
QByteArray digestOf(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

bool hasColumn(Database& db, const char* table, const char* column)
{
    return db.queryValue<int>("SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = ?", table, column) == 1;
}

} // namespace

TEST(Migrations, UpgradesAnOlderFileStepByStepAndKeepsItsRows)
{
    test::TempDir dir;
    const QString path = dir.file("items.db");
    writeVersion1Fixture(path);

    std::vector<std::string> log;
    Database db = openMigrated(path, OpenOptions{.wal = true}, schemaV3(&log));
    // From version 1 both steps run, in order, and create does not.
    EXPECT_EQ(log, (std::vector<std::string>{"1->2 in transaction", "2->3 in transaction"}));
    EXPECT_EQ(db.userVersion(), 3);
    EXPECT_EQ(db.journalMode(), QStringLiteral("wal"));
    EXPECT_TRUE(hasColumn(db, "items", "rating"));
    EXPECT_EQ(db.queryValue<int>("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('items_name', 'notes')"), 2);
    EXPECT_EQ(db.queryValue<QString>("SELECT name FROM items WHERE id = 1"), QStringLiteral("Amélie"));

    // Opening again at the same version runs nothing.
    db.close();
    // Emptied so that anything recorded below comes from the second open alone.
    log.clear();
    Database again = openMigrated(path, OpenOptions{}, schemaV3(&log));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(migrate(again, schemaV3()).changed(), false);
}

TEST(Migrations, ANewFileIsCreatedAtTheCurrentVersion)
{
    test::TempDir dir;
    std::vector<std::string> log;
    Database db = Database::open(dir.file("new.db"));
    const MigrationOutcome outcome = migrate(db, schemaV3(&log));
    EXPECT_TRUE(outcome.created);
    // A new SQLite file has user_version 0.
    EXPECT_EQ(outcome.fromVersion, 0);
    EXPECT_EQ(outcome.toVersion, 3);
    // Create leads straight to version 3; no step runs after it, and the ALTER TABLE of the first
    // would fail on the existing rating column.
    EXPECT_EQ(log, std::vector<std::string>{"create"});
    EXPECT_TRUE(hasColumn(db, "items", "rating"));

    // Without a create function a new file climbs every step from 0.
    Migrations steps;
    steps.version = 2;
    // The second step alters the table that the first creates, so column y exists only if both ran
    // in this order.
    steps.steps = {{0, [](Database& d) { d.exec("CREATE TABLE a (x)"); }},
                   {1, [](Database& d) { d.exec("ALTER TABLE a ADD COLUMN y"); }}};
    Database other = Database::open(dir.file("steps.db"));
    EXPECT_EQ(migrate(other, steps).toVersion, 2);
    EXPECT_TRUE(hasColumn(other, "a", "y"));
}

TEST(Migrations, ANewerFileIsRefusedAndLeftUntouched)
{
    test::TempDir dir;
    const QString path = dir.file("newer.db");
    {
        Database db = Database::open(path);
        db.exec("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, rating REAL, extra TEXT)");
        db.setUserVersion(5);
    }
    const QByteArray before = digestOf(path);
    try {
        // The options ask for WAL, which rewrites bytes in the file header, and the callback would
        // set version 99. Either one would change the digest, so the refusal has to come before
        // both.
        openMigrated(path, OpenOptions{.wal = true}, schemaV3(),
                     [](Database& db) { db.setPragma("user_version", 99); });
        FAIL() << "no exception";
    } catch (const DatabaseTooNewException& error) {
        EXPECT_EQ(error.fileVersion(), 5);
        EXPECT_EQ(error.supportedVersion(), 3);
        EXPECT_TRUE(error.message().contains(QStringLiteral("newer")));
    }
    EXPECT_EQ(digestOf(path), before);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));

    Database db = Database::open(path);
    // Calling migrate directly on an open connection refuses the file in the same way.
    EXPECT_THROW(migrate(db, schemaV3()), DatabaseTooNewException);
    EXPECT_EQ(db.userVersion(), 5);
}

TEST(Migrations, AFailedStepKeepsTheLastCompletedVersion)
{
    test::TempDir dir;
    const QString path = dir.file("items.db");
    writeVersion1Fixture(path);
    Migrations m = schemaV3();
    // Index 1 is the step from 2 to 3. Its replacement succeeds with its first statement and fails
    // with its second, which leaves something to roll back.
    m.steps[1].apply = [](Database& db) {
        db.exec("CREATE TABLE notes (item_id INTEGER)");
        db.exec("CREATE INDEX broken ON missing_table (x)");
    };
    Database db = Database::open(path);
    EXPECT_THROW(migrate(db, m), SqliteException);
    EXPECT_FALSE(db.inTransaction());
    // The step from 1 to 2 was completed before the failure, so its version and its column stay.
    EXPECT_EQ(db.userVersion(), 2);
    EXPECT_TRUE(hasColumn(db, "items", "rating"));
    // The half-done step was rolled back with its transaction.
    EXPECT_EQ(db.queryValue<int>("SELECT COUNT(*) FROM sqlite_master WHERE name = 'notes'"), 0);

    // Fixed code carries on from there.
    EXPECT_EQ(migrate(db, schemaV3()).fromVersion, 2);
    EXPECT_EQ(db.userVersion(), 3);
}

TEST(Migrations, AMissingStepFailsBeforeAnythingChanges)
{
    test::TempDir dir;
    const QString path = dir.file("items.db");
    writeVersion1Fixture(path);
    Migrations m = schemaV3();
    // Drops the step from 2 to 3 and leaves the one from 1 to 2, which could run by itself.
    m.steps.erase(m.steps.begin() + 1);
    Database db = Database::open(path);
    EXPECT_THROW(migrate(db, m), SqliteException);
    // Running steps until one is missing would have left version 2 and the rating column. The
    // chain therefore has to be checked as a whole before its first step.
    EXPECT_EQ(db.userVersion(), 1);
    EXPECT_FALSE(hasColumn(db, "items", "rating"));
}

// Two connections that open an old file at once (the UI's store and an indexing worker) must
// not both run a step: the second ALTER TABLE would fail on the duplicate column.
TEST(Migrations, ConcurrentOpenersMigrateOnce)
{
    test::TempDir dir;
    // Whether the two opens really overlap depends on timing, hence several rounds, each with a
    // new file.
    for (int round = 0; round < 5; ++round) {
        const QString path = dir.file(QStringLiteral("race%1.db").arg(round));
        writeVersion1Fixture(path);
        // Each thread writes only its own slot, and both are read after the joins, so no lock is
        // needed.
        std::string errors[2];
        std::thread openers[2];
        for (int i = 0; i < 2; ++i) {
            // The index is captured by value because the loop goes on changing it while the thread
            // runs.
            openers[i] = std::thread([&, i] {
                try {
                    // Called without a log, so the two threads share no vector.
                    openMigrated(path, OpenOptions{.wal = true}, schemaV3());
                } catch (const std::exception& error) {
                    errors[i] = error.what();
                }
            });
        }
        for (auto& opener : openers)
            opener.join();
        EXPECT_EQ(errors[0], "");
        EXPECT_EQ(errors[1], "");
        EXPECT_EQ(Database::open(path).userVersion(), 3);
    }
}
