// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/player_window.h"

#include "support/wait_for.h"

#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace ostrel;

// Runs a real QQuickWindow into full screen and back out, once from the normal state and once from
// maximised, and checks that both the window state and the geometry return. The geometry to
// compare with is read only after the starting state is set, so the maximised case doesn't expect
// the 500 by 300 rectangle.
TEST(QuickPlayerWindow, LeavingFullScreenGivesTheWindowBackItsState)
{
    struct Case {
        const char* name;
        Qt::WindowStates before;
    };
    const Case cases[] = {
        {"normal", Qt::WindowNoState},
        {"maximised", Qt::WindowMaximized},
    };
    for (const Case& c : cases) {
        QQuickWindow window;
        window.setGeometry(40, 40, 500, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << c.name;
        window.setWindowStates(c.before);
        // Lets the state change reach the window's geometry before it is read as the expected
        // value.
        QCoreApplication::processEvents();
        const QRect geometry = window.geometry();

        QuickPlayerWindow player(&window);
        test::waitFor(player.setFullScreen(true));
        QCoreApplication::processEvents();
        EXPECT_TRUE(test::waitFor(player.isFullScreen())) << c.name;

        test::waitFor(player.setFullScreen(false));
        QCoreApplication::processEvents();
        EXPECT_FALSE(test::waitFor(player.isFullScreen())) << c.name;
        EXPECT_EQ(window.windowStates(), c.before) << c.name;
        EXPECT_EQ(window.geometry(), geometry) << c.name;
    }
}
