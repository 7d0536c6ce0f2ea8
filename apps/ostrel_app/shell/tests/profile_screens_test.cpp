// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The profile screens on each surface, driven by keys and taps against the local account
// server on 127.0.0.1: the picker with its PIN entry, the editor and the first-profile step.

#include "account/account_scope.h"
#include "account/account_service.h"
#include "account/ostrel_api_exception.h"
#include "account/profile_gate.h"
#include "account/profile_screens_environment.h"
#include "account/session_refresh.h"
#include "account/session_sources.h"
#include "account/user_data_stores.h"
#include "clock/fake_clock.h"
#include "core/app_language.h"
#include "core/app_services.h"
#include "folders/folders.h"
#include "guide/guide_store.h"
#include "guide/guide_store_state.h"
#include "http/http_client.h"
#include "preferences/preferences.h"
#include "secure_store/memory_secure_store.h"
#include "settings/settings_state.h"
#include "shell/account_bootstrap.h"
#include "shell/account_flows.h"
#include "shell/startup_profile_sync.h"
#include "sources/onboarding_progress_state.h"
#include "sources/source_records_store.h"
#include "sources/source_state.h"
#include "sync/sync_op_queue.h"

#include "account_server.h"
#include "account_test_client.h"
#include "support/log_capture.h"
#include "support/qml_harness.h"
#include "support/qt_print.h"
#include "support/ready_task.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <iostream>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QQmlProperty>
#include <QQuickItem>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace ostrel {
namespace {

// Polls in real time, not on the fixture's FakeClock: the condition is tested, then Qt's events
// run, until it holds or ten seconds have passed. A timeout only returns false, so the caller must
// wrap the call in ASSERT_TRUE or EXPECT_TRUE to make it fail the test. The condition runs once
// per pass, so it has to bear being repeated; several here send a request to the server each time.
bool waitUntil(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // The limit is looked at between passes, so a condition that itself waits can stretch the
        // total beyond ten seconds.
        if (timer.elapsed() > 10000)
            return false;
        // The 20 ms bounds one round of event handling, so a steady stream of events cannot keep
        // the condition from being tested again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Runs the real screens in a QML harness over a StateContainer whose storage, keychain and clock
// belong to the test, while accounts and profiles live on the local server. A test usually signs
// up through the container, makes profiles directly on the server, calls waitForBootstrap so the
// app learns of them, and only then shows a screen. Results are checked on three sides: the items
// on screen, the container's state and the server's own answer.
class ProfileScreensTest : public ::testing::Test {
protected:
    ProfileScreensTest()
    {
        // The tests' direct requests use this client, taken from the setup that also supplies the
        // container's services. Authorised calls need signUp to have run first.
        client = setup.client;
        std::vector<Override> overrides{
            appAccountSessionHooks(),
            appSourceStoreScope(),
            appAccountProfilesView(),
            appProfileScreensEnvironment(),
            settingsRepositorySource.overrideWith(
                [this](Ref&) { return SettingsRepository(preferences, reporter, {}, {}, clock); }),
            sourceSecretKeeperSource.overrideWith(
                [this](Ref&) { return std::make_shared<SourceSecretKeeper>(keychain); }),
            syncOpQueueSource.overrideWith(
                [](Ref&) { return SyncOpQueueCallback([](SyncOp) { return test::readyDone(); }); }),
            userDataDatabasePath.overrideWithValue(dir.file(QStringLiteral("ostrel_sync.db"))),
            guideMetaReaderState.overrideWith([this](Ref&) {
                // The store gets pointers to the fixture's reporter and clock, which is sound
                // because both are declared before the container and so outlive it.
                return std::make_shared<GuideStore>(
                    GuideStore::Options{.http = {}, .reporter = &reporter, .clock = &clock, .supportDirectory = {}});
            }),
        };
        // Built here and not in the member list because the overrides capture this and must be
        // complete before they are moved in. The lambdas may run later, when a state is first
        // read, so what they use has to live as long as the container.
        container = std::make_unique<StateContainer>(scheduler, std::move(overrides), FailureObserver{},
                                                     ContainerServices::of(*setup.services));
        // The engine must know the container before a screen is loaded. The language is fixed as
        // well, since many checks compare whole English sentences; the French tests switch it
        // after this.
        container->attach(harness.engine());
        AppLanguage::of(harness.engine()).setLanguage(OstrelLocale::en);
    }

    // Reads through the session without a check, so it may be called only while someone is signed
    // in.
    QString userId() { return container->read(accountSessionState)->user.id; }
    // Goes straight to the server and returns the new profile's id. The container is not told, so
    // a test calls waitForBootstrap afterwards if the screen has to list the profile.
    QString createProfile(const QString& name, const QString& pin = {}, const QString& avatar = {})
    {
        return test::createServerProfile(*client, name, pin, avatar);
    }
    // The profile the server gives every new account, renamed (and given an avatar) as the
    // first-profile page would.
    QString firstProfile(const QString& name, const QString& avatar = {})
    {
        // Relies on the server listing the account's own first profile at index 0, so call it
        // after signUp.
        const QString id = serverProfiles()[0].toObject().value(QStringLiteral("id")).toString();
        // The avatar is sent only when one is given. firstProfile("Living room") sends just the
        // name, which leaves the avatar the server chose; the editor test counts on this when it
        // still finds "profile_red".
        QJsonObject body{{QStringLiteral("name"), name}};
        if (!avatar.isEmpty())
            body.insert(QStringLiteral("avatar_key"), avatar);
        test::waitFor(client->apiSendJsonAuthorised(QStringLiteral("/v1/me/profiles/") + id, body));
        return id;
    }
    // Asks the server anew on each call, so it shows what was really stored and not what the app
    // believes. Order matters to the callers: index 0 is the account's first profile and index 1
    // the one created after it. A reply without the list reads as an empty array.
    QJsonArray serverProfiles()
    {
        return test::waitFor(client->getJson(QStringLiteral("/v1/me/bootstrap"), true))
            .value(QStringLiteral("profiles"))
            .toArray();
    }
    void signUp(const QString& email)
    {
        // The password "long enough" has 11 characters, above the minimum of 8 that the password
        // dialog names. Later steps type the same words as the account's current password, so
        // changing them here breaks those tests.
        test::waitFor(container->notifier(accountSessionState)
                          .signUpWithEmail(QStringLiteral("Ostrel Linux"), email, QStringLiteral("long enough")));
        // An ASSERT in a helper leaves only the helper; the test goes on, already marked as
        // failed.
        ASSERT_TRUE(container->read(accountSessionState));
    }
    void waitForBootstrap()
    {
        // Drops the bootstrap read earlier, so that profiles made or renamed directly on the
        // server are fetched. Without this a screen could be shown with the list from before those
        // requests.
        container->invalidateState(accountBootstrapState);
        ASSERT_TRUE(waitUntil([&] {
            const AccountProfilesView view = container->read(accountProfilesView);
            return view.hasBootstrap && !view.loading;
        }));
    }

    // The route is JavaScript source, not a value. Its outer parentheses matter: a bare { } after
    // "route:" would be read as a block of statements, while ({ }) is an object. Because it is
    // evaluated inside this document, a route can name the navigator by its id, as "({ navigator:
    // navigator })" does. Returns false when the QML did not load, and callers then print the
    // harness's errors.
    bool show(const QString& screen, const QString& surface, const QString& route = QStringLiteral("({})"),
              QSize size = QSize(1280, 800))
    {
        // The three texts go in with a single arg call, which replaces all the markers in one
        // pass, so a percent sign with a digit inside the route would not be taken for another
        // marker. Each load makes a new navigator, with backs at 0.
        const QByteArray qml = QStringLiteral(R"(
import QtQuick
import Ostrel.Design
import Ostrel.Account
Item {
    Component.onCompleted: Theme.surface = "%1"
    Rectangle { anchors.fill: parent; color: Theme.backdrop }
    // A stack two pages deep, counting the screen's way back.
    QtObject {
        id: navigator
        objectName: "navigator"
        property int backs: 0
        property var pages: ({ count: 2 })
        function back() { backs += 1; return true }
        function goToLocation(location) {}
    }
    %2 { objectName: "screen"; anchors.fill: parent; focus: true; route: %3 }
})")
                                   .arg(surface, screen, route)
                                   .toUtf8();
        const bool loaded = harness.loadData(qml, {}, size);
        harness.settle(50);
        return loaded;
    }
    // The account screen's dialogs over an empty page, as that screen lays them.
    bool showDialogs(const QString& surface, QSize size = QSize(1280, 800))
    {
        // The theme knows the surface before the dialogs are made, as in the app.
        harness.loadData(QStringLiteral("import QtQuick\nimport Ostrel.Design\nItem { Component.onCompleted: "
                                        "Theme.surface = \"%1\" }")
                             .arg(surface)
                             .toUtf8());
        // TvFocusShell takes its mode from Theme.tv, which still reflects the surface set by the
        // small document loaded just before; the two loads must stay in this order.
        const QByteArray qml = QStringLiteral(R"(
import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Account
Item {
    Rectangle { anchors.fill: parent; color: Theme.backdrop }
    TvFocusShell {
        anchors.fill: parent
        tv: Theme.tv
        focus: true
        AccountDialogs { objectName: "dialogs"; anchors.fill: parent; focus: true }
    }
})")
                                   .toUtf8();
        const bool loaded = harness.loadData(qml, {}, size);
        harness.settle(50);
        return loaded;
    }
    // Calls a function of the QML dialogs by name. An untyped QML parameter is seen by Qt as a
    // QVariant, hence the Q_ARG of that type; an invalid argument, the default, stands for a call
    // without parameters. The outcome of the call is not reported, so tests follow it with a check
    // that the dialog's items are shown.
    void open(const char* method, const QVariant& argument = {})
    {
        QObject* dialogs = item(QStringLiteral("dialogs"));
        ASSERT_TRUE(dialogs);
        if (argument.isValid())
            QMetaObject::invokeMethod(dialogs, method, Q_ARG(QVariant, argument));
        else
            QMetaObject::invokeMethod(dialogs, method);
        harness.settle(50);
    }
    // A property of the view model a dialog holds ("model").
    QVariant dialogState(const QString& dialog, const char* property)
    {
        // The dialog's messages are read from its view model, whatever the labels do with them.
        // With no model the result is an invalid QVariant, whose toString() is empty, so an empty
        // text alone does not prove that the dialog is there.
        QObject* state = QQmlProperty::read(item(dialog), QStringLiteral("model")).value<QObject*>();
        return state ? state->property(property) : QVariant();
    }
    // Replaces a field's text as typed: a click into it, everything selected, the new text.
    void fill(const QString& field, const QString& value)
    {
        // The click gives the field the keyboard focus that Ctrl+A and the typed text depend on;
        // without the selection the new text would be added to the old.
        click(field);
        harness.sendKey(Qt::Key_A, Qt::ControlModifier);
        harness.typeText(value);
        harness.settle(20);
    }
    bool focused(const QString& name)
    {
        // Active focus is what receives keys. An item can hold focus within its own focus scope
        // and still not have it.
        QQuickItem* found = item(name);
        return found && found->hasActiveFocus();
    }
    // The remote's arrows until the control has the focus, as a TV user would walk to it.
    bool arrowTo(const QString& name, const QList<Qt::Key>& keys)
    {
        for (const Qt::Key key : keys) {
            // Sixteen presses per key is the cap. It is needed because a focus that wraps round
            // keeps moving, so the test for a press without effect would not end the loop.
            for (int i = 0; i < 16 && !focused(name); ++i) {
                QQuickItem* before = harness.window()->activeFocusItem();
                harness.sendKey(key);
                harness.settle(20);
                if (harness.window()->activeFocusItem() == before)
                    break;
            }
            if (focused(name))
                return true;
        }
        // On failure the name of the item that kept the focus is printed, which tells where on the
        // path the walk got stuck.
        if (!focused(name)) {
            QQuickItem* at = harness.window()->activeFocusItem();
            std::cerr << "focus stayed on " << (at ? at->objectName().toStdString() : std::string("nothing"))
                      << std::endl;
        }
        return focused(name);
    }
    // Checks a password against the server itself, under a device id of its own. A refusal by the
    // API becomes false, while another kind of exception passes through and fails the test, so a
    // broken connection with a different error is not mistaken for a wrong password.
    bool canSignIn(const QString& email, const QString& password)
    {
        try {
            test::waitFor(client->apiSendJson(QStringLiteral("/v1/auth/login"), false,
                                              QJsonObject{{QStringLiteral("email"), email},
                                                          {QStringLiteral("password"), password},
                                                          {QStringLiteral("device_id"), QStringLiteral("other")}}));
            return true;
        } catch (const OstrelApiException&) {
            return false;
        }
    }
    // Gives null for a name that is not on the loaded page, so callers either test the pointer or
    // first wait until the item is shown.
    QQuickItem* item(const QString& name) { return harness.find<QQuickItem>(name); }
    bool shown(const QString& name)
    {
        // isVisible also takes the item's ancestors into account, so an item in a hidden dialog
        // counts as not shown. The width test leaves out items that are visible but laid out with
        // no room.
        QQuickItem* found = item(name);
        return found && found->isVisible() && found->width() > 0;
    }
    // Scrolls the page that holds the item until the item is in view, as a user would.
    void reveal(QQuickItem* target)
    {
        // Walks up to the nearest Flickable and scrolls that one only; without one around the item
        // nothing happens.
        for (QQuickItem* up = target->parentItem(); up; up = up->parentItem()) {
            // The class is matched by name, which also accepts types derived from it and needs
            // none of Qt Quick's private headers.
            if (!up->inherits("QQuickFlickable"))
                continue;
            QQuickItem* content = up->property("contentItem").value<QQuickItem*>();
            // Measured within the content and not the viewport, so the value does not depend on
            // how far the page is already scrolled.
            const qreal y = target->mapToItem(content, QPointF(0, 0)).y();
            // The floor of 0 keeps the range valid when the content is shorter than the view,
            // since std::clamp requires its lower bound not to exceed the upper.
            const qreal maxY = std::max<qreal>(0, up->property("contentHeight").toReal() - up->height());
            // Puts the item's top a third of the way down where the page allows. With a view 600
            // high and content of 1500, maxY is 900: an item at 500 scrolls to 300, one at 100
            // would give -100 and stays at 0, one at 1400 would give 1200 and stops at 900.
            up->setProperty("contentY", std::clamp<qreal>(y - up->height() / 3, 0, maxY));
            harness.settle(30);
            return;
        }
    }
    void click(const QString& name)
    {
        QQuickItem* target = item(name);
        ASSERT_TRUE(target) << name.toStdString();
        // Must come before the point is worked out, because scrolling moves the item in the
        // window.
        reveal(target);
        // The press goes to a point of the window and not to the item, so whatever lies on top
        // there receives it. An item covered by a dialog is not clicked, just as for a user.
        const QPoint at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mouseClick(harness.window(), Qt::LeftButton, {}, at);
        harness.settle(30);
    }
    QString text(const QString& name)
    {
        // A missing item and an empty text both give an empty string; check with shown where the
        // difference matters.
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QString();
    }
    void shot(const QString& test, const QString& name)
    {
        // Gives the page time to come to rest before it is drawn. The picture is only saved, not
        // compared with another, so no check depends on its content.
        harness.settle(300);
        const QString folder = QStringLiteral(OSTREL_SCREENSHOT_DIR) + QLatin1Char('/') + test;
        QDir().mkpath(folder);
        harness.savePng(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    // The start-up sync a selection starts runs on after it; the test waits for its end.
    void TearDown() override
    {
        // The captured log is printed only for a test that has already failed, which keeps passing
        // runs quiet.
        if (HasFailure()) {
            for (const QString& line : log.lines())
                std::cerr << line.toStdString() << std::endl;
        }
        // The sync works through the container, the client and the server, which are destroyed
        // right after this. Letting it finish first keeps it from running into their teardown, and
        // a sync that does not end is reported as a failure.
        EXPECT_TRUE(waitUntil(
            [&] { return container->read(startupProfileSyncState).status != StartupProfileSyncStatus::syncing; }));
    }
    // Empty while no profile is active. An empty optional is unequal to any id, so current() ==
    // kids is false, and not an error, before the selection.
    std::optional<QString> current()
    {
        const std::optional<AccountProfile> profile = container->read(activeProfileState);
        return profile ? std::optional<QString>(profile->id) : std::nullopt;
    }

    // The order of the members is part of the design: they are built from top to bottom and
    // destroyed from bottom to top. The log comes first to cover the others, and the folders' root
    // precedes the preferences and stores that write below it.
    test::LogCapture log;
    // The tests do not move this clock themselves; their waits are measured in real time by
    // waitUntil.
    FakeClock clock;
    FakeScheduler scheduler{clock};
    test::TempDir dir;
    ScopedFoldersRoot root{dir.path()};
    // Swallows reported failures. An operation that fails in the app therefore does not fail a
    // test by itself; the test has to look at the screen, the state or the server.
    class : public AppErrorReporter {
        void reportOperationFailure(std::exception_ptr, const QString&, const QVariantMap&, bool,
                                    const QStringList&) override
        {
        }
    } reporter;
    Preferences preferences{dir.file(QStringLiteral("preferences.json")), scheduler, clock};
    std::shared_ptr<MemorySecureStore> keychain = std::make_shared<MemorySecureStore>();
    // Must stand before setup, which is given the server's origin when it is built.
    tools::AccountServer server{test::accountServerTestOptions()};
    test::AccountTestClient setup{preferences, keychain, reporter, server.origin(), clock, scheduler};
    std::shared_ptr<ApiClient> client;
    // Declared after what its overrides refer to and before the harness, so that the QML items
    // that read from the container are gone when it is destroyed.
    std::unique_ptr<StateContainer> container;
    test::QmlHarness harness;
};

// The refusal also looks for a copy of the profile on this device, which once released the
// bootstrap's profile list twice: run with MALLOC_PERTURB_ set, the teardown then aborted.
TEST_F(ProfileScreensTest, OnDesktopAWrongPinAsksAgainWithTheServersWords)
{
    signUp(QStringLiteral("pick@example.com"));
    firstProfile(QStringLiteral("Living room"), QStringLiteral("ocean_02"));
    // A PIN makes this profile the protected one of the two, so a click on its tile leads to the
    // prompt and not straight into the profile.
    const QString kids = createProfile(QStringLiteral("Kids"), QStringLiteral("1234"), QStringLiteral("sunset_04"));
    waitForBootstrap();
    ASSERT_TRUE(show(QStringLiteral("ProfileSelectionScreen"), QStringLiteral("desktop"),
                     QStringLiteral("({ mode: \"startup\" })")))
        << harness.errors().toStdString();
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("profile-tile:") + kids); }));
    EXPECT_TRUE(shown(QStringLiteral("profiles:new")));
    EXPECT_FALSE(shown(QStringLiteral("profiles:back"))); // no back control at start-up
    // Nothing was declined: the box starts ticked.
    EXPECT_TRUE(item(QStringLiteral("profiles:remember-check"))->property("selected").toBool());
    shot(QStringLiteral("ProfilePickerDesktop"), QStringLiteral("1-picker"));

    click(QStringLiteral("profile-tile:") + kids);
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("pin-prompt:field")); }));
    EXPECT_EQ(text(QStringLiteral("pin-prompt:title")), QStringLiteral("Kids"));
    // Typed without a click first, so this also depends on the prompt's field taking the focus
    // when it opens. Four digits form a well-shaped PIN, so what gets refused is its value.
    harness.typeText(QStringLiteral("0000"));
    harness.sendKey(Qt::Key_Return);
    // The prompt opens again, the server's refusal under the field.
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("pin-prompt:error")); }));
    // Only the presence of a text is checked, since the wording is the server's.
    EXPECT_FALSE(text(QStringLiteral("pin-prompt:error")).isEmpty());
    EXPECT_FALSE(current());
    shot(QStringLiteral("ProfilePickerDesktop"), QStringLiteral("2-wrong-pin"));
    // Escape ends the selection: nothing chosen, the tiles usable again.
    harness.sendKey(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !shown(QStringLiteral("pin-prompt:field")); }));
    EXPECT_FALSE(current());
    // A tile left disabled after the cancelled selection would keep the user from trying again.
    EXPECT_TRUE(item(QStringLiteral("profile-tile:") + kids)->isEnabled());
}

// The counterpart of the wrong PIN. Two profiles are made so that there is something to choose:
// with a single unprotected one the picker would open it by itself.
TEST_F(ProfileScreensTest, OnDesktopTheRightPinOpensTheProfileAndRemembersIt)
{
    signUp(QStringLiteral("right@example.com"));
    firstProfile(QStringLiteral("Living room"));
    const QString kids = createProfile(QStringLiteral("Kids"), QStringLiteral("1234"));
    waitForBootstrap();
    ASSERT_TRUE(show(QStringLiteral("ProfileSelectionScreen"), QStringLiteral("desktop"),
                     QStringLiteral("({ mode: \"startup\" })")))
        << harness.errors().toStdString();
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("profile-tile:") + kids); }));
    click(QStringLiteral("profile-tile:") + kids);
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("pin-prompt:field")); }));
    harness.typeText(QStringLiteral("1234"));
    harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return current() == kids; }));
    EXPECT_FALSE(shown(QStringLiteral("pin-prompt:field")));
    // The remember box was not touched, so its ticked default alone makes the picker store this
    // choice. The gate is read from the preferences under the signed-in user's id, not from the
    // screen.
    EXPECT_EQ(readProfileGate(preferences, userId()),
              (ProfileGate{kids, RememberedProtectedProfileMode::promptPin, false}));
}

TEST_F(ProfileScreensTest, OnTvThePendingPinOpensTheKeypadWhichTakesFourDigitsOnly)
{
    signUp(QStringLiteral("tv@example.com"));
    firstProfile(QStringLiteral("Living room"));
    const QString kids = createProfile(QStringLiteral("Kids"), QStringLiteral("4321"));
    waitForBootstrap();
    // The route already names the profile that needs its PIN, so the keypad opens with no tile
    // chosen.
    ASSERT_TRUE(show(QStringLiteral("ProfileSelectionScreen"), QStringLiteral("tv"),
                     QStringLiteral("({ mode: \"startup\", pinRequiredProfileId: \"%1\" })").arg(kids),
                     QSize(1920, 1080)))
        << harness.errors().toStdString();
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("pin-keypad:card")); }));
    EXPECT_FALSE(item(QStringLiteral("pin-keypad:key-erase:focus"))->isVisible()); // nothing to erase yet
    for (const Qt::Key key : {Qt::Key_4, Qt::Key_3, Qt::Key_2})
        QTest::keyClick(harness.window(), key, Qt::NoModifier);
    harness.settle(30);
    // The cells count from 0: after three digits cell-2, the third, is filled and cell-3, the
    // fourth, is still empty.
    EXPECT_TRUE(item(QStringLiteral("pin-keypad:cell-2"))->property("filled").toBool());
    EXPECT_FALSE(item(QStringLiteral("pin-keypad:cell-3"))->property("filled").toBool());
    // Three digits: Enter does nothing.
    harness.sendKey(Qt::Key_Return);
    harness.settle(30);
    EXPECT_TRUE(shown(QStringLiteral("pin-keypad:card")));
    shot(QStringLiteral("ProfilePickerTv"), QStringLiteral("1-keypad-three-digits"));
    // The keypad's 1 on the numeric pad, then a fifth digit that changes nothing.
    QTest::keyClick(harness.window(), Qt::Key_1, Qt::KeypadModifier);
    QTest::keyClick(harness.window(), Qt::Key_9, Qt::NoModifier);
    harness.settle(30);
    // The 9 must neither be added nor push out the first digit, which would give "43219" or
    // "3219".
    EXPECT_EQ(item(QStringLiteral("pin-keypad"))->property("entry").toString(), QStringLiteral("4321"));
    shot(QStringLiteral("ProfilePickerTv"), QStringLiteral("2-keypad-full"));
    // The same key that did nothing with three digits now sends the full entry.
    harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return current() == kids; }));
}

TEST_F(ProfileScreensTest, OnMobileTheOnlyUnprotectedProfileOpensWithoutATapAndTheTextsAreFrench)
{
    signUp(QStringLiteral("mob@example.com"));
    const QString only = firstProfile(QStringLiteral("Salon"));
    // Has to be stored before the screen is shown, as the box takes its first state from it, and
    // after signUp, because the key contains the user's id.
    preferences.setBool(rememberedProfileDeclinedKey(userId()), true);
    waitForBootstrap();
    AppLanguage::of(harness.engine()).setLanguage(OstrelLocale::fr);
    ASSERT_TRUE(show(QStringLiteral("ProfileSelectionScreen"), QStringLiteral("mobile"),
                     QStringLiteral("({ mode: \"startup\" })"), QSize(420, 860)))
        << harness.errors().toStdString();
    // Nothing is clicked before this wait: a lone profile without a PIN leaves nothing to ask.
    ASSERT_TRUE(waitUntil([&] { return current() == only; }));
    // Declined once, nothing remembered: the box started unticked, and declined stays.
    EXPECT_FALSE(item(QStringLiteral("profiles:remember-check"))->property("selected").toBool());
    EXPECT_EQ(preferences.readBool(rememberedProfileDeclinedKey(userId())), true);
    // contains tells a key that was never written from one holding an empty value, so this shows
    // that opening the profile stored no choice at all.
    EXPECT_FALSE(preferences.contains(rememberedProfileKey(userId())));
    shot(QStringLiteral("ProfilePickerMobile"), QStringLiteral("1-french"));
}

TEST_F(ProfileScreensTest, TheEditorChecksItsFieldsThenCreatesAndRenamesOnTheServer)
{
    signUp(QStringLiteral("edit@example.com"));
    const QString first = firstProfile(QStringLiteral("Living room"));
    waitForBootstrap();
    ASSERT_TRUE(show(QStringLiteral("ProfileEditorScreen"), QStringLiteral("desktop")))
        << harness.errors().toStdString();
    // A new profile's avatar follows the name until a preset is picked.
    click(QStringLiteral("profile-editor:name"));
    harness.typeText(QStringLiteral("abc"));
    harness.settle(30);
    // Nothing among the avatars has been clicked yet, so the selection comes from the name "abc"
    // alone. Changing that text can change which avatar is expected.
    EXPECT_TRUE(item(QStringLiteral("avatar-choice:mint_02"))->property("selected").toBool());
    click(QStringLiteral("profile-editor:pin"));
    // Four characters but only three digits: a check of the length alone would let it pass.
    harness.typeText(QStringLiteral("12 4"));
    click(QStringLiteral("profile-editor:save"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("profile-editor:error")); }));
    EXPECT_EQ(text(QStringLiteral("profile-editor:error-text")), QStringLiteral("PIN must contain exactly 4 digits."));
    shot(QStringLiteral("ProfileEditorDesktop"), QStringLiteral("1-bad-pin"));

    click(QStringLiteral("avatar-choice:signal_03"));
    EXPECT_TRUE(item(QStringLiteral("avatar-choice:signal_03"))->property("selected").toBool());
    // Setting the property replaces the whole text, while typing would have added to the "12 4"
    // still in the field.
    item(QStringLiteral("profile-editor:pin"))->setProperty("text", QStringLiteral("2468"));
    click(QStringLiteral("profile-editor:save"));
    // Waits for the server's list to grow from the account's own profile to two, which proves that
    // the earlier save with the bad PIN created nothing.
    ASSERT_TRUE(waitUntil([&] { return serverProfiles().size() == 2; }));
    const QJsonObject created = serverProfiles()[1].toObject();
    EXPECT_EQ(created.value(QStringLiteral("name")).toString(), QStringLiteral("abc"));
    EXPECT_EQ(created.value(QStringLiteral("avatar_key")).toString(), QStringLiteral("signal_03"));
    EXPECT_TRUE(created.value(QStringLiteral("is_protected")).toBool());
    shot(QStringLiteral("ProfileEditorDesktop"), QStringLiteral("2-created"));

    // Renaming the profile in use shows its new name at once.
    test::waitFor(selectProfileAndSync(container.get(), first, std::nullopt));
    // An id in the route turns the same screen from creating into editing.
    ASSERT_TRUE(show(QStringLiteral("ProfileEditorScreen"), QStringLiteral("tv"),
                     QStringLiteral("({ id: \"%1\" })").arg(first), QSize(1920, 1080)));
    // The form is filled from the profile once that is loaded. Changing the name before then could
    // be undone when the stored one arrives.
    ASSERT_TRUE(
        waitUntil([&] { return text(QStringLiteral("profile-editor:name")) == QStringLiteral("Living room"); }));
    EXPECT_TRUE(item(QStringLiteral("avatar-choice:ember_01"))->property("selected").toBool()); // "profile_red"
    item(QStringLiteral("profile-editor:name"))->setProperty("text", QStringLiteral("Lounge"));
    shot(QStringLiteral("ProfileEditorTv"), QStringLiteral("1-edit"));
    click(QStringLiteral("profile-editor:save"));
    ASSERT_TRUE(waitUntil([&] { return container->read(activeProfileState)->name == QStringLiteral("Lounge"); }));
    // The form showed the stored "profile_red" as the preset ember_01. Saving only a new name must
    // leave the stored key as it was and not replace it with the preset shown.
    EXPECT_EQ(serverProfiles()[0].toObject().value(QStringLiteral("avatar_key")).toString(),
              QStringLiteral("profile_red"));
}

// A profile the account does not list has no form: only the error panel, over the whole page,
// whose Back closes the editor, on desktop and on phones.
TEST_F(ProfileScreensTest, TheEditorOfAnUnlistedProfileShowsOnlyItsErrorPanelWhoseBackCloses)
{
    signUp(QStringLiteral("unlisted@example.com"));
    // The list has to be loaded first: until then the editor cannot tell a profile that is missing
    // from one that is still on its way.
    waitForBootstrap();
    for (const QString surface : {QStringLiteral("desktop"), QStringLiteral("mobile")}) {
        SCOPED_TRACE(surface.toStdString());
        ASSERT_TRUE(show(QStringLiteral("ProfileEditorScreen"), surface,
                         QStringLiteral("({ id: \"gone\", navigator: navigator })")))
            << harness.errors().toStdString();
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("profile-editor:missing")); }));
        QQuickItem* body = item(QStringLiteral("profile-editor:state"));
        ASSERT_TRUE(body);
        EXPECT_TRUE(body->isAncestorOf(item(QStringLiteral("profile-editor:missing"))));
        // 1280 by 800 is the default window size of show, used for both surfaces here, so equality
        // means that the panel's body fills the page.
        EXPECT_EQ(body->size(), QSizeF(1280, 800));
        EXPECT_FALSE(shown(QStringLiteral("profile-editor:loading")));
        EXPECT_FALSE(shown(QStringLiteral("profile-editor:name")));
        EXPECT_FALSE(shown(QStringLiteral("profile-editor:save")));
        shot(QStringLiteral("ProfileEditorUnlisted"), surface);

        QObject* navigator = harness.find<QObject>(QStringLiteral("navigator"));
        ASSERT_TRUE(navigator);
        click(QStringLiteral("profile-editor:back"));
        // Exactly one, in both rounds: each show brings a new navigator that counts from 0, and a
        // click that went back twice would be caught.
        EXPECT_EQ(navigator->property("backs").toInt(), 1);
    }
}

// Off TV the editor is headed by its page header: the way back to the account page at the start
// of the row, the title centred in it; the back closes the editor.
TEST_F(ProfileScreensTest, OffTvTheEditorIsHeadedByTheWayBackToTheAccountAndItsTitle)
{
    signUp(QStringLiteral("header@example.com"));
    waitForBootstrap();
    for (const QString surface : {QStringLiteral("desktop"), QStringLiteral("mobile"), QStringLiteral("tv")}) {
        SCOPED_TRACE(surface.toStdString());
        ASSERT_TRUE(show(QStringLiteral("ProfileEditorScreen"), surface, QStringLiteral("({ navigator: navigator })")))
            << harness.errors().toStdString();
        QQuickItem* title = item(QStringLiteral("profile-editor:title"));
        ASSERT_TRUE(title && title->isVisible());
        EXPECT_EQ(title->property("text").toString(), QStringLiteral("Create profile"));
        // The TV page has the title but no back link, so the layout checks below do not apply to
        // it.
        if (surface == QStringLiteral("tv")) {
            EXPECT_FALSE(shown(QStringLiteral("profile-editor:back-link")));
            continue;
        }
        QQuickItem* header = item(QStringLiteral("profile-editor:header"));
        QQuickItem* back = item(QStringLiteral("profile-editor:back-link"));
        ASSERT_TRUE(header && back && shown(QStringLiteral("profile-editor:back-link")));
        EXPECT_TRUE(header->property("labelShown").toBool());
        // The items have different parents, so their rectangles are brought into scene coordinates
        // before they are compared.
        const QRectF titleAt = title->mapRectToScene(QRectF(0, 0, title->width(), title->height()));
        // Only the horizontal centre of this rectangle is used below, so the height given here
        // does not affect the checks.
        const QRectF headerAt = header->mapRectToScene(QRectF(0, 0, header->width(), 52));
        const QRectF backAt = back->mapRectToScene(QRectF(0, 0, back->width(), back->height()));
        EXPECT_NEAR(backAt.center().y(), titleAt.center().y(), 2);
        // Centred in the whole row and not in the room left beside the back link. For a header
        // from 0 to 1280 and a title 200 wide, the centre may lie between 639 and 641, so the
        // title starts between 539 and 541.
        EXPECT_NEAR(titleAt.center().x(), headerAt.center().x(), 1);
        // Centring takes no account of the link's width, so this separately makes sure that the
        // two do not overlap.
        EXPECT_LT(backAt.right(), titleAt.left());
        shot(QStringLiteral("ProfileEditorHeader"), surface);
        QObject* navigator = harness.find<QObject>(QStringLiteral("navigator"));
        ASSERT_TRUE(navigator);
        click(QStringLiteral("profile-editor:back-link"));
        EXPECT_EQ(navigator->property("backs").toInt(), 1);
    }
}

// The account a sign-up made comes with its first profile: the step renames that one.
TEST_F(ProfileScreensTest, TheFirstProfileStepRenamesTheFirstProfileAndEndsTheOnboarding)
{
    signUp(QStringLiteral("first@example.com"));
    // The later checks read index 0 and compare ids, which means something only if the account
    // starts with exactly this one profile.
    ASSERT_EQ(serverProfiles().size(), 1);
    const QString first = serverProfiles()[0].toObject().value(QStringLiteral("id")).toString();
    // Set directly because the onboarding's earlier steps are not run here.
    container->notifier(onboardingProgressState).setFlowPath(OnboardingFlowPath::signUp);
    waitForBootstrap();
    ASSERT_TRUE(show(QStringLiteral("OnboardingProfilesScreen"), QStringLiteral("desktop")))
        << harness.errors().toStdString();
    // The name filled in is the one the server gave the profile, which here equals the part of the
    // sign-up address before the @. Changing the address changes this expectation.
    ASSERT_TRUE(waitUntil([&] { return text(QStringLiteral("first-profile:name")) == QStringLiteral("first"); }));
    EXPECT_TRUE(item(QStringLiteral("avatar-choice:ember_01"))->property("selected").toBool());
    // Three spaces are not an empty string, so this shows that a name made only of blanks is
    // refused too.
    item(QStringLiteral("first-profile:name"))->setProperty("text", QStringLiteral("   "));
    click(QStringLiteral("first-profile:continue"));
    QObject* step = QQmlProperty::read(item(QStringLiteral("screen")), QStringLiteral("step")).value<QObject*>();
    ASSERT_TRUE(step);
    // Read right after the click, without waiting: the refusal comes from the step itself. The
    // server's unchanged name below confirms that nothing was saved.
    EXPECT_EQ(step->property("errorText").toString(), QStringLiteral("Profile name is required."));
    EXPECT_EQ(serverProfiles()[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("first"));
    shot(QStringLiteral("FirstProfileDesktop"), QStringLiteral("1-empty-name"));

    item(QStringLiteral("first-profile:name"))->setProperty("text", QStringLiteral("Salon"));
    click(QStringLiteral("avatar-choice:midnight_04"));
    shot(QStringLiteral("FirstProfileDesktop"), QStringLiteral("2-filled"));
    click(QStringLiteral("first-profile:continue"));
    ASSERT_TRUE(waitUntil([&] { return container->read(onboardingProgressState).completed; }));
    EXPECT_TRUE(container->read(onboardingProgressState).profilesVisited);
    // The id is the same as before the step, so the profile was renamed and not replaced by a new
    // one, and it has also become the active one.
    EXPECT_EQ(current(), first);
    const QJsonObject renamed = serverProfiles()[0].toObject();
    EXPECT_EQ(renamed.value(QStringLiteral("name")).toString(), QStringLiteral("Salon"));
    EXPECT_EQ(renamed.value(QStringLiteral("avatar_key")).toString(), QStringLiteral("midnight_04"));
}

// The password change on desktop: the checks in their order, a wrong current password under
// its own field, then the new password the server takes.
TEST_F(ProfileScreensTest, OnDesktopThePasswordChangeChecksThenTakesTheNewPassword)
{
    signUp(QStringLiteral("pw@example.com"));
    ASSERT_TRUE(showDialogs(QStringLiteral("desktop"))) << harness.errors().toStdString();
    open("changeThePassword");
    ASSERT_TRUE(shown(QStringLiteral("change_password:current")));
    const QString dialog = QStringLiteral("change-password-dialog");
    // One round of the form: the three texts typed and the message they must bring.
    struct Case {
        const char* current;
        const char* password;
        const char* confirmation;
        const char* error;
    };
    // Each row breaks one check and satisfies those before it. The first lacks the current
    // password, the second has 5 characters where 8 are needed but a matching confirmation, and
    // the third is long enough but differs in its last letter. The row with the empty field comes
    // first, while that field is still untouched.
    for (const Case& c : {Case{"", "new password", "new password", "Email and password are required."},
                          Case{"long enough", "short", "short", "Password must be at least 8 characters."},
                          Case{"long enough", "new password", "new passwore", "The two passwords do not match."}}) {
        fill(QStringLiteral("change_password:current"), QString::fromUtf8(c.current));
        fill(QStringLiteral("change_password:new"), QString::fromUtf8(c.password));
        fill(QStringLiteral("change_password:confirm"), QString::fromUtf8(c.confirmation));
        click(QStringLiteral("change_password:confirm_button"));
        // No wait is needed, as these refusals are made before anything is sent.
        EXPECT_EQ(dialogState(dialog, "errorText").toString(), QString::fromUtf8(c.error));
    }
    shot(QStringLiteral("ChangePasswordDesktop"), QStringLiteral("1-no-match"));

    // The new password still stands in its field from the last row, so only the two other fields
    // are filled again.
    fill(QStringLiteral("change_password:current"), QStringLiteral("not my password"));
    fill(QStringLiteral("change_password:confirm"), QStringLiteral("new password"));
    click(QStringLiteral("change_password:confirm_button"));
    // This refusal is the server's, so unlike the three before it has to be waited for.
    ASSERT_TRUE(waitUntil([&] { return !dialogState(dialog, "currentPasswordError").toString().isEmpty(); }));
    EXPECT_EQ(dialogState(dialog, "currentPasswordError").toString(), QStringLiteral("Invalid credentials."));
    // The message of the last row must be gone; otherwise the dialog would show two errors at
    // once.
    EXPECT_TRUE(dialogState(dialog, "errorText").toString().isEmpty());
    shot(QStringLiteral("ChangePasswordDesktop"), QStringLiteral("2-wrong-current"));

    // Only the current password is typed again, so this also shows that a refusal leaves the two
    // other fields as they were.
    fill(QStringLiteral("change_password:current"), QStringLiteral("long enough"));
    click(QStringLiteral("change_password:confirm_button"));
    ASSERT_TRUE(waitUntil([&] { return !shown(QStringLiteral("change_password:current")); }));
    EXPECT_EQ(text(QStringLiteral("account-dialogs:notice")), QStringLiteral("Password updated."));
    EXPECT_TRUE(canSignIn(QStringLiteral("pw@example.com"), QStringLiteral("new password")));
    // The old password must stop working as well; the new one being accepted does not show that by
    // itself.
    EXPECT_FALSE(canSignIn(QStringLiteral("pw@example.com"), QStringLiteral("long enough")));
    shot(QStringLiteral("ChangePasswordDesktop"), QStringLiteral("3-updated"));
}

// On mobile, in French: the confirmation mail sent again once, then the account deleted, a
// wrong password first.
TEST_F(ProfileScreensTest, OnMobileTheMailGoesOnceAndTheAccountIsDeletedWithItsPassword)
{
    QStringList mail;
    server.setLog([&](const QString& line) { mail << line; });
    signUp(QStringLiteral("del@example.com"));
    AppLanguage::of(harness.engine()).setLanguage(OstrelLocale::fr);
    ASSERT_TRUE(showDialogs(QStringLiteral("mobile"), QSize(420, 860))) << harness.errors().toStdString();
    open("confirmEmail", QStringLiteral("del@example.com"));
    ASSERT_TRUE(shown(QStringLiteral("email_verification:resend")));
    EXPECT_FALSE(shown(QStringLiteral("email_verification:status")));
    shot(QStringLiteral("AccountDialogsMobile"), QStringLiteral("1-confirm-sheet"));
    // Counted just before the tap, so that lines the server logged for the sign-up are not taken
    // for the mail sent again.
    const qsizetype mailsBefore = mail.size();
    click(QStringLiteral("email_verification:resend"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("email_verification:status")); }));
    EXPECT_EQ(text(QStringLiteral("email_verification:status")), QStringLiteral("E-mail envoyé."));
    // The disabled button is what limits the mail to one for this opening of the sheet.
    EXPECT_FALSE(item(QStringLiteral("email_verification:resend"))->isEnabled());
    EXPECT_GT(mail.size(), mailsBefore);
    shot(QStringLiteral("AccountDialogsMobile"), QStringLiteral("2-sent"));
    // "I have a code" hands over to the code dialog.
    QSignalSpy askedForCode(item(QStringLiteral("dialogs")), SIGNAL(emailCodeRequested()));
    // The spy is in place before the tap, since it records only what is emitted after it is made.
    // The dialogs do not open the code dialog themselves: they close the sheet and emit a signal
    // for the page around them.
    click(QStringLiteral("email_verification:have_code"));
    EXPECT_EQ(askedForCode.count(), 1);
    EXPECT_FALSE(shown(QStringLiteral("email_verification:resend")));

    open("deleteTheAccount");
    ASSERT_TRUE(shown(QStringLiteral("account:delete_password")));
    // An empty password: the dialog closes and nothing is sent.
    click(QStringLiteral("account:delete_confirm"));
    EXPECT_FALSE(shown(QStringLiteral("account:delete_password")));
    EXPECT_TRUE(container->read(accountSessionState));

    open("deleteTheAccount");
    fill(QStringLiteral("account:delete_password"), QStringLiteral("not the one"));
    shot(QStringLiteral("AccountDialogsMobile"), QStringLiteral("3-delete-account"));
    click(QStringLiteral("account:delete_confirm"));
    // No notice has been shown so far, as closing with the empty password left none; waiting for
    // any text is therefore enough here.
    ASSERT_TRUE(waitUntil([&] { return !text(QStringLiteral("account-dialogs:notice")).isEmpty(); }));
    EXPECT_EQ(text(QStringLiteral("account-dialogs:notice")),
              QStringLiteral("Suppression impossible. Vérifie ton mot de passe et réessaie."));
    // A refused deletion must not sign the user out.
    EXPECT_TRUE(container->read(accountSessionState));

    open("deleteTheAccount");
    EXPECT_TRUE(text(QStringLiteral("account:delete_password")).isEmpty()) << "each opening starts empty";
    fill(QStringLiteral("account:delete_password"), QStringLiteral("long enough"));
    click(QStringLiteral("account:delete_confirm"));
    ASSERT_TRUE(waitUntil([&] { return !container->read(accountSessionState); }));
    // Waits for the exact sentence: a wait for any text could be met by the notice left from the
    // refused attempt.
    ASSERT_TRUE(waitUntil(
        [&] { return text(QStringLiteral("account-dialogs:notice")) == QStringLiteral("Compte supprimé."); }));
    // The session is already gone at this point, which a plain sign-out would also bring about.
    // The refused login shows that the account itself no longer exists on the server.
    EXPECT_FALSE(canSignIn(QStringLiteral("del@example.com"), QStringLiteral("long enough")));
    shot(QStringLiteral("AccountDialogsMobile"), QStringLiteral("4-deleted"));
}

// On TV by the remote: a PIN removed with the account password, then a profile deleted, which
// also forgets it as the remembered profile and as the current one.
// The arrows wrap round inside a dialog, so each path goes down to the buttons, then across.
TEST_F(ProfileScreensTest, OnTvThePinIsRemovedAndTheProfileDeletedByTheRemote)
{
    signUp(QStringLiteral("tvdel@example.com"));
    // The account's own profile stays at index 0 and is not renamed, which puts this one at index
    // 1 for the checks below.
    const QString kids = createProfile(QStringLiteral("Kids"), QStringLiteral("1234"));
    test::waitFor(selectProfileAndSync(container.get(), kids, QStringLiteral("1234")));
    // Lets the sync started by the selection finish, so that it does not run alongside the changes
    // made next.
    ASSERT_TRUE(waitUntil(
        [&] { return container->read(startupProfileSyncState).status != StartupProfileSyncStatus::syncing; }));
    // Stores a remembered choice on purpose, so that the empty gate expected at the end has
    // something to forget.
    container->read(profileScreensEnvironmentSource)
        ->rememberProfileChoice(kids, RememberedProtectedProfileMode::promptPin, std::nullopt);
    waitForBootstrap();
    ASSERT_TRUE(showDialogs(QStringLiteral("tv"), QSize(1920, 1080))) << harness.errors().toStdString();
    // The dialogs take the profile as a plain map, which QML sees as an object with id and name.
    const QVariantMap profile{{QStringLiteral("id"), kids}, {QStringLiteral("name"), QStringLiteral("Kids")}};

    open("removeThePin", profile);
    ASSERT_TRUE(shown(QStringLiteral("remove_pin:password")));
    ASSERT_TRUE(waitUntil([&] { return focused(QStringLiteral("kb:A")); })) << "the keyboard takes the first focus";
    shot(QStringLiteral("AccountDialogsTv"), QStringLiteral("0-remove-pin-opened"));
    // An empty password is refused in the dialog.
    ASSERT_TRUE(arrowTo(QStringLiteral("remove_pin:cancel"), {Qt::Key_Down}));
    ASSERT_TRUE(arrowTo(QStringLiteral("remove_pin:confirm"), {Qt::Key_Right}));
    harness.sendKey(Qt::Key_Return);
    harness.settle(30);
    // The dialog stays open with its message, unlike the account deletion, which closes on an
    // empty password.
    EXPECT_EQ(dialogState(QStringLiteral("remove-pin-dialog"), "errorText").toString(),
              QStringLiteral("The account password is required."));
    // The keys of the on-screen keyboard type into the field: "a", then cleared.
    ASSERT_TRUE(arrowTo(QStringLiteral("kb:A"), {Qt::Key_Up, Qt::Key_Right}));
    harness.sendKey(Qt::Key_Return);
    harness.settle(20);
    // The key named A types a small letter.
    EXPECT_EQ(text(QStringLiteral("remove_pin:password")), QStringLiteral("a"));
    ASSERT_TRUE(arrowTo(QStringLiteral("remove_pin:password"), {Qt::Key_Left}));
    // The "a" from the on-screen key is still in the field. Without selecting it first the
    // password would read "along enough" or similar and be refused.
    harness.sendKey(Qt::Key_A, Qt::ControlModifier);
    harness.typeText(QStringLiteral("long enough"));
    harness.settle(20);
    shot(QStringLiteral("AccountDialogsTv"), QStringLiteral("1-remove-pin"));
    ASSERT_TRUE(arrowTo(QStringLiteral("remove_pin:cancel"), {Qt::Key_Down}));
    ASSERT_TRUE(arrowTo(QStringLiteral("remove_pin:confirm"), {Qt::Key_Right}));
    harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !shown(QStringLiteral("remove_pin:password")); }));
    EXPECT_EQ(text(QStringLiteral("account-dialogs:notice")),
              QStringLiteral("This profile is no longer protected by a PIN."));
    EXPECT_FALSE(serverProfiles()[1].toObject().value(QStringLiteral("is_protected")).toBool());
    // The app's own copy of the active profile is brought up to date after the server's, hence the
    // wait. The profile must still be active here, as its state is read without a check.
    ASSERT_TRUE(waitUntil([&] { return !container->read(activeProfileState)->isProtected; }));

    open("deleteTheProfile", profile);
    ASSERT_TRUE(waitUntil([&] { return focused(QStringLiteral("profile:delete_cancel")); }))
        << "the safe choice takes the first focus";
    shot(QStringLiteral("AccountDialogsTv"), QStringLiteral("2-delete-profile"));
    // Two directions are given, Right and then Up, so the button is reached whether it lies beside
    // the cancel button or above it.
    ASSERT_TRUE(arrowTo(QStringLiteral("profile:delete_confirm"), {Qt::Key_Right, Qt::Key_Up}));
    harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return serverProfiles().size() == 1; }));
    EXPECT_FALSE(current());
    // Equal to a default gate, so no trace of the deleted profile is left to be opened at the next
    // start.
    EXPECT_EQ(readProfileGate(preferences, userId()), ProfileGate{});
    // The server's count was checked above; this waits until the app's own list has followed.
    ASSERT_TRUE(waitUntil([&] { return container->read(accountProfilesView).profiles.size() == 1; }));
}

} // namespace
} // namespace ostrel
