// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/account_session.h"
#include "clock/fake_clock.h"
#include "core/app_language.h"
#include "core/app_services.h"
#include "core/app_toasts.h"
#include "focus/focus_item_core.h"
#include "preferences/preferences.h"
#include "settings/app_language_state.h"
#include "settings/local_settings_store.h"
#include "settings/settings_maintenance.h"
#include "settings/settings_state.h"
#include "support/qml_harness.h"
#include "support/ready_task.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/test_gate.h"
#include "support/wait_for.h"
#include "sync/sync_op_queue.h"
#include "sync/sync_status.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// Drives the real settings screens in an offscreen window and checks what they show, where the TV
// focus lies and what reaches the preferences file. The fixture builds the state container over a
// temporary file, show() loads one screen for a given surface, clicks and keys act on it, and
// stored() reads the result back from the file. Sync operations are recorded in ops instead of
// being sent. Saves and state changes arrive through the event loop, so tests wait with this
// helper, which pumps events for up to 20 seconds and evaluates the condition a last time at the
// end.
template <typename F> bool eventually(F done)
{
    QDeadlineTimer deadline(20s);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

QString focusedId(QQuickWindow* window)
{
    for (QQuickItem* at = window->activeFocusItem(); at; at = at->parentItem())
        if (auto* core = qobject_cast<FocusItemCore*>(at))
            return core->node() == window->activeFocusItem() ? core->focusId() : QStringLiteral("<none>");
    return QStringLiteral("<none>");
}

// A settings page in an offscreen window over its own container and a real preferences file;
// on TV inside a focus shell, driven by keys.
class SettingsScreens : public ::testing::Test {
protected:
    // The order matters: the container is built from the services and overrides, the engine is
    // attached to it, and only then is a page loaded. Waiting for the settings state at the end
    // means that the first page sees loaded settings.
    void SetUp() override
    {
        services = std::make_unique<AppServices>(
            AppServices{*preferences, clock, scheduler, reporter, nullptr, nullptr, nullptr, nullptr});
        // Each operation is kept for the test to look at and reported as done at once, so no save
        // waits on the network.
        SyncOpQueueCallback queue = [this](SyncOp op) {
            ops.push_back(std::move(op));
            return test::readyDone();
        };
        // The overrides replace whatever would depend on the machine or the account. The platform
        // locale is fixed to French, which is why the "System" choice reads "Français" in these
        // tests.
        std::vector<Override> overrides{
            settingsRepositorySource.overrideWith(
                [this, queue](Ref&) { return SettingsRepository(*preferences, reporter, queue, {}, clock); }),
            platformLocaleState.overrideWithValue(QStringLiteral("fr-FR")),
            syncStatusSource.overrideWith([this](Ref&) { return syncStatus; }),
            settingsMaintenanceSource.overrideWith([this](Ref&) {
                SettingsMaintenanceJobs jobs;
                // The job gets the address of its own counter, so resets and rebuilds are counted
                // apart while sharing one gate and one outcome.
                jobs.resetLocalData = [this] { return heldJob(&resets); };
                jobs.rebuildCatalogueAndSearch = [this] { return heldJob(&rebuilds); };
                return jobs;
            }),
        };
        container = std::make_unique<StateContainer>(scheduler, std::move(overrides), FailureObserver{},
                                                     ContainerServices::of(*services));
        container->attach(harness.engine());
        // The expected texts are English although the platform is French. On TV some focus ids
        // contain the label too, such as "preferences:Off", so the language also decides which ids
        // are found.
        AppLanguage::of(harness.engine()).setLanguage(OstrelLocale::en);
        test::waitFor(container->future(settingsState));
    }

    // Builds a small QML document around the screen: %1 is the surface, %2 the screen type, %3 the
    // extra route properties and %4 whether the focus shell works as on TV. The navigator is a
    // stub that records the last location instead of going there. Each call loads a new document,
    // so the recorded path starts empty, while the container and the stored settings carry over
    // from the previous screen.
    bool show(const char* screen, const QString& surface, const QString& route = QStringLiteral("({})"))
    {
        const bool tv = surface == QLatin1String("tv");
        const QByteArray qml =
            QStringLiteral(R"(
import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Settings
Item {
    Component.onCompleted: Theme.surface = "%1"
    QtObject {
        id: navigator
        objectName: "navigator"
        property string surface: "%1"
        property string path: ""
        function push(location) { path = location }
        function goToLocation(location) { path = location }
        function back() { path = "back" }
    }
    Rectangle { anchors.fill: parent; color: Theme.backdrop }
    TvFocusShell {
        anchors.fill: parent
        tv: %4
        RegionFocusGroup {
            anchors.fill: parent
            %2 { objectName: "screen"; anchors.fill: parent; route: Object.assign({ navigator: navigator }, %3) }
        }
    }
})")
                .arg(surface, QString::fromLatin1(screen), route, tv ? QStringLiteral("true") : QStringLiteral("false"))
                .toUtf8();
        const bool loaded = harness.loadData(qml, {}, QSize(1280, 900));
        harness.settle(20);
        return loaded;
    }
    // Gives null when no such item exists; a test that expects a row not to be created at all
    // checks this rather than shown().
    QQuickItem* item(const QString& name) { return harness.find<QQuickItem>(name); }
    // True only if the item exists, it and its ancestors are visible, and it has some height. A
    // missing item and a hidden one both give false.
    bool shown(const QString& name)
    {
        QQuickItem* found = item(name);
        if (!found)
            return false;
        for (QQuickItem* at = found; at; at = at->parentItem())
            if (!at->isVisible())
                return false;
        // A collapsed item can still count as visible to Qt, so its height is checked as well.
        return found->height() > 0;
    }
    // Clicks the middle of a named item with a real mouse event, so whatever lies on top receives
    // the click. If the item is missing the failure is recorded, but ASSERT leaves only this
    // function and the calling test goes on.
    void click(const QString& name)
    {
        QQuickItem* target = item(name);
        ASSERT_TRUE(target) << name.toStdString();
        // Scrolled into view first, as a user would.
        if (QQuickItem* scroller = item(QStringLiteral("settings-page:scroller"));
            scroller && scroller->isAncestorOf(target)) {
            // The position is relative to the visible part of the scroller, so it is negative for
            // an item scrolled out above.
            const qreal top = target->mapToItem(scroller, QPointF(0, 0)).y();
            if (top < 0 || top + target->height() > scroller->height()) {
                // Leaves the item 100 below the upper edge. With contentY at 0 and an item at 1000
                // in a scroller 800 high, contentY becomes 900 and the item then sits at 100.
                scroller->setProperty("contentY", scroller->property("contentY").toReal() + top - 100);
                harness.settle(20);
            }
        }
        // Computed after the scrolling, since the scene position of the item has just changed.
        const QPoint at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mouseClick(harness.window(), Qt::LeftButton, {}, at);
        harness.settle(20);
    }
    // Saves a picture under the test's folder; nothing is compared, so a picture cannot fail a
    // test. A repeated folder and name means the same file path.
    void shot(const QString& test, const QString& name)
    {
        harness.settle(50);
        const QString folder = QStringLiteral(OSTREL_SCREENSHOT_DIR) + QLatin1Char('/') + test;
        QDir().mkpath(folder);
        harness.savePng(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    // What the file holds, read as the next start would.
    LocalSettings stored() { return test::waitFor(loadLocalSettings(SettingsRepository(*preferences, reporter))); }
    QString navigatorPath() { return harness.find<QObject>(QStringLiteral("navigator"))->property("path").toString(); }
    // Flattens the identity values of the recorded operations, in the order they were queued.
    // Tests clear ops just before an action, so that the list holds only what that action caused.
    QStringList opFields()
    {
        QStringList fields;
        for (const SyncOp& op : ops) {
            for (const SyncIdentity::Entry& entry : op.identity.entries())
                fields.append(entry.second.toString());
        }
        return fields;
    }

    // A job that waits for the test's gate and then answers the test's outcome.
    QCoro::Task<MaintenanceOutcome> heldJob(int* runs)
    {
        // Counted before the wait, so a test can see that a job has started while the gate still
        // holds it.
        ++*runs;
        co_await jobGate.wait();
        // Read after the gate opens, so the outcome in force at that moment is the one answered.
        co_return jobOutcome;
    }

    TestGate jobGate;
    MaintenanceOutcome jobOutcome = MaintenanceOutcome::success;
    int resets = 0;
    int rebuilds = 0;
    TempDir dir;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    // Members are initialised in the order of declaration, so the directory, clock and scheduler
    // must stay above the preferences that are built from them.
    std::unique_ptr<Preferences> preferences =
        std::make_unique<Preferences>(dir.file(QStringLiteral("preferences.json")), scheduler, clock);
    RecordingReporter reporter;
    std::unique_ptr<AppServices> services;
    std::vector<SyncOp> ops;
    // Empty means there is no sync status. The override reads this member when the source is
    // evaluated, so after changing it a test must invalidate syncStatusSource.
    std::optional<SyncStatus> syncStatus;
    QmlHarness harness;
    // Declared last and therefore destroyed first, while the engine, services, reporter and
    // preferences it was set up with still exist.
    std::unique_ptr<StateContainer> container;
};

TEST_F(SettingsScreens, TheIndexLeadsToEachPageAndSignedOutTheHeroAsksToLogIn)
{
    // TV comes last on purpose: the focus checks after the loop use the page that its final round
    // leaves loaded.
    for (const QString& surface : {QStringLiteral("mobile"), QStringLiteral("tv")}) {
        ASSERT_TRUE(show("SettingsIndexScreen", surface)) << harness.errors().toStdString();
        EXPECT_EQ(QQmlProperty::read(item(QStringLiteral("identity-hero:name")), QStringLiteral("text")).toString(),
                  QStringLiteral("Log in"));
        shot(QStringLiteral("SettingsIndex"), surface);
        // Each row leads with its icon in a 36-point badge.
        for (const char* row : {"settings:playback", "settings:sources", "settings:advanced"}) {
            // The badge is looked up by the row's name with ":badge" added, and asserted because
            // its size is read next.
            QQuickItem* badge = item(QString::fromLatin1(row) + QStringLiteral(":badge"));
            ASSERT_TRUE(badge) << row;
            EXPECT_EQ(badge->size(), QSizeF(36, 36)) << row;
            EXPECT_FALSE(QQmlProperty::read(badge, QStringLiteral("glyph")).toString().isEmpty()) << row;
        }
        // Signed out, the hero still leads to the account page, which is where logging in starts.
        click(QStringLiteral("settings:identity-hero"));
        EXPECT_EQ(navigatorPath(), QStringLiteral("/settings/account"));
        click(QStringLiteral("settings:advanced"));
        EXPECT_EQ(navigatorPath(), QStringLiteral("/settings/advanced"));
    }
    // On TV the focus starts on the hero and goes down the rows in their order.
    ASSERT_TRUE(eventually([&] { return focusedId(harness.window()) == QStringLiteral("settings:identity-hero"); }))
        << focusedId(harness.window()).toStdString();
    harness.sendKey(Qt::Key_Down);
    EXPECT_EQ(focusedId(harness.window()), QStringLiteral("settings:playback"));
    harness.sendKey(Qt::Key_Down);
    EXPECT_EQ(focusedId(harness.window()), QStringLiteral("settings:language"));
    // The return key has to do what a click does: it pushes the location of the focused row.
    harness.sendKey(Qt::Key_Return);
    EXPECT_EQ(navigatorPath(), QStringLiteral("/settings/language"));
}

// Off TV a settings page is headed by its page header: the back control at the start of the
// row, the title centred in it; on TV, where the remote goes back, the title stands alone at
// the start.
TEST_F(SettingsScreens, APageIsHeadedByTheBackControlAndItsCentredTitleOffTv)
{
    for (const QString& surface : {QStringLiteral("desktop"), QStringLiteral("mobile"), QStringLiteral("tv")}) {
        SCOPED_TRACE(surface.toStdString());
        ASSERT_TRUE(show("PrivacyPage", surface)) << harness.errors().toStdString();
        harness.settle(300);
        QQuickItem* title = item(QStringLiteral("settings-subpage:title"));
        // Both parts are needed: the pointer is read below, and a title that exists but is hidden
        // must not pass.
        ASSERT_TRUE(title && shown(QStringLiteral("settings-subpage:title")));
        EXPECT_EQ(title->property("text").toString(), QStringLiteral("Privacy"));
        // The rectangles are taken in scene coordinates, because the title, header and back
        // control have different parents.
        const QRectF titleAt = title->mapRectToScene(QRectF(0, 0, title->width(), title->height()));
        shot(QStringLiteral("SettingsPageHeader"), surface);
        // There is no header on TV to measure against, so the geometry below applies to the other
        // two surfaces only.
        if (surface == u"tv") {
            EXPECT_FALSE(shown(QStringLiteral("settings-subpage:back")));
            EXPECT_FALSE(shown(QStringLiteral("settings-subpage:header")));
            continue;
        }
        QQuickItem* header = item(QStringLiteral("settings-subpage:header"));
        QQuickItem* back = item(QStringLiteral("settings-subpage:back"));
        ASSERT_TRUE(header && back && shown(QStringLiteral("settings-subpage:back")));
        // Only the left edge and the horizontal centre of this rectangle are used below, so the
        // height given here does not affect the result.
        const QRectF headerAt = header->mapRectToScene(QRectF(0, 0, header->width(), 52));
        const QRectF backAt = back->mapRectToScene(QRectF(0, 0, back->width(), back->height()));
        EXPECT_NEAR(backAt.center().y(), titleAt.center().y(), 2);
        // The title is centred in the whole header, not in the space that the back control leaves
        // free.
        EXPECT_NEAR(titleAt.center().x(), headerAt.center().x(), 1);
        EXPECT_NEAR(backAt.left(), headerAt.left(), 1);
        // With the title centred independently of the back control, this makes sure that they do
        // not overlap.
        EXPECT_LT(backAt.right(), titleAt.left());
        click(QStringLiteral("settings-subpage:back"));
        EXPECT_EQ(navigatorPath(), QStringLiteral("/settings"));
    }
}

// Signed in, the hero draws the current profile's own avatar (the one its key names, as on
// the account page and in the shells), its name and the account's address.
TEST_F(SettingsScreens, SignedInTheHeroShowsTheProfilesOwnAvatar)
{
    // Session and profile are separate states: the session says that someone is signed in, the
    // profile supplies the name and avatar. Both are set before a page is loaded.
    container->notifier(accountSessionState)
        .setSession(AccountSession{AccountUser{QStringLiteral("acc-1"), QStringLiteral("elodie@example.com")}});
    AccountProfile profile;
    profile.id = QStringLiteral("p1");
    profile.name = QStringLiteral("Élodie");
    profile.avatarKey = QStringLiteral("ocean_02");
    container->notifier(activeProfileState).setState(profile);
    for (const QString& surface : {QStringLiteral("mobile"), QStringLiteral("tv")}) {
        SCOPED_TRACE(surface.toStdString());
        ASSERT_TRUE(show("SettingsIndexScreen", surface)) << harness.errors().toStdString();
        EXPECT_EQ(QQmlProperty::read(item(QStringLiteral("identity-hero:name")), QStringLiteral("text")).toString(),
                  QStringLiteral("Élodie"));
        QQuickItem* avatar = item(QStringLiteral("identity-hero:avatar"));
        ASSERT_TRUE(avatar);
        // The key must arrive at the avatar unchanged; a default avatar would show another key
        // here.
        EXPECT_EQ(QQmlProperty::read(avatar, QStringLiteral("avatarKey")).toString(), QStringLiteral("ocean_02"));
        EXPECT_EQ(avatar->width(), surface == QStringLiteral("tv") ? 72 : 64);
        // The suffix keeps these pictures apart from the signed-out ones in the same folder.
        shot(QStringLiteral("SettingsIndex"), surface + QStringLiteral("-signed-in"));
    }
}

TEST_F(SettingsScreens, BeforeTheEndTurnsAutoplayOnAndOffersTheOffsetsUntilAnotherModeIsChosen)
{
    const QString test = QStringLiteral("SettingsNextEpisode");
    ContainerSettingsState settings(*container);
    // Starts with autoplay off and an offset that is not a standard choice, so that the click
    // below has to turn autoplay on and the list has to show an extra row.
    test::waitFor(updateLocalSettingsWith(
        &settings, {.autoplayNextEpisode = false, .nextEpisodeOffset = NextEpisodeOffset{45, false}}));
    ASSERT_TRUE(show("NextEpisodeSettingsScreen", QStringLiteral("desktop"))) << harness.errors().toStdString();
    EXPECT_FALSE(shown(QStringLiteral("next-episode:offsets")));
    // The update above may have queued operations of its own; they must not count towards the
    // click.
    ops.clear();
    click(QStringLiteral("next-episode:mode:option:beforeEnd"));
    ASSERT_TRUE(eventually([&] { return stored().nextEpisodeTiming == NextEpisodeTiming::beforeEnd; }));
    EXPECT_TRUE(stored().autoplayNextEpisode);
    // One click writes two fields, each with its own operation, and only these two: the offset was
    // not touched.
    EXPECT_EQ(opFields(), (QStringList{"autoplay_next_episode", "next_episode_timing"}));
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("next-episode:offsets")); }));
    // The stored 45 s is the eighth choice; "2 min" is the fourth.
    EXPECT_EQ(
        QQmlProperty::read(item(QStringLiteral("next-episode:offset:option:7")), QStringLiteral("title")).toString(),
        QStringLiteral("45 s"));
    shot(test, QStringLiteral("desktop-before-end"));
    // Option numbers start at 0, so 3 is the fourth choice.
    click(QStringLiteral("next-episode:offset:option:3"));
    ASSERT_TRUE(eventually([&] { return stored().nextEpisodeOffset == NextEpisodeOffset{120, false}; }));
    click(QStringLiteral("next-episode:mode:option:atEnd"));
    ASSERT_TRUE(eventually([&] { return !shown(QStringLiteral("next-episode:offsets")); }));
    // Leaving the mode hides the offsets but keeps the chosen one for the next time.
    EXPECT_EQ(stored().nextEpisodeOffset, (NextEpisodeOffset{120, false}));

    // TV: the chip of the current mode takes the focus; Right, Down and OK turn autoplay off.
    ASSERT_TRUE(show("NextEpisodeSettingsScreen", QStringLiteral("tv"))) << harness.errors().toStdString();
    ASSERT_TRUE(eventually([&] {
        return focusedId(harness.window()) == QStringLiteral("preferences:At the end of the video");
    })) << focusedId(harness.window()).toStdString();
    // The third chip wraps below the second.
    harness.sendKey(Qt::Key_Right);
    // The ids on TV are built from the chip's label, so rewording a label means changing these
    // lines.
    EXPECT_EQ(focusedId(harness.window()), QStringLiteral("preferences:Before the end (skip the credits)"));
    harness.sendKey(Qt::Key_Down);
    EXPECT_EQ(focusedId(harness.window()), QStringLiteral("preferences:Off"));
    harness.sendKey(Qt::Key_Return);
    // Read back from the file, so this covers the save and not just the look of the chip.
    ASSERT_TRUE(eventually([&] { return !stored().autoplayNextEpisode; }));
    shot(test, QStringLiteral("tv-off"));
}

TEST_F(SettingsScreens, TheAudioChooserFindsLanguagesByFoldedNamesAndWritesOnlyAChange)
{
    const QString test = QStringLiteral("SettingsLanguage");
    // The list scrolls inside the chooser's frame: its last rows never spill out below it.
    const auto listFitsItsFrame = [&] {
        // Climbs from the list to the chooser's panel and compares both rectangles in scene
        // coordinates. A missing list or panel gives false, so the check cannot pass on an
        // unopened chooser.
        QQuickItem* list = item(QStringLiteral("audio-language:list"));
        QQuickItem* frame = list;
        while (frame && frame->objectName() != QStringLiteral("settings-chooser:panel"))
            frame = frame->parentItem();
        if (!frame)
            return false;
        const QRectF inner = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        const QRectF outer = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
        return outer.contains(inner);
    };
    // On TV the chooser's content is held by the TV surface's root; elsewhere by nothing of it.
    const auto listInsideTvSurfaceRoot = [&] {
        // Items without the property give an invalid value that reads as false, so the climb goes
        // on to the top. A missing list gives false too, which is why the desktop check first
        // asserts that the list is shown.
        for (QQuickItem* at = item(QStringLiteral("audio-language:list")); at; at = at->parentItem()) {
            if (at->property("tvSurfaceRoot").toBool())
                return true;
        }
        return false;
    };
    ASSERT_TRUE(show("LanguageSettingsScreen", QStringLiteral("desktop"))) << harness.errors().toStdString();
    // "System" names what it follows.
    EXPECT_EQ(
        QQmlProperty::read(item(QStringLiteral("settings:locale:option:none")), QStringLiteral("subtitle")).toString(),
        QStringLiteral("Français"));
    shot(test, QStringLiteral("desktop"));
    click(QStringLiteral("settings:audio-language"));
    ASSERT_TRUE(shown(QStringLiteral("audio-language:list")));
    EXPECT_TRUE(listFitsItsFrame());
    EXPECT_FALSE(listInsideTvSurfaceRoot());
    // Typed key by key: each letter rebuilds the list, and the field keeps the keys.
    click(QStringLiteral("audio-language:search"));
    // Events are handled between the letters, so a list rebuild that took the focus or reset the
    // field would lose some of them.
    for (const QChar letter : QStringLiteral("espanol")) {
        harness.typeText(letter);
        harness.settle(20);
    }
    EXPECT_EQ(item(QStringLiteral("audio-language:search"))->property("text").toString(), QStringLiteral("espanol"));
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("preferences:playback-language:es")); }));
    EXPECT_TRUE(shown(QStringLiteral("preferences:playback-language:app")));
    // Looked up with item(), because a language that was filtered out has no row at all, not just
    // a hidden one.
    EXPECT_FALSE(item(QStringLiteral("preferences:playback-language:fr")));
    shot(test, QStringLiteral("desktop-chooser-espanol"));
    // From here to the second choice of Spanish ops is not cleared again, so one operation in
    // total proves that repeating the choice wrote nothing.
    ops.clear();
    click(QStringLiteral("preferences:playback-language:es"));
    ASSERT_TRUE(eventually([&] { return stored().preferredAudioLanguageCode == QStringLiteral("es"); }));
    EXPECT_EQ(opFields(), QStringList{"preferred_audio_language_code"});
    EXPECT_EQ(
        QQmlProperty::read(item(QStringLiteral("settings:audio-language")), QStringLiteral("subtitle")).toString(),
        QStringLiteral("Español • Spanish"));
    // Choosing it again writes nothing; "App language" clears it.
    click(QStringLiteral("settings:audio-language"));
    // Set directly this time, since typing was covered above and only the row is needed.
    item(QStringLiteral("audio-language:search"))->setProperty("text", QStringLiteral("espanol"));
    harness.settle(20);
    click(QStringLiteral("preferences:playback-language:es"));
    // Gives a late write or a reopened chooser time to show itself before the count is checked.
    harness.settle(50);
    // Nor does the tap that closed the chooser reach the audio row under it and open it again.
    EXPECT_EQ(ops.size(), 1u) << opFields().join(QLatin1Char(',')).toStdString();
    click(QStringLiteral("settings:audio-language"));
    click(QStringLiteral("preferences:playback-language:app"));
    ASSERT_TRUE(eventually([&] { return !stored().preferredAudioLanguageCode.has_value(); }));

    // The UI language follows the choice at once.
    click(QStringLiteral("settings:locale:option:fr"));
    // The running app's language is checked first and the file after it, as the two are separate
    // results of one click.
    ASSERT_TRUE(eventually([&] { return container->read(appLanguageState) == OstrelLocale::fr; }));
    EXPECT_EQ(stored().locale, OstrelLocale::fr);

    // TV: "System" takes the focus; down to the audio row, OK opens the chooser on its rows.
    ContainerSettingsState settings(*container);
    // Clearing the locale has its own flag in the update; afterwards the choice is "System" again
    // and the platform's French applies.
    test::waitFor(updateLocalSettingsWith(&settings, {.clearLocale = true}));
    ASSERT_TRUE(show("LanguageSettingsScreen", QStringLiteral("tv"))) << harness.errors().toStdString();
    ASSERT_TRUE(eventually([&] {
        return focusedId(harness.window()) == QStringLiteral("preferences:System · Français");
    })) << focusedId(harness.window()).toStdString();
    // The audio row follows the locale chips directly, so one key press is enough.
    harness.sendKey(Qt::Key_Down);
    EXPECT_EQ(focusedId(harness.window()), QStringLiteral("preferences:default-audio-language"));
    harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(eventually([&] {
        return focusedId(harness.window()) == QStringLiteral("preferences:playback-language:app");
    })) << focusedId(harness.window()).toStdString();
    EXPECT_TRUE(listFitsItsFrame());
    EXPECT_TRUE(listInsideTvSurfaceRoot());
    shot(test, QStringLiteral("tv-chooser"));

    // A stored language far down the list has the focus when the chooser opens.
    test::waitFor(updateLocalSettingsWith(&settings, {.preferredAudioLanguageCode = QStringLiteral("fr")}));
    // Loaded again so that the chooser starts from the newly stored language.
    ASSERT_TRUE(show("LanguageSettingsScreen", QStringLiteral("tv"))) << harness.errors().toStdString();
    ASSERT_TRUE(eventually([&] { return !focusedId(harness.window()).isEmpty(); }));
    harness.sendKey(Qt::Key_Down);
    EXPECT_EQ(focusedId(harness.window()), QStringLiteral("preferences:default-audio-language"));
    harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(eventually([&] {
        return focusedId(harness.window()) == QStringLiteral("preferences:playback-language:fr");
    })) << focusedId(harness.window()).toStdString();
    // The list ends inside the dialog.
    const auto bottom = [&](const char* name) {
        QQuickItem* it = item(QString::fromLatin1(name));
        return it->mapToScene(QPointF(0, it->height())).y();
    };
    EXPECT_LE(bottom("audio-language:list"), bottom("settings-chooser:panel"));
    shot(test, QStringLiteral("tv-chooser-french"));
    // Down walks the list in its order, past the rows first shown.
    QStringList walked;
    // Twelve steps take the focus beyond the rows visible at first, so the list has to scroll and
    // create rows as the focus moves.
    for (int i = 0; i < 12; ++i) {
        harness.sendKey(Qt::Key_Down);
        harness.settle(50);
        // Takes everything from the third part on: "preferences:playback-language:de" gives "de".
        walked.append(focusedId(harness.window()).section(QLatin1Char(':'), 2));
    }
    // The expected order comes from the list's own model and not from a fixed list, so a new
    // language in the table does not break this test.
    QStringList codes;
    for (const QVariant& row : item(QStringLiteral("audio-language:list"))->property("model").toList())
        codes.append(row.toMap().value(QStringLiteral("code")).toString());
    const qsizetype french = codes.indexOf(QStringLiteral("fr"));
    // Guards the slice below: an index of -1 would compare from the start of the list, not from
    // French.
    ASSERT_GT(french, 0);
    // Exact equality means that no row was skipped or visited twice on the way.
    EXPECT_EQ(walked, codes.mid(french + 1, 12));
}

TEST_F(SettingsScreens, TheIdentityDialogSavesTrimmedTextTheDefaultForBlanksAndNothingOnCancel)
{
    const QString test = QStringLiteral("SettingsAdvanced");
    ASSERT_TRUE(show("AdvancedSettingsScreen", QStringLiteral("desktop"))) << harness.errors().toStdString();
    shot(test, QStringLiteral("desktop"));
    click(QStringLiteral("settings:player-identity"));
    ASSERT_TRUE(shown(QStringLiteral("identity:dialog")));
    // The spaces on both sides must be gone from the stored text, while the text itself stays as
    // typed.
    item(QStringLiteral("identity:field"))->setProperty("text", QStringLiteral("  VLC/3.0  "));
    shot(test, QStringLiteral("desktop-identity"));
    ops.clear();
    click(QStringLiteral("identity:save"));
    ASSERT_TRUE(eventually([&] { return stored().userAgent == QStringLiteral("VLC/3.0"); }));
    EXPECT_EQ(opFields(), QStringList{"user_agent"});
    // The player identity is queued as an account flag, so the kind is checked as well as the name
    // of the field.
    EXPECT_EQ(ops.front().kind, SyncEntity::accountFlag);

    click(QStringLiteral("settings:player-identity"));
    item(QStringLiteral("identity:field"))->setProperty("text", QStringLiteral("Edited"));
    click(QStringLiteral("identity:cancel"));
    // A cancelled dialog gives nothing to wait for, so the test lets some time pass before it
    // checks that the file is unchanged.
    harness.settle(50);
    EXPECT_EQ(stored().userAgent, QStringLiteral("VLC/3.0"));

    click(QStringLiteral("settings:player-identity"));
    item(QStringLiteral("identity:field"))->setProperty("text", QStringLiteral("   "));
    click(QStringLiteral("identity:save"));
    // A blank entry is not stored as an empty text; the default identity takes its place.
    ASSERT_TRUE(eventually([&] { return stored().userAgent == QStringLiteral("IPTVSmartersPro"); }));

    click(QStringLiteral("settings:decoder:option:forceSoftware"));
    ASSERT_TRUE(eventually([&] { return stored().decoderPreference == PlayerDecoderPreference::forceSoftware; }));

    // TV: no identity or guide rows; "Auto" takes the focus, Right, OK forces hardware.
    ASSERT_TRUE(show("AdvancedSettingsScreen", QStringLiteral("tv"))) << harness.errors().toStdString();
    EXPECT_FALSE(shown(QStringLiteral("settings:player-identity")));
    EXPECT_FALSE(shown(QStringLiteral("settings:guide")));
    // The desktop part stored forceSoftware, yet the focus starts on "Auto", so a single Right
    // reaches the hardware choice.
    ASSERT_TRUE(eventually([&] { return focusedId(harness.window()) == QStringLiteral("preferences:Auto"); }))
        << focusedId(harness.window()).toStdString();
    harness.sendKey(Qt::Key_Right);
    harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return stored().decoderPreference == PlayerDecoderPreference::forceHardware; }));
    shot(test, QStringLiteral("tv"));
}

// The sync row: hidden without a chosen profile; then when the profile last synced, moving on
// as time passes, and the devices the account has open, in the language of the app.
TEST_F(SettingsScreens, TheAdvancedPageSaysWhenTheProfileLastSyncedAndWhereTheAppIsOpen)
{
    const QString test = QStringLiteral("SettingsSyncStatus");
    ASSERT_TRUE(show("AdvancedSettingsScreen", QStringLiteral("desktop"))) << harness.errors().toStdString();
    EXPECT_FALSE(shown(QStringLiteral("settings:sync-status")));

    SyncStatus status;
    // Uses the fixture's fake clock, so the age of the sync depends only on how far the test
    // advances it.
    status.lastSync = clock.now();
    SyncDevice laptop;
    laptop.deviceId = QStringLiteral("d1");
    laptop.label = QStringLiteral("Ostrel Linux");
    laptop.online = true;
    SyncDevice phone;
    // This device has no label on purpose, so the row has to fall back to "another device".
    phone.deviceId = QStringLiteral("d2");
    phone.online = true;
    status.devices = {laptop, phone};
    syncStatus = status;
    // Changing the member alone is not noticed; the source has to be evaluated again to pick up
    // the new status.
    container->invalidateState(syncStatusSource);
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("settings:sync-status")); }));
    // This pointer is used until the TV page is loaded, so the row must update in place through
    // the clock and language changes.
    QQuickItem* row = item(QStringLiteral("settings:sync-status"));
    EXPECT_EQ(row->property("title").toString(), QStringLiteral("Synced just now"));
    EXPECT_EQ(row->property("subtitle").toString(), QStringLiteral("Ostrel is open on: Ostrel Linux, another device"));
    // Three minutes pass at once on the fake clock, and the text has to follow without reloading
    // the page.
    clock.advance(std::chrono::minutes(3));
    ASSERT_TRUE(eventually([&] { return row->property("title").toString() == QStringLiteral("Synced 3 minutes ago"); }))
        << row->property("title").toString().toStdString();
    shot(test, QStringLiteral("desktop"));

    // Switching the language has to change the texts of the row that is already shown, including
    // the name for the device without a label.
    AppLanguage::of(harness.engine()).setLanguage(OstrelLocale::fr);
    ASSERT_TRUE(eventually(
        [&] { return row->property("title").toString() == QStringLiteral("Synchronisé il y a 3 minutes"); }));
    EXPECT_EQ(row->property("subtitle").toString(),
              QStringLiteral("Ostrel est ouvert sur : Ostrel Linux, un autre appareil"));
    shot(test, QStringLiteral("desktop-fr"));

    // Nothing of it on TV.
    ASSERT_TRUE(show("AdvancedSettingsScreen", QStringLiteral("tv"))) << harness.errors().toStdString();
    // The status is still set, so the surface alone is what hides the row.
    EXPECT_FALSE(shown(QStringLiteral("settings:sync-status")));
}

TEST_F(SettingsScreens, PlaybackAndVideoPagesStoreAdultContentFitAndAdaptiveStreaming)
{
    const QString test = QStringLiteral("SettingsPlayback");
    ASSERT_TRUE(show("PlaybackSettingsScreen", QStringLiteral("desktop"))) << harness.errors().toStdString();
    // The desktop page holds the video section itself.
    EXPECT_TRUE(shown(QStringLiteral("settings:video-fit:option:zoom")));
    // The row that leads to the video page would be a second way to the same options, so it is not
    // shown here; on mobile below it is the other way round.
    EXPECT_FALSE(shown(QStringLiteral("settings:video")));
    shot(test, QStringLiteral("desktop"));
    click(QStringLiteral("settings:adult_content"));
    ASSERT_TRUE(eventually([&] { return stored().showAdultContent; }));
    click(QStringLiteral("settings:video-fit:option:zoom"));
    ASSERT_TRUE(eventually([&] { return stored().defaultVideoFit == DefaultVideoFit::zoom; }));
    // The notice shows while a zoom fit is chosen and adaptive streaming is on. Turning adaptive
    // streaming off removes it, even though the fit stays on zoom.
    EXPECT_TRUE(shown(QStringLiteral("settings:adaptive-notice")));
    click(QStringLiteral("settings:adaptive"));
    ASSERT_TRUE(eventually([&] { return !stored().adaptiveStreaming; }));
    EXPECT_TRUE(eventually([&] { return !shown(QStringLiteral("settings:adaptive-notice")); }));

    ASSERT_TRUE(show("PlaybackSettingsScreen", QStringLiteral("mobile"))) << harness.errors().toStdString();
    EXPECT_TRUE(shown(QStringLiteral("settings:video")));
    EXPECT_FALSE(shown(QStringLiteral("settings:video-fit:option:zoom")));
    shot(test, QStringLiteral("mobile"));

    // TV: next episode first, then adult content; OK there turns it off again.
    ASSERT_TRUE(show("PlaybackSettingsScreen", QStringLiteral("tv"))) << harness.errors().toStdString();
    ASSERT_TRUE(eventually([&] { return focusedId(harness.window()) == QStringLiteral("playback:next-episode"); }))
        << focusedId(harness.window()).toStdString();
    harness.sendKey(Qt::Key_Down);
    EXPECT_EQ(focusedId(harness.window()), QStringLiteral("playback:adult-content"));
    harness.sendKey(Qt::Key_Return);
    // The desktop part turned adult content on, so the same toggle now goes from on to off.
    ASSERT_TRUE(eventually([&] { return !stored().showAdultContent; }));
    shot(test, QStringLiteral("tv"));

    // The TV fit chooser: its rows, the current one focused; choosing another stores it.
    ASSERT_TRUE(show("VideoSettingsScreen", QStringLiteral("tv"))) << harness.errors().toStdString();
    ASSERT_TRUE(
        eventually([&] { return focusedId(harness.window()) == QStringLiteral("preferences:default-video-fit"); }));
    // OK on the row opens the chooser. Zoom was stored by the desktop part and is therefore the
    // row that gets the focus.
    harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(eventually([&] {
        return focusedId(harness.window()) == QStringLiteral("preferences:default-video-fit:zoom");
    })) << focusedId(harness.window()).toStdString();
    shot(test, QStringLiteral("tv-fit-chooser"));
    harness.sendKey(Qt::Key_Down);
    harness.sendKey(Qt::Key_Return);
    // Stretch is the row right after zoom, so a single Down reaches it.
    ASSERT_TRUE(eventually([&] { return stored().defaultVideoFit == DefaultVideoFit::stretch; }));
}

} // namespace

namespace {

// Writes each rule as its criterion, with "=value" after it if there is one, for example
// "quality=1080p". No stored list and an empty one both give an empty result, so tests that care
// about the difference check has_value() as well.
QStringList criteriaOf(const std::optional<std::vector<SortingRule>>& rules)
{
    QStringList names;
    for (const SortingRule& rule : rules.value_or(std::vector<SortingRule>{}))
        names.append(enumName(rule.criterion) + (rule.value ? QLatin1Char('=') + *rule.value : QString()));
    return names;
}

TEST_F(SettingsScreens, TheRankingEditorStartsFromTheDefaultOrderAndStoresEachEditWhole)
{
    const QString test = QStringLiteral("SettingsRanking");
    ASSERT_TRUE(show("AdvancedSettingsScreen", QStringLiteral("desktop"))) << harness.errors().toStdString();
    auto* scroller = qobject_cast<QQuickItem*>(item(QStringLiteral("settings-page:scroller")));
    ASSERT_TRUE(scroller);
    // Puts the list 120 below the upper edge, so that the rows to drag across are inside the
    // window. The page has just been loaded and is still at the top, so the mapped position equals
    // the position in the content.
    scroller->setProperty("contentY",
                          item(QStringLiteral("ranking:list"))->mapToItem(scroller, QPointF(0, 0)).y() - 120);
    harness.settle(20);
    EXPECT_TRUE(shown(QStringLiteral("ranking:rule:language")));
    EXPECT_TRUE(shown(QStringLiteral("ranking:add:fileSize")));
    EXPECT_TRUE(shown(QStringLiteral("ranking:add:sourcePriority")));
    // A criterion that is already in the ranking has no button to add it a second time.
    EXPECT_FALSE(item(QStringLiteral("ranking:add:language")));
    // Nothing is stored yet: the rules shown are the default order, and there is nothing to reset.
    EXPECT_FALSE(shown(QStringLiteral("ranking:reset")));
    shot(test, QStringLiteral("desktop-default"));

    // The first of three dragged below the last.
    QQuickItem* handle = item(QStringLiteral("ranking:handle:language"));
    // Measured before the drag begins, since rows may move while it is under way.
    const qreal rowHeight = item(QStringLiteral("ranking:rule:language"))->height();
    const QPoint at = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
    // The drag is sent as a press, ten small moves and a release, so that the handle sees a
    // gradual movement. With rows 50 high the last move is 105 down, just over two rows, which
    // takes the first rule past the third.
    QTest::mousePress(harness.window(), Qt::LeftButton, {}, at);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(harness.window(), at + QPoint(0, int(step * rowHeight * 2.1 / 10)));
    QTest::mouseRelease(harness.window(), Qt::LeftButton, {}, at + QPoint(0, int(rowHeight * 2.1)));
    ASSERT_TRUE(eventually([&] { return stored().sortingRules.has_value(); }));
    // The first edit stores the whole list and not just the moved rule, so later changes to the
    // default order no longer affect this ranking.
    EXPECT_EQ(criteriaOf(stored().sortingRules), (QStringList{"quality", "confidence", "language"}));

    click(QStringLiteral("ranking:add:fileSize"));
    // Waits for the size, because the file still holds the three earlier rules until the save is
    // done.
    ASSERT_TRUE(eventually([&] { return criteriaOf(stored().sortingRules).size() == 4; }));
    EXPECT_EQ(criteriaOf(stored().sortingRules).last(), QStringLiteral("fileSize"));
    harness.settle(20);
    EXPECT_TRUE(shown(QStringLiteral("ranking:reset")));
    shot(test, QStringLiteral("desktop-edited"));
    click(QStringLiteral("ranking:remove:confidence"));
    ASSERT_TRUE(eventually([&] { return criteriaOf(stored().sortingRules).size() == 3; }));
    EXPECT_EQ(criteriaOf(stored().sortingRules), (QStringList{"quality", "language", "fileSize"}));

    click(QStringLiteral("ranking:reset"));
    // Resetting removes the stored list instead of saving a copy of the defaults, so the setting
    // counts as untouched again.
    ASSERT_TRUE(eventually([&] { return !stored().sortingRules.has_value(); }));
    harness.settle(20);
    EXPECT_FALSE(shown(QStringLiteral("ranking:reset")));
    // The rule removed earlier is back, which shows that the editor took the default order and not
    // its last edited copy.
    EXPECT_TRUE(eventually([&] { return shown(QStringLiteral("ranking:rule:confidence")); }));
}

} // namespace

namespace {

TEST_F(SettingsScreens, MaintenanceRunsOnlyAfterItsConfirmationAndOneJobAtATime)
{
    const QString test = QStringLiteral("SettingsMaintenance");
    ASSERT_TRUE(show("AdvancedSettingsScreen", QStringLiteral("desktop"))) << harness.errors().toStdString();
    // Cancelled, nothing runs.
    // The confirmation is held by the TV surface's root on TV only.
    const auto confirmInsideTvSurfaceRoot = [&] {
        // The same climb as for the audio chooser. It gives false for a missing dialog too, so the
        // tests check first that the dialog is shown.
        for (QQuickItem* at = item(QStringLiteral("maintenance:confirm")); at; at = at->parentItem()) {
            if (at->property("tvSurfaceRoot").toBool())
                return true;
        }
        return false;
    };
    click(QStringLiteral("maintenance:reset"));
    ASSERT_TRUE(shown(QStringLiteral("maintenance:confirm")));
    EXPECT_FALSE(confirmInsideTvSurfaceRoot());
    shot(test, QStringLiteral("desktop-confirm-reset"));
    click(QStringLiteral("maintenance:confirm-no"));
    EXPECT_FALSE(shown(QStringLiteral("maintenance:confirm")));
    // Opening the question and answering no must not start the job at any point.
    EXPECT_EQ(resets, 0);

    // Confirmed, the rebuild runs; while it does the reset row cannot be used.
    click(QStringLiteral("maintenance:rebuild"));
    click(QStringLiteral("maintenance:confirm-yes"));
    // The job has started and now waits at the closed gate, which keeps the page busy for as long
    // as the next checks need.
    ASSERT_TRUE(eventually([&] { return rebuilds == 1; }));
    harness.settle(20);
    EXPECT_TRUE(shown(QStringLiteral("settings-action:busy")));
    // The row is still there, but the click must not even open the question, so a second job
    // cannot be lined up.
    click(QStringLiteral("maintenance:reset"));
    EXPECT_FALSE(shown(QStringLiteral("maintenance:confirm")));
    shot(test, QStringLiteral("desktop-busy"));
    // Lets the held job finish. The reset further down runs through without another open().
    jobGate.open();
    ASSERT_TRUE(eventually([&] { return !container->read(appToastsSource).empty(); }));
    // The toast gives its title for a language on request, so both languages can be checked
    // whatever the app is set to.
    EXPECT_EQ(container->read(appToastsSource).front().titleFor(EnglishStrings::instance()),
              QStringLiteral("Catalogue & search rebuilt"));

    // A failed reset says so.
    jobOutcome = MaintenanceOutcome::failed;
    click(QStringLiteral("maintenance:reset"));
    click(QStringLiteral("maintenance:confirm-yes"));
    // The counter shows that the job ran, and the front toast must change from the rebuild's
    // message to the failure.
    ASSERT_TRUE(eventually([&] {
        return resets == 1 && container->read(appToastsSource).front().titleFor(FrenchStrings::instance()) ==
                                  QStringLiteral("Échec de la maintenance. Réessaie.");
    }));

    // TV: the rows are cards under the decoder card.
    ASSERT_TRUE(show("AdvancedSettingsScreen", QStringLiteral("tv"))) << harness.errors().toStdString();
    EXPECT_TRUE(shown(QStringLiteral("maintenance:reset")));
    shot(test, QStringLiteral("tv"));
    // Clicked rather than reached by keys, since only the dialog and where it is held matter here.
    click(QStringLiteral("maintenance:reset"));
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("maintenance:confirm")); }));
    EXPECT_TRUE(confirmInsideTvSurfaceRoot());
    shot(test, QStringLiteral("tv-confirm-reset"));
    click(QStringLiteral("maintenance:confirm-no"));
    EXPECT_TRUE(eventually([&] { return !shown(QStringLiteral("maintenance:confirm")); }));
    // Still the one from the desktop part: the question cancelled on TV added no run.
    EXPECT_EQ(resets, 1);
}

} // namespace
