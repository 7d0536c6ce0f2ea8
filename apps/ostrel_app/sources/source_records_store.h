// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "core/app_error_reporter.h"
#include "preferences/preferences.h"
#include "sources/source_list_change.h"
#include "sources/source_record.h"
#include "sources/source_secret_keeper.h"
#include "sources/source_write_chain.h"
#include "state/stream.h"
#include "sync/sync_model.h"
#include "sync/sync_op_queue.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QJsonArray>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ostrel {

inline const QString kSourceRecordsGuestKey = QStringLiteral("sources.records.v2.guest");
inline const QString kSourceRecordsLegacyKey = QStringLiteral("sources.records.v1");
inline const QString kSourceRecordsAccountKeyPrefix = QStringLiteral("sources.records.v2.account.");

// "sources.records.v2.account.<id>" for a trimmed, non-empty id, else the guest key.
QString sourceRecordsKeyFor(const std::optional<QString>& accountId);

// The signed-in account's user id (none when signed out), and this device's id (none before
// it is known); both asked for at the moment they are needed.
using SourceAccountIdProvider = std::function<QCoro::Task<std::optional<QString>>()>;
using SourceDeviceIdProvider = std::function<QCoro::Task<std::optional<QString>>()>;

// Old list in, new list out; none leaves the stored list untouched.
using SourceRecordsTransform = std::function<std::optional<SourceRecordList>(const SourceRecordList&)>;

// The records of one account (or of the guest) kept as one JSON list in the preferences store.
// Writes on one key run one at a time in call order (shared by every store over the same
// preferences store, see SourceListLedger); reads do not wait for them. A change to a record's account fields queues a SyncOp.
//
// Source passwords are kept in the keychain when one is given and answers; the stored record
// then holds {"secureRef": …} in their place. Without a keychain they stay in the private
// preferences file. Lists load without reading the keychain (the record's secretRefs name what
// is not read yet); findSourceRecord and readSecrets read it, once per secret in a run.
//
// A stored record that cannot be read is skipped by loads (and reported once), and kept as it
// is by every write, so one damaged record never blocks or loses the others.
class SourceRecordsStore {
public:
    SourceRecordsStore(Preferences& preferences, AppErrorReporter& reporter, SourceAccountIdProvider accountId,
                       SyncOpQueueCallback queueSyncOp = {}, SourceDeviceIdProvider deviceId = {},
                       std::shared_ptr<SourceSecretKeeper> secrets = {}, Clock& clock = Clock::system());

    // Throws ProgramError once the preferences store is gone.
    Preferences& preferences() const;
    const std::shared_ptr<SourceSecretKeeper>& secrets() const { return m_secrets; }
    // Called once per list key when its stored text cannot be read as a list.
    void setDamagedListNotice(std::function<void(const QString& key)> notice)
    {
        m_damagedListNotice = std::move(notice);
    }
    Clock& clock() const { return *m_clock; }
    AppErrorReporter& reporter() const { return *m_reporter; }
    bool hasSyncQueue() const { return bool(m_queueSyncOp); }

    QCoro::Task<QString> sourceRecordsKey() const;
    // The stored text; with fallback, an empty account list reads the guest list, and an empty
    // guest list the v1 list.
    QCoro::Task<std::optional<QString>> readSourceRecordsJson(bool allowFallback) const;
    // Reads as well as it can: a text that is not a list (not JSON, a single value) reads as
    // empty, is told once through the damaged-list notice and set aside by the next write.
    QCoro::Task<SourceRecordList> loadSourceRecords() const;
    QCoro::Task<SourceRecordList> loadStoredSourceRecords() const;
    // Not pendingDelete, with its secrets read.
    QCoro::Task<std::optional<SourceRecord>> findSourceRecord(QString id) const;
    // As lists load it: its secrets not read.
    QCoro::Task<std::optional<SourceRecord>> findSourceRecordUnread(QString id) const;
    // The record with the secrets it still lacks read from the keychain; those the keychain does
    // not give stay missing (and referenced), so the use fails as it does without them.
    QCoro::Task<SourceRecord> readSecrets(SourceRecord record) const;
    // Not pendingDelete, by sortOrder (stable).
    QCoro::Task<SourceRecordList> listVisibleSourceRecords() const;

    // Every write goes through here. The first write on a key that holds no list yet starts
    // from what reads show (the guest list, then v1), so that it does not hide those records.
    QCoro::Task<void> updateSourceRecords(SourceRecordsTransform transform);
    QCoro::Task<void> persistSourceRecords(SourceRecordList records);

    // Runs `action` (given the key) when every earlier write on this store's key has ended.
    template <typename T> QCoro::Task<T> runSerializedSourceWrite(std::function<QCoro::Task<T>(QString key)> action)
    {
        const QString key = co_await sourceRecordsKey();
        const SourceWriteTurn turn = co_await ledger().enterWriteTurn(key);
        if constexpr (std::is_void_v<T>)
            co_await action(key);
        else
            co_return co_await action(key);
    }

    QCoro::Task<void> upsertSourceRecord(SourceRecord record);
    QCoro::Task<void> setSourceActive(QString id, bool active);
    // Takes only the record's device-only status; nothing for a missing or deleted record.
    QCoro::Task<void> saveSourceStatus(SourceRecord record);
    QCoro::Task<void> deleteSourceRecord(QString id);

    QCoro::Task<void> queueSourceUpsertOp(SourceRecord record);
    QCoro::Task<void> queueSourceDeleteOp(QString id);
    // The record's unsent write as its op: a removal for a tombstone, else the put.
    QCoro::Task<void> queueSourceOp(SourceRecord record);
    // Queues again every write the account has not taken: removals and unsent additions or edits.
    QCoro::Task<int> requeueUnsentSources();
    // The account took the source's write made at `writtenAt`: a record not changed since is
    // synced, and a removal's tombstone goes.
    QCoro::Task<void> settlePushedSource(QString id, bool deleted, Micros writtenAt);

    QCoro::Task<void> clearAccountSourceRecords(QString accountId);
    QCoro::Task<void> clearGuestSourceRecords();

    Stream<SourceListChange> sourceChanges() const { return m_changes.stream(); }

    // Server rows of the account (changes and snapshots from sync, the bootstrap list).
    QCoro::Task<void> applySourceChange(SyncChange change);
    QCoro::Task<void> applySourceRemoval(SyncChange change);
    QCoro::Task<void> applySourceSnapshot(std::vector<SyncChange> changes);
    QCoro::Task<void> applyBootstrapSources(QJsonArray rows, Micros requestTime);

    // A store over the same preferences, secrets and clock, for another account, with no sync
    // queue (used by the guest copy at sign-in).
    SourceRecordsStore withoutSyncFor(std::optional<QString> accountId) const;

private:
    struct StoredList;

    // The write, then `afterWrite` (when given) before the next write on the key may start, so
    // that the ops and events of successive writes follow their order.
    // `readSecretsOf`: ids of records whose secrets the transform compares, read before it runs.
    QCoro::Task<void> updateThen(SourceRecordsTransform transform, std::function<QCoro::Task<void>()> afterWrite,
                                 QSet<QString> readSecretsOf = {});
    // One update of the list under `key`, in the key's write turn.
    QCoro::Task<void> updateInTurn(QString key, SourceRecordsTransform transform,
                                   std::function<QCoro::Task<void>()> afterWrite, QSet<QString> readSecretsOf);
    // updateInTurn for the key the serialized write gives, made outside the coroutine that runs it.
    std::function<QCoro::Task<void>(QString)> updateInTurnOf(SourceRecordsTransform transform,
                                                             std::function<QCoro::Task<void>()> afterWrite,
                                                             QSet<QString> readSecretsOf);
    // The record with the secrets it references under another list or id read, so that they can
    // be kept under its own entries in `key`.
    QCoro::Task<SourceRecord> adoptForeignSecrets(QString key, SourceRecord record) const;
    QCoro::Task<StoredList> loadList(QString key, bool allowFallback) const;
    QCoro::Task<void> writeList(QString key, StoredList base, SourceRecordList records);
    QCoro::Task<void> removeKey(QString key);
    QCoro::Task<std::optional<QString>> deviceId() const;
    SyncOp makeOp(SyncAction action, const QString& id, std::optional<QJsonObject> data) const;
    void noteDamagedList(const QString& key) const;
    void moveDamagedListAside(const QString& key, const QString& text);

    // Throws ProgramError once the preferences store is gone.
    SourceListLedger& ledger() const;

    QPointer<Preferences> m_preferences;
    AppErrorReporter* m_reporter;
    SourceAccountIdProvider m_accountId;
    SyncOpQueueCallback m_queueSyncOp;
    SourceDeviceIdProvider m_deviceId;
    std::shared_ptr<SourceSecretKeeper> m_secrets;
    Clock* m_clock;
    SourceChangeBroadcast m_changes;
    std::function<void(const QString&)> m_damagedListNotice;
    std::shared_ptr<QSet<QString>> m_toldDamaged = std::make_shared<QSet<QString>>();
    std::shared_ptr<bool> m_toldHeldBack = std::make_shared<bool>(false);
};

// The signed-in account at sign-in: copies the guest's visible sources that the account's
// list does not show yet into it (pendingUpsert, no op queued).
QCoro::Task<void> migrateGuestSources(SourceRecordsStore store, QString accountId);

} // namespace ostrel
