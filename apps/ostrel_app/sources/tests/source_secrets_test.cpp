// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/tests/source_test_support.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// Follows source secrets from the record store into the keychain, into the stored list as
// references, and out again in the ops queued for the account. A typical test writes through one
// store, then reads through a second one with a fresh keeper over the same in-memory keychain, so
// the value has to come from what was stored and not from the first keeper's memory. Switching the
// keychain off and on between those steps shows what survives when it gives no answer. The raw
// stored text is checked apart from the store, since the store would turn references back into
// values.
const QString kAccountKey = QStringLiteral("sources.records.v2.account.user-7");
const QString kPassword = QStringLiteral("s3cret-pa55");

// The address carries no credentials, so the password is the record's one secret and each stored
// panel with a password adds exactly one keychain entry.
SourceRecord panel(const QString& id, const QString& password = kPassword)
{
    SourceRecord record = sourceRecord(id);
    record.type = SourceKind::xtream();
    record.configValues = {{"baseUrl", "http://panel.example:8080"}, {"username", "bob"}, {"password", password}};
    return record;
}

// Source passwords used to sit in the clear in the preferences file.
class SourceSecretsTest : public ::testing::Test, public SourceStoreHarness {
protected:
    // Signed in before a store is made, so records land under kAccountKey, the list that
    // storedConfig() reads.
    SourceSecretsTest() { accountId = QStringLiteral("user-7"); }

    // A keeper as a new run of the app has it: it knows nothing yet.
    std::shared_ptr<SourceSecretKeeper> freshKeeper() { return std::make_shared<SourceSecretKeeper>(keychain); }
    // Reads the raw JSON and not the store's view of it: a secret in the keychain shows as an
    // object with a "secureRef", one kept in the file as a plain string. The index is the position
    // in the stored list.
    QJsonObject storedConfig(int index)
    {
        return storedList(kAccountKey)[index].toObject().value("configValues").toObject();
    }

    // Shared by the keepers of a test, so entries outlast the store that wrote them and
    // setAvailable() affects them all.
    std::shared_ptr<MemorySecureStore> keychain = std::make_shared<MemorySecureStore>();
};

} // namespace

TEST_F(SourceSecretsTest, PasswordsLiveInTheKeychainAndTheListHoldsAReference)
{
    // The `this->` is needed: the new variable `store` already hides the method of that name in
    // its own initialiser.
    SourceRecordsStore store = this->store(true, freshKeeper());
    test::waitFor(store.upsertSourceRecord(panel("p1")));

    // Searches the whole file, so a copy left under another key would be found too.
    EXPECT_FALSE(fileText().contains(kPassword.toUtf8()));
    const QJsonObject config = storedConfig(0);
    EXPECT_EQ(config.value("username").toString(), "bob");
    ASSERT_TRUE(config.value("password").isObject());
    // The reference is list key, record id and field joined by slashes, here
    // "sources.records.v2.account.user-7/p1/password". The id in it keeps two panels of one
    // account apart.
    EXPECT_EQ(config.value("password").toObject().value("secureRef").toString(), kAccountKey + "/p1/password");
    EXPECT_EQ(keychain->size(), 1);

    // What the account server receives is unchanged.
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].data->value("config_values").toObject().value("password").toString(), kPassword);

    // A later run reads it back from the keychain.
    SourceRecordsStore later = this->store(true, freshKeeper());
    EXPECT_EQ(test::waitFor(later.findSourceRecord("p1"))->configValues.value("password"), kPassword);

    // Empty passwords are nothing to hide.
    test::waitFor(later.upsertSourceRecord(panel("p2", QString())));
    // The empty password is stored as a plain string, not as a reference, so the keychain still
    // holds only the entry of p1.
    EXPECT_EQ(storedConfig(1).value("password"), QJsonValue(""));
    EXPECT_EQ(keychain->size(), 1);
}

TEST_F(SourceSecretsTest, AddressesCarryingCredentialsOrATokenLiveInTheKeychainToo)
{
    // Each secret has a marker of its own, so a leak into the file names the address it came from.
    const QString playlist = QStringLiteral("http://m3u.example/get.php?username=bob&password=M3U-PW-41&type=m3u_plus");
    const QString guide = QStringLiteral("http://guide.example/xmltv.php?username=bob&password=GUIDE-PW-42");
    // Here the secret is a path segment, with no user name, password or query to recognise it by.
    const QString addon = QStringLiteral("https://addon.example/ADDON-TOKEN-43/manifest.json");
    const QString plainList = QStringLiteral("https://lists.example/index.m3u");
    const QString plainGuide = QStringLiteral("https://guide.example/all.xml");

    SourceRecord m3u = sourceRecord("m1");
    m3u.configValues = {{"m3uUrl", playlist}};
    m3u.epgUrl = guide;
    SourceRecord stremio = sourceRecord("a1");
    stremio.type = SourceKind::stremio();
    stremio.configValues = {{"baseUrl", addon}, {"name", "Add-on"}};
    SourceRecord plain = sourceRecord("m2");
    plain.configValues = {{"m3uUrl", plainList}};
    plain.epgUrl = plainGuide;

    SourceRecordsStore store = this->store(true, freshKeeper());
    // The order of the writes fixes the indices used below: 0 is m1, 1 is a1 and 2 is m2, in the
    // stored list and in `ops` alike.
    for (const SourceRecord& record : {m3u, stremio, plain})
        test::waitFor(store.upsertSourceRecord(record));

    const QByteArray file = fileText();
    for (const char* secret : {"M3U-PW-41", "GUIDE-PW-42", "ADDON-TOKEN-43"})
        EXPECT_FALSE(file.contains(secret)) << secret;
    EXPECT_TRUE(storedConfig(0).value("m3uUrl").isObject());
    // The guide address sits beside configValues in the stored record, so it is replaced by a
    // reference separately from the config fields.
    EXPECT_TRUE(storedList(kAccountKey)[0].toObject().value("epgUrl").isObject());
    EXPECT_TRUE(storedConfig(1).value("baseUrl").isObject());
    // Addresses with nothing to hide stay readable where they were.
    EXPECT_EQ(storedConfig(2).value("m3uUrl").toString(), plainList);
    EXPECT_EQ(storedList(kAccountKey)[2].toObject().value("epgUrl").toString(), plainGuide);
    // Two entries for m1 (playlist and guide), one for a1 and none for m2.
    EXPECT_EQ(keychain->size(), 3);

    // What the account server receives is unchanged.
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0].data->value("config_values").toObject().value("m3uUrl").toString(), playlist);
    EXPECT_EQ(ops[0].data->value("epg_url").toString(), guide);
    EXPECT_EQ(ops[1].data->value("config_values").toObject().value("baseUrl").toString(), addon);

    // A later run reads them back.
    SourceRecordsStore later = this->store(true, freshKeeper());
    const std::optional<SourceRecord> readM3u = test::waitFor(later.findSourceRecord("m1"));
    ASSERT_TRUE(readM3u);
    EXPECT_EQ(readM3u->configValues.value("m3uUrl"), playlist);
    EXPECT_EQ(readM3u->epgUrl, guide);
    EXPECT_EQ(test::waitFor(later.findSourceRecord("a1"))->configValues.value("baseUrl"), addon);

    // A keychain that does not answer at load loses none of them on the next write.
    keychain->setAvailable(false);
    // A fresh keeper is essential here, as the one in `later` has already read these addresses and
    // could answer without the keychain.
    SourceRecordsStore offline = this->store(true, freshKeeper());
    const std::optional<SourceRecord> unresolved = test::waitFor(offline.findSourceRecord("m1"));
    ASSERT_TRUE(unresolved);
    // The record itself still loads; only the address that could not be read is absent.
    EXPECT_FALSE(unresolved->epgUrl);
    // This writes back a record whose addresses are unknown to the store. Its references must be
    // carried over, or the reads below would find nothing.
    test::waitFor(offline.setSourceActive("m1", false));
    keychain->setAvailable(true);
    const std::optional<SourceRecord> again = test::waitFor(this->store(true, freshKeeper()).findSourceRecord("m1"));
    EXPECT_EQ(again->configValues.value("m3uUrl"), playlist);
    EXPECT_EQ(again->epgUrl, guide);

    // Removing the source takes its addresses out of the keychain.
    test::waitFor(store.clearAccountSourceRecords("user-7"));
    EXPECT_EQ(keychain->size(), 0);
}

TEST(SourceSecretAddresses, WhatCountsAsCarryingASecret)
{
    // The check depends on kind, key and value alone, so it needs neither store nor keychain.
    const SourceKind m3u = SourceKind::m3u();
    const SourceKind addon = SourceKind::stremio();
    // The kind matters as well as the address. A query of `type=m3u_plus` leaves a playlist
    // readable, while `key=1` makes an add-on address secret. For a playlist, credentials before
    // the host, a token in the query and extra path segments such as /live/u/p/ all count.
    const struct {
        SourceKind kind;
        // The key can settle it alone: "password" is secret even with the value "x", while
        // "username" is not. An empty address is not secret either.
        const char* key;
        const char* value;
        bool secret;
    } cases[] = {
        {m3u, "password", "x", true},
        {m3u, "m3uUrl", "http://h.example/get.php?username=u&password=p", true},
        {m3u, "m3uUrl", "http://u:p@h.example/list.m3u", true},
        {m3u, "m3uUrl", "http://h.example/list.m3u?token=abc", true},
        {m3u, "m3uUrl", "http://h.example/live/u/p/list.m3u", true},
        {m3u, "m3uUrl", "http://h.example/k=v/list.m3u", true},
        {m3u, "m3uUrl", "https://lists.example/index.m3u", false},
        {m3u, "m3uUrl", "https://lists.example/index.m3u?type=m3u_plus", false},
        {m3u, "username", "bob", false},
        {m3u, "m3uUrl", "", false},
        {addon, "baseUrl", "https://addon.example/manifest.json", false},
        {addon, "baseUrl", "https://addon.example/", false},
        {addon, "baseUrl", "https://addon.example/t0ken/manifest.json", true},
        {addon, "baseUrl", "https://addon.example/manifest.json?key=1", true},
        {SourceKind::xtream(), "baseUrl", "http://panel.example:8080", false},
        {SourceKind::xtream(), "baseUrl", "http://bob:pw@panel.example:8080", true},
    };
    // All rows share one expectation, so the message adds key and value to tell which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(isSecretSourceConfigValue(c.kind, c.key, c.value), c.secret) << c.key << " " << c.value;
}

TEST_F(SourceSecretsTest, WithoutAKeychainPasswordsStayInThePrivateFileWithOneWarning)
{
    // Capturing starts before the store exists, so a warning given while it is set up is counted
    // too.
    LogCapture log;
    keychain->setAvailable(false);
    SourceRecordsStore store = this->store(true, freshKeeper());
    test::waitFor(store.upsertSourceRecord(panel("p1")));
    test::waitFor(store.upsertSourceRecord(panel("p2")));
    // A plain string and not a reference: nothing could be put in the keychain, and a reference to
    // a missing entry would lose the password.
    EXPECT_EQ(storedConfig(0).value("password").toString(), kPassword);
    EXPECT_EQ(test::waitFor(store.findSourceRecord("p2"))->configValues.value("password"), kPassword);
    // Two records were written without a keychain, yet the warning comes once.
    EXPECT_EQ(log.count("Keychain unavailable"), 1);
    EXPECT_FALSE(log.lines().join('\n').contains(kPassword));

    // Once a keychain answers, the next write moves them there.
    keychain->setAvailable(true);
    // Only p1 is changed, but the passwords of both p1 and p2 move, which is why the keychain then
    // holds 2 entries.
    test::waitFor(store.setSourceActive("p1", false));
    EXPECT_FALSE(fileText().contains(kPassword.toUtf8()));
    EXPECT_EQ(keychain->size(), 2);
    EXPECT_EQ(test::waitFor(this->store(true, freshKeeper()).findSourceRecord("p2"))->configValues.value("password"),
              kPassword);
}

TEST_F(SourceSecretsTest, AKeychainThatDoesNotAnswerAtLoadLosesNothing)
{
    // Stored while the keychain still answers, so the file holds a reference and no password.
    test::waitFor(this->store(true, freshKeeper()).upsertSourceRecord(panel("p1")));

    keychain->setAvailable(false);
    SourceRecordsStore store = this->store(true, freshKeeper());
    const std::optional<SourceRecord> loaded = test::waitFor(store.findSourceRecord("p1"));
    ASSERT_TRUE(loaded);
    // The field is absent rather than empty, which keeps an unread password distinct from one that
    // is really empty.
    EXPECT_FALSE(loaded->configValues.contains("password"));
    EXPECT_EQ(loaded->configValues.value("username"), "bob");

    // A write meanwhile keeps the reference rather than dropping the password.
    test::waitFor(store.setSourceActive("p1", false));
    EXPECT_TRUE(storedConfig(0).value("password").isObject());

    keychain->setAvailable(true);
    const std::optional<SourceRecord> again = test::waitFor(this->store(true, freshKeeper()).findSourceRecord("p1"));
    EXPECT_EQ(again->configValues.value("password"), kPassword);
    // Shows that the offline write did reach the file, so the password survived a real rewrite of
    // the record.
    EXPECT_FALSE(again->isActive);
}

TEST_F(SourceSecretsTest, AChangeMadeWhileTheKeychainIsSilentIsNotSentWithoutItsSecrets)
{
    SourceRecord m3u = sourceRecord("m1");
    m3u.configValues = {{"m3uUrl", "http://m3u.example/get.php?username=bob&password=pw"}};
    m3u.epgUrl = QStringLiteral("http://guide.example/xmltv.php?password=pw");
    test::waitFor(this->store(true, freshKeeper()).upsertSourceRecord(panel("p1")));
    test::waitFor(this->store(true, freshKeeper()).upsertSourceRecord(m3u));
    // The two writes above queued ops of their own. Without this, the check for an empty queue
    // below would fail on them.
    ops.clear();

    LogCapture log;
    keychain->setAvailable(false);
    SourceRecordsStore offline = this->store(true, freshKeeper());
    test::waitFor(offline.setSourceActive("p1", false));
    test::waitFor(offline.setSourceActive("m1", false));
    // A put without them would wipe the password and the addresses on the account server.
    EXPECT_TRUE(ops.empty());
    // Two changes were held back, one for p1 and one for m1, but the log mentions it once.
    EXPECT_EQ(log.count("not sent to the account"), 1);
    // The change is kept locally and marked as still to be sent, so holding it back does not lose
    // it.
    EXPECT_EQ(test::waitFor(offline.findSourceRecord("p1"))->syncState, SyncState::pendingUpsert);

    // Once the keychain answers, the next change goes out whole.
    keychain->setAvailable(true);
    // A new keeper is needed, because one that failed to read a secret does not ask for it again
    // in the same run.
    SourceRecordsStore online = this->store(true, freshKeeper());
    test::waitFor(online.setSourceActive("p1", true));
    // Only p1 is sent. The change to m1 that was held back does not go out along with it.
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].data->value("config_values").toObject().value("password").toString(), kPassword);
}

TEST_F(SourceSecretsTest, ARemovedSourceTakesItsPasswordWithIt)
{
    SourceRecordsStore store = this->store(true, freshKeeper());
    test::waitFor(store.upsertSourceRecord(panel("p1")));
    test::waitFor(store.upsertSourceRecord(panel("p2", "other")));
    EXPECT_EQ(keychain->size(), 2);

    // A removal as it arrives from sync names the source by its sync identity, not by its bare id.
    SyncChange removal;
    removal.kind = SyncEntity::source;
    removal.identity = sourceSyncIdentity("p1");
    removal.deleted = true;
    test::waitFor(store.applySourceRemoval(removal));
    // Only the entry of p1 goes. Clearing more would lose the password of p2, which is read back
    // next.
    EXPECT_EQ(keychain->size(), 1);
    EXPECT_EQ(test::waitFor(this->store(true, freshKeeper()).findSourceRecord("p2"))->configValues.value("password"),
              "other");

    test::waitFor(store.clearAccountSourceRecords("user-7"));
    EXPECT_EQ(keychain->size(), 0);
}

TEST_F(SourceSecretsTest, TheGuestCopyAtSignInKeepsPasswordsUnderTheAccount)
{
    // With no account the store works on the guest list, so g1 is first saved as a guest source.
    accountId.reset();
    test::waitFor(this->store(true, freshKeeper()).upsertSourceRecord(panel("g1")));
    // The account list starts out empty, so a g1 found there later can only come from the copy.
    storeText(kAccountKey, "[]");
    // The account is passed by name, since the harness is still in the guest state while the copy
    // runs.
    test::waitFor(migrateGuestSources(this->store(true, freshKeeper()), "user-7"));

    accountId = QStringLiteral("user-7");
    EXPECT_EQ(test::waitFor(this->store(true, freshKeeper()).findSourceRecord("g1"))->configValues.value("password"),
              kPassword);
    // The reference names the account's list and not the guest's, so the password was stored anew
    // for the account and the guest's reference was not just copied along.
    EXPECT_EQ(storedConfig(0).value("password").toObject().value("secureRef").toString(), kAccountKey + "/g1/password");
    EXPECT_FALSE(fileText().contains(kPassword.toUtf8()));
}

TEST_F(SourceSecretsTest, ListsLoadWithoutTheKeychainAndEachSecretIsReadOnceWhenUsed)
{
    SourceRecord m3u = sourceRecord("m1");
    m3u.configValues = {{"m3uUrl", "http://m3u.example/get.php?username=bob&password=M3U-PW"}};
    m3u.epgUrl = QStringLiteral("http://guide.example/xmltv.php?password=GUIDE-PW");
    SourceRecordsStore first = this->store(true, freshKeeper());
    test::waitFor(first.upsertSourceRecord(panel("p1")));
    test::waitFor(first.upsertSourceRecord(m3u));
    // Drops the ops of the setup, so the push near the end is the only one counted.
    ops.clear();

    // Wraps the same keychain and notes each key read, which makes the number of reads visible.
    auto recording = std::make_shared<RecordingSecureStore>(keychain);
    SourceRecordsStore store = this->store(true, std::make_shared<SourceSecretKeeper>(recording));
    const SourceRecordList listed = test::waitFor(store.listVisibleSourceRecords());
    ASSERT_EQ(listed.size(), 2);
    // A listed record leaves out what was not read. hasUnreadSecret() and hasGuideAddress() tell
    // "set but not read" from "not set" without touching the keychain.
    EXPECT_FALSE(listed[0].configValues.contains("password"));
    EXPECT_TRUE(hasUnreadSecret(listed[0], "password"));
    EXPECT_TRUE(hasGuideAddress(listed[1]));
    EXPECT_FALSE(listed[1].epgUrl);

    // A status write keeps what was not read.
    SourceRecord status = listed[0];
    // This copy comes from the list and so has no password. Saving it as it stands must not be
    // taken as removing the password.
    status.health = QStringLiteral("healthy");
    test::waitFor(store.saveSourceStatus(status));
    EXPECT_TRUE(storedConfig(0).value("password").isObject());
    EXPECT_EQ(recording->readKeys, QStringList{});

    // A use reads the record's secrets, once in the run.
    const SourceRecord read = test::waitFor(store.readSecrets(listed[1]));
    EXPECT_EQ(read.configValues.value("m3uUrl"), m3u.configValues.value("m3uUrl"));
    EXPECT_EQ(read.epgUrl, m3u.epgUrl);
    // One read for the playlist and one for the guide; the password of p1 is left alone.
    EXPECT_EQ(recording->readKeys.size(), 2);
    EXPECT_EQ(test::waitFor(store.findSourceRecord("m1"))->epgUrl, m3u.epgUrl);
    // Once read, the values also appear in listed records, and the count stays at 2 because they
    // no longer come from the keychain.
    EXPECT_EQ(test::waitFor(store.listVisibleSourceRecords())[1].configValues.value("m3uUrl"),
              m3u.configValues.value("m3uUrl"));
    EXPECT_EQ(recording->readKeys.size(), 2);

    // The account push carries the secrets: it reads those it lacks.
    test::waitFor(store.setSourceActive("p1", false));
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].data->value("config_values").toObject().value("password").toString(), kPassword);
    // The two reads from before plus one for the password of p1, which the push needed and the
    // store had not yet read.
    EXPECT_EQ(recording->readKeys.size(), 3);
}

TEST_F(SourceSecretsTest, ASecretTheKeychainDoesNotGiveIsNotAskedForAgainInTheRun)
{
    test::waitFor(this->store(true, freshKeeper()).upsertSourceRecord(panel("p1")));
    keychain->setAvailable(false);
    auto recording = std::make_shared<RecordingSecureStore>(keychain);
    SourceRecordsStore store = this->store(true, std::make_shared<SourceSecretKeeper>(recording));
    // The same store is used twice, as the keeper's memory of the failed read is what is tested.
    for (int use = 0; use < 2; ++use) {
        const std::optional<SourceRecord> found = test::waitFor(store.findSourceRecord("p1"));
        ASSERT_TRUE(found);
        EXPECT_FALSE(found->configValues.contains("password"));
    }
    // Two lookups but one read: a failure is remembered just as a value is.
    EXPECT_EQ(recording->readKeys.size(), 1);

    // A new password saved in the run is used from then on.
    keychain->setAvailable(true);
    // The write must replace the remembered failure, or this store would go on reporting p1
    // without a password.
    test::waitFor(store.upsertSourceRecord(panel("p1", "changed")));
    EXPECT_EQ(test::waitFor(store.findSourceRecord("p1"))->configValues.value("password"), "changed");
}
