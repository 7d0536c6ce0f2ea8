// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/tests/source_test_support.h"

#include "core/app_error_reporter.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// The key the store derives for the account id user-7: a fixed prefix and the trimmed id. Tests
// write under it directly, so they can set up an account's list without going through the store.
const QString kAccountKey = QStringLiteral("sources.records.v2.account.user-7");

// GoogleTest makes a new fixture object for each test, so the account id, preferences and queued
// ops of the harness start afresh. A test that loops over cases has to reset them itself.
class SourceRecordsStoreTest : public ::testing::Test, public SourceStoreHarness { };

} // namespace

TEST_F(SourceRecordsStoreTest, KeysFollowTheSignedInAccount)
{
    // One store answers for guest and account in turn, which shows that the account id is looked
    // up at each call and not fixed when the store is made. A blank id counts as guest, and blanks
    // around an id are cut off.
    SourceRecordsStore store = this->store();
    EXPECT_EQ(test::waitFor(store.sourceRecordsKey()), "sources.records.v2.guest");
    accountId = QStringLiteral("  ");
    EXPECT_EQ(test::waitFor(store.sourceRecordsKey()), "sources.records.v2.guest");
    accountId = QStringLiteral(" user-7 ");
    EXPECT_EQ(test::waitFor(store.sourceRecordsKey()), kAccountKey);
}

TEST_F(SourceRecordsStoreTest, NothingStoredReadsAsAnEmptyList)
{
    SourceRecordsStore store = this->store();
    // With nothing stored, looking up a record and reading the raw text both give nullopt, while
    // the list is simply empty; none of them throws.
    EXPECT_EQ(test::waitFor(store.findSourceRecord("a")), std::nullopt);
    EXPECT_TRUE(test::waitFor(store.listVisibleSourceRecords()).isEmpty());
    EXPECT_EQ(test::waitFor(store.readSourceRecordsJson(true)), std::nullopt);
}

TEST_F(SourceRecordsStoreTest, ReadsFallBackFromTheAccountToTheGuestToVersionOne)
{
    // The three places are filled from the last resort to the first choice, so each step shows the
    // newly filled one taking over from the one before.
    SourceRecordsStore store = this->store();
    accountId = QStringLiteral("user-7");
    storeText(kSourceRecordsLegacyKey, listText({sourceRecord("old")}));
    EXPECT_EQ(idsOf(test::waitFor(store.loadSourceRecords())), QStringList{"old"});

    storeText(kSourceRecordsGuestKey, listText({sourceRecord("guest")}));
    EXPECT_EQ(idsOf(test::waitFor(store.loadSourceRecords())), QStringList{"guest"});
    // loadStoredSourceRecords looks only under the account's own key. It is empty here while
    // loadSourceRecords shows the guest's list, a difference that later tests use to see what was
    // really written.
    EXPECT_TRUE(test::waitFor(store.loadStoredSourceRecords()).isEmpty());

    // An empty text under the account's key counts as nothing stored, so it does not hide the
    // guest's list.
    storeText(kAccountKey, "");
    EXPECT_EQ(idsOf(test::waitFor(store.loadSourceRecords())), QStringList{"guest"});
    storeText(kAccountKey, listText({sourceRecord("mine")}));
    EXPECT_EQ(idsOf(test::waitFor(store.loadSourceRecords())), QStringList{"mine"});
}

TEST_F(SourceRecordsStoreTest, StoredTextsThatAreNotListsOfRecords)
{
    SourceRecordsStore store = this->store();
    // None of these texts makes a load throw. In the last one only the two objects out of six
    // items become records, in their stored order.
    const struct {
        const char* text;
        QStringList ids;
    } cases[] = {
        {"", {}},
        {"null", {}},
        {"{\"id\":\"a\"}", {}},
        {"[1, \"x\", null, {\"id\":\"a\"}, [], {\"id\":\"b\"}]", {"a", "b"}},
    };
    for (const auto& c : cases) {
        storeText(kSourceRecordsGuestKey, c.text);
        EXPECT_EQ(idsOf(test::waitFor(store.loadSourceRecords())), c.ids) << c.text;
    }

    // Reading queues nothing, whatever state the stored text is in.
    EXPECT_TRUE(ops.empty());
}

TEST_F(SourceRecordsStoreTest, ADamagedListIsSetAsideToldOnceAndSourcesCanBeAddedAgain)
{
    // Three kinds of damage: a text cut short, whole JSON that is an object instead of a list, and
    // whole JSON that is a plain string.
    for (const char* damaged : {"[{\"id\": \"a\"", "{\"id\":\"a\"}", "\"text\""}) {
        SCOPED_TRACE(damaged);
        // The rounds share one fixture. Without clearing, the copy set aside in the previous round
        // would be counted again below, and so would its op.
        preferences->clear();
        ops.clear();
        SourceRecordsStore store = this->store();
        QStringList told;
        store.setDamagedListNotice([&told](const QString& key) { told.append(key); });
        storeText(kSourceRecordsGuestKey, damaged);
        EXPECT_TRUE(test::waitFor(store.loadSourceRecords()).isEmpty());
        // The second load meets the same damaged text, but the notice must not be given again.
        EXPECT_TRUE(test::waitFor(store.loadSourceRecords()).isEmpty());
        EXPECT_EQ(told, QStringList{kSourceRecordsGuestKey});

        // The first write after the damage starts from an empty list. Before the new list replaces
        // the damaged text, that text has to be kept under another key, or it would be lost.
        test::waitFor(store.upsertSourceRecord(sourceRecord("b")));
        EXPECT_EQ(idsOf(test::waitFor(store.loadSourceRecords())), QStringList{"b"});
        EXPECT_EQ(ops.size(), 1u);
        // Only the start of the key is known to the test, so the copy is found by its prefix.
        const QStringList aside = preferences->keys(kSourceRecordsGuestKey + QStringLiteral(".damaged-"));
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(preferences->readText(aside.first()), QString::fromUtf8(damaged));
        // By now the stored list is sound, so this write sets nothing aside: there is still one
        // copy and one notice.
        test::waitFor(store.upsertSourceRecord(sourceRecord("c")));
        EXPECT_EQ(preferences->keys(kSourceRecordsGuestKey + QStringLiteral(".damaged-")).size(), 1);
        EXPECT_EQ(told.size(), 1);
    }
}

TEST_F(SourceRecordsStoreTest, ItemsThatAreNotObjectsAreWrittenBackAsTheyAre)
{
    SourceRecordsStore store = this->store();
    storeText(kSourceRecordsGuestKey, "[1,\"x\",null,{\"id\":\"a\"},[],{\"id\":\"b\"}]");
    // A real change is needed here, since a transform that changes nothing does not write the list
    // at all.
    test::waitFor(store.setSourceActive(QStringLiteral("a"), false));
    const QJsonArray written = QJsonDocument::fromJson(preferences->readText(kSourceRecordsGuestKey)->toUtf8()).array();
    // All six items must still be there, with the records at positions 3 and 5. Reading skips the
    // other four, so a write made from the loaded records alone would drop them.
    ASSERT_EQ(written.size(), 6);
    EXPECT_EQ(written.at(0), QJsonValue(1));
    EXPECT_EQ(written.at(1), QJsonValue(QStringLiteral("x")));
    EXPECT_TRUE(written.at(2).isNull());
    EXPECT_EQ(written.at(3).toObject().value(QStringLiteral("id")), QStringLiteral("a"));
    EXPECT_EQ(written.at(4), QJsonValue(QJsonArray{}));
    EXPECT_EQ(written.at(5).toObject().value(QStringLiteral("id")), QStringLiteral("b"));
}

TEST_F(SourceRecordsStoreTest, AWriteKeepsTheRecordsItDoesNotChangeAsTheyAreStored)
{
    SourceRecordsStore store = this->store();
    // As another version of the app may have left them: members in another order, one this
    // version does not know.
    const QByteArray kept = R"({"name":"Kept","id":"kept","futureMember":{"x":1},"isActive":true})";
    storeText(kSourceRecordsGuestKey, "[" + kept + R"(,{"id":"other","name":"Other"}])");

    SourceRecord changed = sourceRecord(QStringLiteral("other"), QStringLiteral("Renamed"));
    test::waitFor(store.upsertSourceRecord(changed));
    test::waitFor(store.upsertSourceRecord(sourceRecord(QStringLiteral("added"))));
    const QString text = preferences->readText(kSourceRecordsGuestKey).value_or(QString());
    // Compared as text, because parsing into objects would sort the members and hide a changed
    // order.
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("[" + kept + ",")));
    const QJsonArray written = storedList(kSourceRecordsGuestKey);
    ASSERT_EQ(written.size(), 3);
    EXPECT_EQ(written.at(1).toObject().value(QStringLiteral("name")), QStringLiteral("Renamed"));
    // The record was handed in as synced; the upsert itself marks it as waiting to be sent.
    EXPECT_EQ(written.at(1).toObject().value(QStringLiteral("syncState")), QStringLiteral("pendingUpsert"));
    EXPECT_EQ(written.at(2).toObject().value(QStringLiteral("id")), QStringLiteral("added"));

    // A text written meanwhile by anything else is the one the next load reads.
    storeText(kSourceRecordsGuestKey, R"([{"id":"elsewhere","name":"From elsewhere"}])");
    const SourceRecordList loaded = test::waitFor(store.loadSourceRecords());
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded.at(0).name, QStringLiteral("From elsewhere"));
}

TEST_F(SourceRecordsStoreTest, FindAndListHideDeletedAndSortByOrder)
{
    SourceRecordsStore store = this->store();
    // By sort order the result is z (-1), a and b (both 1), c (2). The two equal ones come out in
    // their stored order. The deleted one has order 0 and would stand second if it were not
    // hidden.
    storeText(kSourceRecordsGuestKey,
              listText({sourceRecord("c", "C", 2), sourceRecord("gone", "G", 0, SyncState::pendingDelete),
                        sourceRecord("a", "A", 1), sourceRecord("b", "B", 1), sourceRecord("z", "Z", -1)}));
    EXPECT_EQ(idsOf(test::waitFor(store.listVisibleSourceRecords())), (QStringList{"z", "a", "b", "c"}));
    EXPECT_EQ(test::waitFor(store.findSourceRecord("gone")), std::nullopt);
    EXPECT_EQ(test::waitFor(store.findSourceRecord("b"))->name, "B");
}

// The first write for an account used to start from its empty list while reads showed the
// guest's: a toggle then stored one record, and the others vanished.
TEST_F(SourceRecordsStoreTest, FirstAccountWriteCopiesTheListThatReadsShow)
{
    storeText(kSourceRecordsGuestKey, listText({sourceRecord("a", "A", 0), sourceRecord("b", "B", 1)}));
    accountId = QStringLiteral("user-7");
    SourceRecordsStore store = this->store();

    // The account has no list of its own yet, so this write starts from the guest's two records
    // and stores both under the account's key, with only b changed.
    test::waitFor(store.setSourceActive("b", false));

    // Reads the account's key without falling back, so both ids here prove that the list was
    // copied.
    const SourceRecordList records = test::waitFor(store.loadStoredSourceRecords());
    ASSERT_EQ(idsOf(records), (QStringList{"a", "b"}));
    EXPECT_TRUE(records[0].isActive);
    EXPECT_FALSE(records[1].isActive);
    EXPECT_EQ(records[1].syncState, SyncState::pendingUpsert);
    // Only the record that changed is queued; a record that was merely copied along is not.
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].identity.text(u"source_id"), "b");
    // The guest's own list is left as it was.
    EXPECT_EQ(idsOf(storedList(kSourceRecordsGuestKey)), (QStringList{"a", "b"}));

    // The same holds for a guest list that only exists in the first version's key.
    accountId.reset();
    // With the guest's key gone, the first version's key is the only place left to read from. The
    // upsert then writes the old record and the new one under the guest's key.
    preferences->remove(kSourceRecordsGuestKey);
    storeText(kSourceRecordsLegacyKey, listText({sourceRecord("v1")}));
    test::waitFor(store.upsertSourceRecord(sourceRecord("new")));
    EXPECT_EQ(idsOf(storedList(kSourceRecordsGuestKey)), (QStringList{"v1", "new"}));
}

TEST_F(SourceRecordsStoreTest, UpsertReplacesOrAppendsAndQueuesItsWrite)
{
    SourceRecordsStore store = this->store();
    storeText(kSourceRecordsGuestKey, listText({sourceRecord("a"), sourceRecord("b")}));
    SourceRecord edited = sourceRecord("a", "Edited", 3);
    edited.epgUrl = "http://guide.example/a.xml";
    edited.enforceSingleDevicePlayback = true;
    test::waitFor(store.upsertSourceRecord(edited));
    test::waitFor(store.upsertSourceRecord(sourceRecord("c")));

    const SourceRecordList records = test::waitFor(store.loadStoredSourceRecords());
    // A known id is replaced where it stands, and a new one goes to the end.
    EXPECT_EQ(idsOf(records), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(records[0].name, "Edited");
    EXPECT_EQ(records[0].syncState, SyncState::pendingUpsert);

    ASSERT_EQ(ops.size(), 2u);
    const SyncOp& op = ops[0];
    EXPECT_EQ(op.kind, SyncEntity::source);
    EXPECT_EQ(op.action, SyncAction::put);
    EXPECT_EQ(op.identity.keyText(), "source_id=a");
    // The time comes from the harness clock, so it can be compared exactly.
    EXPECT_EQ(op.createdAt, clock.now());
    EXPECT_EQ(op.deviceId, "ostrel-device");
    EXPECT_EQ(op.opId.size(), 32);
    // Each queued write gets an id of its own, even when the clock has not moved between two of
    // them.
    EXPECT_NE(op.opId, ops[1].opId);
    ASSERT_TRUE(op.data);
    // The whole object is compared, so it also shows what is not sent: health, counts and index
    // states stay on the device.
    EXPECT_EQ(*op.data, (QJsonObject{{"name", "Edited"},
                                     {"source_type", "m3u"},
                                     {"config_values", QJsonObject{{"m3uUrl", "http://lists.example/a"}}},
                                     {"epg_url", "http://guide.example/a.xml"},
                                     {"is_active", true},
                                     {"enforce_single_device_playback", true},
                                     {"sort_order", 3}}));
    // A missing guide address is sent as an explicit null. A key that was left out would read as
    // undefined, which does not equal null.
    EXPECT_EQ(ops[1].data->value("epg_url"), QJsonValue(QJsonValue::Null));
}

TEST_F(SourceRecordsStoreTest, StoresWithoutAQueueQueueNothing)
{
    // The argument false gives a store without a queue. Its writes still go to the preferences,
    // but no op comes of them.
    SourceRecordsStore store = this->store(false);
    test::waitFor(store.upsertSourceRecord(sourceRecord("a")));
    test::waitFor(store.setSourceActive("a", false));
    test::waitFor(store.deleteSourceRecord("a"));
    EXPECT_TRUE(ops.empty());
    // The result is the number of writes queued again, which has to be 0 when there is no queue.
    EXPECT_EQ(test::waitFor(store.requeueUnsentSources()), 0);
}

// A new account adds its first source before its first profile, when no write can be queued:
// the next start queues it again, and a removal too; what the account has is left alone.
TEST_F(SourceRecordsStoreTest, EveryWriteTheAccountHasNotTakenIsQueuedAgain)
{
    SourceRecordsStore store = this->store();
    accountId = QStringLiteral("user-7");
    storeText(kAccountKey,
              listText({sourceRecord("added", "Added", 0, SyncState::pendingUpsert), sourceRecord("kept", "Kept", 1),
                        sourceRecord("gone", "Gone", 2, SyncState::pendingDelete)}));
    // Two of the three count: the pending upsert and the pending delete. The synced record is
    // skipped.
    EXPECT_EQ(test::waitFor(store.requeueUnsentSources()), 2);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].action, SyncAction::put);
    EXPECT_EQ(ops[0].identity.keyText(), "source_id=added");
    ASSERT_TRUE(ops[0].data);
    EXPECT_EQ(ops[0].data->value("name"), "Added");
    EXPECT_EQ(ops[1].action, SyncAction::delete_);
    EXPECT_EQ(ops[1].identity.keyText(), "source_id=gone");
    // A removal carries no data; the identity alone says which source is meant.
    EXPECT_FALSE(ops[1].data);
}

TEST_F(SourceRecordsStoreTest, SaveSourceStatusTakesOnlyTheDeviceStatus)
{
    SourceRecordsStore store = this->store();
    SourceRecord stored = sourceRecord("a", "Stored", 5);
    stored.updatedAt = "2026-01-01T00:00:00.000Z";
    storeText(kSourceRecordsGuestKey, listText({stored, sourceRecord("gone", "G", 0, SyncState::pendingDelete)}));

    // Differs from the stored record in both kinds of fields. Name, order, active flag and sync
    // state must stay as stored, while health, index state, channel count and index error must be
    // taken over.
    SourceRecord status = sourceRecord("a", "Other name", 9, SyncState::pendingUpsert);
    status.isActive = false;
    status.health = "healthy";
    status.indexState = SourceIndexState::ready;
    status.channelCount = 42;
    status.lastIndexError = "TIMEOUT";
    test::waitFor(store.saveSourceStatus(status));
    // The caller still holds this record as synced, but it is stored as deleted. The late status
    // must neither revive it nor change it, so its health stays unknown below.
    SourceRecord gone = sourceRecord("gone", "G", 0);
    gone.health = "healthy";
    test::waitFor(store.saveSourceStatus(gone));
    // A status for an id that is not stored adds nothing, which the size of 2 confirms.
    test::waitFor(store.saveSourceStatus(sourceRecord("missing")));

    const SourceRecordList records = test::waitFor(store.loadStoredSourceRecords());
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].name, "Stored");
    EXPECT_EQ(records[0].sortOrder, 5);
    EXPECT_TRUE(records[0].isActive);
    EXPECT_EQ(records[0].syncState, SyncState::synced);
    EXPECT_EQ(records[0].updatedAt, stored.updatedAt);
    EXPECT_EQ(records[0].health, "healthy");
    EXPECT_EQ(records[0].indexState, SourceIndexState::ready);
    EXPECT_EQ(records[0].channelCount, 42);
    EXPECT_EQ(records[0].lastIndexError, "TIMEOUT");
    EXPECT_EQ(records[1].health, "unknown");
    // A status save is no change to send, so it queues nothing and leaves updatedAt and the sync
    // state alone.
    EXPECT_TRUE(ops.empty());
}

TEST_F(SourceRecordsStoreTest, DeletesKeepATombstoneUnlessNobodyWillEverHear)
{
    {
        SourceRecordsStore store = this->store();
        storeText(kAccountKey, listText({sourceRecord("a"), sourceRecord("b")}));
        accountId = QStringLiteral("user-7");
        // The record stays in the list as pendingDelete and is only hidden from finding and
        // listing. Without that trace, a removal that was never sent could not be queued again.
        test::waitFor(store.deleteSourceRecord("a"));
        // Deleting an unknown id changes nothing and queues nothing, hence the single op below.
        test::waitFor(store.deleteSourceRecord("nothing"));
        const SourceRecordList records = test::waitFor(store.loadStoredSourceRecords());
        ASSERT_EQ(idsOf(records), (QStringList{"a", "b"}));
        EXPECT_EQ(records[0].syncState, SyncState::pendingDelete);
        EXPECT_EQ(test::waitFor(store.findSourceRecord("a")), std::nullopt);
        EXPECT_EQ(idsOf(test::waitFor(store.listVisibleSourceRecords())), QStringList{"b"});
        ASSERT_EQ(ops.size(), 1u);
        EXPECT_EQ(ops[0].action, SyncAction::delete_);
        EXPECT_EQ(ops[0].identity.keyText(), "source_id=a");
        EXPECT_FALSE(ops[0].data);

        // Stands for a queue that has lost its contents. The op is then built again from the
        // tombstone in the list.
        ops.clear();
        EXPECT_EQ(test::waitFor(store.requeueUnsentSources()), 1);
        ASSERT_EQ(ops.size(), 1u);
        EXPECT_EQ(ops[0].identity.keyText(), "source_id=a");
    }
    {
        accountId.reset();
        SourceRecordsStore store = this->store(false);
        // Three records to delete without a queue. "fresh" still waits for its first upsert and
        // has no updatedAt, so it is dropped at once. "known" waits too but has an updatedAt, and
        // "synced" has nothing waiting; either is enough for a tombstone to be kept.
        SourceRecord known = sourceRecord("known", "K", 0, SyncState::pendingUpsert);
        known.updatedAt = "2026-01-01T00:00:00Z";
        storeText(kSourceRecordsGuestKey,
                  listText({sourceRecord("fresh", "F", 0, SyncState::pendingUpsert), known, sourceRecord("synced")}));
        for (const char* id : {"fresh", "known", "synced"})
            test::waitFor(store.deleteSourceRecord(id));
        const SourceRecordList records = test::waitFor(store.loadStoredSourceRecords());
        ASSERT_EQ(idsOf(records), (QStringList{"known", "synced"}));
        EXPECT_EQ(records[0].syncState, SyncState::pendingDelete);
        EXPECT_EQ(records[1].syncState, SyncState::pendingDelete);
    }
}

TEST_F(SourceRecordsStoreTest, ClearsAccountAndGuestLists)
{
    SourceRecordsStore store = this->store();
    storeText(kAccountKey, "[]");
    storeText("sources.records.v2.account.other", "[]");
    storeText(kSourceRecordsGuestKey, "[]");
    storeText(kSourceRecordsLegacyKey, "[]");
    // A blank id clears no list; the guest's is cleared only by its own call further down.
    test::waitFor(store.clearAccountSourceRecords("  "));
    test::waitFor(store.clearAccountSourceRecords(" user-7 "));
    EXPECT_FALSE(preferences->contains(kAccountKey));
    EXPECT_TRUE(preferences->contains("sources.records.v2.account.other"));
    // Both keys have to go. If the first version's list stayed, the next guest read would fall
    // back to it and the cleared sources would reappear.
    test::waitFor(store.clearGuestSourceRecords());
    EXPECT_FALSE(preferences->contains(kSourceRecordsGuestKey));
    EXPECT_FALSE(preferences->contains(kSourceRecordsLegacyKey));
}

TEST_F(SourceRecordsStoreTest, WritesOnOneKeyRunInCallOrder)
{
    // Holds each access until it is released, so the test can stop a write halfway and look at
    // what the others do meanwhile.
    auto keychain = std::make_shared<GatedSecureStore>();
    const auto secrets = std::make_shared<SourceSecretKeeper>(keychain);
    SourceRecordsStore store = this->store(true, secrets);
    // A second store over the same preferences takes its turn on the same key.
    SourceRecordsStore sibling = this->store(true, secrets);
    // The password is what makes a write go through the keychain. It contains the name, so the
    // final check can tell which write came last.
    const auto withPassword = [](const QString& id, const QString& name) {
        SourceRecord record = sourceRecord(id, name);
        record.type = SourceKind::xtream();
        record.configValues = {{"baseUrl", "http://panel.example"}, {"username", "u"}, {"password", "pw-" + name}};
        return record;
    };

    // Each write stops at the keychain; a later write must not read the list meanwhile.
    QCoro::Task<void> first = store.upsertSourceRecord(withPassword("a", "1"));
    QCoro::Task<void> second = sibling.upsertSourceRecord(withPassword("b", "1"));
    QCoro::Task<void> third = store.upsertSourceRecord(withPassword("a", "2"));
    // Only the first write has reached the keychain; the other two wait for their turn, the
    // sibling store's included.
    EXPECT_EQ(keychain->waiting(), 1);
    // Keys are counted, not writes: three writes on one key make 1.
    EXPECT_EQ(SourceListLedger::of(*preferences).pendingWriteKeys(), 1);
    keychain->releaseOne();
    // Releasing one access lets the first write finish and the second advance to the keychain, so
    // one is waiting again while the stored list holds just "a".
    EXPECT_EQ(keychain->waiting(), 1);
    EXPECT_EQ(idsOf(storedList(kSourceRecordsGuestKey)), QStringList{"a"});
    keychain->open();
    // A task can only be moved, not copied, and must be awaited to its end before the results are
    // checked.
    test::waitFor(std::move(first));
    test::waitFor(std::move(second));
    test::waitFor(std::move(third));
    // Once the last write on a key is done the key is no longer tracked.
    EXPECT_EQ(SourceListLedger::of(*preferences).pendingWriteKeys(), 0);

    const SourceRecordList records = test::waitFor(store.loadStoredSourceRecords());
    ASSERT_EQ(idsOf(records), (QStringList{"a", "b"}));
    EXPECT_EQ(records[0].name, "2");
    // Name and password come from the same, last write to "a", so neither was overtaken by the
    // earlier one.
    EXPECT_EQ(records[0].configValues.value("password"), "pw-2");
    // Ops follow the writes' order, so the outbox never ends on an older version.
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0].identity.keyText(), "source_id=a");
    EXPECT_EQ(ops[0].data->value("name").toString(), "1");
    EXPECT_EQ(ops[1].identity.keyText(), "source_id=b");
    EXPECT_EQ(ops[2].identity.keyText(), "source_id=a");
    EXPECT_EQ(ops[2].data->value("name").toString(), "2");
}

TEST_F(SourceRecordsStoreTest, AFailedWriteLeavesTheListAndDoesNotBlockTheNext)
{
    SourceRecordsStore store = this->store();
    test::waitFor(store.upsertSourceRecord(sourceRecord("a")));
    const QString before = preferences->readText(kSourceRecordsGuestKey).value();
    // Throws in the middle of an update. The exception has to come out through the awaited task
    // with the stored text unchanged.
    SourceRecordsTransform failing = [](const SourceRecordList&) -> std::optional<SourceRecordList> {
        throw std::runtime_error("transform failed");
    };
    EXPECT_THROW(test::waitFor(store.updateSourceRecords(std::move(failing))), std::runtime_error);
    EXPECT_EQ(preferences->readText(kSourceRecordsGuestKey), before);
    // The failed write must give up its turn on the key, or the upsert below would wait for it
    // without end.
    EXPECT_EQ(SourceListLedger::of(*preferences).pendingWriteKeys(), 0);
    test::waitFor(store.upsertSourceRecord(sourceRecord("b")));
    EXPECT_EQ(idsOf(storedList(kSourceRecordsGuestKey)), (QStringList{"a", "b"}));

    // A transform that keeps the list writes nothing.
    preferences->setText(kSourceRecordsGuestKey, before);
    // An empty optional means leave the list as it is. An empty list inside the optional is
    // different: it removes the records.
    SourceRecordsTransform same = [](const SourceRecordList&) { return std::optional<SourceRecordList>(); };
    test::waitFor(store.updateSourceRecords(std::move(same)));
    EXPECT_EQ(preferences->readText(kSourceRecordsGuestKey), before);
}

// One record with a value of the wrong type used to fail every load and every write.
TEST_F(SourceRecordsStoreTest, AnUnreadableRecordIsSkippedReportedAndKept)
{
    // Set up before the first load, because the line to be checked is logged there.
    LogCapture log;
    SourceRecordsStore store = this->store();
    // Put together by hand, since a record can hold only a real flag in isActive and could not
    // produce the text "yes".
    storeText(kSourceRecordsGuestKey,
              "[" + sourceRecordToJson(sourceRecord("a")).toJson() +
                  ",{\"id\":\"bad\",\"name\":\"Broken\",\"isActive\":\"yes\",\"sortOrder\":1}," +
                  sourceRecordToJson(sourceRecord("c")).toJson() + "]");

    EXPECT_EQ(idsOf(test::waitFor(store.listVisibleSourceRecords())), (QStringList{"a", "c"}));
    EXPECT_EQ(idsOf(test::waitFor(store.loadSourceRecords())), (QStringList{"a", "c"}));
    // Another store over the same preferences knows it was reported.
    SourceRecordsStore other = this->store();
    EXPECT_EQ(idsOf(test::waitFor(other.loadSourceRecords())), (QStringList{"a", "c"}));
    // Three loads through two stores have met the bad record by now, yet there is one report.
    EXPECT_EQ(reporter.operations(), QStringList{"source_records_load"});
    // Items are counted from one in the log: the bad record is at index 1 and is called item 2.
    ASSERT_EQ(log.count("Skipped an unreadable stored source (item 2)"), 1);
    // The log line names the position only, so the stored id does not end up in the log.
    EXPECT_FALSE(log.lines().join("\n").contains("bad"));

    test::waitFor(store.setSourceActive("c", false));
    test::waitFor(store.upsertSourceRecord(sourceRecord("d")));
    QJsonArray stored = storedList(kSourceRecordsGuestKey);
    // The bad record keeps its place between its neighbours through both writes, and the new one
    // is added behind them.
    EXPECT_EQ(idsOf(stored), (QStringList{"a", "bad", "c", "d"}));
    EXPECT_EQ(stored[1].toObject(),
              (QJsonObject{{"id", "bad"}, {"name", "Broken"}, {"isActive", "yes"}, {"sortOrder", 1}}));
    EXPECT_FALSE(test::waitFor(store.findSourceRecord("c"))->isActive);

    // Removing everything around it still keeps it.
    SourceRecordsTransform empty = [](const SourceRecordList&) {
        return std::optional<SourceRecordList>(SourceRecordList{});
    };
    test::waitFor(store.updateSourceRecords(std::move(empty)));
    EXPECT_EQ(idsOf(storedList(kSourceRecordsGuestKey)), QStringList{"bad"});

    // A readable record written under its id replaces it.
    test::waitFor(store.upsertSourceRecord(sourceRecord("bad", "Mended")));
    stored = storedList(kSourceRecordsGuestKey);
    ASSERT_EQ(idsOf(stored), QStringList{"bad"});
    EXPECT_EQ(stored[0].toObject().value("name"), "Mended");
    // The writes since then read the same list again without adding a report.
    EXPECT_EQ(reporter.reports.size(), 1u);
}

TEST_F(SourceRecordsStoreTest, SourceChangesReachEveryListener)
{
    SourceRecordsStore store = this->store();
    std::vector<SourceListChange> seen;
    // The sink is built by hand so that each delivered change lands in seen. value() is called
    // without a check, because only changes are expected here, not errors.
    auto state = std::make_shared<ostrel::detail::SinkState<SourceListChange>>();
    state->deliver = [&seen](AsyncValue<SourceListChange> value) { seen.push_back(value.value()); };
    // listen returns a function that ends the listening; it has to be kept until the test calls
    // it.
    const auto cancel = store.sourceChanges().listen(StreamSink<SourceListChange>(state));

    SyncChange change;
    change.kind = SyncEntity::source;
    change.identity = sourceSyncIdentity("a");
    change.data = QJsonObject{{"name", "A"}};
    test::waitFor(store.applySourceChange(change));
    // Cancelling comes before the second change, which is applied all the same but must no longer
    // be delivered, so seen stays at one entry.
    cancel();
    change.identity = sourceSyncIdentity("b");
    test::waitFor(store.applySourceChange(change));
    ASSERT_EQ(seen.size(), 1u);
    // The id was not in the list, so the change arrives as SourceAdded. std::get throws if the
    // variant holds anything else, which fails the test.
    EXPECT_EQ(std::get<SourceAdded>(seen[0]).sourceId, "a");
}
