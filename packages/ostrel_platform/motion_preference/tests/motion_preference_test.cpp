// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "motion_preference/motion_preference.h"

#include "support/fake_desktop_portal.h"
#include "support/wait_for.h"

#include <QDBusConnection>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>

using namespace ostrel;

namespace {

// Checks PortalMotionPreference against a fake portal on the session bus: first live changes, then
// starting values, and last the defaults with no fake portal. The first two tests set up the
// portal before the preference, because its constructor already sends the reads. Answers and
// signals arrive through the event loop, so each test lets it run before it checks the result.
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString gnome = QStringLiteral("org.gnome.desktop.interface");
const QString reducedMotion = QStringLiteral("reduced-motion");
const QString animations = QStringLiteral("enable-animations");

} // namespace

// First in the file: the first preference of a process must already hear the desktop's changes.
TEST(PortalMotionPreference, FollowsTheDesktopWhileTheAppRuns)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus in this run";
    test::FakeDesktopPortal portal;
    ASSERT_TRUE(portal.registered());
    PortalMotionPreference preference;
    QSignalSpy changed(&preference, &PortalMotionPreference::reduceMotionChanged);
    test::settleDesktopPortal();
    // Starting from false matters: a signal comes only when the combined answer flips.
    ASSERT_FALSE(preference.reduceMotion());

    portal.change(gnome, animations, false);
    ASSERT_TRUE(changed.wait(2000));
    EXPECT_TRUE(preference.reduceMotion());
    // takeFirst() also empties the spy, so the count at the end covers only the flip back.
    EXPECT_EQ(changed.takeFirst().at(0).toBool(), true);

    // A key of another namespace changes nothing.
    portal.change(QStringLiteral("org.example"), animations, true);
    portal.change(gnome, animations, true);
    ASSERT_TRUE(changed.wait(2000));
    EXPECT_FALSE(preference.reduceMotion());
    EXPECT_EQ(changed.count(), 1);
}

TEST(PortalMotionPreference, EitherKeyOfTheDesktopAsksForReducedMotion)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus in this run";
    struct Case {
        const char* name;
        // An empty optional leaves the key unpublished, which is a different case from publishing
        // 0.
        std::optional<uint> reducedMotion;
        std::optional<bool> animations;
        bool reduce;
    };
    const Case cases[] = {
        {"no keys published", std::nullopt, std::nullopt, false},
        {"no preference", 0u, std::nullopt, false},
        {"reduced motion", 1u, std::nullopt, true},
        {"animations switched off", std::nullopt, false, true},
        {"animations on, no preference", 0u, true, false},
        {"reduced motion wins over animations on", 1u, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeDesktopPortal portal;
        ASSERT_TRUE(portal.registered());
        if (c.reducedMotion)
            portal.set(appearance, reducedMotion, QVariant::fromValue(*c.reducedMotion));
        if (c.animations)
            portal.set(gnome, animations, QVariant::fromValue(*c.animations));
        PortalMotionPreference preference;
        // Attached before the event loop runs, so it also catches a flip caused by the
        // constructor's own reads.
        QSignalSpy changed(&preference, &PortalMotionPreference::reduceMotionChanged);
        test::settleDesktopPortal();
        EXPECT_EQ(preference.reduceMotion(), c.reduce);
        // The answer starts as false, so a case that asks for reduced motion signals once and the
        // others not at all. With both keys published as 1 and true, only the first flips it,
        // whichever reply comes first.
        EXPECT_EQ(changed.count(), c.reduce ? 1 : 0);
    }
}

TEST(PortalMotionPreference, WithoutAPortalAnimationsStayOn)
{
    // A bus where nobody answers for the portal, or no bus at all.
    PortalMotionPreference preference;
    // The condition never holds, so only the 50 ms limit ends the wait, which gives an error reply
    // time to arrive.
    test::spinUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_FALSE(preference.reduceMotion());
}
