// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "guide/guide_bindings.h"

#include "core/app_error_reporter.h"
#include "guide/guide_log.h"
#include "sqlite/sqlite_executor.h"
#include "sqlite/transaction.h"
#include "sync/sync_model.h"
#include "sync/sync_time.h"
#include "sync/user_data_file.h"

#include <QJsonObject>

namespace ostrel {
namespace {

// Stores which guide channel each channel is pinned to, one row per account, profile and channel,
// and queues local changes for sync. Public methods read the scope first and then run a lambda on
// one lazily created executor. Local saves mark a row pendingUpsert. Local removals mark it
// pendingDelete, which hides it from loading, or delete it outright if it has no source. Server
// changes are written as synced and queue nothing. A pin without a source is saved but not queued,
// and the backfill can later take the source from the channel id's prefix.
constexpr const char* kCreate = R"(CREATE TABLE IF NOT EXISTS epg_channel_bindings (
  account_id TEXT NOT NULL DEFAULT '', profile_id TEXT NOT NULL DEFAULT '', channel_id TEXT NOT NULL,
  source_id TEXT NOT NULL DEFAULT '', guide_id TEXT NOT NULL, guide_channel_key TEXT NOT NULL,
  updated_at TEXT NOT NULL, sync_state TEXT NOT NULL DEFAULT 'synced',
  PRIMARY KEY (account_id, profile_id, channel_id)))";

} // namespace

ChannelGuideBindingStore::ChannelGuideBindingStore(QString databasePath, ScopeReader scope, SyncOpQueueCallback queue,
                                                   DeviceIdReader deviceId, Clock& clock)
    : m_scope(std::move(scope))
    , m_queue(std::move(queue))
    , m_deviceId(std::move(deviceId))
    , m_clock(clock)
{
    // Nothing is opened here. The opener stays a member because executor() may need it again after
    // closeDatabase.
    m_opener = [path = std::move(databasePath)] { return openUserDataDatabase(path, kCreate); };
}

// Defined here, where SqliteExecutor is a complete type, as destroying the unique_ptr to it
// requires.
ChannelGuideBindingStore::~ChannelGuideBindingStore() = default;

// Built on first use, and built anew by the next call after closeDatabase, so closing doesn't end
// the store's life.
SqliteExecutor& ChannelGuideBindingStore::executor()
{
    if (!m_executor)
        m_executor = std::make_unique<SqliteExecutor>(QStringLiteral("guide-bindings"), m_opener);
    return *m_executor;
}

QCoro::Task<void> ChannelGuideBindingStore::closeDatabase()
{
    // The member is emptied before the wait, so a second close meanwhile finds nothing to do, and
    // a new query gets a new executor instead of the closing one.
    std::unique_ptr<SqliteExecutor> closing = std::move(m_executor);
    if (closing)
        co_await closing->close();
}

// Without a reader the default scope applies, and its account and profile ids then select the
// rows.
UserDataScope ChannelGuideBindingStore::scope() const { return m_scope ? m_scope() : UserDataScope{}; }

namespace {

// Built outside the coroutines that run them: the lifetime check takes the parameters of a
// lambda written in a coroutine for the coroutine's own.
auto bindingsQuery(UserDataScope current)
{
    // The scope is captured by value because the lambda runs after this function has returned.
    return [current](Database& db) {
        Statement statement = db.cached("SELECT channel_id, guide_id, guide_channel_key, source_id FROM "
                                        "epg_channel_bindings WHERE account_id = ? AND profile_id = ? AND "
                                        "sync_state != ?");
        // Rows waiting for their deletion to be synced are still in the table, but count as gone
        // for the reader.
        statement.bindAll(current.accountId, current.profileId, QStringLiteral("pendingDelete"));
        QHash<QString, ChannelGuideBinding> bindings;
        while (statement.step()) {
            ChannelGuideBinding binding;
            binding.channelId = statement.get<std::optional<QString>>(0).value_or(QString());
            binding.guideId = statement.get<std::optional<QString>>(1).value_or(QString());
            binding.guideChannelKey = statement.get<std::optional<QString>>(2).value_or(QString());
            // A row is usable only with its channel, guide and guide channel. A server pin without
            // a guide id is stored with an empty one and is left out here.
            if (binding.channelId.isEmpty() || binding.guideId.isEmpty() || binding.guideChannelKey.isEmpty())
                continue;
            // A blank source is reported as no source at all, so callers need not tell an empty
            // string from none.
            const QString source = statement.get<std::optional<QString>>(3).value_or(QString()).trimmed();
            if (!source.isEmpty())
                binding.sourceId = source;
            bindings.insert(binding.channelId, std::move(binding));
        }
        return bindings;
    };
}

} // namespace

QCoro::Task<QHash<QString, ChannelGuideBinding>> ChannelGuideBindingStore::loadChannelGuideBindings()
{
    const UserDataScope current = scope();
    QCoro::Task<QHash<QString, ChannelGuideBinding>> query = executor().run(bindingsQuery(current));
    co_return co_await std::move(query);
}

namespace {

// The source id comes separately because the caller has trimmed it and turned a missing one into
// an empty string.
auto bindingWrite(UserDataScope current, ChannelGuideBinding binding, QString sourceId, QString now)
{
    return [current, binding, sourceId, now](Database& db) {
        // The primary key makes this replace an earlier pin of the channel, including one marked
        // pendingDelete, so pinning a removed channel again brings it back.
        db.execute("INSERT OR REPLACE INTO epg_channel_bindings (account_id, profile_id, channel_id, guide_id, "
                   "guide_channel_key, source_id, updated_at, sync_state) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                   current.accountId, current.profileId, binding.channelId, binding.guideId, binding.guideChannelKey,
                   sourceId, now, QStringLiteral("pendingUpsert"));
    };
}

} // namespace

QCoro::Task<void> ChannelGuideBindingStore::saveChannelGuideBinding(ChannelGuideBinding binding)
{
    // Read before the first wait, so the row belongs to the account and profile in use when the
    // call was made.
    const UserDataScope current = scope();
    const QString sourceId = binding.sourceId.value_or(QString()).trimmed();
    const QString now = formatSyncTime(m_clock.now());
    QCoro::Task<void> writing = executor().run(bindingWrite(current, binding, sourceId, now));
    // The row is written before the change is queued: if the write throws, no operation goes out
    // for a pin that was not stored.
    co_await std::move(writing);
    // Without its source the binding stays local until the backfill gives it one.
    if (sourceId.isEmpty())
        co_return;
    QCoro::Task<void> queueing = queueBindingOp(SyncAction::put, binding.channelId, sourceId, binding);
    co_await std::move(queueing);
}

namespace {

auto bindingRemoval(UserDataScope current, QString channelId, QString now)
{
    // The returned source id tells the caller whether there is a deletion to queue; empty means
    // there is none.
    return [current, channelId, now](Database& db) -> QString {
        // The value is doubly optional: a missing row and a null column both end as an empty
        // string.
        const QString sourceId =
            db.queryValue<std::optional<QString>>("SELECT source_id FROM epg_channel_bindings WHERE account_id = ? AND "
                                                  "profile_id = ? AND channel_id = ? LIMIT 1",
                                                  current.accountId, current.profileId, channelId)
                .value_or(std::nullopt)
                .value_or(QString())
                .trimmed();
        if (sourceId.isEmpty()) {
            // Never synced: nothing to tell the other devices.
            db.execute("DELETE FROM epg_channel_bindings WHERE account_id = ? AND profile_id = ? AND channel_id = ?",
                       current.accountId, current.profileId, channelId);
            // A channel without a row ends here too; the delete then matches nothing.
            return QString();
        }
        // The row stays as a marker of the unsynced deletion, and loading filters it out by this
        // state.
        db.execute("UPDATE epg_channel_bindings SET sync_state = ?, updated_at = ? WHERE account_id = ? AND "
                   "profile_id = ? AND channel_id = ?",
                   QStringLiteral("pendingDelete"), now, current.accountId, current.profileId, channelId);
        return sourceId;
    };
}

} // namespace

QCoro::Task<void> ChannelGuideBindingStore::removeChannelGuideBinding(QString channelId)
{
    const UserDataScope current = scope();
    const QString now = formatSyncTime(m_clock.now());
    QCoro::Task<QString> removing = executor().run(bindingRemoval(current, channelId, now));
    const QString sourceId = co_await std::move(removing);
    if (sourceId.isEmpty())
        co_return;
    QCoro::Task<void> queueing = queueBindingOp(SyncAction::delete_, channelId, sourceId, std::nullopt);
    co_await std::move(queueing);
}

namespace {

auto bindingBackfill(UserDataScope current, QSet<QString> knownSourceIds)
{
    return [current, knownSourceIds](Database& db) {
        QStringList channelIds;
        {
            // The ids are collected and the statement's scope is left before the updates start, so
            // rows are not changed in a table that is still being read.
            Statement statement = db.cached("SELECT channel_id FROM epg_channel_bindings WHERE account_id = ? AND "
                                            "profile_id = ? AND source_id = ''");
            statement.bindAll(current.accountId, current.profileId);
            while (statement.step())
                channelIds.append(statement.get<std::optional<QString>>(0).value_or(QString()));
        }
        int changed = 0;
        for (const QString& channelId : channelIds) {
            const qsizetype colon = channelId.indexOf(QLatin1Char(':'));
            // The prefix must have at least one character. For xt:series:1 the colon is at 2 and
            // the prefix is xt; an id without a colon gives -1 and one that starts with it gives
            // 0, and both are skipped.
            if (colon < 1)
                continue;
            const QString prefix = channelId.left(colon);
            // Text before a colon counts as a source only if it is a known source id; other rows
            // keep their empty source.
            if (!knownSourceIds.contains(prefix))
                continue;
            // Only the source changes; the time and sync state stay as they were. The result is
            // the number of rows updated.
            changed += int(db.execute("UPDATE epg_channel_bindings SET source_id = ? WHERE account_id = ? AND "
                                      "profile_id = ? AND channel_id = ?",
                                      prefix, current.accountId, current.profileId, channelId));
        }
        return changed;
    };
}

} // namespace

QCoro::Task<int> ChannelGuideBindingStore::backfillBindingSourceIds(QSet<QString> knownSourceIds)
{
    // With no known source no prefix could match, so the database isn't even opened.
    if (knownSourceIds.isEmpty())
        co_return 0;
    const UserDataScope current = scope();
    QCoro::Task<int> filling = executor().run(bindingBackfill(current, knownSourceIds));
    co_return co_await std::move(filling);
}

// The identity is made of channel and source, so callers come here only with a source that isn't
// empty.
QCoro::Task<void> ChannelGuideBindingStore::queueBindingOp(SyncAction action, QString channelId, QString sourceId,
                                                           std::optional<ChannelGuideBinding> binding)
{
    SyncOp op;
    op.opId = newSyncOpId();
    op.kind = SyncEntity::epgBinding;
    op.action = action;
    op.identity = epgBindingSyncIdentity(channelId, sourceId);
    op.createdAt = m_clock.now();
    op.deviceId = m_deviceId ? m_deviceId() : std::nullopt;
    // A put carries the guide and guide channel; a delete passes no binding and is described by
    // its identity alone.
    if (binding)
        op.data = QJsonObject{
            {QStringLiteral("epg_channel_id"), binding->guideChannelKey},
            {QStringLiteral("epg_guide_id"), binding->guideId},
        };
    // The copy lives in the coroutine's frame, so the callable stays valid while its task is
    // awaited even if the store's member goes away.
    SyncOpQueueCallback queue = m_queue;
    if (queue)
        co_await queue(std::move(op));
}

// Holding the shared pointer by value keeps the store alive until the backfill has finished.
QCoro::Task<void> runBindingSourceBackfill(std::shared_ptr<ChannelGuideBindingStore> store, QStringList sourceIds)
{
    if (!store)
        co_return;
    try {
        QSet<QString> known(sourceIds.begin(), sourceIds.end());
        QCoro::Task<int> filling = store->backfillBindingSourceIds(std::move(known));
        const int changed = co_await std::move(filling);
        // A run that fills in nothing stays silent, so repeated runs don't clutter the log.
        if (changed > 0)
            logLine(lcGuide(), QStringLiteral("%1 pin(s) gained their source").arg(changed));
    } catch (...) {
        // The backfill is optional work: its failure is logged here and does not reach the caller.
        logLine(lcGuide(), QStringLiteral("pin source backfill skipped: ") + errorText(std::current_exception()));
    }
}

namespace {

// Applies one server pin inside a transaction that the caller has opened. It does not look at the
// row's sync state, so a pending local change to the same channel is overwritten.
void writeServerBinding(Database& db, const UserDataScope& scope, const QString& channelId, const QString& sourceId,
                        const std::optional<QString>& guideId, const std::optional<QString>& guideChannelKey,
                        const QString& updatedAt)
{
    if (channelId.isEmpty())
        return;
    // A pin without a guide channel is how a removal arrives, so the row is deleted outright
    // rather than marked.
    if (!guideChannelKey || guideChannelKey->isEmpty()) {
        db.execute("DELETE FROM epg_channel_bindings WHERE account_id = ? AND profile_id = ? AND channel_id = ?",
                   scope.accountId, scope.profileId, channelId);
        return;
    }
    // Writing the state as synced also clears a pending mark. A missing guide id is stored as
    // empty, which loading then skips.
    db.execute("INSERT OR REPLACE INTO epg_channel_bindings (account_id, profile_id, channel_id, guide_id, "
               "guide_channel_key, updated_at, sync_state, source_id) VALUES (?, ?, ?, ?, ?, ?, 'synced', ?)",
               scope.accountId, scope.profileId, channelId, guideId.value_or(QString()), *guideChannelKey, updatedAt,
               sourceId);
}

auto serverBindingWrite(UserDataScope scope, QString channelId, QString sourceId, std::optional<QString> guideId,
                        std::optional<QString> guideChannelKey, QString updatedAt)
{
    // The parameters are copied into the lambda, as it runs after this function has returned.
    return [=](Database& db) {
        // Immediate mode takes SQLite's write lock at the start instead of at the first write.
        Transaction transaction(db, TransactionMode::Immediate);
        writeServerBinding(db, scope, channelId, sourceId, guideId, guideChannelKey, updatedAt);
        transaction.commit();
    };
}

// Makes the synced pins match the server's list. With rows a and c that have a source, b without
// one, c in keep and an empty list, a is deleted while b and c stay.
auto serverBindingsReplace(UserDataScope scope, QList<ChannelGuideBinding> bindings, QSet<QString> keep,
                           QString updatedAt)
{
    return [=](Database& db) {
        Transaction transaction(db, TransactionMode::Immediate);
        QStringList gone;
        // Pins without a source were never queued, so the server's list says nothing about them
        // and they are not candidates for deletion.
        Statement rows = db.prepare("SELECT channel_id FROM epg_channel_bindings WHERE account_id = ? AND "
                                    "profile_id = ? AND source_id != ''");
        rows.bindAll(scope.accountId, scope.profileId);
        // The channels are gathered first and deleted afterwards, so the query doesn't read a
        // table that changes under it.
        while (rows.step())
            if (const QString channel = rows.get<QString>(0); !keep.contains(channel))
                gone << channel;
        for (const QString& channel : gone)
            db.execute("DELETE FROM epg_channel_bindings WHERE account_id = ? AND profile_id = ? AND channel_id = ?",
                       scope.accountId, scope.profileId, channel);
        // Kept channels are passed over here as well, so their rows are neither deleted nor
        // overwritten. A listed channel that was just deleted is written afresh.
        for (const ChannelGuideBinding& binding : bindings)
            if (!keep.contains(binding.channelId))
                writeServerBinding(db, scope, binding.channelId, binding.sourceId.value_or(QString()), binding.guideId,
                                   binding.guideChannelKey, updatedAt);
        // Deletions and new rows are committed together, so other connections never see the list
        // half replaced.
        transaction.commit();
    };
}

} // namespace

QCoro::Task<void> ChannelGuideBindingStore::applyServerBinding(QString channelId, QString sourceId,
                                                               std::optional<QString> guideId,
                                                               std::optional<QString> guideChannelKey, Micros updatedAt)
{
    // The scope is read here, when the call is made, and not later on the executor. No operation
    // is queued, as the change came from the server.
    co_await executor().run(serverBindingWrite(scope(), std::move(channelId), std::move(sourceId), std::move(guideId),
                                               std::move(guideChannelKey), formatSyncTime(updatedAt)));
}

QCoro::Task<void> ChannelGuideBindingStore::replaceServerBindings(QList<ChannelGuideBinding> bindings,
                                                                  QSet<QString> keepChannels, Micros updatedAt)
{
    // The one time given is stored for each pin written, whatever time its earlier row had.
    co_await executor().run(
        serverBindingsReplace(scope(), std::move(bindings), std::move(keepChannels), formatSyncTime(updatedAt)));
}

} // namespace ostrel
