// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/source_record.h"

#include "core/validation_error.h"
#include "sync/sync_model.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <array>
#include <cmath>
#include <limits>

namespace ostrel {
namespace {

// Converts source records between JSON and SourceRecord, and derives changed copies of them.
// Reading goes member by member through small typed readers that treat missing and null alike and
// throw on a wrong JSON type, while three state names fall back to a default instead. Writing
// fills an OrderedJsonObject, which keeps insertion order so that the stored text has a fixed
// member order. Copies start from a whole record and then overwrite chosen fields, leaving the
// record passed in untouched. A new field has to be added to the reader and the writer alike, or
// it is lost on the next round trip.
[[noreturn]] void wrongType(const char* key, const char* expected)
{
    // The message names the member but not its value, for example: source record member "name" is
    // not a text. The store's parseStoredItem catches exactly this exception type, so one bad
    // record is set apart while the rest of the list still loads.
    throw SourceRecordFormatError(std::string("source record member \"") + key + "\" is not " + expected);
}

// QJsonObject::value gives Undefined for a missing key, so both ways of having no value end up the
// same in every reader below.
bool isAbsent(const QJsonValue& value) { return value.isUndefined() || value.isNull(); }

// An empty text counts as present: "" comes back as an empty QString, not as nullopt.
std::optional<QString> optionalText(const QJsonObject& json, const char* key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isString())
        wrongType(key, "a text");
    return value.toString();
}

QString text(const QJsonObject& json, const char* key, const QString& fallback)
{
    return optionalText(json, key).value_or(fallback);
}

// There is no conversion from other types: 1 or "true" throws rather than reading as true.
std::optional<bool> optionalBool(const QJsonObject& json, const char* key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isBool())
        wrongType(key, "a bool");
    return value.toBool();
}

// Any number, truncated; values beyond 64 bits are held at the nearest end.
qint64 truncatedInteger(double number)
{
    const double whole = std::trunc(number);
    // The limit lies a little below 2^63 (about 9.223e18), because casting a double outside the
    // qint64 range is undefined behaviour. So -2.7 gives -2 and 1e19 gives the maximum, but
    // 9.21e18 also gives the maximum although it would fit.
    if (whole >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (whole <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(whole);
}

std::optional<qint64> optionalInteger(const QJsonObject& json, const char* key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isDouble())
        wrongType(key, "a number");
    // A number held as an integer is taken as it is, because a double is exact only up to 2^53:
    // 9007199254740993 would come back as 9007199254740992. Other numbers, such as 12.9, go
    // through truncatedInteger and give 12.
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    return truncatedInteger(value.toDouble());
}

SourceConfig configValues(const QJsonObject& json, const char* key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    SourceConfig config;
    if (isAbsent(value))
        return config;
    if (!value.isObject())
        wrongType(key, "an object");
    const QJsonObject object = value.toObject();
    // A null entry keeps its key with an empty text, so the key still counts as contained in the
    // config.
    for (auto it = object.begin(); it != object.end(); ++it)
        config.insert(it.key(), it.value().isNull() ? QString() : syncPlainText(it.value()));
    return config;
}

// An absent value becomes an explicit null, so the member is still written; isAbsent turns it back
// into nullopt on reading.
QJsonValue optionalJson(const std::optional<QString>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue optionalJson(const std::optional<qint64>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue optionalJson(const std::optional<bool>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// For plain fields. An unset change leaves the field alone, so false or 0 can be given as a real
// new value.
template <typename T> void replace(T& field, const std::optional<T>& value)
{
    if (value)
        field = *value;
}

// For fields that are themselves optional; the template above cannot deduce one T for such a pair.
// A change can only put a value in, never take one out, which is why SourceRecordChanges has
// separate clear flags.
template <typename T> void replace(std::optional<T>& field, const std::optional<T>& value)
{
    if (value)
        field = *value;
}

} // namespace

// Keeps the member's position, which writeList relies on when it swaps configValues and epgUrl for
// versions holding keychain references. With duplicate keys only the first is replaced.
void OrderedJsonObject::set(const QString& key, QJsonValue value)
{
    for (Member& member : m_members) {
        if (member.first == key) {
            member.second = std::move(value);
            return;
        }
    }
    m_members.emplace_back(key, std::move(value));
}

// A missing key gives Undefined, which differs from a member stored as null. The search is linear
// and the first match wins.
QJsonValue OrderedJsonObject::value(const QString& key) const
{
    for (const Member& member : m_members) {
        if (member.first == key)
            return member.second;
    }
    return QJsonValue(QJsonValue::Undefined);
}

QStringList OrderedJsonObject::keys() const
{
    QStringList keys;
    keys.reserve(qsizetype(m_members.size()));
    for (const Member& member : m_members)
        keys.append(member.first);
    return keys;
}

// The insertion order is lost here, and for a duplicate key the last member wins, whereas value()
// returns the first.
QJsonObject OrderedJsonObject::toObject() const
{
    QJsonObject object;
    for (const Member& member : m_members)
        object.insert(member.first, member.second);
    return object;
}

QByteArray OrderedJsonObject::toJson() const
{
    QByteArray text("{");
    bool first = true;
    for (const Member& member : m_members) {
        if (!first)
            text += ',';
        first = false;
        // The key is encoded like any text value, which gives it its quotes and escapes.
        text += compactJsonText(member.first);
        text += ':';
        text += compactJsonText(member.second);
    }
    text += '}';
    return text;
}

QByteArray compactJsonText(const QJsonValue& value)
{
    // A document holds only arrays and objects: wrap the value and take the brackets off.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // For the text a, wrapped is ["a"], 5 bytes long; mid(1, 3) leaves "a" with its quotes.
    return wrapped.mid(1, wrapped.size() - 2);
}

QString sourceIndexStateText(SourceIndexState state) { return enumName(state); }

SourceIndexState sourceIndexStateFromText(const std::optional<QString>& text)
{
    // idle is left out because it is the result for anything not matched. A new state must be
    // listed here too, or its stored name reads back as idle.
    static constexpr std::array read = {SourceIndexState::syncing, SourceIndexState::ready, SourceIndexState::empty,
                                        SourceIndexState::stale, SourceIndexState::error};
    if (text) {
        for (SourceIndexState state : read) {
            if (*text == enumName(state))
                return state;
        }
    }
    return SourceIndexState::idle;
}

// The default matters for sending: requeueUnsentSources skips synced records, so a record without
// a readable state is not queued again by it.
SyncState syncStateFromText(const std::optional<QString>& text)
{
    return enumFromName<SyncState>(text).value_or(SyncState::synced);
}

// secretRefs is not filled here. parseStoredItem takes the keychain references out first, since a
// reference object in epgUrl would throw as not a text, and sets secretRefs afterwards.
SourceRecord sourceRecordFromJson(const QJsonObject& json)
{
    // Enumerations stored by name read leniently: anything unknown takes the default.
    const auto storedName = [&json](const char* key) -> std::optional<QString> {
        // A value that is not a text, such as 3, gives nullopt and so the default state, where
        // optionalText would throw.
        const QJsonValue value = json.value(QLatin1String(key));
        return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
    };

    SourceRecord record;
    record.id = text(json, "id", QString());
    record.name = text(json, "name", QString());
    // The type is read strictly: a number here makes the whole record unreadable, unlike the three
    // states read through storedName.
    record.type = sourceKindFromId(optionalText(json, "type"));
    record.health = text(json, "health", QStringLiteral("unknown"));
    record.isActive = optionalBool(json, "isActive").value_or(false);
    record.configValues = configValues(json, "configValues");
    record.epgUrl = optionalText(json, "epgUrl");
    record.lastValidatedAt = optionalText(json, "lastValidatedAt");
    record.channelCount = optionalInteger(json, "channelCount");
    record.hasVod = optionalBool(json, "hasVod");
    record.lastLatencyMs = optionalInteger(json, "lastLatencyMs");
    record.lastErrorCode = optionalText(json, "lastErrorCode");
    record.indexState = sourceIndexStateFromText(storedName("indexState"));
    record.lastIndexedAt = optionalText(json, "lastIndexedAt");
    record.indexVersion = optionalInteger(json, "indexVersion");
    record.lastIndexError = optionalText(json, "lastIndexError");
    record.lastIndexMovieCount = optionalInteger(json, "lastIndexMovieCount");
    record.lastIndexSeriesCount = optionalInteger(json, "lastIndexSeriesCount");
    record.episodeIndexState = sourceIndexStateFromText(storedName("episodeIndexState"));
    record.lastEpisodeIndexedAt = optionalText(json, "lastEpisodeIndexedAt");
    record.lastEpisodeIndexError = optionalText(json, "lastEpisodeIndexError");
    record.enforceSingleDevicePlayback = optionalBool(json, "enforceSingleDevicePlayback").value_or(false);
    record.sortOrder = optionalInteger(json, "sortOrder").value_or(0);
    record.updatedAt = optionalText(json, "updatedAt");
    record.syncState = syncStateFromText(storedName("syncState"));
    record.lastPushedAt = optionalText(json, "lastPushedAt");
    return record;
}

QJsonObject sourceConfigToJson(const SourceConfig& config)
{
    QJsonObject object;
    for (auto it = config.begin(); it != config.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// insert() does not look for duplicates, so each name must appear once. secretRefs is not written
// here; writeList puts the references in.
OrderedJsonObject sourceRecordToJson(const SourceRecord& record)
{
    OrderedJsonObject json;
    json.insert(QStringLiteral("id"), record.id);
    json.insert(QStringLiteral("name"), record.name);
    json.insert(QStringLiteral("type"), record.type.id);
    json.insert(QStringLiteral("health"), record.health);
    json.insert(QStringLiteral("isActive"), record.isActive);
    // The values go in as they are held. writeList afterwards replaces this member, with
    // references in place of the secrets that the keychain kept.
    json.insert(QStringLiteral("configValues"), sourceConfigToJson(record.configValues));
    json.insert(QStringLiteral("epgUrl"), optionalJson(record.epgUrl));
    json.insert(QStringLiteral("enforceSingleDevicePlayback"), record.enforceSingleDevicePlayback);
    json.insert(QStringLiteral("sortOrder"), record.sortOrder);
    json.insert(QStringLiteral("updatedAt"), optionalJson(record.updatedAt));
    json.insert(QStringLiteral("lastValidatedAt"), optionalJson(record.lastValidatedAt));
    json.insert(QStringLiteral("channelCount"), optionalJson(record.channelCount));
    json.insert(QStringLiteral("hasVod"), optionalJson(record.hasVod));
    json.insert(QStringLiteral("lastLatencyMs"), optionalJson(record.lastLatencyMs));
    json.insert(QStringLiteral("lastErrorCode"), optionalJson(record.lastErrorCode));
    json.insert(QStringLiteral("indexState"), sourceIndexStateText(record.indexState));
    json.insert(QStringLiteral("lastIndexedAt"), optionalJson(record.lastIndexedAt));
    json.insert(QStringLiteral("indexVersion"), optionalJson(record.indexVersion));
    json.insert(QStringLiteral("lastIndexError"), optionalJson(record.lastIndexError));
    json.insert(QStringLiteral("lastIndexMovieCount"), optionalJson(record.lastIndexMovieCount));
    json.insert(QStringLiteral("lastIndexSeriesCount"), optionalJson(record.lastIndexSeriesCount));
    json.insert(QStringLiteral("episodeIndexState"), sourceIndexStateText(record.episodeIndexState));
    json.insert(QStringLiteral("lastEpisodeIndexedAt"), optionalJson(record.lastEpisodeIndexedAt));
    json.insert(QStringLiteral("lastEpisodeIndexError"), optionalJson(record.lastEpisodeIndexError));
    json.insert(QStringLiteral("syncState"), enumName(record.syncState));
    json.insert(QStringLiteral("lastPushedAt"), optionalJson(record.lastPushedAt));
    return json;
}

// syncState changes only if the caller asks for it, so a copy with a new name is not marked for
// sending by itself.
SourceRecord copySourceRecord(const SourceRecord& record, const SourceRecordChanges& changes)
{
    SourceRecord copy = record;
    replace(copy.name, changes.name);
    replace(copy.health, changes.health);
    replace(copy.isActive, changes.isActive);
    replace(copy.configValues, changes.configValues);
    replace(copy.lastValidatedAt, changes.lastValidatedAt);
    replace(copy.channelCount, changes.channelCount);
    replace(copy.hasVod, changes.hasVod);
    replace(copy.lastLatencyMs, changes.lastLatencyMs);
    replace(copy.lastErrorCode, changes.lastErrorCode);
    replace(copy.indexState, changes.indexState);
    replace(copy.lastIndexedAt, changes.lastIndexedAt);
    replace(copy.indexVersion, changes.indexVersion);
    replace(copy.lastIndexError, changes.lastIndexError);
    replace(copy.lastIndexMovieCount, changes.lastIndexMovieCount);
    replace(copy.lastIndexSeriesCount, changes.lastIndexSeriesCount);
    replace(copy.episodeIndexState, changes.episodeIndexState);
    replace(copy.lastEpisodeIndexedAt, changes.lastEpisodeIndexedAt);
    replace(copy.lastEpisodeIndexError, changes.lastEpisodeIndexError);
    replace(copy.enforceSingleDevicePlayback, changes.enforceSingleDevicePlayback);
    replace(copy.sortOrder, changes.sortOrder);
    replace(copy.syncState, changes.syncState);
    replace(copy.lastPushedAt, changes.lastPushedAt);
    // The clears must stay below the replacements: with both a new lastIndexedAt and its clear
    // flag given, the result is absent. Optional fields without a flag, such as channelCount or
    // lastErrorCode, cannot be made absent through a copy.
    if (changes.clearLastIndexedAt)
        copy.lastIndexedAt.reset();
    if (changes.clearIndexVersion)
        copy.indexVersion.reset();
    if (changes.clearLastIndexError)
        copy.lastIndexError.reset();
    if (changes.clearLastEpisodeIndexedAt)
        copy.lastEpisodeIndexedAt.reset();
    if (changes.clearLastEpisodeIndexError)
        copy.lastEpisodeIndexError.reset();
    return copy;
}

// Lets statusTransform save a status onto the record as stored now, so account fields edited in
// the meantime, and syncState, survive. Unlike copySourceRecord it also copies absence: a stored
// channelCount of 120 becomes absent if the status has none.
SourceRecord withLocalStatusOf(const SourceRecord& record, const SourceRecord& status)
{
    SourceRecord result = record;
    result.health = status.health;
    result.lastValidatedAt = status.lastValidatedAt;
    result.channelCount = status.channelCount;
    result.hasVod = status.hasVod;
    result.lastLatencyMs = status.lastLatencyMs;
    result.lastErrorCode = status.lastErrorCode;
    result.indexState = status.indexState;
    result.lastIndexedAt = status.lastIndexedAt;
    result.indexVersion = status.indexVersion;
    result.lastIndexError = status.lastIndexError;
    result.lastIndexMovieCount = status.lastIndexMovieCount;
    result.lastIndexSeriesCount = status.lastIndexSeriesCount;
    result.episodeIndexState = status.episodeIndexState;
    result.lastEpisodeIndexedAt = status.lastEpisodeIndexedAt;
    result.lastEpisodeIndexError = status.lastEpisodeIndexError;
    return result;
}

// Members not set here keep the struct's defaults, so the record counts as synced, has sortOrder 0
// and holds no keychain references.
SourceRecord demoSource()
{
    SourceRecord record;
    record.id = kDemoSourceId;
    record.name = QStringLiteral("Demo");
    record.type = SourceKind::m3u();
    record.health = QStringLiteral("healthy");
    record.isActive = true;
    record.configValues.insert(QStringLiteral("m3uUrl"), QString());
    return record;
}

} // namespace ostrel
