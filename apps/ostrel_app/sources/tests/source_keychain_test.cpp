// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Runs against a private keyring (Keychain.*) and with no session bus at all (NoBus.*).
#include "core/log.h"
#include "secure_store/keychain_secure_store.h"
#include "sources/source_ops_state.h"
#include "sources/source_sync_state.h"
#include "sources/tests/source_state_overrides.h"
#include "sources/tests/source_test_support.h"
#include "storage/catalog_state.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// The password is unusual text, so finding it in the raw bytes of the records file can only mean
// that it was written there.
const QString kPassword = QStringLiteral("k3ychain-only");

SourceRecord panel(const QString& id)
{
    SourceRecord record = sourceRecord(id);
    record.type = SourceKind::xtream();
    record.configValues = {{"baseUrl", "http://panel.example"}, {"username", "bob"}, {"password", kPassword}};
    return record;
}

// Each call builds a new keeper over a new keychain store. A password read through a second keeper
// therefore comes from where the first one put it, not from something the first one still holds in
// memory.
std::shared_ptr<SourceSecretKeeper> systemKeeper()
{
    return std::make_shared<SourceSecretKeeper>(std::make_shared<KeychainSecureStore>());
}

} // namespace

TEST(Keychain, SourcePasswordsGoToTheSystemKeychain)
{
    SourceStoreHarness harness;
    harness.accountId = QStringLiteral("keychain-user");
    test::waitFor(harness.store(false, systemKeeper()).upsertSourceRecord(panel("p1")));
    EXPECT_FALSE(harness.fileText().contains(kPassword.toUtf8()));

    // The value must come back under its usual config key, so callers of the store can't tell that
    // the password was kept apart from the record.
    const std::optional<SourceRecord> read = test::waitFor(harness.store(false, systemKeeper()).findSourceRecord("p1"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->configValues.value("password"), kPassword);

    test::waitFor(harness.store(false, systemKeeper()).clearAccountSourceRecords("keychain-user"));
    // The keychain is asked directly, since the store would find no record any more. The key is
    // made of the account's records key, the source id and the config field; clearing the account
    // must remove this entry along with the record.
    const SecureReadResult gone = test::waitFor(
        KeychainSecureStore().read(kSourceSecretService, "sources.records.v2.account.keychain-user/p1/password"));
    EXPECT_EQ(gone.status, SecureReadStatus::notFound);
}

TEST(NoBus, SourcePasswordsFallBackToThePrivateFile)
{
    test::LogCapture log;
    SourceStoreHarness harness;
    // One store, and so one keeper, serves both writes: the single log line expected below is
    // counted over this keeper's work.
    SourceRecordsStore store = harness.store(false, systemKeeper());
    test::waitFor(store.upsertSourceRecord(panel("p1")));
    test::waitFor(store.upsertSourceRecord(panel("p2")));
    // Taken before the read further down, so the count covers the two writes.
    const QStringList lines = log.lines();

    EXPECT_TRUE(harness.fileText().contains(kPassword.toUtf8()));
    EXPECT_EQ(test::waitFor(store.findSourceRecord("p2"))->configValues.value("password"), kPassword);
    // Two passwords failed to reach the keychain, but the fallback is logged once and not once per
    // password.
    EXPECT_EQ(lines.filter("Keychain unavailable").size(), 1);
}

namespace {

// Each of the three addresses contains "k3ychain", so one search of the file covers them all.
const QString kPlaylist = QStringLiteral("http://m3u.example/get.php?username=bob&password=m3u-k3ychain");
const QString kGuide = QStringLiteral("http://guide.example/xmltv.php?password=guide-k3ychain");
const QString kAddon = QStringLiteral("https://addon.example/addon-k3ychain/manifest.json");

// Stores one source of each kind of address. The guide address sits in epgUrl and not in
// configValues, so it checks that the keeper looks beyond the config map.
void addAddressSources(SourceRecordsStore& store)
{
    SourceRecord m3u = sourceRecord("m1");
    m3u.configValues = {{"m3uUrl", kPlaylist}};
    m3u.epgUrl = kGuide;
    SourceRecord addon = sourceRecord("a1");
    addon.type = SourceKind::stremio();
    addon.configValues = {{"baseUrl", kAddon}};
    test::waitFor(store.upsertSourceRecord(m3u));
    test::waitFor(store.upsertSourceRecord(addon));
}

} // namespace

TEST(Keychain, AddressesCarryingCredentialsGoToTheSystemKeychain)
{
    SourceStoreHarness harness;
    SourceRecordsStore store = harness.store(false, systemKeeper());
    addAddressSources(store);
    EXPECT_FALSE(harness.fileText().contains("k3ychain"));

    // A second keeper again, so the three addresses have to be put back together from the
    // keychain.
    SourceRecordsStore later = harness.store(false, systemKeeper());
    const std::optional<SourceRecord> m3u = test::waitFor(later.findSourceRecord("m1"));
    ASSERT_TRUE(m3u);
    EXPECT_EQ(m3u->configValues.value("m3uUrl"), kPlaylist);
    EXPECT_EQ(m3u->epgUrl, kGuide);
    EXPECT_EQ(test::waitFor(later.findSourceRecord("a1"))->configValues.value("baseUrl"), kAddon);
}

TEST(NoBus, AddressesCarryingCredentialsFallBackToThePrivateFile)
{
    test::LogCapture log;
    SourceStoreHarness harness;
    SourceRecordsStore store = harness.store(false, systemKeeper());
    addAddressSources(store);
    const QByteArray file = harness.fileText();
    for (const QString& address : {kPlaylist, kGuide, kAddon})
        EXPECT_TRUE(file.contains(address.toUtf8())) << address.toStdString();
    EXPECT_EQ(test::waitFor(store.findSourceRecord("m1"))->epgUrl, kGuide);
    // Three addresses were written and one was read back, still with a single line in the log.
    EXPECT_EQ(log.lines().filter("Keychain unavailable").size(), 1);
}

namespace {

// A run of the app's source state over `keychain`, with its catalogue files in the harness's folder.
std::vector<Override> runOver(PanelSourceHarness& harness, std::shared_ptr<SecureStore> keychain)
{
    // The overrides keep a reference to the harness, so it has to outlive each container built
    // from them. Both catalogue overrides point at the same folder, which is how a second run
    // finds the files of the first.
    std::vector<Override> all = sourceStateOverrides(harness, std::move(keychain));
    all.push_back(indexDatabaseDirectory.overrideWith(
        [&harness](Ref&) { return CatalogStoreBase::fixedDirectory(harness.dir.path()); }));
    all.push_back(sourceSearchIndexStoreSource.overrideWith([&harness](Ref&) {
        return std::make_shared<SourceSearchIndexStore>(CatalogStoreBase::fixedDirectory(harness.dir.path()));
    }));
    return all;
}

} // namespace

TEST(Keychain, AStartWithAStoredPanelAsksTheKeychainNothingUntilThePanelIsUsed)
{
    PanelSourceHarness harness;
    {
        // The panel is added and synced once, its password kept in the keychain.
        StateContainer first(harness.scheduler, runOver(harness, std::make_shared<KeychainSecureStore>()));
        harness.storePanelSource(*first.read(sourceRecordsStoreHolder));
        test::waitFor(first.read(syncSourceRunner)(QStringLiteral("xt1")), 30s);
        // The database is closed and the background sync disposed of before the block ends, so the
        // first run has let go of the files when the next container opens them.
        test::waitFor(first.read(sourceSearchIndexStoreSource)->closeStoreDatabase());
        first.read(backgroundSourceSyncSource)->dispose();
    }
    EXPECT_FALSE(harness.fileText().contains(harness.panel.config().value("password").toUtf8()));

    // The next start lists the sources and asks for the sync of each: the catalogue is fresh.
    auto keychain = std::make_shared<RecordingSecureStore>(std::make_shared<KeychainSecureStore>());
    StateContainer container(harness.scheduler, runOver(harness, keychain));
    const SourceRecordList listed = test::waitFor(container.future(sourceListState));
    ASSERT_EQ(listed.size(), 1);
    // The user name is part of the stored record, so listing shows it without a keychain read; the
    // password is what would need one.
    EXPECT_EQ(listed[0].configValues.value("username"), harness.panel.config().value("username"));
    EXPECT_EQ(test::waitFor(container.future(activeSourceRecords)).size(), 1);
    test::waitFor(container.read(syncSourceRunner)(QStringLiteral("xt1")), 30s);
    EXPECT_EQ(keychain->readKeys, QStringList{});

    // Reading the panel's channels needs the password: the keychain is asked once.
    const QList<LiveChannelEntry> channels =
        test::waitFor(container.future(liveChannelsOfSource(QStringLiteral("xt1"))), 30s);
    EXPECT_EQ(channels.size(), 700);
    // This test sets no account id, so the key starts with the guest's records key where the first
    // test had an account's.
    EXPECT_EQ(keychain->readKeys, QStringList{kSourceRecordsGuestKey + "/xt1/password"});

    // Later uses take what this run already read.
    const SourceRecord tested =
        test::waitFor(container.read(sourceListOperationsSource)->testSource(QStringLiteral("xt1")), 30s);
    // Testing the source needs the password as well, yet the list of read keys stays at one: the
    // value read for the channels is used again.
    EXPECT_EQ(tested.health, "healthy");
    EXPECT_EQ(keychain->readKeys.size(), 1);
    test::waitFor(container.read(sourceSearchIndexStoreSource)->closeStoreDatabase());
    container.read(backgroundSourceSyncSource)->dispose();
}
