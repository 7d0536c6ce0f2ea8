// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/account_session.h"
#include "account/rail_avatar_capture.h"
#include "cubic_curve.h"
#include "design_context.h"
#include "design_theme.h"
#include "folders/folders.h"
#include "home/home_feed.h"
#include "home/home_model.h"
#include "http/http_client.h"
#include "image_cache/image_cache.h"
#include "settings/app_language_state.h"
#include "shell/app_notices.h"
#include "shell/error_reporting.h"
#include "shell_fixture.h"
#include "support/fake_http_server.h"
#include "support/log_capture.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"
#include "titles/tmdb_proxy_client.h"
#include "titles_state/metadata_holders.h"
#include "tv_background_registries.h"
#include "updates/app_update_state.h"

#include <algorithm>

#include <QBuffer>
#include <QPointer>
#include <QQmlComponent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QtTest/QTest>

#include <array>

using namespace ostrel;
using test::ShellFixture;

namespace {

// Walks the desktop shell by keys alone. The path is read from `state` right after a key, while
// the page item is looked up only after `advance(1000)` has run the fake clock's timers. The three
// Escapes are answered differently according to where they arrive: on settings the shell goes
// home, on home it asks the quit question, and inside the question it closes it and leaves the
// path at `/home`.
TEST(DesktopShell, KeysLeadFromHomeToSettingsAndBackAndEscapeOnHomeAsksToQuitOnce)
{
    ShellFixture shell(AppSurface::desktop);
    // `ASSERT_TRUE` leaves the test at once, which matters because `state` and the items found
    // below are plain pointers that are dereferenced straight away. The harness's errors are
    // printed with it, so that a QML file that does not load names its own reason.
    ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
    ASSERT_TRUE(shell.state);
    ASSERT_TRUE(shell.find("route:home"));
    ASSERT_TRUE(shell.find("desktop-search-shell"));
    shell.shot(QStringLiteral("DesktopShell"), QStringLiteral("home-1280"));

    // Tab walks the bar: wordmark, Home, Live, Settings.
    QQuickItem* settings = shell.find("desktop-header:settings");
    ASSERT_TRUE(settings);
    // At most six Tabs, so that a bar which never hands over the focus ends in the assertion below
    // instead of an endless loop. The focus is read before each key, so none is sent once Settings
    // has it, and Tab does not run past it.
    for (int i = 0; i < 6 && !settings->hasActiveFocus(); ++i)
        shell.harness.sendKey(Qt::Key_Tab);
    ASSERT_TRUE(settings->hasActiveFocus());
    shell.harness.sendKey(Qt::Key_Return);
    EXPECT_EQ(shell.state->path(), QStringLiteral("/settings"));
    shell.advance(1000);
    ASSERT_TRUE(shell.find("route:settings"));
    shell.shot(QStringLiteral("DesktopShell"), QStringLiteral("settings"));

    shell.harness.sendKey(Qt::Key_Escape);
    EXPECT_EQ(shell.state->path(), QStringLiteral("/home"));
    shell.harness.sendKey(Qt::Key_Escape);
    // The state's flag and the QML dialog are checked apart: the flag alone would also be true if
    // nothing were drawn for it.
    EXPECT_TRUE(shell.state->quitDialogOpen());
    QQuickItem* dialog = shell.find("quit-dialog");
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    shell.shot(QStringLiteral("DesktopShell"), QStringLiteral("quit-dialog"));
    // Escape inside the dialog dismisses it: no second dialog, no quit.
    shell.harness.sendKey(Qt::Key_Escape);
    EXPECT_FALSE(shell.state->quitDialogOpen());
    EXPECT_EQ(shell.state->path(), QStringLiteral("/home"));
}

// Crash reports keep where the user went, by route pattern: no title or channel id.
TEST(DesktopShell, RouteChangesBecomeBreadcrumbsByPattern)
{
    // Gives the crash client a local address, so that it can start, collect and close without a
    // collector outside the test. The calls below go through `crashReportClient()` again and again
    // and reach the same client, so what is started here must also be closed before the test ends.
    test::FakeHttpServer collector;
    CrashReportOptions options;
    options.address = collector.url("/api/store").toString();
    // The crumb goes through `scrubBreadcrumb`, the function that turns a location into its
    // pattern, so the strings compared at the end are what that function leaves of them. The
    // return type is optional, which lets a hook hand back no crumb at all.
    options.beforeBreadcrumb = [](CrashReportBreadcrumb crumb) -> std::optional<CrashReportBreadcrumb> {
        return scrubBreadcrumb(std::move(crumb));
    };
    ASSERT_TRUE(crashReportClient().start(options));
    // The client is shared within the process, so crumbs of earlier work could still be in it.
    // They are cleared after the start and before the shell exists, which leaves the shell's own
    // moves to be read.
    crashReportClient().clearBreadcrumbs();
    QStringList moves;
    {
        // The shell lives in an inner block so that it is gone before the client is closed.
        // `moves` is declared outside the block because it is compared after both have ended.
        ShellFixture shell(AppSurface::desktop);
        ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
        shell.router().go(QStringLiteral("/details/movie:4242"));
        shell.advance(500);
        shell.router().go(QStringLiteral("/home"));
        shell.advance(500);
        // Only crumbs of the navigation category are kept, each joined as "from > to". The way
        // from home to a film and back gives "/home > /details/:id" and then "/details/:id >
        // /home". The list may hold further moves, such as one made while loading, since the
        // checks ask only that these two be among them.
        for (const CrashReportBreadcrumb& crumb : crashReportClient().breadcrumbs()) {
            if (crumb.category == QStringLiteral("navigation"))
                moves << crumb.data.value(QStringLiteral("from")).toString() + QStringLiteral(" > ") +
                             crumb.data.value(QStringLiteral("to")).toString();
        }
    }
    test::waitFor(crashReportClient().close());
    EXPECT_TRUE(moves.contains(QStringLiteral("/home > /details/:id"))) << moves.join(", ").toStdString();
    EXPECT_TRUE(moves.contains(QStringLiteral("/details/:id > /home"))) << moves.join(", ").toStdString();
    // `QStringList::contains` compares whole entries, so the list is first joined into one string.
    // The id is then searched for inside every "from" and "to", not just in the two entries
    // expected above.
    EXPECT_FALSE(moves.join(QString()).contains(QStringLiteral("4242")));
}

TEST(DesktopShell, CompactBelow980)
{
    // The two widths stand on either side of the limit: 979 is below 980 and gives the compact
    // bar, 980 itself does not. Each width gets a shell of its own, so what is tested is the size
    // at loading and not a later resize.
    for (const int width : {979, 980}) {
        ShellFixture shell(AppSurface::desktop, {}, QSize(width, 700));
        ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
        QQuickItem* frame = shell.find("desktop-shell");
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->property("compact").toBool(), width < 980);
        shell.shot(QStringLiteral("DesktopShell"), QStringLiteral("home-%1").arg(width));
    }
}

// The bar holds two items for the search, a button and a field's box, and at rest shows one of
// them according to its room. The test takes the narrow bar through its whole round, folded,
// opened, typed in and folded again, and then looks at a wide bar in a second shell.
TEST(DesktopShell, ANarrowBarFoldsTheSearchIntoAButtonThatOpensTheFieldOverTheDestinations)
{
    // At the narrowest window, the profile's entry leaves the search box under 200.
    AccountProfile profile;
    profile.id = QStringLiteral("p1");
    profile.name = QStringLiteral("Élodie");
    ShellFixture shell(AppSurface::desktop, {activeProfileState.overrideWithValue(profile)}, QSize(720, 600));
    ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
    QQuickItem* button = shell.find("desktop-header:search-button");
    QQuickItem* box = shell.find("desktop-header:search");
    ASSERT_TRUE(button && box);
    EXPECT_TRUE(button->isVisible());
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(shell.find("desktop-header:search-dot")->isVisible());

    // Opened, the field takes the focus and grows over the faded destinations.
    QMetaObject::invokeMethod(button, "activated");
    // The signal is raised by name, so the button's handler runs without a pointer having to hit
    // it. The 400 given to `settle` let the widening and the fade end before the width and the
    // opacity are measured.
    shell.harness.settle(400);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(shell.find("shell:search-field")->hasActiveFocus());
    // 300 lies well above the 200 under which the box folds, so a field merely squeezed in beside
    // the destinations could not pass. The opacity check on the leading group then shows that the
    // field really took their place.
    EXPECT_GT(box->width(), 300);
    EXPECT_LT(shell.find("desktop-header:leading")->opacity(), 0.01);
    shell.harness.typeText(QStringLiteral("matrix"));
    shell.harness.settle();

    // Leaving it (Escape) folds it again, with the dot saying a search is typed.
    shell.harness.sendKey(Qt::Key_Escape);
    shell.harness.settle(400);
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(shell.find("desktop-header:search-dot")->isVisible());
    shell.shot(QStringLiteral("DesktopShell"), QStringLiteral("search-folded"));

    // A wide bar keeps the field.
    ShellFixture wide(AppSurface::desktop, {}, QSize(1280, 720));
    // Both shells are alive here. That is possible because a fixture owns its clock, scheduler,
    // harness and container, so the text typed in the first does not reach the second.
    ASSERT_TRUE(wide.loaded);
    EXPECT_TRUE(wide.find("desktop-header:search")->isVisible());
    EXPECT_FALSE(wide.find("desktop-header:search-button")->isVisible());
}

// Moves the home's scroll directly and reads the opacity of the bar's background after each move,
// so neither the wheel nor a flick has a part in the result.
TEST(DesktopShell, TheBarsBackgroundFadesInOverTheFirst180PixelsOfTheHomesScroll)
{
    ShellFixture shell(AppSurface::desktop, {}, QSize(1280, 720));
    ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
    // The home's scroll item may not be there yet when loading returns, so the test spins the
    // event loop until it is found. Without this wait the pointer fetched on the next line could
    // be null.
    ASSERT_TRUE(test::spinUntil([&] { return shell.find("home:scroll") != nullptr; }));
    QQuickItem* scroll = shell.find("home:scroll");
    QQuickItem* background = shell.find("desktop-header:background");
    ASSERT_TRUE(background);
    // The opacity is the offset divided by 180, held at 1: 45 / 180 = 0.25, 90 / 180 = 0.5, and
    // 600 still gives 1. The last offset comes back up from 600 to 45, so the background has to
    // follow the scroll in both directions and not just grow. These fractions are exact in binary,
    // which allows the strict comparison.
    for (const auto& [offset, opacity] : {std::pair{0.0, 0.0}, {90.0, 0.5}, {180.0, 1.0}, {600.0, 1.0}, {45.0, 0.25}}) {
        scroll->setProperty("contentY", offset);
        shell.harness.settle();
        EXPECT_DOUBLE_EQ(background->opacity(), opacity) << "at " << offset;
    }
}

} // namespace

namespace {

// Uses a bare `TvFocusShell` with a column of tiles and no app container, and gives the design
// context a fake clock, so the gap between two presses is exact to the millisecond. Eight presses
// make eleven steps because the fourth, sixth and eighth each move two tiles: 8 + 3 = 11.
TEST(TvShell, EightFastDownPressesMoveElevenStepsAndAPauseStartsAgain)
{
    FakeClock clock;
    FakeScheduler scheduler(clock);
    test::QmlHarness harness;
    // Comes before the QML is loaded, as in `ShellFixture`, so that the focus shell has the fake
    // time from its first key. On the real clock the gaps would depend on the speed of the
    // machine.
    DesignContext::of(&harness.engine())->useTime(clock, scheduler);
    // Twenty tiles leave room for the whole test: eleven steps and then four more end on tile 15,
    // short of tile 19, so the end of the column never cuts a step short. The first tile has the
    // autofocus and the highest entry priority, which makes it the place where the focus begins.
    ASSERT_TRUE(harness.loadData(R"(
        import QtQuick
        import Ostrel.Design.Focus
        import Ostrel.Shell
        TvFocusShell {
            tv: true
            TvShellState {
                anchors.fill: parent
                Column {
                    Repeater {
                        model: 20
                        FocusableTile {
                            required property int index
                            objectName: "tile" + index
                            focusId: "tile" + index
                            autofocus: index === 0
                            entryPriority: index === 0 ? 100 : 0
                            width: 200; height: 30
                        }
                    }
                }
            }
        })"))
        << harness.errors().toStdString();
    // Gives the index of the tile that holds the active focus, or -1 if none does. Asking the
    // tiles afresh each time means that a focus which has left the column shows up as -1 and not
    // as the last index known.
    auto focusedIndex = [&harness]() {
        for (int i = 0; i < 20; ++i) {
            QQuickItem* tile = harness.find<QQuickItem>(QStringLiteral("tile%1").arg(i));
            if (tile && tile->hasActiveFocus())
                return i;
        }
        return -1;
    };
    // The focus is placed by hand so that the count starts at tile 0, whether or not the autofocus
    // has already acted.
    harness.find<QQuickItem>(QStringLiteral("tile0"))->forceActiveFocus();
    ASSERT_EQ(focusedIndex(), 0);
    // The clock moves before the key, so `gapMs` is the time since the press before. There is no
    // release in here: the caller sends one when a run is to end. The extra step of a fast run
    // comes after a frame, and `update()` asks for that frame, which an idle window might not draw
    // by itself.
    auto press = [&](int gapMs) {
        clock.advance(Millis(gapMs));
        QTest::keyPress(harness.window(), Qt::Key_Down);
        harness.window()->update();
    };
    // Held: every second press from the fourth moves one extra step after its frame.
    const int reached[] = {1, 2, 3, 5, 6, 8, 9, 11};
    for (const int expected : reached) {
        press(100);
        // Each press waits for its own target before the next is sent, so that an extra step still
        // to come is not overtaken by the following key. The wait passes in real time, up to 2000
        // ms, and does not widen the gap that the fake clock reports.
        EXPECT_TRUE(QTest::qWaitFor([&] { return focusedIndex() == expected; }, 2000)) << focusedIndex();
    }
    QTest::keyRelease(harness.window(), Qt::Key_Down);
    // Read again after the release, which must not add a step of its own.
    EXPECT_EQ(focusedIndex(), 11);

    // Presses more than 220 ms apart are plain steps.
    for (int i = 0; i < 4; ++i) {
        // 221 is the first whole millisecond past the limit, so no press here belongs to a run.
        // Four presses give four steps, 11 + 4 = 15. If one of them still counted as fast, the
        // focus would end further down.
        press(221);
        QTest::keyRelease(harness.window(), Qt::Key_Down);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusedIndex() == 15; }, 2000)) << focusedIndex();
}

// However the focus got into the page, the focused control ends up in view; a control that
// placed itself (a tile reveals itself in its list) is not moved again.
TEST(TvShell, AControlFocusedOutOfViewIsScrolledIntoViewAndATileKeepsItsOwnPlace)
{
    // No fake clock is handed over here: the scrolling is left to run in real time and is waited
    // for with `qWaitFor`.
    test::QmlHarness harness;
    // The viewport is 200 high over a content of 3000, so `contentY` can go from 0 to 2800. Both
    // controls start far below the view, at 1500 and 2500, and both resting places lie well inside
    // that range, so the ends of the list do not bend the result.
    ASSERT_TRUE(harness.loadData(R"(
        import QtQuick
        import Ostrel.Design.Focus
        import Ostrel.Shell
        TvFocusShell {
            tv: true
            TvShellState {
                anchors.fill: parent
                Flickable {
                    objectName: "list"
                    width: 300; height: 200
                    contentHeight: 3000
                    Rectangle { objectName: "plain"; y: 1500; width: 100; height: 40; activeFocusOnTab: true }
                    FocusableTile { objectName: "tile"; focusId: "tile"; y: 2500; width: 100; height: 40 }
                }
            }
        })",
                                 {}, QSize(400, 300)))
        << harness.errors().toStdString();
    auto* list = harness.find<QQuickItem>(QStringLiteral("list"));
    // The plain control rests at 1500 + 40 - 200 = 1340, which puts its foot at the viewport's
    // foot. The tile's centre is at 2500 + 20 = 2520, and 45 % of 200 is 90, so the list rests at
    // 2430. Had the shell's own scroll moved the tile, 2340 would have been enough to show it.
    const struct {
        const char* control;
        double contentY; // where the list comes to rest
    } cases[] = {
        // Only as far as needed: its bottom at the viewport's bottom.
        {"plain", 1500 + 40 - 200},
        // The tile's own reveal puts its centre at 45 % of the viewport.
        {"tile", 2500 + 20 - 0.45 * 200},
    };
    // Both cases use the same list in order, so the tile's scroll starts from 1340, where the
    // first case left it, and not from the top.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        harness.find<QQuickItem>(QString::fromLatin1(c.control))->forceActiveFocus();
        harness.window()->update();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return std::abs(list->property("contentY").toDouble() - c.contentY) < 1; }, 3000))
            << list->property("contentY").toDouble();
        // Reaching the place once is not enough. After another 400 the position is read a second
        // time, which catches a second mover that would pull the list away from where the tile had
        // put itself.
        harness.settle(400);
        EXPECT_NEAR(list->property("contentY").toDouble(), c.contentY, 1);
    }
}

// The rail's width follows the focus and not the route: it opens when an entry in it takes the
// focus and closes when a control of the page does. The test therefore goes to settings from the
// rail and home again, and then opens a page that takes the focus for itself.
TEST(TvShell, TheRailWidensTo268WhenFocusedAndNarrowsBackTo80)
{
    ShellFixture shell(AppSurface::tv, {}, QSize(1280, 720));
    ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
    QQuickItem* rail = shell.find("tv-rail");
    QQuickItem* home = shell.find("rail:home");
    ASSERT_TRUE(rail && home);
    // Read straight after loading and with no wait, so the rail has to start narrow; one that
    // began open and then closed would fail here.
    EXPECT_EQ(rail->width(), 80);
    home->forceActiveFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return rail->width() == 268; }, 3000)) << rail->width();
    shell.shot(QStringLiteral("TvShell"), QStringLiteral("rail-open"));

    QQuickItem* settings = shell.find("rail:settings");
    ASSERT_TRUE(settings);
    settings->forceActiveFocus();
    shell.harness.sendKey(Qt::Key_Return);
    EXPECT_EQ(shell.state->path(), QStringLiteral("/settings"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell.find("route:settings") != nullptr; }, 2000));
    // Back from settings goes home.
    shell.harness.sendKey(Qt::Key_Escape);
    EXPECT_EQ(shell.state->path(), QStringLiteral("/home"));

    // A page whose control takes focus narrows the rail again.
    shell.state->goOrPushShellRoute(QStringLiteral("/player"));
    // The player's page is recognised by the control it offers here. That control is also the one
    // that must take the focus out of the rail, which is what brings about the narrowing checked
    // below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell.find("playback-missing:home") != nullptr; }, 2000));
    // The new page's first control takes focus.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shell.find("playback-missing:home")->hasActiveFocus(); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rail->width() == 80; }, 3000)) << rail->width();
    shell.shot(QStringLiteral("TvShell"), QStringLiteral("rail-closed"));
}

// The rail's dot for background tasks comes only once tasks have run 4 s without a pause, and
// its label only while the rail is open past 0.05.
TEST(TvShell, TheRailShowsTasksThatKeepRunningWithTheirLabelWhileItIsOpen)
{
    // The tasks are written straight into the container, so no synchronisation has to run, and the
    // 4 s are counted on the fake clock through `advance`. The width of the rail, in contrast, is
    // waited for in real time.
    ShellFixture shell(AppSurface::tv, {}, QSize(1280, 720));
    ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
    QQuickItem* indicator = shell.find("background-task-indicator");
    QQuickItem* label = shell.find("background-task-indicator:label");
    ASSERT_TRUE(indicator && label);
    // `setState` replaces the whole list, so each call below names the tasks that are running from
    // that moment on; an empty list means that all have ended.
    auto& tasks = shell.container->notifier(backgroundTasksSource);
    const BackgroundTaskNotice films{QStringLiteral("sync:catalog:s1"), QStringLiteral("Indexing Cinema"),
                                     AppActivityCategory::sync};
    const BackgroundTaskNotice guide{QStringLiteral("sync:epg:g"), QStringLiteral("Reading the guide"),
                                     AppActivityCategory::epg};

    // A task over within 4 s never shows.
    tasks.setState({films});
    // 3900 is 100 ms short of the limit. Emptying the list must also drop the wait already begun:
    // the further 4000 ms take the total well past 4 s, and the dot still may not appear.
    shell.advance(3900);
    EXPECT_FALSE(indicator->isVisible());
    tasks.setState({});
    shell.advance(4000);
    EXPECT_FALSE(indicator->isVisible());

    // One that keeps running shows; another task joining it leaves it shown.
    tasks.setState({films});
    shell.advance(4000);
    ASSERT_TRUE(indicator->isVisible());
    // The new task is put in front. The label takes the first entry of the list, which is why it
    // reads "Reading the guide" further down and not "Indexing Cinema". The wait does not start
    // over either, as the list was not empty in between.
    tasks.setState({guide, films});
    shell.harness.settle();
    EXPECT_TRUE(indicator->isVisible());

    // The open rail gives it its full width and the first task's label.
    QQuickItem* rail = shell.find("tv-rail");
    shell.find("rail:home")->forceActiveFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rail->width() == 268; }, 3000)) << rail->width();
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->property("text").toString(), "Reading the guide");
    EXPECT_GT(indicator->width(), 150);
    shell.shot(QStringLiteral("TvShell"), QStringLiteral("rail-tasks-open"));

    // By the rail's opening: closed and 0.05 are the dot alone in its 46 x 32 box; 0.06 the
    // label after a 0.84 gap, at opacity 0.06.
    struct Case {
        double reveal;
        bool labelled;
    };
    for (const Case& c : {Case{0, false}, Case{0.05, false}, Case{0.06, true}}) {
        SCOPED_TRACE(c.reveal);
        // The opening is set directly, so the three values are exact and need not be caught while
        // the rail moves. At 0.06 the label's gap is 14 × 0.06 = 0.84, which puts it at x 46.84,
        // and its opacity equals the opening. 0.05 itself still belongs to the dot alone.
        indicator->setProperty("reveal", c.reveal);
        shell.harness.settle();
        EXPECT_EQ(label->isVisible(), c.labelled);
        EXPECT_EQ(indicator->height(), 32);
        if (c.labelled) {
            EXPECT_NEAR(label->x(), 46 + 0.84, 1e-6);
            EXPECT_NEAR(label->opacity(), 0.06, 1e-6);
        } else {
            EXPECT_EQ(indicator->width(), 46);
        }
    }
    shell.shot(QStringLiteral("TvShell"), QStringLiteral("rail-tasks-barely-open"));

    // While a source is being added the tasks are not shown; afterwards they wait 4 s again.
    shell.container->notifier(sourceAdditionCount).setState(1);
    shell.harness.settle();
    EXPECT_FALSE(indicator->isVisible());
    // The tasks have been in the list all along, but the end of the addition starts their 4 s
    // anew: after 3000 ms the dot is still hidden, and after 3000 + 1000 it shows. Had the earlier
    // time counted, it would be back at once.
    shell.container->notifier(sourceAdditionCount).setState(0);
    shell.advance(3000);
    EXPECT_FALSE(indicator->isVisible());
    shell.advance(1000);
    EXPECT_TRUE(indicator->isVisible());
}

} // namespace

namespace {

// One success toast, "t1", for the tests that place toasts.
void showGuideReadyToast(ShellFixture& shell)
{
    AppToast toast;
    toast.id = QStringLiteral("t1");
    toast.kind = AppNotificationKind::success;
    // The title is a function that is handed the app's texts and not a finished string. This one
    // ignores them, so the toast reads the same whichever language a test has set.
    toast.titleBuilder = [](const OstrelL10n&) { return QStringLiteral("Guide ready"); };
    toast.message = QStringLiteral("Message");
    showAppToast(shell.container->notifier(appToastsSource), toast);
}

// Adds the toasts through `showAppToast`, the function that holds the list to its limit, and reads
// the result from the drawn items. Writing the list into the container directly would go round the
// rule being tested.
TEST(Notices, AFifthToastDropsTheOldestAndTheCloseButtonDismisses)
{
    ShellFixture shell(AppSurface::desktop);
    ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
    auto& toasts = shell.container->notifier(appToastsSource);
    for (int i = 1; i <= 5; ++i) {
        AppToast toast;
        toast.id = QStringLiteral("t%1").arg(i);
        toast.kind = i == 5 ? AppNotificationKind::error : AppNotificationKind::success;
        // `i` is captured by value because the builder is kept in the toast and is called when the
        // title is drawn, after this turn of the loop has ended. A reference would then point to a
        // variable that no longer exists.
        toast.titleBuilder = [i](const OstrelL10n&) { return QStringLiteral("Toast %1").arg(i); };
        toast.message = QStringLiteral("Message");
        showAppToast(toasts, toast);
    }
    shell.harness.settle();
    EXPECT_FALSE(shell.find("toast:t1"));
    for (const char* id : {"toast:t2", "toast:t3", "toast:t4", "toast:t5"})
        EXPECT_TRUE(shell.find(id)) << id;
    QQuickItem* newest = shell.find("toast:t5");
    QQuickItem* older = shell.find("toast:t4");
    ASSERT_TRUE(newest && older);
    // A smaller y is higher up, so the newest toast stands above the one that came before it.
    EXPECT_LT(newest->y(), older->y());
    shell.container->notifier(backgroundTasksSource)
        .setState(
            {BackgroundTaskNotice{QStringLiteral("sync:epg:g"), QStringLiteral("Guide"), AppActivityCategory::epg}});
    shell.harness.settle();
    EXPECT_TRUE(shell.find("activity-pill")->isVisible());
    shell.shot(QStringLiteral("Notices"), QStringLiteral("four-toasts"));

    QQuickItem* close = shell.find("toast-close:t5");
    ASSERT_TRUE(close);
    // `mouseClick` takes a position in the window, so the point 16, 16 inside the button is mapped
    // to the scene first. The click passes through the window's normal delivery, and therefore
    // also shows that nothing lying over the button takes it.
    QTest::mouseClick(shell.harness.window(), Qt::LeftButton, {}, close->mapToScene(QPointF(16, 16)).toPoint());
    shell.harness.settle();
    EXPECT_FALSE(shell.find("toast:t5"));
    // Each toast leaves when its time is up.
    shell.advance(4000);
    // The toasts' time is kept on the fixture's scheduler, so four seconds of fake time end their
    // stay without any real waiting. `t2` goes this way, by itself, whereas `t5` was closed by
    // hand.
    EXPECT_FALSE(shell.find("toast:t2"));
}

// Compares rectangles in scene coordinates, since the pill, the toasts and the bars have different
// parents and their own x and y could not be set against each other. A toast and a task are both
// present, so the two must also keep clear of each other.
TEST(Notices, TheActivityPillAndTheToastsKeepOffTheShellsBars)
{
    struct Case {
        AppSurface surface;
        QSize size;
        // What of the shell neither the pill nor the toasts may cover.
        std::vector<const char*> chrome;
    };
    const Case cases[] = {
        {AppSurface::desktop, QSize(1280, 720), {"desktop-header:search"}},
        // A narrow window: the pill shrinks, the destinations keep clear.
        {AppSurface::desktop, QSize(900, 600), {"desktop-header:search", "desktop-header:settings"}},
        {AppSurface::mobile, QSize(412, 860), {"mobile:search", "mobile-bottom-nav-container"}},
    };
    for (const Case& c : cases) {
        // The last name in `chrome` labels the trace and also the picture taken below. It
        // therefore has to differ from case to case, or one picture would overwrite another; the
        // narrow desktop case ends in the settings entry for this reason as much as for its check.
        SCOPED_TRACE(c.chrome.back());
        ShellFixture shell(c.surface, {}, c.size);
        ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
        showGuideReadyToast(shell);
        shell.container->notifier(backgroundTasksSource)
            .setState({BackgroundTaskNotice{QStringLiteral("sync:epg:g"), QStringLiteral("Guide"),
                                            AppActivityCategory::epg}});
        shell.harness.settle();
        shell.shot(QStringLiteral("Notices"), QStringLiteral("pill-%1").arg(QString::fromLatin1(c.chrome.back())));
        // An item that is absent or hidden gives an empty rectangle, and an empty rectangle
        // intersects nothing. That is why the pill, the toast and each bar are first asserted not
        // to be empty: otherwise a pill that was never drawn would pass each overlap check.
        const auto sceneRect = [&](const char* name) {
            QQuickItem* item = shell.find(name);
            return item && item->isVisible() ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))
                                             : QRectF();
        };
        const QRectF pill = sceneRect("activity-pill");
        const QRectF shown = sceneRect("toast:t1");
        ASSERT_FALSE(pill.isEmpty());
        ASSERT_FALSE(shown.isEmpty());
        for (const char* name : c.chrome) {
            SCOPED_TRACE(name);
            const QRectF bar = sceneRect(name);
            ASSERT_FALSE(bar.isEmpty());
            EXPECT_FALSE(pill.intersects(bar)) << "the pill at y " << pill.y() << " sits over it";
            EXPECT_FALSE(shown.intersects(bar)) << "the toast at y " << shown.y() << " sits over it";
        }
        EXPECT_FALSE(pill.intersects(shown)) << "the pill at y " << pill.y() << " sits over the toast";
    }
}

// Four toasts with long messages meet a window only 460 high. Their box may reach from y 96 down
// to 460, 364 pixels at most, so the cards cannot all be shown at once and the box has to scroll.
TEST(Notices, AToastComesInAndFourOnAShortWindowScrollInsideTheirBox)
{
    ShellFixture shell(AppSurface::desktop, {}, QSize(1000, 460));
    ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
    for (int i = 0; i < 4; ++i) {
        AppToast toast;
        toast.id = QStringLiteral("t%1").arg(i);
        toast.kind = AppNotificationKind::success;
        toast.titleBuilder = [](const OstrelL10n&) { return QStringLiteral("Guide ready"); };
        toast.message = QStringLiteral("The guide of the source was read again; its programmes show beside the "
                                       "channels from now on.");
        showAppToast(shell.container->notifier(appToastsSource), toast);
    }
    shell.harness.settle();
    QQuickItem* newest = shell.find("toast:t3");
    ASSERT_TRUE(newest);
    // Looked at right after the first frames, while the entrance is still running; a card that
    // appeared at full strength would fail here. The wait that follows then makes sure that the
    // fade reaches its end.
    EXPECT_LT(newest->opacity(), 1.0) << "it fades in";
    EXPECT_TRUE(QTest::qWaitFor([&] { return newest->opacity() == 1.0; }, 2000));

    QQuickItem* box = shell.find("toasts:box");
    ASSERT_TRUE(box);
    const QRectF rect = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
    // The box must stay inside the window, below y 96, and hold more than it shows.
    // `contentHeight` above `height` proves the overflow, and `interactive` that it can be
    // scrolled; either without the other would leave toasts out of reach or a box that moves for
    // no reason.
    EXPECT_GE(rect.top(), 96);
    EXPECT_LE(rect.bottom(), 460);
    EXPECT_GT(box->property("contentHeight").toDouble(), box->height());
    EXPECT_TRUE(box->property("interactive").toBool());
    shell.shot(QStringLiteral("Notices"), QStringLiteral("toasts-overflow"));
}

// On TV the toasts have a place of their own. In a window of 1280 by 720 the card's foot is at 720
// - 40 = 680 and its centre at x 640, so at the full width of 520 it reaches from 380 to 900.
TEST(Notices, OnTvTheToastsSitFortyAboveTheBottomEdgeCentredAndAtMost520Wide)
{
    ShellFixture shell(AppSurface::tv, {}, QSize(1280, 720));
    ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
    showGuideReadyToast(shell);
    shell.harness.settle(400); // its entrance
    shell.shot(QStringLiteral("Notices"), QStringLiteral("toast-tv"));
    QQuickItem* shown = shell.find("toast:t1");
    ASSERT_TRUE(shown && shown->isVisible());
    const QRectF rect = shown->mapRectToScene(QRectF(0, 0, shown->width(), shown->height()));
    const QSizeF window = shell.harness.window()->size();
    // Strict equality is possible only because the entrance is over. Measured during it, the card
    // could still be on its way to its place.
    EXPECT_DOUBLE_EQ(window.height() - rect.bottom(), 40);
    EXPECT_DOUBLE_EQ(rect.center().x(), window.width() / 2);
    EXPECT_LE(rect.width(), 520);
}

// On a phone a toast swiped upwards goes; a short or downward drag leaves it, and on the
// desktop the card does not follow a swipe at all.
TEST(Notices, OnAPhoneAToastSwipedUpwardsIsDismissed)
{
    struct Case {
        AppSurface surface;
        int dragY;
        bool dismissed;
    };
    const Case cases[] = {
        {AppSurface::mobile, -120, true},
        {AppSurface::mobile, -15, false},
        {AppSurface::mobile, 120, false},
        {AppSurface::desktop, -120, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dragY);
        ShellFixture shell(c.surface, {}, c.surface == AppSurface::mobile ? QSize(412, 860) : QSize(1280, 720));
        ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
        showGuideReadyToast(shell);
        shell.harness.settle(400);
        QQuickItem* card = shell.find("toast:t1");
        ASSERT_TRUE(card && card->isVisible());
        QQuickWindow* window = shell.harness.window();
        // The point is worked out once, before the drag, and the moves are measured from it.
        // Asking the card again at each step would add the card's own movement to the pointer's
        // wherever it follows the drag.
        QPoint at = card->mapToScene(QPointF(card->width() / 3, card->height() / 2)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        // The drag is cut into six moves, since a press and a release alone are no drag.
        // Multiplying before dividing makes the last move land exactly on `dragY`: -120 gives -20,
        // -40 and so on to -120, and -15 gives -2, -5, -7, -10, -12, -15 in whole pixels.
        for (int step = 1; step <= 6; ++step) {
            QTest::mouseMove(window, at + QPoint(0, c.dragY * step / 6), 10);
            shell.harness.settle(5);
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, at + QPoint(0, c.dragY));
        shell.harness.settle(50);
        // The toast is looked up again by its name because `card` may have been deleted with it.
        // Comparing the result with `dismissed` covers both outcomes: a toast that ought to stay
        // fails the test if it has gone.
        EXPECT_EQ(shell.find("toast:t1") == nullptr, c.dismissed);
    }
}

// The background task stays in the container from start to end, so what hides and shows the pill
// here is the page alone. The pill's place is measured on the home, where the top bar is shown.
TEST(Notices, OnMobileThePillSitsUnderTheTopBarAndWaitsWhileTheLivePageReachesTheTop)
{
    ShellFixture shell(AppSurface::mobile, {}, QSize(412, 860));
    ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
    shell.container->notifier(backgroundTasksSource)
        .setState(
            {BackgroundTaskNotice{QStringLiteral("sync:epg:g"), QStringLiteral("Guide"), AppActivityCategory::epg}});
    shell.harness.settle();
    QQuickItem* pill = shell.find("activity-pill");
    ASSERT_TRUE(pill && pill->isVisible());
    // The rectangle is in window coordinates. Its top is expected at 68 + 28 = 96, where 68 is the
    // room the top bar takes from the page, and its right edge 40 from the window's, at 412 - 40 =
    // 372.
    const QRectF home = pill->mapRectToScene(QRectF(0, 0, pill->width(), pill->height()));
    EXPECT_DOUBLE_EQ(home.top(), 68 + 28);
    EXPECT_DOUBLE_EQ(412 - home.right(), 40);
    shell.shot(QStringLiteral("Notices"), QStringLiteral("pill-mobile-home"));

    // The Live page hides the top bar and puts the picture at the top.
    shell.state->goOrPushShellRoute(QStringLiteral("/live"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell.find("route:live") != nullptr; }, 2000));
    shell.advance(300);
    shell.shot(QStringLiteral("Notices"), QStringLiteral("pill-mobile-live"));
    EXPECT_FALSE(shell.find("activity-pill")->isVisible()) << "the pill at y " << pill->y() << " lies over the page";

    shell.state->goOrPushShellRoute(QStringLiteral("/home"));
    shell.advance(300);
    // Nothing was written into the container since the first notice. The pill comes back because
    // the same task is still listed, so a task is held back on the Live page and not lost there.
    EXPECT_TRUE(shell.find("activity-pill")->isVisible());
}

} // namespace

namespace {

// Goes through the phone's frame in three situations: on the main destinations both insets and
// pages are measured, on settings the top bar leaves and the navigation stays, and on a details
// page both leave. The properties of `frame` tell what it has decided, the pages' rectangles what
// came of it.
TEST(MobileShell, NavigationLeadsToSettingsTheBarsLeaveOnDetailsAndBackComesHome)
{
    ShellFixture shell(AppSurface::mobile, {}, QSize(420, 860));
    ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
    QQuickItem* frame = shell.find("mobile-shell");
    ASSERT_TRUE(frame && shell.find("mobile-search-shell") && shell.find("mobile-bottom-nav-container"));
    // The frame hands its pages these insets. In a window 860 high they leave 860 - 68 - 82 = 710
    // for a page that has both bars around it.
    EXPECT_EQ(frame->property("topInset").toDouble(), 68);
    EXPECT_EQ(frame->property("bottomInset").toDouble(), 82);
    shell.shot(QStringLiteral("MobileShell"), QStringLiteral("home"));
    // Each destination's page ends above the bottom navigation: nothing of it stays under the bar.
    const qreal navTop = shell.find("mobile-bottom-nav-container")->mapToScene(QPointF(0, 0)).y();
    for (const char* destination : {"home", "live", "settings"}) {
        SCOPED_TRACE(destination);
        shell.state->goOrPushShellRoute(QLatin1Char('/') + QLatin1String(destination));
        // The name is kept in a variable because `constData()` points into it and the wait below
        // uses that pointer many times over. Built inside a call, the bytes would be gone at the
        // end of the statement.
        const QByteArray name = QByteArray("route:") + destination;
        ASSERT_TRUE(QTest::qWaitFor([&] { return shell.find(name.constData()) != nullptr; }, 2000));
        shell.advance(1000);
        QQuickItem* page = shell.find(name.constData());
        EXPECT_LE(page->mapToScene(QPointF(0, page->height())).y(), navTop);
        // 709 is the height left between both bars, less one pixel of tolerance. It is a lower
        // bound because a page without the top bar, such as settings, may be taller. Together with
        // the check above, the page can neither run under the navigation nor shrink to pass.
        EXPECT_GT(page->height(), 860 - 82 - 68 - 1);
    }
    shell.state->goOrPushShellRoute(QStringLiteral("/home"));

    QQuickItem* settings = shell.find("mobile-nav-item-/settings");
    ASSERT_TRUE(settings);
    // Limited to eight Tabs, so that a navigation the keys cannot reach fails at the assertion and
    // does not hang the test.
    for (int i = 0; i < 8 && !settings->hasActiveFocus(); ++i)
        shell.harness.sendKey(Qt::Key_Tab);
    ASSERT_TRUE(settings->hasActiveFocus());
    shell.harness.sendKey(Qt::Key_Return);
    EXPECT_EQ(shell.state->path(), QStringLiteral("/settings"));
    // No search on the settings pages: the top bar leaves, the navigation stays.
    EXPECT_FALSE(frame->property("topBarShown").toBool());
    EXPECT_TRUE(frame->property("navShown").toBool());
    shell.harness.sendKey(Qt::Key_Escape);
    EXPECT_EQ(shell.state->path(), QStringLiteral("/home"));

    shell.state->goOrPushShellRoute(QStringLiteral("/details/7"));
    // The frame follows the path at once: the bars are marked as hidden and the lower inset falls
    // from 82 to 0 before the details page has been waited for. The page can thus be laid out over
    // the whole height from the beginning.
    EXPECT_TRUE(frame->property("chromeHidden").toBool());
    EXPECT_EQ(frame->property("bottomInset").toDouble(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell.find("route:details") != nullptr; }, 2000));
    shell.harness.sendKey(Qt::Key_Escape);
    EXPECT_EQ(shell.state->path(), QStringLiteral("/home"));
}

} // namespace

namespace {

// The phone's bottom bar holds Home, Live and Settings in that order, named in the app's language.
// The destination the location begins with is selected, its icon filled, and the pill, a third
// of the bar, slides under it; a tap on a destination goes there.
TEST(MobileShell, TheBottomBarHoldsHomeLiveAndSettingsAndItsPillSlidesToTheCurrentOne)
{
    ShellFixture shell(AppSurface::mobile, {}, QSize(420, 860));
    ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
    QQuickItem* nav = shell.find("mobile-bottom-nav-container");
    QQuickItem* pill = shell.find("mobile-nav-pill");
    ASSERT_TRUE(nav && pill);
    // The bar is the 56 of a destination plus 16. The same 16 returns across its width below, as 8
    // on either side of the destinations.
    EXPECT_EQ(nav->height(), 56 + 16);
    const std::array<const char*, 3> paths{"/home", "/live", "/settings"};
    std::array<QQuickItem*, 3> items{};
    // Each destination must lie to the right of the one before it, which proves the order on the
    // screen and not just that the three exist. The items are kept, because the later steps read
    // their labels, icons and selection.
    for (size_t i = 0; i < paths.size(); ++i) {
        items[i] = shell.find((QByteArray("mobile-nav-item-") + paths[i]).constData());
        ASSERT_TRUE(items[i]) << paths[i];
        EXPECT_DOUBLE_EQ(items[i]->height(), 56);
        if (i > 0)
            EXPECT_GT(items[i]->mapToScene({0, 0}).x(), items[i - 1]->mapToScene({0, 0}).x());
    }
    EXPECT_EQ(shell.find("mobile-nav-item-/search"), nullptr);
    // Finds a destination's icon by its properties, since it is not looked up by an object name:
    // the first child that has both `valid` and `name`. `QObject::property` returns an invalid
    // variant for a property that an object does not have, and that is what `isValid()` tests
    // here, not the value of `valid` itself.
    const auto iconOf = [](QQuickItem* item) {
        for (QQuickItem* child : item->findChildren<QQuickItem*>())
            if (child->property("valid").isValid() && child->property("name").isValid())
                return child;
        return static_cast<QQuickItem*>(nullptr);
    };
    // The language changes under a bar that is already drawn, so the labels have to follow by
    // themselves, without a new shell. "Live" is the same in both languages; the other two show
    // that the change has arrived.
    for (const auto& [language, labels] :
         {std::pair{OstrelLocale::en, std::array<QString, 3>{"Home", "Live", "Settings"}},
          std::pair{OstrelLocale::fr,
                    std::array<QString, 3>{QStringLiteral("Accueil"), "Live", QStringLiteral("Réglages")}}}) {
        AppLanguage::of(shell.harness.engine()).setLanguage(language);
        shell.harness.settle(20);
        for (size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(items[i]->property("label").toString(), labels[i]);
    }
    AppLanguage::of(shell.harness.engine()).setLanguage(OstrelLocale::en);

    // The width without the 8 at either end, shared by three. A bar 420 wide gives (420 - 16) / 3
    // = 134.67, so the pill stands at x 8 for Home, at about 142.67 for Live and at about 277.33
    // for Settings.
    const double share = (nav->width() - 16) / 3;
    EXPECT_DOUBLE_EQ(pill->width(), share);
    EXPECT_DOUBLE_EQ(pill->height(), 56);
    EXPECT_DOUBLE_EQ(pill->property("radius").toDouble(), 20);
    EXPECT_NEAR(pill->property("color").value<QColor>().alphaF(), 0.2, 0.01);
    struct Case {
        const char* location;
        int selected;
    };
    // The order matters. `/settings/about` comes before `/settings`, so the pill must find the
    // destination from the beginning of a longer path, and then stay where it is when the location
    // shortens. `/home` at last brings it back over two places at once.
    for (const Case& c : {Case{"/live", 1}, Case{"/settings/about", 2}, Case{"/settings", 2}, Case{"/home", 0}}) {
        SCOPED_TRACE(c.location);
        shell.state->goOrPushShellRoute(QString::fromLatin1(c.location));
        shell.advance(600);
        // The slide runs on the window's own clock.
        EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(pill->x() - (8 + c.selected * share)) < 0.5; }, 2000))
            << pill->x();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(items[i]->property("selected").toBool(), i == c.selected) << i;
            QQuickItem* icon = iconOf(items[i]);
            ASSERT_TRUE(icon);
            EXPECT_TRUE(icon->property("valid").toBool()) << icon->property("name").toString().toStdString();
            // Both sides are compared for each destination: the selected one's icon name must end
            // in "-filled" and the names of the other two must not. `valid` is checked before it,
            // so a filled icon that does not exist is not taken for a good one.
            EXPECT_EQ(icon->property("name").toString().endsWith(QLatin1String("-filled")), i == c.selected);
        }
        if (QLatin1String(c.location) == QLatin1String("/settings/about"))
            shell.shot(QStringLiteral("MobileShell"), QStringLiteral("nav-settings-below"));
    }
    shell.shot(QStringLiteral("MobileShell"), QStringLiteral("nav-home"));

    QTest::mouseClick(shell.harness.window(), Qt::LeftButton, {},
                      items[1]->mapToScene({items[1]->width() / 2, 28}).toPoint());
    shell.advance(600);
    EXPECT_EQ(shell.state->path(), QStringLiteral("/live"));
    // Only the one share is added, because Live is the second destination: 8 + 1 × `share`. The
    // tap has to move both the path and the pill, and the pill is waited for since it slides.
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(pill->x() - (8 + share)) < 0.5; }, 2000)) << pill->x();
    shell.shot(QStringLiteral("MobileShell"), QStringLiteral("nav-live"));
}

// A pushed page's header keeps clear of the top bar when the bar shows over it, and of the
// window's own buttons (top left, down to y 48) when it does not: in a phone-sized window
// and in a wide desktop window showing the phone surface.
TEST(MobileShell, PushedPagesKeepTheirHeaderClearOfTheTopBarAndTheWindowButtons)
{
    struct Case {
        const char* path;
        const char* page;
        const char* header;
        bool barShown;
    };
    const Case cases[] = {{"/profiles/new", "route:profile-editor", "profile-editor:title", true},
                          {"/settings/about", "route:settings-about", "settings-subpage:back", false},
                          {"/details/7", "route:details", "mobile-detail:back", false}};
    for (const QSize size : {QSize(420, 860), QSize(1280, 800)}) {
        ShellFixture shell(AppSurface::mobile, {}, size);
        ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
        QQuickItem* frame = shell.find("mobile-shell");
        QQuickItem* bar = shell.find("mobile-search-shell");
        ASSERT_TRUE(frame && bar);
        // The three pages are opened in one shell, each after an Escape out of the one before. The
        // first needs the top bar and the other two do not, so the bar also has to leave correctly
        // when it had been shown for an earlier page.
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.path) + " at " + std::to_string(size.width()));
            shell.state->goOrPushShellRoute(QString::fromLatin1(c.path));
            ASSERT_TRUE(QTest::qWaitFor([&] { return shell.find(c.page) != nullptr; }, 2000));
            shell.advance(1000);
            // The page's entrance and the bar's slide run on the window's own clock.
            QQuickItem* pages = shell.find("page-stack");
            // Two movements have to be over before anything is measured: the page's entrance and
            // the bar's fade. The bar's opacity is awaited at exactly 1 or 0 according to the
            // case, as a rectangle taken half way would compare the header with a place the bar is
            // only passing.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return !pages->property("moving").toBool() && bar->opacity() == (c.barShown ? 1.0 : 0.0); },
                3000));
            QQuickItem* header = shell.find(c.header);
            ASSERT_TRUE(header && header->isVisible());
            const QRectF at = header->mapRectToScene(QRectF(0, 0, header->width(), header->height()));
            const QRectF barRect = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
            EXPECT_EQ(frame->property("topBarShown").toBool(), c.barShown);
            // `clear` is the height at which the header may begin: the bar's lower edge where the
            // bar is shown, otherwise 48. The second bound keeps a header from passing by being
            // pushed far down the page: without a bar, its top has to lie between 48 and 112.
            const qreal clear = c.barShown ? barRect.bottom() : 48;
            EXPECT_GE(at.top(), clear) << "the header at y " << at.top() << " lies under the bar or the window buttons";
            EXPECT_LE(at.top(), clear + 64);
            // The page names begin with "route:", which is six characters long, so `mid(6)` leaves
            // the part after it. The picture of the last case in the narrow window is therefore
            // called "420-details".
            shell.shot(QStringLiteral("MobileShell-header-clear"),
                       QStringLiteral("%1-%2").arg(size.width()).arg(QString::fromLatin1(c.page).mid(6)));
            shell.harness.sendKey(Qt::Key_Escape);
            shell.advance(1000);
        }
    }
}

// The phone bar's hide-able wrapper runs one toggle forward to show and back to hide: on the
// way out it fades and shifts, takes no taps at once and is gone at the end; it comes back whole.
TEST(MobileShell, TheBarsWrapperFadesAndShiftsOutWithItsToggleAndComesBackWhole)
{
    test::QmlHarness harness;
    // The offset of -60 is the wrapper's own height turned upwards, so at the end of its way out
    // the bar has left exactly the strip it stood in. The test sets no fake clock, so the 240 ms
    // of the toggle pass in real time.
    ASSERT_TRUE(harness.loadData(R"(
        import QtQuick
        import Ostrel.Shell
        Item {
            width: 200; height: 200
            SlideFadeToggle {
                objectName: "bar"; width: 200; height: 60; offset: -60; duration: 240
                Rectangle { anchors.fill: parent; color: "black" }
            }
        })"))
        << harness.errors().toStdString();
    QQuickItem* bar = harness.find<QQuickItem>(QStringLiteral("bar"));
    ASSERT_TRUE(bar);
    EXPECT_DOUBLE_EQ(bar->opacity(), 1.0);
    bar->setProperty("shown", false);
    // Read directly after the property is written, with no event loop in between. Taps must stop
    // with the toggle itself and not with the end of the fade, or a bar on its way out could still
    // be pressed.
    EXPECT_FALSE(bar->isEnabled());
    // The wait's function is called many times, and this flag remembers across the calls whether a
    // value between 0 and 1 was ever seen. The end state alone could not tell a fade from a bar
    // that vanishes at one stroke.
    bool sawBetween = false;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            sawBetween = sawBetween || (bar->opacity() > 0 && bar->opacity() < 1);
            return bar->opacity() == 0.0;
        },
        2000));
    EXPECT_TRUE(sawBetween);
    EXPECT_FALSE(bar->isVisible());
    bar->setProperty("shown", true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->opacity() == 1.0; }, 2000));
    EXPECT_TRUE(bar->isVisible() && bar->isEnabled());
    // Full opacity says nothing about the place. The top at y 0 proves that the shift of -60 was
    // taken back too.
    EXPECT_DOUBLE_EQ(bar->mapToScene(QPointF(0, 0)).y(), 0.0);
}

// On a large screen (shorter side at least 600) the search field is held to 720 and centred in
// its room between the home and profile buttons; on a phone, or a wide but low window, it fills it.
TEST(MobileShell, TheSearchFieldIsHeldTo720AndCentredOnlyOnALargeScreen)
{
    struct Case {
        QSize size;
        bool limited;
    };
    // The shorter side decides: 412 for the phone and 560 for the low window are both under 600,
    // so the field fills its room, although the low window is 1280 wide. For 1280 by 800 the
    // shorter side is 800 and the field is limited.
    for (const Case& c : {Case{QSize(412, 860), false}, Case{QSize(1280, 800), true}, Case{QSize(1280, 560), false}}) {
        SCOPED_TRACE(std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()));
        ShellFixture shell(AppSurface::mobile, {}, c.size);
        ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
        shell.harness.settle();
        QQuickItem* field = shell.find("mobile:search");
        QQuickItem* home = shell.find("mobile:home");
        QQuickItem* profile = shell.find("mobile:profile");
        ASSERT_TRUE(field && home && profile);
        const QRectF at = field->mapRectToScene(QRectF(0, 0, field->width(), field->height()));
        const QRectF homeAt = home->mapRectToScene(QRectF(0, 0, home->width(), home->height()));
        // The room ends 12 before the profile button, the same gap as the one after the home
        // button. Where that button is not shown, the room runs to the right edge of the row the
        // home button stands in: its left edge plus the row's width, the button being the first
        // thing in that row.
        const qreal roomRight =
            profile->isVisible()
                ? profile->mapRectToScene(QRectF(0, 0, profile->width(), profile->height())).left() - 12
                : homeAt.left() + home->parentItem()->width();
        const qreal roomLeft = homeAt.right() + 12;
        if (c.limited) {
            EXPECT_DOUBLE_EQ(at.width(), 720);
            // Centred means that the gap on the left equals the gap on the right. The two are
            // compared with each other and not with a number, so the check holds whether or not
            // the profile button takes a part of the room.
            EXPECT_NEAR(at.left() - roomLeft, roomRight - at.right(), 0.5);
        } else {
            EXPECT_NEAR(at.left(), roomLeft, 0.5);
            EXPECT_NEAR(at.right(), roomRight, 0.5);
        }
    }
}

// A phone's system inset at the foot of the screen reaches the details pages, whose content
// ends above it.
TEST(MobileShell, TheDetailsPagesAreGivenTheScreensBottomInset)
{
    struct Case {
        const char* path;
        const char* page;
    };
    const Case cases[] = {{"/details/7", "detail:layout"}, {"/series/7", "route:series"}};
    ShellFixture shell(AppSurface::mobile, {}, QSize(420, 860));
    ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
    QQuickItem* frame = shell.find("mobile-shell");
    ASSERT_TRUE(frame);
    // The inset is set on the frame before any details page is open, so each page must be given it
    // as it is built. 34 is unlike the other measures in the shell, which keeps a default from
    // passing for it.
    frame->setProperty("bottomPadding", 34);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        shell.state->goOrPushShellRoute(QString::fromLatin1(c.path));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shell.find(c.page) != nullptr; }, 2000));
        QObject* page = shell.find(c.page);
        // The film's page hands it to the layout it loads.
        QObject* holder = std::string(c.page) == "detail:layout" ? page->property("item").value<QObject*>() : page;
        // Null if the layout has not loaded anything, because a variant that holds no object
        // converts to a null pointer. The assertion stops the test there, before the property is
        // read.
        ASSERT_TRUE(holder);
        EXPECT_DOUBLE_EQ(holder->property("safeBottom").toDouble(), 34);
        shell.harness.sendKey(Qt::Key_Escape);
        shell.advance(1000);
    }
}

} // namespace

namespace {

// Changes the full-screen flag on the state directly, so no player is needed, and checks one bar
// for each of the two surfaces. The bar is first seen to be shown on the Live page, since a bar
// that was never there would also count as hidden.
TEST(Shells, OnLiveInFullScreenTheDesktopAndMobileShellsShowOnlyThePage)
{
    struct Case {
        AppSurface surface;
        const char* chrome;
    } cases[] = {{AppSurface::desktop, "desktop-search-shell"}, {AppSurface::mobile, "mobile-bottom-nav-container"}};
    for (const Case& c : cases) {
        ShellFixture shell(c.surface, {}, QSize(1000, 700));
        ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
        shell.state->selectDestination(QStringLiteral("/live"));
        QQuickItem* chrome = shell.find(c.chrome);
        ASSERT_TRUE(chrome) << c.chrome;
        EXPECT_TRUE(chrome->isVisible() && chrome->opacity() > 0) << c.chrome;
        shell.state->setLiveFullScreen(true);
        // Hidden or fully transparent is accepted, so the two shells may take their bars away in
        // different ways. The way back is stricter: the bar must be visible and at full opacity,
        // so a fade that stops half way does not count as a return.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !chrome->isVisible() || chrome->opacity() == 0; }, 2000)) << c.chrome;
        shell.state->setLiveFullScreen(false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return chrome->isVisible() && chrome->opacity() == 1; }, 2000)) << c.chrome;
    }
}

// The same question as for full screen on Live, but here the route alone decides and no flag is
// set. On mobile both bars have to leave, the search above as well as the navigation below.
TEST(Shells, ThePlayerRouteHasTheWholeWindowOnTheDesktopAndOnMobile)
{
    struct Case {
        AppSurface surface;
        std::vector<const char*> chrome;
    } cases[] = {{AppSurface::desktop, {"desktop-search-shell"}},
                 {AppSurface::mobile, {"mobile-search-shell", "mobile-bottom-nav-container"}}};
    for (const Case& c : cases) {
        ShellFixture shell(c.surface, {}, QSize(1000, 700));
        ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
        // Looks the item up on each call and gives false when it is not found, so a bar removed
        // from the tree counts as gone just like one that is hidden or transparent.
        const auto shown = [&](const char* name) {
            QQuickItem* item = shell.find(name);
            return item && item->isVisible() && item->opacity() > 0;
        };
        for (const char* name : c.chrome)
            EXPECT_TRUE(QTest::qWaitFor([&] { return shown(name); }, 2000)) << name;
        shell.state->goOrPushShellRoute(QStringLiteral("/player"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shell.find("playback-missing:home") != nullptr; }, 2000));
        for (const char* name : c.chrome)
            EXPECT_TRUE(QTest::qWaitFor([&] { return !shown(name); }, 2000)) << name;
        shell.shot(QStringLiteral("Shells"),
                   QStringLiteral("player-%1").arg(c.surface == AppSurface::desktop ? "desktop" : "mobile"));
    }
}

} // namespace

namespace {

// The pill under the selected destination sits under it from the first frame and slides to
// the next one chosen.
TEST(DesktopShell, ThePillSitsUnderTheSelectedDestinationAndSlidesToTheNext)
{
    ShellFixture shell(AppSurface::desktop, {}, QSize(1280, 720));
    ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
    QQuickItem* pill = shell.find("desktop-header:pill");
    ASSERT_TRUE(pill);
    // The pill and the destinations have different parents, so their rectangles can only be
    // compared once both are mapped to the scene.
    const auto sceneRect = [](QQuickItem* item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    };
    // Asks the pill for its target afresh on each call. The same expression therefore means Home
    // at the beginning and Settings after the route has changed.
    const auto selected = [&] { return pill->property("target").value<QQuickItem*>(); };
    ASSERT_TRUE(selected());
    EXPECT_EQ(selected()->property("text").toString(), "Home");
    // There is no wait between loading and this comparison, and the rectangles must be equal as a
    // whole, size included. A pill that slid or grew into place at the start would be caught on
    // its way.
    EXPECT_EQ(sceneRect(pill), sceneRect(selected())) << sceneRect(pill).x() << " " << sceneRect(selected()).x();
    // The label sits inside the pill.
    QQuickItem* label = test::QmlHarness::findVisual(selected(), QStringLiteral("design-button:label"));
    if (label)
        EXPECT_TRUE(sceneRect(pill).contains(sceneRect(label)))
            << sceneRect(label).x() << " " << sceneRect(label).right();
    shell.shot(QStringLiteral("DesktopShell"), QStringLiteral("pill-home"));
    // Under the pointer a destination other than the selected one fills white 6 % and whitens its
    // label; the selected one keeps its pill alone.
    struct Hover {
        QQuickItem* destination;
        double fill;
    };
    // The second entry is evaluated as the list is built, while Home is still the selected
    // destination. A white fill of 6 % appears as an alpha of 0.06; the tolerance of 0.005 allows
    // for the rounding of colour channels but still tells it from 0.
    for (const Hover& h : {Hover{shell.find("desktop-header:live"), 0.06}, Hover{selected(), 0}}) {
        QQuickItem* destination = h.destination;
        ASSERT_TRUE(destination);
        SCOPED_TRACE(destination->property("text").toString().toStdString());
        QTest::mouseMove(shell.harness.window(), sceneRect(destination).center().toPoint());
        ASSERT_TRUE(QTest::qWaitFor([&] { return destination->property("hovered").toBool(); }, 2000));
        EXPECT_NEAR(destination->property("fill").value<QColor>().alphaF(), h.fill, 0.005);
        QQuickItem* tint = test::QmlHarness::findVisual(destination, QStringLiteral("design-button:tint"));
        ASSERT_TRUE(tint);
        // The button's own tint has to stay fully transparent, so that the fill is the one layer
        // that answers to the pointer. If both were drawn, the destination would come out lighter
        // than the 6 % read above.
        EXPECT_EQ(tint->property("color").value<QColor>().alpha(), 0);
        EXPECT_EQ(destination->property("foreground").value<QColor>(), QColor(Qt::white));
    }
    shell.state->goOrPushShellRoute(QStringLiteral("/settings"));
    // The moment is chosen to fall inside the slide: the target has already changed to Settings,
    // while the pill has not yet reached it. The inequality below depends on that, and the wait
    // after it covers the rest of the way.
    shell.harness.settle(100);
    EXPECT_EQ(selected()->property("text").toString(), "Settings");
    EXPECT_NE(sceneRect(pill), sceneRect(selected())) << "it slides";
    EXPECT_TRUE(QTest::qWaitFor([&] { return sceneRect(pill) == sceneRect(selected()); }, 2000)) << sceneRect(pill).x();
}

// The desktop bar stands over the top of the page (the billboard on the home): a click on its
// controls or its empty parts stops at the bar and never also reaches what lies under it.
TEST(DesktopShell, AClickOnTheBarStopsThereAndNeverReachesThePageUnderIt)
{
    AccountProfile profile;
    profile.id = QStringLiteral("p1");
    profile.name = QStringLiteral("Élodie");
    ShellFixture shell(AppSurface::desktop, {activeProfileState.overrideWithValue(profile)}, QSize(720, 600));
    ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
    // Something that takes taps, over the whole page and under the bar.
    QQmlComponent component(&shell.harness.engine());
    // The item counts the taps that get through to the page. Its z of 1000 lifts it over its
    // siblings, that is over the pages in the stack, but z does not reach beyond the parent, so
    // the bar, which is not in the stack, stays above it.
    component.setData(R"(
        import QtQuick
        Item {
            property int taps: 0
            anchors.fill: parent
            z: 1000
            TapHandler { onTapped: parent.taps++ }
        })",
                      QUrl());
    QQuickItem* page = qobject_cast<QQuickItem*>(component.create());
    ASSERT_TRUE(page) << component.errorString().toStdString();
    page->setParentItem(shell.find("page-stack"));
    const auto clickOn = [&](QPointF at) {
        QTest::mouseClick(shell.harness.window(), Qt::LeftButton, {}, at.toPoint());
        shell.harness.settle(50);
    };
    const auto centre = [](QQuickItem* item) { return item->mapToScene({item->width() / 2, item->height() / 2}); };
    // A trial click in the middle of the page, well below the bar. Without it, a counter that
    // never received anything would look just like a bar that lets nothing through.
    clickOn({360, 400});
    ASSERT_EQ(page->property("taps").toInt(), 1) << "the page takes a click of its own";

    // The folded search opens, its text clears, the wordmark leads home, the bar's empty middle.
    QQuickItem* button = shell.find("desktop-header:search-button");
    ASSERT_TRUE(button && button->isVisible());
    // The clicks go to positions in the window and not to the items, so that what lies on top
    // decides who gets them. That is the very thing being tested; raising the button's signal by
    // name would go round it.
    clickOn(centre(button));
    shell.harness.settle(400);
    EXPECT_TRUE(shell.find("shell:search-field")->hasActiveFocus());
    shell.harness.typeText(QStringLiteral("lantern"));
    shell.harness.settle();
    QQuickItem* clear = shell.find("shell:search-clear");
    ASSERT_TRUE(clear);
    clickOn(centre(clear));
    EXPECT_EQ(shell.state->property("searchText").toString(), QString());
    shell.harness.sendKey(Qt::Key_Escape);
    shell.harness.settle(400);
    // The wordmark is the first child of the leading group, and the click goes to its centre. The
    // search was closed just before, since the open field covers this group.
    clickOn(centre(shell.find("desktop-header:leading")->childItems().first()));
    // Half way across a window 720 wide and 8 pixels below its upper edge, a spot of the bar with
    // no control on it.
    clickOn({360, 8});
    // Still the single tap of the trial click, after four clicks on the bar: the search button,
    // the clearing button, the wordmark and the empty middle.
    EXPECT_EQ(page->property("taps").toInt(), 1);
}

// Both shells' search fields say what a search finds there, in the app's language of the
// moment: titles and channels, or channels alone on the live page.
TEST(Shells, TheSearchFieldsHintSaysWhatTheSearchFindsInTheAppsLanguage)
{
    struct Case {
        AppSurface surface;
        const char* field;
    };
    for (const Case& c :
         {Case{AppSurface::desktop, "desktop-header:search"}, Case{AppSurface::mobile, "mobile:search"}}) {
        SCOPED_TRACE(c.field);
        ShellFixture shell(c.surface);
        ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
        QQuickItem* field = shell.find(c.field);
        ASSERT_TRUE(field);
        EXPECT_EQ(field->property("hint").toString(), "Search for a movie, series, channel...");
        // The texts change one thing at a time: first the language on the home, then the page in
        // French, then the language again on the Live page. All four combinations of language and
        // page are read from one and the same field, which must follow without being built anew.
        AppLanguage::of(shell.harness.engine()).setLanguage(OstrelLocale::fr);
        shell.harness.settle();
        EXPECT_EQ(field->property("hint").toString(), QStringLiteral("Rechercher un film, une série, une chaîne..."));
        shell.shot(QStringLiteral("Shells"), QStringLiteral("search-hint-%1").arg(QString::fromLatin1(c.field)));
        shell.state->goOrPushShellRoute(QStringLiteral("/live"));
        shell.advance(300);
        EXPECT_EQ(field->property("hint").toString(), QStringLiteral("Rechercher une chaîne"));
        AppLanguage::of(shell.harness.engine()).setLanguage(OstrelLocale::en);
        shell.harness.settle();
        EXPECT_EQ(field->property("hint").toString(), "Search for a channel");
    }
}

// The same profile is put into each of the three shells by an override, so no sign-in is needed.
// French is set after loading, which makes the texts follow a change, and each branch then opens
// the profile choice or reads the entry in the way its surface offers.
TEST(Shells, InFrenchWithAProfileTheTextsAndTheProfileControlsFollow)
{
    AccountProfile profile;
    profile.id = QStringLiteral("p1");
    profile.name = QStringLiteral("Élodie");
    profile.avatarKey = QStringLiteral("ocean_02");
    for (const AppSurface surface : {AppSurface::tv, AppSurface::desktop, AppSurface::mobile}) {
        ShellFixture shell(surface, {activeProfileState.overrideWithValue(profile)});
        ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
        AppLanguage::of(shell.harness.engine()).setLanguage(OstrelLocale::fr);
        shell.harness.settle();
        if (surface == AppSurface::tv) {
            QQuickItem* home = shell.find("rail:home");
            ASSERT_TRUE(home);
            // The object name stays `rail:home` in either language, while the focus id carries the
            // translated label. Items are therefore looked up by object name, and code that looks
            // for a focus id has to expect it to change with the language.
            EXPECT_EQ(home->property("focusId").toString(), QStringLiteral("rail:Accueil"));
            // Of the two entries compared here Home has the higher priority, 100 against 0, and
            // this must not be lost when the labels are translated.
            EXPECT_EQ(home->property("entryPriority").toInt(), 100);
            EXPECT_EQ(shell.find("rail:settings")->property("entryPriority").toInt(), 0);
            QQuickItem* tile = shell.find("rail:profile");
            ASSERT_TRUE(tile && tile->isVisible());
            tile->forceActiveFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return shell.find("tv-rail")->width() == 268; }, 3000));
            shell.shot(QStringLiteral("Shells"), QStringLiteral("tv-french-profile"));
            shell.harness.sendKey(Qt::Key_Return);
            EXPECT_EQ(shell.state->path(), QStringLiteral("/profiles/select"));
            // The rail shows the profile's own avatar.
            QQuickItem* avatar = shell.find("tv-rail:profile-avatar");
            ASSERT_TRUE(avatar);
            EXPECT_EQ(avatar->property("avatarKey").toString(), QStringLiteral("ocean_02"));
        } else if (surface == AppSurface::mobile) {
            // The phone's top bar: the compact entry, the avatar alone.
            QQuickItem* entry = shell.find("mobile:profile");
            ASSERT_TRUE(entry && entry->isVisible());
            EXPECT_EQ(entry->property("label").toString(), QStringLiteral("Profil actif : Élodie"));
            EXPECT_EQ(shell.find("shell-profile:avatar")->property("avatarKey").toString(), QStringLiteral("ocean_02"));
            // On the phone the name exists as an item but is hidden, so the entry is the avatar
            // alone. The profile's name is still in the entry's label, which is checked above.
            EXPECT_FALSE(shell.find("shell-profile:name")->isVisible());
            shell.shot(QStringLiteral("Shells"), QStringLiteral("mobile-french-profile"));
            QMetaObject::invokeMethod(entry, "activated");
            EXPECT_EQ(shell.state->path(), QStringLiteral("/profiles/select"));
        } else {
            // The header's entry: the avatar, the name and the chevron.
            QQuickItem* entry = shell.find("desktop-header:profile");
            ASSERT_TRUE(entry);
            EXPECT_EQ(entry->property("label").toString(), QStringLiteral("Profil actif : Élodie"));
            EXPECT_EQ(shell.find("shell-profile:avatar")->property("avatarKey").toString(), QStringLiteral("ocean_02"));
            EXPECT_EQ(shell.find("shell-profile:name")->property("text").toString(), QStringLiteral("Élodie"));
            EXPECT_TRUE(shell.find("shell-profile:name")->isVisible());
            shell.shot(QStringLiteral("Shells"), QStringLiteral("desktop-french-profile"));
            QQuickItem* settings = shell.find("desktop-header:settings");
            ASSERT_TRUE(settings);
            EXPECT_EQ(settings->property("text").toString(), QStringLiteral("Réglages"));
            EXPECT_TRUE(shell.find("desktop-header:profile")->isVisible());
            // The shell is on its first page here, so going back leads nowhere and raises the quit
            // question, as Escape does on the home.
            shell.state->back();
            shell.harness.settle();
            EXPECT_EQ(shell.find("quit-dialog:title")->property("text").toString(), QStringLiteral("Quitter Ostrel ?"));
            shell.shot(QStringLiteral("Shells"), QStringLiteral("desktop-french-quit"));
        }
    }
}

} // namespace

namespace {

// The profile tile sits at the rail's foot only while a profile is selected; from the page,
// Left then Down reach it, and Return opens the profile choice.
TEST(TvShell, TheRailFootHoldsTheProfileTileReachedByKeysAndOnlyWithAProfile)
{
    AccountProfile profile;
    profile.id = QStringLiteral("p1");
    profile.name = QStringLiteral("Maxime");
    // The second pass has no override at all. It shows that the foot of the rail depends on a
    // selected profile and not on the surface.
    for (const bool withProfile : {true, false}) {
        SCOPED_TRACE(withProfile);
        std::vector<Override> overrides;
        if (withProfile)
            overrides.push_back(activeProfileState.overrideWithValue(profile));
        ShellFixture shell(AppSurface::tv, std::move(overrides));
        ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
        shell.harness.settle();
        QQuickItem* rail = shell.find("tv-rail");
        QQuickItem* settings = shell.find("rail:settings");
        ASSERT_TRUE(rail && settings);
        if (!withProfile) {
            // Without a profile neither the tile nor its row is found: they are not built, as
            // opposed to built and hidden. Hence the tests are for a null pointer and not for
            // visibility.
            EXPECT_FALSE(shell.find("rail:profile"));
            EXPECT_FALSE(shell.find("tv-rail:profile-row"));
            continue;
        }
        QQuickItem* tile = shell.find("rail:profile");
        ASSERT_TRUE(tile && tile->isVisible());
        // Collapsed: the avatar alone, at the foot of the narrow rail.
        ASSERT_TRUE(QTest::qWaitFor([&] { return rail->width() == 80; }, 3000)) << rail->width();
        const QPointF collapsed = tile->mapToItem(rail, QPointF(0, 0));
        // Both numbers are measured inside the rail and not in the window: the tile starts 16 from
        // its left edge, and its foot lies 42 above the rail's foot. The wait for the width of 80
        // before this matters, because the tile stands elsewhere when the rail is open.
        EXPECT_EQ(collapsed.x(), 16);
        EXPECT_EQ(collapsed.y() + tile->height(), rail->height() - 42);
        EXPECT_FALSE(shell.find("tv-rail:profile-name")->isVisible());
        shell.shot(QStringLiteral("TvShell"), QStringLiteral("profile-collapsed"));

        // Into the rail, then down past the destinations to the tile.
        shell.harness.sendKey(Qt::Key_Left);
        // Up to eight Downs, reading the focus before each. The number of destinations above the
        // tile is thus not written into the test, and a tile that the keys cannot reach fails at
        // the assertion.
        for (int i = 0; i < 8 && !tile->hasActiveFocus(); ++i)
            shell.harness.sendKey(Qt::Key_Down);
        ASSERT_TRUE(tile->hasActiveFocus());
        ASSERT_TRUE(QTest::qWaitFor([&] { return rail->width() == 268; }, 3000)) << rail->width();
        // In the open rail the avatar, 32 wide, keeps its place at 16, and the tile begins after
        // it and a gap of 10: 16 + 32 + 10 = 58. Opening the rail thus moves the tile from 16 to
        // 58.
        EXPECT_EQ(tile->mapToItem(rail, QPointF(0, 0)).x(), 16 + 32 + 10);
        // The focused tile is framed, as every focused control is.
        QQuickItem* ring = nullptr;
        for (QQuickItem* child : tile->findChildren<QQuickItem*>(QStringLiteral("focus-ring")))
            ring = child;
        ASSERT_TRUE(ring);
        // `border` is a grouped property, so it arrives as an object whose own `width` and `color`
        // have to be read in a second step. The width is awaited as at least 2, since the frame
        // may still be growing when the focus arrives.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return ring->property("border").value<QObject*>()->property("width").toReal() >= 2; }, 2000));
        EXPECT_EQ(ring->property("border").value<QObject*>()->property("color").value<QColor>(), QColor(Qt::white));
        QQuickItem* name = shell.find("tv-rail:profile-name");
        EXPECT_TRUE(name->isVisible());
        EXPECT_EQ(name->property("text").toString(), QStringLiteral("Maxime"));
        shell.shot(QStringLiteral("TvShell"), QStringLiteral("profile-expanded"));

        shell.harness.sendKey(Qt::Key_Return);
        EXPECT_EQ(shell.state->path(), QStringLiteral("/profiles/select"));
    }
}

} // namespace

namespace {

// Builds an active source whose index has failed with a refused sign-in. The entry does not show
// the stored code: in the test below "AUTH_FAILED" becomes the status "Sign-in refused".
SourceRecord sourceInError(const char* id, const char* name)
{
    SourceRecord record;
    record.id = QString::fromLatin1(id);
    record.name = QString::fromLatin1(name);
    record.type = SourceKind::xtream();
    record.isActive = true;
    record.indexState = SourceIndexState::error;
    record.lastIndexError = QStringLiteral("AUTH_FAILED");
    return record;
}

// The rail's entry for the sources needing a look: the amber icon alone while the rail is narrow,
// its title over its status once open; the keys reach it, and it leads to the source, or to the
// list of several. The offline line beside it is never a stop of the keys.
TEST(TvShell, TheRailsSourceIssueEntryNamesTheSourcesAndTheKeysReachIt)
{
    // The two cases differ in number and in language together. One source gives its name as the
    // title, its own fault as the status and a path that ends in its id, `s9`. Two give a counted
    // title, "À vérifier" as a common status, and the list's path without an id.
    struct Case {
        const char* name;
        OstrelLocale language;
        SourceRecordList issues;
        const char* title;
        const char* status;
        const char* tooltip;
        const char* route;
    } cases[] = {
        {"one",
         OstrelLocale::en,
         {sourceInError("s9", "Attic")},
         "Attic",
         "Sign-in refused",
         "Attic · Sign-in refused",
         "/settings/sources/s9"},
        {"several",
         OstrelLocale::fr,
         {sourceInError("s8", "Cellar"), sourceInError("s9", "Attic")},
         "2 sources",
         "À vérifier",
         "2 sources à vérifier",
         "/settings/sources"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellFixture shell(AppSurface::tv, {sourcesNeedingLook.overrideWithValue(c.issues),
                                            appLanguageState.overrideWithValue(c.language)});
        ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
        // The fixture sets English at the end of its own construction, so the language of the case
        // has to be set after it. The override above only gives the container's state the same
        // language; the QML texts come from `AppLanguage`.
        AppLanguage::of(shell.harness.engine()).setLanguage(c.language);
        // The server was lost during this run.
        shell.container->notifier(accountSessionState)
            .setSession(AccountSession{AccountUser{"acc-1", std::nullopt}, true, false});
        shell.advance(2000);
        // Two kinds of time have to pass: `advance` runs the timers on the fake clock, and the
        // longer `settle` leaves room for what the window animates by itself. With one alone, an
        // entry could still be on its way in.
        shell.harness.settle(500);
        QQuickItem* rail = shell.find("tv-rail");
        QQuickItem* tile = shell.find("rail:source-issue");
        QQuickItem* title = shell.find("rail:source-issue:title");
        QQuickItem* status = shell.find("rail:source-issue:status");
        QQuickItem* offline = shell.find("rail:offline");
        ASSERT_TRUE(rail && tile && title && status && offline);
        EXPECT_TRUE(tile->isVisible());
        EXPECT_TRUE(offline->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([&] { return rail->width() == 80; }, 3000)) << rail->width();
        EXPECT_FALSE(title->isVisible()) << "the narrow rail shows the icon alone";
        // The tile's spoken label.
        HomeRailEntries* entries = shell.harness.root()->findChild<HomeRailEntries*>();
        ASSERT_TRUE(entries);
        EXPECT_EQ(entries->property("issueTooltip").toString(), QString::fromUtf8(c.tooltip));

        shell.harness.sendKey(Qt::Key_Left);
        // The offline line is checked before each key, so a stop on it along the way would be seen
        // at the next turn. Checking once at the end would not notice it, because by then the
        // focus has moved on to the tile.
        for (int i = 0; i < 10 && !tile->hasActiveFocus(); ++i) {
            EXPECT_FALSE(offline->hasActiveFocus());
            shell.harness.sendKey(Qt::Key_Down);
        }
        ASSERT_TRUE(tile->hasActiveFocus());
        // The width and the title's opacity are awaited together, since the title fades in and
        // need not be finished when the rail is. The texts and the colour are read after both are
        // at rest.
        ASSERT_TRUE(QTest::qWaitFor([&] { return rail->width() == 268 && title->opacity() == 1; }, 3000));
        EXPECT_TRUE(title->isVisible());
        EXPECT_EQ(title->property("text").toString(), QString::fromUtf8(c.title));
        EXPECT_EQ(status->property("text").toString(), QString::fromUtf8(c.status));
        EXPECT_EQ(status->property("color").value<QColor>(), QColor(QStringLiteral("#FFB300")));
        shell.shot(QStringLiteral("TvShell"), QStringLiteral("source-issue-%1").arg(QLatin1String(c.name)));
        // Where OK leads (the sources' pages themselves need the app's services).
        EXPECT_EQ(entries->property("issueRoute").toString(), QString::fromUtf8(c.route));
    }
}

} // namespace

namespace {

// Lets plain test code follow a coroutine. A QCoro task starts at once, so this runs up to the
// first real wait and writes `answer` when the capture ends. The outer optional tells whether it
// has ended, the inner one whether there is a picture. `answer` is written through a pointer, so
// it has to outlive the capture.
QCoro::Task<void> captureInto(StateContainer* container, std::optional<std::optional<QString>>* answer)
{
    QCoro::Task<std::optional<QString>> capturing = captureRailAvatar(container);
    *answer = co_await std::move(capturing);
}

// Before a TV live start the rail's profile avatar is saved as a picture at twice its size;
// a frame that does not come within 250 ms, a failed write or no profile leave no picture.
TEST(TvShell, TheRailAvatarIsSavedAtTwiceItsSizeOrNotAtAll)
{
    enum class Obstacle { none, noProfile, frameNeverComes, pathTaken };
    struct Case {
        const char* name;
        Obstacle obstacle;
    };
    const Case cases[] = {
        {"rendered", Obstacle::none},
        {"no profile", Obstacle::noProfile},
        {"frame never comes", Obstacle::frameNeverComes},
        {"a folder where the picture goes", Obstacle::pathTaken},
    };
    AccountProfile profile;
    profile.id = QStringLiteral("p1");
    profile.name = QStringLiteral("Maxime");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        ScopedFoldersRoot root{dir.path()};
        // The path is asked for after `root` is in place, so it lies inside this case's own
        // temporary folder. Each case has a new folder, which means that a picture left by the
        // case before cannot be taken for a new one.
        const QString picture = Folders::temporary() + QStringLiteral("/ostrel_rail_avatar.png");
        // A folder is made under the picture's own name. No file can be written over it, which
        // brings about the failed write without touching any permissions.
        if (c.obstacle == Obstacle::pathTaken)
            ASSERT_TRUE(QDir().mkpath(picture));
        std::vector<Override> overrides;
        if (c.obstacle != Obstacle::noProfile)
            overrides.push_back(activeProfileState.overrideWithValue(profile));
        ShellFixture shell(AppSurface::tv, std::move(overrides));
        ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
        shell.harness.settle();
        QQuickItem* avatar = shell.find("ostrel-tv-rail-profile");
        ASSERT_EQ(avatar != nullptr, c.obstacle != Obstacle::noProfile);
        // Starts after the shell has loaded, so the lines counted below belong to the capture and
        // not to the start of the shell.
        test::LogCapture log;

        std::optional<std::optional<QString>> answer;
        QCoro::Task<void> capturing = captureInto(shell.container.get(), &answer);
        if (c.obstacle == Obstacle::noProfile) {
            // There is no wait before this check: without a profile the answer must be there by
            // the time `captureInto` returns. It holds an empty inner optional, which means
            // finished and without a picture.
            ASSERT_TRUE(answer.has_value());
            EXPECT_FALSE(answer->has_value());
            continue;
        }
        if (c.obstacle == Obstacle::frameNeverComes) {
            // A hidden window draws no frames, so the one the capture waits for does not come. The
            // limit runs on the fake clock: after 249 ms there is no answer yet, and the one
            // millisecond that makes it 250 brings the end of the wait.
            shell.harness.window()->hide();
            shell.advance(249);
            EXPECT_FALSE(answer.has_value());
            shell.advance(1);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
        if (c.obstacle != Obstacle::none) {
            EXPECT_FALSE(answer->has_value());
            EXPECT_FALSE(QFileInfo(picture).isFile());
            // Only the failed write is reported, and once. A frame that did not come in time
            // leaves no such line, and the case without a profile has already left the loop's body
            // above.
            EXPECT_EQ(log.count(QStringLiteral("[Ostrel][account] rail: profile avatar capture failed: ")),
                      c.obstacle == Obstacle::pathTaken ? 1 : 0);
            continue;
        }
        ASSERT_TRUE(answer->has_value());
        EXPECT_EQ(**answer, picture);
        QImage saved(picture);
        ASSERT_FALSE(saved.isNull());
        // The first check ties the picture to the avatar on the screen, the second to a number: an
        // avatar of 32 by 32 saved at twice its size is 64 by 64. The pixel positions read below
        // count on that size.
        EXPECT_EQ(saved.size(), (avatar->size() * 2).toSize());
        EXPECT_EQ(saved.size(), QSize(64, 64));
        // The lettered disc: brand red at the centre, transparent in the corners.
        EXPECT_GT(saved.pixelColor(32, 12).red(), 150);
        EXPECT_EQ(saved.pixelColor(1, 1).alpha(), 0);
        EXPECT_TRUE(log.lines().filter(QStringLiteral("[Ostrel][account] rail: ")).isEmpty());
        QDir().mkpath(QStringLiteral(OSTREL_SCREENSHOT_DIR "/TvShell"));
        // `QFile::copy` does not overwrite, so a picture from an earlier run has to be removed
        // first or it would stay in place unnoticed. The copy is needed because the original goes
        // with the temporary folder.
        QFile::remove(QStringLiteral(OSTREL_SCREENSHOT_DIR "/TvShell/rail-avatar.png"));
        QFile::copy(picture, QStringLiteral(OSTREL_SCREENSHOT_DIR "/TvShell/rail-avatar.png"));
    }
}

} // namespace

namespace {

// A deep location stacks its parents under it: only the top page enters, and once it has
// settled nothing of the pages under it is drawn, on any surface.
TEST(Shells, PagesUnderASettledPageAreNotDrawnAndOnlyTheTopOfADeepLocationEnters)
{
    for (const AppSurface surface : {AppSurface::desktop, AppSurface::mobile, AppSurface::tv}) {
        SCOPED_TRACE(int(surface));
        // Seen as it happens: a slow build may have ended the entrance by the time the page is
        // looked at.
        bool sawTransition = false;
        ShellFixture shell(surface);
        ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
        // The flag is set from the signal, so an entrance that both begins and ends inside
        // `settle` is still recorded. It is declared before the shell and so outlives it, which
        // the lambda relies on because it holds the flag by reference.
        QObject::connect(shell.state, &AppShellState::transitionRunningChanged, shell.state,
                         [&] { sawTransition = sawTransition || shell.state->transitionRunning(); });
        // A single move to a deep path, and not two in a row. The shell itself has to put the
        // `/settings` page under `/settings/about`, and both are expected to exist afterwards.
        shell.router().go(QStringLiteral("/settings/about"));
        shell.harness.settle();
        QQuickItem* parentPage = shell.find("page:/settings");
        QQuickItem* top = shell.find("page:/settings/about");
        ASSERT_TRUE(parentPage && top);
        // The parent came in already covered: it never ran an entrance of its own.
        EXPECT_EQ(parentPage->property("progress").toDouble(), 1.0);
        // While it enters, titles do not open; once it rests they do.
        EXPECT_TRUE(sawTransition || shell.state->transitionRunning());
        ASSERT_TRUE(QTest::qWaitFor([&] { return top->property("progress").toDouble() == 1.0; }, 3000));
        shell.harness.settle();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shell.state->transitionRunning(); }, 3000));
        EXPECT_FALSE(parentPage->isVisible());
        EXPECT_TRUE(top->isVisible());
        // Standard pages hide what lies under them while they move, too.
        QQuickItem* fill = top->findChild<QQuickItem*>(QStringLiteral("page-fill"));
        ASSERT_TRUE(fill);
        EXPECT_TRUE(fill->isVisible());
        // It is the page backdrop: on TV one cached gradient layer, elsewhere drawn boxes.
        auto* layer = fill->findChild<QQuickItem*>(QStringLiteral("page-backdrop:layer"));
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->isVisible(), surface == AppSurface::tv);
        if (surface != AppSurface::tv) {
            // The page's rows are section tiles: a divider under each but the last.
            for (const auto& [name, divided] : {std::pair{"about:discord", true}, std::pair{"about:legal", false}}) {
                SCOPED_TRACE(name);
                QQuickItem* row = nullptr;
                // Several items may share the object name, so the visible one is taken. The
                // pointer stays null if none is visible, and the assertion below catches that.
                for (QQuickItem* item : top->findChildren<QQuickItem*>(QString::fromLatin1(name)))
                    if (item->isVisible())
                        row = item;
                ASSERT_TRUE(row && row->inherits("ostrel::FocusItemCore"));
                QQuickItem* divider = nullptr;
                // A `std::function` because the search calls itself, which a plain lambda cannot
                // do by name. It follows `childItems`, the tree of what is drawn, and goes on
                // through the whole row, so the last divider found is the one that counts.
                const std::function<void(QQuickItem*)> look = [&](QQuickItem* at) {
                    for (QQuickItem* child : at->childItems()) {
                        if (child->objectName() == QLatin1String("section-divider"))
                            divider = child;
                        look(child);
                    }
                };
                look(row);
                ASSERT_TRUE(divider);
                EXPECT_EQ(divider->isVisible(), divided);
            }
        }
        shell.shot(QStringLiteral("Shells"), QStringLiteral("deep-location-%1").arg(int(surface)));

        // Going back uncovers the parent, which is drawn again and stays.
        shell.state->back();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shell.find("page:/settings/about") == nullptr; }, 3000));
        shell.harness.settle();
        // `parentPage` is the pointer fetched before going back. The page under the top one was
        // therefore kept, merely undrawn, and is shown again without being built a second time.
        EXPECT_TRUE(parentPage->isVisible());
    }
}

} // namespace

namespace {

// Pages tell the TV shell what its background layers show: the ambient picture, their
// backdrops and the glow.
TEST(TvShell, TheBackgroundLayersShowWhatPagesRegisterAndTheGlowWhileAnyoneAsks)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("art.png"));
    QImage art(320, 180, QImage::Format_RGB32);
    art.fill(QColor(120, 40, 30));
    ASSERT_TRUE(art.save(picture));
    const QString address = QUrl::fromLocalFile(picture).toString();

    ShellFixture shell(AppSurface::tv);
    ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
    QQuickItem* keys = shell.find("tv-shell:keys");
    ASSERT_TRUE(keys);
    // The registries are read from the shell's own item, and the lookups below start from a page
    // far beneath it. That both give the same objects proves the link between what a page
    // registers and what the shell draws.
    auto* ambient = keys->property("ambientRegistry").value<TvAmbientRegistry*>();
    auto* backdrops = keys->property("backdropRegistry").value<KeyedAnimationRegistry*>();
    auto* glow = keys->property("glowRegistry").value<TvGlowRegistry*>();
    ASSERT_TRUE(ambient && backdrops && glow);
    // Pages below the shell find them.
    QQuickItem* page = shell.find("route:home");
    ASSERT_TRUE(page);
    EXPECT_EQ(TvShellScope::ambientFor(page), ambient);
    EXPECT_EQ(TvShellScope::glowFor(page), glow);

    QObject owner;
    ambient->registerEntry(&owner, QStringLiteral("film:1"), address);
    shell.harness.settle();
    // The ambient picture has two slots, and a new one may land in either, so the test asks for
    // the slot that holds this address and waits for it to become opaque. A slot with another
    // source is passed over without waiting.
    auto ambientShows = [&] {
        for (const char* name : {"tv-shell:ambient:0", "tv-shell:ambient:1"}) {
            QQuickItem* slot = shell.find(name);
            if (slot && slot->property("source").toUrl().toString() == address &&
                QTest::qWaitFor([&] { return slot->opacity() == 1.0; }, 3000))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(ambientShows());

    backdrops->registerEntry(&owner, nullptr, QVariantMap{{"key", "film:1"}, {"image", address}}, true);
    shell.harness.settle();
    QQuickItem* backdrop = shell.find("tv-shell:backdrop:film:1");
    ASSERT_TRUE(backdrop);
    EXPECT_TRUE(QTest::qWaitFor([&] { return backdrop->opacity() == 1.0; }, 3000)) << backdrop->opacity();
    // The picture stands above the middle of the screen, wider than 16:9 of the height.
    EXPECT_EQ(backdrop->height(),
              std::max(backdrop->width() * 9 / 16, 0.8 * shell.find("tv-shell:backdrop")->height()));

    QQuickItem* glowLayer = shell.find("tv-shell:glow");
    ASSERT_TRUE(glowLayer);
    EXPECT_FALSE(glowLayer->isVisible());
    // Two askers are needed to tell a count from a switch: when the first leaves, the glow has to
    // stay for the second, and only the second's leaving puts it out. An object stands for each
    // asker, and the same object has to be given back to `remove`.
    QObject first;
    QObject second;
    glow->add(&first);
    glow->add(&second);
    shell.harness.settle();
    EXPECT_TRUE(glowLayer->isVisible());
    shell.shot(QStringLiteral("TvShell"), QStringLiteral("background-layers"));
    glow->remove(&first);
    shell.harness.settle();
    EXPECT_TRUE(glowLayer->isVisible());
    glow->remove(&second);
    shell.harness.settle();
    EXPECT_FALSE(glowLayer->isVisible());

    // Taking a backdrop away mid-frame is told after the frame.
    backdrops->unregisterEntry(&owner);
    // Entries belong to the owner they were registered with, so that owner is enough to take them
    // away. It happens before `owner` itself goes out of scope at the end of the test.
    ambient->unregisterEntry(&owner);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The removal is passed on after a frame, and a window at rest may draw none. Each
            // turn of the wait therefore asks for one; without it the backdrop could stay until
            // the time limit.
            shell.harness.window()->update();
            return shell.find("tv-shell:backdrop:film:1") == nullptr;
        },
        3000));
}

} // namespace

namespace {

// A page that opens over a page with the same backdrop takes the picture over where the page
// below drew it, and its image top glides from there to the rest position as its route runs.
TEST(TvShell, ABackdropSharedWithThePageBelowGlidesFromWhereThatPageDrewIt)
{
    struct Case {
        const char* name;
        const char* previousKey;
        double previousNumber;
        double previousOffset;
        double number;
        double offset;
        // How far below its rest position the picture starts, in pixels. Without a value it does
        // not take over from the page below and stands at rest from the beginning.
        std::optional<double> start;
    };
    // The glide needs three things: the same key, a number below that is not greater than the new
    // one, and scrolls that hardly differ. 120 and 120.5 still count as equal, 100 and 0 do not,
    // and 80 over 60 is refused. Where all three hold, the start is the lower page's number, 40 in
    // both cases.
    const Case cases[] = {
        {"same key, lower, same scroll", "film:1", 40, 0, 60, 0, 40},
        {"scrolls half a pixel apart", "film:1", 40, 120, 40, 120.5, 40},
        {"scrolls apart", "film:1", 40, 100, 60, 0, std::nullopt},
        {"drawn lower below", "film:1", 80, 0, 60, 0, std::nullopt},
        {"another picture", "film:2", 40, 0, 60, 0, std::nullopt},
    };
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("art.png"));
    QImage art(320, 180, QImage::Format_RGB32);
    art.fill(QColor(40, 70, 120));
    ASSERT_TRUE(art.save(picture));
    const QString address = QUrl::fromLocalFile(picture).toString();
    const CubicCurve coming{0.2, 0, 0, 1};

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The registries are declared before the harness, so they are destroyed after it. The QML
        // layers hold pointers to them for as long as the harness lives.
        TvAmbientRegistry ambient;
        KeyedAnimationRegistry backdrops;
        TvGlowRegistry glow;
        test::QmlHarness harness;
        ASSERT_TRUE(harness.loadData("import Ostrel.Shell\nTvBackgroundLayers { width: 1280; height: 720 }",
                                     {{"ambient", QVariant::fromValue<QObject*>(&ambient)},
                                      {"backdrops", QVariant::fromValue<QObject*>(&backdrops)},
                                      {"glow", QVariant::fromValue<QObject*>(&glow)}}))
            << harness.errors().toStdString();
        QObject below;
        QObject above;
        RouteAnimation route;
        // The route is put at the beginning of its way in before it is registered, as for a page
        // that has just been pushed. Its status counts as well as its value, since forward and
        // reverse follow different curves.
        route.setStatus(RouteAnimation::Forward);
        route.setValue(0);
        backdrops.registerEntry(&below, nullptr,
                                QVariantMap{{"key", c.previousKey}, {"image", address}, {"number", c.previousNumber}});
        backdrops.setScrollOffset(&below, c.previousOffset);
        // The upper page's scroll is told before its entry is registered, so both scrolls are
        // known when the picture is taken over and the two pages are compared.
        backdrops.setScrollOffset(&above, c.offset);
        backdrops.registerEntry(&above, &route,
                                QVariantMap{{"key", "film:1"}, {"image", address}, {"number", c.number}});
        harness.settle();

        QQuickItem* layer = harness.find("tv-shell:backdrop");
        ASSERT_TRUE(layer);
        // Picks a backdrop by its `index`, 0 for the page below and 1 for the page above, and not
        // by its place among the children, which also holds other items. It returns null if there
        // is no such entry.
        auto drawn = [&](int index) -> QQuickItem* {
            for (QQuickItem* item : layer->childItems())
                if (item->objectName().startsWith(QLatin1String("tv-shell:backdrop:")) &&
                    item->property("index").toInt() == index)
                    return item;
            return nullptr;
        };
        QQuickItem* first = drawn(0);
        QQuickItem* second = drawn(1);
        ASSERT_TRUE(first && second);
        // The rest position. The picture is max(1280 × 9 / 16, 0.8 × 720) = max(720, 576) = 720
        // high, and its middle lies at 0.3 × 720 = 216, so its top is at 216 - 360 = -144.
        const double y0 = 0.3 * 720 - std::max(1280.0 * 9 / 16, 0.8 * 720) / 2;
        EXPECT_EQ(first->y(), y0);
        // Without a start `s` is 0, and each formula below then gives the rest position. The same
        // lines therefore test the glide and the absence of one. With a start of 40 the picture
        // begins at -144 + 40 = -104.
        const double s = c.start.value_or(0);
        // Once its own fade-in is over the route alone drives it: at 0 it stands at the start.
        EXPECT_TRUE(QTest::qWaitFor([&] { return qFuzzyCompare(1 + second->y(), 1 + y0 + s); }, 10000)) << second->y();
        route.setValue(0.5);
        harness.settle();
        // On the way in the distance left is `s` times one minus the curve's value. The curve
        // rises steeply at first, so at half time the picture has already covered more than half
        // of its way.
        EXPECT_NEAR(second->y(), y0 + s * (1 - coming.transform(0.5)), 1e-6);
        if (c.start) {
            EXPECT_GT(second->y(), y0);
            QDir().mkpath(QStringLiteral(OSTREL_SCREENSHOT_DIR "/TvShell"));
            harness.savePng(QStringLiteral(OSTREL_SCREENSHOT_DIR "/TvShell/backdrop-parallax-halfway.png"));
        }
        route.setValue(1);
        harness.settle();
        EXPECT_EQ(second->y(), y0);
        // Going back, it returns towards the start along the symmetric curve.
        route.setStatus(RouteAnimation::Reverse);
        route.setValue(0.5);
        harness.settle();
        // The backdrop is looked up again, because after the change of direction the pointer from
        // before need not be the item that is drawn now.
        second = drawn(1);
        ASSERT_TRUE(second);
        // On the way back half of the route is half of the distance: with a start of 40 the
        // picture stands at -144 + 20 = -124. The picture of the page below must not move with it.
        EXPECT_NEAR(second->y(), y0 + s / 2, 1e-3);
        EXPECT_EQ(drawn(0)->y(), y0);
    }
}

} // namespace

namespace {

// A title opened from a tagged picture: the picture flies above both pages from the home to the
// details page's poster as the page comes in, its corners going from 14 to 0, and back again as
// the page goes, 0 to 14; both pictures are hidden while it flies. With motion reduced nothing flies.
TEST(MobileShell, ATaggedPictureFliesToTheDetailsPosterAndBack)
{
    // Folders and server come before the shells in the loop, so the image cache writes into a
    // throwaway folder and the poster's address stays valid for as long as any shell asks for it.
    test::TempDir dir;
    ScopedFoldersRoot root(dir.path());
    test::FakeHttpServer server;
    QImage poster(200, 300, QImage::Format_RGB32);
    poster.fill(QColor(190, 60, 40));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    poster.save(&buffer, "PNG");
    server.route("GET", QStringLiteral("/poster.png"), test::FakeResponse::text(png).withContentType("image/png"));
    const QString address = QString::fromLatin1(server.origin()) + QStringLiteral("/poster.png");
    // The title's details stay on their way: the page shows its header with the poster.
    server.route("GET", QStringLiteral("/tmdb/*"), test::FakeResponse::json("{}").withHeadGate("details"));
    test::RecordingReporter reporter;
    const auto http = std::make_shared<HttpClient>();
    const std::shared_ptr<TmdbClient> metadata =
        std::make_shared<TmdbProxyClient>(http, QString::fromLatin1(server.origin()), reporter);
    const QString tag = QStringLiteral("ostrel-hero-billboard-movie:7");
    // The expected path of the flight's rectangle. The corners do not follow this curve but the
    // bare progress, which is why `check` treats the two separately.
    const CubicCurve curve{0.4, 0, 0.2, 1};

    // A film's page and a series' page, both with the phone's header poster.
    const struct {
        bool reduced;
        const char* mediaType;
        const char* path;
        const char* body;
    } runs[] = {{false, "movie", "page:/details/", "mobile-detail:body-fade"},
                {true, "movie", "page:/details/", "mobile-detail:body-fade"},
                {false, "tv", "page:/series/", "series:body-fade"}};
    for (const auto& run : runs) {
        const bool reduced = run.reduced;
        SCOPED_TRACE(std::string(run.mediaType) + (reduced ? ", motion reduced" : ", motion on"));
        ShellFixture shell(AppSurface::mobile, {tmdbClientHolder.overrideWithValue(metadata)}, QSize(420, 860));
        ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
        // Set after loading but before the title is opened, since it is the opening that decides
        // whether a picture flies.
        DesignContext::of(&shell.harness.engine())->theme()->setReduceMotion(reduced);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shell.find("route:home") != nullptr; }, 3000));
        QQuickItem* home = shell.find("route:home");
        // The home's featured picture, as the phone hero draws it.
        QQmlComponent component(&shell.harness.engine());
        component.setData(
            QStringLiteral("import QtQuick\nimport Ostrel.Launcher\n"
                           "HeroArtwork { x: 20; y: 100; width: 380; height: 520; tag: \"%1\"; source: \"%2\" }")
                .arg(tag, address)
                .toUtf8(),
            QUrl());
        // Created in the home page's context, so that the picture can reach what the home's own
        // items can. `made` owns the object, while `setParentItem` only decides where it is drawn.
        // It is declared after `shell` and therefore goes before the window does.
        std::unique_ptr<QObject> made(component.create(qmlContext(home)));
        auto* art = qobject_cast<QQuickItem*>(made.get());
        ASSERT_TRUE(art) << component.errorString().toStdString();
        art->setParentItem(home);
        QQuickItem* artImage = art->findChild<QQuickItem*>(QStringLiteral("hero-artwork:image"));
        QQuickItem* drawnArt = artImage->findChild<QQuickItem*>(QStringLiteral("artwork:image"));
        // Waits until the artwork is completely opaque. A flight can only be followed properly
        // from a picture that has finished loading.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Two clocks are at work: the download takes real time, and the artwork's fade is
                // moved on by the fake clock. Each turn of the wait gives it another 20 ms, as
                // otherwise the fade would stand still while the test waits.
                shell.advance(20);
                return drawnArt->opacity() == 1.0;
            },
            5000))
            << artImage->property("status").toInt();
        shell.advance(1000);

        ASSERT_TRUE(shell.state->openContentItem(
            {{"id", "movie:7"}, {"source", "tmdb"}, {"mediaType", run.mediaType}, {"poster", address}}, tag));
        // The page is deleted once the way home is over, and a `QPointer` then becomes null by
        // itself. This is both the sign that the return has ended and the guard that keeps
        // `follow` from reading a page that is gone.
        QPointer<QQuickItem> page;
        static_cast<void>(QTest::qWaitFor(
            [&] {
                // Searches the drawn tree by the beginning of the name, since the title's id comes
                // after it. The search goes on after a match, so the last page found is kept.
                const std::function<void(QQuickItem*)> look = [&](QQuickItem* at) {
                    for (QQuickItem* child : at->childItems()) {
                        if (child->objectName().startsWith(QLatin1String(run.path)))
                            page = child;
                        look(child);
                    }
                };
                look(shell.find("page-stack"));
                return !page.isNull();
            },
            2000));
        ASSERT_TRUE(page);
        QQuickItem* target = nullptr;
        // More than one poster may carry this name inside the page. The flight goes to the one
        // that is shown, so a hidden one would give the wrong target.
        for (QQuickItem* item : page->findChildren<QQuickItem*>(QStringLiteral("detail:poster")))
            if (item->isVisible())
                target = item;
        ASSERT_TRUE(target);
        QQuickItem* picture = shell.find("shared-element-flight:picture");
        ASSERT_TRUE(picture);
        // The page's body waits under the flight: it fades in over the route's 0.3 to 0.92.
        QQuickItem* body = page->findChild<QQuickItem*>(QString::fromLatin1(run.body));
        ASSERT_TRUE(body);
        // The curve of the body's fade, different from that of the flight. It is applied only to
        // the part of the route between 0.3 and 0.92.
        const CubicCurve easeOut{0.215, 0.61, 0.355, 1.0};

        const auto sceneRect = [](QQuickItem* item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        struct Sample {
            double progress;
            bool shown;
            QRectF rect;
            double radius;
            QRectF from;
            QRectF to;
            double fromOpacity;
            double toOpacity;
            double body;
        };
        // Takes a sample at each turn of the wait until `done` says so or 4000 ms are over.
        // Everything is read in the same turn, so the rectangles, the radius and the opacities
        // belong to one progress. The sample is taken before `done` is asked, and only while the
        // page exists, since `target` and `body` belong to it.
        const auto follow = [&](const QString& shots, const std::function<bool()>& done) {
            std::vector<Sample> samples;
            bool shot = false;
            static_cast<void>(QTest::qWaitFor(
                [&] {
                    if (page) {
                        Sample s{page->property("progress").toDouble(),
                                 picture->isVisible(),
                                 sceneRect(picture),
                                 picture->property("radius").toDouble(),
                                 sceneRect(art),
                                 sceneRect(target),
                                 artImage->opacity(),
                                 target->opacity(),
                                 body->property("t").toDouble()};
                        samples.push_back(s);
                        // One picture for each way, taken when the flight is between 0.35 and 0.75
                        // and so clearly off both ends. If no sample falls into that range there
                        // is simply no picture; the checks do not depend on it.
                        if (s.shown && !shot && s.progress > 0.35 && s.progress < 0.75) {
                            shot = true;
                            shell.shot(QStringLiteral("MobileShell-flight"),
                                       QString::fromLatin1(run.mediaType) + QLatin1Char('-') + shots);
                        }
                    }
                    return done();
                },
                4000));
            return samples;
        };
        // `back`: the way home, retracing the path.
        const auto check = [&](const std::vector<Sample>& samples, bool back) {
            // Counts the samples taken well inside the flight. Nothing is checked in a sample
            // without a visible picture, so a flight that never showed would pass every
            // comparison; the count at the end rules that out.
            int midway = 0;
            for (const Sample& s : samples) {
                if (!s.shown)
                    continue;
                SCOPED_TRACE(s.progress);
                // Both forms give 0 at the home and 1 at the poster. On the way back the curve
                // runs over the time since leaving, `1 - progress`: at a progress of 0.25 three
                // quarters of the return are over, and the picture is at `1 - curve(0.75)` of the
                // way from the home.
                const double k = back ? 1 - curve.transform(1 - s.progress) : curve.transform(s.progress);
                EXPECT_NEAR(s.rect.x(), s.from.x() + (s.to.x() - s.from.x()) * k, 1.0);
                EXPECT_NEAR(s.rect.y(), s.from.y() + (s.to.y() - s.from.y()) * k, 1.0);
                EXPECT_NEAR(s.rect.width(), s.from.width() + (s.to.width() - s.from.width()) * k, 1.0);
                EXPECT_NEAR(s.rect.height(), s.from.height() + (s.to.height() - s.from.height()) * k, 1.0);
                // Straight from the progress, with no curve: 14 at the home, 7 half way, 0 at the
                // poster. The same line holds for both directions, because the progress itself
                // runs backwards on the way home.
                EXPECT_NEAR(s.radius, 14 * (1 - s.progress), 1e-6);
                EXPECT_EQ(s.fromOpacity, 0.0);
                EXPECT_EQ(s.toOpacity, 0.0);
                // 0.62 is the length of the part from 0.3 to 0.92. At a progress of 0.61 the body
                // is at (0.61 - 0.3) / 0.62 = 0.5 of its time; below 0.3 the clamp keeps it at 0,
                // above 0.92 at 1.
                EXPECT_NEAR(s.body, easeOut.transform(std::clamp((s.progress - 0.3) / 0.62, 0.0, 1.0)), 1e-9);
                // Away from both ends the picture must be narrower than at the home and wider than
                // the poster by more than a pixel. This shows real movement, where the tolerance
                // above would also accept a picture resting near one of the ends.
                if (s.progress > 0.2 && s.progress < 0.8) {
                    ++midway;
                    EXPECT_LT(s.rect.width(), s.from.width() - 1);
                    EXPECT_GT(s.rect.width(), s.to.width() + 1);
                }
            }
            // With motion reduced the flight's picture must not be seen in any sample, and the
            // home's own picture keeps its full opacity. It may not be hidden for a flight that
            // does not take place.
            if (reduced) {
                for (const Sample& s : samples) {
                    EXPECT_FALSE(s.shown);
                    EXPECT_EQ(s.fromOpacity, 1.0);
                }
            } else {
                EXPECT_GT(midway, 0) << "never seen part way among " << samples.size() << " frames";
            }
        };

        // The way in is over when the progress is 1 and the page no longer moves. Both are asked
        // for, so the samples run until the page has truly come to rest.
        const std::vector<Sample> in = follow(QStringLiteral("push"), [&] {
            return page && page->property("progress").toDouble() == 1.0 && !page->property("moving").toBool();
        });
        check(in, false);
        shell.harness.settle();
        // Landed: the poster shows itself, the home keeps its own picture.
        EXPECT_FALSE(picture->isVisible());
        EXPECT_EQ(target->opacity(), 1.0);
        EXPECT_EQ(artImage->opacity(), 1.0);
        shell.shot(QStringLiteral("MobileShell-flight"),
                   QString::fromLatin1(run.mediaType) +
                       (reduced ? QStringLiteral("-landed-reduced") : QStringLiteral("-landed")));

        shell.state->back();
        // Here the end is the page's disappearance and not a progress of 0, so the last frames of
        // the flight are among the samples as well.
        const std::vector<Sample> out = follow(QStringLiteral("pop"), [&] { return page.isNull(); });
        ASSERT_TRUE(page.isNull());
        check(out, true);
        if (!reduced) {
            // The way home starts square at the poster and ends with the corners of the start.
            ASSERT_FALSE(out.empty());
            EXPECT_GT(out.front().progress, out.back().progress);
        }
        shell.harness.settle();
        EXPECT_FALSE(picture->isVisible());
        EXPECT_EQ(artImage->opacity(), 1.0);
    }
}

} // namespace

namespace {

// The update state drives the one-time reminder and the banner over the pages.
TEST(Notices, AnOptionalUpdateIsRemindedOnceAndItsInstallationShowsTheBanner)
{
    // Publishes update states one after another and reads what the shell makes of them; nothing is
    // downloaded. One `state` is changed step by step, so each `publish` differs from the one
    // before only in the fields named just above it.
    ShellFixture shell(AppSurface::desktop);
    ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
    auto& update = shell.container->notifier(appUpdateStateLoader);
    AppUpdateState state;
    state.snapshot.manifest.targetVersion = QStringLiteral("2.1.0");
    state.snapshot.manifest.targetBuild = 120;
    state.snapshot.manifest.transport = AppUpdateTransport::manualInstaller;
    state.snapshot.availability = AppUpdateAvailability::optional;
    update.publish(state);
    QQuickItem* dialog = shell.find("app-update-dialog");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isVisible(); }, 2000));
    EXPECT_EQ(shell.find("app-update-dialog:title")->property("text").toString(),
              QStringLiteral("Ostrel 2.1.0 is available"));
    EXPECT_EQ(shell.find("app-update-dialog:install")->property("text").toString(),
              QStringLiteral("Download the update"));
    shell.shot(QStringLiteral("Notices"), QStringLiteral("update-reminder"));
    shell.harness.sendKey(Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    // The same build again: no second reminder.
    state.isChecking = true;
    // The state has changed, because a check is now running, but the target build is still 120.
    // The reminder must hang on the build and not on the arrival of a new state, or each check
    // would open the dialog again.
    update.publish(state);
    shell.harness.settle(20);
    EXPECT_FALSE(dialog->isVisible());

    QQuickItem* banner = shell.find("update-banner");
    ASSERT_TRUE(banner);
    EXPECT_FALSE(banner->isVisible());
    state.isChecking = false;
    // The banner belongs to the installation's phase. Up to here the update was on offer and the
    // banner hidden; the phase alone brings it up, with the target's number in its message.
    state.installPhase = AppUpdateInstallPhase::downloading;
    update.publish(state);
    shell.harness.settle();
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->property("message").toString(), QStringLiteral("Downloading Ostrel 2.1.0…"));
    EXPECT_TRUE(banner->property("busy").toBool());

    // The banner stays but changes its part: the message tells of the interruption and the action
    // offers another attempt. "Later" must then be there, since it is the way to send the banner
    // off without trying again.
    state.installPhase = AppUpdateInstallPhase::failed;
    update.publish(state);
    shell.harness.settle();
    EXPECT_EQ(banner->property("message").toString(), QStringLiteral("Update interrupted"));
    EXPECT_EQ(shell.find("update-banner:action")->property("text").toString(), QStringLiteral("Retry"));
    shell.shot(QStringLiteral("Notices"), QStringLiteral("update-failed"));
    QQuickItem* later = shell.find("update-banner:later");
    ASSERT_TRUE(later && later->isVisible());
    QMetaObject::invokeMethod(later, "clicked");
    shell.harness.settle();
    EXPECT_FALSE(banner->isVisible());
}

} // namespace

namespace {

// Choosing a title starts loading its backdrop into the image cache, so the details page
// finds it there.
TEST(Shells, OpeningATitleLoadsItsBackdropIntoTheImageCache)
{
    // The image cache is put into a new folder before the shell is built. A backdrop kept from an
    // earlier run could otherwise be found at once, with no request ever made.
    test::TempDir dir;
    ScopedFoldersRoot root(dir.path());
    test::FakeHttpServer server;
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(Qt::darkRed);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    server.route("GET", QStringLiteral("/backdrop.png"), test::FakeResponse::text(png).withContentType("image/png"));

    ShellFixture shell(AppSurface::desktop);
    ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
    const QString address = QString::fromLatin1(server.origin()) + QStringLiteral("/backdrop.png");
    // The shell is given the title's data as a map, and the backdrop's address in it is what has
    // to be fetched early. The call must also succeed, or there would be no details page to load
    // it for.
    ASSERT_TRUE(shell.state->openContentItem(
        {{"id", "movie:9"}, {"source", "tmdb"}, {"mediaType", "movie"}, {"backdrop", address}}));
    // Asks the cache with the address alone and no size or other wish. Reading the cache starts no
    // download here, so the picture can only come from the opening of the title.
    ImageRequest request;
    request.url = QUrl(address);
    ImageCache& cache = DesignContext::of(&shell.harness.engine())->appImageCache();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !cache.cached(request).isNull(); }, 5000));
    // Exactly one request: the early loading and the details page have to share it. A second would
    // mean that the page fetched the picture again.
    EXPECT_EQ(server.requestCount(QStringLiteral("/backdrop.png")), 1);
}

} // namespace

namespace {

// On TV the quit question is asked with the two overlay pills: "Cancel" holds the focus first,
// right reaches "Quit", and selecting it answers yes.
TEST(TvShell, TheQuitQuestionUsesTheOverlayPills)
{
    for (const OstrelLocale language : {OstrelLocale::en, OstrelLocale::fr}) {
        test::QmlHarness harness;
        AppLanguage::of(harness.engine()).setLanguage(language);
        // The dialog is loaded alone, with no shell around it. `answer` starts as the text "none",
        // so a question not yet answered differs from both yes and no. The language is set before
        // loading, and the labels are therefore right from the first frame.
        ASSERT_TRUE(harness.loadData(R"(
import QtQuick
import Ostrel.Shell
Rectangle {
    color: "#0b0c10"
    property var answer: "none"
    QuitDialog { anchors.fill: parent; tv: true; open: true; onAnswered: (value) => parent.answer = value }
}
)",
                                     {}, QSize(1280, 720)))
            << harness.errors().toStdString();
        QQuickItem* cancel = harness.find<QQuickItem>(QStringLiteral("exit:cancel"));
        QQuickItem* confirm = harness.find<QQuickItem>(QStringLiteral("exit:confirm"));
        ASSERT_TRUE(cancel && confirm);
        EXPECT_EQ(cancel->property("focusId").toString(), QStringLiteral("exit:cancel"));
        EXPECT_EQ(confirm->property("focusId").toString(), QStringLiteral("exit:confirm"));
        EXPECT_EQ(cancel->property("label").toString(),
                  language == OstrelLocale::en ? QStringLiteral("Cancel") : QStringLiteral("Annuler"));
        EXPECT_LT(cancel->mapToScene({}).x(), confirm->mapToScene({}).x());
        // The focus is waited for, as the dialog may give it only after it has been laid out.
        // Right is sent later from "Cancel", so the test depends on this starting point.
        EXPECT_TRUE(QTest::qWaitFor([&] { return cancel->hasActiveFocus(); }, 3000));
        harness.settle(300);
        const QString dir = QStringLiteral(OSTREL_SCREENSHOT_DIR) + QStringLiteral("/TvShell");
        QDir().mkpath(dir);
        harness.savePng(dir + (language == OstrelLocale::en ? QStringLiteral("/quit-pills-en.png")
                                                            : QStringLiteral("/quit-pills-fr.png")));
        harness.sendKey(Qt::Key_Right);
        EXPECT_TRUE(confirm->hasActiveFocus());
        harness.sendKey(Qt::Key_Return);
        // Selecting "Quit" has to answer with the value true and not just close the dialog; the
        // handler in the QML above stores whatever value it is given.
        EXPECT_EQ(harness.root()->property("answer"), QVariant(true));
    }
}

} // namespace

namespace {

// On the phone the audio language chooser is a modal bottom sheet over the whole window: it
// reaches the window's bottom edge, 82 % of its height, over the navigation bar; a tap on the
// bar stays on the sheet, and the shell's keys reach the page again once it is gone.
TEST(MobileShell, TheAudioChooserIsAModalSheetOverTheNavigationBar)
{
    const QSize size(420, 860);
    ShellFixture shell(AppSurface::mobile, {}, size);
    ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
    shell.router().go(QStringLiteral("/settings/language"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell.find("route:settings-language") != nullptr; }, 2000));
    shell.advance(1000);
    // The page's entrance runs on the window's own clock; taps wait for it.
    QQuickItem* pages = shell.find("page-stack");
    // Both conditions are needed: the stack says whether a page is moving, the state whether a
    // transition counts as running. A tap sent before both are over might not reach the row.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !pages->property("moving").toBool() && !shell.state->transitionRunning(); }, 3000));
    QQuickItem* nav = shell.find("mobile-bottom-nav-container");
    QQuickItem* row = shell.find("settings:audio-language");
    ASSERT_TRUE(nav && nav->isVisible() && row);
    // Clicks the place where the item lies and not the item itself. If something covers it, that
    // gets the click, and the tap on the bar's Home below makes use of exactly this.
    const auto tap = [&](QQuickItem* item) {
        QTest::mouseClick(shell.harness.window(), Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        shell.advance(100);
    };
    // The page has two choosers: the shown one's panel.
    const auto panel = [&]() -> QQuickItem* {
        // Leaves a branch as soon as an item is hidden, so the panel of the chooser that is not
        // open is never returned. The search starts at the window's content item, because a modal
        // sheet need not lie inside the page. It gives null when no chooser is shown.
        const std::function<QQuickItem*(QQuickItem*)> shownIn = [&](QQuickItem* at) -> QQuickItem* {
            if (!at->isVisible())
                return nullptr;
            if (at->objectName() == QLatin1String("settings-chooser:panel"))
                return at;
            for (QQuickItem* child : at->childItems())
                if (QQuickItem* found = shownIn(child))
                    return found;
            return nullptr;
        };
        return shownIn(shell.harness.window()->contentItem());
    };
    tap(row);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel() != nullptr; }, 2000));
    shell.advance(500);
    const QRectF sheet = panel()->mapRectToScene(QRectF(0, 0, panel()->width(), panel()->height()));
    const QRectF bar = nav->mapRectToScene(QRectF(0, 0, nav->width(), nav->height()));
    EXPECT_DOUBLE_EQ(sheet.bottom(), size.height());
    // 82 % of 860 is 705.2, so the upper edge of the sheet lies at about y 155. The navigation bar
    // at the foot of the window is then wholly behind it, which the next check confirms.
    EXPECT_NEAR(sheet.height(), 0.82 * size.height(), 1);
    EXPECT_TRUE(sheet.contains(bar)) << "the bar at y " << bar.top() << " lies outside the sheet";
    shell.shot(QStringLiteral("MobileShell-chooser"), QStringLiteral("audio-sheet"));

    // A tap where the bar's Home sits is the sheet's (a language row is drawn there): the page
    // stays. One above the sheet, on its scrim, closes it.
    QQuickItem* home = shell.find("mobile-nav-item-/home");
    ASSERT_TRUE(home);
    // If the tap went through to the bar, the path would become `/home`. It stays, and the sheet
    // closes by itself afterwards because the tap has chosen the language row drawn at that place.
    tap(home);
    EXPECT_EQ(shell.state->path(), QStringLiteral("/settings/language"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel() == nullptr; }, 2000));
    tap(row);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel() != nullptr; }, 2000));
    // y 40 is above the sheet's upper edge at about 155 and so on the scrim. The sheet must go
    // without the tap reaching the page underneath, whose path is checked next.
    QTest::mouseClick(shell.harness.window(), Qt::LeftButton, {}, QPoint(size.width() / 2, 40));
    shell.advance(200);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(shell.state->path(), QStringLiteral("/settings/language"));

    // Escape closes it, the next Escape leaves the page.
    tap(row);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel() != nullptr; }, 2000));
    shell.harness.sendKey(Qt::Key_Escape);
    shell.advance(200);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(shell.state->path(), QStringLiteral("/settings/language"));
    // With the sheet gone the same key goes to the shell again and leads to the page's parent,
    // `/settings`. A sheet that kept the keys after closing would leave the path as it is.
    shell.harness.sendKey(Qt::Key_Escape);
    shell.advance(200);
    EXPECT_EQ(shell.state->path(), QStringLiteral("/settings"));
}

} // namespace

namespace {

// On the phone the settings pages' dialogs are modal over the whole window: a tap where the
// bottom navigation lies lands on their scrim (it dismisses them) and not on the bar's Home,
// and once closed the shell's keys reach the page again.
TEST(MobileShell, TheSettingsPagesDialogsCoverTheNavigationBar)
{
    struct Case {
        const char* path;
        const char* page;
        const char* row;
        const char* dialog;
        // The page's own opener, where the row to tap needs a signed-in account.
        const char* opener = nullptr;
    };
    // In the cases with an opener the row is not tapped: it is only looked up and scrolled to, and
    // serves as a row that this page has without a signed-in account. The dialog itself is opened
    // by calling the named function on the page.
    const Case cases[] = {
        {"/settings/advanced", "route:settings-advanced", "maintenance:reset", "maintenance:confirm"},
        {"/settings/advanced", "route:settings-advanced", "settings:player-identity", "identity:dialog"},
        {"/settings/account", "route:settings-account", "account:forgot-password", "password-reset-dialog"},
        {"/settings/account", "route:settings-account", "account:forgot-password", "change-password-dialog",
         "changePassword"},
        {"/settings/account", "route:settings-account", "account:forgot-password", "delete-account-dialog",
         "deleteAccount"}};
    const QSize size(420, 860);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ShellFixture shell(AppSurface::mobile, {}, size);
        ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
        // A new shell for each case goes straight to the page. Its parent `/settings` is put
        // underneath by the shell, which is what the last Escape of the case comes back to.
        shell.router().go(QString::fromLatin1(c.path));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shell.find(c.page) != nullptr; }, 2000));
        shell.advance(1000);
        QQuickItem* pages = shell.find("page-stack");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !pages->property("moving").toBool() && !shell.state->transitionRunning(); }, 3000));
        QQuickItem* row = shell.find(c.row);
        QQuickItem* home = shell.find("mobile-nav-item-/home");
        ASSERT_TRUE(row && home);
        // The rows sit low on the page: its scroll brings the row to the top.
        for (QQuickItem* at = row->parentItem(); at; at = at->parentItem())
            if (at->inherits("QQuickFlickable")) {
                // The row's position is measured inside the scrolled content, so the result does
                // not depend on where the page stands now. 80 less leaves the row that far below
                // the top of the view. The loop climbs from the row and stops at the first
                // flickable around it.
                at->setProperty("contentY",
                                row->mapToItem(at->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y() -
                                    80);
                break;
            }
        shell.advance(100);
        const auto tap = [&](QQuickItem* item) {
            QTest::mouseClick(shell.harness.window(), Qt::LeftButton, {},
                              item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
            shell.advance(100);
        };
        // The dialog is looked up anew at each call and may be absent, so the same function serves
        // for dialogs that are built on opening and for those that are only hidden.
        const auto shown = [&] {
            QQuickItem* dialog = shell.find(c.dialog);
            return dialog && dialog->isVisible();
        };
        // Brings up the dialog in whichever way the case allows. It is used twice, as the dialog
        // is closed once by a tap on the scrim and once by Escape, and it must be possible to open
        // it again after the first.
        const auto open = [&] {
            if (c.opener)
                QMetaObject::invokeMethod(shell.find(c.page), c.opener);
            else
                tap(row);
            shell.advance(100);
        };
        open();
        ASSERT_TRUE(QTest::qWaitFor(shown, 2000));
        // The part before the colon names the picture, so "identity:dialog" becomes "identity" and
        // no colon gets into a file name. A name without a colon, such as "delete-account-dialog",
        // is used whole.
        shell.shot(QStringLiteral("MobileShell-dialogs"),
                   QString::fromLatin1(c.dialog).section(QLatin1Char(':'), 0, 0));
        // The tap goes to where the bar's Home lies. Two results are checked together: the dialog
        // is gone, so the scrim took the tap, and the path is the same, so the bar did not get it
        // as well.
        tap(home);
        EXPECT_FALSE(shown());
        EXPECT_EQ(shell.state->path(), QString::fromLatin1(c.path));

        // Opened a second time for the keys. The first Escape may close only the dialog and leave
        // the path alone; the second has to reach the shell and lead to `/settings`.
        open();
        ASSERT_TRUE(QTest::qWaitFor(shown, 2000));
        shell.harness.sendKey(Qt::Key_Escape);
        shell.advance(200);
        EXPECT_FALSE(shown());
        EXPECT_EQ(shell.state->path(), QString::fromLatin1(c.path));
        shell.harness.sendKey(Qt::Key_Escape);
        shell.advance(200);
        EXPECT_EQ(shell.state->path(), QStringLiteral("/settings"));
    }
}

} // namespace
