// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The Simkl link against the local account server on 127.0.0.1: the answers as the app reads
// them, the PIN flow with its refusals and cancels, and the Simkl page on each surface with its
// PIN panel and the dialog that follows a link.

#include "account/account_session.h"
#include "account/profile_screens_environment.h"
#include "account/session_refresh.h"
#include "account/session_sources.h"
#include "account/simkl_state.h"
#include "account/user_data_stores.h"
#include "clock/fake_clock.h"
#include "core/app_language.h"
#include "core/app_services.h"
#include "core/app_toasts.h"
#include "folders/folders.h"
#include "guide/guide_store.h"
#include "guide/guide_store_state.h"
#include "guide/now_next_state.h"
#include "http/http_client.h"
#include "preferences/preferences.h"
#include "secure_store/memory_secure_store.h"
#include "settings/community_invite.h"
#include "settings/settings_state.h"
#include "settings/settings_updates.h"
#include "shell/account_bootstrap.h"
#include "shell/account_flows.h"
#include "shell/app_settings_services.h"
#include "sync/sync_op_queue.h"

#include "account_server.h"
#include "support/log_capture.h"
#include "support/qml_harness.h"
#include "support/qt_print.h"
#include "support/ready_task.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QQmlProperty>
#include <QQuickItem>
#include <QtTest/QTest>

namespace ostrel {
namespace {

// Runs the Qt event loop in slices of up to 20 ms until the condition holds, so replies, timers
// and QML bindings move on between two looks at it. The condition is tested before the clock, so
// one that is already true returns without processing any event. The limit is in milliseconds of
// real time, not of the fixture's fake clock; once it is passed the answer is false and the
// caller's ASSERT or EXPECT reports it.
bool waitUntil(const std::function<bool()>& condition, int limit = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limit)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Text that does not parse as a JSON object gives an empty object and no error, so a slip in a
// literal below shows up as missing fields.
QJsonObject json(const char* text) { return QJsonDocument::fromJson(text).object(); }

TEST(SimklAnswers, AreReadAsTheServerMeantThem)
{
    // Only the boolean true links; the text "true" does not.
    EXPECT_FALSE(simklLinkFromConnection(json(R"({"connected": "true", "user_name": "ana"})")));
    // No "connected" field at all reads the same as not linked.
    EXPECT_FALSE(simklLinkFromConnection(json(R"({})")));
    // One answer mixes right and wrong types on purpose: is_legacy is a real boolean, needs_reauth
    // is the text "yes" and watchlist is the number 1. The checks that follow tell a strict
    // reading of booleans from one that takes anything truthy.
    const SimklLink linked = simklLinkFromConnection(json(
        R"({"connected": true, "user_name": "ana", "is_legacy": true, "needs_reauth": "yes", "account_type": "vip",
            "last_sync_at": "2026-12-03T10:15:00Z", "features": {"scrobbling": true, "watchlist": 1}})"));
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->userName, u"ana"_qs);
    EXPECT_TRUE(linked->isLegacy);
    EXPECT_FALSE(linked->needsReauth);
    EXPECT_EQ(linked->accountType, std::optional<QString>(u"vip"_qs));
    EXPECT_TRUE(linked->features.has(SimklFeature::scrobbling));
    EXPECT_FALSE(linked->features.has(SimklFeature::watchlist)); // 1 is not true
    EXPECT_EQ(linked->lastSyncAt->toUTC().toString(Qt::ISODate), u"2026-12-03T10:15:00Z"_qs);
    // A time that cannot be parsed leaves only lastSyncAt empty. The link itself still stands,
    // which the arrow on the result relies on.
    EXPECT_FALSE(simklLinkFromConnection(json(R"({"connected": true, "last_sync_at": "soon"})"))->lastSyncAt);

    // A poll knows only the name.
    const SimklLink polled = simklLinkFromPoll(json(R"({"connected": true, "user_name": "ana", "is_legacy": true})"));
    ASSERT_TRUE(polled);
    // The input says is_legacy is true, so false here proves that the poll's reader passes the
    // field over.
    EXPECT_FALSE(polled->isLegacy);

    // Without expires_in the lifetime falls back to 900 seconds; the interval of 9 that is present
    // does not stand in for it. The next line shows that a given value wins.
    EXPECT_EQ(SimklPinChallenge::fromJson(json(R"({"user_code": "AB12", "interval": 9})")).expiresIn, 900);
    EXPECT_EQ(SimklPinChallenge::fromJson(json(R"({"expires_in": 65})")).expiresIn, 65);
    // A count the server leaves out is 0, here the Simkl side.
    EXPECT_EQ(SimklSyncPreview::fromJson(json(R"({"ostrel_completed": 3})")), (SimklSyncPreview{3, 0}));
    // All six switches are written, the false ones too. Comparing whole objects catches a key that
    // is missing as well as one that is wrong.
    EXPECT_EQ(SimklFeatures{}.with(SimklFeature::historyImport, true).toJson(),
              json(R"({"scrobbling": false, "history_import": true, "history_export": false,
                       "playback_import": false, "watchlist": false, "ratings": false})"));
}

// Joins an account server in this process to a real API client, a state container and a QML
// window. A test can drive the flows by calling them directly or by clicking through a page, and
// both act on the same container. The sync queue and the guide refresh are replaced by recorders
// that the last test reads.
class SimklTest : public ::testing::Test {
protected:
    // The order of the steps matters: the server must exist before its origin can become the
    // client's base address, the services need the client, and the container needs the services.
    // The container is attached to the QML engine before any test loads a page, since the pages
    // read their state through it.
    SimklTest()
    {
        tools::AccountServerOptions serverOptions;
        serverOptions.passwordIterations = 1000;
        server = std::make_unique<tools::AccountServer>(serverOptions);
        // The server's log is a second source for the PIN, independent of what the app shows. Only
        // the first word after the marker is kept: "linked-service code AB12 for ana" leaves
        // "AB12". Other lines leave the last code as it was.
        server->setLog([this](const QString& line) {
            const QString marker = QStringLiteral("linked-service code ");
            if (line.startsWith(marker))
                lastCode = line.mid(marker.size()).section(QLatin1Char(' '), 0, 0);
        });
        // One HTTP client serves both the API client and the app's services, and it runs on the
        // fake clock and scheduler.
        auto http = std::make_shared<HttpClient>(clock, scheduler);
        ApiClientOptions options;
        options.httpClient = http;
        options.sessionStore = initSessionStore(keychain, reporter, &preferences);
        options.baseAddress = server->origin();
        options.clock = &clock;
        client = initApiClient(reporter, std::move(options));
        services = std::make_unique<AppServices>(
            AppServices{preferences, clock, scheduler, reporter, http, keychain, client, nullptr});
        std::vector<Override> overrides{
            appAccountSessionHooks(),
            appSourceStoreScope(),
            appAccountProfilesView(),
            appProfileScreensEnvironment(),
            appSettingsServices(),
            shellSurfaceSource.overrideWith([this](Ref&) { return surface; }),
            syncOpQueueSource.overrideWith([this](Ref&) {
                // Each operation is kept in the order it arrives and answered with a task that is
                // already done, so the code that awaits the queue goes on at once.
                return SyncOpQueueCallback([this](SyncOp op) {
                    queued.push_back(std::move(op));
                    return test::readyDone();
                });
            }),
            guideRefreshRequest.overrideWith([this](Ref&) {
                // A request becomes one line of text: the ids joined by commas, with " forced"
                // added when force is set. The id usr_1 with force gives "usr_1 forced", the text
                // the settings test looks for.
                return GuideRefreshRequest([this](QStringList ids, bool force) {
                    guideRefreshes.append(ids.join(u',') + (force ? u" forced"_qs : QString()));
                    return test::readyDone();
                });
            }),
            userDataDatabasePath.overrideWithValue(dir.file(QStringLiteral("ostrel_sync.db"))),
            guideMetaReaderState.overrideWith([this](Ref&) {
                return std::make_shared<GuideStore>(
                    GuideStore::Options{.http = {}, .reporter = &reporter, .clock = &clock, .supportDirectory = {}});
            }),
        };
        container = std::make_unique<StateContainer>(scheduler, std::move(overrides), FailureObserver{},
                                                     ContainerServices::of(*services));
        container->attach(harness.engine());
        // The texts compared below are English unless a test changes the language itself.
        AppLanguage::of(harness.engine()).setLanguage(OstrelLocale::en);
    }

    // Registers an account and waits until the profiles view has its bootstrap and is no longer
    // loading, so that a test starts from a settled session. An ASSERT in a helper such as this
    // one ends only the helper: the failure is recorded, but the calling test goes on.
    void signUp()
    {
        test::waitFor(container->notifier(accountSessionState)
                          .signUpWithEmail(QStringLiteral("Ostrel Linux"), QStringLiteral("ana@example.com"),
                                           QStringLiteral("long enough")));
        ASSERT_TRUE(container->read(accountSessionState));
        // The bootstrap is read again so that it belongs to the session just opened and not to a
        // reading from before it.
        container->invalidateState(accountBootstrapState);
        ASSERT_TRUE(waitUntil([&] {
            const AccountProfilesView view = container->read(accountProfilesView);
            return view.hasBootstrap && !view.loading;
        }));
    }
    // Empty while the state holds no data value. The helpers below all go through here, so each
    // look reads the container afresh.
    std::optional<SimklConnectionState> simkl() { return container->read(simklState).dataValue(); }
    // Tells whether the connection state is of the given kind; a state without data matches none.
    // The two failure kinds are looked up through simklConnectionFailure, the rest are
    // alternatives of the variant. The choice is made at compile time because
    // std::holds_alternative does not compile for a type the variant does not list.
    template <typename T> bool is()
    {
        const std::optional<SimklConnectionState> state = simkl();
        if constexpr (std::is_same_v<T, SimklPinStartFailed> || std::is_same_v<T, SimklCodeRefused>)
            return state && simklConnectionFailure<T>(*state);
        else
            return state && std::holds_alternative<T>(*state);
    }
    // A state that already matches answers at once, without waiting for a refresh that may be
    // under way.
    template <typename T> bool becomes()
    {
        return waitUntil([&] { return is<T>(); });
    }
    // Gives empty text when no PIN is pending, where a bare std::get would throw.
    QString pendingCode() { return is<SimklPinPending>() ? std::get<SimklPinPending>(*simkl()).userCode : QString(); }
    // Runs the whole PIN flow without a page. The approval has to come before the poll, because a
    // poll for a code not yet approved leaves the state pending. The code can be read a second
    // time for the poll because approving it on the server does not touch the app's state.
    void link()
    {
        test::waitFor(startSimklPinFlow(container.get()));
        ASSERT_TRUE(is<SimklPinPending>());
        ASSERT_TRUE(server->approveSimkl(pendingCode()));
        test::waitFor(onSimklPinPolled(container.get(), pendingCode()));
        ASSERT_TRUE(is<SimklConnected>());
    }

    // Loads the given QML in a window of the given size, by default the Simkl page. The surface is
    // set twice, for the C++ side through the overridden source and for QML through Theme.surface,
    // and the two must agree. A name other than "tv" or "mobile" counts as desktop on the C++
    // side. False means the QML did not load, and the harness then holds the errors.
    bool show(const QString& surfaceName, QSize size = QSize(1280, 800),
              const QString& body =
                  QStringLiteral("SimklSettingsScreen { objectName: \"screen\"; anchors.fill: parent; focus: true }"))
    {
        // Set before the load, so that a page which asks for the surface while it is being built
        // gets the right one.
        surface = surfaceName == u"tv"       ? AppSurface::tv
                  : surfaceName == u"mobile" ? AppSurface::mobile
                                             : AppSurface::desktop;
        // Both arguments go into a single arg call, which fills the places in one pass: a percent
        // sign with a digit inside the body is left alone.
        const QByteArray qml = QStringLiteral(R"(
import QtQuick
import Ostrel.Design
import Ostrel.Settings
import Ostrel.Shell
Item {
    Component.onCompleted: Theme.surface = "%1"
    Rectangle { anchors.fill: parent; color: Theme.backdrop }
    %2
})")
                                   .arg(surfaceName, body)
                                   .toUtf8();
        const bool loaded = harness.loadData(qml, {}, size);
        harness.settle(50);
        return loaded;
    }
    QQuickItem* item(const QString& name) { return harness.find<QQuickItem>(name); }
    // An item counts as shown when it exists, has some width, and is visible together with each of
    // its parents. Opacity and position are not looked at, so an item that is faded or scrolled
    // out of view still counts.
    bool shown(const QString& name)
    {
        QQuickItem* found = item(name);
        if (!found || found->width() <= 0)
            return false;
        for (QQuickItem* up = found; up; up = up->parentItem())
            if (!up->isVisible())
                return false;
        return true;
    }
    // A missing item and an item without a text property both give empty text, so a comparison
    // with real words fails without a crash.
    QString text(const QString& name)
    {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QString();
    }
    // Sends a real mouse click to the middle of the item in window coordinates. The item must
    // therefore lie inside the window with nothing on top that takes the click.
    void click(const QString& name)
    {
        QQuickItem* target = item(name);
        ASSERT_TRUE(target) << name.toStdString();
        const QPoint at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mouseClick(harness.window(), Qt::LeftButton, {}, at);
        harness.settle(30);
    }
    // Saves a picture under the screenshot folder, in a subfolder for each test. The harness
    // settles first so that movement can come to rest; the picture is not compared with anything.
    void shot(const QString& test, const QString& name)
    {
        harness.settle(300);
        const QString folder = QStringLiteral(OSTREL_SCREENSHOT_DIR) + QLatin1Char('/') + test;
        QDir().mkpath(folder);
        harness.savePng(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    // Titles are always put into English here, whatever language the app is set to, so a test that
    // runs in French still looks for the English words.
    QStringList toastTitles()
    {
        QStringList titles;
        for (const AppToast& toast : container->read(appToastsSource))
            titles.append(toast.titleFor(l10nForLanguage(OstrelLocale::en)));
        return titles;
    }

    // The order of these members is part of the design: each may use those above it, as the
    // scheduler uses the clock and the preferences use the folder, the scheduler and the clock.
    // Destruction runs the other way, so the QML harness goes first, then the container, and only
    // then the services, client and server they rely on.
    test::LogCapture log;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    test::TempDir dir;
    ScopedFoldersRoot root{dir.path()};
    // Drops what the app reports, so a reported failure does not fail a test by itself; the tests
    // judge by the resulting state.
    class : public AppErrorReporter {
        void reportOperationFailure(std::exception_ptr, const QString&, const QVariantMap&, bool,
                                    const QStringList&) override
        {
        }
    } reporter;
    Preferences preferences{dir.file(QStringLiteral("preferences.json")), scheduler, clock};
    std::shared_ptr<MemorySecureStore> keychain = std::make_shared<MemorySecureStore>();
    std::unique_ptr<tools::AccountServer> server;
    QString lastCode;
    std::vector<SyncOp> queued;
    // Read by the container's override through the fixture, so show() can change it after the
    // constructor has run.
    AppSurface surface = AppSurface::desktop;
    QStringList guideRefreshes;
    std::shared_ptr<ApiClient> client;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<StateContainer> container;
    test::QmlHarness harness;
};

// No page is loaded, so no timer polls on its own: each poll is an explicit call and the order of
// events is fixed.
TEST_F(SimklTest, APinLinksTheAccountAndARelinkCanBeCancelledBackToTheLink)
{
    // Nobody signed in: not linked, and the server is not asked.
    container->read(simklState);
    ASSERT_TRUE(becomes<SimklNotConnected>());
    // The count is taken after the state has settled; before that, zero would prove nothing.
    EXPECT_EQ(server->http().requestCount(QStringLiteral("/v1/simkl/connection")), 0);

    signUp();
    // The state was settled without a session and has to be read again now that there is one.
    container->invalidateState(simklState);
    ASSERT_TRUE(becomes<SimklNotConnected>());
    // An empty feature map sends nothing (no client here at all, so a request would throw).
    EXPECT_NO_THROW(test::waitFor(SimklApi::saveSimklFeatures(nullptr, {})));

    test::waitFor(startSimklPinFlow(container.get()));
    ASSERT_TRUE(is<SimklPinPending>());
    const QString code = pendingCode();
    EXPECT_EQ(code, lastCode);
    EXPECT_EQ(std::get<SimklPinPending>(*simkl()).expiresIn, 900);
    // Not approved yet: the poll changes nothing.
    test::waitFor(onSimklPinPolled(container.get(), code));
    EXPECT_TRUE(is<SimklPinPending>());

    ASSERT_TRUE(server->approveSimkl(code));
    test::waitFor(onSimklPinPolled(container.get(), code));
    ASSERT_TRUE(is<SimklConnected>());
    EXPECT_EQ(std::get<SimklConnected>(*simkl()).account.userName, u"ana"_qs);
    EXPECT_EQ(std::get<SimklConnected>(*simkl()).account.accountType, std::optional<QString>(u"free"_qs));
    // The mark of a new link is handed out once: the first call takes it and the second finds it
    // gone.
    EXPECT_TRUE(container->notifier(simklState).takeJustConnected());
    EXPECT_FALSE(container->notifier(simklState).takeJustConnected());

    test::waitFor(toggleSimklFeature(container.get(), SimklFeature::watchlist, true));
    EXPECT_TRUE(std::get<SimklConnected>(*simkl()).account.features.has(SimklFeature::watchlist));
    // The check above could be met by the app's own copy of the switch. Reading the state again
    // brings the value back from the server.
    container->invalidateState(simklState);
    ASSERT_TRUE(waitUntil([&] {
        return is<SimklConnected>() && std::get<SimklConnected>(*simkl()).account.features.has(SimklFeature::watchlist);
    })) << "the server keeps the switch";

    // A re-link cancelled gives the link back.
    test::waitFor(startSimklPinFlow(container.get()));
    ASSERT_TRUE(is<SimklPinPending>());
    // The cancel is not a task to wait for; its effect is checked straight after the call.
    cancelSimklPinFlow(*container);
    EXPECT_TRUE(is<SimklConnected>());

    test::waitFor(disconnectSimklAccount(container.get()));
    EXPECT_TRUE(is<SimklNotConnected>());
    container->invalidateState(simklState);
    EXPECT_TRUE(becomes<SimklNotConnected>());

    // The new link comes in by sync before the poll sees it: it is this code's link all the same,
    // and the poll that follows changes nothing more.
    test::waitFor(startSimklPinFlow(container.get()));
    const QString again = pendingCode();
    ASSERT_TRUE(server->approveSimkl(again));
    // Reading the connection again stands in for the sync: the app learns of the link without a
    // poll while its PIN is still pending.
    container->invalidateState(simklState);
    ASSERT_TRUE(becomes<SimklConnected>());
    EXPECT_TRUE(container->notifier(simklState).takeJustConnected());
    // The mark was taken just above. This late poll for the same code must not set it a second
    // time.
    test::waitFor(onSimklPinPolled(container.get(), again));
    EXPECT_FALSE(container->notifier(simklState).takeJustConnected());
    // A read of the link outside a PIN flow is no new link.
    container->invalidateState(simklState);
    ASSERT_TRUE(becomes<SimklConnected>());
    EXPECT_FALSE(container->notifier(simklState).takeJustConnected());
}

// Plays the same refusal twice, once after a cancel and once with the code still pending. The
// second half shows what the first would have looked like had the late answer been applied.
TEST_F(SimklTest, ARefusedCodeEndsTheFlowOnlyWhileItIsStillShown)
{
    signUp();
    test::waitFor(startSimklPinFlow(container.get()));
    const QString first = pendingCode();
    ASSERT_TRUE(server->refuseSimkl(first));
    // The user cancelled before the poll's answer: the refusal leaves the state alone.
    cancelSimklPinFlow(*container);
    test::waitFor(onSimklPinPolled(container.get(), first));
    EXPECT_TRUE(is<SimklNotConnected>());

    // Starting again also shows that a cancelled flow does not stand in the way of the next one.
    test::waitFor(startSimklPinFlow(container.get()));
    const QString second = pendingCode();
    ASSERT_TRUE(server->refuseSimkl(second));
    test::waitFor(onSimklPinPolled(container.get(), second));
    EXPECT_TRUE(is<SimklCodeRefused>());
}

// Goes through the page alone: the flow starts with a click and the link is found by the page's
// own poll, with no direct call to onSimklPinPolled.
TEST_F(SimklTest, OnTheDesktopThePinPanelLinksAndTheDialogOffersTheFirstExport)
{
    signUp();
    ASSERT_TRUE(show(QStringLiteral("desktop"))) << harness.errors().toStdString();
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("simkl:connect")); }));
    shot(QStringLiteral("SimklDesktop"), QStringLiteral("1-not-connected"));

    click(QStringLiteral("simkl:connect"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("simkl:pin-panel")); }));
    const QString code = text(QStringLiteral("simkl:code-text"));
    EXPECT_EQ(code, lastCode);
    EXPECT_EQ(text(QStringLiteral("simkl:address")), server->origin() + QStringLiteral("/simkl"));
    // The 900 seconds of the code are written as minutes and seconds. The countdown runs while the
    // panel is open, so the full 15:00 can only be seen right after it appears.
    EXPECT_EQ(text(QStringLiteral("simkl:waiting")), u"Waiting… (15:00)"_qs);
    shot(QStringLiteral("SimklDesktop"), QStringLiteral("2-pin"));

    // Copying on the desktop says nothing.
    click(QStringLiteral("simkl:code"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), code);
    EXPECT_FALSE(toastTitles().contains(u"Code copied"_qs));
    // On this surface the changed icon is the sign that the copy worked.
    EXPECT_EQ(item(QStringLiteral("simkl:copy-icon"))->property("name").toString(), u"icon.check"_qs);

    // The person allows the link on the service's page; the next poll (5 s) finds it.
    ASSERT_TRUE(server->approveSimkl(code));
    // Twelve seconds leave room for two polls: if one just misses the approval, the next comes 5 s
    // later, still within the limit.
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("simkl:connected-dialog")); }, 12000));
    // Nothing watched anywhere: straight to the last word.
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("simkl:dialog-done")); }));
    shot(QStringLiteral("SimklDesktop"), QStringLiteral("3-connected-dialog"));
    click(QStringLiteral("simkl:dialog-done"));
    EXPECT_FALSE(shown(QStringLiteral("simkl:connected-dialog")));

    EXPECT_EQ(text(QStringLiteral("simkl:status")), u"Connected"_qs);
    EXPECT_EQ(text(QStringLiteral("simkl:user")), u"ana"_qs);
    EXPECT_TRUE(shown(QStringLiteral("simkl:feature:scrobbling")));
    click(QStringLiteral("simkl:feature:scrobbling"));
    ASSERT_TRUE(
        waitUntil([&] { return item(QStringLiteral("simkl:feature:scrobbling"))->property("value").toBool(); }));
    click(QStringLiteral("simkl:export"));
    ASSERT_TRUE(waitUntil([&] { return toastTitles().contains(u"Nothing to send"_qs); }));
    shot(QStringLiteral("SimklDesktop"), QStringLiteral("4-connected"));

    // One click is enough; no confirmation comes between it and the connect button.
    click(QStringLiteral("simkl:disconnect"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("simkl:connect")); }));
}

// The link is made and the language set before the page loads, so it opens as connected and in
// French.
TEST_F(SimklTest, OnTvTheCodeIsFocusedAndAnExpiredRelinkReturnsToTheLink)
{
    signUp();
    link();
    AppLanguage::of(harness.engine()).setLanguage(OstrelLocale::fr);
    ASSERT_TRUE(show(QStringLiteral("tv"), QSize(1280, 720))) << harness.errors().toStdString();
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("simkl:feature:scrobbling")); }));
    EXPECT_EQ(text(QStringLiteral("simkl:status")), u"Connecté"_qs);
    shot(QStringLiteral("SimklTv"), QStringLiteral("1-connected-fr"));

    // A re-link whose code runs out gives the link back.
    test::waitFor(startSimklPinFlow(container.get()));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("simkl:pin-panel")); }));
    QQuickItem* panel = item(QStringLiteral("simkl:pin-panel"));
    // Writing the remaining time directly spares the test the real countdown. 65 seconds are one
    // minute and five seconds, and both parts are padded to two digits: 01:05.
    panel->setProperty("secondsLeft", 65);
    harness.settle(20);
    EXPECT_EQ(text(QStringLiteral("simkl:waiting")), u"En attente… (01:05)"_qs);
    // The Return key goes to whatever has the focus, so the code must hold it before the key is
    // sent.
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("simkl:code"))->property("focused").toBool(); }));
    shot(QStringLiteral("SimklTv"), QStringLiteral("2-pin-fr"));
    harness.sendKey(Qt::Key_Return);
    // Here the copy is confirmed by a toast, which the desktop leaves out.
    EXPECT_TRUE(toastTitles().contains(u"Code copied"_qs));

    // With one second left the panel's own countdown ends the flow. The page returns to the
    // connected view because the flow was started on top of an existing link.
    panel->setProperty("secondsLeft", 1);
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("simkl:feature:scrobbling")); }, 4000));
    EXPECT_TRUE(is<SimklConnected>());
}

TEST_F(SimklTest, OnMobileAFailedExportKeepsItsStepUntilSkipped)
{
    signUp();
    ASSERT_TRUE(show(QStringLiteral("mobile"), QSize(400, 800))) << harness.errors().toStdString();
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("simkl:connect")); }));
    harness.settle(600); // the page's entrance takes no taps while it comes in
    click(QStringLiteral("simkl:connect"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("simkl:pin-panel")); }));
    shot(QStringLiteral("SimklMobile"), QStringLiteral("1-pin"));

    // Two titles watched here, and an export the server turns down.
    server->http().route("POST", "/v1/simkl/sync/preview", [](const test::RecordedRequest&) {
        return test::FakeResponse::json(R"({"ostrel_completed": 2, "simkl_completed": 1})");
    });
    server->http().route("POST", "/v1/simkl/sync/export", [](const test::RecordedRequest&) {
        return test::FakeResponse::json(R"({"error": {"code": "HTTP_503", "message": "busy"}})", 503);
    });
    ASSERT_TRUE(server->approveSimkl(text(QStringLiteral("simkl:code-text"))));
    container->read(simklState);
    // The poll is made by hand with the code shown on the panel, so the test need not wait for the
    // page's timer.
    test::waitFor(onSimklPinPolled(container.get(), text(QStringLiteral("simkl:code-text"))));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("simkl:dialog-confirm")); }));
    // The same dialog object is kept through all the steps; its message changes, the object does
    // not.
    QQuickItem* dialog = item(QStringLiteral("simkl:connected-dialog"));
    EXPECT_TRUE(dialog->property("message").toString().startsWith(u"2 items watched in Ostrel."_qs));
    click(QStringLiteral("simkl:dialog-confirm"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("simkl:dialog-error")); }));
    EXPECT_TRUE(text(QStringLiteral("simkl:dialog-error")).startsWith(u"Export failed: "_qs));
    // The message still speaks of the 2 items, so the failure has not moved the dialog on.
    EXPECT_TRUE(dialog->property("message").toString().startsWith(u"2 items"_qs));
    shot(QStringLiteral("SimklMobile"), QStringLiteral("2-export-failed"));

    // Skipping leaves the failed export behind and goes on to the one entry found on the Simkl
    // side.
    click(QStringLiteral("simkl:dialog-skip"));
    EXPECT_FALSE(shown(QStringLiteral("simkl:dialog-error")));
    EXPECT_TRUE(dialog->property("message").toString().startsWith(u"1 entry found on your Simkl account."_qs));
}

// On TV the About page's Discord row opens the side panel with the invitation's QR code instead
// of a browser; Back closes it.
TEST_F(SimklTest, OnTvTheDiscordRowOpensThePanelWithTheInvitationsCode)
{
    ASSERT_TRUE(show(QStringLiteral("tv"), QSize(1280, 720),
                     QStringLiteral("AboutPage { anchors.fill: parent }\n"
                                    "DiscordPanel { anchors.fill: parent }")))
        << harness.errors().toStdString();
    ASSERT_TRUE(item(QStringLiteral("about:discord")));
    EXPECT_FALSE(shown(QStringLiteral("discord-panel:sheet")));
    int reported = 0;
    // The counter replaces the sink before the row is used, or the one call would be missed.
    container->notifier(discordOpenedSink).setState(DiscordOpenedSink([&] { ++reported; }));
    // The row's signal is raised directly, so the test does not depend on where the focus is.
    QMetaObject::invokeMethod(item(QStringLiteral("about:discord")), "activated");
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("discord-panel:sheet")); }));
    // The audience measurement hears of it on TV too.
    EXPECT_EQ(reported, 1);
    // The item's name carries the full address behind the code, while the text beside it leaves
    // out the scheme.
    EXPECT_TRUE(item(QStringLiteral("discord-qr:https://ostrel.app/discord")));
    EXPECT_EQ(text(QStringLiteral("discord-panel:address")), u"ostrel.app/discord"_qs);
    shot(QStringLiteral("DiscordTv"), QStringLiteral("panel"));
    harness.sendKey(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !shown(QStringLiteral("discord-panel:sheet")); }));
}

// The legal documents are read in the app from the makers' site (here the account server): the
// notice on the desktop, a document named by the location, a QR code on TV, and the error panel
// with its retry when the site cannot be reached. The document panel switches by arrow keys.
TEST_F(SimklTest, TheLegalDocumentsAreReadInTheAppOrAsAQrCodeOnTv)
{
    // Points the documents at the local server before any page loads, and is removed again at the
    // end because the environment is shared by the whole process.
    qputenv("OSTREL_LEGAL_BASE", server->origin().toUtf8());
    ASSERT_TRUE(show(QStringLiteral("desktop"), QSize(1280, 800),
                     QStringLiteral("LegalSettingsPage { anchors.fill: parent; route: ({ document: \"terms\" }) }")))
        << harness.errors().toStdString();
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("legal:text")); }));
    EXPECT_TRUE(text(QStringLiteral("legal:text")).contains(u"This local document stands in"_qs));
    EXPECT_FALSE(text(QStringLiteral("legal:text")).contains(u"color:red"_qs));
    shot(QStringLiteral("LegalDocuments"), QStringLiteral("desktop-terms"));

    // Changed before the next load. The French heading, and the lang=fr in the TV code further
    // down, show that the document follows the app's language.
    AppLanguage::of(harness.engine()).setLanguage(OstrelLocale::fr);
    ASSERT_TRUE(
        show(QStringLiteral("mobile"), QSize(400, 800), QStringLiteral("LegalSettingsPage { anchors.fill: parent }")));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("legal:text")); }));
    EXPECT_TRUE(text(QStringLiteral("legal:text")).contains(u"Mentions légales"_qs));
    shot(QStringLiteral("LegalDocuments"), QStringLiteral("mobile-notice-fr"));

    ASSERT_TRUE(
        show(QStringLiteral("tv"), QSize(1280, 720), QStringLiteral("LegalSettingsPage { anchors.fill: parent }")));
    // Without a document in the route the page falls back to the legal notice. The code holds the
    // full address with its language, while the label keeps only host and path, with no scheme,
    // port, closing slash or query.
    EXPECT_TRUE(item(QStringLiteral("legal-qr:") + server->origin() + QStringLiteral("/legal-notice/?lang=fr")));
    EXPECT_EQ(text(QStringLiteral("legal-qr:label")), QStringLiteral("127.0.0.1/legal-notice"));
    shot(QStringLiteral("LegalDocuments"), QStringLiteral("tv-notice-qr"));

    // The panel of the TV consent screen: Right goes to the privacy policy, a second Right stays.
    AppLanguage::of(harness.engine()).setLanguage(OstrelLocale::en);
    ASSERT_TRUE(show(QStringLiteral("tv"), QSize(1280, 720),
                     QStringLiteral("LegalDocumentPanel { objectName: \"panel\"; anchors.fill: parent }")));
    QObject* panel = harness.find<QObject>(QStringLiteral("panel"));
    // A QML function with untyped parameters takes QVariant, so the text has to be wrapped for
    // invokeMethod to find it.
    QMetaObject::invokeMethod(panel, "showLegalDocumentDialog", Q_ARG(QVariant, QVariant(u"legal-notice"_qs)));
    EXPECT_EQ(panel->property("tab").toInt(), 0);
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("legal-panel:text")); }));
    // Left on the first tab stays there; the tabs do not wrap around.
    harness.sendKey(Qt::Key_Left);
    EXPECT_EQ(panel->property("tab").toInt(), 0);
    harness.sendKey(Qt::Key_Right);
    harness.sendKey(Qt::Key_Right);
    EXPECT_EQ(panel->property("tab").toInt(), 1);
    ASSERT_TRUE(waitUntil([&] { return text(QStringLiteral("legal-panel:text")).contains(u"Privacy policy"_qs); }));
    harness.sendKey(Qt::Key_Down);
    shot(QStringLiteral("LegalDocuments"), QStringLiteral("tv-panel-privacy"));

    // Nothing answers: the panel shows the QR code, the page its error and retry.
    qputenv("OSTREL_LEGAL_BASE", "http://127.0.0.1:9");
    // Going back to the notice loads it from the address now set, so the failure shows without
    // opening the panel again.
    harness.sendKey(Qt::Key_Left);
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("legal-panel:qr")); }));
    shot(QStringLiteral("LegalDocuments"), QStringLiteral("tv-panel-qr"));
    ASSERT_TRUE(show(QStringLiteral("desktop"), QSize(1280, 800),
                     QStringLiteral("LegalSettingsPage { anchors.fill: parent }")));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("legal:error")); }));
    shot(QStringLiteral("LegalDocuments"), QStringLiteral("desktop-error"));
    qputenv("OSTREL_LEGAL_BASE", server->origin().toUtf8());
    QObject* page = harness.find<QObject>(QStringLiteral("route:settings-legal"));
    // The reload is called on the page's document object while the page stays open, which shows
    // that the same page recovers from its error once the address answers.
    QMetaObject::invokeMethod(page->property("document").value<QObject*>(), "reload");
    EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("legal:text")); }));
    qunsetenv("OSTREL_LEGAL_BASE");
}

// The app's wiring of a settings change: the profile's settings reach the account server, each
// synced field goes to the sync queue, and a change of the guide list refreshes the guides.
TEST_F(SimklTest, ASettingsChangeReachesTheQueueTheAccountServerAndTheGuides)
{
    signUp();
    // The profile is made through the API itself, and its id is taken from the server's answer for
    // the selection that follows.
    const QString profile = test::waitFor(client->apiSendJson(QStringLiteral("/v1/me/profiles"), true,
                                                              QJsonObject{{QStringLiteral("name"), u"Salon"_qs}}))
                                .value(QStringLiteral("id"))
                                .toString();
    test::waitFor(selectProfile(container.get(), profile, std::nullopt));
    ContainerSettingsState settings(*container);
    // The settings have to be loaded before they are changed. The queue is then emptied, so that
    // the count of one below covers this change alone.
    test::waitFor(container->future(settingsState));
    queued.clear();

    test::waitFor(
        updateLocalSettingsWith(&settings, LocalSettingsChanges{.preferredAudioLanguageCode = u"fr"_qs}, true));
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].kind, SyncEntity::setting);
    EXPECT_EQ(queued[0].identity.text(u"field_key"), std::optional<QString>(u"preferred_audio_language_code"_qs));
    // The server's copy is fetched again on each look until the change has arrived, as the sending
    // is not waited for here.
    EXPECT_TRUE(waitUntil([&] {
        return test::waitFor(client->getJson(QStringLiteral("/v1/profile/settings"), true))
                   .value(QStringLiteral("preferred_audio_language_code"))
                   .toString() == u"fr"_qs;
    })) << "the profile's settings are sent at once";
    // A change of the audio language must leave the guides alone. This has to be checked before
    // the guide list is touched.
    EXPECT_TRUE(guideRefreshes.isEmpty());

    GuideLink mine;
    mine.id = QStringLiteral("usr_1");
    mine.url = QStringLiteral("http://127.0.0.1:9/guide.xml");
    mine.label = QStringLiteral("Mine");
    test::waitFor(setEpgGuides(&settings, std::vector<GuideLink>{mine}));
    EXPECT_TRUE(waitUntil([&] { return guideRefreshes.contains(u"usr_1 forced"_qs); }))
        << guideRefreshes.join(u'|').toStdString();
    // Looks for the guide field anywhere in the queue, which by now also holds the earlier
    // language change.
    EXPECT_TRUE(std::any_of(queued.begin(), queued.end(), [](const SyncOp& op) {
        return op.identity.text(u"field_key") == std::optional<QString>(u"epg_guides"_qs);
    }));
}

} // namespace
} // namespace ostrel
