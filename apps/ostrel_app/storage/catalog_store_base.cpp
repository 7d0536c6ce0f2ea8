// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "storage/catalog_store_base.h"

#include "core/app_error.h"
#include "folders/folders.h"
#include "sqlite/transaction.h"
#include "storage/catalog_sql.h"
#include "storage/catalog_swap_lock.h"
#include "storage/staging_swap.h"

#include <QDir>

#include <stdexcept>
#include <utility>

namespace ostrel {

namespace {

QCoro::Task<void> holdTurn(QCoro::Task<TurnChain::Turn> entering, std::shared_ptr<std::optional<TurnChain::Turn>> held)
{
    held->emplace(co_await std::move(entering));
}

QCoro::Task<QString> answerDirectory(QString path) { co_return path; }

} // namespace

QCoro::Task<void> AsyncLock::acquire() { return holdTurn(m_chain.enter(), m_held); }

void AsyncLock::release()
{
    // Ending the turn resumes the next holder, which stores its own turn in the same slot: empty
    // the slot first.
    if (std::optional<TurnChain::Turn> ending = std::exchange(*m_held, std::nullopt))
        ending->end();
}

void stageUnderFreeId(Database& db, Statement& insert, const QString& prefix, const QString& id,
                      StagedIdSuffixes* suffixes)
{
    if (!suffixes || db.changes() > 0)
        return;
    int n = suffixes->next.value(id, 2);
    QString staged;
    do {
        insert.reset();
        staged = prefix + id + QLatin1Char('#') + QString::number(n++);
        insert.bindText(1, QStringView(staged));
        insert.run();
    } while (db.changes() == 0);
    suffixes->next.insert(id, n);
}

CatalogStoreBase::DirectoryProvider CatalogStoreBase::applicationSupportDirectory()
{
    return []() -> QCoro::Task<QString> { co_return Folders::applicationSupport(); };
}

CatalogStoreBase::DirectoryProvider CatalogStoreBase::fixedDirectory(QString path)
{
    return [path = std::move(path)] { return answerDirectory(path); };
}

CatalogStoreBase::CatalogStoreBase(StoreTraits traits, DirectoryProvider directoryProvider)
    : m_traits(std::move(traits))
    , m_directoryProvider(std::move(directoryProvider))
{
    if (!m_directoryProvider)
        m_directoryProvider = applicationSupportDirectory();
}

CatalogStoreBase::~CatalogStoreBase() = default;

// The opener and the open check are made here, outside the coroutine that runs them.
SqliteExecutor::Opener CatalogStoreBase::opener(std::function<Database(const QString& path)> openConnection,
                                                QString path)
{
    return [openConnection, path] { return openConnection(path); };
}

void CatalogStoreBase::unmapFile(Database& db) { db.setPragma("mmap_size", 0); }

bool CatalogStoreBase::checkAndLogOpened(Database& db, const std::function<bool(Database&)>& ensure,
                                         const std::function<void(Database&, bool ftsReady)>& logOpened)
{
    const bool ok = ensure(db);
    if (logOpened)
        logOpened(db, ok);
    return ok;
}

QCoro::Task<SqliteExecutor*> CatalogStoreBase::database()
{
    if (m_executor) {
        if (m_recheckFts) {
            m_recheckFts = false;
            const bool ready = co_await m_executor->run(databaseJob(m_traits.ensureFtsUsable));
            m_ftsReady = ready;
        }
        if (m_executor)
            co_return m_executor.get();
    }
    co_await m_opening.run([this] { return openNow(); });
    if (!m_executor)
        throw ProgramError(QStringLiteral("catalogue database closed while it was opening"));
    co_return m_executor.get();
}

QCoro::Task<void> CatalogStoreBase::openNow()
{
    const QString directory = co_await m_directoryProvider();
    Folders::makePrivate(directory);
    const QString path = QDir(directory).filePath(m_traits.fileName);
    auto executor = co_await SqliteExecutor::open(m_traits.executorName, opener(m_traits.openConnection, path));
    if (m_withoutMemoryMap)
        co_await executor->run(databaseJob(&unmapFile));
    const bool ready =
        co_await executor->run(databaseJob(&checkAndLogOpened, m_traits.ensureFtsUsable, m_traits.logOpened));
    m_executor = std::move(executor);
    m_ftsReady = ready;
    m_recheckFts = false;
}

QCoro::Task<void> CatalogStoreBase::closeStoreDatabase()
{
    if (m_opening.isRunning()) {
        try {
            co_await m_opening.run([this] { return openNow(); });
        } catch (...) {
            // A failed open leaves nothing to close.
        }
    }
    // A running swap keeps using the connection until it ends.
    co_await m_writeLock.acquire();
    auto executor = std::move(m_executor);
    m_ftsReady = false;
    m_recheckFts = false;
    if (executor) {
        try {
            co_await executor->close();
        } catch (...) {
            m_writeLock.release();
            throw;
        }
    }
    m_writeLock.release();
}

void CatalogStoreBase::noteCatalogRevision(qint64 revision)
{
    if (m_lastRevision == revision)
        return;
    m_lastRevision = revision;
    // A closed store checks at its next open anyway.
    if (m_executor)
        m_recheckFts = true;
}

namespace {

// The page cache of a swap: its inserts touch far more index pages than the 4000 KiB kept for
// reading. Past 16 MiB (a playlist swaps both catalogues at once) a larger cache measured no
// faster, only larger.
constexpr std::int64_t kSwapCacheKiB = -16384;
constexpr std::int64_t kReadCacheKiB = -4000;

struct SwapState {
    std::optional<CatalogSwapLock> lock;
    std::optional<CatalogWriteTurn> turn;
    bool wasReady = false;
    bool triggersDropped = false;
};

// Puts the triggers back (and rebuilds the index when it was not usable before), gives the
// connection its reading cache back and ends the swap for other connections. Answers the new
// FTS flag when the rebuild ran.
std::optional<bool> finishSwap(Database& d, SwapState& state, const FtsIndexSchema& fts)
{
    std::optional<bool> ready;
    if (state.triggersDropped) {
        state.triggersDropped = false;
        createFtsIndex(d, fts, false);
        if (!state.wasReady)
            ready = rebuildFtsAfterSwap(d, fts);
    }
    try {
        d.setPragma("cache_size", kReadCacheKiB);
    } catch (...) {
        // Only the cache size is lost.
    }
    state.turn.reset();
    state.lock.reset();
    return ready;
}

void writeChunk(Database& d, const std::shared_ptr<SwapState>& state, const SwapChunkJob& job)
{
    state->turn->letWaitingWritersIn();
    withTransaction(d, job);
}

// Rows one statement over a source's rows takes at most. Inside the switch's transaction every
// statement keeps an undo copy of each page it changes, in memory, and an UPDATE or DELETE
// through a source index first collects every rowid it will change: statements over the whole
// source made both grow with it (hundreds of megabytes for a large playlist). Windows of rowids
// read along the table keep each statement this small and need neither.
constexpr qint64 kSwitchWindowRows = 1000;

struct RowidRange {
    qint64 first = 0;
    qint64 last = 0;
};

std::optional<RowidRange> rowidRangeOf(Database& d, const std::string& table, const QString& sourceId)
{
    Statement statement = d.cached("SELECT min(rowid), max(rowid) FROM " + table + " WHERE source_id = ?");
    statement.bindText(1, QStringView(sourceId));
    if (!statement.step() || statement.isNull(0))
        return std::nullopt;
    return RowidRange{statement.columnInt64(0), statement.columnInt64(1)};
}

// Calls each(from, to) over consecutive windows of rowids that cover the range.
template <typename Each> void forEachRowidWindow(const std::optional<RowidRange>& range, const Each& each)
{
    if (!range)
        return;
    for (qint64 from = range->first;;) {
        const qint64 to = range->last - from < kSwitchWindowRows ? range->last : from + kSwitchWindowRows - 1;
        each(from, to);
        if (to == range->last)
            return;
        from = to + 1;
    }
}

std::string deleteWindowSql(const std::string& table)
{
    return "DELETE FROM " + table + " WHERE rowid BETWEEN ? AND ? AND +source_id = ?";
}

void deleteRowsOf(Database& d, const std::string& table, const QString& sourceId)
{
    const std::string deleteWindow = deleteWindowSql(table);
    forEachRowidWindow(rowidRangeOf(d, table, sourceId),
                       [&](qint64 from, qint64 to) { d.execute(deleteWindow, from, to, sourceId); });
}

// Until the end of the swap no other connection swaps on this file or repairs its index.
void beginSwap(Database& d, const std::shared_ptr<SwapState>& state, const FtsIndexSchema* index,
               const QString& staging, bool flag)
{
    state->lock.emplace(CatalogSwapLock::take(d.path()));
    try {
        state->turn.emplace(CatalogWriteTurn::forSwap(d.path()));
        // The flag may be older than the file: the per-source index statements need the table
        // and its triggers as they are now.
        state->wasReady = flag && ftsTableExists(d, *index) && ftsTriggersPresent(d, *index);
        d.setPragma("cache_size", kSwapCacheKiB);
        state->triggersDropped = true;
        dropFtsTriggers(d, *index);
        // Rows staged by a run that quit: they never reached the index.
        deleteRowsOf(d, index->names.contentTable, staging);
    } catch (...) {
        finishSwap(d, *state, *index);
        throw;
    }
}

struct SwapCommit {
    std::string table;
    QString sourceId;
    QString staging;
    qint64 renameFrom = 0;
    bool refuseEmpty = false;
    qint64 count = 0;
    SwapKeeper keep;
};

std::optional<bool> commitSwap(Database& d, const std::shared_ptr<SwapState>& state, const FtsIndexSchema* index,
                               const SwapCommit& c)
{
    if (c.refuseEmpty && c.count == 0) {
        const qint64 existing =
            d.queryValue<qint64>("SELECT COUNT(*) AS total FROM " + c.table + " WHERE source_id = ?", c.sourceId)
                .value_or(0);
        if (existing > 0)
            throw EmptyLiveIndexReplaceException(c.sourceId, existing);
    }
    // Held through the switch and the index work after it, until finishSwap drops the turn.
    state->turn->holdForSwitch();
    Transaction transaction(d, TransactionMode::Immediate);
    const bool indexed = state->wasReady;
    if (indexed) {
        forEachRowidWindow(rowidRangeOf(d, c.table, c.sourceId), [&](qint64 from, qint64 to) {
            d.execute(index->deleteSourceFromIndex, from, to, c.sourceId);
        });
    }
    // Rows kept go out of the index with the others and come back with the staged ones.
    if (c.keep)
        c.keep(d, c.sourceId, c.staging, stagingIdPrefix(c.sourceId));
    deleteRowsOf(d, c.table, c.sourceId);
    const std::string renameWindow = "UPDATE " + c.table +
                                     " SET id = substr(id, ?), source_id = ? WHERE rowid BETWEEN ? AND ? AND "
                                     "+source_id = ?";
    forEachRowidWindow(rowidRangeOf(d, c.table, c.staging), [&](qint64 from, qint64 to) {
        d.execute(renameWindow, c.renameFrom, c.sourceId, from, to, c.staging);
        if (indexed)
            d.execute(index->insertSourceIntoIndex, from, to, c.sourceId);
    });
    transaction.commit();
    return finishSwap(d, *state, *index);
}

std::optional<bool> discardSwap(Database& d, const std::shared_ptr<SwapState>& state, const FtsIndexSchema* index,
                                const QString& staging)
{
    std::exception_ptr deleteError;
    try {
        deleteRowsOf(d, index->names.contentTable, staging);
    } catch (...) {
        deleteError = std::current_exception();
    }
    const auto ready = finishSwap(d, *state, *index);
    if (deleteError)
        std::rethrow_exception(deleteError);
    return ready;
}

// A free coroutine: its frame owns the parameters, where a lambda's would point into the closure.
QCoro::Task<void> commitChunk(SqliteExecutor* db, std::shared_ptr<SwapState> state, std::shared_ptr<qint64> written,
                              SwapChunkJob job, qint64 rows)
{
    if (rows <= 0)
        co_return;
    *written += rows;
    co_await db->run(databaseJob(&writeChunk, std::move(state), std::move(job)));
}

SwapSink chunkSink(SqliteExecutor* db, std::shared_ptr<SwapState> state, std::shared_ptr<qint64> written)
{
    return [db, state, written](SwapChunkJob job, qint64 rows) {
        return commitChunk(db, state, written, std::move(job), rows);
    };
}

} // namespace

QCoro::Task<void> CatalogStoreBase::swapSourceRows(QString sourceId, FtsIndexSchema fts, bool refuseEmpty,
                                                   std::function<QCoro::Task<void>(SwapSink)> produce, SwapKeeper keep)
{
    co_await m_writeLock.acquire();
    SqliteExecutor* db = nullptr;
    try {
        db = co_await database();
    } catch (...) {
        m_writeLock.release();
        throw;
    }
    const QString staging = stagingSourceId(sourceId);
    const qint64 renameFrom = stagingIdPrefix(sourceId).size() + 1;
    const FtsIndexSchema* index = &fts;
    const std::string table = fts.names.contentTable;
    auto state = std::make_shared<SwapState>();

    std::exception_ptr startError;
    try {
        co_await db->run(databaseJob(&beginSwap, state, index, staging, m_ftsReady));
    } catch (...) {
        startError = std::current_exception();
    }
    if (startError) {
        m_writeLock.release();
        std::rethrow_exception(startError);
    }

    auto written = std::make_shared<qint64>(0);
    std::exception_ptr failure;
    std::optional<bool> readyAfter;
    try {
        QCoro::Task<void> produced = produce(chunkSink(db, state, written));
        co_await std::move(produced);
        SwapCommit commit{table, sourceId, staging, renameFrom, refuseEmpty, *written, keep};
        readyAfter = co_await db->run(databaseJob(&commitSwap, state, index, std::move(commit)));
    } catch (...) {
        failure = std::current_exception();
    }

    if (failure) {
        try {
            readyAfter = co_await db->run(databaseJob(&discardSwap, state, index, staging));
        } catch (...) {
            // The staged rows could not go: that error is the one passed on (the next swap of the
            // source removes them).
            failure = std::current_exception();
        }
    }
    if (readyAfter)
        m_ftsReady = *readyAfter;
    m_writeLock.release();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace ostrel
