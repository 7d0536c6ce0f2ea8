// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "model/live_channel_rows.h"

#include <QJsonValue>

#include <cmath>

namespace ostrel {
namespace {

// Null gives none, while an empty text is returned as it is. Other types are not converted: a
// stored 5 throws, with the column's name in the message.
std::optional<QString> optionalText(const RowReader& row, const char* column)
{
    const ColumnType type = row.type(column);
    if (type == ColumnType::Null)
        return std::nullopt;
    if (type != ColumnType::Text)
        throw LiveFieldTypeError(
            QStringLiteral("live_channels.%1 is not a text").arg(QLatin1String(column)).toStdString());
    return row.text(column);
}

// Integers and floats both come back as double, so whole numbers beyond 2^53 may lose their last
// digits.
std::optional<double> optionalNumber(const RowReader& row, const char* column)
{
    const ColumnType type = row.type(column);
    if (type == ColumnType::Null)
        return std::nullopt;
    if (type != ColumnType::Integer && type != ColumnType::Float)
        throw LiveFieldTypeError(
            QStringLiteral("live_channels.%1 is not a number").arg(QLatin1String(column)).toStdString());
    return row.number(column);
}

// Cuts towards zero: 7.9 gives 7 and -7.9 gives -7. Infinity and NaN have no int value, so they
// count as none.
std::optional<int> optionalWholeNumber(const RowReader& row, const char* column)
{
    const auto n = optionalNumber(row, column);
    if (!n || !std::isfinite(*n))
        return std::nullopt;
    return int(std::trunc(*n));
}

// A missing key and an explicit null both give none; a value that is there but is not a text
// throws.
std::optional<QString> jsonOptionalText(const QJsonObject& json, const char* key)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        throw LiveFieldTypeError(QStringLiteral("%1 is not a text").arg(QLatin1String(key)).toStdString());
    return v.toString();
}

} // namespace

// The temporary reader lives until the call returns, and the entry is returned by value.
LiveChannelEntry liveChannelFromRow(const QVariantMap& row) { return liveChannelFromRow(RowReader(row)); }

LiveChannelEntry liveChannelFromRow(const RowReader& row)
{
    LiveChannelEntry e;
    e.id = optionalText(row, "id").value_or(QString());
    e.name = optionalText(row, "name").value_or(QString());
    e.groupName = optionalText(row, "group_name").value_or(QStringLiteral("Ungrouped"));
    // Tolerant parsing mends small slips such as a raw space. An address that still does not parse
    // leaves streamUrl empty, and the channel is returned all the same.
    const QUrl stream(optionalText(row, "stream_url").value_or(QString()), QUrl::TolerantMode);
    e.streamUrl = stream.isValid() ? stream : QUrl();
    e.sourceId = optionalText(row, "source_id");
    e.sourceName = optionalText(row, "source_name");
    // Unlike the stream address, a null, empty or unparsable logo leaves the field unset, so a
    // logo that is set is a valid address.
    if (const auto logo = optionalText(row, "logo_url"); logo && !logo->isEmpty()) {
        const QUrl url(*logo, QUrl::TolerantMode);
        if (url.isValid())
            e.logoUrl = url;
    }
    // groupKeyOfChannel looks at this field first, so a channel read from the catalogue is filed
    // under its stored key.
    e.categoryId = optionalText(row, "group_key");
    e.epgChannelId = optionalText(row, "epg_channel_id");
    e.epgChannelName = optionalText(row, "epg_channel_name");
    e.protocol = streamProtocolFromName(optionalText(row, "protocol").value_or(QString()));
    e.channelNumber = optionalWholeNumber(row, "channel_number");
    e.catchupDays = optionalWholeNumber(row, "catchup_days");
    e.catchupType = optionalText(row, "catchup_type");
    e.catchupSource = optionalText(row, "catchup_source");
    const auto adult = optionalNumber(row, "is_adult");
    // Null means not adult; any number other than 0 means adult.
    e.isAdult = adult && *adult != 0;
    return e;
}

// Fails in two ways: an unusable id or name gives none, but a wrong type further down throws and
// the whole record is lost. A channelNumber stored as the text "12" does that, so callers must be
// ready for both.
std::optional<LastLiveChannel> lastLiveChannelFromJson(const QJsonObject& json)
{
    const QJsonValue id = json.value(QLatin1String("channelId"));
    const QJsonValue name = json.value(QLatin1String("channelName"));
    // Only the id has to be non-empty; an empty name is accepted.
    if (!id.isString() || id.toString().isEmpty() || !name.isString())
        return std::nullopt;
    LastLiveChannel c;
    c.channelId = id.toString();
    c.channelName = name.toString();
    c.groupKey = jsonOptionalText(json, "groupKey");
    c.sourceId = jsonOptionalText(json, "sourceId");
    c.sourceName = jsonOptionalText(json, "sourceName");
    c.logoUrl = jsonOptionalText(json, "logoUrl");
    const QJsonValue number = json.value(QLatin1String("channelNumber"));
    if (!number.isUndefined() && !number.isNull()) {
        if (!number.isDouble())
            throw LiveFieldTypeError("channelNumber is not a number");
        const double n = number.toDouble();
        if (std::isfinite(n))
            c.channelNumber = int(std::trunc(n));
    }
    return c;
}

std::optional<QString> groupKeyOfChannel(const LiveChannelEntry& channel)
{
    // The choice is made before trimming: a category id of blanks gives no key, and the group name
    // is not tried.
    const QString key = (channel.categoryId ? *channel.categoryId : channel.groupName).trimmed();
    if (key.isEmpty())
        return std::nullopt;
    return key;
}

// With the orders [B, A] and [A, C], B gets 0, A 1 and C 2. The index moves on only when a key is
// inserted, so repeats leave no gaps.
QHash<QString, int> liveGroupPositions(const QList<QStringList>& ordersInSourceOrder)
{
    QHash<QString, int> positions;
    int next = 0;
    for (const QStringList& order : ordersInSourceOrder)
        for (const QString& key : order)
            if (!positions.contains(key))
                positions.insert(key, next++);
    return positions;
}

// Use only the sign of the result. With B at 0 and A at 1, B comes before A, and both come before
// a group without a position, whatever its name.
int compareLiveGroups(const LiveGroupSummary& a, const LiveGroupSummary& b, const QHash<QString, int>& positions)
{
    const auto pa = positions.constFind(a.key);
    const auto pb = positions.constFind(b.key);
    const bool hasA = pa != positions.constEnd();
    const bool hasB = pb != positions.constEnd();
    if (hasA && hasB)
        return *pa < *pb ? -1 : (*pa > *pb ? 1 : 0);
    if (hasA)
        return -1;
    if (hasB)
        return 1;
    // Compares character codes, not the locale's alphabet: "Éire" sorts after "Zoo". Names that
    // differ only in case give 0, which leaves their order to the sort.
    return QString::compare(a.displayName.toLower(), b.displayName.toLower(), Qt::CaseSensitive);
}

} // namespace ostrel
