// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "async/single_flight.h"
#include "async/turn_chain.h"
#include "sqlite/database.h"
#include "sqlite/sqlite_executor.h"
#include "storage/catalog_fts.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace ostrel {

// One chunk of staged rows, written on the store's connection in a transaction of its own.
using SwapChunkJob = std::function<void(Database&)>;

// A job for a store's thread that calls fn(connection, args...) on copies of the arguments. Made
// here rather than in the coroutines that run it: their frames then hold the job alone.
template <typename Fn, typename... Args> auto databaseJob(Fn fn, Args... args)
{
    return [fn, args...](Database& db) { return fn(db, args...); };
}
// Takes a chunk and the number of rows in it; done when the chunk is committed.
using SwapSink = std::function<QCoro::Task<void>(SwapChunkJob job, qint64 rows)>;
// Run by a swap's commit, in its transaction, before the source's old rows go: moves to the
// staging (source id and id prefix given) the old rows that are to stay, which the switch then
// gives back their real ids with the staged ones.
using SwapKeeper = std::function<void(Database&, const QString& sourceId, const QString& stagingSourceId,
                                      const QString& stagingIdPrefix)>;
// Rows a batch writer puts in one transaction.
inline constexpr qsizetype kSwapChunkRows = 500;

// What staging does with a second record of one id in one run.
enum class StagedIdRule {
    // The later write replaces the earlier one.
    laterWriteWins,
    // Every record keeps a row: the first the id it came with, each later one that id with
    // "#2", "#3"... after it (skipping ids given already). The staged rows are the record of the
    // ids given, so the run's memory does not grow with the list.
    laterGetsSuffix,
};

// The next suffix of each id that came more than once in a run; its chunks use it on the
// store's thread, one after another.
struct StagedIdSuffixes {
    QHash<QString, int> next;
};

// After `insert` (its id, parameter 1, bound as prefix + id) ran: under laterGetsSuffix, where
// the statement does nothing on a taken id, runs it again with the next free suffix until it
// inserts. With no suffixes it does nothing.
void stageUnderFreeId(Database& db, Statement& insert, const QString& prefix, const QString& id,
                      StagedIdSuffixes* suffixes);

// A first-in first-out lock for coroutines of one thread, over a turn chain for the places
// that release it by hand.
class AsyncLock {
public:
    // `co_await lock.acquire();` ... `lock.release();` (ownership passes straight to the next
    // waiter). The place in line is taken at the call.
    QCoro::Task<void> acquire();
    void release();
    bool isLocked() const { return !m_chain.isIdle(); }

private:
    TurnChain m_chain;
    std::shared_ptr<std::optional<TurnChain::Turn>> m_held = std::make_shared<std::optional<TurnChain::Turn>>();
};

// What the two catalogue stores share: the lazily opened connection on its own executor thread,
// the one open shared by concurrent first calls, the FTS-ready flag and its re-check, and the
// lock that gives each store a single writer.
class CatalogStoreBase {
public:
    using DirectoryProvider = std::function<QCoro::Task<QString>()>;

    // The app's per-user application-support folder.
    static DirectoryProvider applicationSupportDirectory();
    // A fixed folder (workers and tests).
    static DirectoryProvider fixedDirectory(QString path);

    virtual ~CatalogStoreBase();
    CatalogStoreBase(const CatalogStoreBase&) = delete;
    CatalogStoreBase& operator=(const CatalogStoreBase&) = delete;

    // Reads its file without memory-mapping it, from the next open on. For a bulk writer (an
    // indexing job): it reads each page about once, and every page read through the map stayed
    // resident for the rest of its run, tens of megabytes more for a large playlist.
    void openWithoutMemoryMap() { m_withoutMemoryMap = true; }

    bool ftsReady() const { return m_ftsReady; }
    bool isOpen() const { return m_executor != nullptr; }

    // Forgets the connection and the FTS flag, then closes the old connection; the next query
    // opens again and repeats the health check.
    QCoro::Task<void> closeStoreDatabase();

    // Told whenever the catalogue revision counter changes: another connection (an indexing
    // worker) may have rebuilt or broken the full-text index, so the next query checks it again.
    void noteCatalogRevision(qint64 revision);

protected:
    struct StoreTraits {
        QString executorName;
        QString fileName;
        // On the executor thread: open, configure and migrate the file.
        std::function<Database(const QString& path)> openConnection;
        // On the executor thread: the FTS health check; answers the FTS-ready flag.
        std::function<bool(Database&)> ensureFtsUsable;
        // On the executor thread, after the check: the open log line.
        std::function<void(Database&, bool ftsReady)> logOpened;
    };

    CatalogStoreBase(StoreTraits traits, DirectoryProvider directoryProvider);

    // The open connection's executor, opening it first when needed. Errors pass on; nothing is
    // cached after a failed open.
    QCoro::Task<SqliteExecutor*> database();

    void setFtsReady(bool ready) { m_ftsReady = ready; }
    AsyncLock& writeLock() { return m_writeLock; }

    // Replacement of one source's rows: the producer stages chunks under the staging ids, each
    // chunk a write job run in its own transaction; then one short transaction deletes the old
    // rows and gives the staged ones their real ids, keeping the full-text index exact. Readers
    // see the old rows until that commit. Another writer that takes its write turn
    // (CatalogWriteTurn) waits at most for the chunk under way; the switch holds it for its whole
    // run.
    // With refuseEmpty, a run that staged nothing for a source that has rows fails with
    // EmptyLiveIndexReplaceException. With a keeper, the old rows it moves to the staging stay.
    // On any failure the staged rows go and the old rows stay.
    QCoro::Task<void> swapSourceRows(QString sourceId, FtsIndexSchema fts, bool refuseEmpty,
                                     std::function<QCoro::Task<void>(SwapSink)> produce, SwapKeeper keep = {});

private:
    QCoro::Task<void> openNow();
    static SqliteExecutor::Opener opener(std::function<Database(const QString& path)> openConnection, QString path);
    static void unmapFile(Database& db);
    static bool checkAndLogOpened(Database& db, const std::function<bool(Database&)>& ensure,
                                  const std::function<void(Database&, bool ftsReady)>& logOpened);

    StoreTraits m_traits;
    DirectoryProvider m_directoryProvider;
    std::unique_ptr<SqliteExecutor> m_executor;
    // Concurrent first calls share one open.
    SingleFlight<void> m_opening;
    bool m_ftsReady = false;
    bool m_recheckFts = false;
    bool m_withoutMemoryMap = false;
    std::optional<qint64> m_lastRevision;
    AsyncLock m_writeLock;
};

} // namespace ostrel
