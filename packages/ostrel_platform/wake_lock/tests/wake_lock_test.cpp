// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "wake_lock/wake_lock.h"

#include "support/wait_for.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>

#include <gtest/gtest.h>

using namespace ostrel;

namespace {

// A screen saver service answering on the test's own session bus.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    QStringList calls;
    uint nextCookie = 41;

public slots:
    uint Inhibit(const QString& application, const QString& reason)
    {
        calls.append(QStringLiteral("Inhibit %1 %2").arg(application, reason));
        return ++nextCookie;
    }
    void UnInhibit(uint cookie) { calls.append(QStringLiteral("UnInhibit %1").arg(cookie)); }
};

} // namespace

TEST(ScreenSaverWakeLock, InhibitsWhileHeldAndReleasesWithTheLastHolder)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        GTEST_SKIP() << "no session bus in this run";
    // A separate connection plays the screen saver, so the calls really cross the bus.
    QDBusConnection serviceBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("saver"));
    FakeScreenSaver saver;
    ASSERT_TRUE(serviceBus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    ASSERT_TRUE(serviceBus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
                                          QDBusConnection::ExportAllSlots));

    ScreenSaverWakeLock lock(QStringLiteral("Ostrel"), QStringLiteral("Playing video"), bus);
    test::waitFor(lock.enable());
    test::waitFor(lock.enable());
    EXPECT_EQ(lock.cookie(), 42u);
    test::waitFor(lock.disable());
    EXPECT_TRUE(lock.isHeld());
    EXPECT_EQ(lock.cookie(), 42u);
    test::waitFor(lock.disable());
    EXPECT_FALSE(lock.isHeld());
    EXPECT_FALSE(lock.cookie());
    EXPECT_EQ(saver.calls,
              (QStringList{QStringLiteral("Inhibit Ostrel Playing video"), QStringLiteral("UnInhibit 42")}));
    QDBusConnection::disconnectFromBus(QStringLiteral("saver"));
}

TEST(ScreenSaverWakeLock, WithoutAScreenSaverNothingFails)
{
    // Either no bus at all (the no-bus run) or a bus where nobody answers for the screen saver.
    ScreenSaverWakeLock lock(QStringLiteral("Ostrel"), QStringLiteral("Playing video"));
    EXPECT_NO_THROW(test::waitFor(lock.enable()));
    EXPECT_TRUE(lock.isHeld());
    if (!QDBusConnection::sessionBus().isConnected())
        EXPECT_FALSE(lock.cookie());
    EXPECT_NO_THROW(test::waitFor(lock.disable()));
    EXPECT_FALSE(lock.isHeld());
}

#include "wake_lock_test.moc"
