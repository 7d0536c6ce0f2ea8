// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sqlite/database.h"
#include "sqlite/transaction.h"

#include "support/mapped_memory.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <optional>
#include <thread>

using namespace ostrel;

namespace {

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its directory.
        ASSERT_TRUE(dir.isValid());
        db = Database::open(dir.file("test.db"));
        // In a table that is not STRICT, the type ANY gives numeric affinity: a text such as "12"
        // would be stored as an integer. The texts bound by the tests don't look like numbers, so
        // they stay text.
        db.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, value ANY, label TEXT UNIQUE)");
    }

    // COUNT(*) yields one row even for an empty table, so the optional can be dereferenced
    // unchecked.
    std::int64_t count() { return *db.queryValue<std::int64_t>("SELECT COUNT(*) FROM t"); }

    // Declared before db, so it is destroyed after it: the connection goes before the directory
    // that holds its file.
    test::TempDir dir;
    Database db;
};

} // namespace

TEST_F(DatabaseTest, BindAndReadBackEveryKind)
{
    // The last character lies outside the basic plane: a surrogate pair in UTF-16, four bytes in
    // UTF-8.
    const QString utf16 = QStringLiteral("Télé Noël 東京 🎬");
    const std::string utf8 = "Ελληνικά ß";
    const char blobBytes[] = {'a', '\0', '\xff', 'b'};
    // The explicit length keeps the bytes after the embedded zero; without it the array would end
    // after 'a'.
    const QByteArray blob(blobBytes, 4);

    Statement insert = db.prepare("INSERT INTO t (value) VALUES (?)");
    // SQLite refuses new bindings on a statement that has been stepped and not reset, hence the
    // reset between rows. The label stays NULL in every row, which UNIQUE allows any number of
    // times.
    auto add = [&](auto&& value) {
        insert.bind(1, value).run();
        insert.reset();
        return db.lastInsertRowId();
    };
    const auto nullId = add(nullptr);
    const auto emptyOptionalId = add(std::optional<int>());
    // The extremes of the 64-bit range would not survive a detour through int or double.
    const auto maxId = add(std::numeric_limits<std::int64_t>::max());
    const auto minId = add(std::numeric_limits<std::int64_t>::min());
    // SQLite has no boolean storage class, so this value depends on a conversion in both
    // directions.
    const auto boolId = add(true);
    const auto doubleId = add(-2.5);
    const auto qstringId = add(utf16);
    const auto utf8Id = add(std::string_view(utf8));
    const auto utf8ViewId = add(QUtf8StringView("Café"));
    const auto emptyTextId = add(QString(""));
    const auto blobId = add(Blob{blob});

    Statement select = db.prepare("SELECT value, typeof(value) AS kind FROM t WHERE id = ?");
    // Each call moves the one shared statement to another row, so the returned reference describes
    // the requested row only until the next call.
    auto read = [&](std::int64_t id) -> Statement& {
        select.reset();
        select.bind(1, id);
        EXPECT_TRUE(select.step());
        return select;
    };
    EXPECT_TRUE(read(nullId).isNull(0));
    EXPECT_EQ(read(nullId).get<std::optional<QString>>("value"), std::nullopt);
    EXPECT_EQ(read(emptyOptionalId).columnType(0), ColumnType::Null);
    EXPECT_EQ(read(maxId).get<std::int64_t>(0), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(read(minId).columnInt64("value"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(read(boolId).get<bool>(0), true);
    EXPECT_EQ(read(doubleId).get<double>(0), -2.5);
    EXPECT_EQ(read(qstringId).columnText(0), utf16);
    EXPECT_EQ(read(qstringId).get<std::string>(0), utf16.toStdString());
    EXPECT_EQ(read(utf8Id).columnUtf8(0), utf8);
    EXPECT_EQ(read(utf8ViewId).columnText("value"), QStringLiteral("Café"));
    // An empty text is a text, not NULL.
    EXPECT_EQ(read(emptyTextId).columnText("kind"), QStringLiteral("text"));
    EXPECT_FALSE(read(emptyTextId).isNull(0));
    EXPECT_EQ(read(blobId).columnText("kind"), QStringLiteral("blob"));
    EXPECT_EQ(read(blobId).columnBlob(0), blob);
    EXPECT_EQ(read(blobId).columnType("value"), ColumnType::Blob);
}

TEST_F(DatabaseTest, BindsByNameAndReadsTypedRows)
{
    Statement insert = db.prepare("INSERT INTO t (value, label) VALUES (:value, @label)");
    // Parameter names work with their SQL prefix or bare. Between them, the two inserts use both
    // forms for both parameters.
    insert.bind(":value", 7).bind("label", QStringLiteral("seven")).run();
    insert.reset();
    insert.bind("value", std::optional<double>(1.5)).bind("@label", "one and a half").run();

    Statement select = db.prepare("SELECT id, value, label FROM t ORDER BY id");
    ASSERT_TRUE(select.step());
    auto [id, value, label] = select.row<std::int64_t, std::int64_t, QString>();
    EXPECT_EQ(id, 1);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(label, QStringLiteral("seven"));
    // Back to before the first row; otherwise collect would miss "seven", which the step above has
    // already consumed.
    select.reset();
    const auto labels = select.collect([](const Statement& row) { return row.get<QString>("label"); });
    EXPECT_EQ(labels, (std::vector<QString>{QStringLiteral("seven"), QStringLiteral("one and a half")}));

    EXPECT_THROW(insert.bind(":missing", 1), SqliteException);
    // Puts the statement on a row again, so that the failures below come from the bad name and
    // index and not from a missing row.
    select.reset();
    ASSERT_TRUE(select.step());
    try {
        select.columnIndex("missing");
        FAIL() << "no exception";
    } catch (const SqliteException& error) {
        EXPECT_EQ(error.code(), SQLITE_RANGE);
    }
    // The three columns have the indexes 0 to 2, so 3 is the first one past the end.
    EXPECT_THROW(select.columnInt64(3), SqliteException);
}

TEST_F(DatabaseTest, ErrorsCarryCodeAndMessageButNeverBoundValues)
{
    const QString secret = QStringLiteral("hunter2-password");
    db.execute("INSERT INTO t (label) VALUES (?)", secret);
    try {
        db.execute("INSERT INTO t (label) VALUES (?)", secret);
        FAIL() << "no exception";
    } catch (const SqliteException& error) {
        // SQLite keeps the primary code in the low byte of the extended one: 2067 & 0xff is 19,
        // SQLITE_CONSTRAINT.
        EXPECT_EQ(error.code(), SQLITE_CONSTRAINT_UNIQUE);
        EXPECT_EQ(error.primaryCode(), SQLITE_CONSTRAINT);
        EXPECT_TRUE(error.message().contains(QStringLiteral("UNIQUE")));
        // The text is reported with its placeholder, not with the bound value filled in.
        EXPECT_EQ(error.sql(), QStringLiteral("INSERT INTO t (label) VALUES (?)"));
        EXPECT_EQ(std::string(error.what()).find("hunter2"), std::string::npos);
    }
    // The failed statement went back to the cache in a usable state.
    EXPECT_EQ(db.execute("INSERT INTO t (label) VALUES (?)", QStringLiteral("other")), 1);

    struct Case {
        const char* sql;
        int code;
    };
    // SQLite reports the first two itself. It would accept the other two, since it compiles only
    // the first statement of a text and yields none for a blank one; refusing them is up to the
    // wrapper.
    const Case cases[] = {
        {"SELEC 1", SQLITE_ERROR},
        {"SELECT * FROM nowhere", SQLITE_ERROR},
        {"SELECT 1; SELECT 2", SQLITE_MISUSE},
        {"  ", SQLITE_MISUSE},
    };
    for (const Case& c : cases) {
        try {
            db.prepare(c.sql);
            // Unlike FAIL, this does not leave the function, so the remaining cases still run.
            ADD_FAILURE() << c.sql;
        } catch (const SqliteException& error) {
            EXPECT_EQ(error.primaryCode(), c.code) << c.sql << ": " << error.what();
        }
    }
    // Trailing separators and comments are not a second statement.
    EXPECT_NO_THROW(db.prepare("SELECT 1; -- done\n"));
}

TEST(DatabaseOpen, FailuresAreClear)
{
    test::TempDir dir;
    try {
        // A read-only open cannot create the file, so a missing one fails here and not at the
        // first query.
        Database::open(dir.file("missing.db"), OpenOptions{.mode = OpenMode::ReadOnly});
        FAIL() << "no exception";
    } catch (const SqliteException& error) {
        EXPECT_EQ(error.primaryCode(), SQLITE_CANTOPEN);
    }
    // SQLite looks at the file header only when it first needs a page. Opening 4096 bytes of text
    // therefore succeeds, and the error appears with the first read below.
    Database notADatabase = Database::open(dir.write("text.db", QByteArray(4096, 'x')));
    try {
        notADatabase.userVersion();
        FAIL() << "no exception";
    } catch (const SqliteException& error) {
        EXPECT_EQ(error.primaryCode(), SQLITE_NOTADB);
    }
}

TEST_F(DatabaseTest, StatementCacheReusesPreparedStatements)
{
    const std::string_view sql = "SELECT value FROM t WHERE id = ?";
    sqlite3_stmt* first = nullptr;
    {
        Statement statement = db.cached(sql);
        statement.bind(1, 5);
        // Kept only to compare addresses; the statement itself belongs to the cache once the scope
        // ends.
        first = statement.handle();
    }
    EXPECT_EQ(db.cachedStatementCount(), 1);
    {
        Statement again = db.cached(sql);
        EXPECT_EQ(again.handle(), first);
        // Bindings of the previous user were cleared.
        again.bind(1, nullptr);
        // A second user of the same text while the first is out gets its own statement.
        Statement concurrent = db.cached(sql);
        EXPECT_NE(concurrent.handle(), first);
    }
    // One prepare for the first user, none for the second, one for the concurrent third. Both
    // statements come back at the end of the scope, yet only one stays idle for the same text.
    EXPECT_EQ(db.cachePrepareCount(), 2);
    EXPECT_EQ(db.cachedStatementCount(), 1);
    // One text for a hundred calls costs a single prepare, which takes the count from 2 to 3.
    for (int i = 0; i < 100; ++i)
        db.execute("INSERT INTO t (value) VALUES (?)", i);
    EXPECT_EQ(db.cachePrepareCount(), 3);

    // Least recently used statements leave a full cache.
    Database small = Database::open(dir.file("small.db"), OpenOptions{.statementCacheCapacity = 2});
    // With room for two, the first three texts cost three prepares, and returning "SELECT 3"
    // pushes out "SELECT 1". The second "SELECT 3" is a hit; the last "SELECT 1" is prepared
    // again, the fourth, and pushes out "SELECT 2".
    for (const char* text : {"SELECT 1", "SELECT 2", "SELECT 3", "SELECT 3", "SELECT 1"})
        small.queryValue<int>(text);
    EXPECT_EQ(small.cachedStatementCount(), 2);
    EXPECT_EQ(small.cachePrepareCount(), 4);

    // A statement outliving its database's cache is finalised cleanly.
    Statement survivor = small.cached("SELECT 9");
    small.close();
    EXPECT_TRUE(survivor.isValid());
}

TEST_F(DatabaseTest, TransactionRollsBackOnException)
{
    try {
        Transaction transaction(db);
        db.execute("INSERT INTO t (label) VALUES ('a')");
        db.execute("INSERT INTO t (label) VALUES ('a')"); // violates UNIQUE
        // Not reached: the insert above throws, and the transaction is rolled back as its object
        // is destroyed during unwinding.
        transaction.commit();
    } catch (const SqliteException&) {
    }
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(db.inTransaction());

    // The rollback must not depend on the exception's type, and the caller must receive the
    // original one.
    EXPECT_THROW(withTransaction(db,
                                 [](Database& d) {
                                     d.execute("INSERT INTO t (label) VALUES ('b')");
                                     throw std::runtime_error("stop");
                                 }),
                 std::runtime_error);
    EXPECT_EQ(count(), 0);

    // The callback's result is passed on to the caller after the commit.
    const auto id = withTransaction(db, [](Database& d) {
        d.execute("INSERT INTO t (label) VALUES ('c')");
        return d.lastInsertRowId();
    });
    EXPECT_EQ(count(), 1);
    EXPECT_GT(id, 0);
}

TEST_F(DatabaseTest, NestedTransactionsUseSavepoints)
{
    Transaction outer(db);
    db.execute("INSERT INTO t (label) VALUES ('outer')");
    {
        // Destroyed without a commit, it undoes its own row and leaves the outer row and
        // transaction alone.
        Transaction inner(db);
        EXPECT_TRUE(inner.isNested());
        db.execute("INSERT INTO t (label) VALUES ('inner, undone')");
    }
    {
        Transaction inner(db);
        db.execute("INSERT INTO t (label) VALUES ('inner, kept')");
        // This only folds the row into the outer transaction; it becomes permanent with the outer
        // commit.
        inner.commit();
    }
    EXPECT_TRUE(db.inTransaction());
    outer.commit();
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(db.queryValue<int>("SELECT COUNT(*) FROM t WHERE label LIKE 'inner, undone'"), 0);
    EXPECT_EQ(db.transactionDepth(), 0);
}

TEST_F(DatabaseTest, PragmasRefuseAnythingButNamesAndValues)
{
    EXPECT_TRUE(db.enableWal());
    EXPECT_EQ(db.journalMode(), QStringLiteral("wal"));
    db.setPragma("synchronous", "NORMAL");
    EXPECT_EQ(db.pragma("synchronous").toInt(), 1);
    // A schema prefix is part of an acceptable name. A negative cache size counts KiB instead of
    // pages.
    db.setPragma("main.cache_size", -4000);
    EXPECT_EQ(db.pragma("cache_size").toInt(), -4000);
    db.setUserVersion(7);
    EXPECT_EQ(db.userVersion(), 7);

    EXPECT_THROW(db.setPragma("user_version = 1; DROP TABLE t; --", 1), SqliteException);
    EXPECT_THROW(db.setPragma("journal_mode", "WAL; DROP TABLE t"), SqliteException);
    EXPECT_THROW(db.pragma("table_info(t)"), SqliteException);
    EXPECT_EQ(count(), 0); // the table is still there

    Database memory = Database::open(QStringLiteral(":memory:"), OpenOptions{.wal = true});
    // An in-memory database cannot use WAL. Asking for it at open is no error, but here the answer
    // is false.
    EXPECT_FALSE(memory.enableWal());
}

// A writer on its own thread and connection commits batches while this thread reads: in WAL
// mode the reader never waits for or sees half of a batch, and the writer never waits for the
// reader.
TEST(DatabaseWal, ReaderSeesWholeBatchesWhileAWriterWrites)
{
    test::TempDir dir;
    const QString path = dir.file("wal.db");
    {
        // The file is in WAL mode and has its table before either side starts, so the loops below
        // compete only over batches.
        Database setup = Database::open(path, OpenOptions{.wal = true});
        setup.exec("CREATE TABLE rows (id INTEGER PRIMARY KEY, batch INTEGER)");
    }
    constexpr int batches = 40;
    constexpr int batchSize = 250;
    std::atomic<bool> writerDone = false;
    // Not atomic: the writer thread fills it, and it is read only after join.
    std::string writerError;
    std::thread writer([&] {
        try {
            Database db = Database::open(path, OpenOptions{.wal = true});
            // Opening may wait for the other connection's open; the batches themselves must not.
            db.setBusyTimeout(std::chrono::milliseconds(0));
            for (int b = 0; b < batches; ++b) {
                Transaction transaction(db);
                Statement insert = db.cached("INSERT INTO rows (batch) VALUES (?)");
                for (int i = 0; i < batchSize; ++i) {
                    insert.bind(1, b).run();
                    insert.reset();
                }
                transaction.commit();
            }
        } catch (const std::exception& error) {
            writerError = error.what();
        }
        // Set outside the try block, so that a failed writer also ends the reader's loop.
        writerDone = true;
    });

    Database reader = Database::open(path, OpenOptions{.wal = true});
    // With no waiting, any lock conflict surfaces at once as an exception.
    reader.setBusyTimeout(std::chrono::milliseconds(0));
    std::int64_t last = 0;
    int reads = 0;
    // The second condition forces at least one read, even if the writer finishes before the loop
    // starts.
    while (!writerDone || reads == 0) {
        // A read transaction held across two queries sees one snapshot.
        Transaction snapshot(reader, TransactionMode::Deferred);
        const auto total = *reader.queryValue<std::int64_t>("SELECT COUNT(*) FROM rows");
        // On an empty table MAX still gives a row, but its value is NULL, so the result is used
        // only when there are rows.
        const auto highest = reader.queryValue<std::int64_t>("SELECT MAX(batch) FROM rows");
        snapshot.commit();
        EXPECT_EQ(total % batchSize, 0);
        EXPECT_GE(total, last);
        if (total > 0) {
            // Batches count from 0: with 750 rows the highest is 2, and 2 + 1 equals 750 / 250.
            EXPECT_EQ(*highest + 1, total / batchSize);
        }
        last = total;
        ++reads;
    }
    writer.join();
    EXPECT_EQ(writerError, "");
    EXPECT_EQ(*reader.queryValue<std::int64_t>("SELECT COUNT(*) FROM rows"), batches * batchSize);
}

using test::residentThroughMapKiB;

TEST_F(DatabaseTest, IdleMemoryGoesBackOnlyWhenNothingIsUnderWay)
{
#ifndef Q_OS_LINUX
    GTEST_SKIP() << "reads the process's mappings from /proc";
#endif
    // 64 MiB, far more than the roughly six million bytes stored below, so the limit leaves room
    // to map the whole file.
    db.setPragma("mmap_size", 67108864);
    {
        Transaction fill(db);
        Statement insert = db.prepare("INSERT INTO t (value) VALUES (randomblob(3000))");
        for (int i = 0; i < 2000; ++i) {
            insert.run();
            insert.reset();
        }
        fill.commit();
    }
    // 2000 rows of 3000 bytes make 6000000. The sum visits every row, which brings the table's
    // pages into memory through the map.
    const auto readAll = [&] { return *db.queryValue<std::int64_t>("SELECT sum(length(value)) FROM t"); };
    ASSERT_EQ(readAll(), 6000000);

    enum class Under { nothing, transaction, statement };
    struct Case {
        const char* what;
        Under under;
        bool released;
    };
    for (const Case& c :
         {Case{"a transaction", Under::transaction, false}, Case{"a statement part-way", Under::statement, false},
          Case{"nothing", Under::nothing, true}}) {
        // Reads the pages in again for each case. The assertion below then ensures that a release
        // has something to release; 4000 KiB leaves a margin under the 5859 KiB of blobs.
        readAll();
        ASSERT_GT(residentThroughMapKiB(db.path()), 4000) << c.what;
        // These keep the transaction or statement alive across the release and end with the
        // iteration, so one case leaves nothing open for the next.
        std::optional<Transaction> open;
        std::optional<Statement> stepping;
        if (c.under == Under::transaction)
            open.emplace(db);
        if (c.under == Under::statement) {
            stepping.emplace(db.prepare("SELECT value FROM t"));
            // A single step leaves the statement on its first row, with its read still in
            // progress.
            ASSERT_TRUE(stepping->step());
        }
        db.releaseIdleMemory();
        if (c.released)
            EXPECT_EQ(residentThroughMapKiB(db.path()), 0) << c.what;
        else
            EXPECT_GT(residentThroughMapKiB(db.path()), 4000) << c.what;
    }
    // The map keeps its size, and reads through it read the same.
    EXPECT_EQ(db.pragma("mmap_size").toLongLong(), 67108864);
    EXPECT_EQ(readAll(), 6000000);
    EXPECT_GT(residentThroughMapKiB(db.path()), 4000);
}
