// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "storage/live_group_list.h"

#include "model/live_channel_rows.h"
#include "model/live_text_rules.h"
#include "storage/live_catalog_store.h"

#include <QSet>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace ostrel {

namespace {

// The reads of one group list, all started at once.
struct LiveGroupReads {
    // Index i stands for the same source here and in the three vectors. hasChannels holds a task
    // only when there is at least one source.
    QStringList sourceIds;
    std::vector<QCoro::Task<QHash<QString, bool>>> visibility;
    std::vector<QCoro::Task<QStringList>> orders;
    std::vector<QCoro::Task<QList<LiveGroupSummary>>> summaries;
    std::optional<QCoro::Task<bool>> hasChannels;
};

// Runs once every read is in, and touches neither store nor settings. visibility and summaries
// must hold one entry per source, in source order. A key with 10 channels in source A and 5 in
// source B gives one group of 15, with A and B as its groupSources.
LiveGroupList mergeLiveGroups(const QStringList& liveSourceIds, bool showAdult,
                              const QList<QHash<QString, bool>>& visibility,
                              const QList<QList<LiveGroupSummary>>& summaries, const QList<QStringList>& orders,
                              bool hasChannels)
{
    LiveGroupList list;
    list.hasChannels = hasChannels;
    QSet<QString> hiddenAdult;
    QHash<QString, LiveGroupSummary> merged;
    QStringList keysInOrder;
    for (qsizetype i = 0; i < liveSourceIds.size(); ++i) {
        for (const LiveGroupSummary& g : summaries.at(i)) {
            // Judged on one source's own counts and before the user's visibility, so an adult
            // group the user also hid still counts as hidden adult. The same key can stay listed
            // through another source.
            if (!showAdult && isAdultGroup(g.adultChannelCount, g.channelCount, g.displayName)) {
                // A set, so that a key left out in several sources counts once.
                hiddenAdult.insert(g.key);
                continue;
            }
            // A key with no stored entry is visible; only a stored false hides the group, and only
            // for this source.
            const auto visible = visibility.at(i).constFind(g.key);
            if (visible != visibility.at(i).constEnd() && !*visible)
                continue;
            auto it = merged.find(g.key);
            if (it == merged.end()) {
                // The first source that lists the key gives the display name; later ones only add
                // their channels.
                it = merged.insert(g.key, LiveGroupSummary{g.key, g.displayName, 0, 0});
                // QHash has no dependable order, so the keys are also kept in the order they were
                // first met.
                keysInOrder.append(g.key);
            }
            it->channelCount += g.channelCount;
            list.groupSources[g.key].append(liveSourceIds.at(i));
            list.totalChannelCount += g.channelCount;
        }
    }
    const QHash<QString, int> positions = liveGroupPositions(orders);
    for (const QString& key : keysInOrder)
        list.groups.append(merged.value(key));
    // Stable, so groups that compare as equal keep that first-met order from one load to the next.
    std::stable_sort(list.groups.begin(), list.groups.end(),
                     [&positions](const LiveGroupSummary& a, const LiveGroupSummary& b) {
                         return compareLiveGroups(a, b, positions) < 0;
                     });
    list.hiddenAdultGroupCount = int(hiddenAdult.size());
    return list;
}

// Takes the reads by value, so the coroutine frame owns the tasks while it is suspended.
QCoro::Task<LiveGroupList> awaitLiveGroups(LiveGroupReads reads, bool showAdult)
{
    // Has to come before hasChannels is dereferenced below, which is empty when there are no
    // sources.
    if (reads.sourceIds.isEmpty())
        co_return LiveGroupList{};
    // Awaited in a fixed order.
    QList<QHash<QString, bool>> visibility;
    for (auto& read : reads.visibility)
        visibility.append(co_await std::move(read));
    QList<QList<LiveGroupSummary>> summaries;
    for (auto& read : reads.summaries)
        summaries.append(co_await std::move(read));
    QList<QStringList> orders;
    for (auto& read : reads.orders)
        orders.append(co_await std::move(read));
    const bool hasChannels = co_await std::move(*reads.hasChannels);
    co_return mergeLiveGroups(reads.sourceIds, showAdult, visibility, summaries, orders, hasChannels);
}

// Which channels may be chosen.
struct ShownChannel {
    bool showAdult;
    bool operator()(const LiveChannelEntry& c) const { return showAdult || !c.isAdult; }
};

} // namespace

// Not a coroutine: the store is asked here, and every read starts at once.
QCoro::Task<LiveGroupList> liveGroupsSource(LiveCatalogStore& store, QStringList liveSourceIds, bool showAdult,
                                            LiveGroupVisibilityReader readVisibility, LiveGroupOrderReader readOrder)
{
    LiveGroupReads reads;
    if (!liveSourceIds.isEmpty()) {
        for (const QString& sourceId : liveSourceIds) {
            reads.visibility.push_back(readVisibility(sourceId));
            reads.orders.push_back(readOrder(sourceId));
            QStringList one{sourceId};
            // One read per source rather than one for all, because adult and hidden groups are
            // sorted out per source before the merge.
            reads.summaries.push_back(store.liveGroupSummaries(std::move(one)));
        }
        reads.hasChannels.emplace(store.liveSourcesHaveChannels(liveSourceIds));
    }
    // Moved only now: the loop and the liveSourcesHaveChannels call above still read the list.
    reads.sourceIds = std::move(liveSourceIds);
    return awaitLiveGroups(std::move(reads), showAdult);
}

// Each step runs only when the one before it chose nothing, so a usable last channel or favourite
// saves the group query. The result is empty when all three fail.
QCoro::Task<std::optional<LiveChannelEntry>> initialLiveChannelFor(LiveCatalogStore* store, bool showAdult,
                                                                   std::optional<LastLiveChannel> lastChannel,
                                                                   QList<LiveChannelEntry> favourites,
                                                                   LiveGroupList groups)
{
    const ShownChannel allowed{showAdult};
    std::optional<LiveChannelEntry> chosen;
    if (lastChannel) {
        QStringList ids{lastChannel->channelId};
        const QList<LiveChannelEntry> found = co_await store->liveChannelsByIds(std::move(ids));
        if (!found.isEmpty() && allowed(found.first()))
            chosen = found.first();
    }
    if (!chosen) {
        const auto favourite = std::find_if(favourites.cbegin(), favourites.cend(), allowed);
        if (favourite != favourites.cend())
            chosen = *favourite;
    }
    if (!chosen && !groups.groups.isEmpty()) {
        // Only the first group is tried, and only in the sources that mergeLiveGroups recorded for
        // it.
        const QString key = groups.groups.first().key;
        QStringList sources = groups.groupSources.value(key);
        const QList<LiveChannelEntry> first =
            co_await store->liveChannelsOfGroup(key, 8, std::move(sources), showAdult);
        const auto channel = std::find_if(first.cbegin(), first.cend(), allowed);
        if (channel != first.cend())
            chosen = *channel;
    }
    co_return chosen;
}

} // namespace ostrel
