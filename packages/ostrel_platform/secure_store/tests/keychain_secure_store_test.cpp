// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Runs only through tests/support/keychain_session.sh, which picks the cases by GTEST_FILTER:
// Keychain.* against an unlocked gnome-keyring, SilentKeychain.* against a bus whose Secret
// Service never answers, NoBus.* without any session bus.
#include "clock/fake_clock.h"
#include "secure_store/keychain_secure_store.h"

#include "secure_store/tests/secure_store_test_support.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QTest>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

const QString kService = QStringLiteral("app.ostrel.tests");

} // namespace

TEST(Keychain, WritesReadsBackOverwritesAndRemoves)
{
    KeychainSecureStore store;
    const QString value = QStringLiteral("pässwörd — 東京 🔑 \"q\"\n\t end");

    EXPECT_EQ(test::waitFor(store.read(kService, "session.accessToken")).status, SecureReadStatus::notFound);

    ASSERT_TRUE(test::waitFor(store.write(kService, "session.accessToken", value)).isDone());
    auto read = test::waitFor(store.read(kService, "session.accessToken"));
    ASSERT_TRUE(read.isFound()) << read.reason.toStdString();
    EXPECT_EQ(read.value, value);

    ASSERT_TRUE(test::waitFor(store.write(kService, "session.accessToken", "second")).isDone());
    EXPECT_EQ(test::waitFor(store.read(kService, "session.accessToken")).value, "second");

    EXPECT_TRUE(test::waitFor(store.remove(kService, "session.accessToken")).isDone());
    EXPECT_EQ(test::waitFor(store.read(kService, "session.accessToken")).status, SecureReadStatus::notFound);
    // Removing what is not there is not a failure.
    EXPECT_TRUE(test::waitFor(store.remove(kService, "session.accessToken")).isDone());
}

TEST(Keychain, KeepsServicesAndKeysApart)
{
    KeychainSecureStore store;
    ASSERT_TRUE(test::waitFor(store.write(kService, "a", "1")).isDone());
    ASSERT_TRUE(test::waitFor(store.write(kService, "b", "2")).isDone());
    ASSERT_TRUE(test::waitFor(store.write(kService + ".other", "a", "3")).isDone());

    EXPECT_EQ(test::waitFor(store.read(kService, "a")).value, "1");
    EXPECT_EQ(test::waitFor(store.read(kService, "b")).value, "2");
    EXPECT_EQ(test::waitFor(store.read(kService + ".other", "a")).value, "3");

    test::waitFor(store.remove(kService, "a"));
    EXPECT_EQ(test::waitFor(store.read(kService, "a")).status, SecureReadStatus::notFound);
    EXPECT_EQ(test::waitFor(store.read(kService + ".other", "a")).value, "3");
}

TEST(Keychain, RejectsAnEmptyKeyWithoutTouchingTheKeychain)
{
    KeychainSecureStore store;
    EXPECT_EQ(failureCode(store.write(kService, "", "v")), "SECURE_STORE_BAD_KEY");
}

namespace {

// Owns the Secret Service name and swallows every call, as a hung keyring daemon would.
class SilentObject : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override
    {
        ++calls;
        return true;
    }
    int calls = 0;
};

} // namespace

TEST(SilentKeychain, ReadsAndWritesTimeOutAsUnavailable)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    SilentObject silent;
    ASSERT_TRUE(bus.registerVirtualObject("/", &silent, QDBusConnection::SubPath));
    ASSERT_TRUE(bus.registerService("org.freedesktop.secrets"));

    FakeClock clock;
    FakeScheduler scheduler(clock);
    KeychainSecureStore store(scheduler, 3s);

    auto read = store.read(kService, "k");
    // Wait until the call has reached the silent service, so the time-out is what ends it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.calls > 0; }, 10000))
        << "the keychain never called the Secret Service";
    EXPECT_FALSE(read.isReady());

    scheduler.advance(2999ms);
    EXPECT_FALSE(read.isReady());
    scheduler.advance(1ms);
    const auto readResult = test::waitFor(std::move(read));
    EXPECT_TRUE(readResult.isUnavailable());
    EXPECT_TRUE(readResult.reason.contains("did not answer")) << readResult.reason.toStdString();

    // Silent once, it is not asked again in this run: every later call answers at once.
    const int asked = silent.calls;
    auto again = store.read(kService, "other");
    auto write = store.write(kService, "k", "secret");
    auto removal = store.remove(kService, "k");
    EXPECT_TRUE(again.isReady());
    EXPECT_TRUE(write.isReady());
    EXPECT_TRUE(removal.isReady());
    EXPECT_TRUE(test::waitFor(std::move(again)).isUnavailable());
    EXPECT_TRUE(test::waitFor(std::move(write)).isUnavailable());
    EXPECT_TRUE(test::waitFor(std::move(removal)).isUnavailable());
    QCoreApplication::processEvents();
    EXPECT_EQ(silent.calls, asked);

    // A store of a new run waits for the keychain again, and a write times out like a read.
    KeychainSecureStore next(scheduler, 3s);
    auto nextWrite = next.write(kService, "k", "secret");
    QCoreApplication::processEvents();
    EXPECT_FALSE(nextWrite.isReady());
    scheduler.advance(3s);
    EXPECT_TRUE(test::waitFor(std::move(nextWrite)).isUnavailable());
}

TEST(NoBus, EveryOperationFailsAtOnceAsUnavailable)
{
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
    // Nothing advances this scheduler: an answer can only come from the keychain itself.
    FakeClock clock;
    FakeScheduler scheduler(clock);
    KeychainSecureStore store(scheduler);

    const auto read = test::waitFor(store.read(kService, "k"));
    EXPECT_TRUE(read.isUnavailable());
    EXPECT_FALSE(read.reason.isEmpty());
    EXPECT_TRUE(test::waitFor(store.write(kService, "k", "secret")).isUnavailable());
    EXPECT_TRUE(test::waitFor(store.remove(kService, "k")).isUnavailable());
}
