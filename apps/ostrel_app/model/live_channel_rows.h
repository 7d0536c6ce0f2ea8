// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/app_error.h"
#include "model/last_live_channel.h"
#include "model/live_channel_entry.h"
#include "model/live_group_summary.h"
#include "sqlite/row_reader.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <stdexcept>

namespace ostrel {

// A stored value of the wrong type (a number in a text column, a text in a JSON number field).
class LiveFieldTypeError : public DataFormatError {
public:
    using DataFormatError::DataFormatError;
};

// One live_channels row (column name -> value; absent and null columns take their defaults).
// Throws LiveFieldTypeError for a value of the wrong type.
LiveChannelEntry liveChannelFromRow(const QVariantMap& row);
LiveChannelEntry liveChannelFromRow(const RowReader& row);

// The stored last-channel record; none when channelId is not a non-empty text or channelName
// not a text. Throws LiveFieldTypeError for an optional field of the wrong type.
std::optional<LastLiveChannel> lastLiveChannelFromJson(const QJsonObject& json);

// The channel's group key, else its group name; trimmed; none when empty.
std::optional<QString> groupKeyOfChannel(const LiveChannelEntry& channel);

// Order of merged groups: groups with a stored position first, by position; then the others by
// lower-cased display name. Negative when a sorts before b.
// Positions from the users' stored group orders, walked in source order: each key takes the
// running index of its first appearance.
QHash<QString, int> liveGroupPositions(const QList<QStringList>& ordersInSourceOrder);

int compareLiveGroups(const LiveGroupSummary& a, const LiveGroupSummary& b, const QHash<QString, int>& positions);

} // namespace ostrel
