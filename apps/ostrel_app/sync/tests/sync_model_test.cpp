// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sync/sync_model.h"

#include "clock/fake_clock.h"
#include "sync/sync_op_queue.h"
#include "sync/sync_status.h"
#include "sync/sync_time.h"

#include "support/wait_for.h"
#include "sync/tests/sync_test_support.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

using namespace ostrel;
using namespace ostrel::test;

// Holds the sync model to literal expected texts and values: entity kinds, identities and coalesce
// keys, times, ops, pages of changes, op results, devices and bumps. Larger tests walk a table of
// rows in a loop, and where SCOPED_TRACE is set a failure names its row. JSON input comes in
// through parseObject and JSON output goes out through compact, whose keys are sorted, so whole
// strings can be compared. The tests share no state. The last two leave the wire format: one reads
// the op queue callback from a container, the other checks the status texts in English and French.
TEST(SyncEntityTest, KindsInOrderWithWireStringsAndScopes)
{
    struct Row {
        SyncEntity kind;
        const char* wire;
        SyncScope scope;
    };
    // The order of the rows is part of the check, since kinds[i] is compared with rows[i]. A new
    // kind goes in at its own position, and the comma-separated list in the syncEntitiesParam test
    // has to change with it.
    const Row rows[] = {
        {SyncEntity::favorite, "favorite", SyncScope::profile},
        {SyncEntity::progress, "progress", SyncScope::profile},
        {SyncEntity::liveGroup, "live_group", SyncScope::profile},
        {SyncEntity::setting, "setting", SyncScope::profile},
        {SyncEntity::liveLastChannel, "live_last_channel", SyncScope::profile},
        {SyncEntity::zapHistory, "zap_history", SyncScope::profile},
        {SyncEntity::epgBinding, "epg_binding", SyncScope::profile},
        {SyncEntity::source, "source", SyncScope::account},
        {SyncEntity::profile, "profile", SyncScope::account},
        {SyncEntity::accountFlag, "account_flag", SyncScope::account},
        {SyncEntity::simklConnection, "simkl_connection", SyncScope::account},
    };
    const std::span<const SyncEntity> kinds = syncEntitiesInOrder();
    // A fatal check, because the loop runs to kinds.size() and indexes rows with it: a kind
    // without a row here must stop the test before rows[i] goes past the array.
    ASSERT_EQ(kinds.size(), std::size(rows));
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(rows[i].wire);
        EXPECT_EQ(kinds[i], rows[i].kind);
        EXPECT_EQ(syncEntityWire(rows[i].kind), QString::fromLatin1(rows[i].wire));
        // The way back from the text must land on the same kind; an empty result compares unequal
        // to it and fails here too.
        EXPECT_EQ(syncEntityFromWire(QString::fromLatin1(rows[i].wire)), rows[i].kind);
        EXPECT_EQ(syncScopeOf(rows[i].kind), rows[i].scope);
    }
    // Member names and other spellings are not wire strings.
    EXPECT_FALSE(syncEntityFromWire(u"liveGroup"));
    // Matching is case-sensitive.
    EXPECT_FALSE(syncEntityFromWire(u"Favorite"));
    // An empty text yields no kind instead of a default one.
    EXPECT_FALSE(syncEntityFromWire(u""));
}

TEST(SyncIdentityTest, KeyTextsAndCoalesceKeys)
{
    struct Row {
        const char* name;
        SyncEntity kind;
        SyncIdentity identity;
        const char* keyText;
    };
    // The key text is name=value pairs sorted by name and joined with a bar, with null fields left
    // out: b=1, a=x and c=null give a=x|b=1. Sorting makes the key independent of the order in
    // which the fields were written, and dropping nulls makes a null field equal to a missing one.
    const Row rows[] = {
        {"json with a null and unordered keys", SyncEntity::progress,
         SyncIdentity::fromJson(parseObject(R"({"b": 1, "a": "x", "c": null})")), "a=x|b=1"},
        {"numbers parsed as 1.0 print as whole numbers", SyncEntity::progress,
         SyncIdentity::fromJson(parseObject(R"({"n": 1.0, "m": -20, "f": 2.5, "t": true, "u": false})")),
         "f=2.5|m=-20|n=1|t=true|u=false"},
        {"empty object", SyncEntity::setting, SyncIdentity::fromJson(QJsonObject()), ""},
        {"only nulls", SyncEntity::setting, SyncIdentity::fromJson(parseObject(R"({"a": null})")), ""},
        {"favorite", SyncEntity::favorite, favoriteSyncIdentity("tmdb", "movie", "603"),
         "content_id=603|media_type=movie|provider=tmdb"},
        {"movie progress has no episode fields", SyncEntity::progress,
         progressSyncIdentity("tmdb", "movie", "603", std::nullopt, std::nullopt),
         "content_id=603|media_type=movie|provider=tmdb"},
        {"episode progress", SyncEntity::progress, progressSyncIdentity("tmdb", "tv", "1399", 1, 10),
         "content_id=1399|episode_number=10|media_type=tv|provider=tmdb|season_number=1"},
        {"live group", SyncEntity::liveGroup, sourceSyncIdentity("src-1"), "source_id=src-1"},
        {"last channel", SyncEntity::liveLastChannel, sourceSyncIdentity("src-1"), "source_id=src-1"},
        {"source", SyncEntity::source, sourceSyncIdentity("src-1"), "source_id=src-1"},
        {"zap history names the channel and its source", SyncEntity::zapHistory,
         zapHistorySyncIdentity("src-1", "ch-9"), "channel_id=ch-9|source_id=src-1"},
        {"guide binding", SyncEntity::epgBinding, epgBindingSyncIdentity("ch-9", "src-1"),
         "channel_id=ch-9|source_id=src-1"},
        {"setting", SyncEntity::setting, settingSyncIdentity("subtitle_mode"), "field_key=subtitle_mode"},
        {"account flag", SyncEntity::accountFlag, accountFlagSyncIdentity("user_agent"), "flag_key=user_agent"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString keyText = QString::fromUtf8(row.keyText);
        EXPECT_EQ(row.identity.keyText(), keyText);
        EXPECT_EQ(row.identity.displayText(), "SyncIdentity(" + keyText + ")");
        // The kind comes first, so equal identities of different kinds stay apart: src-1 gives one
        // key text for live_group, live_last_channel and source, but three coalesce keys. An empty
        // identity still leaves the bar, as in "setting|".
        EXPECT_EQ(syncCoalesceKey(row.kind, row.identity), syncEntityWire(row.kind) + "|" + keyText);
    }
    // Written out in full, because the loop builds its expected text with syncEntityWire and would
    // follow a changed wire string without failing; these two literals do not.
    EXPECT_EQ(syncCoalesceKey(SyncEntity::progress, rows[0].identity), "progress|a=x|b=1");
    EXPECT_EQ(syncCoalesceKey(SyncEntity::favorite, favoriteSyncIdentity("tmdb", "movie", "603")),
              "favorite|content_id=603|media_type=movie|provider=tmdb");
}

TEST(SyncIdentityTest, TwoZapsOfOneSourceDoNotReplaceEachOther)
{
    // The channel is part of the identity, so the keys end up as
    // zap_history|channel_id=a|source_id=src-1 and the same with b. With the source alone, as
    // liveLastChannel has it, both zaps would share one key.
    EXPECT_NE(syncCoalesceKey(SyncEntity::zapHistory, zapHistorySyncIdentity("src-1", "a")),
              syncCoalesceKey(SyncEntity::zapHistory, zapHistorySyncIdentity("src-1", "b")));
    const SyncIdentity identity = zapHistorySyncIdentity("src-1", "a");
    EXPECT_EQ(identity.text(u"channel_id"), "a");
    EXPECT_EQ(identity.text(u"source_id"), "src-1");
}

TEST(SyncIdentityTest, ValuesKeepTheirTypes)
{
    const SyncIdentity identity = progressSyncIdentity("tmdb", "tv", "1399", 1, 10);
    // The season and episode must come out as JSON numbers, without quotes. QJsonObject keeps its
    // keys sorted, which is why the literal is in alphabetical order and not in the order of the
    // arguments.
    EXPECT_EQ(compact(identity.toJson()),
              R"({"content_id":"1399","episode_number":10,"media_type":"tv","provider":"tmdb","season_number":1})");
    EXPECT_EQ(identity.integer(u"season_number"), 1);
    // The typed getters do not convert: a text asked for as a number is empty, and so is a number
    // asked for as a text.
    EXPECT_FALSE(identity.integer(u"provider"));
    EXPECT_FALSE(identity.text(u"season_number"));
    // A missing field is undefined, which QJsonValue keeps apart from null.
    EXPECT_TRUE(identity.value(u"missing").isUndefined());
    // A stored identity reads back equal, and a non-object text reads as empty.
    EXPECT_EQ(SyncIdentity::fromJsonText(compact(identity.toJson())), identity);
    // A list is valid JSON but no identity, so it ends the same way as text that does not parse.
    EXPECT_TRUE(SyncIdentity::fromJsonText("[1]").isEmpty());
    EXPECT_TRUE(SyncIdentity::fromJsonText("not json").isEmpty());
}

TEST(SyncTimeTest, FormatsAndReadsUtcTexts)
{
    // The fraction has three digits when the time is a whole number of milliseconds and six
    // otherwise: 123'000 microseconds print as .123, and 123'456 as .123456.
    EXPECT_EQ(formatSyncTime(Micros(0)), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(formatSyncTime(Micros(1'700'000'000'123'000)), "2023-11-14T22:13:20.123Z");
    EXPECT_EQ(formatSyncTime(Micros(1'700'000'000'123'456)), "2023-11-14T22:13:20.123456Z");
    // Times before 1970 round down to the second: -1 microsecond is second -1 plus 999'999
    // microseconds. Division that truncates toward zero would give second 0 with a negative
    // fraction.
    EXPECT_EQ(formatSyncTime(Micros(-1)), "1969-12-31T23:59:59.999999Z");

    struct Row {
        const char* text;
        std::optional<qint64> micros;
    };
    // A seventh fraction digit is cut, not rounded: .1234567 gives 123'456. An offset is taken
    // off, so 23:13:20+01:00 is 22:13:20 UTC, and a text without one is read as UTC. A date alone
    // means midnight: 22:13:20 is 80'000 seconds into the day, and 1'700'000'000 less 80'000 is
    // 1'699'920'000.
    const Row rows[] = {
        {"2023-11-14T22:13:20.123Z", 1'700'000'000'123'000},
        {"2023-11-14T22:13:20.123456Z", 1'700'000'000'123'456},
        {"2023-11-14T22:13:20.1234567Z", 1'700'000'000'123'456},
        {"2023-11-14T23:13:20+01:00", 1'700'000'000'000'000},
        {"2023-11-14T21:13:20-0100", 1'700'000'000'000'000},
        {"2023-11-14T22:13:20", 1'700'000'000'000'000},
        {"2023-11-14", 1'699'920'000'000'000},
        {"yesterday", std::nullopt},
        {"2023-13-14T22:13:20Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const std::optional<Micros> parsed = parseSyncTime(QString::fromLatin1(row.text));
        // Fatal, so that row.micros is dereferenced below only when it holds a value.
        ASSERT_EQ(parsed.has_value(), row.micros.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->count(), *row.micros);
        }
    }
}

TEST(SyncWireTest, OpJsonKeepsExactTypesAndLeavesOutMissingData)
{
    SyncOp op;
    op.opId = "0123456789abcdef0123456789abcdef";
    op.kind = SyncEntity::progress;
    op.action = SyncAction::put;
    op.identity = progressSyncIdentity("tmdb", "tv", "1399", 1, 2);
    // Inside data an explicit null and an empty list are content and must survive, unlike a null
    // in an identity, which is dropped.
    op.data = parseObject(R"({"value": null, "list": [], "n": 3})");
    // No creation time was set on the op, so the epoch is what gets written.
    EXPECT_EQ(
        compact(syncOpToJson(op)),
        R"({"action":"put","created_at":"1970-01-01T00:00:00.000Z","data":{"list":[],"n":3,"value":null},)"
        R"("identity":{"content_id":"1399","episode_number":2,"media_type":"tv","provider":"tmdb","season_number":1},)"
        R"("kind":"progress","op_id":"0123456789abcdef0123456789abcdef"})");

    op.kind = SyncEntity::liveGroup;
    op.action = SyncAction::delete_;
    op.identity = sourceSyncIdentity("s");
    // With no data the key is absent from the JSON altogether; writing it as null would make it
    // look like the explicit nulls that data may carry.
    op.data.reset();
    const QJsonObject json = syncOpToJson(op);
    EXPECT_FALSE(json.contains("data"));
    EXPECT_EQ(json.value("kind"), "live_group");
    EXPECT_EQ(json.value("action"), "delete");
}

TEST(SyncWireTest, ChangesAndPages)
{
    // One page mixes a complete change, two entries that cannot be read as changes, and two whose
    // fields are partly broken, so that skipping an entry and falling back on a field are both
    // exercised.
    const QJsonObject page = parseObject(R"({
        "cursor": "c-2", "has_more": true, "reset": "true",
        "changes": [
            {"kind": "favorite", "identity": {"provider": "tmdb", "media_type": "movie", "content_id": "603"},
             "seq": 7, "scope": "profile", "deleted": true, "updated_at": "2023-11-14T23:13:20+01:00",
             "data": {"title": "x"}, "origin_device": "dev-1"},
            {"kind": "no_such_kind", "identity": {}},
            "not an object",
            {"kind": "setting", "identity": "not an object", "deleted": "true", "data": [1]},
            {"kind": "progress", "identity": {"content_id": "1", "season_number": 1.0}, "updated_at": "garbage"}
        ],
        "items": [{"kind": "favorite"}]
    })");
    // The second argument names the list to read; the same page is read again below through its
    // items.
    const SyncPage changes = syncPageFromJson(page, u"changes");
    EXPECT_EQ(changes.cursor.value, "c-2");
    // The display text tells only whether a cursor is set and leaves its value out.
    EXPECT_EQ(changes.cursor.displayText(), "SyncCursor(set)");
    EXPECT_TRUE(changes.hasMore);
    EXPECT_FALSE(changes.reset); // a text is not true
    // Five entries give three changes: the unknown kind and the bare text are skipped without
    // failing the page, and the others keep their order. Fatal, since indexes up to 2 follow.
    ASSERT_EQ(changes.changes.size(), 3u);

    const SyncChange& favorite = changes.changes[0];
    EXPECT_EQ(favorite.kind, SyncEntity::favorite);
    EXPECT_EQ(favorite.coalesceKey(), "favorite|content_id=603|media_type=movie|provider=tmdb");
    EXPECT_TRUE(favorite.deleted);
    // 23:13:20 at +01:00 is 22:13:20 UTC, the instant 1'700'000'000 seconds after the epoch.
    EXPECT_EQ(favorite.updatedAt.count(), 1'700'000'000'000'000);
    EXPECT_EQ(favorite.data, parseObject(R"({"title": "x"})"));
    EXPECT_EQ(favorite.originDevice, "dev-1");

    // Each bad field falls back by itself and the change is kept: an identity that is no object
    // becomes empty, the text "true" is not true, a list is not taken as data, and a missing time
    // becomes the epoch.
    const SyncChange& setting = changes.changes[1];
    EXPECT_EQ(setting.kind, SyncEntity::setting);
    EXPECT_TRUE(setting.identity.isEmpty());
    EXPECT_FALSE(setting.deleted);
    EXPECT_EQ(setting.updatedAt, kSyncEpoch);
    EXPECT_FALSE(setting.data);
    EXPECT_FALSE(setting.originDevice);

    // An unreadable time gives the epoch just as a missing one does.
    EXPECT_EQ(changes.changes[2].updatedAt, kSyncEpoch);
    // 1.0 prints as 1, so this change gets the same key as one sent with a whole-number season.
    EXPECT_EQ(changes.changes[2].identity.keyText(), "content_id=1|season_number=1");

    const SyncPage snapshot = syncPageFromJson(page, u"items");
    // An entry with nothing but a known kind is still a change.
    EXPECT_EQ(snapshot.changes.size(), 1u);

    // A null cursor means the initial one, and a page without the list asked for must still be
    // readable.
    const SyncPage initial = syncPageFromJson(parseObject(R"({"cursor": null})"), u"changes");
    EXPECT_TRUE(initial.cursor.isInitial());
    EXPECT_EQ(initial.cursor.displayText(), "SyncCursor(initial)");
    EXPECT_TRUE(SyncCursor{QString()}.isInitial());
}

TEST(SyncWireTest, OpResultsDevicesAndBumps)
{
    // A result needs an op_id and a status spelled exactly as one of the known ones. So "ok", the
    // entry without an op_id and the capitalised "Applied" are left out, and three of six remain.
    const SyncMutationsReply reply = syncMutationsReplyFromJson(parseObject(R"({"results": [
        {"op_id": "a", "status": "applied", "seq": 12},
        {"op_id": "b", "status": "superseded", "seq": 13.0, "data": {"value": "x"}},
        {"op_id": "c", "status": "rejected", "reason": "bad"},
        {"op_id": "d", "status": "ok"},
        {"status": "applied"},
        {"op_id": "e", "status": "Applied"}
    ]})"));
    ASSERT_EQ(reply.results.size(), 3u);
    EXPECT_EQ(reply.results[0].status, SyncOpStatus::applied);
    EXPECT_EQ(reply.results[0].seq, 12);
    EXPECT_EQ(reply.results[1].status, SyncOpStatus::superseded);
    // 13.0 is accepted as a whole number.
    EXPECT_EQ(reply.results[1].seq, 13);
    EXPECT_EQ(reply.results[1].data, parseObject(R"({"value": "x"})"));
    EXPECT_EQ(reply.results[2].reason, "bad");
    // A missing seq stays empty instead of turning into 0, which could be mistaken for a real
    // position.
    EXPECT_FALSE(reply.results[2].seq);

    // The unreadable first_seen_at does not cost the device its place; only device_id and
    // last_seen_at are shown to be required, by the two refusals below.
    const std::optional<SyncDevice> device = syncDeviceFromJson(parseObject(
        R"({"device_id": "ostrel-1", "label": "Salon", "platform": "linux", "surface": "tv",
            "first_seen_at": "x", "last_seen_at": "2023-11-14T22:13:20Z", "online": 1, "current": true})"));
    ASSERT_TRUE(device);
    EXPECT_EQ(device->deviceId, "ostrel-1");
    EXPECT_EQ(device->label, "Salon");
    EXPECT_EQ(device->surface, "tv");
    EXPECT_EQ(device->lastSeenAt.count(), 1'700'000'000'000'000);
    EXPECT_FALSE(device->online); // only exactly true
    // Without an id, or with a last_seen_at that cannot be read, there is no device at all. This
    // is stricter than for a change, whose unreadable updated_at becomes the epoch.
    EXPECT_FALSE(syncDeviceFromJson(parseObject(R"({"device_id": "", "last_seen_at": "2023-11-14T22:13:20Z"})")));
    EXPECT_FALSE(syncDeviceFromJson(parseObject(R"({"device_id": "d", "last_seen_at": "soon"})")));

    EXPECT_TRUE(syncBumpFromJson(parseObject(R"({"type": "bump", "seq": 4, "scope": "profile"})")));
    // The seq must be a number; a text holding digits is refused.
    EXPECT_FALSE(syncBumpFromJson(parseObject(R"({"type": "bump", "seq": "4"})")));
    EXPECT_FALSE(syncBumpFromJson(parseObject(R"({"type": "hello", "seq": 4})")));
}

TEST(SyncModelTest, APullAsksForEveryKindInItsFixedOrder)
{
    // The list is spelled out instead of joined from syncEntitiesInOrder, so a change of order or
    // spelling shows up here.
    EXPECT_EQ(syncEntitiesParam(), "favorite,progress,live_group,setting,live_last_channel,zap_history,epg_binding,"
                                   "source,profile,account_flag,simkl_connection");
}

TEST(SyncOpQueueTest, WithoutASyncQueueOpsAreDroppedWithoutFailing)
{
    // Declared in order of dependence: the container is built on the scheduler and the scheduler
    // on the clock, and destruction runs the other way round.
    FakeClock clock;
    FakeScheduler scheduler(clock);
    StateContainer container(scheduler);
    const SyncOpQueueCallback queue = container.read(syncOpQueueSource);
    // Nothing was overridden in the container, so this is the default callback; the check is fatal
    // because it is called below.
    ASSERT_TRUE(queue);
    SyncOp op;
    op.opId = "x";
    op.kind = SyncEntity::setting;
    op.identity = settingSyncIdentity("locale_override");
    test::waitFor(queue(op)); // dropped, no failure
}

// The sync row of the advanced page, in both languages.
TEST(SyncStatusTexts, LastSyncAndOpenDevices)
{
    const OstrelL10n& en = EnglishStrings::instance();
    const OstrelL10n& fr = FrenchStrings::instance();
    const Micros pulled = std::chrono::hours(1000);
    using std::chrono::seconds;
    // Nine and ten seconds sit on either side of the limit for "just now". 61 minutes round down
    // to one hour and take the singular. In the last row the sync lies 30 seconds after now, as
    // when the clock was set back, and must not give a negative age.
    const struct {
        std::optional<Micros> last;
        Micros now;
        const char* english;
        const char* french;
    } cases[] = {
        {std::nullopt, pulled, "Not synced yet", "Pas encore synchronisé"},
        {pulled, pulled + seconds(9), "Synced just now", "Synchronisé à l’instant"},
        {pulled, pulled + seconds(10), "Synced 10 seconds ago", "Synchronisé il y a 10 secondes"},
        {pulled, pulled + std::chrono::minutes(61), "Synced 1 hour ago", "Synchronisé il y a 1 heure"},
        {pulled, pulled - seconds(30), "Synced just now", "Synchronisé à l’instant"},
    };
    for (const auto& c : cases) {
        // The expected texts are read as UTF-8, because the French apostrophe is outside Latin-1,
        // which is enough for the wire strings above.
        EXPECT_EQ(syncStatusText(en, c.last, c.now), QString::fromUtf8(c.english));
        EXPECT_EQ(syncStatusText(fr, c.last, c.now), QString::fromUtf8(c.french));
    }

    // Four devices, one for each way a name is found or left out: a label with spaces to trim, a
    // platform in place of a missing label, neither of them, and a labelled device that is not
    // online.
    std::vector<SyncDevice> devices(4);
    devices[0].label = QStringLiteral("  Living room  ");
    devices[0].online = true;
    devices[1].platform = QStringLiteral("macos");
    devices[1].online = true;
    devices[2].online = true; // neither label nor platform
    devices[3].label = QStringLiteral("Closed laptop");
    EXPECT_EQ(syncOpenDevicesText(en, devices), "Ostrel is open on: Living room, macos, another device");
    EXPECT_EQ(syncOpenDevicesText(fr, devices), "Ostrel est ouvert sur : Living room, macos, un autre appareil");
    // With no device online there is no text at all, not a sentence with an empty list.
    EXPECT_EQ(syncOpenDevicesText(en, {devices[3]}), std::nullopt);
}
