// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sync_engine/sync_appliers.h"

#include "account/account_service.h"
#include "account/onboarding_progress.h"
#include "guide/guide_bindings.h"
#include "preferences/preferences.h"
#include "settings/local_settings_store.h"
#include "sources/source_records_store.h"
#include "sync/favorites_store.h"
#include "sync/playback_progress_store.h"
#include "sync/sync_time.h"
#include "titles/tmdb_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>

namespace ostrel {

namespace {

// Turns pulled sync changes into local records and hands them to the stores, preferences or
// callbacks behind each kind of data. The apply methods take in single changes or a batch,
// replaceAll takes a whole snapshot, and the settle methods tell a store which queued operations
// were pushed. Where replaceAll reads its key set, the coalesce keys in it mark local entries that
// a snapshot must not drop or reset. The reload methods do the follow-up work, such as looking up
// titles or reporting touched sources, so they belong after the changes are applied. Missing or
// mistyped JSON fields fall back to defaults or to no value instead of failing.
QString textOr(const QJsonObject& object, const char* key, const QString& fallback = {})
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() && !value.toString().isEmpty() ? value.toString() : fallback;
}

// An empty string counts as a value here, unlike in textOr; a missing field, null or a number
// gives none.
std::optional<QString> optionalText(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// A missing number stays none instead of becoming 0, so a title without a season is told apart
// from season 0.
std::optional<int> optionalInt(const SyncIdentity& identity, const char* key)
{
    const std::optional<qint64> value = identity.integer(QString::fromLatin1(key));
    return value ? std::optional<int>(int(*value)) : std::nullopt;
}

// Non-empty text wins, then a JSON number turned into text, then the fallback. A content id sent
// as the number 603 is therefore still usable, while an empty or null provider takes the caller's
// default.
QString identityText(const SyncIdentity& identity, const char* key, const QString& fallback = {})
{
    const std::optional<QString> value = identity.text(QString::fromLatin1(key));
    if (value && !value->isEmpty())
        return *value;
    const QJsonValue raw = identity.value(QString::fromLatin1(key));
    return raw.isDouble() ? syncPlainText(raw) : fallback;
}

} // namespace

// ---- Records of changes --------------------------------------------------------------------

FavoriteRecord favoriteFromSyncChange(const SyncChange& change)
{
    // A deletion or a change without data still gives a record: the identity fields are filled and
    // the rest falls back, which is enough to name the row to remove.
    const QJsonObject data = change.data.value_or(QJsonObject());
    FavoriteRecord record;
    record.provider = identityText(change.identity, "provider", QStringLiteral("tmdb"));
    record.mediaType = identityText(change.identity, "media_type", QStringLiteral("movie"));
    record.contentId = identityText(change.identity, "content_id");
    record.remoteId = optionalText(data, "id");
    if (const std::optional<QString> created = optionalText(data, "created_at"))
        record.createdAt = parseSyncTime(*created);
    record.updatedAt = change.updatedAt;
    record.syncState = SyncState::synced;
    const QJsonObject content = data.value(QStringLiteral("content")).toObject();
    // The content id stands in for a missing or empty title, so the row has something to show
    // until a real title is known.
    record.snapshot.title = textOr(content, "title", record.contentId);
    record.snapshot.provider = textOr(content, "provider", record.provider);
    // The type comes from the identity and not from the content object; any value other than "tv"
    // is stored as "movie".
    record.snapshot.mediaType = record.mediaType == u"tv" ? QStringLiteral("tv") : QStringLiteral("movie");
    record.snapshot.overview = optionalText(content, "overview");
    record.snapshot.posterUrl = optionalText(content, "poster");
    record.snapshot.backdropUrl = optionalText(content, "backdrop");
    if (content.value(QStringLiteral("rating")).isDouble())
        record.snapshot.rating = content.value(QStringLiteral("rating")).toDouble();
    record.snapshot.year = optionalText(content, "year");
    return record;
}

// Also serves the settle methods, which pass a change holding nothing but an identity and take
// just the key from the result. The key must therefore depend on the identity alone, never on the
// data.
WatchProgressRecord progressFromSyncChange(const SyncChange& change)
{
    const QJsonObject data = change.data.value_or(QJsonObject());
    WatchProgressRecord record;
    record.key.provider = identityText(change.identity, "provider", QStringLiteral("tmdb"));
    record.key.mediaType = identityText(change.identity, "media_type", QStringLiteral("movie"));
    record.key.contentId = identityText(change.identity, "content_id");
    record.key.seasonNumber = optionalInt(change.identity, "season_number");
    record.key.episodeNumber = optionalInt(change.identity, "episode_number");
    record.remoteId = optionalText(data, "id");
    // The fraction of a second is cut off before scaling: 95.7 becomes 95, then 95,000,000
    // microseconds. A missing position reads as 0.
    record.position = Micros(qint64(data.value(QStringLiteral("position_seconds")).toDouble(0)) * 1'000'000);
    // An absent or null duration stays none, so an unknown length is not mistaken for a length of
    // zero.
    if (data.value(QStringLiteral("duration_seconds")).isDouble())
        record.duration = Micros(qint64(data.value(QStringLiteral("duration_seconds")).toDouble()) * 1'000'000);
    // Only a JSON true marks the title as completed; the number 1 or the text "true" does not.
    record.completed =
        data.value(QStringLiteral("completed")).toBool(false) && data.value(QStringLiteral("completed")).isBool();
    if (const std::optional<QString> at = optionalText(data, "completed_at"))
        record.completedAt = parseSyncTime(*at);
    record.updatedAt = change.updatedAt;
    record.generation = data.value(QStringLiteral("generation")).toInteger(0);
    record.lastSourceId = optionalText(data, "last_source_id");
    record.lastSourceName = optionalText(data, "last_source_name");
    record.lastCandidateId = optionalText(data, "last_candidate_id");
    record.originDevice = change.originDevice;
    record.syncState = SyncState::synced;
    const QJsonObject content = data.value(QStringLiteral("content")).toObject();
    record.snapshot.title = textOr(content, "title", record.key.contentId);
    record.snapshot.provider = textOr(content, "provider", record.key.provider);
    // An episode's snapshot describes its show, so without a type in the content "episode" becomes
    // "tv"; other key types are taken over as they are.
    record.snapshot.mediaType =
        textOr(content, "media_type", record.key.mediaType == u"episode" ? QStringLiteral("tv") : record.key.mediaType);
    record.snapshot.overview = optionalText(content, "overview");
    record.snapshot.posterUrl = optionalText(content, "poster");
    record.snapshot.backdropUrl = optionalText(content, "backdrop");
    if (content.value(QStringLiteral("rating")).isDouble())
        record.snapshot.rating = content.value(QStringLiteral("rating")).toDouble();
    record.snapshot.year = optionalText(content, "year");
    return record;
}

// The channel id may come out empty, so callers must test for that before they store the entry.
ZapHistoryEntry zapHistoryEntryFromChange(const SyncChange& change)
{
    const QJsonObject data = change.data.value_or(QJsonObject());
    ZapHistoryEntry entry;
    entry.channelId = change.identity.text(u"channel_id").value_or(QString());
    entry.channelName = data.value(QStringLiteral("channel_name")).toString();
    entry.sourceId = change.identity.text(u"source_id");
    // A missing or unreadable watch time falls back to the time of the change, so an entry built
    // here has a time and sorts among the timed ones.
    entry.watchedAt = parseSyncTime(data.value(QStringLiteral("watched_at")).toString()).value_or(change.updatedAt);
    return entry;
}

// Gives newest first, then the entries without a time in the order they came, then cuts to the
// limit. Times 10, none, 30 become 30, 10, none. Untimed entries sit at the end, so they are the
// first to be cut.
QList<ZapHistoryEntry> orderZapHistory(QList<ZapHistoryEntry> entries)
{
    QList<ZapHistoryEntry> timed;
    QList<ZapHistoryEntry> untimed;
    for (ZapHistoryEntry& entry : entries)
        (entry.watchedAt ? timed : untimed).append(std::move(entry));
    // Untimed entries were split off above, which is what allows the comparison to dereference
    // both times. The stable sort keeps entries with equal times in their incoming order.
    std::stable_sort(timed.begin(), timed.end(),
                     [](const ZapHistoryEntry& a, const ZapHistoryEntry& b) { return *a.watchedAt > *b.watchedAt; });
    timed.append(untimed);
    if (timed.size() > kZapHistoryLimit)
        timed.resize(kZapHistoryLimit);
    return timed;
}

// ---- Favourites and progress ---------------------------------------------------------------

QCoro::Task<void> FavoriteSyncApplier::apply(SyncChange change)
{
    co_await m_store->applyServerFavorite(favoriteFromSyncChange(change), change.deleted);
}

QCoro::Task<void> FavoriteSyncApplier::replaceAll(SyncEntity, std::vector<SyncChange> changes, std::set<QString>)
{
    // Rows with an unsent change, which is what a queued write leaves, keep their local state.
    QList<FavoriteRecord> records;
    // Deleted changes are left out because the list handed over stands for the favourites the
    // profile has.
    for (const SyncChange& change : changes)
        if (!change.deleted)
            records.append(favoriteFromSyncChange(change));
    co_await m_store->replaceProfileFavorites(std::move(records));
}

QCoro::Task<void> FavoriteSyncApplier::settlePushed(SyncOp op)
{
    // A missing provider or media type gets the same default as in favoriteFromSyncChange, so the
    // op names the row that a pulled change would have named. The op's creation time goes along as
    // the time of the pushed write.
    co_await m_store->settlePushedFavorite(op.identity.text(u"provider").value_or(QStringLiteral("tmdb")),
                                           op.identity.text(u"media_type").value_or(QStringLiteral("movie")),
                                           identityText(op.identity, "content_id"), op.createdAt);
}

// Hands the whole batch to the store in one call, each record paired with its deleted flag and in
// the order the changes came.
QCoro::Task<void> FavoriteSyncApplier::applyAll(std::vector<SyncChange> changes)
{
    std::vector<std::pair<FavoriteRecord, bool>> rows;
    rows.reserve(changes.size());
    for (const SyncChange& change : changes)
        rows.emplace_back(favoriteFromSyncChange(change), change.deleted);
    co_await m_store->applyServerFavorites(std::move(rows));
}

QCoro::Task<void> FavoriteSyncApplier::settleAllPushed(std::vector<SyncOp> ops)
{
    co_await m_store->settlePushedFavorites(std::move(ops));
}

namespace {

// The store and client are taken by value, so the coroutine's own shared pointers keep both alive
// while it runs detached, even if the applier that started it is gone. Turning them into
// references would break that.
QCoro::Task<void> enrichProgress(std::shared_ptr<PlaybackProgressStore> store, std::shared_ptr<TmdbClient> client,
                                 OstrelLocale language)
{
    co_await store->enrichProgressSnapshots(co_await store->loadContinueWatching(), client, language);
}

// A favourite from another device comes with its identity alone: its title and poster are
// looked up here.
QCoro::Task<void> enrichFavorites(std::shared_ptr<FavoritesStore> store, std::shared_ptr<TmdbClient> client,
                                  OstrelLocale language)
{
    co_await store->enrichFavoriteSnapshots(co_await store->loadFavorites(), client, language);
}

// Gives a client only when all three callbacks are set, so a caller holding a non-null result may
// call language and detach without testing them. The client callback may itself give null, which
// skips the enrichment as well.
std::shared_ptr<TmdbClient> enrichmentClient(const SyncEnrichment& enrichment)
{
    return enrichment.client && enrichment.language && enrichment.detach ? enrichment.client() : nullptr;
}

} // namespace

QCoro::Task<void> FavoriteSyncApplier::reload(std::set<SyncEntity> kinds)
{
    if (!kinds.contains(SyncEntity::favorite))
        co_return;
    // The refresh is awaited before the lookups start. The enrichment task is handed to detach
    // instead of being awaited, so reload does not wait for the title lookups to end.
    co_await m_store->refreshFavorites();
    if (const std::shared_ptr<TmdbClient> client = enrichmentClient(m_enrichment))
        m_enrichment.detach(QStringLiteral("favourite enrichment"),
                            enrichFavorites(m_store, client, m_enrichment.language()));
}

QCoro::Task<void> ProgressSyncApplier::reload(std::set<SyncEntity> kinds)
{
    // Changes of other kinds start no lookups. Unlike for favourites, no store refresh is asked
    // for here.
    if (!kinds.contains(SyncEntity::progress))
        co_return;
    if (const std::shared_ptr<TmdbClient> client = enrichmentClient(m_enrichment))
        m_enrichment.detach(QStringLiteral("progress enrichment"),
                            enrichProgress(m_store, client, m_enrichment.language()));
}

QCoro::Task<void> ProgressSyncApplier::applyAll(std::vector<SyncChange> changes)
{
    std::vector<std::pair<WatchProgressRecord, bool>> rows;
    rows.reserve(changes.size());
    for (const SyncChange& change : changes)
        rows.emplace_back(progressFromSyncChange(change), change.deleted);
    co_await m_store->applyServerProgressRows(std::move(rows));
}

QCoro::Task<void> ProgressSyncApplier::settleAllPushed(std::vector<SyncOp> ops)
{
    std::vector<std::pair<WatchProgressKey, Micros>> keys;
    for (const SyncOp& op : ops) {
        // Wrapping the identity in an otherwise empty change sends it through the same key
        // building as pulled rows, with the same defaults and number handling. A key put together
        // separately could miss the stored row.
        SyncChange named;
        named.identity = op.identity;
        keys.emplace_back(progressFromSyncChange(named).key, op.createdAt);
    }
    co_await m_store->settlePushedProgressRows(std::move(keys));
}

QCoro::Task<void> ProgressSyncApplier::apply(SyncChange change)
{
    co_await m_store->applyServerProgress(progressFromSyncChange(change), change.deleted);
}

QCoro::Task<void> ProgressSyncApplier::replaceAll(SyncEntity, std::vector<SyncChange> changes, std::set<QString>)
{
    QList<WatchProgressRecord> records;
    // As with favourites, deleted changes are left out, and the store receives the remaining rows
    // in a single call.
    for (const SyncChange& change : changes)
        if (!change.deleted)
            records.append(progressFromSyncChange(change));
    co_await m_store->replaceProfileProgress(std::move(records));
}

QCoro::Task<void> ProgressSyncApplier::settlePushed(SyncOp op)
{
    SyncChange named;
    named.identity = op.identity;
    co_await m_store->settlePushedProgress(progressFromSyncChange(named).key, op.createdAt);
}

// ---- Sources -------------------------------------------------------------------------------

QCoro::Task<void> SourceSyncApplier::apply(SyncChange change)
{
    if (change.deleted)
        co_await m_store->applySourceRemoval(std::move(change));
    else
        co_await m_store->applySourceChange(std::move(change));
}

QCoro::Task<void> SourceSyncApplier::settlePushed(SyncOp op)
{
    const std::optional<QString> id = op.identity.text(u"source_id");
    // An op that names no source is skipped. The flag tells the store whether the pushed write was
    // a removal or an edit of the source.
    if (id && !id->isEmpty())
        co_await m_store->settlePushedSource(*id, op.action == SyncAction::delete_, op.createdAt);
}

QCoro::Task<void> SourceSyncApplier::replaceAll(SyncEntity, std::vector<SyncChange> changes, std::set<QString>)
{
    // The source merge itself keeps the records still waiting for upload.
    co_await m_store->applySourceSnapshot(std::move(changes));
}

// ---- Live choices --------------------------------------------------------------------------

namespace {

// Every entry of the channel goes, of any source.
QList<ZapHistoryEntry> withoutChannel(QList<ZapHistoryEntry> history, const QString& channelId)
{
    history.removeIf([&channelId](const ZapHistoryEntry& e) { return e.channelId == channelId; });
    return history;
}

QCoro::Task<void> applyLiveGroup(LiveUserStateStore store, SyncChange change)
{
    const QString sourceId = change.identity.text(u"source_id").value_or(QString()).trimmed();
    // The empty id has to stop here: its preferences key is the prefix shared by the whole scope,
    // not the key of a source.
    if (sourceId.isEmpty())
        co_return;
    // A change without data counts as a deletion: the saved preferences of the source are removed
    // whole, not reset field by field.
    if (change.deleted || !change.data) {
        const QString key = co_await liveGroupPreferencesKey(store, sourceId);
        store.preferences->remove(key);
        co_return;
    }
    const QJsonObject preferences = change.data->value(QStringLiteral("preferences")).toObject();
    co_await saveLiveGroupPreferences(store, sourceId, liveGroupVisibilityOf(preferences),
                                      liveGroupOrderOf(preferences), false);
}

// Last channels live in one map keyed by source id, so a change reads the whole map, edits one
// entry and writes it all back. Calls that apply several changes must be awaited one after
// another, or a later write could drop an earlier one.
QCoro::Task<void> applyLastChannel(LiveUserStateStore store, SyncChange change)
{
    const QString sourceId = change.identity.text(u"source_id").value_or(QString()).trimmed();
    if (sourceId.isEmpty())
        co_return;
    QHash<QString, QJsonObject> map = co_await readLastChannelMap(store);
    if (change.deleted || !change.data) {
        map.remove(sourceId);
    } else {
        const QJsonObject data = *change.data;
        const QString channelId = data.value(QStringLiteral("channel_id")).toString();
        // A change that names no channel returns before the write, so the stored choice for the
        // source stays as it was.
        if (channelId.isEmpty())
            co_return;
        // The time is parsed and formatted again instead of being copied, so stored times share
        // one format; an unreadable one is replaced by the time of the change.
        map.insert(sourceId,
                   QJsonObject{{QStringLiteral("channelId"), channelId},
                               {QStringLiteral("channelName"), data.value(QStringLiteral("channel_name")).toString()},
                               {QStringLiteral("watchedAt"),
                                formatSyncTime(parseSyncTime(data.value(QStringLiteral("watched_at")).toString())
                                                   .value_or(change.updatedAt))}});
    }
    co_await writeLastChannelMap(store, std::move(map));
}

// Removes the channel's entries first and then adds the new one, so the channel is listed once
// after an update. With A at 30 and B at 20, a change of B at 40 gives B at 40, then A at 30. A
// deletion does the removal alone.
QCoro::Task<void> applyZap(LiveUserStateStore store, SyncChange change)
{
    const ZapHistoryEntry entry = zapHistoryEntryFromChange(change);
    if (entry.channelId.isEmpty())
        co_return;
    QList<ZapHistoryEntry> history = withoutChannel(co_await loadZapHistory(store), entry.channelId);
    if (!change.deleted)
        history.append(entry);
    co_await saveZapHistory(store, orderZapHistory(std::move(history)));
}

QCoro::Task<void> removeLiveGroupsExcept(LiveUserStateStore store, QStringList keepSources)
{
    // The scope's prefix: the key of an empty source id ends with the scope's separator.
    const QString prefix = co_await liveGroupPreferencesKey(store, QString());
    QStringList keys;
    for (const QString& source : keepSources)
        keys << co_await liveGroupPreferencesKey(store, source);
    // Whole keys are compared, so a source whose id merely begins like a kept one is still
    // removed. With no sources to keep, every key listed for the scope goes.
    for (const QString& key : store.preferences->keys(prefix))
        if (!keys.contains(key))
            store.preferences->remove(key);
}

} // namespace

// Reports the sources gathered in m_touched since the last reload. The list is emptied before the
// callback runs, so changes arriving during the callback are collected for the next reload instead
// of being lost, and no source is reported again without a new change.
QCoro::Task<void> LiveSyncApplier::reload(std::set<SyncEntity>)
{
    const QStringList touched = std::exchange(m_touched, {});
    if (m_changedSources && !touched.isEmpty())
        m_changedSources(touched);
    co_return;
}

QCoro::Task<void> LiveSyncApplier::apply(SyncChange change)
{
    // The source is noted before the switch because the branches move the change away, after which
    // its identity must not be read.
    if (const std::optional<QString> source = change.identity.text(u"source_id");
        source && !m_touched.contains(*source))
        m_touched << *source;
    switch (change.kind) {
    case SyncEntity::liveGroup:
        co_await applyLiveGroup(m_store, std::move(change));
        break;
    case SyncEntity::liveLastChannel:
        co_await applyLastChannel(m_store, std::move(change));
        break;
    case SyncEntity::zapHistory:
        co_await applyZap(m_store, std::move(change));
        break;
    default:
        break;
    }
}

QCoro::Task<void> LiveSyncApplier::replaceAll(SyncEntity kind, std::vector<SyncChange> changes, std::set<QString> keep)
{
    if (kind == SyncEntity::liveGroup) {
        QStringList kept;
        // Takes everything after the first "source_id=": a key ending in "source_id=abc" gives
        // "abc". This relies on the source id being the last part of the coalesce key.
        for (const QString& key : keep)
            kept << key.section(QStringLiteral("source_id="), 1);
        co_await removeLiveGroupsExcept(m_store, kept);
        for (SyncChange& change : changes) {
            if (const std::optional<QString> source = change.identity.text(u"source_id"))
                m_touched << *source;
            co_await applyLiveGroup(m_store, std::move(change));
        }
    } else if (kind == SyncEntity::liveLastChannel) {
        // Stored entries survive only if their key is in `keep`, and snapshot changes for those
        // keys are skipped. With A and B stored, A kept and a snapshot of A and C, the result is
        // the stored A plus the new C.
        QHash<QString, QJsonObject> previous = co_await readLastChannelMap(m_store);
        QHash<QString, QJsonObject> map;
        for (auto it = previous.begin(); it != previous.end(); ++it)
            if (keep.contains(syncCoalesceKey(SyncEntity::liveLastChannel, sourceSyncIdentity(it.key()))))
                map.insert(it.key(), it.value());
        // The reduced map must be written before the loop, since applyLastChannel reads the stored
        // map afresh for each change and would otherwise bring the dropped entries back.
        co_await writeLastChannelMap(m_store, map);
        for (SyncChange& change : changes)
            if (!keep.contains(change.coalesceKey()))
                co_await applyLastChannel(m_store, std::move(change));
    } else if (kind == SyncEntity::zapHistory) {
        QList<ZapHistoryEntry> entries;
        // The coalesce key needs both source and channel, so a local entry without a source cannot
        // be matched to a queued write and is dropped.
        for (const ZapHistoryEntry& entry : co_await loadZapHistory(m_store))
            if (entry.sourceId &&
                keep.contains(
                    syncCoalesceKey(SyncEntity::zapHistory, zapHistorySyncIdentity(*entry.sourceId, entry.channelId))))
                entries.append(entry);
        for (const SyncChange& change : changes)
            if (!change.deleted && !change.identity.text(u"channel_id").value_or(QString()).isEmpty())
                entries.append(zapHistoryEntryFromChange(change));
        // Kept and pulled entries are sorted together, so the limit applies to their union. At
        // equal times the kept ones stay ahead, having been added first.
        co_await saveZapHistory(m_store, orderZapHistory(std::move(entries)));
    }
}

// ---- Settings and account flags ------------------------------------------------------------

namespace {

QCoro::Task<void> applySettingChange(SettingsRepository repository, SyncChange change)
{
    // A deletion or a change without data gives null, while data lacking "value" gives undefined;
    // the onboarding branch below treats both as a removal.
    const QJsonValue value =
        change.deleted || !change.data ? QJsonValue() : change.data->value(QStringLiteral("value"));
    if (change.kind == SyncEntity::setting) {
        const std::optional<QString> field = change.identity.text(u"field_key");
        if (!field)
            co_return;
        co_await applySyncedSettingField(repository, *field, value);
        co_return;
    }
    const std::optional<QString> flag = change.identity.text(u"flag_key");
    if (flag == kOnboardingProgressFlag) {
        Preferences& preferences = repository.preferences();
        // Pulled progress is merged with the stored one instead of replacing it, so what this
        // device has recorded takes part in the result. A value that is neither empty nor an
        // object changes nothing.
        if (value.isUndefined() || value.isNull())
            preferences.remove(OnboardingProgress::kKey);
        else if (value.isObject())
            writeOnboardingProgress(preferences, mergeOnboardingProgress(readOnboardingProgress(preferences),
                                                                         parseOnboardingProgress(value.toObject())));
        co_return;
    }
    // A change without a flag key ends here too, since an empty optional is unequal to any text.
    if (flag != QStringLiteral("user_agent"))
        co_return;
    // Null reads as empty text, so a deletion and a blank agent both remove the stored key instead
    // of saving an empty one.
    const QString agent = value.toString().trimmed();
    if (agent.isEmpty())
        repository.preferences().remove(settings_keys::userAgent);
    else
        repository.preferences().setText(settings_keys::userAgent, agent);
}

} // namespace

QCoro::Task<void> SettingSyncApplier::apply(SyncChange change)
{
    co_await applySettingChange(m_repository, std::move(change));
}

QCoro::Task<void> SettingSyncApplier::replaceAll(SyncEntity kind, std::vector<SyncChange> changes,
                                                 std::set<QString> keep)
{
    QSet<QString> present;
    for (SyncChange& change : changes) {
        // A deleted flag in a snapshot is passed over, so replacing account flags does not clear
        // one through its deletion mark; a deleted setting goes on and is applied as null.
        if (kind == SyncEntity::accountFlag && change.deleted)
            continue;
        if (keep.contains(change.coalesceKey()))
            continue;
        // The field is noted before the change is moved away on the next step. Noting it also
        // stops the loop below from resetting a value that was just applied.
        if (const std::optional<QString> field = change.identity.text(u"field_key"))
            present.insert(*field);
        co_await applySettingChange(m_repository, std::move(change));
    }
    // Flags the snapshot leaves out stay untouched; just the settings have a full list of fields
    // to check against.
    if (kind != SyncEntity::setting)
        co_return;
    // A field the snapshot leaves out takes its default again, unless its own write is queued.
    for (const QString& field : syncedSettingFields())
        if (!present.contains(field) &&
            !keep.contains(syncCoalesceKey(SyncEntity::setting, settingSyncIdentity(field))))
            writeSyncedSettingField(m_repository, field, QJsonValue());
}

// ---- Profiles ------------------------------------------------------------------------------

namespace {

// The profile a change names, as the account lists it; none for a change without its id.
std::optional<QJsonObject> pulledProfile(const SyncChange& change)
{
    const QString id = change.identity.text(u"profile_id").value_or(QString()).trimmed();
    if (id.isEmpty())
        return std::nullopt;
    // Inserting the id replaces one the data may carry, so the identity decides which profile is
    // meant.
    QJsonObject profile = change.data.value_or(QJsonObject());
    profile.insert(QStringLiteral("id"), id);
    return profile;
}

// Runs `edit` over the stored copy's profile list; nothing without a copy (the account's next
// read brings it whole).
void editStoredProfiles(Preferences& preferences, const QString& accountId,
                        const std::function<QJsonArray(const QJsonArray&)>& edit)
{
    // Callers pass an empty id when no account is known, which makes the edit do nothing.
    if (accountId.trimmed().isEmpty())
        return;
    const QString key = offlineBootstrapKey(accountId);
    const std::optional<QString> stored = preferences.readText(key);
    if (!stored)
        return;
    QJsonObject bootstrap = QJsonDocument::fromJson(stored->toUtf8()).object();
    // Text that does not parse as a JSON object reads as empty and stops here, so it is not
    // overwritten with a copy holding nothing but profiles.
    if (bootstrap.isEmpty())
        return;
    // Only the profile list is exchanged; the other fields of the stored copy are written back
    // with it. A missing list reaches `edit` as an empty array.
    bootstrap.insert(QStringLiteral("profiles"), edit(bootstrap.value(QStringLiteral("profiles")).toArray()));
    preferences.setText(key, QString::fromUtf8(QJsonDocument(bootstrap).toJson(QJsonDocument::Compact)));
}

QString profileIdOf(const QJsonValue& value) { return value.toObject().value(QStringLiteral("id")).toString(); }

void storeProfileChange(Preferences& preferences, const QString& accountId, const SyncChange& change)
{
    const std::optional<QJsonObject> profile = pulledProfile(change);
    if (!profile)
        return;
    const bool removed = change.deleted || !change.data;
    const QString id = profile->value(QStringLiteral("id")).toString();
    // The profile is replaced whole at its first place, further entries with its id are dropped,
    // and an unknown one goes to the end. From a, b, a, a change of a gives the new a, then b;
    // deleting a leaves b.
    editStoredProfiles(preferences, accountId, [&](const QJsonArray& profiles) {
        QJsonArray out;
        bool placed = false;
        for (const QJsonValue& entry : profiles) {
            if (profileIdOf(entry) != id) {
                out.append(entry);
            } else if (!removed && !placed) {
                out.append(*profile);
                placed = true;
            }
        }
        if (!removed && !placed)
            out.append(*profile);
        return out;
    });
}

// Profiles are never written through this device's queue: the server's list stands, in the
// stored order for the profiles already known.
void storeProfileSnapshot(Preferences& preferences, const QString& accountId, const std::vector<SyncChange>& changes)
{
    // For an id that appears twice, the later data wins but the place of its first appearance
    // counts.
    QHash<QString, QJsonObject> pulled;
    QStringList order;
    for (const SyncChange& change : changes) {
        const std::optional<QJsonObject> profile = pulledProfile(change);
        if (!profile || change.deleted || !change.data)
            continue;
        const QString id = profile->value(QStringLiteral("id")).toString();
        if (!pulled.contains(id))
            order << id;
        pulled.insert(id, *profile);
    }
    // Known profiles come first in stored order, new ones follow in snapshot order, and those the
    // snapshot lacks drop out. Stored a, b, c with a snapshot of c, d, a gives a, c, d, each with
    // the pulled data.
    editStoredProfiles(preferences, accountId, [&](const QJsonArray& profiles) {
        QJsonArray out;
        QSet<QString> placed;
        for (const QJsonValue& entry : profiles) {
            const QString id = profileIdOf(entry);
            if (pulled.contains(id) && !placed.contains(id)) {
                out.append(pulled.value(id));
                placed.insert(id);
            }
        }
        for (const QString& id : order)
            if (!placed.contains(id))
                out.append(pulled.value(id));
        return out;
    });
}

} // namespace

QCoro::Task<void> ProfileSyncApplier::apply(SyncChange change)
{
    // The account is asked for at each call, so the edit goes to the copy of the account current
    // at that moment.
    storeProfileChange(m_repository.preferences(), m_accountId().value_or(QString()), change);
    co_return;
}

QCoro::Task<void> ProfileSyncApplier::replaceAll(SyncEntity, std::vector<SyncChange> changes, std::set<QString>)
{
    storeProfileSnapshot(m_repository.preferences(), m_accountId().value_or(QString()), changes);
    co_return;
}

// ---- Guide bindings ------------------------------------------------------------------------

QCoro::Task<void> GuideBindingSyncApplier::apply(SyncChange change)
{
    const QString channelId = change.identity.text(u"channel_id").value_or(QString());
    if (channelId.isEmpty())
        co_return;
    const QJsonObject data = change.data.value_or(QJsonObject());
    // A deletion is handed over as a binding without a guide channel, even if its data still names
    // one; the guide id and the time of the change go along.
    std::optional<QString> guideChannel;
    if (!change.deleted)
        guideChannel = optionalText(data, "epg_channel_id");
    co_await m_store->applyServerBinding(channelId, change.identity.text(u"source_id").value_or(QString()),
                                         optionalText(data, "epg_guide_id"), guideChannel, change.updatedAt);
}

QCoro::Task<void> GuideBindingSyncApplier::replaceAll(SyncEntity, std::vector<SyncChange> changes,
                                                      std::set<QString> keep)
{
    QSet<QString> keepChannels;
    for (const QString& key : keep)
        keepChannels.insert(key.section(QStringLiteral("channel_id="), 1).section(QLatin1Char('|'), 0, 0));
    QList<ChannelGuideBinding> bindings;
    Micros newest{0};
    for (const SyncChange& change : changes) {
        const QString channelId = change.identity.text(u"channel_id").value_or(QString());
        const QJsonObject data = change.data.value_or(QJsonObject());
        const QString guideChannel = data.value(QStringLiteral("epg_channel_id")).toString();
        // Entries skipped here do not count towards `newest` either. Updates at 5 and 9 hand over
        // 9; with no usable entry the time stays 0.
        if (change.deleted || channelId.isEmpty() || guideChannel.isEmpty())
            continue;
        bindings.append(ChannelGuideBinding{channelId, data.value(QStringLiteral("epg_guide_id")).toString(),
                                            guideChannel, change.identity.text(u"source_id")});
        newest = std::max(newest, change.updatedAt);
    }
    co_await m_store->replaceServerBindings(std::move(bindings), std::move(keepChannels), newest);
}

QCoro::Task<void> SimklConnectionSyncApplier::apply(SyncChange change)
{
    // No record is stored here: the callback, if set, just learns whether the link exists after
    // this change.
    if (m_changed)
        m_changed(!change.deleted);
    co_return;
}

QCoro::Task<void> SimklConnectionSyncApplier::replaceAll(SyncEntity, std::vector<SyncChange> changes, std::set<QString>)
{
    // A snapshot without the link's record says nothing of it: the link is read again anyway.
    if (changes.empty())
        co_return;
    // One record that is not deleted is enough to count as linked, whatever the order of the
    // changes, and the callback runs once for the whole snapshot.
    bool linked = false;
    for (const SyncChange& change : changes)
        linked = linked || !change.deleted;
    if (m_changed)
        m_changed(linked);
    co_return;
}

} // namespace ostrel
