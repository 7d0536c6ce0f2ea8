#include "storage/catalog_store_base.h"

#include "folders/folders.h"
#include "sqlite/transaction.h"
#include "storage/catalog_sql.h"
#include "storage/staging_swap.h"

#include <QDir>

#include <stdexcept>
#include <utility>

namespace ostrel {

void AsyncLock::release()
{
    if (m_waiters.empty()) {
        m_locked = false;
        return;
    }
    // The lock passes straight to the next waiter, so nobody can slip in between.
    auto next = m_waiters.front();
    m_waiters.pop_front();
    next.resume();
}

CatalogStoreBase::DirectoryProvider CatalogStoreBase::applicationSupportDirectory()
{
    return []() -> QCoro::Task<QString> { co_return Folders::applicationSupport(); };
}

CatalogStoreBase::DirectoryProvider CatalogStoreBase::fixedDirectory(QString path)
{
    return [path = std::move(path)]() -> QCoro::Task<QString> { co_return path; };
}

CatalogStoreBase::CatalogStoreBase(StoreTraits traits, DirectoryProvider directoryProvider)
    : m_traits(std::move(traits)), m_directoryProvider(std::move(directoryProvider))
{
    if (!m_directoryProvider)
        m_directoryProvider = applicationSupportDirectory();
}

CatalogStoreBase::~CatalogStoreBase() = default;

QCoro::Task<SqliteExecutor*> CatalogStoreBase::database()
{
    if (m_executor) {
        if (m_recheckFts) {
            m_recheckFts = false;
            auto ensure = m_traits.ensureFtsUsable;
            // Closures are never built inside a co_await expression: GCC 12 destroys them twice.
            auto recheck = [ensure](Database& db) { return ensure(db); };
            const bool ready = co_await m_executor->run(std::move(recheck));
            m_ftsReady = ready;
        }
        if (m_executor)
            co_return m_executor.get();
    }
    if (m_pendingOpen) {
        auto attempt = m_pendingOpen;
        co_await OpenAwaiter{attempt};
        if (!m_executor)
            throw std::runtime_error("catalogue database closed while it was opening");
        co_return m_executor.get();
    }

    auto attempt = std::make_shared<OpenAttempt>();
    m_pendingOpen = attempt;
    try {
        co_await openNow(attempt);
    } catch (...) {
        attempt->error = std::current_exception();
    }
    if (m_pendingOpen == attempt)
        m_pendingOpen.reset();
    attempt->done = true;
    auto waiters = std::move(attempt->waiters);
    for (auto waiter : waiters)
        waiter.resume();
    if (attempt->error)
        std::rethrow_exception(attempt->error);
    co_return m_executor.get();
}

QCoro::Task<void> CatalogStoreBase::openNow(std::shared_ptr<OpenAttempt>)
{
    const QString directory = co_await m_directoryProvider();
    Folders::makePrivate(directory);
    const QString path = QDir(directory).filePath(m_traits.fileName);
    auto openConnection = m_traits.openConnection;
    SqliteExecutor::Opener opener = [openConnection, path] { return openConnection(path); };
    auto executor = co_await SqliteExecutor::open(m_traits.executorName, std::move(opener));
    auto ensure = m_traits.ensureFtsUsable;
    auto logOpened = m_traits.logOpened;
    auto checkAndLog = [ensure, logOpened](Database& db) {
        const bool ok = ensure(db);
        if (logOpened)
            logOpened(db, ok);
        return ok;
    };
    const bool ready = co_await executor->run(std::move(checkAndLog));
    m_executor = std::move(executor);
    m_ftsReady = ready;
    m_recheckFts = false;
}

QCoro::Task<void> CatalogStoreBase::closeStoreDatabase()
{
    if (m_pendingOpen) {
        auto attempt = m_pendingOpen;
        try {
            co_await OpenAwaiter{attempt};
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

struct SwapSql {
    std::string deleteSource;
    std::string countSource;
    std::string countAll;
    std::string ftsDeleteSource;
    std::string ftsInsertSource;
};

SwapSql swapSqlFor(const FtsIndexSpec& fts)
{
    const std::string table = fts.contentTable;
    const std::string index = fts.ftsTable;
    const std::string column = fts.column;
    SwapSql sql;
    sql.deleteSource = "DELETE FROM " + table + " WHERE source_id = ?";
    sql.countSource = "SELECT COUNT(*) AS total FROM " + table + " WHERE source_id = ?";
    sql.countAll = "SELECT COUNT(*) AS total FROM " + table;
    // In rowid order: FTS5 appends to its lists instead of merging into them.
    sql.ftsDeleteSource = "INSERT INTO " + index + "(" + index + ", rowid, " + column + ") SELECT 'delete', rowid, " +
                          column + " FROM " + table + " WHERE source_id = ? ORDER BY rowid";
    sql.ftsInsertSource = "INSERT INTO " + index + "(rowid, " + column + ") SELECT rowid, " + column + " FROM " +
                          table + " WHERE source_id = ? ORDER BY rowid";
    return sql;
}

// The page cache of a bulk swap: its inserts touch far more index pages than the 4000 KiB kept
// for reading, and spilling them to the WAL mid-transaction costs more than the inserts.
constexpr std::int64_t kSwapCacheKiB = -65536;
constexpr std::int64_t kReadCacheKiB = -4000;

} // namespace

QCoro::Task<void> CatalogStoreBase::swapSourceRows(QString sourceId, const FtsIndexSpec& fts, bool refuseEmpty,
                                                   std::function<QCoro::Task<void>(SwapSink)> produce)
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
    const SwapSql sql = swapSqlFor(fts);
    const FtsIndexSpec* index = &fts;

    // One transaction holds the whole swap, so the new rows go straight under the source's real
    // ids: other connections see the old rows until the commit, never the triggers gone or half a
    // source, and a run that dies half-way leaves nothing behind.
    struct SwapState {
        std::unique_ptr<Transaction> transaction;
        qint64 existing = 0;
        // A source holding a large share of the rows is re-indexed by one rebuild at the end:
        // deleting its rows from the index one by one costs more than indexing everything again.
        bool rebuildAtEnd = false;
    };
    auto state = std::make_shared<SwapState>();
    std::exception_ptr startError;
    bool wasReady = false;
    try {
        const bool flag = m_ftsReady;
        auto begin = [state, sourceId, staging, sql, index, flag](Database& d) {
            try {
                state->transaction = std::make_unique<Transaction>(d, TransactionMode::Immediate);
                d.setPragma("cache_size", kSwapCacheKiB);
                // The flag may be older than the file: per-source index statements need the
                // index table and its triggers to be there now.
                const bool ready = flag && sqliteObjectExists(d, "table", QString::fromLatin1(index->ftsTable)) &&
                                   ftsTriggersPresent(d, *index);
                // Rows staged by an interrupted run of an earlier version go first, while the
                // triggers still keep the index exact.
                d.execute(sql.deleteSource, staging);
                state->existing = d.queryValue<qint64>(sql.countSource, sourceId).value_or(0);
                const qint64 total = d.queryValue<qint64>(sql.countAll).value_or(0);
                state->rebuildAtEnd = !ready || (state->existing > 0 && state->existing * 3 >= total);
                dropFtsTriggers(d, *index);
                if (!state->rebuildAtEnd)
                    d.execute(sql.ftsDeleteSource, sourceId);
                d.execute(sql.deleteSource, sourceId);
                return ready;
            } catch (...) {
                state->transaction.reset();
                d.setPragma("cache_size", kReadCacheKiB);
                throw;
            }
        };
        wasReady = co_await db->run(std::move(begin));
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
        SwapSink sink = [db, written](SwapWriteJob job, qint64 rows) -> QCoro::Task<void> {
            if (rows <= 0)
                co_return;
            *written += rows;
            co_await db->run(std::move(job));
        };
        co_await produce(sink);
        const qint64 count = *written;
        auto commitSwap = [state, sourceId, sql, index, wasReady, refuseEmpty,
                           count](Database& d) -> std::optional<bool> {
            if (refuseEmpty && count == 0 && state->existing > 0)
                throw LiveIndexWouldEmptyException(sourceId, state->existing);
            if (!state->rebuildAtEnd)
                d.execute(sql.ftsInsertSource, sourceId);
            // The triggers come back inside the same transaction.
            createFtsIndex(d, *index, false);
            std::optional<bool> ready;
            // A failed rebuild keeps the new rows: search then uses LIKE until the index recovers.
            if (state->rebuildAtEnd)
                ready = rebuildFtsAfterSwap(d, *index);
            state->transaction->commit();
            state->transaction.reset();
            d.setPragma("cache_size", kReadCacheKiB);
            return ready;
        };
        readyAfter = co_await db->run(std::move(commitSwap));
    } catch (...) {
        failure = std::current_exception();
    }

    if (failure) {
        try {
            auto rollback = [state](Database& d) {
                if (state->transaction) {
                    state->transaction->rollback();
                    state->transaction.reset();
                }
                d.setPragma("cache_size", kReadCacheKiB);
            };
            co_await db->run(std::move(rollback));
            // An index that was not usable before gets one full rebuild, as after a success.
            if (!wasReady) {
                auto rebuild = [index](Database& d) {
                    createFtsIndex(d, *index, false);
                    return rebuildFtsAfterSwap(d, *index);
                };
                readyAfter = co_await db->run(std::move(rebuild));
            }
        } catch (...) {
            // The swap's own error is the one worth passing on.
        }
    }
    if (readyAfter)
        m_ftsReady = *readyAfter;
    m_writeLock.release();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace ostrel
