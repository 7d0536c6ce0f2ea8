// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "window/window_manager.h"

#include "support/ready_task.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQuickWindow>
#include <QScreen>

#include <QCoroTask>

using ostrel::TitleBarStyle;
using ostrel::WindowManager;
using ostrel::WindowOptions;

namespace {

// Checks the window wrapper against a real QQuickWindow: maximising without a desktop's help, the
// frameless title bar, the steps before showing, and simple pass-through calls. The fixture
// registers its window up front, so ensureInitialized() completes without waiting in these tests.
// Coroutine calls go through runToEnd(), which turns the event loop by hand.
struct WindowManagerTest : ::testing::Test {
    WindowManagerTest()
    {
        window.setGeometry(50, 60, 800, 600);
        manager.registerWindow(&window);
    }
    // Declared before manager, so it is destroyed after it and outlives its registration.
    QQuickWindow window;
    WindowManager manager;
};

// Turns the event loop at most 100 times, so a task that never completes fails the test instead of
// hanging it. ASSERT_TRUE needs a function returning void, and its early return leaves only this
// helper, not the calling test.
template <typename T> void runToEnd(QCoro::Task<T> task)
{
    bool done = false;
    auto wrapper = ostrel::test::markWhenDone(std::move(task), &done);
    for (int i = 0; i < 100 && !done; ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(done);
}

} // namespace

TEST_F(WindowManagerTest, WithoutADesktopThatMaximisesItFillsTheScreenItselfAndGoesBack)
{
    manager.setWindowManagerProbe([] { return false; });
    manager.maximize();
    EXPECT_TRUE(manager.isMaximized());
    EXPECT_EQ(window.geometry(), window.screen()->availableGeometry());
    manager.maximize(); // again: the size to go back to stays the first one
    manager.unmaximize();
    EXPECT_FALSE(manager.isMaximized());
    EXPECT_EQ(window.geometry(), QRect(50, 60, 800, 600));
}

TEST_F(WindowManagerTest, TheHiddenTitleBarMakesTheWindowFrameless)
{
    int changes = 0;
    QObject::connect(&manager, &WindowManager::titleBarStyleChanged, &window, [&] { ++changes; });
    manager.setTitleBarStyle(TitleBarStyle::hidden, true);
    EXPECT_TRUE(window.flags().testFlag(Qt::FramelessWindowHint));
    // Same style and same button visibility as before, so no second signal: the count stays at 1.
    manager.setTitleBarStyle(TitleBarStyle::hidden, true);
    EXPECT_EQ(changes, 1);
    manager.setTitleBarStyle(TitleBarStyle::normal);
    EXPECT_FALSE(window.flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(changes, 2);
}

TEST_F(WindowManagerTest, ReadyToShowUndoesOldStatesThenRunsTheCallback)
{
    window.setWindowStates(Qt::WindowFullScreen | Qt::WindowMaximized);
    bool called = false;
    WindowOptions options;
    options.title = QStringLiteral("Ostrel");
    options.titleBarStyle = TitleBarStyle::hidden;
    runToEnd(manager.waitUntilReadyToShow(options, [&] {
        EXPECT_EQ(window.title(), QStringLiteral("Ostrel"));
        EXPECT_FALSE(manager.isFullScreen());
        EXPECT_FALSE(manager.isMaximized());
        called = true;
        return ostrel::test::readyDone();
    }));
    // The expectations above sit inside the callback; without this flag the test would also pass
    // if it never ran.
    EXPECT_TRUE(called);
    EXPECT_EQ(manager.titleBarStyle(), TitleBarStyle::hidden);
}

TEST_F(WindowManagerTest, ShowAndMinimumSizeReachTheWindow)
{
    manager.setMinimumSize(QSize(720, 480));
    EXPECT_EQ(window.minimumSize(), QSize(720, 480));
    manager.setMinimumSize(QSize(0, 0));
    EXPECT_EQ(window.minimumSize(), QSize(0, 0));
    manager.show();
    EXPECT_TRUE(window.isVisible());
    manager.setFullScreen(true);
    EXPECT_TRUE(manager.isFullScreen());
    manager.setFullScreen(false);
    EXPECT_FALSE(manager.isFullScreen());
}
