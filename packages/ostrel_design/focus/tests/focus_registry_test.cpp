// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Registry, history and page restoration over plain items in a window, and the distance rules
// in small scenes driven by arrow keys.

#include "focus_test_support.h"

#include "focus/directional_focus.h"
#include "focus/focus_history.h"
#include "focus/focus_regions.h"
#include "focus/tv_page_focus_state.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPropertyAnimation>
#include <QTest>

#include <memory>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// Tests put bare items in a real, shown window, because a node counts as usable only while it sits
// in one. Registries and histories are locals of each test and so go away before the window and
// its items.
class Scene : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(800, 600);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The defaults stack every item at the origin. That does no harm in these tests, which look at
    // priority, order and usability but not at geometry.
    QQuickItem* item(qreal x = 0, qreal y = 0, qreal w = 100, qreal h = 50)
    {
        auto* node = new QQuickItem(window.contentItem());
        node->setPosition({x, y});
        node->setSize({w, h});
        node->setActiveFocusOnTab(true);
        return node;
    }

    QQuickWindow window;
};

using RegistryTest = Scene;

TEST_F(RegistryTest, RegisteringTwiceKeepsOneMemberAndUnregisterDropsEveryEntryPoint)
{
    FocusRegionRegistry registry(RegionNavigationConfig::tv());
    QQuickItem* node = item();
    // The repeated call adds no second member but does add a second entry point, hence 1 member
    // and 2 entry points. Unregistering has to drop both.
    registry.registerFocusNode("tv-page", node, "a", 0, true);
    registry.registerFocusNode("tv-page", node, "a", 0, true);
    EXPECT_EQ(registry.regionMembers("tv-page"), QList<QQuickItem*>{node});
    EXPECT_EQ(registry.entryPointsOf("tv-page").size(), 2);
    registry.unregisterFocusNode(node);
    EXPECT_TRUE(registry.regionMembers("tv-page").isEmpty());
    EXPECT_TRUE(registry.entryPointsOf("tv-page").isEmpty());
    EXPECT_TRUE(registry.regionOfNode(node).isEmpty());
    // A count of 1 rather than 3 shows that no earlier entry point survived the unregister.
    registry.registerFocusNode("tv-page", node, "a", 0, true);
    EXPECT_EQ(registry.entryPointsOf("tv-page").size(), 1);
    // Unknown nodes are ignored.
    registry.unregisterFocusNode(item());
}

TEST_F(RegistryTest, EntryNodeFollowsPriorityThenRegistrationOrder)
{
    FocusRegionRegistry registry(RegionNavigationConfig::tv());
    QQuickItem* first = item();
    QQuickItem* low = item();
    QQuickItem* high = item();
    // `first` is a member without being an entry point and is registered before the others. It can
    // win only when no entry point can take focus.
    registry.registerFocusNode("tv-page", first, "first", 0, false);
    registry.registerFocusNode("tv-page", low, "low", 0, true);
    registry.registerFocusNode("tv-page", high, "high", 100, true);
    EXPECT_EQ(registry.regionEntryNode("tv-page"), high);
    // Entry points are held by descending priority: `high` was registered last, yet its 100 puts
    // it ahead of the 0 of `low`.
    EXPECT_EQ(registry.entryPointsOf("tv-page").first().toString(),
              "RegionEntryPoint(tv-page, priority: 100, label: high)");
    // Visibility and enabled state are looked at when the entry is asked for, so the answer goes
    // from `high` to `low` to the plain member `first` without any new registration.
    high->setVisible(false);
    EXPECT_EQ(registry.regionEntryNode("tv-page"), low);
    low->setEnabled(false);
    EXPECT_EQ(registry.regionEntryNode("tv-page"), first);
}

TEST_F(RegistryTest, DetachedMembersAreSweptAndDeletedOnesForgotten)
{
    FocusRegionRegistry registry(RegionNavigationConfig::tv());
    QQuickItem* detached = item();
    auto* deleted = item();
    registry.registerFocusNode("tv-rail", detached, {}, 0, true);
    registry.registerFocusNode("tv-rail", deleted, {}, 0, true);
    // This item leaves the scene but stays alive, so its QPointer does not turn null as the
    // deleted one's does. The registry has to recognise both kinds of lost node.
    detached->setParentItem(nullptr);
    delete deleted;
    EXPECT_EQ(registry.regionEntryNode("tv-rail"), nullptr);
    // `membersOf` returns the unpruned list, so its being empty shows that the entry lookup above
    // removed the nodes and did not merely skip them.
    EXPECT_TRUE(registry.membersOf("tv-rail").empty());
    EXPECT_TRUE(registry.regionOfNode(detached).isEmpty());
    delete detached;
}

TEST_F(RegistryTest, ConfigurationsAndTheirTexts)
{
    const auto& tv = RegionNavigationConfig::tv();
    ASSERT_EQ(tv.rules.size(), 8);
    EXPECT_EQ(tv.rules.first().toString(),
              "RegionNavigationRule(tv-rail → tv-page, right, RegionNavigationStrategy.memory)");
    // `ruleFor` returns a pointer that is null when no rule leaves the region in that direction,
    // as for right from the page on the next line. Callers must check it before reading a
    // strategy.
    EXPECT_EQ(tv.ruleFor("tv-page", FocusDirection::left)->strategy, RegionNavigationStrategy::fixedEntry);
    EXPECT_EQ(tv.ruleFor("tv-page", FocusDirection::right), nullptr);
    EXPECT_FALSE(RegionNavigationConfig::disabled().enabled);
    EXPECT_TRUE(RegionNavigationConfig::disabled().rules.isEmpty());
}

using HistoryTest = Scene;

TEST_F(HistoryTest, KeepsOneEntryPerRunAndTheNewest80)
{
    FocusHistory history;
    QQuickItem* node = item();
    // The same control recorded twice in a row counts as one run and leaves one entry.
    history.recordFocusEntry({node, "tv-page", "home", "a"});
    history.recordFocusEntry({node, "tv-page", "home", "a"});
    EXPECT_EQ(history.size(), 1);
    std::vector<QQuickItem*> nodes;
    // Each round records a new item, so no runs merge: 1 + 81 = 82 entries, of which the oldest
    // two, "a" and "0", are dropped to keep 80. The list then goes from "1" to "80".
    for (int i = 0; i < 81; ++i) {
        nodes.push_back(item());
        history.recordFocusEntry({nodes.back(), "tv-page", "home", QString::number(i)});
    }
    EXPECT_EQ(history.size(), 80);
    EXPECT_EQ(history.entries().first().label, "1");
    EXPECT_EQ(history.lastFocusEntry()->label, "80");
    EXPECT_EQ(history.lastFocusEntry()->toString(), "FocusEntry(80, region: tv-page, route: home, status: valid)");
}

TEST_F(HistoryTest, LookupsByRouteAndRegionAndPruning)
{
    FocusHistory history;
    QQuickItem* rail = item();
    QQuickItem* page = item();
    QQuickItem* other = item();
    history.recordFocusEntry({page, "tv-page", "home", "page"});
    history.recordFocusEntry({rail, "tv-rail", "home", "rail"});
    history.recordFocusEntry({other, "tv-page", "live", "other"});
    // Entries run oldest to newest: page, rail, other. The route lookup passes over `other`, filed
    // under "live", and the region lookup takes it because it is the newest in "tv-page".
    EXPECT_EQ(history.latestEntryForRoute("home")->node, rail);
    EXPECT_EQ(history.latestEntryForRegion("tv-page")->node, other);
    other->setVisible(false);
    // The region's newest entry alone decides here: while the hidden `other` is still recorded,
    // the lookup gives null and does not step back to `page`. Pruning removes that one entry, and
    // `page` becomes the answer.
    EXPECT_EQ(history.rememberedNodeForRegion("tv-page"), nullptr);
    EXPECT_EQ(history.pruneFocusHistory(), 1);
    EXPECT_EQ(history.rememberedNodeForRegion("tv-page"), page);
    EXPECT_EQ(FocusHistory().pruneFocusHistory(), 0);
}

TEST_F(HistoryTest, ACoveredPageKeepsItsControlsWhileAHiddenOneIsForgotten)
{
    FocusHistory history;
    auto* page = item();
    QQuickItem* row = item();
    // The row must be below the page in the item tree, since a covered page is recognised by
    // looking through a node's ancestors. `hidden` stays outside it.
    row->setParentItem(page);
    QQuickItem* hidden = item();
    history.recordFocusEntry({row, "tv-page", "/settings", "settings:about"});
    history.recordFocusEntry({hidden, "tv-page", "/settings", "other"});
    // Another page goes over this one: the page hides and its controls cannot take focus.
    page->setProperty("coveredPage", true);
    // The row is now as unable to take focus as `hidden` is; only the ancestor's `coveredPage`
    // property tells them apart. Pruning therefore removes one entry, not two.
    page->setVisible(false);
    page->setEnabled(false);
    hidden->setVisible(false);
    EXPECT_EQ(history.pruneFocusHistory(), 1);
    EXPECT_EQ(history.latestEntryForRoute("/settings")->node, row);
    // Being kept is not the same as being usable: the route lookup still returns the row's entry,
    // while the region lookup refuses to hand out a control that cannot take focus.
    EXPECT_EQ(history.rememberedNodeForRegion("tv-page"), nullptr);
    // Back on top, the row is where the page left it.
    page->setProperty("coveredPage", false);
    page->setVisible(true);
    page->setEnabled(true);
    EXPECT_EQ(history.rememberedNodeForRegion("tv-page"), row);
    // Hidden for any other reason, the page forgets its controls.
    page->setVisible(false);
    // `coveredPage` is false this time, so the same hidden state no longer protects the row and
    // its entry goes.
    EXPECT_EQ(history.pruneFocusHistory(), 1);
}

// A shell with one rail control and one page control, as the TV shell holds them.
class PageFocusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.loadData(R"(
import QtQuick
import Ostrel.Design.Focus
Item {
    TvFocusShell {
        objectName: "shell"; anchors.fill: parent; tv: true; route: "home"
        FocusableTile { objectName: "rail"; region: "tv-rail"; focusId: "rail:home"; isEntryPoint: true
                        x: 20; y: 40; width: 160; height: 60 }
        FocusableTile { objectName: "page"; focusId: "page:a"; isEntryPoint: true
                        x: 240; y: 40; width: 160; height: 60 }
        FocusableTile { objectName: "page2"; focusId: "page:b"; x: 440; y: 40; width: 160; height: 60 }
    }
})")) << harness.errors().toStdString();
        shell = harness.find<TvFocusShell>("shell");
        rail = harness.find<FocusItemCore>("rail");
        page = harness.find<FocusItemCore>("page");
        page2 = harness.find<FocusItemCore>("page2");
        // The state is a C++ object outside the QML scene, so it gets its shell and its route key
        // by hand. The key matches the shell's route "home", under which the focus moves of these
        // tests are filed.
        state.setShell(shell);
        state.setRouteKey("home");
        waitFrames(harness.window());
    }
    QString focused() const { return focusedId(harness.window()); }

    // Members are destroyed in reverse order, so `state` goes before the harness that holds its
    // shell. Keep the harness declared first.
    QmlHarness harness;
    TvPageFocusState state;
    TvFocusShell* shell = nullptr;
    FocusItemCore* rail = nullptr;
    FocusItemCore* page = nullptr;
    FocusItemCore* page2 = nullptr;
};

TEST_F(PageFocusTest, RestoreFromTheRailGoesToThePageUnlessThePageRemembersOne)
{
    rail->forceActiveFocus();
    // Clearing drops what focusing the rail just recorded. The one entry left is filed under
    // "live", so the state's route "home" remembers nothing and the restore picks the page's
    // entry.
    shell->history()->clear();
    shell->history()->recordFocusEntry({rail, "tv-rail", "live", "rail:home"});
    EXPECT_TRUE(state.restorePageFocus());
    EXPECT_EQ(focused(), "page:a");

    // Both moves are now filed under "home", the rail last. The route does remember a control, and
    // the restore keeps to it even though it is on the rail.
    page2->forceActiveFocus();
    rail->forceActiveFocus();
    EXPECT_TRUE(state.restorePageFocus());
    EXPECT_EQ(focused(), "rail:home");
}

TEST_F(PageFocusTest, ForcedRestoreFallsBackToPageEntryThenRailEntry)
{
    page2->forceActiveFocus();
    page->forceActiveFocus();
    rail->forceActiveFocus();
    // The remembered control is gone: the page's entry.
    delete rail;
    EXPECT_TRUE(state.restorePageFocus(true));
    EXPECT_EQ(focused(), "page:a");
    // With the rail control deleted and both page controls hidden, no fallback is left, and even a
    // forced restore reports false. `rail` dangles from here on and must not be used.
    page->setVisible(false);
    page2->setVisible(false);
    EXPECT_FALSE(state.restorePageFocus(true));
}

TEST_F(PageFocusTest, ForcedRestoreUsesTheRailWhenThePageHasNothing)
{
    page->setVisible(false);
    page2->setVisible(false);
    // Nothing in the page can take focus, so the forced restore goes on to the rail's entry point.
    EXPECT_TRUE(state.restorePageFocus(true));
    EXPECT_EQ(focused(), "rail:home");
}

TEST_F(PageFocusTest, HandOverFromTheRail)
{
    // The page already holds the focus, on a control that is not its entry point. The hand-over
    // reports true and leaves it there.
    page2->forceActiveFocus();
    EXPECT_TRUE(state.handOverFromRail());
    EXPECT_EQ(focused(), "page:b");
    // The newest entry of the route is the rail itself: the page's entry.
    rail->forceActiveFocus();
    // False does not mean that nothing happened: the focus was on the rail, and this same call
    // moves it to the page's entry. With the page holding it, the next call reports true.
    EXPECT_FALSE(state.handOverFromRail());
    EXPECT_EQ(focused(), "page:a");
    EXPECT_TRUE(state.handOverFromRail());
}

// A page pushed over the home focuses its control before the shell's route follows it; that
// control is filed under its own page, so Back to the home finds the card that opened it.
TEST(PageFocusRoutes, AControlIsRememberedUnderItsOwnPageSoBackFindsTheCardUnderIt)
{
    QmlHarness harness;
    ASSERT_TRUE(harness.loadData(R"(
import QtQuick
import Ostrel.Design.Focus
Item {
    TvFocusShell {
        objectName: "shell"; anchors.fill: parent; tv: true; route: "/home"
        Item {
            objectName: "home"; anchors.fill: parent
            property string pagePath: "/home"
            property bool coveredPage: false
            FocusableTile { objectName: "hero"; focusId: "hero:play"; isEntryPoint: true; entryPriority: 100
                            x: 20; y: 20; width: 160; height: 60 }
            FocusableTile { objectName: "card"; focusId: "card:4"; x: 20; y: 120; width: 160; height: 60 }
        }
        Item {
            objectName: "details"; anchors.fill: parent
            property string pagePath: "/details/movie:1"
            FocusableTile { objectName: "play"; focusId: "detail:play"; x: 300; y: 20; width: 160; height: 60 }
        }
    }
})")) << harness.errors().toStdString();
    auto* shell = harness.find<TvFocusShell>("shell");
    TvPageFocusState state;
    state.setShell(shell);
    state.setRouteKey("/home");
    waitFrames(harness.window());
    harness.find<QQuickItem>("card")->forceActiveFocus();
    QQuickItem* home = harness.find<QQuickItem>("home");
    home->setProperty("coveredPage", true);
    // `coveredPage` is set before the home is disabled, so its card is never unusable without also
    // counting as held by a covered page. Pruning spares only entries that are held in this way.
    home->setEnabled(false);
    // The route still says the home while the details page's Play takes the focus.
    harness.find<QQuickItem>("play")->forceActiveFocus();
    // The shell's route is still "/home", so the route filed for Play can only come from its
    // page's `pagePath`. Filed under the shell's route, Play would have replaced the card as the
    // newest entry of "/home".
    ASSERT_EQ(shell->route(), "/home");
    EXPECT_EQ(shell->history()->lastFocusEntry()->route, "/details/movie:1");
    EXPECT_EQ(shell->history()->latestEntryForRoute("/home")->label, "card:4");

    // Back: the details page goes and the home is on top again.
    delete harness.find<QQuickItem>("details");
    home->setProperty("coveredPage", false);
    home->setEnabled(true);
    // The hero is an entry point with priority 100, so ending on "card:4" shows that the
    // remembered control comes before the page's entry. As with the rail, the call reports false
    // although it moves the focus.
    EXPECT_FALSE(state.handOverFromRail());
    EXPECT_EQ(focusedId(harness.window()), "card:4");
}

TEST_F(PageFocusTest, PendingFocusIsTakenOnce)
{
    state.setPendingFocus(page2);
    EXPECT_TRUE(state.takePendingFocus());
    EXPECT_EQ(focused(), "page:b");
    // Taking the pending control clears it, so a second call cannot pull the focus back to it
    // later.
    EXPECT_EQ(state.pendingFocus(), nullptr);
    EXPECT_FALSE(state.takePendingFocus());
}

TEST_F(PageFocusTest, ChangingARegionMovesTheNodeAtOnce)
{
    // `page2` names no region in the QML and so starts in "tv-page". A change must take it out of
    // the old region as well as add it to the new one, or arrow moves would find it in both.
    page2->setRegion("tv-overlay");
    EXPECT_EQ(shell->registry()->regionOfNode(page2), "tv-overlay");
    EXPECT_FALSE(shell->registry()->regionMembers("tv-page").contains(page2));
}

TEST_F(PageFocusTest, SwitchingTheShellOffDropsRegistryAndHistory)
{
    // Registry and history exist only while the shell is in TV mode. Code that keeps either
    // pointer across a switch would hold a dead one, so read them from the shell again each time.
    shell->setTv(false);
    EXPECT_EQ(shell->registry(), nullptr);
    EXPECT_EQ(shell->history(), nullptr);
    EXPECT_EQ(focusRegistryOf(page), nullptr);
    EXPECT_EQ(focusSettingsOf(page), nullptr);
    // Switched on again, the controls register with the new registry.
    shell->setTv(true);
    ASSERT_NE(shell->registry(), nullptr);
    EXPECT_EQ(shell->registry()->regionOfNode(rail), "tv-rail");
}

// Arrow-key scenes: a focused control "cur" and candidates placed around it.
struct Box {
    // Holds only the pointer, so give it a string literal or other text that outlives the box.
    const char* id;
    int x, y, w, h;
};
struct DistanceCase {
    const char* name;
    QList<Box> boxes; // the first is "cur"
    Qt::Key key;
    const char* expected;
};

// Builds one tile per box in list order. That order is also the order of registration, which
// settles ties in distance, so reordering the boxes can change the expected winner. Only "cur"
// autofocuses, which gives each scene a known start.
QByteArray sceneQml(const QList<Box>& boxes)
{
    QByteArray qml =
        "import QtQuick\nimport Ostrel.Design.Focus\nItem {\n TvFocusShell {\n  anchors.fill: parent; tv: true\n";
    for (const Box& box : boxes) {
        qml +=
            QStringLiteral("  FocusableTile { focusId: \"%1\"; x: %2; y: %3; width: %4; height: %5; autofocus: %6 }\n")
                .arg(box.id)
                .arg(box.x)
                .arg(box.y)
                .arg(box.w)
                .arg(box.h)
                .arg(QString::fromLatin1(box.id) == "cur" ? "true" : "false")
                .toUtf8();
    }
    return qml + " }\n}\n";
}

TEST(DirectionalMove, DistanceAndEdgeRules)
{
    // Up and down cost the forward offset plus half the sideways one; left and right cost the
    // forward offset plus twice the sideways one. In the first case "side" is 40 + 300 / 2 = 190
    // against 200 for "below"; in the second "lower" is 60 + 2 * 30 = 120 against 100 for "line".
    // In the tie both boxes cost 200 + 200 / 2 = 300.
    const QList<DistanceCase> cases{
        {"down: near but to the side beats far straight below (190 < 200)",
         {{"cur", 500, 100, 40, 20}, {"side", 800, 140, 40, 20}, {"below", 500, 300, 40, 20}},
         Qt::Key_Down,
         "side"},
        {"right: same line beats nearer on another line (100 < 120)",
         {{"cur", 100, 100, 40, 20}, {"lower", 160, 130, 40, 20}, {"line", 200, 100, 40, 20}},
         Qt::Key_Right,
         "line"},
        {"equal distance: the first registered wins",
         {{"cur", 500, 100, 40, 20}, {"b", 700, 300, 40, 20}, {"a", 300, 300, 40, 20}},
         Qt::Key_Down,
         "b"},
        {"a 1 px overlap is still beyond the edge",
         {{"cur", 100, 100, 100, 50}, {"next", 100, 149, 100, 50}},
         Qt::Key_Down,
         "next"},
        {"a 2 px overlap is not", {{"cur", 100, 100, 100, 50}, {"next", 100, 148, 100, 50}}, Qt::Key_Down, "cur"},
        {"left picks the nearer on the line",
         {{"cur", 400, 100, 40, 20}, {"far", 100, 100, 40, 20}, {"near", 300, 100, 40, 20}},
         Qt::Key_Left,
         "near"},
        {"up tolerates a sideways offset",
         {{"cur", 400, 300, 40, 20}, {"up", 480, 200, 40, 20}, {"upfar", 400, 40, 40, 20}},
         Qt::Key_Up,
         "up"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QmlHarness harness;
        ASSERT_TRUE(harness.loadData(sceneQml(c.boxes))) << harness.errors().toStdString();
        // The frames give the scene time to lay out and "cur" time to take its autofocus. A node
        // has no focus rectangle before it is laid out, so an earlier key would have nothing to
        // measure.
        waitFrames(harness.window(), 3);
        ASSERT_EQ(focusedId(harness.window()), "cur");
        harness.sendKey(c.key);
        // Where no candidate lies beyond the edge, as with the 2 px overlap, the expected control
        // is "cur" itself: the focus stays put.
        EXPECT_EQ(focusedId(harness.window()), c.expected);
    }
}

TEST(DirectionalMove, DistanceFormula)
{
    const QRectF current(0, 0, 20, 20);
    // Offsets are 300 across and 40 down: 40 + 300 / 2 = 190. The move right costs 60 + 2 * 30 =
    // 120, left 100 + 2 * 10 = 120 and up 100 + 10 / 2 = 105. Offsets count by size, not sign, so
    // left and up give positive distances too.
    EXPECT_DOUBLE_EQ(directionalFocusDistance(current, QRectF(300, 40, 20, 20), FocusDirection::down), 190);
    EXPECT_DOUBLE_EQ(directionalFocusDistance(current, QRectF(60, 30, 20, 20), FocusDirection::right), 120);
    EXPECT_DOUBLE_EQ(directionalFocusDistance(current, QRectF(-100, 10, 20, 20), FocusDirection::left), 120);
    EXPECT_DOUBLE_EQ(directionalFocusDistance(current, QRectF(10, -100, 20, 20), FocusDirection::up), 105);
}

TEST(DirectionalMove, RuleIntoAnEmptyRegionKeepsFocus)
{
    QmlHarness harness;
    ASSERT_TRUE(harness.loadData(R"(
import QtQuick
import Ostrel.Design.Focus
Item {
    TvFocusShell {
        anchors.fill: parent; tv: true
        RegionFocusGroup {
            anchors.fill: parent
            FocusableTile { region: "tv-rail"; focusId: "rail"; autofocus: true; x: 20; y: 40; width: 160; height: 60 }
            FocusableTile { region: "elsewhere"; focusId: "other"; x: 300; y: 40; width: 160; height: 60 }
        }
    }
})")) << harness.errors().toStdString();
    waitFrames(harness.window(), 3);
    ASSERT_EQ(focusedId(harness.window()), "rail");
    // The TV rules send right from the rail to "tv-page", which has no members here. The tile
    // straight to the right belongs to another region, so staying on the rail shows that the rule
    // does not fall back to whatever is nearest.
    harness.sendKey(Qt::Key_Right);
    EXPECT_EQ(focusedId(harness.window()), "rail");
}

// The rail's entries are made again when its destinations change: a new one that autofocuses
// takes the keys at the start, never out of the page that holds them.
TEST(DirectionalMove, ARailEntryMadeAgainLeavesTheKeysWithThePageButTakesThemWhenNothingHasThem)
{
    QmlHarness harness;
    ASSERT_TRUE(harness.loadData(R"(
import QtQuick
import Ostrel.Design.Focus
Item {
    property int railBuild: 0
    property alias card: card
    TvFocusShell {
        anchors.fill: parent; tv: true
        RegionFocusGroup {
            anchors.fill: parent
            Repeater {
                model: railBuild + 1
                FocusableTile {
                    required property int index
                    visible: index === railBuild
                    region: "tv-rail"; focusId: "rail:home"; autofocus: true; x: 20; y: 40; width: 160; height: 60
                }
            }
            FocusableTile { id: card; region: "tv-page"; focusId: "card"; x: 300; y: 40; width: 160; height: 60 }
        }
    }
})")) << harness.errors().toStdString();
    waitFrames(harness.window(), 3);
    ASSERT_EQ(focusedId(harness.window()), "rail:home");
    // The card's QML id cannot be reached from C++, so the root exposes it through an alias and
    // `requestFocus` is called by name.
    QMetaObject::invokeMethod(harness.root()->property("card").value<QObject*>(), "requestFocus");
    waitFrames(harness.window(), 2);
    ASSERT_EQ(focusedId(harness.window()), "card");
    // The model grows from 1 to 2: index 0 turns invisible and index 1 shows up with the same
    // `focusId` and `autofocus`. If it took the keys, the focused id would read "rail:home" again.
    harness.root()->setProperty("railBuild", 1);
    waitFrames(harness.window(), 3);
    EXPECT_EQ(focusedId(harness.window()), "card");
}

TEST(DirectionalMove, PairedRowMovesBetweenCardAndInfoAndStopsAtItsEnds)
{
    QmlHarness harness;
    ASSERT_TRUE(harness.loadData(R"(
import QtQuick
import Ostrel.Design.Focus
Item {
    TvFocusShell {
        anchors.fill: parent; tv: true
        RowFocusGroup {
            policy: PairedRowTraversalPolicy {}
            anchors.fill: parent
            Repeater {
                model: 3
                Item {
                    required property int index
                    x: 40 + index * 220; y: 100; width: 200; height: 200
                    FocusableTile { focusId: "info:" + parent.index; RowItemFocus.index: parent.index
                                    RowItemFocus.secondary: true; width: 200; height: 40 }
                    FocusableTile { focusId: "card:" + parent.index; RowItemFocus.index: parent.index
                                    autofocus: parent.index === 0; y: 60; width: 200; height: 140 }
                }
            }
        }
    }
})")) << harness.errors().toStdString();
    QQuickWindow* window = harness.window();
    waitFrames(window, 3);
    ASSERT_EQ(focusedId(window), "card:0");
    // The steps follow on from one another without a reset, so each expected id is also the start
    // of the next. Left at the first card and right at the last leave the focus alone; up and down
    // switch between the card and the info of the same index.
    const QList<QPair<Qt::Key, const char*>> steps{
        {Qt::Key_Left, "card:0"},  {Qt::Key_Up, "info:0"},    {Qt::Key_Down, "card:0"},
        {Qt::Key_Right, "card:1"}, {Qt::Key_Right, "card:2"}, {Qt::Key_Right, "card:2"},
    };
    for (const auto& [key, expected] : steps) {
        harness.sendKey(key);
        EXPECT_EQ(focusedId(window), expected) << "key " << key;
    }
}

// Depth-first search of the visual tree, where a ListView puts its delegates; the QObject tree
// need not match it. The root's own name is not checked. Null is a normal result for a delegate
// that the list has not created.
QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

TEST(DirectionalMove, RowRevealKeepsMargins)
{
    QmlHarness harness;
    ASSERT_TRUE(harness.loadData(R"(
import QtQuick
Item {
    ListView {
        objectName: "list"; orientation: ListView.Horizontal
        width: 1000; height: 100; model: 21
        delegate: Item { objectName: "item" + index; required property int index; width: index === 19 ? 960 : 100; height: 100 }
    }
})")) << harness.errors().toStdString();
    auto* list = harness.find<QQuickItem>("list");
    ASSERT_NE(list, nullptr);
    waitFrames(harness.window());
    struct Case {
        qreal contentX;
        const char* item;
        qreal expected;
    };
    // item9 spans 900..1000: its right edge at 990 once the list sits at 10.
    // item19 is 960 px wide: centred.
    const QList<Case> cases{{10, "item9", 48}, {0, "item5", 0}, {0, "item0", 0}, {1500, "item19", 1880}};
    for (const auto& c : cases) {
        list->setProperty("contentX", c.contentX);
        waitFrames(harness.window());
        auto* node = findItem(list, c.item);
        ASSERT_NE(node, nullptr) << c.item;
        revealFocusedInRow(node);
        auto* animation = list->findChild<QPropertyAnimation*>("ostrel-reveal-x");
        // The animation's end value is read instead of waiting for it to finish. It counts only
        // while running, since an object left from an earlier case would still carry that case's
        // target; otherwise the list's present position is the result.
        const bool moving = animation && animation->state() == QAbstractAnimation::Running;
        const qreal target = moving ? animation->endValue().toReal() : list->property("contentX").toReal();
        EXPECT_NEAR(target, c.expected, 0.5) << c.item;
        // Left running, it would go on moving `contentX` after the next case sets its own start.
        if (animation)
            animation->stop();
    }
}

TEST(FocusTiles, AutofocusWaitsForTheCurrentRoute)
{
    QmlHarness harness;
    ASSERT_TRUE(harness.loadData(R"(
import QtQuick
import Ostrel.Design.Focus
Item {
    TvFocusShell {
        anchors.fill: parent; tv: true; routeCurrent: false
        FocusableTile { focusId: "a"; autofocus: true; width: 100; height: 50 }
    }
})")) << harness.errors().toStdString();
    waitFrames(harness.window(), 3);
    // The tile is the scene's only control and asks for autofocus, so an empty focus after three
    // frames comes from `routeCurrent` being false.
    EXPECT_EQ(focusedId(harness.window()), "<none>");
}

TEST(FocusTiles, CardWithPriority100IsTheEntryAndSectionTilesDrawTheirEnds)
{
    QmlHarness harness;
    ASSERT_TRUE(harness.loadData(R"(
import QtQuick
import Ostrel.Design.Focus
Rectangle {
    color: "#0b0d12"
    TvFocusShell {
        objectName: "shell"; anchors.fill: parent; tv: true
        FocusableTile { focusId: "tile"; isEntryPoint: true; width: 100; height: 50 }
        FocusCard { objectName: "card"; focusId: "card"; entryPriority: 100; x: 120; width: 100; height: 50 }
        Column {
            y: 100; width: 500
            SettingsSectionTile { objectName: "first"; focusId: "section:first"; width: 500; title: "Sources"; subtitle: "2 sources"; autofocus: true }
            SettingsSectionTile { objectName: "last"; width: 500; title: "About"; showChevron: false; isLast: true }
            SettingsSectionTile { objectName: "led"; width: 500; title: "Playlist"
                                  property bool withLead: true
                                  leading: withLead ? lead : null
                                  Component { id: lead; Rectangle { width: 22; height: 22 } } }
        }
    }
})")) << harness.errors().toStdString();
    waitFrames(harness.window(), 3);
    auto* shell = harness.find<TvFocusShell>("shell");
    // The card never sets `isEntryPoint` and is declared after a tile that does, yet its priority
    // of 100 makes it the page's entry.
    EXPECT_EQ(shell->registry()->regionEntryNode("tv-page"), harness.find<QQuickItem>("card"));
    // The part names repeat in every section tile, so the search starts from one tile. A wrong
    // name gives null, which the checks below would dereference.
    auto part = [&](const char* tile, const char* name) {
        return harness.find<QQuickItem>(tile)->findChild<QQuickItem*>(name);
    };
    EXPECT_TRUE(part("first", "section-divider")->isVisible());
    EXPECT_TRUE(part("first", "section-chevron")->isVisible());
    EXPECT_FALSE(part("last", "section-divider")->isVisible());
    EXPECT_FALSE(part("last", "section-chevron")->isVisible());
    // A leading element pushes the title 14 past it; once it goes, the title is back at the start.
    auto titleX = [&](const char* tile) {
        // Mapping the title's origin into its own tile leaves out where the tile sits in the
        // column, so titles of different tiles can be compared.
        QQuickItem* title = part(tile, "section-title");
        return title->mapToItem(harness.find<QQuickItem>(tile), QPointF(0, 0)).x();
    };
    // The leading rectangle is 22 wide and the gap is 14, so the title starts 36 further in than
    // in a tile without one.
    EXPECT_DOUBLE_EQ(titleX("led"), titleX("first") + 22 + 14);
    harness.find<QQuickItem>("led")->setProperty("withLead", false);
    waitFrames(harness.window(), 2);
    EXPECT_DOUBLE_EQ(titleX("led"), titleX("first"));
    // "first" has `autofocus` and keeps the focus although the card is the region's entry: the
    // entry priority does not override a tile that asks for the focus at the start.
    EXPECT_EQ(focusedId(harness.window()), "section:first");
    // The ring and veil fade in over 120 ms.
    QTest::qWait(200);
    const QString dir = QStringLiteral(OSTREL_SCREENSHOTS "/focus_tiles");
    QDir().mkpath(dir);
    EXPECT_TRUE(harness.savePng(dir + "/section_tiles.png"));
}

} // namespace
