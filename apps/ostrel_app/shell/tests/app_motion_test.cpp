// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "design_context.h"
#include "design_theme.h"
#include "shell/app_entry.h"
#include "shell/tests/host_fixture.h"
#include "support/fake_desktop_portal.h"
#include "support/wait_for.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

using namespace ostrel;

// Alone in its program, on a private session bus where the test plays the desktop portal.
TEST_F(HostFixture, TheDesktopsRequestToTurnAnimationsOffHoldsFromTheFirstFrameAndWhileTheAppRuns)
{
    // Without a bus there is nowhere to register the portal, so the run counts as skipped, not
    // failed.
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus in this run";
    test::FakeDesktopPortal portal;
    ASSERT_TRUE(portal.registered());
    const QString gnome = QStringLiteral("org.gnome.desktop.interface");
    // Set before the shell is built, so start-up must pick the value up by itself, with no change
    // signal to help it.
    portal.set(gnome, QStringLiteral("enable-animations"), false);
    DesignTheme* theme = DesignContext::of(&engine)->theme();
    AppShell shell(AppEmbedding{&engine, view.get(), &windowManager}, scheduler);
    test::waitFor(runAppShell(&shell));
    test::settleDesktopPortal();
    EXPECT_TRUE(theme->reduceMotion());
    // Reduced motion turns a duration of 240 into 0; the same 240 comes back whole below.
    EXPECT_EQ(theme->motionDuration(240), 0);

    portal.change(gnome, QStringLiteral("enable-animations"), true);
    // The change crosses the bus, so it arrives in a later turn of the event loop.
    EXPECT_TRUE(test::spinUntil([&] { return !theme->reduceMotion(); }));
    EXPECT_EQ(theme->motionDuration(240), 240);
}
