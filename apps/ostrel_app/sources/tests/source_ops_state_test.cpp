// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/source_ops_state.h"

#include "folders/folders.h"
#include "secure_store/memory_secure_store.h"
#include "settings/settings_state.h"
#include "sources/source_state.h"
#include "sources/source_sync_state.h"
#include "sources/tests/source_state_overrides.h"
#include "sources/tests/source_test_support.h"
#include "sqlite/database.h"
#include "support/fake_http_server.h"
#include "support/fake_xtream_panel.h"
#include "support/qt_print.h"
#include "sync/sync_op_queue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// Drives a reset, the issue banner and a removal made on another device through a state container,
// with the database files kept under the harness's folder. Each test builds its container from the
// harness's scheduler and overrides, takes the records store from it and saves its sources there
// before acting. Results are then checked both in the container's state and in what is left in
// storage.
class SourceOpsStateTest : public ::testing::Test, public PanelSourceHarness {
protected:
    // Lists SQLite's -wal and -shm side files too, so a database that was deleted without them, or
    // is still open, shows up as well.
    QStringList databaseFiles() const
    {
        return QDir(Folders::applicationSupport())
            .entryList({QStringLiteral("*.db"), QStringLiteral("*.db-wal"), QStringLiteral("*.db-shm")}, QDir::Files);
    }

    // The base classes are built before this member, so dir is ready when the root is pointed at
    // it, and it outlives the root.
    ScopedFoldersRoot root{dir.path()};
};

TEST_F(SourceOpsStateTest, AResetDuringAPanelsIndexingWaitsForTheRunAndThenLeavesNoDatabaseFile)
{
    StateContainer container(scheduler, overrides());
    const std::shared_ptr<SourceRecordsStore> store = container.read(sourceRecordsStoreHolder);
    storePanelSource(*store);

    // The sync is running when the user confirms the reset.
    std::optional<QCoro::Task<void>> sync;
    // The task starts running at the call and is kept unawaited, so the sync is still under way
    // when the reset begins.
    sync.emplace(container.read(syncSourceRunner)(QStringLiteral("xt1")));
    const std::shared_ptr<SourceMaintenance> maintenance = container.read(sourceMaintenanceSource);
    std::optional<QCoro::Task<MaintenanceOutcome>> reset;
    reset.emplace(maintenance->resetLocalData());
    // Read before any waiting, so the reset has to raise this flag in its first synchronous
    // stretch.
    EXPECT_TRUE(container.read(localMaintenanceJobs).running);
    EXPECT_EQ(test::waitFor(std::move(*reset), 30s), MaintenanceOutcome::success);
    EXPECT_FALSE(container.read(localMaintenanceJobs).running);
    // Success may be reported only after the interrupted run has ended; a run still in flight
    // could create the files again.
    EXPECT_FALSE(container.read(backgroundSourceSyncSource)->isSourceSyncInFlight(QStringLiteral("xt1")));
    EXPECT_EQ(databaseFiles(), QStringList());
    EXPECT_EQ(preferences->keys(QStringLiteral("sources.records.")), QStringList());
    EXPECT_TRUE(test::waitFor(container.future(sourceListState)).isEmpty());
    try {
        // Waiting for the sync gives any steps it has left the chance to run before the files are
        // checked a second time.
        test::waitFor(std::move(*sync), 30s);
    } catch (...) {
        // The run may have failed once its source went: that is its own outcome.
    }
    // Nothing wrote the files back afterwards.
    EXPECT_EQ(databaseFiles(), QStringList());
}

TEST_F(SourceOpsStateTest, TheBannerLeavesOutSourcesHeldBackByTheBackgroundSync)
{
    StateContainer container(scheduler, overrides());
    const std::shared_ptr<SourceRecordsStore> store = container.read(sourceRecordsStoreHolder);
    SourceRecord a = sourceRecord(QStringLiteral("a"));
    // The two records need attention for different reasons, one for a failed index and the other
    // for an empty one.
    a.indexState = SourceIndexState::error;
    a.lastIndexError = QStringLiteral("CONNECTION_LIMIT");
    SourceRecord b = sourceRecord(QStringLiteral("b"), QStringLiteral("b"), 1);
    b.indexState = SourceIndexState::empty;
    test::waitFor(store->upsertSourceRecord(a));
    test::waitFor(store->upsertSourceRecord(b));
    // The records went straight into the store, so the list state is invalidated to make it read
    // them again.
    container.invalidateState(sourceListState);
    Subscription banner = container.listen(unacknowledgedSourceIssues, [](const SourceRecordList&) {});
    // Both futures are settled first because the banner is then read synchronously.
    test::waitFor(container.future(sourcesNeedingAttention));
    test::waitFor(container.future(sourceIssueSeenMap));
    EXPECT_EQ(idsOf(container.read(unacknowledgedSourceIssues)),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    // Blocking "a" hides that source alone: "b" has no block and stays in the banner.
    container.notifier(sourceSyncBlocks)
        .setState({{QStringLiteral("a"), SourceSyncBlock{SourceIndexWaitReason::connectionLimit, Micros(1), {}}}});
    EXPECT_EQ(idsOf(container.read(unacknowledgedSourceIssues)), QStringList{QStringLiteral("b")});

    // Acknowledging takes effect at once, with no wait before the next read.
    container.notifier(sourceIssueSeenMap).acknowledgeSourceIssues({a, b});
    EXPECT_EQ(container.read(unacknowledgedSourceIssues), SourceRecordList());
}

TEST_F(SourceOpsStateTest, ASourceRemovedOnAnotherDeviceLosesItsCatalogueRowsHere)
{
    StateContainer container(scheduler, overrides());
    const std::shared_ptr<SourceRecordsStore> store = container.read(sourceRecordsStoreHolder);
    storePanelSource(*store);
    test::waitFor(container.read(syncSourceRunner)(QStringLiteral("xt1")), 30s);
    const std::shared_ptr<SourceSearchIndexStore> search = container.read(sourceSearchIndexStoreSource);
    // Rows must exist before the removal, or the zero counts at the end would prove nothing.
    ASSERT_GT(test::waitFor(search->countEntriesByKind(QStringLiteral("xt1"))).total, 0);
    // Taken after the sync has finished, so the step up seen later comes from the removal.
    const qint64 liveRevision = container.read(liveCatalogRevision);

    container.read(backgroundSourceSyncSource)->handleRemoteChange(SourceRemoved{QStringLiteral("xt1")});
    QDeadlineTimer deadline(20s);
    // The removal gives no task to wait on, so events are pumped until the revision moves. After
    // 20 s the loop gives up and the next check fails instead of hanging.
    while (container.read(liveCatalogRevision) == liveRevision && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(container.read(liveCatalogRevision), liveRevision + 1);
    EXPECT_EQ(test::waitFor(search->countEntriesByKind(QStringLiteral("xt1"))).total, 0);
    // Opens the file on a separate connection, so the count shows what was really committed to
    // disk.
    Database live =
        Database::open(QDir(Folders::applicationSupport()).filePath(QStringLiteral("ostrel_live_catalog.db")));
    EXPECT_EQ(live.queryValue<qint64>("SELECT COUNT(*) FROM live_channels WHERE source_id = ?", QStringLiteral("xt1")),
              0);
    test::waitFor(search->closeStoreDatabase());
}

} // namespace
