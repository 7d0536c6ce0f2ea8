// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "storage/catalog_state.h"

#include "clock/fake_clock.h"
#include "folders/folders.h"
#include "storage/tests/storage_test_support.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

TEST(CatalogState, TheAppsStoresCheckTheIndexAgainAtEachRevision)
{
    TempDir dir;
    ScopedFoldersRoot root(dir.path());
    FakeClock clock;
    FakeScheduler scheduler{clock};
    StateContainer container(scheduler);
    auto live = container.read(liveCatalogStoreSource);
    auto search = container.read(sourceSearchIndexStoreSource);
    EXPECT_EQ(container.read(liveCatalogStoreSource), live);

    // An indexing worker's own stores on the same folder fill both files.
    const QString folder = Folders::applicationSupport();
    LiveCatalogStore liveWorker(CatalogStoreBase::fixedDirectory(folder));
    SourceSearchIndexStore searchWorker(CatalogStoreBase::fixedDirectory(folder));
    await(liveWorker.swapLiveChannels(producerOf<LiveChannelEntry>({{liveChannel("src:1", "Alpha", "G")}}), "src"));
    await(searchWorker.swapSourceSearchEntries(
        producerOf<CatalogEntry>({{catalogEntry("m1", MediaKind::movie, "Alpha")}}), "src"));
    EXPECT_EQ(await(live->searchLiveChannels(true, "alpha", {"src"}, {"G"})).path, CatalogSearchPath::fullText);
    EXPECT_EQ(await(search->searchIndexByTitle(10, MediaKind::movie, {"alpha"}, {"src"})).path,
              CatalogSearchPath::fullText);

    // Another connection changed both files behind indexes whose triggers were gone (what a
    // failed rebuild leaves), then the counters moved: the app's stores must not answer from the
    // stale indexes.
    {
        Database db = Database::open(QDir(folder).filePath(kLiveCatalogFileName));
        live_catalog_schema::dropFtsTriggers(db);
        db.exec("UPDATE live_channels SET name = 'Beta', search_text = 'beta g'");
    }
    {
        Database db = Database::open(QDir(folder).filePath(kSourceSearchFileName));
        source_search_schema::dropFtsTriggers(db);
        db.exec("UPDATE search_index_entries SET title = 'Beta', search_text_normalized = 'beta'");
    }
    EXPECT_EQ(container.notifier(liveCatalogRevision).nextSequenceNumber(), 0);
    EXPECT_EQ(container.notifier(searchIndexRevision).nextSequenceNumber(), 0);
    EXPECT_EQ(container.notifier(liveCatalogRevision).state(), 1);

    EXPECT_EQ(await(live->searchLiveChannels(true, "beta", {"src"}, {"G"})).rows.size(), 1);
    EXPECT_TRUE(await(live->searchLiveChannels(true, "alpha", {"src"}, {"G"})).rows.isEmpty());
    EXPECT_EQ(await(search->searchIndexByTitle(10, MediaKind::movie, {"beta"}, {"src"})).rows.size(), 1);
    EXPECT_TRUE(await(search->searchIndexByTitle(10, MediaKind::movie, {"alpha"}, {"src"})).rows.isEmpty());
}

// Two stores (the app's and an indexing worker's) open one new file at the same time. While one
// connection holds the file, SQLite refuses the other's switch to WAL at once instead of waiting,
// so each store retries it within its busy wait.
TEST(CatalogStores, TwoStoresOpeningOneNewFileBothSwitchItToWal)
{
    for (int round = 0; round < 8; ++round) {
        TempDir dir;
        LiveCatalogStore liveA(CatalogStoreBase::fixedDirectory(dir.path()));
        LiveCatalogStore liveB(CatalogStoreBase::fixedDirectory(dir.path()));
        SourceSearchIndexStore searchA(CatalogStoreBase::fixedDirectory(dir.path()));
        SourceSearchIndexStore searchB(CatalogStoreBase::fixedDirectory(dir.path()));
        auto a = liveA.countLiveChannels({QStringLiteral("src")});
        auto b = liveB.countLiveChannels({QStringLiteral("src")});
        auto c = searchA.countEntriesByKind(QStringLiteral("src"));
        auto d = searchB.countEntriesByKind(QStringLiteral("src"));
        EXPECT_NO_THROW(await(std::move(a))) << round;
        EXPECT_NO_THROW(await(std::move(b))) << round;
        EXPECT_NO_THROW(await(std::move(c))) << round;
        EXPECT_NO_THROW(await(std::move(d))) << round;
        EXPECT_EQ(Database::open(dir.file(kLiveCatalogFileName)).journalMode(), QStringLiteral("wal"));
        EXPECT_EQ(Database::open(dir.file(kSourceSearchFileName)).journalMode(), QStringLiteral("wal"));
    }
}
