// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "sync/playback_progress_store.h"
#include "sync/sync_op_queue.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace ostrel {

class SqliteExecutor;

// The user's own guide channel for one live channel.
struct ChannelGuideBinding {
    QString channelId;
    QString guideId;
    QString guideChannelKey;
    std::optional<QString> sourceId; // the live channel's source

    friend bool operator==(const ChannelGuideBinding&, const ChannelGuideBinding&) = default;
};

// The profile's bindings in the table "epg_channel_bindings" of the user-data database. Every
// statement is scoped to the current account and profile, both "" when nobody is signed in.
// Local changes are queued for sync once the binding's source is known.
class ChannelGuideBindingStore : public UserDataStore {
public:
    using ScopeReader = std::function<UserDataScope()>;
    using DeviceIdReader = std::function<std::optional<QString>()>;

    ChannelGuideBindingStore(QString databasePath, ScopeReader scope, SyncOpQueueCallback queue,
                             DeviceIdReader deviceId, Clock& clock);
    ~ChannelGuideBindingStore();
    ChannelGuideBindingStore(const ChannelGuideBindingStore&) = delete;
    ChannelGuideBindingStore& operator=(const ChannelGuideBindingStore&) = delete;

    UserDataScope scope() const;

    // channel id → binding; rows pending deletion are left out.
    QCoro::Task<QHash<QString, ChannelGuideBinding>> loadChannelGuideBindings();
    QCoro::Task<void> saveChannelGuideBinding(ChannelGuideBinding binding);
    QCoro::Task<void> removeChannelGuideBinding(QString channelId);
    // Gives bindings saved without a source the source their channel id begins with; answers
    // the number of rows changed.
    QCoro::Task<int> backfillBindingSourceIds(QSet<QString> knownSourceIds);
    // Closes the connection after the queued calls; the next call opens the file again.
    QCoro::Task<void> closeDatabase() override;

    // The server's bindings, as sync pulls them; nothing of these is queued again. A binding
    // without a channel, or one put without a guide channel, is ignored.
    QCoro::Task<void> applyServerBinding(QString channelId, QString sourceId, std::optional<QString> guideId,
                                         std::optional<QString> guideChannelKey, Micros updatedAt);
    // Every binding of a known source goes, except those of `keepChannels` (a write of theirs is
    // still queued); then the server's are applied.
    QCoro::Task<void> replaceServerBindings(QList<ChannelGuideBinding> bindings, QSet<QString> keepChannels,
                                            Micros updatedAt);

private:
    SqliteExecutor& executor();
    QCoro::Task<void> queueBindingOp(SyncAction action, QString channelId, QString sourceId,
                                     std::optional<ChannelGuideBinding> binding);

    ScopeReader m_scope;
    SyncOpQueueCallback m_queue;
    DeviceIdReader m_deviceId;
    Clock& m_clock;
    std::function<Database()> m_opener;
    std::unique_ptr<SqliteExecutor> m_executor;
};

// Runs the backfill with the given source ids and logs what it did; never fails.
QCoro::Task<void> runBindingSourceBackfill(std::shared_ptr<ChannelGuideBindingStore> store, QStringList sourceIds);

} // namespace ostrel
