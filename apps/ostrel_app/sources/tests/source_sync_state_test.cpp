// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/source_sync_state.h"

#include "core/app_toasts.h"
#include "secure_store/memory_secure_store.h"
#include "settings/settings_state.h"
#include "sources/source_issues.h"
#include "sources/source_ops_state.h"
#include "sources/source_state.h"
#include "sources/tests/source_state_overrides.h"
#include "sources/tests/source_test_support.h"
#include "storage/live_catalog_store.h"
#include "support/fake_http_server.h"
#include "support/fake_xtream_panel.h"
#include "support/qt_print.h"
#include "sync/sync_op_queue.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// Drives a source's catalogue sync from a fake server to the stores, and checks what the app sees
// on the way: background notices, progress, revisions, toasts and the source record. The fixture
// points the index databases at the harness's folder, so a test can read the rows through the
// container's stores or through separate ones that storedRows opens there. The two tests that
// interrupt a run hold the response at a named stall, act while the job is half way, then release
// it and wait for the end. The last test needs no fixture and checks the wording of the notice and
// the progress line.
class SourceSyncStateTest : public ::testing::Test, public PanelSourceHarness {
protected:
    // Hides the harness's method of the same name and starts from its list, so the panel's own
    // overrides stay in force. The lambdas capture the fixture and read its folder when they are
    // called, so a container built from this list must not outlive the fixture.
    std::vector<Override> overrides()
    {
        std::vector<Override> all = PanelSourceHarness::overrides();
        // Both overrides name the same folder. If one pointed elsewhere, the sync could write its
        // rows where the search store of the test doesn't look.
        all.push_back(
            indexDatabaseDirectory.overrideWith([this](Ref&) { return CatalogStoreBase::fixedDirectory(dir.path()); }));
        all.push_back(sourceSearchIndexStoreSource.overrideWith([this](Ref&) {
            return std::make_shared<SourceSearchIndexStore>(CatalogStoreBase::fixedDirectory(dir.path()));
        }));
        return all;
    }
};

// The listeners are in place before the run starts, because the notice and the progress are both
// gone again when it ends; reading the providers afterwards could show only that they were
// cleared.
TEST_F(SourceSyncStateTest, ASyncRunsFromThePanelToSearchableRowsUnderItsBackgroundTask)
{
    StateContainer container(scheduler, overrides());
    const std::shared_ptr<SourceRecordsStore> store = container.read(sourceRecordsStoreHolder);
    storePanelSource(*store);

    // Notices are flattened to "key|label|category", so that one comparison covers all three
    // fields of the first one seen.
    QStringList tasksSeen;
    Subscription tasks = container.listen(backgroundTasksSource, [&](const QList<BackgroundTaskNotice>& list) {
        for (const BackgroundTaskNotice& notice : list)
            tasksSeen.append(notice.key + QLatin1Char('|') + notice.label + QLatin1Char('|') +
                             enumName(notice.category));
    });
    QList<qint64> channelProgress;
    Subscription progress = container.listen(indexProgress, [&](const IndexProgressMap& map) {
        // Films, series and channels may arrive at different moments, so the counts are added up.
        // The test asks only that some progress was reported, not how many updates came or with
        // which figures.
        if (auto it = map.find(QStringLiteral("xt1")); it != map.end())
            channelProgress.append(it->second.entries + it->second.liveChannels);
    });

    // Returns when the whole run is over, and a failure of the run would be thrown here, so the
    // checks below look at a finished sync.
    test::waitFor(container.read(syncSourceRunner)(QStringLiteral("xt1")), 30s);

    ASSERT_FALSE(tasksSeen.isEmpty());
    EXPECT_EQ(tasksSeen.first(), u"sync:catalog:xt1|Indexing My panel|sync");
    EXPECT_TRUE(container.read(backgroundTasksSource).isEmpty());
    EXPECT_FALSE(channelProgress.isEmpty());
    EXPECT_TRUE(container.read(indexProgress).empty());
    // One run must move each revision to exactly 1; an extra bump for the same run would fail
    // here.
    EXPECT_EQ(container.read(searchIndexRevision), 1);
    EXPECT_EQ(container.read(liveCatalogRevision), 1);

    const std::optional<SourceRecord> indexed = test::waitFor(store->findSourceRecord(QStringLiteral("xt1")));
    ASSERT_TRUE(indexed);
    EXPECT_EQ(indexed->indexState, SourceIndexState::ready);
    EXPECT_EQ(indexed->lastIndexMovieCount, 300);
    EXPECT_EQ(indexed->lastIndexSeriesCount, 20);

    // The films are found by title in this thread's own store.
    const std::shared_ptr<SourceSearchIndexStore> search = container.read(sourceSearchIndexStoreSource);
    // One row is asked for, although the record counts 300 films and 20 series. Its own media kind
    // and normalized title then feed the title search, so the test doesn't depend on the titles
    // the panel makes up.
    const QList<CatalogEntry> films = test::waitFor(search->querySearchIndexEntries(1, {QStringLiteral("xt1")}));
    ASSERT_EQ(films.size(), 1);
    const CatalogSearchResult<CatalogEntry> found = test::waitFor(
        search->searchIndexByTitle(5, films[0].mediaKind, {films[0].normalizedTitle}, {QStringLiteral("xt1")}));
    ASSERT_FALSE(found.rows.isEmpty());
    EXPECT_EQ(found.rows[0].sourceId, u"xt1");
    // The database is closed while the container and the folder still exist.
    test::waitFor(search->closeStoreDatabase());
}

// The run fails the same way in all four cases. What differs is the issue the user has already
// seen and the surface, and these decide whether a toast appears.
TEST_F(SourceSyncStateTest, AFailedFirstRunShowsItsNoticeUnlessSeenOrOnTv)
{
    // Only the film list answers 404, which is enough to fail the run and to give the source the
    // status "error:NOT_FOUND" that the second case marks as seen.
    panel.setActionMode(QStringLiteral("get_vod_streams"), FakeXtreamMode::notFound404);
    // An empty optional leaves its preference unset. "notice" tells whether a toast is expected.
    struct Case {
        const char* name;
        std::optional<QString> seen;
        std::optional<QString> surface;
        bool notice;
    };
    const Case cases[] = {
        {"first failure", std::nullopt, std::nullopt, true},
        {"this status already seen", QStringLiteral("error:NOT_FOUND"), std::nullopt, false},
        {"another status seen", QStringLiteral("error:TIMEOUT"), std::nullopt, true},
        {"on the TV surface", std::nullopt, QStringLiteral("tv"), false},
    };
    for (const Case& c : cases) {
        // The cases share the fixture's preferences, so both keys are removed first; otherwise the
        // status seen in the second case would still be stored in the last one.
        preferences->remove(kSourceIssueSeenMapKey);
        preferences->remove(QStringLiteral("settings.surfaceOverride"));
        // The seen map is JSON from source id to status, such as {"xt1":"error:TIMEOUT"}. That row
        // still expects a toast, since the run ends in NOT_FOUND and a different status was seen.
        // The surface below is stored as bare text, not JSON.
        if (c.seen)
            storeText(kSourceIssueSeenMapKey, "{\"xt1\":\"" + c.seen->toUtf8() + "\"}");
        if (c.surface)
            storeText(QStringLiteral("settings.surfaceOverride"), c.surface->toUtf8());
        // The container is built after the preferences are written, and its settings are awaited
        // before the sync, so the surface override is loaded by the time the run fails.
        StateContainer container(scheduler, overrides());
        test::waitFor(container.future(settingsState));
        const std::shared_ptr<SourceRecordsStore> store = container.read(sourceRecordsStoreHolder);
        storePanelSource(*store);
        // The failure reaches the caller even in the cases that show no toast.
        EXPECT_ANY_THROW(test::waitFor(container.read(syncSourceRunner)(QStringLiteral("xt1")), 30s)) << c.name;
        const std::vector<AppToast> toasts = container.read(appToastsSource);
        EXPECT_EQ(!toasts.empty(), c.notice) << c.name;
        const std::optional<SourceRecord> failed = test::waitFor(store->findSourceRecord(QStringLiteral("xt1")));
        // Keeping quiet affects the toast alone: the record is marked as failed in all four cases.
        EXPECT_EQ(failed->indexState, SourceIndexState::error) << c.name;
        // Ends this case's sync service before its container goes and the next case builds another
        // on the same scheduler.
        container.read(backgroundSourceSyncSource)->dispose();
    }
}

// Builds an M3U list with the channels first and the films after them. With 3000 channels and 600
// films, the channels take up about five sixths of the bytes, so a stall at 50 or 60 percent falls
// among the channels, before any film is sent.
QByteArray playlist(int channels, int films)
{
    QByteArray out = "#EXTM3U\n";
    for (int i = 0; i < channels; ++i)
        out += "#EXTINF:-1 group-title=\"News\",Channel " + QByteArray::number(i) + "\nhttp://tv.example/live/" +
               QByteArray::number(i) + ".ts\n";
    for (int i = 0; i < films; ++i)
        out += "#EXTINF:-1 group-title=\"Movies\",Film " + QByteArray::number(i) + "\nhttp://tv.example/movie/" +
               QByteArray::number(i) + ".mp4\n";
    return out;
}

// Both catalogues of the source, read through stores of their own.
std::pair<qint64, qint64> storedRows(const QString& directory, const QString& sourceId)
{
    SourceSearchIndexStore search(CatalogStoreBase::fixedDirectory(directory));
    LiveCatalogStore live(CatalogStoreBase::fixedDirectory(directory));
    const qint64 films = test::waitFor(search.countEntriesByKind(sourceId), 60s).movies;
    const qint64 channels = test::waitFor(live.countLiveChannels({sourceId}), 60s);
    // Both databases are closed before returning, so this helper holds no connection to them while
    // a later run writes.
    test::waitFor(search.closeStoreDatabase(), 60s);
    test::waitFor(live.closeStoreDatabase(), 60s);
    // Channels come first in the pair, though the films are counted first: playlist(3, 2) is
    // expected back as (3, 2).
    return {channels, films};
}

TEST_F(SourceSyncStateTest, StoppingMidIndexKeepsTheOldRowsAndNothingReachesAGoneContainer)
{
    const QString id = QStringLiteral("m3u1");
    SourceRecord record = sourceRecord(id, QStringLiteral("Big list"));
    record.type = SourceKind::m3u();
    record.configValues = {{QStringLiteral("m3uUrl"), server.url(QStringLiteral("/big.m3u")).toString()}};
    // The first list is small so that its rows can't be mistaken for those of the big one: 3 and 2
    // against 3000 and 600.
    server.route("GET", QStringLiteral("/big.m3u"), FakeResponse::text(playlist(3, 2)));
    const QByteArray big = playlist(3000, 600);
    // Held once a few batches are written, so the stop lands in the middle of the run.
    const FakeResponse held = FakeResponse::text(big).withStall(big.size() * 6 / 10, "rest");

    {
        StateContainer container(scheduler, overrides());
        const std::shared_ptr<SourceRecordsStore> store = container.read(sourceRecordsStoreHolder);
        test::waitFor(store->upsertSourceRecord(record));
        test::waitFor(container.read(syncSourceRunner)(id), 60s);
        ASSERT_EQ(storedRows(dir.path(), id), std::make_pair(qint64(3), qint64(2)));

        // The same address now serves the big list and stalls after 60 percent of it until "rest"
        // is released.
        server.route("GET", QStringLiteral("/big.m3u"), held);
        const std::shared_ptr<BackgroundSourceSync> sync = container.read(backgroundSourceSyncSource);
        QCoro::Task<void> running = sync->runSourceSync(id, true);
        // Two conditions are needed: the server has reached the stall, and the job has reported
        // progress. The first alone would not show that indexing had begun.
        ASSERT_TRUE(server.waitForHeld("rest", 1, 60s));
        ASSERT_TRUE(test::spinUntil([&] { return !container.read(indexProgress).empty(); }, 60s));

        // The stop is requested while the response is still held, so the run can't finish first.
        // The release must come before the wait, because the job may be blocked on the rest of the
        // download and the stop waits for it.
        QCoro::Task<void> stopping = sync->stopSourceSyncs();
        server.release("rest");
        test::waitFor(std::move(stopping), 60s);
        // A stopped run ends normally for whoever awaits it; being cancelled is not reported as an
        // error.
        EXPECT_NO_THROW(test::waitFor(std::move(running), 60s));

        // The cancelled run swapped nothing in and left the status it found, with no retry.
        EXPECT_EQ(storedRows(dir.path(), id), std::make_pair(qint64(3), qint64(2)));
        const std::optional<SourceRecord> after = test::waitFor(store->findSourceRecord(id));
        ASSERT_TRUE(after);
        EXPECT_EQ(after->indexState, SourceIndexState::ready);
        EXPECT_FALSE(sync->hasRetryTimer(id));
        EXPECT_TRUE(container.read(indexProgress).empty());
        EXPECT_TRUE(container.read(backgroundTasksSource).isEmpty());
        EXPECT_TRUE(container.read(appToastsSource).empty());
    }

    // The container goes with the job still running: its late progress and completion must not
    // reach it, and the job ends without swapping.
    server.reset("rest");
    // A weak pointer lets the test see when the last owner is gone without keeping the service
    // alive itself. The temporary from lock() lasts for one statement.
    std::weak_ptr<BackgroundSourceSync> left;
    // On the heap, so that a memory checker sees any late use of it.
    auto container = std::make_unique<StateContainer>(scheduler, overrides());
    left = container->read(backgroundSourceSyncSource);
    left.lock()->requestSourceSync(id, std::nullopt, true);
    ASSERT_TRUE(server.waitForHeld("rest", 1, 60s));
    // The container is destroyed while the download is held, and the release follows, so the rest
    // of the job runs without it.
    container.reset();
    server.release("rest");
    // Expiry is the sign that the job has let go of the service. The rows are read after it, and
    // are still the 3 and 2 of the very first run.
    EXPECT_TRUE(test::spinUntil([&] { return left.expired(); }, 60s));
    EXPECT_EQ(storedRows(dir.path(), id), std::make_pair(qint64(3), qint64(2)));
}

// This source has no earlier index, so a half-finished run must leave nothing behind, and
// switching the source on again must give the full list.
TEST_F(SourceSyncStateTest, ASourceSwitchedOffMidIndexIsIndexedAfreshWhenSwitchedOnAgain)
{
    const QString id = QStringLiteral("m3u2");
    SourceRecord record = sourceRecord(id, QStringLiteral("Big list"));
    record.type = SourceKind::m3u();
    record.configValues = {{QStringLiteral("m3uUrl"), server.url(QStringLiteral("/big.m3u")).toString()}};
    const QByteArray big = playlist(3000, 600);
    server.route("GET", QStringLiteral("/big.m3u"), FakeResponse::text(big).withStall(big.size() / 2, "rest"));

    StateContainer container(scheduler, overrides());
    const std::shared_ptr<SourceRecordsStore> store = container.read(sourceRecordsStoreHolder);
    test::waitFor(store->upsertSourceRecord(record));
    const std::shared_ptr<BackgroundSourceSync> sync = container.read(backgroundSourceSyncSource);
    sync->requestSourceSync(id, std::nullopt, true);
    ASSERT_TRUE(server.waitForHeld("rest", 1, 60s));

    const std::shared_ptr<SourceListOperations> ops = container.read(sourceListOperationsSource);
    // As with a stop, switching off begins while the job is held and is awaited after the release.
    // Once it completes, no run for the source is in flight.
    QCoro::Task<void> off = ops->setSourceActive(id, false);
    server.release("rest");
    test::waitFor(std::move(off), 60s);
    EXPECT_FALSE(sync->isSourceSyncInFlight(id));
    EXPECT_EQ(storedRows(dir.path(), id), std::make_pair(qint64(0), qint64(0)));
    const std::optional<SourceRecord> offRecord = test::waitFor(store->findSourceRecord(id));
    ASSERT_TRUE(offRecord);
    // The interrupted run leaves the source idle, neither in error nor ready, which matches its
    // zero rows.
    EXPECT_EQ(offRecord->indexState, SourceIndexState::idle);

    // Replaces the stalling response, so the next download runs through to the end.
    server.route("GET", QStringLiteral("/big.m3u"), FakeResponse::text(big));
    test::waitFor(ops->setSourceActive(id, true), 60s);
    test::waitFor(container.read(syncSourceRunner)(id), 60s);
    EXPECT_EQ(storedRows(dir.path(), id), std::make_pair(qint64(3000), qint64(600)));
    EXPECT_EQ(test::waitFor(store->findSourceRecord(id))->indexState, SourceIndexState::ready);
    // Stops whatever sync may still be going before the container is destroyed.
    test::waitFor(sync->stopSourceSyncs(), 60s);
}

// The two counts are treated differently at zero: without channels that part is dropped, as in
// "1,200 titles indexed…", while zero titles are still shown, as in "2,027 channels · 0 titles
// indexed…".
TEST(IndexingTexts, NoticeAndProgressInBothLanguages)
{
    const OstrelL10n& en = l10nForLanguage(OstrelLocale::en);
    const OstrelL10n& fr = l10nForLanguage(OstrelLocale::fr);
    EXPECT_EQ(indexingNoticeLabel(fr, QStringLiteral("Maison")), u"Indexation de Maison");
    EXPECT_EQ(indexingProgressText(en, 0, 1200), QStringLiteral("1,200 titles indexed\u2026"));
    EXPECT_EQ(indexingProgressText(en, 3, 4), QStringLiteral("3 channels \u00b7 4 titles indexed\u2026"));
    EXPECT_EQ(indexingProgressText(fr, 3, 4), QStringLiteral("3 cha\u00eenes \u00b7 4 titres index\u00e9s\u2026"));
    // One of a kind is singular, and the digits are grouped the UI language's way.
    EXPECT_EQ(indexingProgressText(en, 1, 1), QStringLiteral("1 channel \u00b7 1 title indexed\u2026"));
    // French groups digits with a narrow no-break space (U+202F), written as an escape because it
    // looks like an ordinary space in an editor.
    EXPECT_EQ(indexingProgressText(fr, 1, 2027),
              QStringLiteral("1 cha\u00eene \u00b7 2\u202f027 titres index\u00e9s\u2026"));
    EXPECT_EQ(indexingProgressText(en, 2027, 0), QStringLiteral("2,027 channels \u00b7 0 titles indexed\u2026"));
}

} // namespace
