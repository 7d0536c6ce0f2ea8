// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "sync/sync_model.h"
#include "sync/user_data_records.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <variant>
#include <vector>

namespace ostrel {

class Database;
class SqliteExecutor;

// The sync queue's file in the app's folder, apart from the user-data file.
inline const QString kSyncQueueDatabaseFileName = QStringLiteral("ostrel_sync_v2.db");

// Per account and profile: the outbox of writes the server has not accepted yet, the pull
// cursor, the writes it refused, and the pulled changes left out because a local write of the
// same record was queued (applied after all if that write is refused). Every call names its
// scope, so a round keeps to the profile it started with; its SQL runs on the store's thread.
class SyncQueueStore {
public:
    using ScopeGetter = std::function<std::optional<UserDataScope>()>;

    SyncQueueStore(QString databasePath, ScopeGetter scope, Clock& clock);
    ~SyncQueueStore();
    SyncQueueStore(const SyncQueueStore&) = delete;
    SyncQueueStore& operator=(const SyncQueueStore&) = delete;

    // The signed-in account and chosen profile, none unless both are given.
    std::optional<UserDataScope> syncScope() const { return m_scope ? m_scope() : std::nullopt; }

    // Replaces the queued write of the same record whole (it takes its place in the order by its
    // own creation time); nothing without a scope.
    QCoro::Task<void> insertSyncOutboxRow(SyncOp op);
    // The oldest writes first.
    QCoro::Task<std::vector<SyncOp>> readSyncOutbox(UserDataScope scope, int limit);
    QCoro::Task<int> countSyncOutbox(UserDataScope scope);
    QCoro::Task<void> deleteAckedSyncOps(UserDataScope scope, QStringList opIds);
    // Moves the op to the quarantine in one transaction: never both queued and quarantined.
    QCoro::Task<void> quarantineSyncOp(UserDataScope scope, SyncOp op, QString reason);
    QCoro::Task<int> countQuarantined(UserDataScope scope);

    QCoro::Task<SyncCursor> loadSyncCursor(UserDataScope scope);
    QCoro::Task<void> saveSyncCursor(UserDataScope scope, SyncCursor cursor);
    // When the scope's cursor was last saved: the time of the last pull that ended well.
    QCoro::Task<std::optional<Micros>> lastSyncTime(UserDataScope scope);

    // Of the given coalesce keys, those with a write queued in the scope, or, for kinds shared
    // by the account, in any profile of the account. Each key is looked up by index.
    QCoro::Task<std::set<QString>> pendingKeysAmong(UserDataScope scope, std::vector<QString> keys);
    // The coalesce keys of every queued write of the kind in the scope (and, for kinds shared by
    // the account, in its other profiles): the records a snapshot must leave as they are.
    QCoro::Task<std::set<QString>> pendingKeysOfKind(UserDataScope scope, SyncEntity kind);
    // The op id queued for the record now, none when nothing is queued.
    QCoro::Task<std::optional<QString>> queuedOpIdFor(UserDataScope scope, QString coalesceKey);

    // A pulled change left out for a queued write; the newest one per record is kept.
    QCoro::Task<void> rememberSkippedChanges(UserDataScope scope, std::vector<SyncChange> changes);
    // The kept change of the record, taken out; none when none is kept.
    QCoro::Task<std::optional<SyncChange>> takeSkippedChange(UserDataScope scope, QString coalesceKey);
    QCoro::Task<void> forgetSkippedChanges(UserDataScope scope, QStringList coalesceKeys);

    // Every row of the account, all its profiles (the sign-out wipe).
    QCoro::Task<void> deleteAccountRows(QString accountId);
    // Every cursor of every account: the next pull starts from the beginning (the local reset).
    QCoro::Task<void> deleteAllCursors();
    // Closes the file once the calls under way are done; the next call opens it again.
    QCoro::Task<void> close();

private:
    SqliteExecutor& executor();

    ScopeGetter m_scope;
    Clock& m_clock;
    std::function<Database()> m_opener;
    std::unique_ptr<SqliteExecutor> m_executor;
};

// One write taken into the outbox; a failure is answered ("could not queue sync op"), not thrown.
class SyncOpQueue {
public:
    explicit SyncOpQueue(std::shared_ptr<SyncQueueStore> store)
        : m_store(std::move(store))
    {
    }
    QCoro::Task<SyncStepResult<std::monostate>> queueSyncOp(SyncOp op);

private:
    std::shared_ptr<SyncQueueStore> m_store;
};

} // namespace ostrel
