// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "model/live_channel_rows.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <algorithm>

using namespace ostrel;

// Pins how stored rows and saved JSON become live channel values, and how channel groups are keyed
// and ordered. Both readers follow one pattern: a missing or null optional field takes its
// default, while a value of the wrong type throws LiveFieldTypeError. The group tests then cover
// the key taken from a channel and a sort that first builds positions from the stored orders and
// hands them to the comparison.
TEST(LiveChannelFromRow, FullRowAndDefaults)
{
    const QVariantMap row{
        {"id", "src:xtream_live_1"},
        {"source_id", "src"},
        {"source_name", "My source"},
        {"name", "TF1 HD"},
        {"group_name", "France"},
        {"group_key", "12"},
        {"stream_url", "http://h/live/u/p/1.ts"},
        {"logo_url", "http://h/logo.png"},
        {"epg_channel_id", "tf1.fr"},
        {"epg_channel_name", "TF1"},
        {"protocol", "mpegTs"},
        {"channel_number", qint64(7)},
        {"catchup_days", 2.9},
        {"catchup_source", "src"},
        {"catchup_type", "append"},
        {"is_adult", qint64(2)},
    };
    const LiveChannelEntry e = liveChannelFromRow(row);
    EXPECT_EQ(e.id, "src:xtream_live_1");
    EXPECT_EQ(e.sourceId, "src");
    EXPECT_EQ(e.sourceName, "My source");
    EXPECT_EQ(e.name, "TF1 HD");
    EXPECT_EQ(e.groupName, "France");
    EXPECT_EQ(e.categoryId, "12");
    EXPECT_EQ(e.streamUrl, QUrl("http://h/live/u/p/1.ts"));
    EXPECT_EQ(e.logoUrl, QUrl("http://h/logo.png"));
    EXPECT_EQ(e.epgChannelId, "tf1.fr");
    EXPECT_EQ(e.epgChannelName, "TF1");
    EXPECT_EQ(e.protocol, StreamProtocol::mpegTs);
    EXPECT_EQ(e.channelNumber, 7);
    // The fraction is cut, not rounded: 2.9 gives 2.
    EXPECT_EQ(e.catchupDays, 2);
    EXPECT_EQ(e.catchupSource, "src");
    EXPECT_EQ(e.catchupType, "append");
    // The row holds 2, so the flag is not a comparison with 1.
    EXPECT_TRUE(e.isAdult);

    // Protocol names match by exact case, so "MPEGTS" reads as unknown. The stream address has an
    // unclosed bracket, which QUrl rejects.
    QVariantMap sparse{{"group_name", QVariant()},
                       {"is_adult", QVariant()},
                       {"protocol", "MPEGTS"},
                       {"logo_url", ""},
                       {"stream_url", "http://[::1"}};
    const LiveChannelEntry d = liveChannelFromRow(sparse);
    EXPECT_EQ(d.id, "");
    EXPECT_EQ(d.name, "");
    EXPECT_EQ(d.groupName, "Ungrouped");
    EXPECT_FALSE(d.isAdult);
    EXPECT_EQ(d.protocol, StreamProtocol::unknown);
    // An empty logo text means no logo, whereas the unusable stream address below leaves an empty
    // QUrl.
    EXPECT_FALSE(d.logoUrl.has_value());
    EXPECT_TRUE(d.streamUrl.isEmpty());
    EXPECT_FALSE(d.channelNumber.has_value());
    EXPECT_FALSE(d.categoryId.has_value());
}

TEST(LiveChannelFromRow, WrongTypeFailsTheRow)
{
    EXPECT_THROW(liveChannelFromRow({{"name", qint64(5)}}), LiveFieldTypeError);
    EXPECT_THROW(liveChannelFromRow({{"channel_number", "seven"}}), LiveFieldTypeError);
    EXPECT_THROW(liveChannelFromRow({{"is_adult", "yes"}}), LiveFieldTypeError);
}

TEST(LastLiveChannelFromJson, RequiredAndOptionalFields)
{
    // Malformed JSON would become an empty object here, so a typo in a literal shows up as a
    // missing result, not a parse error.
    auto parse = [](const char* json) { return lastLiveChannelFromJson(QJsonDocument::fromJson(json).object()); };
    const auto full = parse(R"({"channelId":"c1","channelName":"","groupKey":"g","sourceId":"s",
        "sourceName":"S","logoUrl":"http://l","channelNumber":12.7})");
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full->channelId, "c1");
    // An empty name is accepted; an empty channelId, tested below, is not.
    EXPECT_EQ(full->channelName, "");
    EXPECT_EQ(full->groupKey, "g");
    EXPECT_EQ(full->sourceId, "s");
    EXPECT_EQ(full->sourceName, "S");
    EXPECT_EQ(full->logoUrl, "http://l");
    EXPECT_EQ(full->channelNumber, 12);

    EXPECT_FALSE(parse(R"({"channelId":"","channelName":"x"})").has_value());
    EXPECT_FALSE(parse(R"({"channelId":"c"})").has_value());
    // A wrong type in a required field gives no value; in an optional field it throws, as the last
    // two checks show.
    EXPECT_FALSE(parse(R"({"channelId":3,"channelName":"x"})").has_value());
    const auto nulls = parse(R"({"channelId":"c","channelName":"x","groupKey":null})");
    ASSERT_TRUE(nulls.has_value());
    EXPECT_FALSE(nulls->groupKey.has_value());
    EXPECT_THROW(parse(R"({"channelId":"c","channelName":"x","sourceId":5})"), LiveFieldTypeError);
    EXPECT_THROW(parse(R"({"channelId":"c","channelName":"x","channelNumber":"5"})"), LiveFieldTypeError);
}

TEST(GroupKeyOfChannel, KeyThenNameTrimmed)
{
    LiveChannelEntry e;
    e.groupName = QStringLiteral(" Sports ");
    EXPECT_EQ(groupKeyOfChannel(e), "Sports");
    e.categoryId = QStringLiteral(" 42 ");
    EXPECT_EQ(groupKeyOfChannel(e), "42");
    // A blank category id yields no key at all: the group name is still " Sports ", yet it is not
    // used.
    e.categoryId = QStringLiteral("  ");
    EXPECT_FALSE(groupKeyOfChannel(e).has_value());
}

TEST(CompareLiveGroups, StoredOrderFirstThenNames)
{
    // Two sources' stored orders; "b" appears in both and keeps its first position.
    const auto positions = liveGroupPositions({{"c", "b"}, {"b", "a"}});
    // Numbering runs on across the lists: c and b take 0 and 1, the repeated b is skipped, and a
    // takes 2.
    EXPECT_EQ(positions.value("c"), 0);
    EXPECT_EQ(positions.value("b"), 1);
    EXPECT_EQ(positions.value("a"), 2);

    QList<LiveGroupSummary> groups{
        {"x", "zeta", 1, 0}, {"a", "Alpha", 1, 0}, {"y", "Beta", 1, 0}, {"b", "Bravo", 1, 0}, {"c", "Charlie", 1, 0},
    };
    // The comparison returns a signed result; testing it below zero gives std::sort the strict
    // ordering it requires, with equal groups never before each other.
    std::sort(groups.begin(), groups.end(),
              [&](const auto& l, const auto& r) { return compareLiveGroups(l, r, positions) < 0; });
    QStringList keys;
    for (const auto& g : groups)
        keys << g.key;
    // Groups x and y have no stored position, so they follow the others by name, Beta before zeta.
    // The extra parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(keys, (QStringList{"c", "b", "a", "y", "x"}));
}
