// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/source_account_sync.h"
#include "sources/tests/source_test_support.h"
#include "sync/sync_time.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <cstdlib>
#include <ctime>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// The same user id is spelled in this key and in the fixture's accountId. Seeds go in under this
// key and are read back through a store made for accountId, so changing one without the other
// leaves the store reading a different list.
const QString kAccountKey = QStringLiteral("sources.records.v2.account.user-7");

// The default time, 1'750'000'000'000'000 microseconds, is 1'750'000'000 seconds after the epoch,
// or 2025-06-15T15:06:40Z, the text the merge test expects in updatedAt. An empty id is allowed
// here, so that tests can build a change the store has to ignore.
SyncChange serverChange(const QString& id, QJsonObject data, Micros updatedAt = Micros(1'750'000'000'000'000))
{
    SyncChange change;
    change.kind = SyncEntity::source;
    change.identity = sourceSyncIdentity(id);
    change.updatedAt = updatedAt;
    change.data = std::move(data);
    return change;
}

// Carries no data, only the identity and the deleted flag, so a removal has to be told from the id
// alone.
SyncChange deletion(const QString& id)
{
    SyncChange change;
    change.kind = SyncEntity::source;
    change.identity = sourceSyncIdentity(id);
    change.deleted = true;
    return change;
}

QJsonObject row(const QString& name, const QString& url, bool active = true)
{
    return QJsonObject{{"name", name},
                       {"source_type", "m3u"},
                       {"config_values", QJsonObject{{"m3uUrl", url}}},
                       {"is_active", active},
                       {"sort_order", 1}};
}

// Records the change events of a store while it lives.
class ChangeRecorder {
public:
    explicit ChangeRecorder(const SourceRecordsStore& store)
    {
        auto state = std::make_shared<ostrel::detail::SinkState<SourceListChange>>();
        // The sink keeps a pointer to this recorder, so the recorder must stay at one address and
        // stop listening before events is destroyed.
        state->deliver = [this](AsyncValue<SourceListChange> value) { events.push_back(value.value()); };
        m_cancel = store.sourceChanges().listen(StreamSink<SourceListChange>(state));
    }
    // A destructor's body runs before the members go, so events still exists when the listener is
    // cancelled. Declaring the recorder after its store also makes it go first.
    ~ChangeRecorder()
    {
        if (m_cancel)
            m_cancel();
    }
    std::vector<SourceListChange> events;

private:
    Stream<SourceListChange>::Cancel m_cancel;
};

// Runs the test body in a time zone far from UTC, then restores the zone.
class FarTimeZone {
public:
    FarTimeZone()
    {
        const char* previous = std::getenv("TZ");
        // The text is copied at once because a later setenv may invalidate the pointer from
        // getenv. The optional keeps an unset TZ apart from one set to an empty text.
        m_previous = previous ? std::optional<std::string>(previous) : std::nullopt;
        setenv("TZ", "Pacific/Kiritimati", 1);
        // The C library reads TZ again here. Without the call, local time conversions could go on
        // using the zone read earlier.
        tzset();
    }
    ~FarTimeZone()
    {
        // A variable that was unset is removed again instead of being set to an empty text, which
        // the C library may read as UTC and not as the system's zone.
        if (m_previous)
            setenv("TZ", m_previous->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> m_previous;
};

// The account is chosen in the constructor, before a test asks for a store. Tests that need the
// guest list reset accountId and then call store() again.
class SourceAccountSyncTest : public ::testing::Test, public SourceStoreHarness {
protected:
    SourceAccountSyncTest() { accountId = QStringLiteral("user-7"); }

    // Writes the list as text straight under the key, so a test can start from states such as
    // pendingDelete without going through the store's own edits and the operations they record.
    void storeAccountList(const SourceRecordList& records) { storeText(kAccountKey, listText(records)); }
    // Returns the stored rows including those waiting for deletion, which is why the tombstones
    // appear in the expected orders.
    SourceRecordList accountList() { return test::waitFor(store().loadStoredSourceRecords()); }
};

} // namespace

TEST(SourceServerRow, ReadsTheAccountServersRow)
{
    // The row mixes JSON types on purpose. Config values all end up as text, so the number 8080
    // becomes "8080" and null becomes an empty text, while a sort order of 2.7 is cut to 2.
    const SourceRecord record = parseAccountSourceRecord(QJsonObject{
        {"source_id", "s1"},
        {"name", "Panel"},
        {"source_type", "xtream"},
        {"config_values", QJsonObject{{"baseUrl", "http://p.tv"}, {"port", 8080}, {"password", QJsonValue::Null}}},
        {"epg_url", "http://p.tv/xmltv.php"},
        {"is_active", true},
        {"enforce_single_device_playback", true},
        {"sort_order", 2.7},
        {"updated_at", "2026-03-01T10:00:00Z"}});
    EXPECT_EQ(record.id, "s1");
    EXPECT_EQ(record.name, "Panel");
    EXPECT_EQ(record.type.id, "xtream");
    EXPECT_EQ(record.configValues, (SourceConfig{{"baseUrl", "http://p.tv"}, {"port", "8080"}, {"password", ""}}));
    EXPECT_EQ(record.epgUrl, "http://p.tv/xmltv.php");
    EXPECT_TRUE(record.isActive);
    EXPECT_TRUE(record.enforceSingleDevicePlayback);
    EXPECT_EQ(record.sortOrder, 2);
    EXPECT_EQ(record.updatedAt, "2026-03-01T10:00:00Z");
    // Neither health nor the sync state is in the row. A parsed record starts with unknown health
    // and counts as synced because it came from the server.
    EXPECT_EQ(record.health, "unknown");
    EXPECT_EQ(record.syncState, SyncState::synced);

    // Flags are read strictly: the text "true" and the number 1 both give false. Config values
    // that are not an object give an empty map, and a missing type falls back to m3u.
    const SourceRecord sparse = parseAccountSourceRecord(
        QJsonObject{{"is_active", "true"}, {"enforce_single_device_playback", 1}, {"config_values", "x"}});
    EXPECT_EQ(sparse.id, "");
    EXPECT_EQ(sparse.type.id, "m3u");
    EXPECT_FALSE(sparse.isActive);
    EXPECT_FALSE(sparse.enforceSingleDevicePlayback);
    EXPECT_TRUE(sparse.configValues.isEmpty());
    EXPECT_EQ(sparse.sortOrder, 0);
    EXPECT_FALSE(sparse.epgUrl || sparse.updatedAt);

    SourceRecord local = sourceRecord("s1", "Local", 4);
    local.epgUrl = "http://guide.example/";
    local.configValues.insert("password", "secret");
    // Comparing the whole object also proves that the id is not part of the data. It travels in
    // the change's identity, as serverChange shows.
    EXPECT_EQ(
        sourceServerData(local),
        (QJsonObject{{"name", "Local"},
                     {"source_type", "m3u"},
                     {"config_values", QJsonObject{{"m3uUrl", "http://lists.example/s1"}, {"password", "secret"}}},
                     {"epg_url", "http://guide.example/"},
                     {"is_active", true},
                     {"enforce_single_device_playback", false},
                     {"sort_order", 4}}));
}

TEST(SourceServerRow, ChangesAreTakenOnlyWithAnIdAndData)
{
    EXPECT_FALSE(serverSourceFromChange(serverChange("", row("A", "u"))));
    SyncChange noData = serverChange("a", {});
    // Resetting the optional makes the data absent, which is a different case from an empty
    // object.
    noData.data.reset();
    EXPECT_FALSE(serverSourceFromChange(noData));
    EXPECT_FALSE(sourceIdOfChange(deletion("")));

    // The row contradicts its change in both id and time, and the change must win.
    // Micros(1'000'000) is one second after the epoch, hence 1970-01-01T00:00:01.000Z and not the
    // 1999 date.
    QJsonObject data = row("A", "u");
    data.insert("source_id", "other");
    data.insert("updated_at", "1999-01-01T00:00:00Z");
    const std::optional<SourceRecord> server = serverSourceFromChange(serverChange("a", data, Micros(1'000'000)));
    ASSERT_TRUE(server);
    EXPECT_EQ(server->id, "a");
    EXPECT_EQ(server->updatedAt, "1970-01-01T00:00:01.000Z");
}

TEST(SourceServerRow, ClassifiesAgainstTheLocalRecord)
{
    SourceRecord server = parseAccountSourceRecord(row("A", "http://a"));
    server.id = "a";
    server.updatedAt = "2026-03-01T10:00:00Z";
    const std::optional<SourceListChange> added = classifySourceChange(server, std::nullopt);
    ASSERT_TRUE(added && std::holds_alternative<SourceAdded>(*added));
    EXPECT_EQ(std::get<SourceAdded>(*added), (SourceAdded{"a", true, parseSyncTime("2026-03-01T10:00:00Z")}));

    // A different name, active flag or sort order alone is not an event. What counts here is where
    // the source reads from: its guide address and its config values.
    SourceRecord local = server;
    local.name = "Renamed";
    local.isActive = false;
    local.sortOrder = 9;
    EXPECT_FALSE(classifySourceChange(server, local));
    local.epgUrl = "http://guide";
    EXPECT_TRUE(std::holds_alternative<SourceChanged>(*classifySourceChange(server, local)));
    // The guide address is put back first, so that the extra config key is the only remaining
    // difference that counts. A key with an empty value still differs from a missing key.
    local.epgUrl.reset();
    local.configValues.insert("extra", "");
    EXPECT_TRUE(std::holds_alternative<SourceChanged>(*classifySourceChange(server, local)));

    server.updatedAt = "not a time";
    // A time that can't be parsed costs the event only its changedAt; the addition itself is still
    // reported.
    EXPECT_EQ(std::get<SourceAdded>(*classifySourceChange(server, std::nullopt)).changedAt, std::nullopt);
}

TEST_F(SourceAccountSyncTest, ASingleChangeMergesKeepsDeviceStatusAndMovesToTheEnd)
{
    // These fields describe what this device found out about the source. The server's row has none
    // of them, so the merge must carry them over from the local record.
    SourceRecord a = sourceRecord("a", "A", 0);
    a.health = "healthy";
    a.indexState = SourceIndexState::ready;
    a.channelCount = 310;
    a.lastIndexError = "TIMEOUT";
    a.lastIndexMovieCount = 12;
    storeAccountList({a, sourceRecord("b")});
    SourceRecordsStore store = this->store();
    ChangeRecorder recorder(store);

    // Only the name differs: no event, but the name is taken.
    test::waitFor(store.applySourceChange(serverChange("a", row("Server name", "http://lists.example/a"))));
    SourceRecordList records = accountList();
    // The merged row is taken out and appended: {a, b} becomes {b, a}.
    ASSERT_EQ(idsOf(records), (QStringList{"b", "a"}));
    const SourceRecord& merged = records[1];
    EXPECT_EQ(merged.name, "Server name");
    EXPECT_EQ(merged.sortOrder, 1);
    EXPECT_EQ(merged.health, "healthy");
    EXPECT_EQ(merged.indexState, SourceIndexState::ready);
    EXPECT_EQ(merged.channelCount, 310);
    EXPECT_EQ(merged.lastIndexError, "TIMEOUT");
    EXPECT_EQ(merged.lastIndexMovieCount, 12);
    EXPECT_EQ(merged.syncState, SyncState::synced);
    EXPECT_EQ(merged.updatedAt, "2025-06-15T15:06:40.000Z");
    // The push time comes from the device's clock, not from the server's updatedAt. The bootstrap
    // later compares it with its own request time.
    EXPECT_EQ(merged.lastPushedAt, formatSyncTime(clock.now()));
    EXPECT_TRUE(recorder.events.empty());

    // The event comes from the new address. The inactive flag alone would raise none, but the
    // event does carry its new value.
    test::waitFor(store.applySourceChange(serverChange("a", row("Server name", "http://moved.example/a", false))));
    test::waitFor(store.applySourceChange(serverChange("c", row("C", "http://c"))));
    test::waitFor(store.applySourceChange(serverChange("", row("X", "http://x"))));
    EXPECT_EQ(idsOf(accountList()), (QStringList{"b", "a", "c"}));
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(std::get<SourceChanged>(recorder.events[0]).sourceId, "a");
    EXPECT_FALSE(std::get<SourceChanged>(recorder.events[0]).isActive);
    EXPECT_EQ(std::get<SourceChanged>(recorder.events[0]).changedAt, Micros(1'750'000'000'000'000));
    EXPECT_EQ(std::get<SourceAdded>(recorder.events[1]).sourceId, "c");
    // Changes that came from the server must record no operation of their own.
    EXPECT_TRUE(ops.empty());
}

TEST_F(SourceAccountSyncTest, ARemovalDropsTheSourceAndTellsOnlyWhenSomethingWent)
{
    storeAccountList({sourceRecord("a"), sourceRecord("b", "B", 0, SyncState::pendingDelete)});
    SourceRecordsStore store = this->store();
    ChangeRecorder recorder(store);
    // Keeping the raw text lets the test show that an unknown or empty id leaves the stored list
    // exactly as it was.
    const QString before = preferences->readText(kAccountKey).value();

    test::waitFor(store.applySourceRemoval(deletion("zzz")));
    test::waitFor(store.applySourceRemoval(deletion("")));
    EXPECT_EQ(preferences->readText(kAccountKey), before);
    // The row was already waiting for deletion on this device, yet the server's removal still
    // drops it and still raises an event.
    test::waitFor(store.applySourceRemoval(deletion("b")));
    EXPECT_EQ(idsOf(accountList()), QStringList{"a"});
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(std::get<SourceRemoved>(recorder.events[0]).sourceId, "b");
}

TEST_F(SourceAccountSyncTest, ASnapshotReplacesSyncedRowsAndKeepsPendingOnes)
{
    SourceRecord kept = sourceRecord("same", "Same", 0);
    kept.indexState = SourceIndexState::ready;
    storeAccountList({sourceRecord("gone"), sourceRecord("edited", "E", 0, SyncState::pendingUpsert), kept,
                      sourceRecord("tomb", "T", 0, SyncState::pendingDelete)});
    SourceRecordsStore store = this->store();
    ChangeRecorder recorder(store);

    QJsonObject sameRow = row("Same", "http://lists.example/same");
    // The snapshot holds one id twice, a row without an id and a deletion of a locally edited
    // source. The later "new" wins with N2, the nameless row is skipped, and the deletion does not
    // touch the pending edit.
    std::vector<SyncChange> snapshot{serverChange("new", row("N", "http://n")), serverChange("same", sameRow),
                                     serverChange("", row("Nameless", "http://x")),
                                     serverChange("new", row("N2", "http://n2")), deletion("edited")};
    test::waitFor(store.applySourceSnapshot(std::move(snapshot)));

    const SourceRecordList records = accountList();
    // Server rows come first in snapshot order, then the pending local rows in their old order.
    // "gone" has no pending state and is not in the snapshot, so it is dropped.
    ASSERT_EQ(idsOf(records), (QStringList{"new", "same", "edited", "tomb"}));
    EXPECT_EQ(records[0].name, "N2");
    EXPECT_EQ(records[1].indexState, SourceIndexState::ready);
    EXPECT_EQ(records[1].syncState, SyncState::synced);
    EXPECT_EQ(records[2].syncState, SyncState::pendingUpsert);
    EXPECT_EQ(records[3].syncState, SyncState::pendingDelete);

    // "same" raises nothing because its address is unchanged, and the kept pending rows raise
    // nothing either. The addition is told before the removal.
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(std::get<SourceAdded>(recorder.events[0]).sourceId, "new");
    EXPECT_EQ(std::get<SourceRemoved>(recorder.events[1]).sourceId, "gone");
}

TEST_F(SourceAccountSyncTest, TheBootstrapListKeepsPendingRowsAndRecentPushes)
{
    // A source pushed at or after this moment may be missing from the server's answer only because
    // the answer is older. "recent" sits exactly on the limit and stays; "earlier", one
    // millisecond before it, goes, as does "never", which has no push time.
    const Micros requestTime = clock.now();
    SourceRecord recent = sourceRecord("recent");
    recent.lastPushedAt = formatSyncTime(requestTime);
    SourceRecord earlier = sourceRecord("earlier");
    earlier.lastPushedAt = formatSyncTime(requestTime - 1ms);
    SourceRecord listedLocal = sourceRecord("listed", "Local", 0);
    listedLocal.lastPushedAt = "2026-01-01T00:00:00.000Z";
    listedLocal.channelCount = 5;
    storeAccountList({sourceRecord("pending", "P", 0, SyncState::pendingUpsert), recent, earlier, sourceRecord("never"),
                      sourceRecord("tomb", "T", 0, SyncState::pendingDelete), listedLocal,
                      sourceRecord("edited", "Mine", 0, SyncState::pendingUpsert)});
    SourceRecordsStore store = this->store();
    ChangeRecorder recorder(store);

    QJsonArray rows;
    for (const char* id : {"listed", "edited", "fresh"}) {
        QJsonObject item = row(QString("Server ") + id, QString("http://server/") + id);
        item.insert("source_id", id);
        rows.append(item);
    }
    // An object without an id and a value that is no object are both skipped without spoiling the
    // rest of the list.
    rows.append(QJsonObject{{"name", "no id"}});
    rows.append(42);
    test::waitFor(store.applyBootstrapSources(rows, requestTime));

    const SourceRecordList records = accountList();
    // The server's rows lead in their own order, followed by the kept local ones. "tomb" goes
    // although it is pending: the server no longer lists it, so nothing is left to delete.
    ASSERT_EQ(idsOf(records), (QStringList{"listed", "edited", "fresh", "pending", "recent"}));
    EXPECT_EQ(records[0].name, "Server listed");
    EXPECT_EQ(records[0].channelCount, 5);
    // Unlike a single change, the bootstrap does not stamp a push time. A known row keeps its old
    // one and a fresh row has none.
    EXPECT_EQ(records[0].lastPushedAt, "2026-01-01T00:00:00.000Z");
    EXPECT_EQ(records[0].syncState, SyncState::synced);
    EXPECT_EQ(records[1].name, "Mine");
    EXPECT_EQ(records[1].syncState, SyncState::pendingUpsert);
    EXPECT_EQ(records[2].lastPushedAt, std::nullopt);
    // The bootstrap changes the list silently, even for "fresh", which a single change would
    // report as added.
    EXPECT_TRUE(recorder.events.empty());
}

// Merge times written in local time read as a different instant next to the server's UTC
// times, so the bootstrap kept or dropped the wrong rows.
TEST_F(SourceAccountSyncTest, MergeTimesAreWrittenInUtc)
{
    // Kiritimati is 14 hours ahead of UTC. A merge at 10:00 UTC written as local time and read as
    // UTC would land 14 hours later, after the bootstrap requested at 11:00, and the row would
    // wrongly be kept.
    FarTimeZone zone;
    SourceRecordsStore store = this->store();
    const Micros mergedAt = clock.now();
    test::waitFor(store.applySourceChange(serverChange("a", row("A", "http://a"))));
    const std::optional<QString> pushed = accountList().at(0).lastPushedAt;
    ASSERT_TRUE(pushed);
    EXPECT_TRUE(pushed->endsWith('Z')) << pushed->toStdString();
    EXPECT_EQ(parseSyncTime(*pushed), mergedAt);

    // Pushed before a bootstrap requested an hour later: the server's list without it wins.
    test::waitFor(store.applyBootstrapSources(QJsonArray{}, mergedAt + 1h));
    EXPECT_TRUE(accountList().isEmpty());
}

TEST_F(SourceAccountSyncTest, GuestSourcesJoinAnAccountThatHasItsOwnList)
{
    // Without an account id, store() works on the guest list, so the next edits land there.
    accountId.reset();
    SourceRecordsStore guest = this->store();
    test::waitFor(guest.upsertSourceRecord(sourceRecord("g1", "G1", 1)));
    test::waitFor(guest.upsertSourceRecord(sourceRecord("shared", "Guest copy", 0)));
    test::waitFor(guest.upsertSourceRecord(sourceRecord("g2", "G2", 2)));
    test::waitFor(guest.deleteSourceRecord("g2"));
    // The guest edits above may have recorded operations. Clearing them lets the later check speak
    // for the migration alone.
    ops.clear();

    storeAccountList({sourceRecord("shared", "Account copy", 0)});
    // accountId is still unset here, so the store passed in is the guest's and the target account
    // is named only by the second argument.
    test::waitFor(migrateGuestSources(this->store(), "user-7"));

    // Must come before accountList(), which would otherwise read the guest list.
    accountId = QStringLiteral("user-7");
    const SourceRecordList records = accountList();
    // On a shared id the account's own copy wins. "g2" was deleted by the guest and is not carried
    // over, and "g1" joins as a pending upsert because the server does not know it yet.
    ASSERT_EQ(idsOf(records), (QStringList{"shared", "g1"}));
    EXPECT_EQ(records[0].name, "Account copy");
    EXPECT_EQ(records[1].syncState, SyncState::pendingUpsert);
    EXPECT_TRUE(ops.empty());
    // The migration copies and does not move: the guest list keeps all its rows, the deleted one
    // included.
    EXPECT_EQ(idsOf(storedList(kSourceRecordsGuestKey)), (QStringList{"g1", "shared", "g2"}));
}

TEST_F(SourceAccountSyncTest, AnAccountWithoutAListOfItsOwnReadsTheGuestListAndCopiesNothing)
{
    storeText(kSourceRecordsGuestKey, listText({sourceRecord("g1")}));
    test::waitFor(migrateGuestSources(this->store(), "user-7"));
    // Writing a copy here would end the fallback checked next, where an account without a list
    // shows the guest's sources.
    EXPECT_FALSE(preferences->contains(kAccountKey));
    EXPECT_EQ(idsOf(test::waitFor(this->store().listVisibleSourceRecords())), QStringList{"g1"});

    // Nothing to copy at all: nothing is written either.
    preferences->remove(kSourceRecordsGuestKey);
    test::waitFor(migrateGuestSources(this->store(), "user-7"));
    EXPECT_FALSE(preferences->contains(kAccountKey));
}
