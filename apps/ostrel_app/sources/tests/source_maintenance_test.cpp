// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/source_list_ops.h"
#include "sources/source_maintenance.h"

#include "account/ostrel_api_exception.h"
#include "http/http_client.h"
#include "sources/source_modules.h"
#include "sources/stremio/addon_validation_error.h"
#include "sources/tests/fake_account_reset_environment.h"
#include "sources/tests/source_test_support.h"
#include "sqlite/database.h"
#include "support/fake_http_server.h"
#include "support/fake_xtream_panel.h"
#include "support/qt_print.h"
#include "titles/title_analysis.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// The options as a coroutine without captures, so a plain function pointer can be handed to the
// operations.
QCoro::Task<SourceFetchOptions> defaultFetchOptions() { co_return SourceFetchOptions{}; }

// Drives the event loop until the task is finished, with a limit of 20 s.
template <typename T> T run(QCoro::Task<T>&& task) { return waitFor(std::move(task), 20s); }

// The account's bootstrap as the server client reads it: a refusal is the server's own error.
QCoro::Task<QJsonObject> bootstrapFrom(HttpClient* http, QUrl url)
{
    HttpRequest request = HttpRequest::get(std::move(url));
    // With throwing left on, a 401 would surface as the HTTP client's error. Turned off, the
    // response comes back and checkApiStatus makes the API error from it, which is what the reset
    // has to tell apart from a connection that fails inside send.
    request.throwOnHttpError = false;
    const HttpResponse response = co_await http->send(std::move(request));
    co_return decodeApiJson(checkApiStatus(response));
}

LiveChannelEntry channel(const QString& id, const QString& sourceId)
{
    LiveChannelEntry e;
    e.id = id;
    e.name = QStringLiteral("Channel ") + id;
    e.groupName = QStringLiteral("News");
    e.categoryId = QStringLiteral("News");
    e.streamUrl = QUrl(QStringLiteral("http://panel.example/live/u/p/%1.ts").arg(id));
    e.sourceId = sourceId;
    e.sourceName = sourceId;
    e.protocol = StreamProtocol::mpegTs;
    return e;
}

CatalogEntry film(const QString& id, const QString& sourceId)
{
    CatalogEntry e;
    e.id = id;
    e.sourceId = sourceId;
    e.mediaKind = MediaKind::movie;
    e.title = QStringLiteral("Film ") + id;
    // The normalized title and the search text are both derived from the title, as an indexed row
    // would carry them, so the entry can go into the search store as it is.
    e.normalizedTitle = normalizeTitle(e.title);
    e.searchTextNormalized = buildNormalizedAliases(e.title);
    e.streamUrl = QStringLiteral("http://panel.example/movie/u/p/%1.mkv").arg(id);
    e.protocol = StreamProtocol::progressive;
    e.languageSignal = PlaybackLanguageSignal::neutral;
    e.lastIndexedAt = QDateTime::fromString(QStringLiteral("2024-05-01T10:00:00.000Z"), Qt::ISODateWithMs);
    return e;
}

// Entry and writer are taken by value because a coroutine keeps its parameters in its own frame:
// the lambda that starts it has returned by the time the write is awaited.
QCoro::Task<void> writeOne(LiveChannelEntry entry, BatchWriter<LiveChannelEntry> write)
{
    QCoro::Task<void> written = write({entry});
    co_await std::move(written);
}
QCoro::Task<void> writeOneFilm(CatalogEntry entry, BatchWriter<CatalogEntry> write)
{
    QCoro::Task<void> written = write({entry});
    co_await std::move(written);
}

// Replaces whatever the source had with one channel and one film, so the counts expected later are
// 1 for a filled source and 0 for a cleared one. For "s1" the ids are "s1:1" and "s1:m1". The
// lambdas copy the rows, so they don't depend on this function's locals.
void fillCatalogues(LiveCatalogStore& live, SourceSearchIndexStore& search, const QString& sourceId)
{
    const LiveChannelEntry c = channel(sourceId + QStringLiteral(":1"), sourceId);
    run(live.swapLiveChannels([c](BatchWriter<LiveChannelEntry> w) { return writeOne(c, std::move(w)); }, sourceId));
    const CatalogEntry f = film(sourceId + QStringLiteral(":m1"), sourceId);
    run(search.swapSourceSearchEntries([f](BatchWriter<CatalogEntry> w) { return writeOneFilm(f, std::move(w)); },
                                       sourceId));
}

// The background sync as the jobs see it: what they asked for, and an indexing run that is
// still writing when the reset begins.
class RecordingSync final : public SourceSyncControl {
public:
    // Keeps a reference to the caller's list, which must outlive this object. The fixture's
    // callbacks write to the same list, and that is what makes the order between sync calls and
    // other steps testable.
    explicit RecordingSync(std::vector<QString>& events)
        : m_events(events)
    {
    }
    // Only notes the request and starts nothing. A forced request for "xt" without a delay is
    // stored as "request:xt:now:force", and the tests look for exactly that text.
    void requestSourceSync(QString id, std::optional<Millis> delay, bool force) override
    {
        m_events.push_back(QStringLiteral("request:%1:%2:%3")
                               .arg(id, delay ? QStringLiteral("later") : QStringLiteral("now"),
                                    force ? QStringLiteral("force") : QStringLiteral("plain")));
    }
    QCoro::Task<void> runSourceSync(QString id, bool) override
    {
        m_events.push_back(QStringLiteral("run:") + id);
        co_return;
    }
    QCoro::Task<void> stopSourceSync(QString id) override
    {
        m_events.push_back(QStringLiteral("stop:") + id);
        co_return;
    }
    bool isSourceSyncInFlight(const QString&) const override { return false; }
    void clearSourceSyncBackoff(const QString& id) override { m_events.push_back(QStringLiteral("clear:") + id); }
    // Ignores the second argument: a source counts as due until its index state is ready.
    bool sourceSyncDue(const SourceRecord& record, bool) const override
    {
        return record.indexState != SourceIndexState::ready;
    }
    // Plays the slow end of an indexing run. "stop" is noted first and "job ended" after both
    // connections are closed, so a caller that did not await this task would be caught by the
    // order of events. Without a running job only "stop" is noted.
    QCoro::Task<void> stopSourceSyncs() override
    {
        m_events.push_back(QStringLiteral("stop"));
        if (runningJob) {
            // The run still writes one batch, then closes its connection.
            fillCatalogues(*runningJob, *runningSearch, QStringLiteral("late"));
            co_await runningJob->closeStoreDatabase();
            co_await runningSearch->closeStoreDatabase();
            m_events.push_back(QStringLiteral("job ended"));
        }
    }

    // Left null by the tests that need no running job. Both pointers have to be set together,
    // because stopSourceSyncs checks this one and then uses the two.
    std::unique_ptr<LiveCatalogStore> runningJob;
    std::unique_ptr<SourceSearchIndexStore> runningSearch;

private:
    std::vector<QString>& m_events;
};

// Database files with their journals (the storage's lock files beside them may stay).
QStringList databaseFilesIn(const QString& folder)
{
    // "*.db" does not match a name such as "x.db-wal", so each journal suffix has its own pattern.
    // Subfolders are not searched; the reset test checks the guide folder separately for that
    // reason.
    return QDir(folder).entryList({QStringLiteral("*.db"), QStringLiteral("*.db-wal"), QStringLiteral("*.db-shm"),
                                   QStringLiteral("*.db-journal")},
                                  QDir::Files);
}

// A harness, two folders and real stores on real database files, with the sync replaced by a
// recorder. The order of the members matters: h comes first because the folder paths are taken
// from it, and events stands before sync, which refers to it. Destruction runs the other way, so
// the stores go before the harness and its folder.
struct MaintenanceFixture {
    MaintenanceFixture()
        : dbDir(h.dir.file("db"))
        , supportDir(h.dir.file("support"))
    {
        QDir().mkpath(dbDir);
        QDir().mkpath(supportDir);
        store = std::make_shared<SourceRecordsStore>(h.store());
        live = std::make_shared<LiveCatalogStore>(CatalogStoreBase::fixedDirectory(dbDir));
        search = std::make_shared<SourceSearchIndexStore>(CatalogStoreBase::fixedDirectory(dbDir));
        sync = std::make_shared<RecordingSync>(events);
    }

    // Builds a new set on each call, and a test may add an account or a guide to its copy before
    // it creates the maintenance object. The stores are shared pointers, so the test's own handles
    // show what a job did. The callbacks capture this, so the fixture must outlive the jobs.
    SourceMaintenanceDeps deps()
    {
        SourceMaintenanceDeps d;
        d.store = store;
        d.search = search;
        d.live = live;
        d.databaseDirectory = CatalogStoreBase::fixedDirectory(dbDir);
        d.applicationSupportDirectory = CatalogStoreBase::fixedDirectory(supportDir);
        d.sync = sync;
        d.modules = sourceModulesByKindOf(buildIptvSourceModules(http));
        // Counted apart from the event list, because the tests care how often readers are told and
        // not when.
        d.liveRevised = [this] { ++liveRevisions; };
        d.reloadSourceList = [this] { events.push_back(QStringLiteral("reload")); };
        d.clock = &h.clock;
        d.scheduler = &h.scheduler;
        return d;
    }

    SourceStoreHarness h;
    QString dbDir;
    QString supportDir;
    // Initialized here, so it exists before any constructor body runs, including the derived
    // fixture's, which builds its modules on it.
    std::shared_ptr<HttpClient> http = std::make_shared<HttpClient>();
    std::shared_ptr<SourceRecordsStore> store;
    std::shared_ptr<LiveCatalogStore> live;
    std::shared_ptr<SourceSearchIndexStore> search;
    std::vector<QString> events;
    std::shared_ptr<RecordingSync> sync;
    int liveRevisions = 0;
};

// Gives the position of the first match, or -1 when the event was not noted. Tests compare with -1
// for presence and compare two positions for order.
qsizetype indexOf(const std::vector<QString>& events, const QString& event)
{
    const auto found = std::find(events.begin(), events.end(), event);
    return found == events.end() ? -1 : found - events.begin();
}

TEST(SourceMaintenance, ResetSendsQueuedWritesStopsIndexingAndLeavesNoDatabaseFileOrOwnedKey)
{
    MaintenanceFixture f;
    run(f.store->upsertSourceRecord(sourceRecord(QStringLiteral("s1"))));
    fillCatalogues(*f.live, *f.search, QStringLiteral("s1"));
    // An indexing run on its own connections is writing while the reset starts.
    f.sync->runningJob = std::make_unique<LiveCatalogStore>(CatalogStoreBase::fixedDirectory(f.dbDir));
    f.sync->runningSearch = std::make_unique<SourceSearchIndexStore>(CatalogStoreBase::fixedDirectory(f.dbDir));
    // Written through the job's own connections, which stay open, so the database's write-ahead
    // log is still on disk.
    fillCatalogues(*f.sync->runningJob, *f.sync->runningSearch, QStringLiteral("s1"));
    // Makes sure there is a journal to remove; otherwise the empty folder expected at the end
    // would say less about the reset.
    ASSERT_TRUE(databaseFilesIn(f.dbDir).contains(QStringLiteral("ostrel_live_catalog.db-wal")));

    // The favourites file, open in WAL mode until its stores close.
    std::optional<Database> userData = Database::open(QDir(f.supportDir).filePath(kUserDataDatabaseFileName));
    userData->execute("PRAGMA journal_mode=WAL");
    userData->execute("CREATE TABLE favorites (id TEXT)");
    userData->execute("INSERT INTO favorites VALUES ('x')");
    // The guide file lies two folders down, so the reset has to remove the whole tree and not just
    // the files directly in the support folder.
    QDir(f.supportDir).mkpath(QStringLiteral("ostrel_epg/guides"));
    QFile guideFile(QDir(f.supportDir).filePath(QStringLiteral("ostrel_epg/guides/g.db")));
    ASSERT_TRUE(guideFile.open(QIODevice::WriteOnly));
    guideFile.close();

    Preferences& prefs = *f.h.preferences;
    // Two families of keys that the reset owns, in old, per-account and dirty forms, followed by a
    // setting that it must leave alone.
    prefs.setText(QStringLiteral("sources.records.v1"), QStringLiteral("[]"));
    prefs.setText(QStringLiteral("sources.records.v2.account.u1"), QStringLiteral("[]"));
    prefs.setText(QStringLiteral("live.groupPreferences.v1.s1"), QStringLiteral("{}"));
    prefs.setText(QStringLiteral("live.groupPreferences.dirty.v1.s1"), QStringLiteral("{}"));
    prefs.setText(QStringLiteral("settings.userAgent"), QStringLiteral("Mine"));

    SourceMaintenanceDeps deps = f.deps();
    auto account = std::make_shared<FakeAccountResetEnvironment>();
    account->push = [&f] {
        f.events.push_back(QStringLiteral("push"));
        return readyDone();
    };
    // Dropping the Database object closes the connection to the favourites file. This callback is
    // the chance the reset gives the account's stores to let go of their files before these are
    // deleted.
    account->closeStores = [&f, &userData] {
        f.events.push_back(QStringLiteral("close user data"));
        userData.reset();
        return readyDone();
    };
    deps.account = account;
    SourceMaintenance maintenance(std::move(deps));
    EXPECT_EQ(run(maintenance.resetLocalData()), MaintenanceOutcome::success);
    // The running mark must be taken back when the job ends, or the next job would be turned away.
    EXPECT_FALSE(maintenance.running());

    // The queued writes have to be sent while their records still exist, so the push comes before
    // anything is stopped or deleted.
    EXPECT_LT(indexOf(f.events, QStringLiteral("push")), indexOf(f.events, QStringLiteral("stop")));
    // The indexing run must be over before files are closed and removed, as a late batch could
    // otherwise bring a database file back.
    EXPECT_LT(indexOf(f.events, QStringLiteral("job ended")), indexOf(f.events, QStringLiteral("close user data")));
    // Neither the databases nor their journals remain, even though the run wrote another batch
    // after the reset began.
    EXPECT_EQ(databaseFilesIn(f.dbDir), QStringList());
    EXPECT_EQ(databaseFilesIn(f.supportDir), QStringList());
    EXPECT_FALSE(QDir(f.supportDir).exists(QStringLiteral("ostrel_epg")));
    for (const QString& prefix : {QStringLiteral("sources.records."), QStringLiteral("live.groupPreferences.")})
        EXPECT_EQ(prefs.keys(prefix), QStringList()) << prefix.toStdString();
    EXPECT_EQ(prefs.readText(QStringLiteral("settings.userAgent")), QStringLiteral("Mine"));
    // The guest's sources went with the reset: nothing to index again.
    EXPECT_EQ(indexOf(f.events, QStringLiteral("run:s1")), -1);
    EXPECT_EQ(f.liveRevisions, 1);

    // The stores open afresh on their next use.
    EXPECT_EQ(run(f.live->countLiveChannels({QStringLiteral("s1"), QStringLiteral("late")})), 0);
}

TEST(SourceMaintenance, AnAccountThatRefusesIsAFailureAndOnlyAnUnreachableServerIsOffline)
{
    FakeHttpServer server;
    server.route("GET", "/401", FakeResponse::json(R"({"error":{"code":"UNAUTHENTICATED","message":"no"}})", 401));
    server.route("GET", "/403", FakeResponse::json(R"({"error":{"code":"FORBIDDEN","message":"no"}})", 403));
    server.route("GET", "/503", FakeResponse::text("down", 503));
    // The answer lists one active source, so a successful reset has something to bring back and to
    // index.
    server.route("GET", "/ok", FakeResponse::json(R"({"sources":[{"source_id":"srv","name":"From server",
        "source_type":"m3u","config_values":{"m3uUrl":"http://lists.example/srv"},"is_active":true}]})"));
    // Listening gives a free port and closing it again leaves an address that refuses connections,
    // so this case fails without any HTTP answer.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QUrl refused(QStringLiteral("http://127.0.0.1:%1/v1/me/bootstrap").arg(closed.serverPort()));
    closed.close();

    // A 401 or 403 is a decision of the server and counts as a failure. A 503 is an answer too,
    // but it is grouped with the refused connection as offline.
    const std::pair<QUrl, MaintenanceOutcome> cases[] = {
        {server.url(QStringLiteral("/401")), MaintenanceOutcome::failed},
        {server.url(QStringLiteral("/403")), MaintenanceOutcome::failed},
        {server.url(QStringLiteral("/503")), MaintenanceOutcome::offline},
        {refused, MaintenanceOutcome::offline},
        {server.url(QStringLiteral("/ok")), MaintenanceOutcome::success},
    };
    for (const auto& [url, expected] : cases) {
        // A new fixture for each case, so reports, events and stored sources of one outcome can't
        // leak into the next.
        MaintenanceFixture f;
        SourceMaintenanceDeps deps = f.deps();
        auto account = std::make_shared<FakeAccountResetEnvironment>();
        account->signedIn = true;
        HttpClient& http = *f.http;
        // The address is copied into the callback and the client is taken by reference; the
        // fixture owns the client and lives until the end of the round.
        account->bootstrap = [&http, url] { return bootstrapFrom(&http, url); };
        deps.account = account;
        SourceMaintenance maintenance(std::move(deps));
        EXPECT_EQ(run(maintenance.resetLocalData()), expected) << url.toString().toStdString();
        // Being offline is an expected outcome and leaves no error report. A refusal leaves
        // exactly one.
        EXPECT_EQ(f.h.reporter.reports.size(), expected == MaintenanceOutcome::failed ? 1u : 0u)
            << url.toString().toStdString();
        if (expected == MaintenanceOutcome::success) {
            // The account's sources came back and are indexed again.
            EXPECT_EQ(idsOf(run(f.store->listVisibleSourceRecords())), QStringList{QStringLiteral("srv")});
            EXPECT_NE(indexOf(f.events, QStringLiteral("run:srv")), -1);
        }
    }
}

TEST(SourceMaintenance, AJobStartedWhileAnotherRunsFailsAndTouchesNothing)
{
    MaintenanceFixture f;
    run(f.store->upsertSourceRecord(sourceRecord(QStringLiteral("s1"))));
    SourceMaintenanceDeps deps = f.deps();
    // Holds the second job's task beyond the callback that starts it, so its result can be read
    // after the reset has ended.
    std::optional<QCoro::Task<MaintenanceOutcome>> rebuild;
    // The callback is part of the deps that the maintenance object is built from, so it can't
    // capture that object yet. The pointer is filled in before the reset starts.
    SourceMaintenance* self = nullptr;
    auto account = std::make_shared<FakeAccountResetEnvironment>();
    account->push = [&rebuild, &self] {
        // A QCoro task starts at the call, so the rebuild meets the reset while that is still in
        // its push step.
        rebuild.emplace(self->rebuildCatalogueAndSearch());
        return readyDone();
    };
    deps.account = account;
    SourceMaintenance maintenance(std::move(deps));
    self = &maintenance;
    EXPECT_EQ(run(maintenance.resetLocalData()), MaintenanceOutcome::success);
    ASSERT_TRUE(rebuild);
    // The reset is over by now and the result is still failed: the second job was turned away at
    // its start and did not wait for its turn.
    EXPECT_EQ(run(std::move(*rebuild)), MaintenanceOutcome::failed);
    // One stop belongs to the reset. A second would mean that the rebuild had begun its work
    // before it gave up.
    EXPECT_EQ(std::count(f.events.begin(), f.events.end(), QStringLiteral("stop")), 1);
}

// Runs the event loop until the condition holds (at most 20 s).
bool eventually(const std::function<bool()>& condition)
{
    QDeadlineTimer deadline(20s);
    // The condition is tested before the deadline, so one that already holds returns true without
    // touching the event loop.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Handling events is what lets the awaited work go on, since it runs on this same thread.
        // Each turn handles events for at most about 20 ms before the condition is tested again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

TEST(SourceListOperations, AnEditWhoseTestFailsKeepsTheCatalogueAndOneThatPassesReplacesIt)
{
    FakeHttpServer server;
    FakeXtreamPanel panel(server);
    MaintenanceFixture f;
    auto maintenance = std::make_shared<SourceMaintenance>(f.deps());
    SourceListOpsDeps deps;
    deps.store = f.store;
    deps.modules = sourceModulesByKindOf(buildIptvSourceModules(f.http));
    deps.fetchOptions = []() -> QCoro::Task<SourceFetchOptions> {
        SourceFetchOptions options;
        options.userAgent = QStringLiteral("Test");
        co_return options;
    };
    deps.sync = f.sync;
    deps.maintenance = maintenance;
    deps.reloadSourceList = [&f] { f.events.push_back(QStringLiteral("reload")); };
    deps.clock = &f.h.clock;
    SourceListOperations ops(std::move(deps));

    const QString base = panel.baseUrl();
    // The arguments are address, name, password and user name, in that order. The doubled slash
    // and the blanks around the name check the clean-up: the record ends up with one slash after
    // the base address and the name "Panel".
    const auto [added, result] = run(ops.addXtreamSource(base + QStringLiteral("//"), QStringLiteral(" Panel "),
                                                         panel.password(), panel.username()));
    ASSERT_TRUE(result.ok) << result.errorCode.value_or(QString()).toStdString();
    EXPECT_TRUE(added.isActive);
    EXPECT_EQ(added.health, u"healthy");
    EXPECT_EQ(added.name, u"Panel");
    EXPECT_EQ(added.configValues.value(QStringLiteral("baseUrl")), base + u'/');
    EXPECT_TRUE(added.id.startsWith(QStringLiteral("src_panel_")));
    EXPECT_NE(indexOf(f.events, QStringLiteral("request:%1:now:plain").arg(added.id)), -1);
    // The recorder only noted the sync request and indexed nothing, so the rows that the next
    // edits keep or drop are put in by hand.
    fillCatalogues(*f.live, *f.search, added.id);

    // Refused values are stored as the user typed them, but the source keeps its catalogue.
    const SourceRecord refused =
        run(ops.updateXtreamSource(base, QStringLiteral("Panel"), QStringLiteral("wrong"), added.id, panel.username()));
    // The source was on before the edit and stays on. A failed test marks its health and stores an
    // error code but doesn't switch it off.
    EXPECT_EQ(refused.health, u"unhealthy");
    EXPECT_TRUE(refused.isActive);
    EXPECT_TRUE(refused.lastErrorCode.has_value());

    const SourceRecord accepted =
        run(ops.updateXtreamSource(base, QStringLiteral("Panel"), panel.password(), added.id, panel.username()));
    EXPECT_EQ(accepted.health, u"healthy");
    const QString forced = QStringLiteral("request:%1:now:force").arg(added.id);
    // The update returns its record before the refresh behind it has finished, so the forced
    // request has to be waited for.
    ASSERT_TRUE(eventually([&] { return indexOf(f.events, forced) != -1; }));
    // Exactly one forced request after two edits: the refused one asked for none.
    EXPECT_EQ(std::count(f.events.begin(), f.events.end(), forced), 1);
    // The backoff from earlier failures is cleared once, so it can't hold up the sync with the new
    // values.
    EXPECT_EQ(std::count(f.events.begin(), f.events.end(), QStringLiteral("clear:") + added.id), 1);
    EXPECT_EQ(run(f.live->countLiveChannels({added.id})), 0);
    EXPECT_EQ(run(f.search->countEntriesByKind(added.id)).total, 0);
    const std::optional<SourceRecord> stored = run(f.store->findSourceRecord(added.id));
    ASSERT_TRUE(stored);
    // The index state is back to idle because the rows it described are gone.
    EXPECT_EQ(stored->indexState, SourceIndexState::idle);
    EXPECT_EQ(stored->configValues.value(QStringLiteral("password")), panel.password());
}

TEST(SourceListOperations, OnlyAPanelThatAllowsOneConnectionHoldsPlaybackToOneDevice)
{
    struct Case {
        const char* what;
        QByteArray account;
        bool ok;
        bool single;
    };
    // The limit comes as the text "1" in one row and as the number 2 in another, so both JSON
    // forms have to be understood. A missing limit does not mean one connection, and a refused
    // account sets no restriction although it names a limit of 1.
    const Case cases[] = {
        {"one connection", R"({"user_info":{"auth":1,"status":"Active","max_connections":"1"},"server_info":{}})", true,
         true},
        {"two connections", R"({"user_info":{"auth":1,"status":"Active","max_connections":2},"server_info":{}})", true,
         false},
        {"not said", R"({"user_info":{"auth":1,"status":"Active"},"server_info":{}})", true, false},
        {"refused", R"({"user_info":{"auth":0,"max_connections":"1"}})", false, false},
    };
    for (const Case& c : cases) {
        FakeHttpServer server;
        const QByteArray account = c.account;
        const bool refused = !c.ok;
        // The server object calls this handler later, so it holds copies of the answer and the
        // flag. A request without an action asks for the account itself; other actions get an
        // empty list, except for one channel in the live streams.
        server.route("GET", "/player_api.php", [account, refused](const RecordedRequest& request) {
            // A panel that refuses the account answers every action that way.
            const QString action = request.queryValue(QStringLiteral("action"));
            if (action.isEmpty() || refused)
                return FakeResponse::json(account);
            return FakeResponse::json(
                action == u"get_live_streams" ? R"([{"stream_id":1,"name":"One","category_id":"1"}])" : "[]");
        });
        MaintenanceFixture f;
        SourceListOpsDeps deps;
        deps.store = f.store;
        deps.modules = sourceModulesByKindOf(buildIptvSourceModules(f.http));
        deps.fetchOptions = &defaultFetchOptions;
        deps.sync = f.sync;
        deps.clock = &f.h.clock;
        // Created without maintenance, reload or delete callbacks, so adding a source must work
        // when these are not set.
        SourceListOperations ops(std::move(deps));
        const auto [record, result] = run(
            ops.addXtreamSource(QString::fromLatin1(server.origin()), {}, QStringLiteral("pw"), QStringLiteral("me")));
        EXPECT_EQ(result.ok, c.ok) << c.what;
        EXPECT_EQ(record.enforceSingleDevicePlayback, c.single) << c.what;
        EXPECT_EQ(record.isActive, c.ok) << c.what;
        // The name was passed empty, so the default name is used, for a refused source as well.
        EXPECT_EQ(record.name, u"My Xtream source") << c.what;
        // A refused test starts no sync.
        EXPECT_EQ(indexOf(f.events, QStringLiteral("request:%1:now:plain").arg(record.id)) != -1, c.ok) << c.what;
    }
}

// A guide store whose deletions fail.
class FailingGuide final : public GuideControl {
public:
    // The co_return after the throw can't be reached, but it makes this function a coroutine. The
    // error is therefore kept in the task and appears when the purge awaits it, as a failing
    // database call would, and not at the call itself.
    QCoro::Task<void> deleteGuideData(QString) override
    {
        throw AppError(QStringLiteral("GUIDE_BROKEN"), QStringLiteral("guide database is damaged"));
        co_return;
    }
    // A call without an id is kept as an empty text, so it would still appear in the list.
    void invalidateGuideState(std::optional<QString> guideId) override { invalidated.append(guideId.value_or("")); }
    void requestGuideRefresh(QString, bool) override { }
    QCoro::Task<void> resetGuideStore() override { co_return; }
    QStringList invalidated;
};

TEST(SourceMaintenance, APurgeWhoseGuideStepFailsStillRemovesTheRowsAndTellsTheReaders)
{
    MaintenanceFixture f;
    fillCatalogues(*f.live, *f.search, QStringLiteral("s1"));
    // A second source with the same rows shows that the purge is limited to the source it was
    // given.
    fillCatalogues(*f.live, *f.search, QStringLiteral("s2"));
    SourceMaintenanceDeps deps = f.deps();
    auto guide = std::make_shared<FailingGuide>();
    deps.guide = guide;
    SourceMaintenance maintenance(std::move(deps));
    // Returns without throwing, although the guide step fails inside it: the error goes to the
    // reporter and the remaining steps are carried out.
    run(maintenance.purgeSourceDerivedData(QStringLiteral("s1")));

    EXPECT_EQ(run(f.live->countLiveChannels({QStringLiteral("s1")})), 0);
    EXPECT_EQ(run(f.search->countEntriesByKind(QStringLiteral("s1"))).total, 0);
    EXPECT_EQ(run(f.live->countLiveChannels({QStringLiteral("s2")})), 1);
    EXPECT_EQ(run(f.search->countEntriesByKind(QStringLiteral("s2"))).total, 1);
    // The full-text index of the live channels is still in step with its table.
    Database db = Database::open(QDir(f.dbDir).filePath(QStringLiteral("ostrel_live_catalog.db")));
    // The 'integrity-check' command of SQLite's FTS5, given rank 1, also compares the index with
    // its content table and fails when they differ. Rows deleted from the table but left in the
    // index would show up here.
    EXPECT_NO_THROW(db.execute("INSERT INTO live_channels_fts(live_channels_fts, rank) VALUES('integrity-check', 1)"));
    EXPECT_EQ(f.liveRevisions, 1);
    // The guide's readers are told even though its data could not be deleted.
    EXPECT_EQ(guide->invalidated, QStringList{QStringLiteral("s1")});
    ASSERT_EQ(f.h.reporter.reports.size(), 1u);
    EXPECT_EQ(f.h.reporter.reports[0].report.message, QStringLiteral("Failed to purge derived data for a source"));
}

TEST(SourceMaintenance, ARebuildLeavesEveryVisibleSourceIdleAndSyncsTheActiveOnes)
{
    MaintenanceFixture f;
    // Each field a past index run leaves behind is filled, so the checks after the rebuild have
    // something that must be gone.
    SourceRecord on = sourceRecord(QStringLiteral("on"));
    on.indexState = SourceIndexState::ready;
    on.indexVersion = 6;
    on.lastIndexedAt = QStringLiteral("2026-12-31T10:00:00Z");
    on.lastIndexError = QStringLiteral("TIMEOUT");
    on.channelCount = 12;
    // This source is switched off and in error. It has to become idle like the other one but must
    // not be synced.
    SourceRecord off = sourceRecord(QStringLiteral("off"), QStringLiteral("off"), 1);
    off.isActive = false;
    off.indexState = SourceIndexState::error;
    run(f.store->upsertSourceRecord(on));
    run(f.store->upsertSourceRecord(off));
    fillCatalogues(*f.live, *f.search, QStringLiteral("on"));
    SourceMaintenance maintenance(f.deps());
    EXPECT_EQ(run(maintenance.rebuildCatalogueAndSearch()), MaintenanceOutcome::success);

    for (const SourceRecord& record : run(f.store->listVisibleSourceRecords())) {
        EXPECT_EQ(record.indexState, SourceIndexState::idle) << record.id.toStdString();
        EXPECT_EQ(record.indexVersion, std::nullopt);
        EXPECT_EQ(record.lastIndexedAt, std::nullopt);
        EXPECT_EQ(record.lastIndexError, std::nullopt);
    }
    // The channel count is kept through the rebuild, while the index version, date and error are
    // cleared.
    EXPECT_EQ(run(f.store->findSourceRecord(QStringLiteral("on")))->channelCount, 12);
    EXPECT_NE(indexOf(f.events, QStringLiteral("run:on")), -1);
    EXPECT_EQ(indexOf(f.events, QStringLiteral("run:off")), -1);
    // Still 0 after "run:on", because the recorder notes the run without indexing.
    EXPECT_EQ(run(f.live->countLiveChannels({QStringLiteral("on")})), 0);
    // A rebuild ends with the live catalogue file in place, unlike a reset. The check follows a
    // count, which reads through the store.
    EXPECT_EQ(databaseFilesIn(f.dbDir).contains(QStringLiteral("ostrel_live_catalog.db")), true);
}

TEST(SourceMaintenance, TheSettingsTellEachOutcomeInTheUsersLanguage)
{
    const EnglishStrings& en = EnglishStrings::instance();
    const FrenchStrings& fr = FrenchStrings::instance();
    EXPECT_EQ(maintenanceOutcomeText(en, MaintenanceJob::reset, MaintenanceOutcome::failed),
              u"Maintenance failed. Please try again.");
    EXPECT_EQ(maintenanceOutcomeText(fr, MaintenanceJob::rebuild, MaintenanceOutcome::failed),
              u"Échec de la maintenance. Réessaie.");
    // An offline reset is worded as a reset that was done, with the restore still to come. The
    // failure text asks the user to try again instead.
    EXPECT_EQ(maintenanceOutcomeText(en, MaintenanceJob::reset, MaintenanceOutcome::offline),
              u"Local data reset. Your data will return once you're back online.");
    EXPECT_EQ(maintenanceOutcomeText(fr, MaintenanceJob::reset, MaintenanceOutcome::offline),
              u"Données locales réinitialisées. Tes données reviendront une fois en ligne.");
    EXPECT_EQ(maintenanceOutcomeText(en, MaintenanceJob::reset, MaintenanceOutcome::success),
              u"Local data reset and restored");
    EXPECT_EQ(maintenanceOutcomeText(fr, MaintenanceJob::reset, MaintenanceOutcome::success),
              u"Données locales réinitialisées et restaurées");
    EXPECT_EQ(maintenanceOutcomeText(en, MaintenanceJob::rebuild, MaintenanceOutcome::success),
              u"Catalogue & search rebuilt");
    EXPECT_EQ(maintenanceOutcomeText(fr, MaintenanceJob::rebuild, MaintenanceOutcome::success),
              u"Catalogue et recherche reconstruits");
}

// An add-on module that accepts every address and names the add-on.
class AcceptingAddonModule final : public SourceModule {
public:
    SourceKindDescriptor descriptor() const override { return {SourceKind::stremio(), {}, {}, {}}; }
    SourceModuleClass moduleClass() const override { return SourceModuleClass::addon; }
    // Refuses addresses that contain "broken" and accepts the others. The message has two uses:
    // the add-on's name on success, which becomes the name of the record, and the reason on a
    // refusal.
    QCoro::Task<SourceValidationResult> test(SourceConfig config, SourceFetchOptions) override
    {
        tested.append(config.value(QStringLiteral("baseUrl")));
        SourceValidationResult result;
        result.ok = !config.value(QStringLiteral("baseUrl")).contains(QStringLiteral("broken"));
        result.message = result.ok ? QStringLiteral("Cinema Addon") : QStringLiteral("No manifest");
        co_return result;
    }
    QStringList tested;
};

// Adds the list operations to the maintenance fixture. The base is complete when this constructor
// runs, so deps(), http and the stores can be used in it, and addon is already created by its own
// initializer. The maintenance object and the operations share one sync recorder, so the steps of
// both appear in the same event list.
struct OpsFixture : MaintenanceFixture {
    OpsFixture()
    {
        maintenance = std::make_shared<SourceMaintenance>(deps());
        SourceModuleList modules = buildIptvSourceModules(http);
        // The add-on module joins the IPTV ones in the same lookup, so sources of its kind are
        // tested without a network.
        modules.push_back(addon);
        SourceListOpsDeps d;
        d.store = store;
        d.modules = sourceModulesByKindOf(modules);
        d.fetchOptions = &defaultFetchOptions;
        d.sync = sync;
        d.maintenance = maintenance;
        d.reloadSourceList = [this] { events.push_back(QStringLiteral("reload")); };
        // The event is noted before the id is moved into the store call. Only the record is
        // deleted here; no catalogue rows are purged.
        d.deleteSource = [this](QString id) {
            events.push_back(QStringLiteral("delete:") + id);
            return store->deleteSourceRecord(std::move(id));
        };
        d.clock = &h.clock;
        ops = std::make_unique<SourceListOperations>(std::move(d));
    }
    std::shared_ptr<AcceptingAddonModule> addon = std::make_shared<AcceptingAddonModule>();
    std::shared_ptr<SourceMaintenance> maintenance;
    std::unique_ptr<SourceListOperations> ops;
};

TEST(SourceListOperations, SwitchingASourceOffDropsItsCatalogueAndOnSyncsItAgain)
{
    FakeHttpServer server;
    FakeXtreamPanel panel(server);
    OpsFixture f;
    SourceRecord record = sourceRecord(QStringLiteral("xt"));
    record.type = SourceKind::xtream();
    record.configValues = panel.config();
    record.indexState = SourceIndexState::ready;
    record.indexVersion = 6;
    run(f.store->upsertSourceRecord(record));
    fillCatalogues(*f.live, *f.search, QStringLiteral("xt"));
    // Drops the operation queued by the upsert above, so the single one expected below comes from
    // the switch.
    f.h.ops.clear();

    run(f.ops->setSourceActive(QStringLiteral("xt"), false));
    std::optional<SourceRecord> stored = run(f.store->findSourceRecord(QStringLiteral("xt")));
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->isActive);
    // The change waits to be sent to the account, and the queued operation checked below carries
    // the same new value.
    EXPECT_EQ(stored->syncState, SyncState::pendingUpsert);
    EXPECT_EQ(stored->indexState, SourceIndexState::idle);
    EXPECT_EQ(run(f.live->countLiveChannels({QStringLiteral("xt")})), 0);
    EXPECT_EQ(run(f.search->countEntriesByKind(QStringLiteral("xt"))).total, 0);
    ASSERT_EQ(f.h.ops.size(), 1u);
    EXPECT_EQ(f.h.ops[0].data->value(QStringLiteral("is_active")), false);

    // Editing it while off keeps it off, yet still clears and re-syncs it.
    const SourceRecord edited = run(f.ops->updateXtreamSource(
        panel.baseUrl(), QStringLiteral("Renamed"), panel.password(), QStringLiteral("xt"), panel.username()));
    EXPECT_FALSE(edited.isActive);
    EXPECT_EQ(edited.name, u"Renamed");
    const QString forced = QStringLiteral("request:xt:now:force");
    // The edit's refresh goes on after its record was returned. Waiting for it here keeps it from
    // running into the next switch.
    ASSERT_TRUE(eventually([&] { return indexOf(f.events, forced) != -1; }));

    // Nothing was changed but the switch, so the sync is requested without force, in contrast to
    // the edit above.
    run(f.ops->setSourceActive(QStringLiteral("xt"), true));
    EXPECT_NE(indexOf(f.events, QStringLiteral("request:xt:now:plain")), -1);
    EXPECT_TRUE(run(f.store->findSourceRecord(QStringLiteral("xt")))->isActive);
}

// A panel added with a wrong password is stored off; saving the right one switches it on and
// syncs it, while a source the user switched off stays off through the same save.
TEST(SourceListOperations, ASourceOffOnlyForAFailedTestComesOnOnceItsValuesWork)
{
    FakeHttpServer server;
    FakeXtreamPanel panel(server);
    OpsFixture f;
    // Unlike a failed edit of a source that is on, a failed add stores the new record switched
    // off.
    const auto [added, result] = run(
        f.ops->addXtreamSource(panel.baseUrl(), QStringLiteral("Panel"), QStringLiteral("wrong"), panel.username()));
    ASSERT_FALSE(result.ok);
    EXPECT_FALSE(added.isActive);
    EXPECT_EQ(added.health, u"unhealthy");

    // A second wrong password must not switch the source on: the save itself is not enough, the
    // test has to pass.
    const SourceRecord stillWrong = run(f.ops->updateXtreamSource(
        panel.baseUrl(), QStringLiteral("Panel"), QStringLiteral("wronger"), added.id, panel.username()));
    EXPECT_FALSE(stillWrong.isActive);

    // The source was off because its test had failed, so a passing test turns it on. The stored
    // record is read back as well, since the returned one alone would not prove the change was
    // saved.
    const SourceRecord fixed = run(f.ops->updateXtreamSource(panel.baseUrl(), QStringLiteral("Panel"), panel.password(),
                                                             added.id, panel.username()));
    EXPECT_TRUE(fixed.isActive);
    EXPECT_EQ(fixed.health, u"healthy");
    EXPECT_TRUE(run(f.store->findSourceRecord(added.id))->isActive);
    const QString forced = QStringLiteral("request:%1:now:force").arg(added.id);
    ASSERT_TRUE(eventually([&] { return indexOf(f.events, forced) != -1; }));

    // Switched off by the user while healthy: a save that works keeps it off.
    run(f.ops->setSourceActive(added.id, false));
    // The source was healthy when it was switched off. That is what separates this save from the
    // one before, where it was off and unhealthy, so it stays off.
    const SourceRecord kept = run(f.ops->updateXtreamSource(panel.baseUrl(), QStringLiteral("Renamed"),
                                                            panel.password(), added.id, panel.username()));
    EXPECT_FALSE(kept.isActive);
    // Its refresh has run before the fixture goes.
    ASSERT_TRUE(eventually([&] { return std::count(f.events.begin(), f.events.end(), forced) == 2; }));
}

TEST(SourceListOperations, AnAddonMovedToAnotherAddressGetsANewIdAndTheOldOneGoes)
{
    OpsFixture f;
    SourceRecord old;
    old.id = addonSourceId(QStringLiteral("https://addons.example/cinema"));
    old.name = QStringLiteral("Cinema");
    old.type = SourceKind::stremio();
    old.isActive = false;
    old.sortOrder = 4;
    run(f.store->upsertSourceRecord(old));
    EXPECT_EQ(old.id, u"stremio:https___addons_example_cinema");

    // Blanks around the address and the "/manifest.json" at its end don't count, so the same id
    // results and the record is updated in place without a deletion.
    const SourceRecord same =
        run(f.ops->updateAddonSource(QStringLiteral(" https://addons.example/cinema/manifest.json "), old.id));
    EXPECT_EQ(same.id, old.id);
    EXPECT_EQ(indexOf(f.events, QStringLiteral("delete:") + old.id), -1);

    const SourceRecord moved = run(f.ops->updateAddonSource(QStringLiteral("https://Addons.example/Cinema/"), old.id));
    EXPECT_EQ(moved.id, u"stremio:https____ddons_example__inema");
    EXPECT_EQ(moved.name, u"Cinema Addon");
    // The switch and the place in the list are carried over to the new record, so the user's
    // choices survive the change of id.
    EXPECT_FALSE(moved.isActive);
    EXPECT_EQ(moved.sortOrder, 4);
    EXPECT_EQ(moved.configValues.value(QStringLiteral("recordId")), moved.id);
    EXPECT_NE(indexOf(f.events, QStringLiteral("delete:") + old.id), -1);
    EXPECT_EQ(idsOf(run(f.store->listVisibleSourceRecords())), QStringList{moved.id});

    try {
        // A refused add-on throws and is not stored, whereas a refused panel edit is saved as
        // unhealthy. The failure line below is reached if no error comes.
        run(f.ops->updateAddonSource(QStringLiteral("https://broken.example"), moved.id));
        ADD_FAILURE() << "a refused add-on was stored";
    } catch (const AddonValidationError& error) {
        EXPECT_EQ(error.code(), u"INVALID_SOURCE");
        EXPECT_EQ(error.message(), u"No manifest");
    }
    // The failed edit left neither a new record nor a gap: the moved add-on is still the one
    // source.
    EXPECT_EQ(idsOf(run(f.store->listVisibleSourceRecords())), QStringList{moved.id});
}

TEST(SourceListOperations, MissingSourcesAndModulesAreClearErrorsAndAReorderIsStored)
{
    OpsFixture f;
    // Runs the call and gives the code of the AppError it throws, or an empty text when it returns
    // normally. Other exceptions pass through and fail the test.
    auto codeOf = [](auto&& call) -> QString {
        try {
            call();
        } catch (const AppError& error) {
            return error.code();
        }
        return {};
    };
    EXPECT_EQ(codeOf([&] { run(f.ops->testSource(QStringLiteral("nope"))); }), u"SOURCE_NOT_FOUND");
    EXPECT_EQ(codeOf([&] { run(f.ops->updateM3uSource(QStringLiteral("http://x"), {}, QStringLiteral("nope"))); }),
              u"SOURCE_NOT_FOUND");
    SourceRecord odd = sourceRecord(QStringLiteral("odd"));
    // No module is registered for this kind, so the source is found but can't be tested, which is
    // a different error from a missing source.
    odd.type = SourceKind{QStringLiteral("ftp")};
    run(f.store->upsertSourceRecord(odd));
    EXPECT_EQ(codeOf([&] { run(f.ops->testSource(QStringLiteral("odd"))); }), u"SOURCE_TYPE_UNSUPPORTED");

    run(f.store->upsertSourceRecord(sourceRecord(QStringLiteral("a"), QStringLiteral("a"), 1)));
    run(f.store->upsertSourceRecord(sourceRecord(QStringLiteral("b"), QStringLiteral("b"), 2)));
    SourceRecordList order = run(f.store->listVisibleSourceRecords());
    // The list is read as odd, a, b and turned round, so the order stored must be b, a, odd and
    // can't be mistaken for the original one.
    std::reverse(order.begin(), order.end());
    run(f.ops->reorderSources(order));
    EXPECT_EQ(idsOf(run(f.store->listVisibleSourceRecords())),
              (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("odd")}));
    // The reload comes last, after the new order was stored, so the list that is read again
    // already has it.
    EXPECT_EQ(f.events.back(), u"reload");
}

} // namespace
