// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "live/live_user_state.h"

#include "async/turn_chain.h"
#include "core/validation_error.h"
#include "live/live_log.h"
#include "model/live_channel_rows.h"
#include "preferences/preferences.h"
#include "settings/profile_payload_codecs.h"
#include "sync/sync_model.h"
#include "sync/sync_time.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QObject>

#include <memory>

namespace ostrel {

namespace {

// Keeps live viewing state in the preferences store as JSON text, under keys scoped by account and
// profile: a zap history, the last channel, a map of last channels by source, and group visibility
// with its order. The public coroutines ask the store's id readers for the scope first, then read
// or rewrite the text under the resulting key. Where a save builds on the stored value, it takes a
// turn from a ledger shared through the preferences object, so overlapping saves do not lose each
// other's change. Where a save also syncs, its op is queued after the local write, once the turn
// has ended.
const QString kLiveWriteLedgerName = QString::fromUtf8("ostrelLiveWriteLedger");

// Read-modify-write of one preference key runs one at a time, whichever store or holder
// started it: the ledger belongs to the preferences store and lasts as long as it does.
class LiveWriteLedger : public QObject {
public:
    // Creates the ledger on first use as a child of the store, which then owns it. The lookup
    // depends on the object name set in the constructor: without it each call would make a new
    // ledger with its own chains, and writes would no longer wait for one another.
    static LiveWriteLedger& of(Preferences& preferences)
    {
        // Found by name and checked by type: without Q_OBJECT, findChild<LiveWriteLedger*> would
        // take any child of the store (the sources' ledger among them) for this one.
        if (auto* found = dynamic_cast<LiveWriteLedger*>(
                preferences.findChild<QObject*>(kLiveWriteLedgerName, Qt::FindDirectChildrenOnly)))
            return *found;
        return *new LiveWriteLedger(&preferences);
    }
    // Returns the one chain of this key, made on first request. The chains sit behind shared_ptr
    // because the hash may move its values when another key is added, while a caller still holds
    // the reference across a co_await.
    TurnChain& chain(const QString& key)
    {
        std::shared_ptr<TurnChain>& chain = m_chains[key];
        if (!chain)
            chain = std::make_shared<TurnChain>();
        return *chain;
    }

private:
    explicit LiveWriteLedger(QObject* parent)
        : QObject(parent)
    {
        setObjectName(kLiveWriteLedgerName);
    }
    QHash<QString, std::shared_ptr<TurnChain>> m_chains;
};

// Turns a store without preferences into a ProgramError instead of a null dereference.
Preferences& preferencesOf(const LiveUserStateStore& store)
{
    if (!store.preferences)
        throw ProgramError(QString::fromUtf8("the preferences store is not open"));
    return *store.preferences;
}

QString jsonTextOf(const QJsonValue& value)
{
    // A one-element array is the shortest way to Qt's escaping of a lone value.
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Cuts off the array's brackets: the value 5 is written as "[5]", three bytes, and mid(1, 1)
    // leaves "5".
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

// Builds the text by hand because QJsonObject sorts its members by key and would lose the order in
// which they were added. Keys are not checked for duplicates, so a key added twice is written
// twice.
class OrderedJsonObject {
public:
    void add(const char* key, const QJsonValue& value)
    {
        // The opening brace comes with the first member, so an empty m_text means nothing was
        // added yet. Adding a=1 and b=2 leaves {"a":1,"b":2 here; text() closes the brace on a
        // copy and m_text stays open for more.
        m_text += (m_text.isEmpty() ? QString::fromUtf8("{") : QString::fromUtf8(",")) +
                  jsonTextOf(QString::fromLatin1(key)) + QLatin1Char(':') + jsonTextOf(value);
    }
    template <typename T> void addPresent(const char* key, const std::optional<T>& value)
    {
        if (value)
            add(key, QJsonValue(*value));
    }
    QString text() const { return m_text.isEmpty() ? QString::fromUtf8("{}") : m_text + QLatin1Char('}'); }

private:
    QString m_text;
};

// Fixes one member order for both the history entry and the last channel, whose texts are also
// read back through the same parser. The id and the name are written even when empty; the other
// fields are left out when absent.
void addSharedFields(OrderedJsonObject& json, const QString& id, const QString& name,
                     const std::optional<QString>& groupKey, const std::optional<QString>& sourceId,
                     const std::optional<QString>& sourceName, const std::optional<QString>& logoUrl,
                     const std::optional<int>& number)
{
    json.add("channelId", id);
    json.add("channelName", name);
    json.addPresent("groupKey", groupKey);
    json.addPresent("sourceId", sourceId);
    json.addPresent("sourceName", sourceName);
    json.addPresent("logoUrl", logoUrl);
    json.addPresent("channelNumber", number);
}

// Folds absent, empty and blank text into one "none", so callers have a single case to test and
// get the trimmed text otherwise.
std::optional<QString> trimmedNonEmpty(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

QString requireSourceId(const QString& sourceId)
{
    const QString trimmed = sourceId.trimmed();
    if (trimmed.isEmpty())
        throw EmptyValueError(QString::fromUtf8("source id is empty"));
    return trimmed;
}

// The store comes by value: a coroutine copies its parameters into its frame, whereas a reference
// could dangle while a reader is awaited. A reader that is not set counts as a missing id, which
// leads to the "unscoped" key.
QCoro::Task<QString> scopeOf(LiveUserStateStore store)
{
    std::optional<QString> account;
    if (store.accountIdReader)
        account = co_await store.accountIdReader();
    std::optional<QString> profile;
    if (store.profileIdReader)
        profile = co_await store.profileIdReader();
    co_return scopedLiveKey(account, profile);
}

// Without a syncQueue the finished op is dropped and the local write stands alone. The clock is
// dereferenced unchecked, so a store must not carry a null one.
QCoro::Task<void> queueOp(LiveUserStateStore store, SyncEntity kind, SyncIdentity identity, QJsonObject data)
{
    SyncOp op;
    op.opId = newSyncOpId();
    op.kind = kind;
    op.action = SyncAction::put;
    op.identity = std::move(identity);
    // Taken before the device id is awaited, so a slow reader does not shift the time of the
    // change.
    op.createdAt = store.clock->now();
    op.data = std::move(data);
    if (store.deviceIdReader)
        op.deviceId = co_await store.deviceIdReader();
    if (store.syncQueue)
        co_await store.syncQueue(std::move(op));
}

// The stored text parsed, or none when absent, empty or not JSON.
std::optional<QJsonDocument> storedJson(Preferences& preferences, const QString& key)
{
    const std::optional<QString> text = preferences.readText(key);
    if (!text || text->isEmpty())
        return std::nullopt;
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document;
}

QList<ZapHistoryEntry> zapHistoryAt(Preferences& preferences, const QString& key)
{
    QList<ZapHistoryEntry> entries;
    const std::optional<QJsonDocument> document = storedJson(preferences, key);
    if (!document || !document->isArray())
        return entries;
    int skipped = 0;
    for (const QJsonValue& element : document->array()) {
        if (!element.isObject()) {
            ++skipped;
            continue;
        }
        try {
            // A missing id or name gives none, while an optional field of the wrong type throws;
            // both end up in the same count. Skipped records also leave the stored text at the
            // next addZapHistoryEntry, which writes back the parsed ones alone.
            if (std::optional<ZapHistoryEntry> entry = zapHistoryEntryFromJson(element.toObject()))
                entries.append(std::move(*entry));
            else
                ++skipped;
        } catch (const LiveFieldTypeError&) {
            // One damaged record (another version, a bad sync) must not cost the whole history.
            ++skipped;
        }
    }
    if (skipped > 0)
        logLine(lcLive(), QString::fromUtf8("zap history: skipped %1 unreadable entries").arg(skipped));
    return entries;
}

// Joins the entries' texts by hand to keep their member order, which a pass through QJsonObject
// would sort. An empty list is stored as "[]"; the key is not removed.
void writeZapHistoryAt(Preferences& preferences, const QString& key, const QList<ZapHistoryEntry>& entries)
{
    QString text = QString::fromUtf8("[");
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += zapHistoryEntryJsonText(entries.at(i));
    }
    text += QLatin1Char(']');
    preferences.setText(key, text);
}

// Must run inside the key's turn, since it reads the list and writes it back. With A, B, C stored,
// adding B gives B, A, C. With 20 other channels stored, a new one makes 21 and the oldest, at the
// end, is cut.
void putFirstInHistory(Preferences& preferences, const QString& key, const ZapHistoryEntry& entry)
{
    QList<ZapHistoryEntry> list = zapHistoryAt(preferences, key);
    // Matches by channel id alone, so an entry with the same id from another source is replaced as
    // well.
    list.removeIf([&](const ZapHistoryEntry& e) { return e.channelId == entry.channelId; });
    list.prepend(entry);
    if (list.size() > kZapHistoryLimit) {
        logLine(lcLive(),
                QStringLiteral("zap history truncated from %1 to %2 entries").arg(list.size()).arg(kZapHistoryLimit));
        list.resize(kZapHistoryLimit);
    }
    writeZapHistoryAt(preferences, key, list);
}

// Source id to its last channel. Members that are not objects are left out, so callers can read
// fields without checking the type of the entry.
QHash<QString, QJsonObject> lastChannelMapAt(Preferences& preferences, const QString& key)
{
    QHash<QString, QJsonObject> map;
    const std::optional<QJsonDocument> document = storedJson(preferences, key);
    if (!document || !document->isObject())
        return map;
    const QJsonObject object = document->object();
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.value().isObject())
            map.insert(it.key(), it.value().toObject());
    return map;
}

void writeLastChannelMapAt(Preferences& preferences, const QString& key, const QHash<QString, QJsonObject>& map)
{
    // An absent key reads back as an empty map, so removing it loses nothing.
    if (map.isEmpty()) {
        preferences.remove(key);
        return;
    }
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), it.value());
    preferences.setText(key, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

// Unlike storedJson, text that does not parse throws here. A save that keeps the stored order
// reads through this function, so it stops before overwriting such text. JSON of another shape, an
// array for instance, reads as empty.
QJsonObject groupPreferencesAt(Preferences& preferences, const QString& key)
{
    const std::optional<QString> text = preferences.readText(key);
    if (!text || text->isEmpty())
        return {};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw DataFormatError(QString::fromUtf8("live group preferences are not JSON: %1").arg(error.errorString()));
    return document.isObject() ? document.object() : QJsonObject();
}

// The name alone is sent as data, because the source and the channel id already travel in the op's
// identity.
QJsonObject zapOpData(const ZapHistoryEntry& entry)
{
    return QJsonObject{{QStringLiteral("channel_name"), entry.channelName}};
}

// The source is missing from the entry because it is the map's key. watchedAt is what
// readLastLiveChannel compares to find the newest entry.
QJsonObject lastChannelMapEntry(const LastLiveChannel& channel, Micros now)
{
    return QJsonObject{{QStringLiteral("channelId"), channel.channelId},
                       {QStringLiteral("channelName"), channel.channelName},
                       {QStringLiteral("watchedAt"), formatSyncTime(now)}};
}

// The identity of this op names the source alone, so the channel id has to be part of the data.
// The names are snake_case here and camelCase in the stored map, so the two objects cannot stand
// in for each other.
QJsonObject lastChannelOpData(const LastLiveChannel& channel)
{
    return QJsonObject{{QStringLiteral("channel_id"), channel.channelId},
                       {QStringLiteral("channel_name"), channel.channelName}};
}

QJsonObject groupOpData(const QJsonObject& stored) { return QJsonObject{{QStringLiteral("preferences"), stored}}; }

} // namespace

QString zapHistoryEntryJsonText(const ZapHistoryEntry& entry)
{
    OrderedJsonObject json;
    addSharedFields(json, entry.channelId, entry.channelName, entry.groupKey, entry.sourceId, entry.sourceName,
                    entry.logoUrl, entry.channelNumber);
    if (entry.watchedAt)
        json.add("watchedAt", formatSyncTime(*entry.watchedAt));
    return json.text();
}

QString lastLiveChannelJsonText(const LastLiveChannel& channel)
{
    OrderedJsonObject json;
    addSharedFields(json, channel.channelId, channel.channelName, channel.groupKey, channel.sourceId,
                    channel.sourceName, channel.logoUrl, channel.channelNumber);
    return json.text();
}

std::optional<ZapHistoryEntry> zapHistoryEntryFromJson(const QJsonObject& json)
{
    const std::optional<LastLiveChannel> shared = lastLiveChannelFromJson(json);
    if (!shared)
        return std::nullopt;
    // Filled by position: the order must match the struct's fields. Several neighbours are
    // optional texts, so a swapped pair would still compile.
    ZapHistoryEntry entry{shared->channelId,  shared->channelName, shared->groupKey,      shared->sourceId,
                          shared->sourceName, shared->logoUrl,     shared->channelNumber, std::nullopt};
    // A time that is not text leaves the entry without one instead of rejecting it, unlike the
    // optional fields checked by the shared parser.
    const QJsonValue watched = json.value(QLatin1String("watchedAt"));
    if (watched.isString())
        entry.watchedAt = parseSyncTime(watched.toString());
    return entry;
}

QString scopedLiveKey(const std::optional<QString>& accountId, const std::optional<QString>& profileId)
{
    const std::optional<QString> account = trimmedNonEmpty(accountId);
    const std::optional<QString> profile = trimmedNonEmpty(profileId);
    // Both ids are needed: " a1 " and "p2" give "a1.p2", while "a1" with a blank profile gives the
    // same "unscoped" as no ids at all.
    if (account && profile)
        return *account + QLatin1Char('.') + *profile;
    return QString::fromUtf8("unscoped");
}

QCoro::Task<QString> zapHistoryKey(LiveUserStateStore store)
{
    // For account a1 and profile p2 the key is "live.zapHistory.v1.a1.p2".
    co_return kZapHistoryKeyPrefix + co_await scopeOf(store);
}

QCoro::Task<QString> lastChannelKey(LiveUserStateStore store)
{
    co_return kLastChannelKeyPrefix + co_await scopeOf(store);
}

QCoro::Task<QString> lastChannelBySourceKey(LiveUserStateStore store)
{
    co_return kLastChannelBySourceKeyPrefix + co_await scopeOf(store);
}

QCoro::Task<QString> liveGroupPreferencesKey(LiveUserStateStore store, QString sourceId)
{
    co_return liveGroupPreferencesKeyFor(co_await scopeOf(store), sourceId);
}

QCoro::Task<QList<ZapHistoryEntry>> loadZapHistory(LiveUserStateStore store)
{
    const QString key = co_await zapHistoryKey(store);
    co_return zapHistoryAt(preferencesOf(store), key);
}

// Stores the list as given. The limit, the removal of repeated channels and the sync op belong to
// addZapHistoryEntry.
QCoro::Task<void> saveZapHistory(LiveUserStateStore store, QList<ZapHistoryEntry> entries)
{
    const QString key = co_await zapHistoryKey(store);
    writeZapHistoryAt(preferencesOf(store), key, entries);
}

QCoro::Task<void> addZapHistoryEntry(LiveUserStateStore store, ZapHistoryEntry entry)
{
    // Stamped before the first co_await, so waiting for the key or for a turn does not make the
    // zap look later than it was.
    if (!entry.watchedAt)
        entry.watchedAt = store.clock->now();
    Preferences& preferences = preferencesOf(store);
    const QString key = co_await zapHistoryKey(store);
    {
        // The turn lasts until the end of this block. Ending it before queueOp keeps a slow sync
        // queue from holding up other writes to the same history.
        const TurnChain::Turn turn = co_await LiveWriteLedger::of(preferences).chain(key).enter();
        putFirstInHistory(preferences, key, entry);
    }
    // A zap without a source stays local, since the sync identity is built from the source and the
    // channel id.
    if (const std::optional<QString> source = trimmedNonEmpty(entry.sourceId))
        co_await queueOp(store, SyncEntity::zapHistory, zapHistorySyncIdentity(*source, entry.channelId),
                         zapOpData(entry));
}

QCoro::Task<void> saveLastLiveChannel(LiveUserStateStore store, LastLiveChannel channel)
{
    Preferences& preferences = preferencesOf(store);
    const QString key = co_await lastChannelKey(store);
    // Replaces the whole value without reading it, so no turn is needed here, unlike the map
    // below. It comes first so that a channel without a source is still remembered.
    preferences.setText(key, lastLiveChannelJsonText(channel));
    const std::optional<QString> source = trimmedNonEmpty(channel.sourceId);
    if (!source)
        co_return;
    const Micros now = store.clock->now();
    const QString mapKey = co_await lastChannelBySourceKey(store);
    {
        const TurnChain::Turn turn = co_await LiveWriteLedger::of(preferences).chain(mapKey).enter();
        QHash<QString, QJsonObject> map = lastChannelMapAt(preferences, mapKey);
        // Replaces this source's entry and keeps those of the other sources, which is why the map
        // is read again inside the turn.
        map.insert(*source, lastChannelMapEntry(channel, now));
        writeLastChannelMapAt(preferences, mapKey, map);
    }
    co_await queueOp(store, SyncEntity::liveLastChannel, sourceSyncIdentity(*source), lastChannelOpData(channel));
}

// Weighs the channel stored here against the by-source map. If s1/c5 was played here and the map
// holds s1/c5 at 10:00 and s2/c9 at 11:00, the result is c9 of s2. If s1/c5 is the newest entry
// itself, the local record is returned.
QCoro::Task<std::optional<LastLiveChannel>> readLastLiveChannel(LiveUserStateStore store)
{
    const QString key = co_await lastChannelKey(store);
    const std::optional<QJsonDocument> document = storedJson(preferencesOf(store), key);
    std::optional<LastLiveChannel> here;
    if (document && document->isObject())
        here = lastLiveChannelFromJson(document->object());
    // A channel watched since on another device of the profile comes in the by-source map alone:
    // its newest entry is the last channel, unless it is the one played here.
    const QHash<QString, QJsonObject> map = co_await readLastChannelMap(store);
    std::optional<Micros> newestAt;
    QString newestSource;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const std::optional<Micros> at = parseSyncTime(it.value().value(QStringLiteral("watchedAt")).toString());
        // An entry whose time cannot be read is passed over. Of two equal times the first one met
        // stays, and QHash gives no fixed order.
        if (at && (!newestAt || *at > *newestAt)) {
            newestAt = at;
            newestSource = it.key();
        }
    }
    const QJsonObject newest = map.value(newestSource);
    const QString channelId = newest.value(QStringLiteral("channelId")).toString();
    if (!newestAt || channelId.isEmpty())
        co_return here;
    if (here) {
        // When both name the same channel the local record is preferred, because it can also hold
        // the group, source name, logo and number, which the map does not keep.
        const std::optional<QString> source = trimmedNonEmpty(here->sourceId);
        // One without a source has no time to compare with.
        if (!source || (*source == newestSource && here->channelId == channelId))
            co_return here;
    }
    LastLiveChannel pulled;
    pulled.channelId = channelId;
    pulled.channelName = newest.value(QStringLiteral("channelName")).toString();
    pulled.sourceId = newestSource;
    co_return pulled;
}

QCoro::Task<QHash<QString, QJsonObject>> readLastChannelMap(LiveUserStateStore store)
{
    const QString key = co_await lastChannelBySourceKey(store);
    co_return lastChannelMapAt(preferencesOf(store), key);
}

QCoro::Task<void> writeLastChannelMap(LiveUserStateStore store, QHash<QString, QJsonObject> map)
{
    const QString key = co_await lastChannelBySourceKey(store);
    writeLastChannelMapAt(preferencesOf(store), key, map);
}

QCoro::Task<void> recordLiveChannelWatched(LiveUserStateStore lastChannelStore, LiveChannelEntry channel,
                                           std::optional<LiveUserStateStore> zapHistoryStore,
                                           std::optional<QString> sourceId, std::optional<QString> sourceName)
{
    LastLiveChannel last;
    last.channelId = channel.id;
    last.channelName = channel.name;
    // The category id is the group key when there is one; otherwise the group's name takes its
    // place.
    last.groupKey = channel.categoryId ? channel.categoryId : std::optional<QString>(channel.groupName);
    last.sourceId = sourceId;
    last.sourceName = sourceName;
    if (channel.logoUrl)
        last.logoUrl = channel.logoUrl->toString();
    last.channelNumber = channel.channelNumber;
    // Each write has its own try block, so a failure to store the last channel does not keep the
    // zap out of the history. An exception inside the awaited task is rethrown at the co_await and
    // caught here.
    try {
        co_await saveLastLiveChannel(lastChannelStore, last);
    } catch (...) {
    }
    if (!zapHistoryStore)
        co_return;
    try {
        // The time is left absent so that addZapHistoryEntry stamps it.
        ZapHistoryEntry entry{last.channelId,  last.channelName, last.groupKey,      last.sourceId,
                              last.sourceName, last.logoUrl,     last.channelNumber, std::nullopt};
        co_await addZapHistoryEntry(*zapHistoryStore, std::move(entry));
    } catch (...) {
    }
}

// The order field shares the object with the flags and is passed over. {"news": false, "kids": "
// TRUE ", "x": 3} gives news false and kids true; x is left out.
QHash<QString, bool> liveGroupVisibilityOf(const QJsonObject& preferences)
{
    QHash<QString, bool> visibility;
    for (auto it = preferences.begin(); it != preferences.end(); ++it) {
        if (it.key() == kLiveGroupOrderField)
            continue;
        const QJsonValue value = it.value();
        if (value.isBool()) {
            visibility.insert(it.key(), value.toBool());
        } else if (value.isString()) {
            // Older writers stored the flag as text: "true" must not hide the group.
            const QString text = value.toString().trimmed();
            if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                visibility.insert(it.key(), true);
            else if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                visibility.insert(it.key(), false);
        }
    }
    return visibility;
}

QStringList liveGroupOrderOf(const QJsonObject& preferences)
{
    QStringList order;
    const QJsonValue value = preferences.value(kLiveGroupOrderField);
    if (!value.isArray())
        return order;
    for (const QJsonValue& item : value.toArray())
        if (item.isString())
            order.append(item.toString());
    return order;
}

QCoro::Task<QJsonObject> readLiveGroupPreferences(LiveUserStateStore store, QString sourceId)
{
    const QString key = co_await liveGroupPreferencesKey(store, sourceId);
    co_return groupPreferencesAt(preferencesOf(store), key);
}

QCoro::Task<QStringList> readLiveGroupOrder(LiveUserStateStore store, QString sourceId)
{
    co_return liveGroupOrderOf(co_await readLiveGroupPreferences(store, sourceId));
}

QCoro::Task<QHash<QString, bool>> readLiveGroupVisibility(LiveUserStateStore store, QString sourceId)
{
    co_return liveGroupVisibilityOf(co_await readLiveGroupPreferences(store, sourceId));
}

QCoro::Task<void> saveLiveGroupPreferences(LiveUserStateStore store, QString sourceId, QHash<QString, bool> visibility,
                                           std::optional<QStringList> order, bool queue)
{
    // Checked before anything is awaited or written, and the trimmed id is used for both the key
    // and the sync identity.
    const QString source = requireSourceId(sourceId);
    Preferences& preferences = preferencesOf(store);
    const QString key = co_await liveGroupPreferencesKey(store, source);
    QJsonObject stored;
    {
        const TurnChain::Turn turn = co_await LiveWriteLedger::of(preferences).chain(key).enter();
        // An absent order keeps the stored one, while an empty list given by the caller clears it.
        // When an order is given, the old text is not read at all.
        const QStringList keptOrder = order ? *order : liveGroupOrderOf(groupPreferencesAt(preferences, key));
        // Starts from an empty object, so a group missing from the map loses its stored flag. A
        // group whose key equals the order field is skipped, as its flag would take the place of
        // the order array.
        for (auto it = visibility.begin(); it != visibility.end(); ++it)
            if (it.key() != kLiveGroupOrderField)
                stored.insert(it.key(), it.value());
        if (!keptOrder.isEmpty())
            stored.insert(kLiveGroupOrderField, QJsonArray::fromStringList(keptOrder));
        preferences.setText(key, QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact)));
    }
    // stored is declared outside the block so that the op carries exactly the object written, even
    // if another save takes the next turn meanwhile.
    if (queue)
        co_await queueLiveGroupPreferencesOp(store, source, stored);
}

QCoro::Task<void> queueLiveGroupPreferencesOp(LiveUserStateStore store, QString sourceId, QJsonObject preferences)
{
    co_await queueOp(store, SyncEntity::liveGroup, sourceSyncIdentity(sourceId), groupOpData(preferences));
}

} // namespace ostrel
