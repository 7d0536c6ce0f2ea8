// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "storage/live_group_list.h"

#include "storage/live_catalog_store.h"
#include "storage/tests/storage_test_support.h"
#include "support/ready_task.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// These tests check how liveGroupsSource merges the channel groups of several sources and how
// initialLiveChannelFor picks the channel to start with. Each test writes channels into a
// LiveCatalogStore in a temporary directory through fill, sets visibility and orders where it
// needs them, then reads the merged list through groups. The store's tasks are run to their end by
// await, so a fill is complete before the next read.
class LiveGroupListTest : public ::testing::Test {
protected:
    TempDir dir;
    LiveCatalogStore store{CatalogStoreBase::fixedDirectory(dir.path())};
    QHash<QString, QHash<QString, bool>> visibility;
    QHash<QString, QStringList> orders;

    // The list is taken by value so that each channel can be stamped with sourceId, whatever
    // source liveChannel gave it, without touching the caller's list.
    void fill(const QString& sourceId, QList<LiveChannelEntry> channels)
    {
        for (auto& c : channels)
            c.sourceId = sourceId;
        await(store.swapLiveChannels(producerOf<LiveChannelEntry>({channels}), sourceId));
    }

    // Both readers look in the fixture's maps when they are called. A source with no entry there
    // gets an empty visibility map or an empty order, so a test sets only what differs.
    LiveGroupList groups(const QStringList& sources, bool showAdult)
    {
        auto readVisibility = [this](QString id) { return test::readyValue(visibility.value(id)); };
        auto readOrder = [this](QString id) { return test::readyValue(orders.value(id)); };
        return await(liveGroupsSource(store, sources, showAdult, readVisibility, readOrder));
    }

    static QStringList keysOf(const LiveGroupList& list)
    {
        QStringList keys;
        for (const auto& g : list.groups)
            keys << g.key;
        return keys;
    }
};

// Ids take the form prefix:group:index, and the first adult channels of count are marked adult.
// For example ("a", "Night", 10, 5) gives a:Night:0 to a:Night:9, with 0 to 4 adult.
QList<LiveChannelEntry> channelsIn(const QString& prefix, const QString& group, int count, int adult = 0)
{
    QList<LiveChannelEntry> out;
    for (int i = 0; i < count; ++i)
        out << liveChannel(QStringLiteral("%1:%2:%3").arg(prefix, group).arg(i),
                           QStringLiteral("%1 %2").arg(group).arg(i), group, std::nullopt, i < adult);
    return out;
}

} // namespace

TEST_F(LiveGroupListTest, NoSourceGivesTheEmptyList) { EXPECT_EQ(groups({}, false), LiveGroupList{}); }

TEST_F(LiveGroupListTest, MergesSourcesHidesAdultAndUserHiddenGroupsAndOrders)
{
    fill("a", channelsIn("a", "News", 2) + channelsIn("a", "Night", 10, 5) + channelsIn("a", "Sports", 1) +
                  channelsIn("a", "Kids", 1));
    fill("b", channelsIn("b", "News", 3) + channelsIn("b", "Night", 4, 4) + channelsIn("b", "Movies", 2) +
                  channelsIn("b", "XXX", 1));
    // False hides the group. Movies therefore stays out of both lists below, even when adult
    // groups are shown.
    visibility["b"] = {{"Movies", false}};
    orders["b"] = {"Sports", "News"};
    orders["a"] = {"Kids"};

    const LiveGroupList hidden = groups({"a", "b"}, false);
    EXPECT_TRUE(hidden.hasChannels);
    EXPECT_EQ(hidden.hiddenAdultGroupCount, 2); // Night (in both sources, counted once) and XXX
    // The orders join in the sequence of the sources asked for: Kids from "a", then Sports and
    // News from "b".
    EXPECT_EQ(keysOf(hidden), (QStringList{"Kids", "Sports", "News"}));
    EXPECT_EQ(hidden.groupSources.value("News"), (QStringList{"a", "b"}));
    EXPECT_EQ(hidden.groups[2], (LiveGroupSummary{"News", "News", 5, 0}));
    // Only 5 of the 10 Night channels in "a" are adult, yet the whole group goes, so its other 5
    // are not counted either.
    EXPECT_EQ(hidden.totalChannelCount, 2 + 1 + 1 + 3);

    const LiveGroupList shown = groups({"a", "b"}, true);
    EXPECT_EQ(shown.hiddenAdultGroupCount, 0);
    // Ordered keys first, then the rest by name.
    EXPECT_EQ(keysOf(shown), (QStringList{"Kids", "Sports", "News", "Night", "XXX"}));
    EXPECT_EQ(shown.groupSources.value("Night"), (QStringList{"a", "b"}));
    EXPECT_EQ(shown.totalChannelCount, 2 + 10 + 1 + 1 + 3 + 4 + 1);
}

TEST_F(LiveGroupListTest, InitialChannelSkipsHiddenAdultChannels)
{
    fill("a", channelsIn("a", "News", 3) + channelsIn("a", "Night", 2, 2));
    const LiveGroupList list = groups({"a"}, false);
    LastLiveChannel last{"a:Night:0", "Night 0", {}, {}, {}, {}, {}};
    QList<LiveChannelEntry> favourites{liveChannel("a:Night:1", "Night 1", "Night", std::nullopt, true),
                                       liveChannel("a:News:2", "News 2", "News")};

    auto pick = [&](bool showAdult, std::optional<LastLiveChannel> lastChannel, QList<LiveChannelEntry> favs) {
        auto chosen = await(initialLiveChannelFor(&store, showAdult, lastChannel, favs, list));
        return chosen ? chosen->id : QString();
    };
    // The last channel and the first favourite are adult, so the second favourite wins. When adult
    // channels are shown, the last channel comes before the favourites. With no usable last
    // channel and no favourites, the first channel of the list is taken.
    EXPECT_EQ(pick(false, last, favourites), "a:News:2");
    EXPECT_EQ(pick(true, last, favourites), "a:Night:0");
    EXPECT_EQ(pick(false, std::nullopt, {}), "a:News:0");
    EXPECT_EQ(pick(false, LastLiveChannel{"gone", "Gone", {}, {}, {}, {}, {}}, {}), "a:News:0");
}
