// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sync_engine/sync_queue_store.h"

#include "sqlite/database.h"
#include "sqlite/migrations.h"
#include "sqlite/sqlite_executor.h"
#include "sqlite/statement.h"
#include "sqlite/transaction.h"
#include "sync/sync_time.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

namespace ostrel {

namespace {

// Keeps the sync queue in SQLite: writes waiting to be pushed, refused writes, pull cursors and
// server changes put aside, stored by account and profile. The coroutines that read or write rows
// pack a free function with copies of its arguments through queueJob and await it on the store's
// executor, which is created at first use. The outbox is keyed by coalesce key, so a scope has at
// most one queued write per key; the op id tells a queued write from the one it replaced. Work
// over several rows or tables is mostly wrapped in a transaction.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS sync_outbox (account_id TEXT NOT NULL, profile_id TEXT NOT NULL,"
    " coalesce_key TEXT NOT NULL, op_id TEXT NOT NULL, entity TEXT NOT NULL, action TEXT NOT NULL,"
    " identity TEXT NOT NULL, data TEXT, device_id TEXT, created_at TEXT NOT NULL,"
    " PRIMARY KEY (account_id, profile_id, coalesce_key));"
    "CREATE INDEX IF NOT EXISTS idx_sync_outbox_account_key ON sync_outbox(account_id, coalesce_key);"
    "CREATE INDEX IF NOT EXISTS idx_sync_outbox_op ON sync_outbox(account_id, profile_id, op_id);"
    "CREATE TABLE IF NOT EXISTS sync_cursor (account_id TEXT NOT NULL, profile_id TEXT NOT NULL, cursor TEXT,"
    " updated_at TEXT NOT NULL, PRIMARY KEY (account_id, profile_id));"
    "CREATE TABLE IF NOT EXISTS sync_quarantine (account_id TEXT NOT NULL, profile_id TEXT NOT NULL,"
    " op_id TEXT NOT NULL, entity TEXT NOT NULL, action TEXT NOT NULL, identity TEXT NOT NULL, reason TEXT NOT NULL,"
    " quarantined_at TEXT NOT NULL, PRIMARY KEY (account_id, profile_id, op_id));"
    "CREATE TABLE IF NOT EXISTS sync_skipped (account_id TEXT NOT NULL, profile_id TEXT NOT NULL,"
    " coalesce_key TEXT NOT NULL, change TEXT NOT NULL, PRIMARY KEY (account_id, profile_id, coalesce_key));";

Database openSyncQueueDatabase(const QString& path)
{
    // SQLite creates a missing database file but not the folder it lies in.
    QDir().mkpath(QFileInfo(path).absolutePath());
    Migrations migrations;
    migrations.version = 1;
    migrations.create = [](Database& db) { db.exec(kSchema); };
    OpenOptions options;
    options.wal = true;
    Database db = openMigrated(path, options, migrations);
    // Run again on each open. Since the statements say IF NOT EXISTS, existing tables are left
    // alone and a missing one is created. A column added to an existing table's text here would
    // not reach a database that already has that table.
    db.exec(kSchema);
    return db;
}

// A job for the store's thread over copies of its arguments, made outside the coroutines.
template <typename Fn, typename... Args> auto queueJob(Fn fn, Args... args)
{
    // The lambda is not mutable, so its captures are const and `fn` receives fresh copies at each
    // run. Argument types must therefore be copyable, even when the caller moves them in.
    return [fn, args...](Database& db) { return fn(db, args...); };
}

QString jsonText(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Text that does not hold a JSON object gives an empty object rather than an error.
QJsonObject objectOf(const QString& text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

// A second write with the same coalesce key replaces the queued row, op id included, so only the
// latest is sent. The replacing row also gets a new rowid, which places it behind others with the
// same created_at.
void insertRow(Database& db, UserDataScope scope, SyncOp op)
{
    db.execute("INSERT OR REPLACE INTO sync_outbox (account_id, profile_id, coalesce_key, op_id, entity, action,"
               " identity, data, device_id, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
               scope.accountId, scope.profileId, op.coalesceKey(), op.opId, syncEntityWire(op.kind),
               enumWireText(op.action), jsonText(op.identity.toJson()),
               op.data ? std::optional<QString>(jsonText(*op.data)) : std::nullopt, op.deviceId,
               formatSyncTime(op.createdAt));
}

std::vector<SyncOp> readRows(Database& db, UserDataScope scope, int limit)
{
    // Oldest first, with rowid deciding between equal times. created_at is compared as text, so
    // the order follows time only as long as formatSyncTime writes a form that sorts that way.
    Statement rows = db.cached("SELECT op_id, entity, action, identity, data, created_at, device_id FROM sync_outbox"
                               " WHERE account_id = ?1 AND profile_id = ?2 ORDER BY created_at ASC, rowid ASC"
                               " LIMIT ?3");
    rows.bindAll(scope.accountId, scope.profileId, qint64(limit));
    std::vector<SyncOp> ops;
    while (rows.step()) {
        const std::optional<SyncEntity> kind =
            syncEntityFromWire(rows.get<std::optional<QString>>(1).value_or(QString()));
        if (!kind)
            continue; // stays in the table
        SyncOp op;
        op.opId = rows.get<std::optional<QString>>(0).value_or(QString());
        op.kind = *kind;
        op.action = syncActionFromStored(rows.get<std::optional<QString>>(2).value_or(QString()));
        op.identity = SyncIdentity::fromJsonText(rows.get<std::optional<QString>>(3).value_or(QStringLiteral("{}")));
        // A NULL column, or text that is not a JSON object, leaves op.data unset.
        if (const std::optional<QString> data = rows.get<std::optional<QString>>(4)) {
            const QJsonDocument document = QJsonDocument::fromJson(data->toUtf8());
            if (document.isObject())
                op.data = document.object();
        }
        // An unreadable time becomes kSyncEpoch, so the op is still returned instead of failing
        // the whole read.
        op.createdAt = parseSyncTime(rows.get<std::optional<QString>>(5).value_or(QString())).value_or(kSyncEpoch);
        op.deviceId = rows.get<std::optional<QString>>(6);
        ops.push_back(std::move(op));
    }
    return ops;
}

// `sql` must take the account as ?1 and the profile as ?2, since exactly these two are bound,
// whichever table it counts.
int countRows(Database& db, UserDataScope scope, std::string sql)
{
    return int(db.queryValue<qint64>(sql, scope.accountId, scope.profileId).value_or(0));
}

// Deletes by op id and not by coalesce key: a newer write that replaced the row while the push was
// under way carries its own op id and stays queued.
void deleteAcked(Database& db, UserDataScope scope, QStringList opIds)
{
    Transaction transaction(db, TransactionMode::Immediate);
    Statement statement = db.cached("DELETE FROM sync_outbox WHERE account_id = ?1 AND profile_id = ?2 AND op_id = ?3");
    for (const QString& id : opIds) {
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so each
        // pass resets first.
        statement.reset();
        statement.bindAll(scope.accountId, scope.profileId, id);
        statement.run();
    }
    transaction.commit();
}

void quarantine(Database& db, UserDataScope scope, SyncOp op, QString reason, QString now)
{
    // One transaction for the insert and the delete, so an interruption cannot leave the op in
    // both tables or in neither.
    Transaction transaction(db, TransactionMode::Immediate);
    db.execute("INSERT OR REPLACE INTO sync_quarantine (account_id, profile_id, op_id, entity, action, identity,"
               " reason, quarantined_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
               scope.accountId, scope.profileId, op.opId, syncEntityWire(op.kind), enumWireText(op.action),
               jsonText(op.identity.toJson()), reason, now);
    db.execute("DELETE FROM sync_outbox WHERE account_id = ?1 AND profile_id = ?2 AND op_id = ?3", scope.accountId,
               scope.profileId, op.opId);
    transaction.commit();
}

// A scope without a row and a row whose cursor is NULL both come back as a cursor without a value.
SyncCursor loadCursor(Database& db, UserDataScope scope)
{
    Statement row = db.cached("SELECT cursor FROM sync_cursor WHERE account_id = ?1 AND profile_id = ?2 LIMIT 1");
    row.bindAll(scope.accountId, scope.profileId);
    if (!row.step())
        return {};
    return SyncCursor{row.get<std::optional<QString>>(0)};
}

// Replaces the scope's single row. The time is renewed even when the cursor is the same as before,
// and cursorTime reads it as the last sync.
void saveCursor(Database& db, UserDataScope scope, std::optional<QString> cursor, QString now)
{
    db.execute(
        "INSERT OR REPLACE INTO sync_cursor (account_id, profile_id, cursor, updated_at) VALUES (?1, ?2, ?3, ?4)",
        scope.accountId, scope.profileId, cursor, now);
}

// Gives no time for a scope that has never saved a cursor.
std::optional<Micros> cursorTime(Database& db, UserDataScope scope)
{
    Statement row = db.cached("SELECT updated_at FROM sync_cursor WHERE account_id = ?1 AND profile_id = ?2 LIMIT 1");
    row.bindAll(scope.accountId, scope.profileId);
    if (!row.step())
        return std::nullopt;
    return parseSyncTime(row.get<std::optional<QString>>(0).value_or(QString()));
}

// Looks each key up in the given profile first. Kinds that belong to the whole account are then
// looked up across its profiles, because a write queued under one profile concerns the same record
// in the others.
std::set<QString> pendingAmong(Database& db, UserDataScope scope, std::vector<QString> keys)
{
    Statement own =
        db.cached("SELECT 1 FROM sync_outbox WHERE account_id = ?1 AND profile_id = ?2 AND coalesce_key = ?3 LIMIT 1");
    Statement shared = db.cached("SELECT 1 FROM sync_outbox WHERE account_id = ?1 AND coalesce_key = ?2 LIMIT 1");
    std::set<QString> pending;
    for (const QString& key : keys) {
        if (pending.contains(key))
            continue;
        own.reset();
        own.bindAll(scope.accountId, scope.profileId, key);
        bool queued = own.step();
        if (!queued) {
            // The kind is the part of the key before the first '|', so \"a|b\" is looked up as
            // \"a\". A key whose kind is unknown counts only when this profile has it queued.
            const std::optional<SyncEntity> kind = syncEntityFromWire(key.section(QLatin1Char('|'), 0, 0));
            if (kind && isAccountScoped(*kind)) {
                shared.reset();
                shared.bindAll(scope.accountId, key);
                queued = shared.step();
            }
        }
        if (queued)
            pending.insert(key);
    }
    return pending;
}

std::set<QString> pendingOfKind(Database& db, UserDataScope scope, SyncEntity kind)
{
    const bool shared = isAccountScoped(kind);
    Statement rows = db.cached(shared ? "SELECT coalesce_key FROM sync_outbox WHERE account_id = ?1 AND entity = ?2"
                                      : "SELECT coalesce_key FROM sync_outbox WHERE account_id = ?1 AND entity = ?2"
                                        " AND profile_id = ?3");
    // The account-wide query has no ?3, so the profile is bound only for the other one; the two
    // branches must stay in step with the SQL above.
    if (shared)
        rows.bindAll(scope.accountId, syncEntityWire(kind));
    else
        rows.bindAll(scope.accountId, syncEntityWire(kind), scope.profileId);
    std::set<QString> keys;
    while (rows.step())
        keys.insert(rows.get<QString>(0));
    return keys;
}

std::optional<QString> queuedOpId(Database& db, UserDataScope scope, QString key)
{
    return db.queryValue<QString>(
        "SELECT op_id FROM sync_outbox WHERE account_id = ?1 AND profile_id = ?2 AND coalesce_key = ?3",
        scope.accountId, scope.profileId, key);
}

// takeSkipped hands this text to syncChangeFromJson, so the names written here must be the ones
// that function reads. Absent data and origin device are left out, not written as null.
QJsonObject changeJson(const SyncChange& change)
{
    QJsonObject out{{QStringLiteral("kind"), syncEntityWire(change.kind)},
                    {QStringLiteral("identity"), change.identity.toJson()},
                    {QStringLiteral("deleted"), change.deleted},
                    {QStringLiteral("updated_at"), formatSyncTime(change.updatedAt)}};
    if (change.data)
        out.insert(QStringLiteral("data"), *change.data);
    if (change.originDevice)
        out.insert(QStringLiteral("origin_device"), *change.originDevice);
    return out;
}

// A later change for the same key replaces the one put aside before, also within one list, so the
// last one wins.
void rememberSkipped(Database& db, UserDataScope scope, std::vector<SyncChange> changes)
{
    Transaction transaction(db, TransactionMode::Immediate);
    Statement statement = db.cached("INSERT OR REPLACE INTO sync_skipped (account_id, profile_id, coalesce_key, change)"
                                    " VALUES (?1, ?2, ?3, ?4)");
    for (const SyncChange& change : changes) {
        statement.reset();
        statement.bindAll(scope.accountId, scope.profileId, change.coalesceKey(), jsonText(changeJson(change)));
        statement.run();
    }
    transaction.commit();
}

// Removes the row it answers from, so a change is handed out once; a further call for the key
// finds nothing until another is put aside.
std::optional<SyncChange> takeSkipped(Database& db, UserDataScope scope, QString key)
{
    const std::optional<QString> text = db.queryValue<QString>(
        "SELECT change FROM sync_skipped WHERE account_id = ?1 AND profile_id = ?2 AND coalesce_key = ?3",
        scope.accountId, scope.profileId, key);
    if (!text)
        return std::nullopt;
    db.execute("DELETE FROM sync_skipped WHERE account_id = ?1 AND profile_id = ?2 AND coalesce_key = ?3",
               scope.accountId, scope.profileId, key);
    return syncChangeFromJson(objectOf(*text));
}

void forgetSkipped(Database& db, UserDataScope scope, QStringList keys)
{
    Transaction transaction(db, TransactionMode::Immediate);
    Statement statement =
        db.cached("DELETE FROM sync_skipped WHERE account_id = ?1 AND profile_id = ?2 AND coalesce_key = ?3");
    for (const QString& key : keys) {
        statement.reset();
        statement.bindAll(scope.accountId, scope.profileId, key);
        statement.run();
    }
    transaction.commit();
}

// Clears the account under every profile. A table added to the schema with an account_id column
// needs its own line here, or its rows stay behind.
void deleteAccount(Database& db, QString accountId)
{
    Transaction transaction(db, TransactionMode::Immediate);
    for (const char* sql :
         {"DELETE FROM sync_outbox WHERE account_id = ?1", "DELETE FROM sync_cursor WHERE account_id = ?1",
          "DELETE FROM sync_quarantine WHERE account_id = ?1", "DELETE FROM sync_skipped WHERE account_id = ?1"})
        db.execute(sql, accountId);
    transaction.commit();
}

// Covers all accounts and profiles and leaves the queued writes alone. The next pull of each scope
// then starts from a cursor without a value.
void deleteCursors(Database& db) { db.execute("DELETE FROM sync_cursor"); }

} // namespace

// Only stores how to open the database; the executor that uses the opener is created later. The
// opener is kept so the store can be used again after close(). The clock is held by reference and
// must outlive the store.
SyncQueueStore::SyncQueueStore(QString databasePath, ScopeGetter scope, Clock& clock)
    : m_scope(std::move(scope))
    , m_clock(clock)
    , m_opener([path = std::move(databasePath)] { return openSyncQueueDatabase(path); })
{
}

// Defined here, where SqliteExecutor is a complete type, as deleting it through the unique_ptr
// requires.
SyncQueueStore::~SyncQueueStore() = default;

// The test and the creation take no lock, so calls into the store must not run at the same time on
// different threads.
SqliteExecutor& SyncQueueStore::executor()
{
    if (!m_executor)
        m_executor = std::make_unique<SqliteExecutor>(QStringLiteral("sync-queue"), m_opener);
    return *m_executor;
}

// Files the write under the scope current at the time of the call, unlike the other calls, which
// are given theirs. Without a current scope nothing is written and the task ends normally.
QCoro::Task<void> SyncQueueStore::insertSyncOutboxRow(SyncOp op)
{
    const std::optional<UserDataScope> current = syncScope();
    if (!current)
        co_return;
    co_await executor().run(queueJob(&insertRow, *current, std::move(op)));
}

QCoro::Task<std::vector<SyncOp>> SyncQueueStore::readSyncOutbox(UserDataScope scope, int limit)
{
    co_return co_await executor().run(queueJob(&readRows, std::move(scope), limit));
}

QCoro::Task<int> SyncQueueStore::countSyncOutbox(UserDataScope scope)
{
    co_return co_await executor().run(
        queueJob(&countRows, std::move(scope),
                 std::string("SELECT COUNT(*) FROM sync_outbox WHERE account_id = ?1 AND profile_id = ?2")));
}

QCoro::Task<int> SyncQueueStore::countQuarantined(UserDataScope scope)
{
    co_return co_await executor().run(
        queueJob(&countRows, std::move(scope),
                 std::string("SELECT COUNT(*) FROM sync_quarantine WHERE account_id = ?1 AND profile_id = ?2")));
}

QCoro::Task<void> SyncQueueStore::deleteAckedSyncOps(UserDataScope scope, QStringList opIds)
{
    // An empty list returns before executor(), which spares a transaction and does not open the
    // store just for that.
    if (opIds.isEmpty())
        co_return;
    co_await executor().run(queueJob(&deleteAcked, std::move(scope), std::move(opIds)));
}

QCoro::Task<void> SyncQueueStore::quarantineSyncOp(UserDataScope scope, SyncOp op, QString reason)
{
    // The quarantine time is formatted here, before the job is handed over, so m_clock is not read
    // from within the job.
    co_await executor().run(
        queueJob(&quarantine, std::move(scope), std::move(op), std::move(reason), formatSyncTime(m_clock.now())));
}

QCoro::Task<SyncCursor> SyncQueueStore::loadSyncCursor(UserDataScope scope)
{
    co_return co_await executor().run(queueJob(&loadCursor, std::move(scope)));
}

QCoro::Task<void> SyncQueueStore::saveSyncCursor(UserDataScope scope, SyncCursor cursor)
{
    co_await executor().run(queueJob(&saveCursor, std::move(scope), cursor.value, formatSyncTime(m_clock.now())));
}

QCoro::Task<std::optional<Micros>> SyncQueueStore::lastSyncTime(UserDataScope scope)
{
    co_return co_await executor().run(queueJob(&cursorTime, std::move(scope)));
}

QCoro::Task<std::set<QString>> SyncQueueStore::pendingKeysAmong(UserDataScope scope, std::vector<QString> keys)
{
    if (keys.empty())
        co_return std::set<QString>{};
    co_return co_await executor().run(queueJob(&pendingAmong, std::move(scope), std::move(keys)));
}

QCoro::Task<std::set<QString>> SyncQueueStore::pendingKeysOfKind(UserDataScope scope, SyncEntity kind)
{
    co_return co_await executor().run(queueJob(&pendingOfKind, std::move(scope), kind));
}

QCoro::Task<std::optional<QString>> SyncQueueStore::queuedOpIdFor(UserDataScope scope, QString coalesceKey)
{
    co_return co_await executor().run(queueJob(&queuedOpId, std::move(scope), std::move(coalesceKey)));
}

QCoro::Task<void> SyncQueueStore::rememberSkippedChanges(UserDataScope scope, std::vector<SyncChange> changes)
{
    if (changes.empty())
        co_return;
    co_await executor().run(queueJob(&rememberSkipped, std::move(scope), std::move(changes)));
}

QCoro::Task<std::optional<SyncChange>> SyncQueueStore::takeSkippedChange(UserDataScope scope, QString coalesceKey)
{
    co_return co_await executor().run(queueJob(&takeSkipped, std::move(scope), std::move(coalesceKey)));
}

QCoro::Task<void> SyncQueueStore::forgetSkippedChanges(UserDataScope scope, QStringList coalesceKeys)
{
    if (coalesceKeys.isEmpty())
        co_return;
    co_await executor().run(queueJob(&forgetSkipped, std::move(scope), std::move(coalesceKeys)));
}

QCoro::Task<void> SyncQueueStore::deleteAccountRows(QString accountId)
{
    co_await executor().run(queueJob(&deleteAccount, std::move(accountId)));
}

QCoro::Task<void> SyncQueueStore::deleteAllCursors() { co_await executor().run(queueJob(&deleteCursors)); }

// The executor is moved out before the wait. A call that arrives while it closes gets a new
// executor instead of the closing one, and a second close() finds nothing to do.
QCoro::Task<void> SyncQueueStore::close()
{
    std::unique_ptr<SqliteExecutor> closing = std::move(m_executor);
    if (closing)
        co_await closing->close();
}

// Turns any exception from the store into a SyncFailed value holding a SyncQueueError, so callers
// check the result instead of catching.
QCoro::Task<SyncStepResult<std::monostate>> SyncOpQueue::queueSyncOp(SyncOp op)
{
    try {
        co_await m_store->insertSyncOutboxRow(std::move(op));
    } catch (...) {
        co_return SyncFailed{SyncQueueError(std::current_exception())};
    }
    co_return SyncOk<std::monostate>{};
}

} // namespace ostrel
