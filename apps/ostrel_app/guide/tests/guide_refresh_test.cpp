// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "guide/guide_refresh_download.h"
#include "guide/guide_refresh_state.h"
#include "guide/guide_store.h"
#include "guide/guide_store_state.h"

#include "core/background_tasks.h"
#include "folders/folders.h"
#include "sources/source_ops_state.h"
#include "sources/source_state.h"
#include "sources/source_sync_state.h"
#include "sources/tests/source_state_overrides.h"
#include "support/fake_http_server.h"
#include "support/log_capture.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// A small guide around the fake clock's start (2023-11-14 22:13 UTC).
QByteArray guideXml(const QString& title = QStringLiteral("Evening News"))
{
    // The count checks below rest on these two channels and three programmes. Sport gives its
    // times at +0100, so 22:00 to 00:00 there means 21:00 to 23:00 UTC, which also covers the
    // clock's start.
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<tv>
  <channel id="one"><display-name>One</display-name></channel>
  <channel id="two"><display-name>Two HD</display-name></channel>
  <programme channel="one" start="20231114210000 +0000" stop="20231114230000 +0000"><title>%1</title></programme>
  <programme channel="one" start="20231114230000 +0000" stop="20231115010000 +0000"><title>Late Film</title></programme>
  <programme channel="two" start="20231114220000 +0100" stop="20231115000000 +0100"><title>Sport</title></programme>
</tv>
)")
        .arg(title)
        .toUtf8();
}

// Runs the guide store and refresh coordinator against a local fake server, with time under the
// test's control. The harness brings the directory, clock, scheduler and reporter; the container
// built by newRun() ties them to the app's states. Each test begins with three stored sources: a
// panel "xt", a playlist "pl" and a switched-off "off". Calling newRun() again over the same files
// acts as a restart of the app.
class GuideRefreshTest : public ::testing::Test, public SourceStoreHarness {
protected:
    // A run of the app over the harness's files, its secrets in `secrets`.
    std::unique_ptr<StateContainer> newRun(std::shared_ptr<SecureStore> secrets)
    {
        std::vector<Override> overrides = sourceStateOverrides(*this, std::move(secrets));
        for (Override& guide : guideAppOverrides())
            overrides.push_back(std::move(guide));
        // The store gets plain pointers to the fixture's reporter, clock and scheduler, so a
        // container made here must be gone before the fixture is.
        overrides.push_back(guideMetaReaderState.overrideWith([this](Ref&) {
            return std::make_shared<GuideStore>(GuideStore::Options{
                .http = {},
                .reporter = &reporter,
                .clock = &clock,
                .supportDirectory = CatalogStoreBase::fixedDirectory(dir.path()),
                .scheduler = &scheduler,
            });
        }));
        // The container runs on the same scheduler as the store, so one scheduler.advance() moves
        // the timers of both.
        return std::make_unique<StateContainer>(scheduler, std::move(overrides));
    }

    void SetUp() override
    {
        container = newRun(keychain);

        SourceRecord panel = sourceRecord(QStringLiteral("xt"), QStringLiteral("My panel"), 0);
        panel.type = SourceKind::xtream();
        // The guide address of the panel is built from these values: the tests expect a request
        // for /xmltv.php on this origin that carries the username and password.
        panel.configValues = {{QStringLiteral("baseUrl"), QString::fromLatin1(server.origin()) + u'/'},
                              {QStringLiteral("username"), QStringLiteral("me")},
                              {QStringLiteral("password"), QStringLiteral("s3cret")}};
        SourceRecord playlist = sourceRecord(QStringLiteral("pl"), QStringLiteral("My list"), 1);
        // Unlike the panel, the playlist names its guide address itself. No route is set for it
        // here; a test that refreshes "pl" first adds one.
        playlist.epgUrl = server.url(QStringLiteral("/epg.xml.gz")).toString();
        playlist.configValues = {{QStringLiteral("m3uUrl"), server.url(QStringLiteral("/pl.m3u")).toString()}};
        SourceRecord off = sourceRecord(QStringLiteral("off"), QStringLiteral("Switched off"), 2);
        // The startup sync test checks that the address of this inactive source is not requested.
        off.isActive = false;
        off.configValues = {{QStringLiteral("m3uUrl"), server.url(QStringLiteral("/off.m3u")).toString()}};
        // Each write is awaited, so the records are stored before a test reads the source list.
        for (const SourceRecord& record : {panel, playlist, off})
            test::waitFor(container->read(sourceRecordsStoreHolder)->upsertSourceRecord(record));
        server.route("GET", QStringLiteral("/xmltv.php"), FakeResponse::text(guideXml()).withGzip());
    }
    void TearDown() override
    {
        // The check keeps the teardown from creating the sync service just to stop it, as read()
        // would in a test that never used it.
        if (container->exists(backgroundSourceSyncSource))
            test::waitFor(container->read(backgroundSourceSyncSource)->stopSourceSyncs());
        // Comes after the syncs have stopped, and acts on the store of the current container. A
        // test that replaces the container has to reset the earlier store itself.
        test::waitFor(store()->resetGuideStore());
    }

    // The index jobs the sources' syncs started have ended (they write into this container).
    void syncsEnded()
    {
        const std::shared_ptr<BackgroundSourceSync> sync = container->read(backgroundSourceSyncSource);
        // An ASSERT that fails here returns from this helper and not from the test that called it;
        // the failure is still recorded.
        ASSERT_TRUE(test::spinUntil(
            [&] {
                // The list is loaded anew at each poll, so a source that the test added a moment
                // ago is waited for too.
                const SourceRecordList listed =
                    test::waitFor(container->read(sourceRecordsStoreHolder)->loadSourceRecords());
                for (const SourceRecord& record : listed)
                    if (sync->isSourceSyncInFlight(record.id))
                        return false;
                // A sync that is no longer in flight may still have index work going, so the
                // progress map has to be empty as well.
                return container->read(indexProgress).empty();
            },
            20s));
        test::waitFor(sync->stopSourceSyncs());
    }
    // Read from the container at each call, so after a test has put a new run in place this gives
    // the new run's store.
    std::shared_ptr<GuideStore> store() { return container->read(guideMetaReaderState); }
    std::shared_ptr<GuideRefreshCoordinator> coordinator() { return container->read(guideRefreshCoordinatorState); }
    // Waits until the request is finished, so status and counts can be checked right after it.
    // Tests that need a refresh in progress call the coordinator and keep the task.
    void refresh(const QString& id, bool force = false)
    {
        test::waitFor(coordinator()->requestGuideRefresh(id, force));
    }
    GuideStatus status(const QString& id) { return test::waitFor(store()->guideStatus(id)); }
    // Counts the stored rows directly in the database, apart from the channel count that the
    // status reports. The -1 keeps a query without a value distinct from a guide with 0
    // programmes.
    qint64 programmes(const QString& id)
    {
        SqliteExecutor* db = test::waitFor(store()->guideDatabase());
        return test::waitFor(db->run([id](Database& database) {
            return database.queryValue<qint64>("SELECT COUNT(*) FROM epg_programs WHERE guide_id = ?", id).value_or(-1);
        }));
    }

    ScopedFoldersRoot root{dir.path()};
    // Lives outside the container, so a second run finds the secrets that the first one saved.
    std::shared_ptr<MemorySecureStore> keychain = std::make_shared<MemorySecureStore>();
    FakeHttpServer server;
    // Declared last and therefore destroyed first, while the server, the keychain and the
    // harness's objects that it uses still exist.
    std::unique_ptr<StateContainer> container;
};

TEST_F(GuideRefreshTest, ARefreshStoresTheSnapshotAndAFailedOneKeepsIt)
{
    // The playlist's guide comes compressed twice and unnamed: the body's bytes tell.
    server.route("GET", QStringLiteral("/epg.xml.gz"),
                 FakeResponse::text(gzipBytes(gzipBytes(guideXml()))).withContentType("application/octet-stream"));
    const QList<BackgroundTaskNotice> before = container->read(backgroundTasksSource);
    QList<QString> noticesSeen;
    // Labels are gathered as they appear, because the notice is already gone when refresh()
    // returns. The list is declared before the subscription and so outlives it.
    Subscription notices = container->listen(backgroundTasksSource, [&](const QList<BackgroundTaskNotice>& now) {
        for (const BackgroundTaskNotice& notice : now)
            noticesSeen.append(notice.label);
    });

    for (const QString id : {QStringLiteral("xt"), QStringLiteral("pl")}) {
        SCOPED_TRACE(id.toStdString());
        refresh(id);
        const GuideStatus stored = status(id);
        EXPECT_EQ(stored.state, EpgSyncState::ready);
        EXPECT_EQ(stored.channelCount, 2);
        // The fake clock stands still between calls, so the stored time can be compared exactly.
        EXPECT_EQ(stored.updatedAt, clock.now());
        EXPECT_EQ(programmes(id), 3);
    }
    // The panel's own guide, asked with its credentials and the sources' user agent.
    const RecordedRequest asked = server.requests().first();
    EXPECT_EQ(asked.path, QStringLiteral("/xmltv.php"));
    EXPECT_EQ(asked.queryValue(QStringLiteral("username")), QStringLiteral("me"));
    EXPECT_EQ(asked.queryValue(QStringLiteral("password")), QStringLiteral("s3cret"));
    EXPECT_FALSE(asked.header("user-agent").isEmpty());
    EXPECT_EQ(asked.header("accept-encoding"), QByteArray("gzip"));
    EXPECT_TRUE(noticesSeen.contains(QStringLiteral("Refreshing the guide for My panel")));
    EXPECT_EQ(container->read(backgroundTasksSource), before);
    EXPECT_TRUE(container->read(refreshingGuidesState).isEmpty());

    // Later the panel fails: the snapshot stays, shown as an error with its old time.
    const Micros firstTime = clock.now();
    // One hour is far below the twelve after which a guide is due, so the refreshes that follow
    // have to be forced to download at all.
    clock.advance(1h);
    server.route("GET", QStringLiteral("/xmltv.php"), FakeResponse::text("busy", 503));
    LogCapture logs;
    refresh(QStringLiteral("xt"), true);
    const GuideStatus failed = status(QStringLiteral("xt"));
    EXPECT_EQ(failed.state, EpgSyncState::error);
    EXPECT_EQ(failed.updatedAt, firstTime);
    EXPECT_EQ(failed.channelCount, 2);
    EXPECT_EQ(programmes(QStringLiteral("xt")), 3);
    const GuideRefreshErrors errors = container->read(guideRefreshErrorsState);
    ASSERT_EQ(errors.count(QStringLiteral("xt")), 1u);
    // The false means not blocked: a 503 leaves the guide open to later unforced requests, while a
    // 403 sets the flag to true in a test further down.
    EXPECT_EQ(errors.at(QStringLiteral("xt")), (GuideRefreshError{QStringLiteral("NETWORK_ERROR"), false}));
    EXPECT_TRUE(logs.contains(QStringLiteral("[Ostrel][guide] EPG sync failed for My panel: EPG_HTTP_503")));

    // A guide without channels is never stored either.
    server.route("GET", QStringLiteral("/xmltv.php"), FakeResponse::text("<tv></tv>"));
    refresh(QStringLiteral("xt"), true);
    // The answer was a successful one this time, yet the three programmes of the first snapshot
    // are still there.
    EXPECT_EQ(programmes(QStringLiteral("xt")), 3);
    EXPECT_EQ(status(QStringLiteral("xt")).state, EpgSyncState::error);

    // Back to good: the error goes.
    server.route("GET", QStringLiteral("/xmltv.php"), FakeResponse::text(guideXml()));
    refresh(QStringLiteral("xt"), true);
    EXPECT_EQ(status(QStringLiteral("xt")).state, EpgSyncState::ready);
    EXPECT_EQ(container->read(guideRefreshErrorsState).count(QStringLiteral("xt")), 0u);
}

TEST_F(GuideRefreshTest, APanelsGuideIsListedWithoutItsPasswordWhichIsReadOnceItsDownloadIsDue)
{
    // Passes reads on to the same keychain and notes their keys, which shows when a secret is
    // fetched.
    auto recording = std::make_shared<RecordingSecureStore>(keychain);
    // The first run's store is reset before another one opens over the same directory; the
    // teardown will only reach the second.
    test::waitFor(store()->resetGuideStore());
    container = newRun(recording);

    const GuideSourceList listed = test::waitFor(container->future(guideSourcesState));
    const auto panel =
        std::find_if(listed.begin(), listed.end(), [](const GuideSource& guide) { return guide.sourceId == u"xt"; });
    ASSERT_NE(panel, listed.end());
    // Listing gives an address with the right host but without the password, marked as such, and
    // reads no key from the secure store.
    EXPECT_TRUE(panel->secretsUnread);
    EXPECT_EQ(panel->url.host(), server.url(QStringLiteral("/")).host());
    EXPECT_FALSE(panel->url.toString().contains(QStringLiteral("s3cret")));
    EXPECT_EQ(recording->readKeys, QStringList{});

    refresh(QStringLiteral("xt"));
    EXPECT_EQ(status(QStringLiteral("xt")).state, EpgSyncState::ready);
    EXPECT_EQ(server.requests().last().queryValue(QStringLiteral("password")), QStringLiteral("s3cret"));
    refresh(QStringLiteral("xt"), true);
    // Two downloads were made but one key was read: the forced refresh uses the password already
    // fetched.
    EXPECT_EQ(recording->readKeys.size(), 1);
}

TEST_F(GuideRefreshTest, AGuideIsDueAfterTwelveHoursAndARefusedOneIsBlockedUntilForced)
{
    refresh(QStringLiteral("xt"));
    ASSERT_EQ(server.requestCount(QStringLiteral("/xmltv.php")), 1);
    struct Step {
        const char* what;
        std::chrono::hours later;
        bool force;
        int downloads; // in all, after the step
    };
    // The hours add up from step to step. The first download is at 0 h; at 11 h nothing is due; at
    // 13 h the second one runs and renews the snapshot's time; the third comes at that same
    // moment, by force alone.
    const std::vector<Step> steps{
        {"11 hours later, not yet", 11h, false, 1},
        {"13 hours after the snapshot", 2h, false, 2},
        {"fresh, but forced", 0h, true, 3},
    };
    for (const Step& step : steps) {
        clock.advance(step.later);
        refresh(QStringLiteral("xt"), step.force);
        EXPECT_EQ(server.requestCount(QStringLiteral("/xmltv.php")), step.downloads) << step.what;
    }

    server.route("GET", QStringLiteral("/xmltv.php"), FakeResponse::text("no", 403));
    LogCapture logs;
    refresh(QStringLiteral("xt"), true);
    // Three downloads came from the steps, so the refused one is the fourth.
    EXPECT_EQ(server.requestCount(QStringLiteral("/xmltv.php")), 4);
    EXPECT_TRUE(coordinator()->isBlocked(QStringLiteral("xt")));
    EXPECT_TRUE(logs.contains(QStringLiteral("[Ostrel][guide] EPG permanently blocked for My panel: EPG_HTTP_403")));
    EXPECT_EQ(container->read(guideRefreshErrorsState).at(QStringLiteral("xt")),
              (GuideRefreshError{QStringLiteral("NETWORK_ERROR"), true}));

    // Blocked: an unforced request returns at once, asks nothing and logs nothing.
    const int logged = int(logs.lines().size());
    refresh(QStringLiteral("xt"));
    EXPECT_EQ(server.requestCount(QStringLiteral("/xmltv.php")), 4);
    EXPECT_EQ(int(logs.lines().size()), logged);
    // Forced, it downloads again and the block and error go with the success.
    server.route("GET", QStringLiteral("/xmltv.php"), FakeResponse::text(guideXml()));
    refresh(QStringLiteral("xt"), true);
    EXPECT_EQ(server.requestCount(QStringLiteral("/xmltv.php")), 5);
    EXPECT_FALSE(coordinator()->isBlocked(QStringLiteral("xt")));
    EXPECT_TRUE(container->read(guideRefreshErrorsState).empty());
}

TEST_F(GuideRefreshTest, RefreshesRunOneAtATimeAndRequestsForAPendingGuideJoinIt)
{
    server.route("GET", QStringLiteral("/epg.xml.gz"), FakeResponse::text(guideXml()));
    // Makes the playlist's guide fresh, so an unforced request for it would download nothing. The
    // recorded requests are then cleared so that the counts below start from zero.
    refresh(QStringLiteral("pl"));
    server.clearRequests();
    // The panel's guide hangs before its answer.
    server.route("GET", QStringLiteral("/xmltv.php"), FakeResponse::text(guideXml()).withHeadGate("panel"));

    // The tasks are kept and awaited later; waiting here would never end, as the server holds the
    // answer back until release().
    QCoro::Task<void> first = coordinator()->requestGuideRefresh(QStringLiteral("xt"));
    ASSERT_TRUE(server.waitForHeld("panel"));
    EXPECT_EQ(container->read(refreshingGuidesState), QSet<QString>{QStringLiteral("xt")});
    // Queued behind it: the fresh playlist guide, first unforced, then forced before it began.
    QCoro::Task<void> playlist = coordinator()->requestGuideRefresh(QStringLiteral("pl"));
    QCoro::Task<void> playlistForced = coordinator()->requestGuideRefresh(QStringLiteral("pl"), true);
    // Joining the running one, forced or not.
    QCoro::Task<void> second = coordinator()->requestGuideRefresh(QStringLiteral("xt"));
    QCoro::Task<void> third = coordinator()->requestGuideRefresh(QStringLiteral("xt"), true);
    // Five requests have been made to the coordinator, but the server has seen one: the joined
    // ones add no download and the playlist's guide has not begun.
    EXPECT_EQ(server.requestCount(), 1);

    server.release("panel");
    test::waitFor(std::move(first));
    test::waitFor(std::move(second));
    test::waitFor(std::move(third));
    test::waitFor(std::move(playlist));
    test::waitFor(std::move(playlistForced));
    // All three callers for "xt" were served by the single download.
    EXPECT_EQ(server.requestCount(QStringLiteral("/xmltv.php")), 1);
    // The forced request counted: the fresh guide was downloaded again, once.
    EXPECT_EQ(server.requestCount(QStringLiteral("/epg.xml.gz")), 1);
    EXPECT_FALSE(coordinator()->isPending(QStringLiteral("xt")));
    EXPECT_TRUE(container->read(refreshingGuidesState).isEmpty());
}

TEST_F(GuideRefreshTest, AGuideThatKeepsTricklingIsGivenUpAndTheNextOneGoesOn)
{
    // The panel's guide never stops coming, a little at a time, each piece well inside the
    // silence time-out; the playlist's guide waits behind it.
    server.route("GET", QStringLiteral("/xmltv.php"), FakeResponse::generated(qint64(1) << 30).withTrickle(64, 50ms));
    server.route("GET", QStringLiteral("/epg.xml.gz"), FakeResponse::text(guideXml()));
    QCoro::Task<void> panel = coordinator()->requestGuideRefresh(QStringLiteral("xt"));
    QCoro::Task<void> playlist = coordinator()->requestGuideRefresh(QStringLiteral("pl"));
    // The request has to reach the server first; otherwise the fake time could pass before the
    // download had started.
    ASSERT_TRUE(test::spinUntil([&] { return server.requestCount(QStringLiteral("/xmltv.php")) == 1; }, 20s));

    // One second short of the limit the panel's guide is still pending, and the one behind it has
    // not been asked for.
    scheduler.advance(kGuideDownloadTimeLimit - 1s);
    EXPECT_TRUE(coordinator()->isPending(QStringLiteral("xt")));
    EXPECT_EQ(server.requestCount(QStringLiteral("/epg.xml.gz")), 0);
    LogCapture logs;
    // This second reaches the limit exactly. The download ends with an error and the queue moves
    // on, so both tasks can finish.
    scheduler.advance(1s);
    test::waitFor(std::move(panel));
    test::waitFor(std::move(playlist));
    EXPECT_EQ(status(QStringLiteral("xt")).state, EpgSyncState::error);
    // A time-out has its own code and, like the 503, does not block the guide.
    EXPECT_EQ(container->read(guideRefreshErrorsState).at(QStringLiteral("xt")),
              (GuideRefreshError{QStringLiteral("TIMEOUT"), false}));
    EXPECT_TRUE(logs.contains(QStringLiteral("EPG_DOWNLOAD_TIMEOUT")));
    EXPECT_EQ(status(QStringLiteral("pl")).state, EpgSyncState::ready);
    EXPECT_EQ(programmes(QStringLiteral("pl")), 3);
}

TEST_F(GuideRefreshTest, AGuideOfTooManyChannelsKeepsTheFirstAndReportsTheRest)
{
    QByteArray xml = "<tv>\n";
    // Two channels more than the limit, each with its own id, which gives the 2 dropped channels
    // expected in the log and the report.
    for (int i = 0; i < kGuideMaxChannels + 2; ++i)
        xml += "<channel id=\"c" + QByteArray::number(i) + "\"><display-name>C</display-name></channel>\n";
    xml += "</tv>\n";
    server.route("GET", QStringLiteral("/xmltv.php"), FakeResponse::text(xml).withGzip());
    LogCapture logs;
    refresh(QStringLiteral("xt"));
    EXPECT_EQ(status(QStringLiteral("xt")).channelCount, kGuideMaxChannels);
    EXPECT_TRUE(
        logs.contains(QStringLiteral("[Ostrel][guide] guide truncated for guide xt \u2014 2 channel(s) dropped")));
    // Has to stop the test on failure, as back() must not be called on an empty list.
    ASSERT_FALSE(reporter.reports.empty());
    const AppErrorReport& report = reporter.reports.back().report;
    EXPECT_EQ(report.message, QStringLiteral("EPG_GUIDE_TRUNCATED"));
    EXPECT_EQ(report.extras.value(QStringLiteral("dropped_channels")).toLongLong(), 2);
    // The document holds no programmes, so none can be dropped.
    EXPECT_EQ(report.extras.value(QStringLiteral("dropped_programs")).toLongLong(), 0);
}

TEST_F(GuideRefreshTest, TheActiveSourcesSyncOnceTwoSecondsAfterTheFirstSourceList)
{
    server.route("GET", QStringLiteral("/pl.m3u"),
                 FakeResponse::text("#EXTM3U\n#EXTINF:-1 tvg-id=\"one\",One\nhttp://127.0.0.1:1/1.ts\n"));
    // The subscriptions are held for the whole test; they keep the startup watchers alive.
    std::vector<Subscription> watchers = keepGuideWatchers(*container);
    ASSERT_TRUE(test::spinUntil([&] { return container->read(sourceListState).hasData(); }));
    // One millisecond before the delay is over nothing has been requested; the next one starts the
    // syncs.
    scheduler.advance(kStartupSourceSyncDelay - 1ms);
    EXPECT_EQ(server.requestCount(), 0);
    scheduler.advance(1ms);
    // The delay runs on the fake scheduler, but the requests go over a real local connection, so
    // their arrival is polled for.
    ASSERT_TRUE(test::spinUntil(
        [&] {
            return server.requestCount(QStringLiteral("/pl.m3u")) > 0 &&
                   server.requestCount(QStringLiteral("/player_api.php")) > 0;
        },
        20s));
    // Without this wait a late request of the first sync would raise the total and look like a
    // second sync.
    syncsEnded();
    // Once in the run: a later list change starts nothing for them again.
    const int asked = server.requestCount();
    container->invalidateState(sourceListState);
    ASSERT_TRUE(test::spinUntil([&] { return container->read(sourceListState).hasData(); }));
    EXPECT_EQ(server.requestCount(), asked);
    EXPECT_EQ(server.requestCount(QStringLiteral("/off.m3u")), 0);
}

TEST_F(GuideRefreshTest, AnAddedSourceGetsItsOwnGuideAndADeletedOneLosesIt)
{
    const QString guideUrl = server.url(QStringLiteral("/new-epg.xml")).toString();
    // The playlist's header line names the guide address, and the added source is expected to take
    // it over as its epgUrl.
    server.route("GET", QStringLiteral("/new.m3u"),
                 FakeResponse::text("#EXTM3U url-tvg=\"" + guideUrl.toUtf8() +
                                    "\"\n#EXTINF:-1 tvg-id=\"one\",One\nhttp://127.0.0.1:1/1.ts\n"));
    server.route("GET", QStringLiteral("/new-epg.xml"), FakeResponse::text(guideXml()));
    const std::shared_ptr<SourceListOperations> operations = container->read(sourceListOperationsSource);
    const auto [record, result] = test::waitFor(
        operations->addM3uSource(server.url(QStringLiteral("/new.m3u")).toString(), QStringLiteral("New")));
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(record.epgUrl, guideUrl);
    const QString id = record.id;
    // No refresh is requested by the test: adding the source is enough to bring its guide in, some
    // time after the call returns.
    ASSERT_TRUE(test::spinUntil([&] { return status(id).state == EpgSyncState::ready; }, 20s));
    EXPECT_EQ(programmes(id), 3);

    // Lets the new source's sync finish before the source is deleted under it.
    syncsEnded();
    test::waitFor(deleteSource(container.get(), id));
    // The guide may go a little after deleteSource() has finished, so its row is polled for until
    // it is gone.
    EXPECT_TRUE(test::spinUntil([&] { return !test::waitFor(store()->guideMetaRow(id)).has_value(); }, 20s));
    EXPECT_EQ(programmes(id), 0);
}

} // namespace
