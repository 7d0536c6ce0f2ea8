// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "core/app_error.h"
#include "sync/sync_enums.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <exception>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <variant>
#include <vector>

namespace ostrel {

// Every kind in its fixed order: the order of the pull's kinds list and of the kinds reported
// after a snapshot.
std::span<const SyncEntity> syncEntitiesInOrder();

// The key fields that name one record inside its kind. Null entries are dropped and the rest
// kept in ascending key order, so two spellings of one record give one key text.
class SyncIdentity {
public:
    using Entry = std::pair<QString, QJsonValue>;

    SyncIdentity() = default;
    static SyncIdentity fromJson(const QJsonObject& object);
    // A JSON text that is not an object reads as the empty identity.
    static SyncIdentity fromJsonText(const QString& text);

    const std::vector<Entry>& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.empty(); }
    bool contains(QStringView key) const;
    // Undefined when absent.
    QJsonValue value(QStringView key) const;
    // The value when it is a text, else none.
    std::optional<QString> text(QStringView key) const;
    // The value when it is a whole number, else none.
    std::optional<qint64> integer(QStringView key) const;

    // "a=x|b=1"; "" for the empty identity.
    QString keyText() const;
    // "SyncIdentity(a=x|b=1)"
    QString displayText() const;
    QJsonObject toJson() const;

    friend bool operator==(const SyncIdentity& a, const SyncIdentity& b) { return a.m_entries == b.m_entries; }

private:
    std::vector<Entry> m_entries;
};

// A JSON value as identity keys and op comparisons write it: texts as they are, whole numbers
// without a fraction ("1", never "1.0"), booleans "true"/"false", lists and objects as compact
// JSON, null as "null".
QString syncPlainText(const QJsonValue& value);

// Identities of the kinds the app queues. Numbers stay numbers on the wire.
SyncIdentity favoriteSyncIdentity(const QString& provider, const QString& mediaType, const QString& contentId);
SyncIdentity progressSyncIdentity(const QString& provider, const QString& mediaType, const QString& contentId,
                                  std::optional<int> seasonNumber, std::optional<int> episodeNumber);
// liveGroup, liveLastChannel and source records are named by their source.
SyncIdentity sourceSyncIdentity(const QString& sourceId);
// One zapped channel: the applier finds the history entry by channel, of its source.
SyncIdentity zapHistorySyncIdentity(const QString& sourceId, const QString& channelId);
SyncIdentity epgBindingSyncIdentity(const QString& channelId, const QString& sourceId);
SyncIdentity settingSyncIdentity(const QString& fieldKey);
SyncIdentity accountFlagSyncIdentity(const QString& flagKey);

// "<kind wire>|<identity key text>": writes with one coalesce key replace each other in the outbox.
QString syncCoalesceKey(SyncEntity kind, const SyncIdentity& identity);

// A fresh op id: 16 random bytes as 32 lower-case hexadecimal digits.
QString newSyncOpId();

// The wire strings of every synchronised kind in their fixed order, joined by ",": the kinds a
// pull asks for.
QString syncEntitiesParam();

// The pull position; absent or empty means the initial one.
struct SyncCursor {
    std::optional<QString> value;

    bool isInitial() const { return !value || value->isEmpty(); }
    // "SyncCursor(set)" or "SyncCursor(initial)": the position itself stays out of logs.
    QString displayText() const;
    friend bool operator==(const SyncCursor&, const SyncCursor&) = default;
};

// One queued write.
struct SyncOp {
    QString opId;
    SyncEntity kind = SyncEntity::favorite;
    SyncAction action = SyncAction::put;
    SyncIdentity identity;
    Micros createdAt{0};
    std::optional<QJsonObject> data; // none for deletions and identity-only writes
    std::optional<QString> deviceId;

    QString coalesceKey() const { return syncCoalesceKey(kind, identity); }
    friend bool operator==(const SyncOp&, const SyncOp&) = default;
};

// One pulled change.
struct SyncChange {
    SyncEntity kind = SyncEntity::favorite;
    SyncIdentity identity;
    bool deleted = false;
    Micros updatedAt{0};
    std::optional<QJsonObject> data;
    std::optional<QString> originDevice;

    QString coalesceKey() const { return syncCoalesceKey(kind, identity); }
    friend bool operator==(const SyncChange&, const SyncChange&) = default;
};

// One page of pulled changes.
struct SyncPage {
    SyncCursor cursor; // the position after this page
    std::vector<SyncChange> changes;
    bool hasMore = false;
    bool reset = false;
};

// The server's answer for one pushed write.
struct SyncOpResult {
    QString opId;
    SyncOpStatus status = SyncOpStatus::applied;
    std::optional<qint64> seq;
    std::optional<QJsonObject> data;
    std::optional<QString> reason;

    friend bool operator==(const SyncOpResult&, const SyncOpResult&) = default;
};

struct SyncMutationsReply {
    std::vector<SyncOpResult> results;
};

struct SyncPushOutcome {
    int acknowledged = 0; // ops removed from the outbox as applied or superseded
    std::set<SyncEntity> changedKinds; // changed locally by adopting superseded results
    std::vector<std::pair<SyncOp, QString>> rejected; // op and reason
};

struct SyncPullOutcome {
    std::set<SyncEntity> changedKinds;
};

inline const QString kSyncPullFailed = QStringLiteral("sync pull failed");
inline const QString kSyncPushFailed = QStringLiteral("sync push failed");
inline const QString kSyncSnapshotDidNotTerminate = QStringLiteral("sync snapshot did not terminate");
inline const QString kCouldNotQueueSyncOp = QStringLiteral("could not queue sync op");

// Why a sync step ended: its message ("sync pull failed", "sync push failed", ...) and the
// failure behind it, when there is one.
class SyncStepError : public AppError {
public:
    explicit SyncStepError(QString message, std::exception_ptr cause = nullptr)
        : AppError(QStringLiteral("SYNC_FAILED"), std::move(message))
        , m_cause(std::move(cause))
    {
    }
    const std::exception_ptr& cause() const { return m_cause; }

protected:
    SyncStepError(QString code, QString message, std::exception_ptr cause)
        : AppError(std::move(code), std::move(message))
        , m_cause(std::move(cause))
    {
    }

private:
    std::exception_ptr m_cause;
};

// A write that could not be queued for sync: it never reached the server.
class SyncQueueError : public SyncStepError {
public:
    explicit SyncQueueError(std::exception_ptr cause = nullptr)
        : SyncStepError(QStringLiteral("SYNC_QUEUE_FAILED"), kCouldNotQueueSyncOp, std::move(cause))
    {
    }
};

// Sync steps answer values instead of throwing.
template <typename T> struct SyncOk {
    T outcome;
};
struct SyncFailed {
    SyncStepError error;
};
template <typename T> using SyncStepResult = std::variant<SyncOk<T>, SyncFailed>;

// One device of the account.
struct SyncDevice {
    QString deviceId;
    std::optional<QString> label;
    std::optional<QString> platform;
    std::optional<QString> surface;
    Micros lastSeenAt{0};
    bool online = false;

    friend bool operator==(const SyncDevice&, const SyncDevice&) = default;
};

// The server says it has further changes.
struct SyncBump { };

// Wire forms. Readers never throw: what cannot be read is dropped or takes its default.
QJsonObject syncOpToJson(const SyncOp& op);
std::optional<SyncChange> syncChangeFromJson(const QJsonObject& object);
// listKey is "changes" for the changes endpoint and "items" for the snapshot.
SyncPage syncPageFromJson(const QJsonObject& object, QStringView listKey);
std::optional<SyncOpResult> syncOpResultFromJson(const QJsonObject& object);
SyncMutationsReply syncMutationsReplyFromJson(const QJsonObject& object);
std::optional<SyncDevice> syncDeviceFromJson(const QJsonObject& object);
std::optional<SyncBump> syncBumpFromJson(const QJsonObject& object);

} // namespace ostrel
