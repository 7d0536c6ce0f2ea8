// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "live/live_user_state.h"

#include "core/validation_error.h"
#include "live/tests/live_test_support.h"
#include "sources/source_records_store.h"
#include "support/log_capture.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "sync/sync_time.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// Each test gets fresh members, and their order of declaration matters: the scheduler is built on
// the clock, and the preferences on both. The account and profile start absent, so a test that
// sets neither works on the unscoped keys.
class LiveUserStateTest : public ::testing::Test {
protected:
    TempDir dir;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    Preferences preferences{dir.file("prefs.json"), scheduler, clock};
    std::vector<SyncOp> ops;
    std::optional<QString> account;
    std::optional<QString> profile;

    // The readers look at account and profile when they are called, not when the store is built,
    // so assigning those members changes the scope of the next operation. Queued operations end up
    // in ops, in the order they were queued.
    LiveUserStateStore store()
    {
        LiveUserStateStore s;
        s.preferences = &preferences;
        s.accountIdReader = [this] { return readyId(account); };
        s.profileIdReader = [this] { return readyId(profile); };
        s.syncQueue = [this](SyncOp op) { return recordOp(&ops, std::move(op)); };
        s.deviceIdReader = [] { return readyId(QStringLiteral("ostrel-1")); };
        s.clock = &clock;
        return s;
    }

    // Leaves watchedAt unset, because adding the entry to the history stamps it. The name is
    // derived from the id: zap("new") is called "new HD".
    static ZapHistoryEntry zap(const QString& id, std::optional<QString> source = QStringLiteral("src"))
    {
        ZapHistoryEntry e;
        e.channelId = id;
        e.channelName = id + " HD";
        e.sourceId = std::move(source);
        return e;
    }

    // Reads under the account and profile set at this moment, so the same call answers for another
    // history once either changes. The newest entry comes first.
    QStringList historyIds()
    {
        QStringList ids;
        for (const ZapHistoryEntry& e : await(loadZapHistory(store())))
            ids << e.channelId;
        return ids;
    }
};

TEST_F(LiveUserStateTest, RecordsAreWrittenInFieldOrderWithoutAbsentFields)
{
    // The time is in microseconds since the epoch: 1'767'225'600 seconds is midnight UTC on 1
    // January 2026, written with milliseconds.
    ZapHistoryEntry full{"c1", "TF1 HD", "g", "src", "Panel", "http://logo/x.png", 7, Micros(1'767'225'600'000'000)};
    EXPECT_EQ(zapHistoryEntryJsonText(full),
              R"({"channelId":"c1","channelName":"TF1 HD","groupKey":"g","sourceId":"src","sourceName":"Panel",)"
              R"("logoUrl":"http://logo/x.png","channelNumber":7,"watchedAt":"2026-01-01T00:00:00.000Z"})");
    // An empty name is still a value and is written; the optional fields without a value leave no
    // key behind, not even a null.
    EXPECT_EQ(lastLiveChannelJsonText(
                  LastLiveChannel{"c1", "", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}),
              R"({"channelId":"c1","channelName":""})");

    const auto back = zapHistoryEntryFromJson(QJsonDocument::fromJson(zapHistoryEntryJsonText(full).toUtf8()).object());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, full);
}

TEST_F(LiveUserStateTest, KeysFollowTheAccountAndProfileOfEachCall)
{
    // A scope needs both the account and the profile, each trimmed, and a blank one counts as
    // absent. Without a scope the history key ends in "unscoped", while the group key drops the
    // scope and keeps just the source.
    struct Case {
        std::optional<QString> account, profile;
        QString history, groups;
    } cases[] = {
        {"acc", "p1", "live.zapHistory.v1.acc.p1", "live.groupPreferences.v1.acc.p1.src"},
        {" acc ", " p1 ", "live.zapHistory.v1.acc.p1", "live.groupPreferences.v1.acc.p1.src"},
        {"acc", std::nullopt, "live.zapHistory.v1.unscoped", "live.groupPreferences.v1.src"},
        {"acc", "  ", "live.zapHistory.v1.unscoped", "live.groupPreferences.v1.src"},
        {std::nullopt, "p1", "live.zapHistory.v1.unscoped", "live.groupPreferences.v1.src"},
    };
    for (const Case& c : cases) {
        account = c.account;
        profile = c.profile;
        EXPECT_EQ(await(zapHistoryKey(store())), c.history);
        // The source id is trimmed as well: " src " gives a key ending in "src".
        EXPECT_EQ(await(liveGroupPreferencesKey(store(), " src ")), c.groups);
    }

    // Switching profile moves the next write, and the other profile's history stays.
    account = "acc";
    profile = "p1";
    await(addZapHistoryEntry(store(), zap("a")));
    profile = "p2";
    EXPECT_TRUE(historyIds().isEmpty());
    await(addZapHistoryEntry(store(), zap("b")));
    EXPECT_EQ(historyIds(), QStringList{"b"});
    profile = "p1";
    EXPECT_EQ(historyIds(), QStringList{"a"});
}

TEST_F(LiveUserStateTest, ZapHistoryMovesRepeatsToTheFrontAndKeepsTwenty)
{
    LogCapture log;
    // Leaves the list full, with "19" in front and "0" at the back.
    for (int i = 0; i < 20; ++i)
        await(addZapHistoryEntry(store(), zap(QString::number(i))));
    // The repeat replaces the older "5" even though its source differs, so the list stays at
    // twenty and nothing is cut.
    await(addZapHistoryEntry(store(), zap("5", "other")));
    QStringList ids = historyIds();
    EXPECT_EQ(ids.size(), 20);
    EXPECT_EQ(ids.first(), "5");
    EXPECT_EQ(ids.count("5"), 1) << "one channel once, whatever its source";
    EXPECT_FALSE(log.contains("truncated"));

    // A new id makes 21 entries, so one has to go: "0", which has been at the back since the first
    // zap.
    await(addZapHistoryEntry(store(), zap("new")));
    EXPECT_TRUE(log.contains("[Ostrel][live] zap history truncated from 21 to 20 entries"));
    ids = historyIds();
    EXPECT_EQ(ids.size(), 20);
    EXPECT_EQ(ids.mid(0, 2), (QStringList{"new", "5"}));
    EXPECT_FALSE(ids.contains("0")) << "the oldest goes";

    // Each zap with a source is queued; its time is stamped from the clock.
    const SyncOp& last = ops.back();
    EXPECT_EQ(last.kind, SyncEntity::zapHistory);
    EXPECT_EQ(last.identity.keyText(), "channel_id=new|source_id=src");
    // The channel and source ids travel in the identity, so the data holds the name alone.
    EXPECT_EQ(last.data, (QJsonObject{{"channel_name", "new HD"}}));
    EXPECT_EQ(last.deviceId, "ostrel-1");
    EXPECT_EQ(last.createdAt, clock.now());
    EXPECT_EQ(await(loadZapHistory(store())).first().watchedAt, clock.now());

    // A list of 25 from another version is cut on the next write.
    QJsonArray long_;
    // None of these ids equals "again", so the zap below makes 26 entries and six are cut at once.
    for (int i = 0; i < 25; ++i)
        long_.append(QJsonObject{{"channelId", QString("old%1").arg(i)}, {"channelName", "x"}});
    preferences.setText("live.zapHistory.v1.unscoped", QJsonDocument(long_).toJson());
    await(addZapHistoryEntry(store(), zap("again")));
    EXPECT_TRUE(log.contains("truncated from 26 to 20"));
    EXPECT_EQ(historyIds().size(), 20);
}

TEST_F(LiveUserStateTest, AChannelWithoutSourceIsRememberedButNotQueued)
{
    // A channel with no source has no place in a map kept by source and no identity to sync under,
    // yet it must still come back as the last channel. The zap below has a source of blanks, which
    // counts as none.
    LastLiveChannel last{"c1", "One", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    await(saveLastLiveChannel(store(), last));
    await(addZapHistoryEntry(store(), zap("c1", QStringLiteral("  "))));
    EXPECT_TRUE(ops.empty());
    EXPECT_EQ(await(readLastLiveChannel(store())), last);
    EXPECT_FALSE(preferences.contains("live.lastChannel.bySource.v1.unscoped"));
    EXPECT_EQ(historyIds(), QStringList{"c1"});
}

TEST_F(LiveUserStateTest, LastChannelKeepsOnePerSourceAndQueuesIt)
{
    account = "acc";
    profile = "p";
    await(saveLastLiveChannel(store(), LastLiveChannel{"a1", "A", "g", " src ", "S", std::nullopt, 3}));
    // Sets the two saves a second apart, so that b1 is plainly the newer and the time stored for
    // a1 can be told from the current one.
    clock.advance(Micros(1'000'000));
    await(saveLastLiveChannel(store(), LastLiveChannel{"b1", "B", "g", "other", "O", std::nullopt, std::nullopt}));

    EXPECT_EQ(await(readLastLiveChannel(store()))->channelId, "b1");
    const QHash<QString, QJsonObject> map = await(readLastChannelMap(store()));
    ASSERT_EQ(map.size(), 2);
    // The spaces around " src " are gone from the map's key and from the queued identity. An entry
    // holds just the id, the name and the time; the group, source name and number given above are
    // not in it.
    EXPECT_EQ(map.value("src"), (QJsonObject{{"channelId", "a1"},
                                             {"channelName", "A"},
                                             {"watchedAt", formatSyncTime(clock.now() - Micros(1'000'000))}}));
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].kind, SyncEntity::liveLastChannel);
    EXPECT_EQ(ops[0].identity.keyText(), "source_id=src");
    EXPECT_EQ(ops[0].data, (QJsonObject{{"channel_id", "a1"}, {"channel_name", "A"}}));

    // Writing an empty map removes the preference instead of storing an empty object.
    await(writeLastChannelMap(store(), {}));
    EXPECT_FALSE(preferences.contains("live.lastChannel.bySource.v1.acc.p"));
}

// The last channel watched on another device of the profile arrives in the by-source map alone
// (as the sync applier writes it): the newest of the map and the one played here is the last.
TEST_F(LiveUserStateTest, TheLastChannelIsTheNewestOfThisDeviceAndTheOthers)
{
    account = "acc";
    profile = "p";
    // Changes the by-source map and nothing else, leaving this device's own last channel as it
    // was. The whole map is read and written back, so entries of other sources survive. The time
    // is relative to the fake clock, and a negative number lies in the past.
    const auto pulled = [&](const QString& source, const QString& channel, qint64 secondsFromNow) {
        QHash<QString, QJsonObject> map = await(readLastChannelMap(store()));
        map.insert(source,
                   QJsonObject{{"channelId", channel},
                               {"channelName", channel.toUpper()},
                               {"watchedAt", formatSyncTime(clock.now() + Micros(secondsFromNow * 1'000'000))}});
        await(writeLastChannelMap(store(), map));
    };
    const auto last = [&] {
        const std::optional<LastLiveChannel> read = await(readLastLiveChannel(store()));
        // Joins the channel and its source, as in "b2@other", so one comparison checks both; an
        // empty text means there is no last channel.
        return read ? read->channelId + QLatin1Char('@') + read->sourceId.value_or(QString()) : QString();
    };
    await(saveLastLiveChannel(store(), LastLiveChannel{"a1", "A", "g", " src ", "S", std::nullopt, 3}));
    // The spaces in " src " show where the answer came from: the map knows this source as "src",
    // so it is the device's own record that was returned, although the map holds the same channel.
    EXPECT_EQ(last(), "a1@ src ") << "the one played here, with all it knows";
    pulled("other", "b2", 5);
    EXPECT_EQ(last(), "b2@other") << "watched since on another device, of another source";
    pulled("src", "c3", 10);
    EXPECT_EQ(last(), "c3@src") << "watched since on another device, of the same source";
    // Moves past both pulled times: b2 stands at 5 seconds and c3 at 10, while d4 is played at 20.
    // e5 is then pulled with 19, one second too old to win.
    clock.advance(Micros(20'000'000));
    await(saveLastLiveChannel(store(), LastLiveChannel{"d4", "D", "g", "src", "S", std::nullopt, std::nullopt}));
    pulled("other", "e5", -1);
    EXPECT_EQ(last(), "d4@src") << "played here after the others";
}

TEST_F(LiveUserStateTest, DamagedHistoryRecordsAreSkippedAndTheRestKept)
{
    LogCapture log;
    // Text that is not JSON, or not an array, reads as an empty history. Within an array a record
    // is dropped for a field of the wrong type or a missing or empty id, but an unreadable time
    // does not cost the record.
    struct Case {
        const char* stored;
        QStringList ids;
    } cases[] = {
        {"not json", {}},
        {R"({"channelId":"a","channelName":"A"})", {}},
        {R"([{"channelId":"a","channelName":"A","channelNumber":"5"},{"channelId":"b","channelName":"B"}])", {"b"}},
        {R"([{"channelId":"a","channelName":"A","sourceId":7},3,null,{"channelId":"","channelName":"x"},)"
         R"({"channelName":"no id"},{"channelId":"c","channelName":"C","watchedAt":"soon"}])",
         {"c"}},
    };
    for (const Case& c : cases) {
        preferences.setText("live.zapHistory.v1.unscoped", QString::fromUtf8(c.stored));
        EXPECT_EQ(historyIds(), c.ids) << c.stored;
    }
    // The five of the last case are the numeric sourceId, the 3, the null, the empty id and the
    // missing id; "c" is kept despite its time "soon".
    EXPECT_TRUE(log.contains("skipped 5 unreadable entries"));

    // The history goes on from what was readable instead of failing every zap.
    await(addZapHistoryEntry(store(), zap("d")));
    // The last case's text is still stored, so the new zap lands in front of its one readable
    // record.
    EXPECT_EQ(historyIds(), (QStringList{"d", "c"}));
}

TEST_F(LiveUserStateTest, OverlappingZapsOfOneHistoryAreAllKept)
{
    // Holds back the account lookup of every add, so that the three calls are under way together.
    // If each read the list before another had written it, the last write would leave a single
    // entry.
    TestGate gate;
    LiveUserStateStore slow = store();
    slow.accountIdReader = [&gate] { return gatedId(&gate, QStringLiteral("acc")); };
    profile = "p";

    // All three are started before any is awaited, and the result must follow this order of calls,
    // newest first.
    auto first = addZapHistoryEntry(slow, zap("a"));
    auto second = addZapHistoryEntry(slow, zap("b"));
    auto third = addZapHistoryEntry(slow, zap("c"));
    // Every wait is let go oldest first, so the three writes interleave as far as they can.
    while (gate.releaseOldest()) { }
    await(std::move(first));
    await(std::move(second));
    await(std::move(third));
    // The slow store wrote under "acc"; the fixture's own reader has to answer the same, or the
    // check would read the unscoped history.
    account = "acc";
    EXPECT_EQ(historyIds(), (QStringList{"c", "b", "a"}));
}

// The app's sources and its live state keep their write turns beside each other on the one
// preferences store: neither may take the other's for its own.
TEST_F(LiveUserStateTest, LiveWritesLeaveTheSourcesWriteTurnsAlone)
{
    RecordingReporter reporter;
    SourceRecordsStore sources(preferences, reporter, [] { return readyId(std::nullopt); });
    SourceRecord first;
    first.id = QStringLiteral("s1");
    first.name = QStringLiteral("Panel");
    await(sources.upsertSourceRecord(first));

    profile = "p";
    await(addZapHistoryEntry(store(), zap("a")));
    await(saveLastLiveChannel(store(),
                              LastLiveChannel{"a", "a HD", std::nullopt, "src", "Panel", std::nullopt, std::nullopt}));
    // No write turn may be left behind once the live writes have finished.
    EXPECT_EQ(SourceListLedger::of(preferences).pendingWriteKeys(), 0);

    SourceRecord second = first;
    second.id = QStringLiteral("s2");
    // Goes through only if the live writes did not disturb the turns of the source list; both
    // records must then be there.
    await(sources.upsertSourceRecord(second));
    EXPECT_EQ(await(sources.listVisibleSourceRecords()).size(), 2);
    EXPECT_EQ(SourceListLedger::of(preferences).pendingWriteKeys(), 0);
    await(addZapHistoryEntry(store(), zap("b")));
    EXPECT_EQ(historyIds(), (QStringList{"b", "a"}));
}

TEST_F(LiveUserStateTest, GroupPreferencesReadVisibilityAndOrder)
{
    // The texts "true" and "false" count as booleans, while a number or null drops the group.
    // "__order__" holds the order and is not a group itself; its entries that are not text are
    // skipped and the rest keep their sequence.
    preferences.setText("live.groupPreferences.v1.src",
                        R"({"News":true,"Sport":false,"Kids":"true","Adult":"false","Odd":1,"Nil":null,)"
                        R"("__order__":["Sport",3,"News",null,"Kids"]})");
    const QHash<QString, bool> visibility = await(readLiveGroupVisibility(store(), "src"));
    EXPECT_EQ(visibility, (QHash<QString, bool>{{"News", true}, {"Sport", false}, {"Kids", true}, {"Adult", false}}));
    EXPECT_EQ(await(readLiveGroupOrder(store(), "src")), (QStringList{"Sport", "News", "Kids"}));

    preferences.setText("live.groupPreferences.v1.src", "{broken");
    // Unlike the history, broken JSON here is an error for the caller; valid JSON that is not an
    // object reads as no preferences.
    EXPECT_THROW(await(readLiveGroupVisibility(store(), "src")), DataFormatError);
    preferences.setText("live.groupPreferences.v1.src", "[1,2]");
    EXPECT_TRUE(await(readLiveGroupVisibility(store(), "src")).isEmpty());
}

TEST_F(LiveUserStateTest, SavingGroupPreferencesKeepsTheStoredOrderAndQueues)
{
    await(saveLiveGroupPreferences(store(), "src", {{"News", false}}, QStringList{"B", "A"}));
    // No order is passed, so the stored one is kept, and the queued operation carries it too.
    await(saveLiveGroupPreferences(store(), " src ", {{"News", true}, {"Kids", false}}));
    EXPECT_EQ(await(readLiveGroupOrder(store(), "src")), (QStringList{"B", "A"}));
    EXPECT_EQ(await(readLiveGroupVisibility(store(), "src")), (QHash<QString, bool>{{"News", true}, {"Kids", false}}));
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[1].kind, SyncEntity::liveGroup);
    EXPECT_EQ(ops[1].identity.keyText(), "source_id=src");
    EXPECT_EQ(ops[1].data->value("preferences").toObject(),
              (QJsonObject{{"News", true}, {"Kids", false}, {"__order__", QJsonArray{"B", "A"}}}));

    // An empty order is not the same as none: it clears the stored order. The groups saved before
    // disappear as well, so the visibility given replaces the old one and is not merged into it.
    await(saveLiveGroupPreferences(store(), "src", {}, QStringList{}, false));
    EXPECT_EQ(preferences.readText("live.groupPreferences.v1.src"), "{}");
    EXPECT_EQ(ops.size(), 2u) << "not queued when told not to";
    // A blank source id is refused, as there would be no source to file the preferences under.
    EXPECT_THROW(await(saveLiveGroupPreferences(store(), "  ", {})), EmptyValueError);
}

TEST_F(LiveUserStateTest, WatchingAChannelNeverFailsItsStart)
{
    LiveChannelEntry channel;
    channel.id = "c9";
    channel.name = "Nine";
    channel.groupName = "Films";
    channel.logoUrl = QUrl("http://img/9.png");
    channel.channelNumber = 9;

    LiveUserStateStore broken = store();
    // This lambda is not a coroutine, so it throws when it is called, before there is a task to
    // await. Recording has to absorb that as well.
    broken.syncQueue = [](SyncOp) -> QCoro::Task<void> { throw std::runtime_error("queue down"); };
    await(recordLiveChannelWatched(broken, channel, broken, QStringLiteral("src"), QStringLiteral("S")));
    const auto last = await(readLastLiveChannel(store()));
    ASSERT_TRUE(last.has_value());
    // The logo address is stored as text, and the channel's group name becomes the record's group.
    EXPECT_EQ(*last, (LastLiveChannel{"c9", "Nine", "Films", "src", "S", "http://img/9.png", 9}));
    EXPECT_EQ(historyIds(), QStringList{"c9"}) << "the history is written even when the last channel's queue failed";

    LiveUserStateStore closed = store();
    // Without preferences nothing can be recorded at all, and even then the call must complete
    // without throwing.
    closed.preferences = nullptr;
    EXPECT_NO_THROW(await(recordLiveChannelWatched(closed, channel, closed, std::nullopt, std::nullopt)));
}

} // namespace
