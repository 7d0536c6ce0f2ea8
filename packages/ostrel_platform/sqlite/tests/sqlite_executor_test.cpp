// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sqlite/migrations.h"
#include "sqlite/sqlite_executor.h"
#include "sqlite/transaction.h"

#include "support/mapped_memory.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <sqlite3.h>

#include <thread>

using namespace ostrel;
using namespace std::chrono_literals;

namespace {

// Exercises an executor that runs database calls off the caller's thread and hands back their
// results as coroutine tasks: call order, the thread an answer arrives on, exceptions, failed
// opens, closing, destruction with work still queued, and the release of mapped pages when idle. A
// test gives the executor an opener, a function that makes its connection, then submits lambdas
// with run and blocks on the returned tasks with waitFor. Openers hold their path by value because
// they are called later and on another thread. Where stored rows matter, they are counted through
// a second connection or a further call.
SqliteExecutor::Opener openerFor(const QString& path)
{
    return [path] {
        Database db = Database::open(path, OpenOptions{.wal = true});
        db.exec("CREATE TABLE IF NOT EXISTS log (seq INTEGER PRIMARY KEY, value INTEGER)");
        return db;
    };
}

std::int64_t countRows(const QString& path)
{
    // A connection of its own sees only committed rows, so the count does not rely on the
    // executor's connection.
    return *Database::open(path).queryValue<std::int64_t>("SELECT COUNT(*) FROM log");
}

// A call's answer, checked to come back on the caller's thread.
QCoro::Task<QThread*> answerOnThread(QCoro::Task<QThread*> call, QThread* callerThread)
{
    // The task is a by-value parameter, so it lives in the coroutine's frame for as long as the
    // wait lasts.
    QThread* const workThread = co_await std::move(call);
    EXPECT_EQ(QThread::currentThread(), callerThread);
    co_return workThread;
}

} // namespace

TEST(SqliteExecutor, RunsCallsInOrderOffTheCallerThreadAndAnswersOnIt)
{
    test::TempDir dir;
    auto executor = test::waitFor(SqliteExecutor::open(QStringLiteral("order"), openerFor(dir.file("a.db"))));
    QThread* const callerThread = QThread::currentThread();

    // Submitted all at once, awaited afterwards in reverse: the work still runs in call order.
    std::vector<QCoro::Task<QThread*>> calls;
    for (int i = 0; i < 50; ++i) {
        // The lambda answers with the thread it ran on, and takes its index by value because it
        // may run after the loop has moved on.
        calls.push_back(executor->run([i](Database& db) {
            db.execute("INSERT INTO log (value) VALUES (?)", i);
            return QThread::currentThread();
        }));
    }
    QThread* workThread = nullptr;
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
        workThread = test::waitFor(answerOnThread(std::move(*it), callerThread));
    }
    EXPECT_NE(workThread, callerThread);

    // Only the creating thread may submit: answers go back through its event loop.
    std::thread other(
        [&] { EXPECT_THROW(test::waitFor(executor->run([](Database&) { return 0; })), SqliteException); });
    other.join();
    // Ascending seq is the order of insertion, so each value matching its position shows that the
    // calls ran in the order they were made.
    const auto values = test::waitFor(executor->run([](Database& db) {
        return db.prepare("SELECT value FROM log ORDER BY seq").collect([](const Statement& row) {
            return row.get<int>(0);
        });
    }));
    ASSERT_EQ(values.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(values[std::size_t(i)], i);
}

TEST(SqliteExecutor, ExceptionsReachTheAwaitingCaller)
{
    test::TempDir dir;
    auto executor = test::waitFor(SqliteExecutor::open(QStringLiteral("errors"), openerFor(dir.file("a.db"))));
    try {
        test::waitFor(executor->run([](Database& db) { db.exec("INSERT INTO nowhere VALUES (1)"); }));
        FAIL() << "no exception";
    } catch (const SqliteException& error) {
        EXPECT_EQ(error.primaryCode(), SQLITE_ERROR);
        EXPECT_TRUE(error.message().contains(QStringLiteral("nowhere")));
    }
    // A type the executor cannot know about: it has to arrive as itself, not as its base class.
    struct Custom : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    EXPECT_THROW(test::waitFor(executor->run([](Database&) -> int { throw Custom("custom"); })), Custom);

    // A failed call leaves the connection usable, and a transaction it left open is gone.
    EXPECT_THROW(test::waitFor(executor->run([](Database& db) {
                     Transaction transaction(db);
                     db.execute("INSERT INTO log (value) VALUES (1)");
                     throw std::runtime_error("abandon");
                 })),
                 std::runtime_error);
    // The result is a unique_ptr to show that a move-only answer gets through. It holds false only
    // if no transaction is open and the abandoned row is gone.
    EXPECT_EQ(test::waitFor(executor->run([](Database& db) {
                  return std::make_unique<bool>(db.inTransaction() ||
                                                db.queryValue<int>("SELECT COUNT(*) FROM log") != 0);
              }))
                  .
                  operator*(),
              false);
}

TEST(SqliteExecutor, AFailedOpenFailsEveryCall)
{
    test::TempDir dir;
    const QString path = dir.file("newer.db");
    {
        Database db = Database::open(path);
        // Version 9 is above the 2 that the migrations below support, so every attempt to open the
        // file throws.
        db.setUserVersion(9);
    }
    Migrations migrations;
    migrations.version = 2;
    migrations.create = [](Database&) {};
    migrations.steps = {{1, [](Database&) {}}};
    auto opener = [path, migrations] { return openMigrated(path, OpenOptions{}, migrations); };
    EXPECT_THROW(test::waitFor(SqliteExecutor::open(QStringLiteral("newer"), opener)), DatabaseTooNewException);

    // Unlike open, the constructor does not report the failure, so the object exists and its calls
    // carry the error. The second call shows that the first did not use it up.
    SqliteExecutor executor(QStringLiteral("newer"), opener);
    EXPECT_THROW(test::waitFor(executor.run([](Database&) { return 1; })), DatabaseTooNewException);
    EXPECT_THROW(test::waitFor(executor.run([](Database&) { return 2; })), DatabaseTooNewException);
}

TEST(SqliteExecutor, CloseFinishesQueuedWorkThenRefusesMore)
{
    test::TempDir dir;
    const QString path = dir.file("a.db");
    auto executor = test::waitFor(SqliteExecutor::open(QStringLiteral("close"), openerFor(path)));
    std::vector<QCoro::Task<void>> queued;
    for (int i = 0; i < 20; ++i)
        queued.push_back(executor->run([i](Database& db) { db.execute("INSERT INTO log (value) VALUES (?)", i); }));
    // None of the queued tasks has been awaited yet; closing alone has to see their work through.
    test::waitFor(executor->close());
    EXPECT_TRUE(executor->isClosed());
    EXPECT_EQ(countRows(path), 20);
    // The answers remain available after the close.
    for (auto& task : queued)
        EXPECT_NO_THROW(test::waitFor(std::move(task)));

    EXPECT_THROW(test::waitFor(executor->run([](Database&) { return 1; })), ExecutorClosedException);
    test::waitFor(executor->close()); // a second close is harmless
}

TEST(SqliteExecutor, ResultsInFlightArriveAfterTheExecutorIsGone)
{
    test::TempDir dir;
    const QString path = dir.file("a.db");
    // Built directly, so the call below is queued without first waiting for the connection to
    // open.
    auto executor = std::make_unique<SqliteExecutor>(QStringLiteral("gone"), openerFor(path));
    auto last = executor->run([](Database& db) {
        for (int i = 0; i < 10; ++i)
            db.execute("INSERT INTO log (value) VALUES (?)", i);
        // The -1 keeps a missing result distinguishable from a real count.
        return db.queryValue<int>("SELECT COUNT(*) FROM log").value_or(-1);
    });
    executor.reset(); // waits for the queued work; the answer is still delivered
    EXPECT_EQ(test::waitFor(std::move(last)), 10);
    EXPECT_EQ(countRows(path), 10);
}

namespace {

// 2000 blobs of 3000 bytes each, as filled in below.
constexpr std::int64_t kStoredBytes = 6000000;

Database openMappedAndFilled(const QString& path)
{
    Database db = Database::open(path, OpenOptions{.wal = true});
    // The map size belongs to the connection and is not stored in the file, so it is set at every
    // open.
    db.setPragma("mmap_size", 67108864);
    db.exec("CREATE TABLE IF NOT EXISTS blobs (value BLOB)");
    if (db.queryValue<std::int64_t>("SELECT COUNT(*) FROM blobs") == 0) {
        // One transaction around all inserts means one commit instead of 2000.
        Transaction fill(db);
        for (int i = 0; i < 2000; ++i)
            db.execute("INSERT INTO blobs (value) VALUES (randomblob(3000))");
        fill.commit();
    }
    return db;
}

// Reads every page, then answers what stays resident of the file through the map.
std::pair<std::int64_t, qint64> readEveryPage(Database& db)
{
    const std::int64_t bytes = *db.queryValue<std::int64_t>("SELECT sum(length(value)) FROM blobs");
    // Measured within the same call as the read, before the connection has had any time to be
    // idle.
    return {bytes, test::residentThroughMapKiB(db.path())};
}

} // namespace

TEST(SqliteExecutor, AConnectionLeftIdleGivesBackThePagesItReadThroughTheMap)
{
#ifndef Q_OS_LINUX
    GTEST_SKIP() << "reads the process's mappings from /proc";
#endif
    test::TempDir dir;
    const QString path = dir.file("mapped.db");
    // The last argument, 100 ms, is the idle time after which the connection gives its pages back.
    auto executor = test::waitFor(SqliteExecutor::open(
        QStringLiteral("idle"), [path] { return openMappedAndFilled(path); }, 100ms));
    const auto [bytes, resident] = test::waitFor(executor->run(&readEveryPage));
    EXPECT_EQ(bytes, kStoredBytes);
    EXPECT_GT(resident, 4000);
    // Work coming closer together than the idle time keeps the pages.
    for (int i = 0; i < 5; ++i) {
        QThread::msleep(20);
        EXPECT_GT(test::waitFor(executor->run(&readEveryPage)).second, 4000);
    }
    // Watches the process's mappings from this thread instead of asking the executor, since
    // another call would end the idle time. The release comes at no exact moment, so the check
    // repeats for up to 3 s.
    EXPECT_TRUE(test::spinUntil([&] { return test::residentThroughMapKiB(path) == 0; }, 3s));
    // The map is still there for the next read, of its full size.
    const auto [again, back] = test::waitFor(executor->run(&readEveryPage));
    EXPECT_EQ(again, kStoredBytes);
    EXPECT_GT(back, 4000);
    EXPECT_EQ(test::waitFor(executor->run([](Database& db) { return db.pragma("mmap_size").toLongLong(); })), 67108864);
}
