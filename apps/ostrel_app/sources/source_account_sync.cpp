// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/source_account_sync.h"

#include "sources/source_records_store.h"
#include "sync/sync_time.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <limits>
#include <vector>

namespace ostrel {
namespace {

// What a merge does once its records are written, when it publishes at once.
QCoro::Task<void> published() { co_return; }

// Merges the account's sources, as the server reports them, into the records stored on this
// device. Server rows and sync changes are parsed into records, and a transform then builds the
// new list from whatever is stored when it runs. The server decides the configuration, while
// health and index results stay with the device that measured them. Single changes, removals and
// snapshots also collect list events, which are published after the write; the bootstrap merge
// publishes none and spares local edits that are not yet synced.
QString textOr(const QJsonObject& row, const char* key, const QString& fallback)
{
    const QJsonValue value = row.value(QLatin1String(key));
    return value.isString() ? value.toString() : fallback;
}

// Unlike textOr(), keeps a missing or non-string value apart from an empty string.
std::optional<QString> optionalText(const QJsonObject& row, const char* key)
{
    const QJsonValue value = row.value(QLatin1String(key));
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// Fractions are cut toward zero: 3.9 gives 3 and -3.9 gives -3. A value that is not a JSON number,
// such as the string "5", gives the fallback.
qint64 wholeNumberOr(const QJsonObject& row, const char* key, qint64 fallback)
{
    const QJsonValue value = row.value(QLatin1String(key));
    if (!value.isDouble())
        return fallback;
    const QVariant variant = value.toVariant();
    // A value held as an integer is taken directly, since a double cannot represent every whole
    // number above 2^53.
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    const double whole = std::trunc(value.toDouble());
    // Converting a double outside the range of qint64 is undefined, so values are clamped from
    // 9.2e18 on, just inside the limit of about 9.22e18.
    if (whole >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (whole <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(whole);
}

// The test is on presence, not on the value: a local 0 or false still wins over the server's.
template <typename T> std::optional<T> localOr(const std::optional<T>& local, const std::optional<T>& server)
{
    return local ? local : server;
}

std::optional<SourceRecord> firstWithId(const SourceRecordList& records, const QString& id)
{
    for (const SourceRecord& record : records) {
        if (record.id == id)
            return record;
    }
    return std::nullopt;
}

} // namespace

// Tolerates missing or mistyped fields by falling back to defaults. A row without an id gives a
// record with an empty one, which applyBootstrapSources() skips.
SourceRecord parseAccountSourceRecord(const QJsonObject& row)
{
    SourceRecord record;
    record.id = textOr(row, "source_id", QString());
    record.name = textOr(row, "name", QString());
    record.type = sourceKindFromId(optionalText(row, "source_type"));
    const QJsonValue config = row.value(QStringLiteral("config_values"));
    if (config.isObject()) {
        const QJsonObject values = config.toObject();
        // A null value is kept as a key with empty text rather than dropped.
        for (auto it = values.begin(); it != values.end(); ++it)
            record.configValues.insert(it.key(), it.value().isNull() ? QString() : syncPlainText(it.value()));
    }
    record.epgUrl = optionalText(row, "epg_url");
    // Only a JSON true counts; a missing field, 1 or "true" reads as false.
    record.isActive = row.value(QStringLiteral("is_active")) == QJsonValue(true);
    record.enforceSingleDevicePlayback =
        row.value(QStringLiteral("enforce_single_device_playback")) == QJsonValue(true);
    record.sortOrder = wholeNumberOr(row, "sort_order", 0);
    record.updatedAt = optionalText(row, "updated_at");
    return record;
}

// Carries the configuration only. The id and the update time are left out, as are health and index
// results, which belong to the device. A missing guide address is written as an explicit null.
QJsonObject sourceServerData(const SourceRecord& record)
{
    return QJsonObject{
        {QStringLiteral("name"), record.name},
        {QStringLiteral("source_type"), record.type.id},
        {QStringLiteral("config_values"), sourceConfigToJson(record.configValues)},
        {QStringLiteral("epg_url"), record.epgUrl ? QJsonValue(*record.epgUrl) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("is_active"), record.isActive},
        {QStringLiteral("enforce_single_device_playback"), record.enforceSingleDevicePlayback},
        {QStringLiteral("sort_order"), record.sortOrder},
    };
}

std::optional<QString> sourceIdOfChange(const SyncChange& change)
{
    const std::optional<QString> id = change.identity.text(u"source_id");
    if (!id || id->isEmpty())
        return std::nullopt;
    return id;
}

std::optional<SourceRecord> serverSourceFromChange(const SyncChange& change)
{
    const std::optional<QString> id = sourceIdOfChange(change);
    // A change without data, or one that names no source, gives no record.
    if (!id || !change.data)
        return std::nullopt;
    QJsonObject row = *change.data;
    // The change's own identity and time replace whatever the data holds under these keys.
    row.insert(QStringLiteral("source_id"), *id);
    row.insert(QStringLiteral("updated_at"), formatSyncTime(change.updatedAt));
    return parseAccountSourceRecord(row);
}

// Starts from the server's record and puts the device's findings back on top. With 1200 channels
// counted locally and no count from the server, 1200 stays; without a local record the server's
// values stand.
SourceRecord mergeServerSource(const SourceRecord& server, const std::optional<SourceRecord>& local,
                               const QString& mergedAt)
{
    SourceRecord merged = server;
    if (local) {
        // Health and the two index states are not optional, so the local value is taken whenever a
        // local record exists.
        merged.health = local->health;
        merged.lastValidatedAt = localOr(local->lastValidatedAt, server.lastValidatedAt);
        merged.channelCount = localOr(local->channelCount, server.channelCount);
        merged.hasVod = localOr(local->hasVod, server.hasVod);
        merged.lastLatencyMs = localOr(local->lastLatencyMs, server.lastLatencyMs);
        merged.lastErrorCode = localOr(local->lastErrorCode, server.lastErrorCode);
        merged.indexState = local->indexState;
        merged.lastIndexedAt = localOr(local->lastIndexedAt, server.lastIndexedAt);
        merged.indexVersion = localOr(local->indexVersion, server.indexVersion);
        merged.lastIndexError = localOr(local->lastIndexError, server.lastIndexError);
        merged.lastIndexMovieCount = localOr(local->lastIndexMovieCount, server.lastIndexMovieCount);
        merged.lastIndexSeriesCount = localOr(local->lastIndexSeriesCount, server.lastIndexSeriesCount);
        merged.episodeIndexState = local->episodeIndexState;
        merged.lastEpisodeIndexedAt = localOr(local->lastEpisodeIndexedAt, server.lastEpisodeIndexedAt);
        merged.lastEpisodeIndexError = localOr(local->lastEpisodeIndexError, server.lastEpisodeIndexError);
    }
    // Set whatever the local sync state was: after this merge the record counts as equal to the
    // server's.
    merged.syncState = SyncState::synced;
    merged.lastPushedAt = mergedAt;
    return merged;
}

SourceRecord mergeBootstrapSource(const SourceRecord& server, const std::optional<SourceRecord>& local)
{
    SourceRecord merged = mergeServerSource(server, local, QString());
    // Replaces the stamp from the shared merge: a bootstrap is no push, and
    // bootstrapSourcesTransform() relies on the real push time.
    merged.lastPushedAt = local ? local->lastPushedAt : server.lastPushedAt;
    return merged;
}

// Only connection values and the guide address count as a change. A new name or sort order is
// still merged but gives no event.
std::optional<SourceListChange> classifySourceChange(const SourceRecord& server,
                                                     const std::optional<SourceRecord>& local)
{
    // Stays empty when the server gives no time.
    std::optional<Micros> changedAt;
    if (server.updatedAt)
        changedAt = parseSyncTime(*server.updatedAt);
    if (!local)
        return SourceAdded{server.id, server.isActive, changedAt};
    if (local->configValues != server.configValues || local->epgUrl != server.epgUrl)
        return SourceChanged{server.id, server.isActive, changedAt};
    return std::nullopt;
}

namespace {

// The transforms are made here rather than in the coroutines that hand them on; what they tell
// back goes through a pointer to the coroutine's own local, alive while the update is awaited.
SourceRecordsTransform sourceChangeTransform(SourceRecord server, QString mergedAt,
                                             std::optional<SourceListChange>* event)
{
    // The comparison uses the list handed to the transform, not one read earlier, so the event
    // matches what is replaced.
    return [server, mergedAt, event](const SourceRecordList& stored) {
        const std::optional<SourceRecord> local = firstWithId(stored, server.id);
        *event = classifySourceChange(server, local);
        SourceRecordList next;
        next.reserve(stored.size() + 1);
        // The old record is left out and the merged one goes to the end: a change of A turns [A,
        // B, C] into [B, C, A].
        for (const SourceRecord& record : stored) {
            if (record.id != server.id)
                next.append(record);
        }
        next.append(mergeServerSource(server, local, mergedAt));
        return std::optional<SourceRecordList>(std::move(next));
    };
}

SourceRecordsTransform sourceRemovalTransform(QString id, bool* removed)
{
    return [id, removed](const SourceRecordList& stored) -> std::optional<SourceRecordList> {
        SourceRecordList next = stored;
        *removed = next.removeIf([&id](const SourceRecord& record) { return record.id == id; }) > 0;
        // No match returns no list, and the flag stays false, so no removal is published.
        if (!*removed)
            return std::nullopt;
        return next;
    };
}

SourceRecordsTransform sourceSnapshotTransform(std::vector<SourceRecord> servers, QHash<QString, std::size_t> positions,
                                               QString mergedAt, std::vector<SourceListChange>* events)
{
    return [servers, positions, mergedAt, events](const SourceRecordList& stored) {
        // Cleared first, so that running the transform again would not report the same events
        // twice.
        events->clear();
        SourceRecordList next;
        for (const SourceRecord& server : servers) {
            const std::optional<SourceRecord> local = firstWithId(stored, server.id);
            if (std::optional<SourceListChange> event = classifySourceChange(server, local))
                events->push_back(std::move(*event));
            next.append(mergeServerSource(server, local, mergedAt));
        }
        for (const SourceRecord& record : stored) {
            if (positions.contains(record.id))
                continue;
            // A synced record missing from the snapshot is gone from the account; one in another
            // state is kept. With A synced and B pending, a snapshot holding only C gives [C, B],
            // C added and A removed.
            if (record.syncState == SyncState::synced)
                events->push_back(SourceRemoved{record.id});
            else
                next.append(record);
        }
        return std::optional<SourceRecordList>(std::move(next));
    };
}

SourceRecordsTransform bootstrapSourcesTransform(std::vector<SourceRecord> servers,
                                                 QHash<QString, std::size_t> positions, Micros requestTime)
{
    return [servers, positions, requestTime](const SourceRecordList& stored) {
        SourceRecordList next;
        for (const SourceRecord& server : servers) {
            const std::optional<SourceRecord> local = firstWithId(stored, server.id);
            // A local edit still waiting to be sent wins over the server's row, which would
            // otherwise overwrite it.
            if (local && local->syncState != SyncState::synced)
                next.append(*local);
            else
                next.append(mergeBootstrapSource(server, local));
        }
        for (const SourceRecord& record : stored) {
            if (positions.contains(record.id))
                continue;
            // Not on the server yet because it still has to be sent, so its absence from the rows
            // proves nothing.
            if (record.syncState == SyncState::pendingUpsert) {
                next.append(record);
                continue;
            }
            // The rows may predate a push made after the request started. For a request at
            // 10:00:00, a record pushed at 10:00:02 is kept and one pushed at 09:59:00 is dropped,
            // as is a synced record without a readable push time.
            if (record.syncState == SyncState::synced && record.lastPushedAt) {
                const std::optional<Micros> pushedAt = parseSyncTime(*record.lastPushedAt);
                if (pushedAt && *pushedAt >= requestTime)
                    next.append(record);
            }
        }
        return std::optional<SourceRecordList>(std::move(next));
    };
}

} // namespace

QCoro::Task<void> SourceRecordsStore::applySourceChange(SyncChange change)
{
    const std::optional<SourceRecord> server = serverSourceFromChange(change);
    if (!server)
        co_return;
    // Merges are stamped in UTC, the zone of the server's own times they are compared with.
    const QString mergedAt = formatSyncTime(m_clock->now());
    // Filled by the transform and read by the publish step. Both refer to this local, so
    // updateThen() has to be awaited here.
    std::optional<SourceListChange> event;
    SourceRecordsTransform transform = sourceChangeTransform(*server, mergedAt, &event);
    std::function<QCoro::Task<void>()> publish = [this, &event] {
        if (event)
            m_changes.publish(*event);
        return published();
    };
    // Telling a change of connection values from none needs the local secrets.
    co_await updateThen(std::move(transform), std::move(publish), QSet<QString>{server->id});
}

// Publishes only when a stored record was really removed. No ids are named to updateThen(), as the
// removal compares nothing but the id.
QCoro::Task<void> SourceRecordsStore::applySourceRemoval(SyncChange change)
{
    const std::optional<QString> id = sourceIdOfChange(change);
    if (!id)
        co_return;
    bool removed = false;
    SourceRecordsTransform transform = sourceRemovalTransform(*id, &removed);
    std::function<QCoro::Task<void>()> publish = [this, &removed, &id] {
        if (removed)
            m_changes.publish(SourceRemoved{*id});
        return published();
    };
    co_await updateThen(std::move(transform), std::move(publish));
}

QCoro::Task<void> SourceRecordsStore::applySourceSnapshot(std::vector<SyncChange> changes)
{
    // One server record per id: a later one replaces an earlier one in the earlier's place.
    std::vector<SourceRecord> servers;
    QHash<QString, std::size_t> positions;
    for (const SyncChange& change : changes) {
        // A deleted source is not listed, so unless another change names it, the transform treats
        // its stored record as absent from the account.
        if (change.deleted)
            continue;
        std::optional<SourceRecord> server = serverSourceFromChange(change);
        if (!server)
            continue;
        // For A, B and a later A the list becomes [later A, B], and the positions stay valid
        // because nothing moves.
        if (const auto it = positions.constFind(server->id); it != positions.constEnd()) {
            servers[*it] = std::move(*server);
        } else {
            positions.insert(server->id, servers.size());
            servers.push_back(std::move(*server));
        }
    }

    const QString mergedAt = formatSyncTime(m_clock->now());
    std::vector<SourceListChange> events;
    QSet<QString> named;
    // Collected before the records are moved into the transform, which leaves the list here
    // without them.
    for (const SourceRecord& server : servers)
        named.insert(server.id);
    SourceRecordsTransform transform =
        sourceSnapshotTransform(std::move(servers), std::move(positions), mergedAt, &events);
    std::function<QCoro::Task<void>()> publish = [this, &events] {
        // Additions and changes come first, in the order of the server records, followed by the
        // removals.
        for (const SourceListChange& event : events)
            m_changes.publish(event);
        return published();
    };
    co_await updateThen(std::move(transform), std::move(publish), std::move(named));
}

// The request time has to be the moment the rows were asked for, since it decides which recently
// pushed records survive their absence.
QCoro::Task<void> SourceRecordsStore::applyBootstrapSources(QJsonArray rows, Micros requestTime)
{
    std::vector<SourceRecord> servers;
    QHash<QString, std::size_t> positions;
    for (const QJsonValue& row : rows) {
        if (!row.isObject())
            continue;
        SourceRecord server = parseAccountSourceRecord(row.toObject());
        // A row without an id cannot be told apart from any other: it names no source.
        if (server.id.isEmpty())
            continue;
        if (const auto it = positions.constFind(server.id); it != positions.constEnd()) {
            servers[*it] = std::move(server);
        } else {
            positions.insert(server.id, servers.size());
            servers.push_back(std::move(server));
        }
    }

    SourceRecordsTransform transform = bootstrapSourcesTransform(std::move(servers), std::move(positions), requestTime);
    // A plain update without a publish step: the new list is stored, but no added, changed or
    // removed events are sent from here.
    co_await updateSourceRecords(std::move(transform));
}

} // namespace ostrel
