// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "model/last_live_channel.h"
#include "model/live_channel_entry.h"
#include "sync/live_group_keys.h"
#include "sync/sync_op_queue.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace ostrel {

class Preferences;

inline constexpr int kZapHistoryLimit = 20;

inline const QString kZapHistoryKeyPrefix = QStringLiteral("live.zapHistory.v1.");
inline const QString kLastChannelKeyPrefix = QStringLiteral("live.lastChannel.v1.");
inline const QString kLastChannelBySourceKeyPrefix = QStringLiteral("live.lastChannel.bySource.v1.");
inline const QString kLiveGroupOrderField = QStringLiteral("__order__");

// One zapped channel of the history.
struct ZapHistoryEntry {
    QString channelId;
    QString channelName; // as stored, not cleaned
    std::optional<QString> groupKey;
    std::optional<QString> sourceId;
    std::optional<QString> sourceName;
    std::optional<QString> logoUrl;
    std::optional<int> channelNumber;
    std::optional<Micros> watchedAt;

    bool operator==(const ZapHistoryEntry&) const = default;
};

// Compact JSON with the members in their fixed order; absent fields are left out.
QString zapHistoryEntryJsonText(const ZapHistoryEntry& entry);
QString lastLiveChannelJsonText(const LastLiveChannel& channel);
// None when channelId is not a non-empty text or channelName not a text; throws
// LiveFieldTypeError for an optional field of the wrong type.
std::optional<ZapHistoryEntry> zapHistoryEntryFromJson(const QJsonObject& json);

using LiveIdReader = std::function<QCoro::Task<std::optional<QString>>()>;

// Access to one kind of live user state. The readers are asked at every operation, so a change
// of account or profile moves the next read or write to the new scope.
struct LiveUserStateStore {
    Preferences* preferences = nullptr;
    LiveIdReader accountIdReader;
    LiveIdReader profileIdReader;
    SyncOpQueueCallback syncQueue;
    LiveIdReader deviceIdReader;
    Clock* clock = &Clock::system();
};

// "<account>.<profile>" when both ids, trimmed, are non-empty, else "unscoped".
QString scopedLiveKey(const std::optional<QString>& accountId, const std::optional<QString>& profileId);

QCoro::Task<QString> zapHistoryKey(LiveUserStateStore store);
QCoro::Task<QString> lastChannelKey(LiveUserStateStore store);
QCoro::Task<QString> lastChannelBySourceKey(LiveUserStateStore store);
QCoro::Task<QString> liveGroupPreferencesKey(LiveUserStateStore store, QString sourceId);

// Newest first. An unreadable text reads as empty; an element that is not a valid entry (a
// field of the wrong type included) is skipped and the others kept.
QCoro::Task<QList<ZapHistoryEntry>> loadZapHistory(LiveUserStateStore store);
QCoro::Task<void> saveZapHistory(LiveUserStateStore store, QList<ZapHistoryEntry> entries);
// Moves the channel to the front (stamped now when it has no time), keeps 20 and queues the
// zap for sync when it has a source. Writes of one history run one after another.
QCoro::Task<void> addZapHistoryEntry(LiveUserStateStore store, ZapHistoryEntry entry);

QCoro::Task<void> saveLastLiveChannel(LiveUserStateStore store, LastLiveChannel channel);
// None when absent or unreadable; throws LiveFieldTypeError for a field of the wrong type.
QCoro::Task<std::optional<LastLiveChannel>> readLastLiveChannel(LiveUserStateStore store);
QCoro::Task<QHash<QString, QJsonObject>> readLastChannelMap(LiveUserStateStore store);
QCoro::Task<void> writeLastChannelMap(LiveUserStateStore store, QHash<QString, QJsonObject> map);
// The last channel of the current scope.
inline QCoro::Task<std::optional<LastLiveChannel>> lastLiveChannelOfScope(LiveUserStateStore store)
{
    return readLastLiveChannel(std::move(store));
}

// Stores the channel as the last one and adds it to the history. Never fails: a channel start
// must not depend on the preferences or the sync queue.
QCoro::Task<void> recordLiveChannelWatched(LiveUserStateStore lastChannelStore, LiveChannelEntry channel,
                                           std::optional<LiveUserStateStore> zapHistoryStore,
                                           std::optional<QString> sourceId, std::optional<QString> sourceName);

// The stored object; empty when absent. Fails on a text that is not JSON.
QCoro::Task<QJsonObject> readLiveGroupPreferences(LiveUserStateStore store, QString sourceId);
// The text items of "__order__", in order.
QCoro::Task<QStringList> readLiveGroupOrder(LiveUserStateStore store, QString sourceId);
// Group key -> visible. The texts "true" and "false" count as the booleans they spell; other
// values are left out, so the group keeps its default (shown).
QCoro::Task<QHash<QString, bool>> readLiveGroupVisibility(LiveUserStateStore store, QString sourceId);
QHash<QString, bool> liveGroupVisibilityOf(const QJsonObject& preferences);
QStringList liveGroupOrderOf(const QJsonObject& preferences);

// Writes the visibility map with "__order__" (the given order, else the stored one; left out
// when empty) and, with queue, hands the liveGroup write to sync. Fails with EmptyValueError for
// a blank source id.
QCoro::Task<void> saveLiveGroupPreferences(LiveUserStateStore store, QString sourceId, QHash<QString, bool> visibility,
                                           std::optional<QStringList> order = {}, bool queue = true);
// Hands the source's stored map (visibility with "__order__") to sync as a liveGroup put.
QCoro::Task<void> queueLiveGroupPreferencesOp(LiveUserStateStore store, QString sourceId, QJsonObject preferences);

} // namespace ostrel
