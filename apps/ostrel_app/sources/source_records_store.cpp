// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/source_records_store.h"

#include "core/app_error.h"
#include "core/app_error_reporter.h"
#include "core/redaction.h"
#include "settings/profile_payload_codecs.h"
#include "sources/source_account_sync.h"
#include "sources/sources_log.h"
#include "sync/sync_time.h"

#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QPair>
#include <QSet>

#include <algorithm>
#include <stdexcept>

namespace ostrel {

namespace {

const QString kConfigValuesKey = QStringLiteral("configValues");
const QString kEpgUrlKey = QStringLiteral("epgUrl");
const QString kSecureRefKey = QStringLiteral("secureRef");

QCoro::Task<std::optional<QString>> answerId(std::optional<QString> id) { co_return id; }

QCoro::Task<void> nothingToQueue() { co_return; }

bool isPendingDelete(const SourceRecord& record) { return record.syncState == SyncState::pendingDelete; }

bool sortsBefore(const SourceRecord& a, const SourceRecord& b) { return a.sortOrder < b.sortOrder; }

// The transforms of the writes, made here rather than in the coroutines that hand them on; what
// they tell back goes through a pointer to the coroutine's own local, alive while it awaits the
// update.
SourceRecordsTransform replacingTransform(SourceRecordList records)
{
    return [records = std::move(records)](const SourceRecordList&) { return std::optional<SourceRecordList>(records); };
}

SourceRecordsTransform upsertTransform(SourceRecord copy)
{
    return [copy](const SourceRecordList& stored) {
        SourceRecordList next = stored;
        bool replaced = false;
        for (SourceRecord& existing : next) {
            if (existing.id == copy.id) {
                existing = copy;
                replaced = true;
            }
        }
        if (!replaced)
            next.append(copy);
        return std::optional<SourceRecordList>(std::move(next));
    };
}

SourceRecordsTransform activeTransform(QString id, bool active, std::optional<SourceRecord>* changed)
{
    return [changed, id, active](const SourceRecordList& stored) {
        SourceRecordList next = stored;
        for (SourceRecord& record : next) {
            if (record.id != id)
                continue;
            record.isActive = active;
            record.syncState = SyncState::pendingUpsert;
            if (!*changed)
                *changed = record;
        }
        return *changed ? std::optional<SourceRecordList>(std::move(next)) : std::nullopt;
    };
}

SourceRecordsTransform statusTransform(SourceRecord record)
{
    return [record](const SourceRecordList& stored) -> std::optional<SourceRecordList> {
        const auto it = std::find_if(stored.begin(), stored.end(),
                                     [&record](const SourceRecord& existing) { return existing.id == record.id; });
        if (it == stored.end() || it->syncState == SyncState::pendingDelete)
            return std::nullopt;
        SourceRecordList next = stored;
        next[it - stored.begin()] = withLocalStatusOf(*it, record);
        return next;
    };
}

SourceRecordsTransform tombstoneTransform(QString id, bool hasQueue, bool* tombstoned)
{
    return [tombstoned, id, hasQueue](const SourceRecordList& stored) -> std::optional<SourceRecordList> {
        const auto it =
            std::find_if(stored.begin(), stored.end(), [&id](const SourceRecord& record) { return record.id == id; });
        if (it == stored.end())
            return std::nullopt;
        SourceRecordList next = stored;
        const qsizetype index = it - stored.begin();
        // Never seen by the server and nobody to tell: nothing to keep a tombstone for.
        if (!hasQueue && !it->updatedAt && it->syncState != SyncState::synced) {
            next.removeAt(index);
        } else {
            next[index].syncState = SyncState::pendingDelete;
            *tombstoned = true;
        }
        return next;
    };
}

QString secretRef(const QString& listKey, const QString& sourceId, const QString& configKey)
{
    return listKey + QLatin1Char('/') + sourceId + QLatin1Char('/') + configKey;
}

QJsonObject secretRefObject(const QString& ref) { return QJsonObject{{kSecureRefKey, ref}}; }

// The keychain reference a stored config value holds in place of the secret, if it does.
std::optional<QString> storedSecretRef(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonValue ref = value.toObject().value(kSecureRefKey);
    return ref.isString() ? std::optional<QString>(ref.toString()) : std::nullopt;
}

std::optional<QString> itemId(const QJsonObject& item)
{
    const QJsonValue id = item.value(QStringLiteral("id"));
    return id.isString() ? std::optional<QString>(id.toString()) : std::nullopt;
}

QSet<QString> secretRefsOf(const QJsonObject& item)
{
    QSet<QString> refs;
    if (const std::optional<QString> ref = storedSecretRef(item.value(kEpgUrlKey)))
        refs.insert(*ref);
    const QJsonValue config = item.value(kConfigValuesKey);
    if (!config.isObject())
        return refs;
    const QJsonObject object = config.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (const std::optional<QString> ref = storedSecretRef(it.value()))
            refs.insert(*ref);
    }
    return refs;
}

// The stored text as JSON. Texts that are not JSON fail; any JSON value is accepted here.
QJsonValue decodeStoredText(const QString& text)
{
    // QJsonDocument reads only arrays and objects: wrap the text so that any value reads.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + QByteArray("]"), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        throw SourceRecordFormatError("the stored source list is not JSON");
    return document.array().at(0);
}

// Any JSON value as compact text (QJsonDocument holds only arrays and objects).
QByteArray compactItem(const QJsonValue& value)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

void reportUnreadable(SourceListLedger& ledger, AppErrorReporter& reporter, const QString& key, qsizetype position,
                      const QJsonObject& item, const std::exception_ptr& error)
{
    // Loads are frequent: each damaged record is reported once per run.
    const QString marker =
        key + QLatin1Char('#') + QString::fromUtf8(QJsonDocument(item).toJson(QJsonDocument::Compact));
    if (!ledger.firstSighting(marker))
        return;
    QString reason;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        reason = QString::fromUtf8(e.what());
    }
    logWarning(lcSources(),
               QStringLiteral("Skipped an unreadable stored source (item %1): %2").arg(position + 1).arg(reason));
    reportQuietly(reporter, error, QStringLiteral("source_records_load"));
}

// The record with the secrets this run already read filled in.
SourceRecord withKnownSecrets(SourceRecord record, const SourceSecretKeeper* secrets)
{
    if (!secrets || record.secretRefs.isEmpty())
        return record;
    for (auto it = record.secretRefs.begin(); it != record.secretRefs.end();) {
        const std::optional<QString> secret = secrets->known(it.value());
        if (!secret) {
            ++it;
            continue;
        }
        if (it.key() == kGuideSecretName)
            record.epgUrl = *secret;
        else
            record.configValues.insert(it.key(), *secret);
        it = record.secretRefs.erase(it);
    }
    return record;
}

} // namespace

// One item of a stored list as read: what loads and writes need of it, worked out once per text.
struct ParsedSourceItem {
    QJsonValue value;
    // Its text as it stands in the list, kept by a write for a record the write does not change.
    QByteArray text;
    std::optional<QString> id;
    // The record with every keychain reference left unread; none when the item does not read.
    std::optional<SourceRecord> record;
    std::exception_ptr error;
    QSet<QString> refs;
    // A write encodes the record again rather than keep its text while a secret is in the clear
    // (a keychain may take it now) or a reference names another list or id.
    bool holdsClearSecret = false;
    bool holdsForeignRef = false;
};

struct ParsedSourceList {
    QString text;
    std::vector<ParsedSourceItem> items;
    QSet<QString> refs;
};

namespace {

ParsedSourceItem parseStoredItem(const QString& key, QJsonValue value, QByteArray text)
{
    ParsedSourceItem parsed;
    parsed.value = std::move(value);
    parsed.text = std::move(text);
    if (!parsed.value.isObject())
        return parsed;
    const QJsonObject item = parsed.value.toObject();
    parsed.id = itemId(item);
    parsed.refs = secretRefsOf(item);

    // Secrets are not read here: lists load at every start and on every change, and only some
    // uses need them (readSecrets). Each load fills in what the run already read.
    QJsonObject readable = item;
    QMap<QString, QString> unread;
    if (const QJsonValue config = item.value(kConfigValuesKey); config.isObject()) {
        QJsonObject values = config.toObject();
        const QStringList keys = values.keys();
        for (const QString& configKey : keys) {
            if (const std::optional<QString> ref = storedSecretRef(values.value(configKey))) {
                values.remove(configKey);
                unread.insert(configKey, *ref);
            }
        }
        readable.insert(kConfigValuesKey, values);
    }
    if (const std::optional<QString> ref = storedSecretRef(item.value(kEpgUrlKey))) {
        readable.insert(kEpgUrlKey, QJsonValue(QJsonValue::Null));
        unread.insert(kGuideSecretName, *ref);
    }
    try {
        SourceRecord record = sourceRecordFromJson(readable);
        for (auto it = unread.cbegin(); it != unread.cend(); ++it)
            parsed.holdsForeignRef = parsed.holdsForeignRef || it.value() != secretRef(key, record.id, it.key());
        for (auto it = record.configValues.cbegin(); it != record.configValues.cend(); ++it)
            parsed.holdsClearSecret =
                parsed.holdsClearSecret || isSecretSourceConfigValue(record.type, it.key(), it.value());
        parsed.holdsClearSecret =
            parsed.holdsClearSecret || (record.epgUrl && addressCarriesCredentials(*record.epgUrl));
        record.secretRefs = std::move(unread);
        parsed.record = std::move(record);
    } catch (const SourceRecordFormatError&) {
        parsed.error = std::current_exception();
    }
    return parsed;
}

bool isJsonBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The text of each element of a JSON array already read as valid, as it stands in it.
std::vector<QByteArray> arrayElementTexts(const QByteArray& json)
{
    std::vector<QByteArray> elements;
    qsizetype i = 0;
    while (i < json.size() && isJsonBlank(json.at(i)))
        ++i;
    if (i >= json.size() || json.at(i) != '[')
        return elements;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    qsizetype start = -1;
    qsizetype end = -1;
    for (++i; i < json.size(); ++i) {
        const char c = json.at(i);
        if (inString) {
            end = i + 1;
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (isJsonBlank(c))
            continue;
        if (depth == 0 && (c == ',' || c == ']')) {
            if (start >= 0)
                elements.push_back(json.mid(start, end - start));
            if (c == ']')
                return elements;
            start = -1;
            continue;
        }
        if (start < 0)
            start = i;
        end = i + 1;
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
            ++depth;
        else if (c == '}' || c == ']')
            --depth;
    }
    return {};
}

std::shared_ptr<const ParsedSourceList> parseStoredList(const QString& key, const QString& text,
                                                        const QJsonArray& items)
{
    auto parsed = std::make_shared<ParsedSourceList>();
    parsed->text = text;
    const std::vector<QByteArray> texts = arrayElementTexts(text.toUtf8());
    const bool textsFit = qsizetype(texts.size()) == items.size();
    parsed->items.reserve(std::size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QJsonValue value = items.at(i);
        parsed->items.push_back(parseStoredItem(key, value, textsFit ? texts[std::size_t(i)] : compactItem(value)));
        parsed->refs.unite(parsed->items.back().refs);
    }
    return parsed;
}

// An item just encoded by a write, read as a load would read it.
ParsedSourceItem parseWrittenItem(const QString& key, const QByteArray& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    return parseStoredItem(key, document.isObject() ? QJsonValue(document.object()) : QJsonValue(), text);
}

// The items of the list a write read that it may keep as they stand, by record id.
class KeptItems {
public:
    // The item that holds `record` as it is, when encoding it again would say nothing new.
    const ParsedSourceItem* itemFor(const SourceRecord& record) const
    {
        const auto it = m_byId.constFind(record.id);
        if (it == m_byId.constEnd() || !(*it->first == record))
            return nullptr;
        return it->second;
    }

    void add(const SourceRecord* loaded, const ParsedSourceItem* item)
    {
        if (!m_byId.contains(loaded->id))
            m_byId.insert(loaded->id, {loaded, item});
    }

private:
    QHash<QString, std::pair<const SourceRecord*, const ParsedSourceItem*>> m_byId;
};

// `loaded` came from the items `recordItems` of `parsed`, read under `readKey`; the caller keeps
// all three alive while it uses the answer.
KeptItems keptItemsOf(const QString& key, const QString& readKey, const ParsedSourceList* parsed,
                      const SourceRecordList& loaded, const std::vector<qsizetype>& recordItems, bool hasKeychain)
{
    KeptItems kept;
    // Under another key every reference moves with the records.
    if (!parsed || readKey != key)
        return kept;
    for (qsizetype i = 0; i < loaded.size(); ++i) {
        const ParsedSourceItem& item = parsed->items[std::size_t(recordItems[std::size_t(i)])];
        if (item.holdsForeignRef || (hasKeychain && item.holdsClearSecret))
            continue;
        kept.add(&loaded.at(i), &item);
    }
    return kept;
}

// An item that did not read, as the write puts it back.
ParsedSourceItem unreadableItem(const QString& key, const QString& readKey, const ParsedSourceList* parsed,
                                qsizetype position, const QJsonValue& value)
{
    if (parsed && readKey == key && position < qsizetype(parsed->items.size()))
        return parsed->items[std::size_t(position)];
    return parseStoredItem(key, value, compactItem(value));
}

} // namespace

QString sourceRecordsKeyFor(const std::optional<QString>& accountId)
{
    const QString id = accountId.value_or(QString()).trimmed();
    return id.isEmpty() ? kSourceRecordsGuestKey : kSourceRecordsAccountKeyPrefix + id;
}

// One stored list as a write needs it: the readable records, the items that could not be read
// (kept as they are), and the keychain references it holds.
struct SourceRecordsStore::StoredList {
    struct Unreadable {
        qsizetype position = 0;
        QJsonValue item; // a record that did not read, or an item that is not an object
        std::optional<QString> id;
    };

    QString key; // where the text was read
    // The stored text could not be read as a list at all; the next write sets it aside.
    std::optional<QString> damagedText;
    SourceRecordList records;
    std::vector<Unreadable> unreadable;
    QSet<QString> refs;
    // The reading the records came from, and the item of each record in it.
    std::shared_ptr<const ParsedSourceList> parsed;
    std::vector<qsizetype> recordItems;
};

SourceRecordsStore::SourceRecordsStore(Preferences& preferences, AppErrorReporter& reporter,
                                       SourceAccountIdProvider accountId, SyncOpQueueCallback queueSyncOp,
                                       SourceDeviceIdProvider deviceId, std::shared_ptr<SourceSecretKeeper> secrets,
                                       Clock& clock)
    : m_preferences(&preferences)
    , m_reporter(&reporter)
    , m_accountId(std::move(accountId))
    , m_queueSyncOp(std::move(queueSyncOp))
    , m_deviceId(std::move(deviceId))
    , m_secrets(std::move(secrets))
    , m_clock(&clock)
{
}

Preferences& SourceRecordsStore::preferences() const
{
    if (!m_preferences)
        throw ProgramError(QStringLiteral("the preferences store is gone"));
    return *m_preferences;
}

SourceListLedger& SourceRecordsStore::ledger() const { return SourceListLedger::of(preferences()); }

SourceRecordsStore SourceRecordsStore::withoutSyncFor(std::optional<QString> accountId) const
{
    SourceAccountIdProvider provider = [accountId] { return answerId(accountId); };
    return SourceRecordsStore(preferences(), *m_reporter, std::move(provider), {}, {}, m_secrets, *m_clock);
}

QCoro::Task<QString> SourceRecordsStore::sourceRecordsKey() const
{
    std::optional<QString> accountId;
    if (m_accountId)
        accountId = co_await m_accountId();
    co_return sourceRecordsKeyFor(accountId);
}

QCoro::Task<std::optional<QString>> SourceRecordsStore::deviceId() const
{
    if (!m_deviceId)
        co_return std::nullopt;
    co_return co_await m_deviceId();
}

namespace {

struct StoredText {
    QString key;
    std::optional<QString> text;
};

StoredText readStoredText(const Preferences& preferences, const QString& key, bool allowFallback)
{
    const std::optional<QString> own = preferences.readText(key);
    if ((own && !own->isEmpty()) || !allowFallback)
        return {key, own && !own->isEmpty() ? own : std::nullopt};
    if (key != kSourceRecordsGuestKey) {
        const std::optional<QString> guest = preferences.readText(kSourceRecordsGuestKey);
        if (guest && !guest->isEmpty())
            return {kSourceRecordsGuestKey, guest};
    }
    return {kSourceRecordsLegacyKey, preferences.readText(kSourceRecordsLegacyKey)};
}

} // namespace

QCoro::Task<std::optional<QString>> SourceRecordsStore::readSourceRecordsJson(bool allowFallback) const
{
    const QString key = co_await sourceRecordsKey();
    co_return readStoredText(preferences(), key, allowFallback).text;
}

QCoro::Task<SourceRecordsStore::StoredList> SourceRecordsStore::loadList(QString key, bool allowFallback) const
{
    const StoredText stored = readStoredText(preferences(), key, allowFallback);
    StoredList list;
    list.key = stored.key;
    if (!stored.text || stored.text->isEmpty())
        co_return list;
    std::shared_ptr<const ParsedSourceList> parsed = ledger().parsedList(list.key);
    if (!parsed || parsed->text != *stored.text) {
        QJsonValue decoded;
        try {
            decoded = decodeStoredText(*stored.text);
        } catch (const SourceRecordFormatError&) {
            decoded = QJsonValue::Undefined;
        }
        if (decoded.isNull())
            co_return list;
        if (!decoded.isArray()) {
            list.damagedText = stored.text;
            noteDamagedList(list.key);
            co_return list;
        }
        parsed = parseStoredList(list.key, *stored.text, decoded.toArray());
        ledger().keepParsedList(list.key, parsed);
    }

    list.parsed = parsed;
    list.refs = parsed->refs;
    for (qsizetype position = 0; position < qsizetype(parsed->items.size()); ++position) {
        const ParsedSourceItem& item = parsed->items[std::size_t(position)];
        if (item.record) {
            list.records.append(withKnownSecrets(*item.record, m_secrets.get()));
            list.recordItems.push_back(position);
        } else if (!item.value.isObject()) {
            // Not ours to judge: written back as it is.
            list.unreadable.push_back({position, item.value, std::nullopt});
        } else {
            list.unreadable.push_back({position, item.value, item.id});
            reportUnreadable(ledger(), *m_reporter, list.key, position, item.value.toObject(), item.error);
        }
    }
    co_return list;
}

QCoro::Task<void> SourceRecordsStore::writeList(QString key, StoredList base, SourceRecordList records)
{
    QSet<QString> keptRefs;
    QSet<QString> writtenIds;
    std::vector<ParsedSourceItem> items;
    items.reserve(std::size_t(records.size() + qsizetype(base.unreadable.size())));
    const KeptItems kept =
        keptItemsOf(key, base.key, base.parsed.get(), base.records, base.recordItems, m_secrets != nullptr);

    for (const SourceRecord& given : records) {
        // A record the write does not change keeps its text: a one-record change of a long list
        // encodes that record alone.
        if (const ParsedSourceItem* same = kept.itemFor(given)) {
            writtenIds.insert(given.id);
            keptRefs.unite(same->refs);
            items.push_back(*same);
            continue;
        }
        // A secret still referenced under another list or id (the guest copy at sign-in) moves
        // to this record's own entry: the other one goes with its list.
        SourceRecord record = co_await adoptForeignSecrets(key, given);
        writtenIds.insert(record.id);
        OrderedJsonObject json = sourceRecordToJson(record);
        QJsonObject config;
        for (auto it = record.configValues.begin(); it != record.configValues.end(); ++it) {
            if (m_secrets && isSecretSourceConfigValue(record.type, it.key(), it.value())) {
                const QString ref = secretRef(key, record.id, it.key());
                if (co_await m_secrets->keep(ref, it.value())) {
                    config.insert(it.key(), secretRefObject(ref));
                    keptRefs.insert(ref);
                    continue;
                }
            }
            config.insert(it.key(), it.value());
        }
        // A secret not read in this run (or that the keychain did not give back) stays
        // referenced, not dropped.
        for (auto it = record.secretRefs.begin(); it != record.secretRefs.end(); ++it) {
            if (it.key() != kGuideSecretName && hasUnreadSecret(record, it.key())) {
                config.insert(it.key(), secretRefObject(it.value()));
                keptRefs.insert(it.value());
            }
        }
        json.set(kConfigValuesKey, config);
        if (m_secrets && record.epgUrl && addressCarriesCredentials(*record.epgUrl)) {
            const QString ref = secretRef(key, record.id, kGuideSecretName);
            if (co_await m_secrets->keep(ref, *record.epgUrl)) {
                json.set(kEpgUrlKey, secretRefObject(ref));
                keptRefs.insert(ref);
            }
        } else if (hasUnreadSecret(record, kGuideSecretName)) {
            const QString ref = record.secretRefs.value(kGuideSecretName);
            json.set(kEpgUrlKey, secretRefObject(ref));
            keptRefs.insert(ref);
        }
        items.push_back(parseWrittenItem(key, json.toJson()));
    }

    // Items that could not be read go back where they were, unless a record with their id
    // has been written in their place.
    for (const StoredList::Unreadable& unreadable : base.unreadable) {
        if (unreadable.id && writtenIds.contains(*unreadable.id))
            continue;
        keptRefs.unite(secretRefsOf(unreadable.item.toObject()));
        const auto at = std::min<std::size_t>(std::size_t(unreadable.position), items.size());
        items.insert(items.begin() + qsizetype(at),
                     unreadableItem(key, base.key, base.parsed.get(), unreadable.position, unreadable.item));
    }

    auto written = std::make_shared<ParsedSourceList>();
    QByteArray text("[");
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += ',';
        text += items[i].text;
        written->refs.unite(items[i].refs);
    }
    text += ']';
    written->text = QString::fromUtf8(text);
    written->items = std::move(items);
    preferences().setText(key, written->text);
    ledger().keepParsedList(key, std::move(written));

    if (m_secrets && base.key == key) {
        const QString prefix = key + QLatin1Char('/');
        for (const QString& ref : base.refs) {
            if (!keptRefs.contains(ref) && ref.startsWith(prefix))
                co_await m_secrets->forget(ref);
        }
    }
}

void SourceRecordsStore::noteDamagedList(const QString& key) const
{
    if (m_toldDamaged->contains(key))
        return;
    m_toldDamaged->insert(key);
    logWarning(lcSources(),
               QStringLiteral("The stored source list %1 cannot be read; it reads as empty and is set aside at the "
                              "next change")
                   .arg(key));
    if (m_damagedListNotice)
        m_damagedListNotice(key);
}

void SourceRecordsStore::moveDamagedListAside(const QString& key, const QString& text)
{
    // Kept beside the list, in the same private file, like a damaged preferences file is.
    const QString stamp = QDateTime::fromMSecsSinceEpoch(m_clock->nowMicros() / 1000, Qt::UTC)
                              .toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = key + QStringLiteral(".damaged-") + stamp;
    QString aside = base;
    for (int n = 2; preferences().contains(aside); ++n)
        aside = base + QLatin1Char('-') + QString::number(n);
    preferences().setText(aside, text);
    logWarning(lcSources(), QStringLiteral("The unreadable source list %1 was moved to %2").arg(key, aside));
}

QCoro::Task<SourceRecordList> SourceRecordsStore::loadSourceRecords() const
{
    const QString key = co_await sourceRecordsKey();
    StoredList list = co_await loadList(key, true);
    co_return std::move(list.records);
}

QCoro::Task<SourceRecordList> SourceRecordsStore::loadStoredSourceRecords() const
{
    const QString key = co_await sourceRecordsKey();
    StoredList list = co_await loadList(key, false);
    co_return std::move(list.records);
}

QCoro::Task<std::optional<SourceRecord>> SourceRecordsStore::findSourceRecord(QString id) const
{
    const SourceRecordList records = co_await loadSourceRecords();
    for (const SourceRecord& record : records) {
        if (record.id == id && record.syncState != SyncState::pendingDelete)
            co_return co_await readSecrets(record);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<SourceRecord>> SourceRecordsStore::findSourceRecordUnread(QString id) const
{
    const SourceRecordList records = co_await loadSourceRecords();
    for (const SourceRecord& record : records) {
        if (record.id == id && record.syncState != SyncState::pendingDelete)
            co_return record;
    }
    co_return std::nullopt;
}

QCoro::Task<SourceRecord> SourceRecordsStore::readSecrets(SourceRecord record) const
{
    if (!m_secrets)
        co_return record;
    const QMap<QString, QString> refs = record.secretRefs;
    for (auto it = refs.begin(); it != refs.end(); ++it) {
        if (!hasUnreadSecret(record, it.key()))
            continue;
        const std::optional<QString> secret = co_await m_secrets->resolve(it.value());
        if (!secret)
            continue;
        if (it.key() == kGuideSecretName)
            record.epgUrl = *secret;
        else
            record.configValues.insert(it.key(), *secret);
    }
    co_return record;
}

QCoro::Task<SourceRecord> SourceRecordsStore::adoptForeignSecrets(QString key, SourceRecord record) const
{
    bool foreign = false;
    for (auto it = record.secretRefs.begin(); it != record.secretRefs.end(); ++it)
        foreign = foreign || (hasUnreadSecret(record, it.key()) && it.value() != secretRef(key, record.id, it.key()));
    if (!foreign)
        co_return record;
    co_return co_await readSecrets(record);
}

QCoro::Task<SourceRecordList> SourceRecordsStore::listVisibleSourceRecords() const
{
    SourceRecordList records = co_await loadSourceRecords();
    records.removeIf(&isPendingDelete);
    std::stable_sort(records.begin(), records.end(), &sortsBefore);
    co_return records;
}

QCoro::Task<void> SourceRecordsStore::updateSourceRecords(SourceRecordsTransform transform)
{
    std::function<QCoro::Task<void>()> nothingAfter;
    co_await updateThen(std::move(transform), std::move(nothingAfter));
}

QCoro::Task<void> SourceRecordsStore::updateThen(SourceRecordsTransform transform,
                                                 std::function<QCoro::Task<void>()> afterWrite,
                                                 QSet<QString> readSecretsOf)
{
    std::function<QCoro::Task<void>(QString)> action =
        updateInTurnOf(std::move(transform), std::move(afterWrite), std::move(readSecretsOf));
    co_await runSerializedSourceWrite<void>(std::move(action));
}

std::function<QCoro::Task<void>(QString)>
SourceRecordsStore::updateInTurnOf(SourceRecordsTransform transform, std::function<QCoro::Task<void>()> afterWrite,
                                   QSet<QString> readSecretsOf)
{
    return [this, transform = std::move(transform), afterWrite = std::move(afterWrite),
            readSecretsOf = std::move(readSecretsOf)](QString key) {
        return updateInTurn(std::move(key), transform, afterWrite, readSecretsOf);
    };
}

QCoro::Task<void> SourceRecordsStore::updateInTurn(QString key, SourceRecordsTransform transform,
                                                   std::function<QCoro::Task<void>()> afterWrite,
                                                   QSet<QString> readSecretsOf)
{
    // A key with no list of its own starts from the list that reads show, so the first
    // write for an account copies the guest's records instead of hiding them.
    StoredList base = co_await loadList(key, true);
    for (SourceRecord& record : base.records) {
        if (readSecretsOf.contains(record.id))
            record = co_await readSecrets(record);
    }
    std::optional<SourceRecordList> next = transform(base.records);
    if (next) {
        if (base.damagedText)
            moveDamagedListAside(base.key, *base.damagedText);
        co_await writeList(std::move(key), std::move(base), std::move(*next));
    }
    if (afterWrite)
        co_await afterWrite();
}

QCoro::Task<void> SourceRecordsStore::persistSourceRecords(SourceRecordList records)
{
    SourceRecordsTransform transform = replacingTransform(std::move(records));
    co_await updateSourceRecords(std::move(transform));
}

QCoro::Task<void> SourceRecordsStore::upsertSourceRecord(SourceRecord record)
{
    SourceRecord copy = record;
    copy.syncState = SyncState::pendingUpsert;
    SourceRecordsTransform transform = upsertTransform(copy);
    std::function<QCoro::Task<void>()> queue = [this, &copy]() { return queueSourceUpsertOp(copy); };
    co_await updateThen(std::move(transform), std::move(queue));
}

QCoro::Task<void> SourceRecordsStore::setSourceActive(QString id, bool active)
{
    std::optional<SourceRecord> changed;
    SourceRecordsTransform transform = activeTransform(id, active, &changed);
    std::function<QCoro::Task<void>()> queue = [this, &changed] {
        return changed ? queueSourceUpsertOp(*changed) : nothingToQueue();
    };
    co_await updateThen(std::move(transform), std::move(queue));
}

QCoro::Task<void> SourceRecordsStore::saveSourceStatus(SourceRecord record)
{
    co_await updateSourceRecords(statusTransform(std::move(record)));
}

QCoro::Task<void> SourceRecordsStore::deleteSourceRecord(QString id)
{
    bool tombstoned = false;
    const bool hasQueue = hasSyncQueue();
    SourceRecordsTransform transform = tombstoneTransform(id, hasQueue, &tombstoned);
    std::function<QCoro::Task<void>()> queue = [this, &tombstoned, &id] {
        return tombstoned ? queueSourceDeleteOp(id) : nothingToQueue();
    };
    co_await updateThen(std::move(transform), std::move(queue));
}

SyncOp SourceRecordsStore::makeOp(SyncAction action, const QString& id, std::optional<QJsonObject> data) const
{
    SyncOp op;
    op.opId = newSyncOpId();
    op.kind = SyncEntity::source;
    op.action = action;
    op.identity = sourceSyncIdentity(id);
    op.createdAt = m_clock->now();
    op.data = std::move(data);
    return op;
}

QCoro::Task<void> SourceRecordsStore::queueSourceUpsertOp(SourceRecord record)
{
    if (!m_queueSyncOp)
        co_return;
    // The server takes a put whole: its secrets are read now. One without a secret the keychain
    // did not give back would erase it there, and the next merge here. The record stays
    // pending until it can go whole.
    record = co_await readSecrets(record);
    for (auto it = record.secretRefs.begin(); it != record.secretRefs.end(); ++it) {
        if (!hasUnreadSecret(record, it.key()))
            continue;
        if (!*m_toldHeldBack) {
            *m_toldHeldBack = true;
            logWarning(lcSources(),
                       QStringLiteral("A source change is not sent to the account while the keychain does not "
                                      "give back its secrets"));
        }
        co_return;
    }
    SyncOp op = makeOp(SyncAction::put, record.id, sourceServerData(record));
    op.deviceId = co_await deviceId();
    co_await m_queueSyncOp(std::move(op));
}

QCoro::Task<void> SourceRecordsStore::queueSourceDeleteOp(QString id)
{
    if (!m_queueSyncOp)
        co_return;
    SyncOp op = makeOp(SyncAction::delete_, id, std::nullopt);
    op.deviceId = co_await deviceId();
    co_await m_queueSyncOp(std::move(op));
}

namespace {

SourceRecordsTransform settleTransform(QString id, bool deleted, Micros writtenAt, QString now)
{
    return [id, deleted, writtenAt, now](const SourceRecordList& stored) -> std::optional<SourceRecordList> {
        for (qsizetype i = 0; i < stored.size(); ++i) {
            const SourceRecord& record = stored[i];
            if (record.id != id)
                continue;
            const std::optional<Micros> changed =
                record.updatedAt ? parseSyncTime(*record.updatedAt) : std::optional<Micros>();
            if (changed && *changed > writtenAt)
                return std::nullopt; // changed since: its own write follows
            SourceRecordList next = stored;
            if (deleted && record.syncState == SyncState::pendingDelete) {
                next.removeAt(i);
                return next;
            }
            if (!deleted && record.syncState == SyncState::pendingUpsert) {
                next[i].syncState = SyncState::synced;
                next[i].lastPushedAt = now;
                return next;
            }
            return std::nullopt;
        }
        return std::nullopt;
    };
}

} // namespace

QCoro::Task<void> SourceRecordsStore::settlePushedSource(QString id, bool deleted, Micros writtenAt)
{
    co_await updateSourceRecords(settleTransform(std::move(id), deleted, writtenAt, formatSyncTime(m_clock->now())));
}

QCoro::Task<int> SourceRecordsStore::requeueUnsentSources()
{
    if (!m_queueSyncOp)
        co_return 0;
    const SourceRecordList records = co_await loadStoredSourceRecords();
    int queued = 0;
    for (const SourceRecord& record : records) {
        // A source added before a profile was chosen (a new account adds its first source
        // before its first profile) had its write dropped: without this it never leaves.
        if (record.syncState != SyncState::synced) {
            co_await queueSourceOp(record);
            ++queued;
        }
    }
    co_return queued;
}

QCoro::Task<void> SourceRecordsStore::queueSourceOp(SourceRecord record)
{
    if (record.syncState == SyncState::pendingDelete)
        co_await queueSourceDeleteOp(record.id);
    else
        co_await queueSourceUpsertOp(std::move(record));
}

QCoro::Task<void> SourceRecordsStore::removeKey(QString key)
{
    const SourceWriteTurn turn = co_await ledger().enterWriteTurn(key);
    QSet<QString> refs;
    if (const std::optional<QString> text = preferences().readText(key); text && !text->isEmpty()) {
        try {
            const QJsonValue decoded = decodeStoredText(*text);
            for (const QJsonValue& item : decoded.toArray())
                refs.unite(secretRefsOf(item.toObject()));
        } catch (const SourceRecordFormatError&) {
            // Nothing readable to release in the keychain; the text goes all the same.
        }
    }
    preferences().remove(key);
    if (!m_secrets)
        co_return;
    const QString prefix = key + QLatin1Char('/');
    for (const QString& ref : refs) {
        if (ref.startsWith(prefix))
            co_await m_secrets->forget(ref);
    }
}

QCoro::Task<void> SourceRecordsStore::clearAccountSourceRecords(QString accountId)
{
    const QString id = accountId.trimmed();
    if (id.isEmpty())
        co_return;
    co_await removeKey(kSourceRecordsAccountKeyPrefix + id);
}

QCoro::Task<void> SourceRecordsStore::clearGuestSourceRecords()
{
    co_await removeKey(kSourceRecordsGuestKey);
    co_await removeKey(kSourceRecordsLegacyKey);
}

QCoro::Task<void> migrateGuestSources(SourceRecordsStore store, QString accountId)
{
    SourceRecordsStore guestStore = store.withoutSyncFor(std::nullopt);
    SourceRecordsStore accountStore = store.withoutSyncFor(accountId);
    const SourceRecordList guest = co_await guestStore.listVisibleSourceRecords();
    if (guest.isEmpty())
        co_return;
    const SourceRecordList account = co_await accountStore.listVisibleSourceRecords();
    QSet<QString> accountIds;
    for (const SourceRecord& record : account)
        accountIds.insert(record.id);
    for (const SourceRecord& record : guest) {
        if (accountIds.contains(record.id))
            continue;
        co_await accountStore.upsertSourceRecord(record);
    }
}

} // namespace ostrel
