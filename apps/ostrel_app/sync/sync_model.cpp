// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sync/sync_model.h"

#include "sync/sync_time.h"

#include <QJsonDocument>
#include <QLocale>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

namespace ostrel {
namespace {

// Turns sync records between their JSON wire forms and the app's structs, and builds the identity
// texts that tell one record from another. Readers take most fields through small helpers that
// answer none for a wrong type, so a malformed field costs at most its own record, not the page
// around it. The identity builders all go through SyncIdentity::fromJson, whose sorting makes
// equality, key text and coalesce keys agree. The functions share no mutable state and depend on
// no order of calls.
std::optional<QString> optionalText(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    return std::nullopt;
}

std::optional<QJsonObject> optionalObject(const QJsonValue& value)
{
    if (value.isObject())
        return value.toObject();
    return std::nullopt;
}

// Whole numbers only: a fraction, or a number beyond what a 64-bit integer holds, is no integer.
std::optional<qint64> wholeNumber(const QJsonValue& value)
{
    // A text such as "5" is not converted; only a JSON number counts.
    if (!value.isDouble())
        return std::nullopt;
    const QVariant variant = value.toVariant();
    // QJsonValue keeps integers apart from doubles, and the variant shows which one it holds.
    // Taking the integer directly keeps values above 2^53 exact, which a trip through double could
    // round.
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    const double number = value.toDouble();
    // Here 3.0 passes and 3.5 does not. The bound lies just below 2^63 (about 9.22e18), because
    // casting a double outside the range of qint64 is undefined behaviour.
    if (!std::isfinite(number) || number != std::trunc(number) || std::fabs(number) >= 9.2e18)
        return std::nullopt;
    return qint64(number);
}

} // namespace

std::span<const SyncEntity> syncEntitiesInOrder()
{
    // Static, so that the elements the returned span points at outlive the call.
    static constexpr auto kinds = enumValues<SyncEntity>();
    return kinds;
}

QString syncPlainText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        // 2.0 gives "2" here, while 2.5 falls through to the shortest text that reads back as the
        // same double, "2.5".
        if (const std::optional<qint64> whole = wholeNumber(value))
            return QString::number(*whole);
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Undefined:
        // An absent value ends as a null QString, unlike a JSON null, which gives the word.
        break;
    }
    return QString();
}

SyncIdentity SyncIdentity::fromJson(const QJsonObject& object)
{
    SyncIdentity identity;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isNull() || it.value().isUndefined())
            continue;
        identity.m_entries.emplace_back(it.key(), it.value());
    }
    // Keys are unique within a QJsonObject, so comparing keys alone gives one definite order.
    // operator== compares the entries position by position and relies on it.
    std::sort(identity.m_entries.begin(), identity.m_entries.end(),
              [](const Entry& a, const Entry& b) { return a.first < b.first; });
    return identity;
}

SyncIdentity SyncIdentity::fromJsonText(const QString& text)
{
    // Text that does not parse gives a null document, for which isObject() is false, so it also
    // ends as the empty identity.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    return fromJson(document.isObject() ? document.object() : QJsonObject());
}

// A field that was null in the JSON counts as absent, since fromJson left it out.
bool SyncIdentity::contains(QStringView key) const { return !value(key).isUndefined(); }

QJsonValue SyncIdentity::value(QStringView key) const
{
    for (const Entry& entry : m_entries) {
        if (entry.first == key)
            return entry.second;
    }
    return QJsonValue(QJsonValue::Undefined);
}

// A missing key yields Undefined, which is not a string, so absence and a wrong type look the same
// to the caller.
std::optional<QString> SyncIdentity::text(QStringView key) const { return optionalText(value(key)); }

std::optional<qint64> SyncIdentity::integer(QStringView key) const { return wholeNumber(value(key)); }

QString SyncIdentity::keyText() const
{
    QString text;
    for (const Entry& entry : m_entries) {
        // An entry adds at least its "=", so the text is empty only before the first one and no
        // separator leads.
        if (!text.isEmpty())
            text += QLatin1Char('|');
        text += entry.first + QLatin1Char('=') + syncPlainText(entry.second);
    }
    return text;
}

QString SyncIdentity::displayText() const { return QStringLiteral("SyncIdentity(") + keyText() + QLatin1Char(')'); }

QJsonObject SyncIdentity::toJson() const
{
    QJsonObject object;
    for (const Entry& entry : m_entries)
        object.insert(entry.first, entry.second);
    return object;
}

SyncIdentity favoriteSyncIdentity(const QString& provider, const QString& mediaType, const QString& contentId)
{
    return SyncIdentity::fromJson(QJsonObject{
        {QStringLiteral("provider"), provider},
        {QStringLiteral("media_type"), mediaType},
        {QStringLiteral("content_id"), contentId},
    });
}

SyncIdentity progressSyncIdentity(const QString& provider, const QString& mediaType, const QString& contentId,
                                  std::optional<int> seasonNumber, std::optional<int> episodeNumber)
{
    QJsonObject object{
        {QStringLiteral("provider"), provider},
        {QStringLiteral("media_type"), mediaType},
        {QStringLiteral("content_id"), contentId},
    };
    // Tests presence, not value, so season 0 stays in the identity. With season 1 and episode 2
    // the key text is "content_id=c|episode_number=2|media_type=m|provider=p|season_number=1";
    // without them those two fields are missing altogether.
    if (seasonNumber)
        object.insert(QStringLiteral("season_number"), *seasonNumber);
    if (episodeNumber)
        object.insert(QStringLiteral("episode_number"), *episodeNumber);
    return SyncIdentity::fromJson(object);
}

SyncIdentity sourceSyncIdentity(const QString& sourceId)
{
    return SyncIdentity::fromJson(QJsonObject{{QStringLiteral("source_id"), sourceId}});
}

SyncIdentity zapHistorySyncIdentity(const QString& sourceId, const QString& channelId)
{
    return SyncIdentity::fromJson(QJsonObject{
        {QStringLiteral("source_id"), sourceId},
        {QStringLiteral("channel_id"), channelId},
    });
}

// Takes its ids in the opposite order to zapHistorySyncIdentity. Both are QString, so a swapped
// call compiles and names a different record.
SyncIdentity epgBindingSyncIdentity(const QString& channelId, const QString& sourceId)
{
    return SyncIdentity::fromJson(QJsonObject{
        {QStringLiteral("channel_id"), channelId},
        {QStringLiteral("source_id"), sourceId},
    });
}

SyncIdentity settingSyncIdentity(const QString& fieldKey)
{
    return SyncIdentity::fromJson(QJsonObject{{QStringLiteral("field_key"), fieldKey}});
}

SyncIdentity accountFlagSyncIdentity(const QString& flagKey)
{
    return SyncIdentity::fromJson(QJsonObject{{QStringLiteral("flag_key"), flagKey}});
}

QString syncCoalesceKey(SyncEntity kind, const SyncIdentity& identity)
{
    // The kind prefix is needed: a zap history entry and a guide binding for the same channel and
    // source have equal identity texts, such as "channel_id=c|source_id=s".
    return syncEntityWire(kind) + QLatin1Char('|') + identity.keyText();
}

QString syncEntitiesParam()
{
    QStringList kinds;
    for (SyncEntity kind : enumValues<SyncEntity>())
        kinds << syncEntityWire(kind);
    return kinds.join(QLatin1Char(','));
}

QString SyncCursor::displayText() const
{
    return isInitial() ? QStringLiteral("SyncCursor(initial)") : QStringLiteral("SyncCursor(set)");
}

QJsonObject syncOpToJson(const SyncOp& op)
{
    // The op's deviceId is not part of the wire form.
    QJsonObject object{
        {QStringLiteral("op_id"), op.opId},
        {QStringLiteral("kind"), syncEntityWire(op.kind)},
        {QStringLiteral("action"), enumWireText(op.action)},
        {QStringLiteral("identity"), op.identity.toJson()},
        // When the write was made: the server lets a newer write win over an older one that
        // reaches it later, such as one made offline.
        {QStringLiteral("created_at"), formatSyncTime(op.createdAt)},
    };
    // Without data the key is left out rather than sent as null.
    if (op.data)
        object.insert(QStringLiteral("data"), *op.data);
    return object;
}

std::optional<SyncChange> syncChangeFromJson(const QJsonObject& object)
{
    const QJsonValue kindValue = object.value(QStringLiteral("kind"));
    const std::optional<SyncEntity> kind =
        kindValue.isString() ? syncEntityFromWire(kindValue.toString()) : std::nullopt;
    if (!kind)
        return std::nullopt;
    SyncChange change;
    change.kind = *kind;
    // toObject() gives an empty object for a missing or wrongly typed identity, so such a change
    // is kept, with an empty identity.
    change.identity = SyncIdentity::fromJson(object.value(QStringLiteral("identity")).toObject());
    // Only a JSON true counts. A missing key, 1 or "true" reads as false, so a change is taken for
    // a deletion only when the server says so plainly.
    change.deleted = object.value(QStringLiteral("deleted")) == QJsonValue(true);
    const QJsonValue updatedAt = object.value(QStringLiteral("updated_at"));
    // A missing or unreadable time does not drop the change; it takes kSyncEpoch instead.
    change.updatedAt = (updatedAt.isString() ? parseSyncTime(updatedAt.toString()) : std::nullopt).value_or(kSyncEpoch);
    change.data = optionalObject(object.value(QStringLiteral("data")));
    change.originDevice = optionalText(object.value(QStringLiteral("origin_device")));
    return change;
}

SyncPage syncPageFromJson(const QJsonObject& object, QStringView listKey)
{
    SyncPage page;
    page.cursor.value = optionalText(object.value(QStringLiteral("cursor")));
    page.hasMore = object.value(QStringLiteral("has_more")) == QJsonValue(true);
    page.reset = object.value(QStringLiteral("reset")) == QJsonValue(true);
    // A missing list, or a value that is no array, reads as an empty list, so the page still
    // carries its cursor and flags.
    const QJsonArray list = object.value(listKey.toString()).toArray();
    page.changes.reserve(list.size());
    for (const QJsonValue& element : list) {
        if (!element.isObject())
            continue;
        // An unreadable record is skipped and the others keep their order, so the page may hold
        // fewer changes than the list.
        if (std::optional<SyncChange> change = syncChangeFromJson(element.toObject()))
            page.changes.push_back(std::move(*change));
    }
    return page;
}

std::optional<SyncOpResult> syncOpResultFromJson(const QJsonObject& object)
{
    const std::optional<QString> opId = optionalText(object.value(QStringLiteral("op_id")));
    const QJsonValue statusValue = object.value(QStringLiteral("status"));
    const std::optional<SyncOpStatus> status =
        statusValue.isString() ? syncOpStatusFromWire(statusValue.toString()) : std::nullopt;
    // Both are required: without the id the answer cannot be tied to a write, and without a known
    // status it says nothing about that write.
    if (!opId || !status)
        return std::nullopt;
    SyncOpResult result;
    result.opId = *opId;
    result.status = *status;
    const QJsonValue seq = object.value(QStringLiteral("seq"));
    // seq stays none unless a number arrives. A whole number keeps its exact value; 7.5 loses its
    // fraction and gives 7.
    if (seq.isDouble())
        result.seq = wholeNumber(seq).value_or(qint64(seq.toDouble()));
    result.data = optionalObject(object.value(QStringLiteral("data")));
    result.reason = optionalText(object.value(QStringLiteral("reason")));
    return result;
}

SyncMutationsReply syncMutationsReplyFromJson(const QJsonObject& object)
{
    SyncMutationsReply reply;
    // Unreadable results are left out, so positions here need not match those in the server's
    // list; pair results with ops by opId.
    for (const QJsonValue& element : object.value(QStringLiteral("results")).toArray()) {
        if (!element.isObject())
            continue;
        if (std::optional<SyncOpResult> result = syncOpResultFromJson(element.toObject()))
            reply.results.push_back(std::move(*result));
    }
    return reply;
}

std::optional<SyncDevice> syncDeviceFromJson(const QJsonObject& object)
{
    const std::optional<QString> deviceId = optionalText(object.value(QStringLiteral("device_id")));
    // The id and the last-seen time are the two required fields; the texts may be missing, and
    // online then defaults to false.
    if (!deviceId || deviceId->isEmpty())
        return std::nullopt;
    const QJsonValue lastSeen = object.value(QStringLiteral("last_seen_at"));
    const std::optional<Micros> lastSeenAt = lastSeen.isString() ? parseSyncTime(lastSeen.toString()) : std::nullopt;
    // Unlike a change's updated_at, this time has no fallback: the device is dropped.
    if (!lastSeenAt)
        return std::nullopt;
    SyncDevice device;
    device.deviceId = *deviceId;
    device.label = optionalText(object.value(QStringLiteral("label")));
    device.platform = optionalText(object.value(QStringLiteral("platform")));
    device.surface = optionalText(object.value(QStringLiteral("surface")));
    device.lastSeenAt = *lastSeenAt;
    device.online = object.value(QStringLiteral("online")) == QJsonValue(true);
    return device;
}

std::optional<SyncBump> syncBumpFromJson(const QJsonObject& object)
{
    // seq must be a number for the message to count, but its value is not kept: a bump only
    // signals that there is something to pull.
    if (object.value(QStringLiteral("type")) == QJsonValue(QStringLiteral("bump")) &&
        object.value(QStringLiteral("seq")).isDouble())
        return SyncBump{};
    return std::nullopt;
}

QString newSyncOpId()
{
    std::array<quint32, 4> words{};
    // The system generator needs no seeding, so separate runs and devices do not repeat one
    // another's sequence. Four 32-bit words give the 16 bytes, and toHex() writes two digits for
    // each.
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof(words));
    return QString::fromLatin1(bytes.toHex());
}

} // namespace ostrel
