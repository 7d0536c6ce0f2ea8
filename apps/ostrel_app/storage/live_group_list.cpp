#include "storage/live_group_list.h"

#include "model/live_channel_rows.h"
#include "model/live_text_rules.h"
#include "storage/live_catalog_store.h"

#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

namespace ostrel {

QCoro::Task<LiveGroupList> liveGroupsSource(LiveCatalogStore& store, QStringList liveSourceIds, bool showAdult,
                                            LiveGroupVisibilityReader readVisibility, LiveGroupOrderReader readOrder)
{
    LiveGroupList list;
    if (!liveSourceIds.isEmpty()) {
        // Every read starts at once; they are awaited in a fixed order.
        std::vector<QCoro::Task<QHash<QString, bool>>> visibilityReads;
        std::vector<QCoro::Task<QStringList>> orderReads;
        std::vector<QCoro::Task<QList<LiveGroupSummary>>> summaryReads;
        for (const QString& sourceId : liveSourceIds) {
            visibilityReads.push_back(readVisibility(sourceId));
            orderReads.push_back(readOrder(sourceId));
            QStringList one{sourceId};
            summaryReads.push_back(store.liveGroupSummaries(std::move(one)));
        }
        auto hasChannelsRead = store.liveSourcesHaveChannels(liveSourceIds);

        QList<QHash<QString, bool>> visibility;
        for (auto& read : visibilityReads)
            visibility.append(co_await std::move(read));
        QList<QList<LiveGroupSummary>> summaries;
        for (auto& read : summaryReads)
            summaries.append(co_await std::move(read));
        QList<QStringList> orders;
        for (auto& read : orderReads)
            orders.append(co_await std::move(read));
        list.hasChannels = co_await std::move(hasChannelsRead);

        QSet<QString> hiddenAdult;
        QHash<QString, LiveGroupSummary> merged;
        QStringList keysInOrder;
        for (qsizetype i = 0; i < liveSourceIds.size(); ++i) {
            for (const LiveGroupSummary& g : summaries.at(i)) {
                if (!showAdult && isAdultGroup(g.adultChannelCount, g.channelCount, g.displayName)) {
                    hiddenAdult.insert(g.key);
                    continue;
                }
                const auto visible = visibility.at(i).constFind(g.key);
                if (visible != visibility.at(i).constEnd() && !*visible)
                    continue;
                auto it = merged.find(g.key);
                if (it == merged.end()) {
                    it = merged.insert(g.key, LiveGroupSummary{g.key, g.displayName, 0, 0});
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
        std::stable_sort(list.groups.begin(), list.groups.end(),
                         [&positions](const LiveGroupSummary& a, const LiveGroupSummary& b) {
                             return compareLiveGroups(a, b, positions) < 0;
                         });
        list.hiddenAdultGroupCount = int(hiddenAdult.size());
    }
    co_return list;
}

QCoro::Task<std::optional<LiveChannelEntry>> initialLiveChannelFor(LiveCatalogStore& store, bool showAdult,
                                                                   std::optional<LastLiveChannel> lastChannel,
                                                                   QList<LiveChannelEntry> favourites,
                                                                   LiveGroupList groups)
{
    auto allowed = [showAdult](const LiveChannelEntry& c) { return showAdult || !c.isAdult; };
    std::optional<LiveChannelEntry> chosen;
    if (lastChannel) {
        QStringList ids{lastChannel->channelId};
        const QList<LiveChannelEntry> found = co_await store.liveChannelsByIds(std::move(ids));
        if (!found.isEmpty() && allowed(found.first()))
            chosen = found.first();
    }
    if (!chosen) {
        const auto favourite = std::find_if(favourites.cbegin(), favourites.cend(), allowed);
        if (favourite != favourites.cend())
            chosen = *favourite;
    }
    if (!chosen && !groups.groups.isEmpty()) {
        const QString key = groups.groups.first().key;
        QStringList sources = groups.groupSources.value(key);
        const QList<LiveChannelEntry> first = co_await store.liveChannelsOfGroup(key, 8, std::move(sources), showAdult);
        const auto channel = std::find_if(first.cbegin(), first.cend(), allowed);
        if (channel != first.cend())
            chosen = *channel;
    }
    co_return chosen;
}

} // namespace ostrel
