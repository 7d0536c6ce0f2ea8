// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The focus layer in a TV page with a rail, a hero row, a grid of cards, a bottom control bar
// and an overlay, driven by key presses only.

#include "focus_test_support.h"

#include "clock/fake_clock.h"
#include "focus/focus_regions.h"
#include "focus/tv_page_focus_state.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

using namespace ostrel;
using namespace ostrel::test;

namespace {

class FocusFixture : public ::testing::Test {
protected:
    void load(const QVariantMap& properties = {})
    {
        ASSERT_TRUE(
            harness.load(QUrl::fromLocalFile(QStringLiteral(OSTREL_FOCUS_TEST_QML "/FocusFixture.qml")), properties))
            << harness.errors().toStdString();
        shell = harness.find<TvFocusShell>(QStringLiteral("shell"));
        ASSERT_NE(shell, nullptr);
        shell->setScheduler(&scheduler);
        waitFrames(window(), 3);
    }

    QQuickWindow* window() const { return harness.window(); }
    QString focused() const { return focusedId(window()); }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        sendKeyEvent(window(), QEvent::KeyPress, key, false, modifiers);
        sendKeyEvent(window(), QEvent::KeyRelease, key, false, modifiers);
        waitFrames(window());
    }
    void pressAll(const QList<Qt::Key>& keys)
    {
        for (Qt::Key key : keys)
            press(key);
    }
    void down(int key, bool autoRepeat = false) { sendKeyEvent(window(), QEvent::KeyPress, key, autoRepeat); }
    void up(int key, bool autoRepeat = false) { sendKeyEvent(window(), QEvent::KeyRelease, key, autoRepeat); }
    // A press of `key` held for `ms` on the fake clock.
    void hold(int key, int ms)
    {
        down(key);
        scheduler.advance(Millis(ms));
        up(key);
        waitFrames(window());
    }
    QStringList log() const { return harness.root()->property("log").toStringList(); }

    FakeClock clock;
    FakeScheduler scheduler{clock};
    QmlHarness harness;
    TvFocusShell* shell = nullptr;
};

TEST_F(FocusFixture, PageOpensOnItsAutofocusedEntry)
{
    load();
    EXPECT_EQ(focused(), "hero:menu");
    QTest::qWait(200);
    const QString dir = QStringLiteral(OSTREL_SCREENSHOTS "/focus_fixture");
    QDir().mkpath(dir);
    EXPECT_TRUE(harness.savePng(dir + "/hero_focused.png"));
}

struct MoveCase {
    const char* name;
    QList<Qt::Key> keys;
    const char* expected;
};

TEST_F(FocusFixture, ArrowMovesAcrossRegions)
{
    load();
    const QList<MoveCase> cases{
        {"down into the grid picks the nearest card", {Qt::Key_Down}, "card:0"},
        {"right along a grid row", {Qt::Key_Down, Qt::Key_Right}, "card:1"},
        {"left of the leftmost page control goes to the rail entry", {Qt::Key_Down, Qt::Key_Left}, "rail:home"},
        {"right from the rail returns to the remembered page control",
         {Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Left, Qt::Key_Down, Qt::Key_Right},
         "card:4"},
        {"down past the grid reaches the control bar",
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down},
         "bar:play"},
        {"up from the bar keeps its remembered control",
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up},
         "bar:next"},
        {"up from the top row stays", {Qt::Key_Up}, "hero:menu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the page's hero.
        shell->registry()->regionEntryNode(focus_region::page())->forceActiveFocus();
        waitFrames(window());
        ASSERT_EQ(focused(), "hero:menu");
        pressAll(c.keys);
        EXPECT_EQ(focused(), c.expected);
    }
}

TEST_F(FocusFixture, RailReturnsToThePageEntryWhenTheRememberedControlIsGone)
{
    load();
    pressAll({Qt::Key_Down, Qt::Key_Left});
    ASSERT_EQ(focused(), "rail:home");
    // The rail's last entry removes card 0, the page control the rail would return to.
    pressAll({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down});
    ASSERT_EQ(focused(), "rail:settings");
    press(Qt::Key_Return);
    press(Qt::Key_Right);
    EXPECT_EQ(focused(), "hero:menu");
}

TEST_F(FocusFixture, OverlayKeepsFocusAndPageFocusComesBackWhenItCloses)
{
    load();
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), "overlay:close");
    const QList<MoveCase> cases{
        {"right inside the overlay", {Qt::Key_Right}, "overlay:a"},
        {"right at the overlay's edge goes to its entry",
         {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right},
         "overlay:close"},
        {"up leaves neither", {Qt::Key_Right, Qt::Key_Up}, "overlay:close"},
        {"down leaves neither", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down}, "overlay:close"},
        {"left at the first control stays in the overlay", {Qt::Key_Left}, "overlay:close"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pressAll(c.keys);
        EXPECT_EQ(focused(), c.expected);
        shell->registry()->regionEntryNode(focus_region::overlay())->forceActiveFocus();
        waitFrames(window());
    }
    QTest::qWait(200);
    const QString dir = QStringLiteral(OSTREL_SCREENSHOTS "/focus_fixture");
    QDir().mkpath(dir);
    EXPECT_TRUE(harness.savePng(dir + "/overlay_open.png"));

    // Closing the overlay loses focus; the page settles for 120 ms, then restores its control.
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), "<none>");
    scheduler.advance(Millis(119));
    EXPECT_EQ(focused(), "<none>");
    scheduler.advance(Millis(1));
    EXPECT_EQ(focused(), "hero:menu");
}

TEST_F(FocusFixture, ALayerBesideTheRootKeepsTheKeysWhileItsListIsStillEmpty)
{
    load();
    ASSERT_EQ(focused(), "hero:menu");
    auto* list = harness.find<QQuickItem>(QStringLiteral("beside:list"));
    ASSERT_NE(list, nullptr);
    list->forceActiveFocus();
    waitFrames(window(), 3);
    // The page's restore after its settle time leaves it alone, and so does a control that
    // appears under it asking for the focus.
    scheduler.advance(Millis(500));
    waitFrames(window(), 2);
    EXPECT_EQ(window()->activeFocusItem(), list);
    harness.root()->setProperty("lateControls", true);
    waitFrames(window(), 3);
    scheduler.advance(Millis(500));
    waitFrames(window(), 2);
    EXPECT_EQ(window()->activeFocusItem(), list) << qPrintable(focused());
}

TEST_F(FocusFixture, HoldRunsTheLongPressAfter550Milliseconds)
{
    load();
    press(Qt::Key_Right);
    ASSERT_EQ(focused(), "page:hold");

    down(Qt::Key_Select);
    scheduler.advance(Millis(549));
    EXPECT_TRUE(log().isEmpty());
    scheduler.advance(Millis(1));
    EXPECT_EQ(log(), QStringList{"long:page:hold"});
    // Auto-repeat while held does nothing; the release after the long press neither.
    down(Qt::Key_Select, true);
    up(Qt::Key_Select, true);
    down(Qt::Key_Select, true);
    scheduler.advance(Millis(600));
    up(Qt::Key_Select);
    EXPECT_EQ(log(), QStringList{"long:page:hold"});

    // A short press activates on release.
    down(Qt::Key_Select);
    scheduler.advance(Millis(300));
    EXPECT_EQ(log(), QStringList{"long:page:hold"});
    up(Qt::Key_Select);
    EXPECT_EQ(log(), (QStringList{"long:page:hold", "activate:page:hold"}));
}

TEST_F(FocusFixture, PlainTileActivatesOnceOnPress)
{
    load();
    pressAll({Qt::Key_Right, Qt::Key_Right});
    ASSERT_EQ(focused(), "page:plain");
    down(Qt::Key_Return);
    EXPECT_EQ(log(), QStringList{"activate:page:plain"});
    down(Qt::Key_Return, true);
    down(Qt::Key_Return, true);
    up(Qt::Key_Return);
    // The release reaches the root, which lets it pass without doing anything.
    EXPECT_EQ(log(), (QStringList{"activate:page:plain", QStringLiteral("outer-release:%1").arg(Qt::Key_Return)}));
    EXPECT_EQ(focused(), "page:plain");
}

TEST_F(FocusFixture, ReleaseOfAPressMadeElsewhereDoesNotActivate)
{
    load();
    // The hero opens the overlay on press; the overlay's close button, which activates on
    // release, then gets the release of that same press.
    down(Qt::Key_Return);
    waitFrames(window());
    ASSERT_EQ(focused(), "overlay:close");
    up(Qt::Key_Return);
    waitFrames(window());
    EXPECT_EQ(focused(), "overlay:close");
    EXPECT_TRUE(harness.find<QQuickItem>(QStringLiteral("overlay"))->isVisible());
    // Its own press and release close it.
    press(Qt::Key_Return);
    EXPECT_FALSE(harness.find<QQuickItem>(QStringLiteral("overlay"))->isVisible());
}

TEST_F(FocusFixture, BackKeysRunTheBackActionOncePerPress)
{
    load();
    down(Qt::Key_Back);
    down(Qt::Key_Back, true);
    up(Qt::Key_Back, true);
    down(Qt::Key_Back, true);
    up(Qt::Key_Back);
    EXPECT_EQ(log(), QStringList{"back"});
    press(Qt::Key_Escape);
    EXPECT_EQ(log(), (QStringList{"back", "back"}));
    // The context menu key is swallowed by the root.
    press(Qt::Key_Menu);
    EXPECT_EQ(log(), (QStringList{"back", "back"}));
}

TEST_F(FocusFixture, BackKeyWithoutBackActionPassesOutward)
{
    load({{QStringLiteral("backEnabled"), false}});
    press(Qt::Key_Back);
    EXPECT_EQ(log(), (QStringList{QStringLiteral("outer-press:%1").arg(Qt::Key_Back),
                                  QStringLiteral("outer-release:%1").arg(Qt::Key_Back)}));
}

TEST_F(FocusFixture, TraversalKeysMoveInFocusOrder)
{
    load();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* expected;
    };
    const QList<Case> cases{
        {Qt::Key_Tab, Qt::NoModifier, "card:1"},       {Qt::Key_Tab, Qt::ShiftModifier, "card:0"},
        {Qt::Key_ChannelUp, Qt::NoModifier, "card:1"}, {Qt::Key_ChannelDown, Qt::NoModifier, "card:0"},
        {Qt::Key_MediaNext, Qt::NoModifier, "card:1"}, {Qt::Key_MediaPrevious, Qt::NoModifier, "card:0"},
    };
    press(Qt::Key_Down);
    ASSERT_EQ(focused(), "card:0");
    for (const auto& c : cases) {
        press(c.key, c.modifiers);
        EXPECT_EQ(focused(), c.expected) << "key " << c.key;
    }
}

TEST_F(FocusFixture, RemovedFocusedCardHandsFocusToTheNearestNeighbour)
{
    load();
    pressAll({Qt::Key_Down, Qt::Key_Right, Qt::Key_Down});
    ASSERT_EQ(focused(), "card:5");
    // Cards 1 (above) and 9 (below) are equally near: the one below wins.
    hold(Qt::Key_Select, 550);
    waitFrames(window());
    EXPECT_EQ(focused(), "card:9");
}

TEST_F(FocusFixture, ArrowWithNoFocusedControlRestoresTheLastOneWithoutMoving)
{
    load();
    pressAll({Qt::Key_Right, Qt::Key_Right, Qt::Key_Right});
    ASSERT_EQ(focused(), "page:drop");
    // Holding it hides it; it hands nothing on.
    hold(Qt::Key_Select, 550);
    ASSERT_EQ(focused(), "<none>");
    press(Qt::Key_Down);
    EXPECT_EQ(focused(), "page:plain");
}

} // namespace
