// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "model/last_live_channel.h"
#include "model/live_channel_entry.h"
#include "model/live_group_summary.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace ostrel {

class LiveCatalogStore;

// The live groups of the selected sources, merged by key.
struct LiveGroupList {
    bool hasChannels = false;
    int hiddenAdultGroupCount = 0;
    QHash<QString, QStringList> groupSources; // group key -> source ids, in source order
    QList<LiveGroupSummary> groups; // the user's order first, then by name
    qint64 totalChannelCount = 0;

    bool operator==(const LiveGroupList&) const = default;
};

// A source's stored group visibility (key -> visible) and group order.
using LiveGroupVisibilityReader = std::function<QCoro::Task<QHash<QString, bool>>(QString sourceId)>;
using LiveGroupOrderReader = std::function<QCoro::Task<QStringList>(QString sourceId)>;

// The body of the live group list: groups of the live sources (in source-list order) with
// adult groups left out unless shown and groups the user hid skipped.
QCoro::Task<LiveGroupList> liveGroupsSource(LiveCatalogStore& store, QStringList liveSourceIds, bool showAdult,
                                            LiveGroupVisibilityReader readVisibility, LiveGroupOrderReader readOrder);

// The channel the live page starts on: the last channel when it is still listed and allowed,
// else the first allowed favourite, else the first allowed of up to 8 channels of the first group.
QCoro::Task<std::optional<LiveChannelEntry>> initialLiveChannelFor(LiveCatalogStore* store, bool showAdult,
                                                                   std::optional<LastLiveChannel> lastChannel,
                                                                   QList<LiveChannelEntry> favourites,
                                                                   LiveGroupList groups);

} // namespace ostrel
