// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The session store over a keychain in memory that can go away or refuse, the token answer
// reader, the stored form, and the device id.
#include "account/account_device_id.h"
#include "account/secure_session_store.h"
#include "account/session_tokens.h"
#include "clock/fake_clock.h"
#include "preferences/preferences.h"

#include "session_test_support.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

#include <QFile>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// The microseconds are not a round number, so a stored form that kept only milliseconds would show
// up as a changed expiry.
const Micros kExpiry{1'767'323'045'123'456}; // 2026-01-02T03:04:05.123456Z

SessionTokens oldTokens()
{
    return {QStringLiteral("fake-secret-access-old"), QStringLiteral("fake-secret-refresh-old"),
            QStringLiteral("Bearer"), kExpiry};
}

// Both tokens and the expiry differ from those of oldTokens, with the expiry one hour later, so a
// session put together from both sets equals neither.
SessionTokens newTokens()
{
    return {QStringLiteral("fake-secret-access-new"), QStringLiteral("fake-secret-refresh-new"),
            QStringLiteral("Bearer"), kExpiry + 1h};
}

class SessionStoreTest : public ::testing::Test {
protected:
    // Searches for the old and the new tokens after each test of the fixture, whichever of them it
    // used. The witness is still alive because the destructor body runs before the members are
    // destroyed.
    ~SessionStoreTest() override
    {
        witness.expectNoSecret(
            {oldTokens().accessToken, oldTokens().refreshToken, newTokens().accessToken, newTokens().refreshToken});
    }

    // Takes the store as an argument because several tests read through a second store that stands
    // for the next run.
    std::optional<SessionTokens> read(SessionStore& from) { return test::waitFor(from.readStoredSession()); }

    SessionWitness witness;
    std::shared_ptr<ScriptedSecureStore> keychain = std::make_shared<ScriptedSecureStore>();
    SecureSessionStore store{keychain, witness.reporter()};
};

TEST_F(SessionStoreTest, WritesTheFourEntriesAndReadsThemBack)
{
    test::waitFor(store.writeStoredSession(oldTokens()));
    // The expiry is removed first and written last. While the other three entries are being
    // replaced there is no expiry in the keychain, so a write that stops halfway does not leave a
    // complete set of entries behind.
    EXPECT_EQ(keychain->log,
              (QStringList{"remove session.expiresAt", "write session.accessToken", "write session.refreshToken",
                           "write session.tokenType", "write session.expiresAt"}));
    // Read from the entries directly, which checks the stored text itself: UTC, with six digits
    // for the microseconds.
    EXPECT_EQ(test::waitFor(keychain->entries.read(kSessionSecureService, kSessionExpiresAtKey)).value,
              "2026-01-02T03:04:05.123456Z");

    // A restart: a new store over the same keychain.
    SecureSessionStore restarted(keychain, witness.reporter());
    EXPECT_EQ(read(restarted), oldTokens());
    test::waitFor(restarted.clearStoredSession());
    EXPECT_EQ(read(restarted), std::nullopt);
    // Counted in the keychain, because the read above would also give nothing if only some of the
    // entries had been removed.
    EXPECT_EQ(keychain->entries.size(), 0);
    EXPECT_TRUE(witness.reports().empty());
}

TEST_F(SessionStoreTest, WithoutAKeychainTheSessionLivesInMemoryForThisRunOnly)
{
    keychain->entries.setAvailable(false);
    test::waitFor(store.writeStoredSession(oldTokens()));
    // The write does not throw when the keychain is away: the tokens stay in the store object and
    // the failure is only reported.
    EXPECT_TRUE(store.holdsMemoryCopy());
    EXPECT_EQ(read(store), oldTokens());
    EXPECT_EQ(keychain->entries.size(), 0);
    EXPECT_TRUE(witness.reportedOperations().contains("secure_storage_write_session"));
    // One warning, whatever the number of writes.
    EXPECT_EQ(witness.lines().filter("keychain unavailable").count(), 1);
    test::waitFor(store.writeStoredSession(newTokens()));
    EXPECT_EQ(witness.lines().filter("keychain unavailable").count(), 1);

    // The next run finds nothing: the user signs in again.
    SecureSessionStore nextRun(keychain, witness.reporter());
    // The copy belongs to the store object and not to the keychain, so a second store cannot see
    // it.
    EXPECT_EQ(read(nextRun), std::nullopt);

    // Once the keychain answers again, the next read moves the copy there.
    keychain->entries.setAvailable(true);
    // The read returns the tokens and also writes them to the keychain, after which the copy in
    // memory is dropped.
    EXPECT_EQ(read(store), newTokens());
    EXPECT_FALSE(store.holdsMemoryCopy());
    // This store found nothing a moment ago and now finds the session, so an empty read is not
    // remembered.
    EXPECT_EQ(read(nextRun), newTokens());

    test::waitFor(store.clearStoredSession());
    EXPECT_EQ(read(store), std::nullopt);
}

TEST_F(SessionStoreTest, AWriteCutShortNeverLeavesAMixOfOldAndNewTokens)
{
    // The keychain goes away after each number of operations of the write, in turn.
    for (int answered = 0; answered <= 5; ++answered) {
        SCOPED_TRACE(answered);
        // A fresh keychain for each pass, so that entries left by the previous pass cannot affect
        // the next.
        auto underlying = std::make_shared<ScriptedSecureStore>();
        SecureSessionStore first(underlying, witness.reporter());
        test::waitFor(first.writeStoredSession(oldTokens()));

        // The write takes five operations: one removal and four writes. With 0 answered, the first
        // removal already fails; with 4, only the expiry is missing; with 5, the write completes.
        // Setting -1 afterwards lifts the limit.
        underlying->availableFor = answered;
        test::waitFor(first.writeStoredSession(newTokens()));
        underlying->availableFor = -1;

        // With five answered operations the new tokens are in the keychain, so no copy in memory
        // is expected.
        if (answered < 5) {
            EXPECT_TRUE(first.holdsMemoryCopy());
            EXPECT_EQ(read(first), newTokens()) << "this run keeps the new tokens";
        }
        SecureSessionStore restarted(underlying, witness.reporter());
        const std::optional<SessionTokens> found = read(restarted);
        EXPECT_TRUE(!found || *found == oldTokens() || *found == newTokens());
        if (found) {
            EXPECT_EQ(found->refreshToken == newTokens().refreshToken, found->accessToken == newTokens().accessToken);
        }
    }
}

TEST_F(SessionStoreTest, AWriteThatTheKeychainRefusesFallsBackToMemory)
{
    // Here the keychain is present but throws on a write, a different failure from being
    // unavailable, with the same fallback to memory.
    keychain->throwOnWrite = true;
    test::waitFor(store.writeStoredSession(newTokens()));
    // The keychain still refuses at this point, so the tokens come from memory and the copy has to
    // stay. Only the read after the refusal ends can move it.
    EXPECT_EQ(read(store), newTokens());
    keychain->throwOnWrite = false;
    EXPECT_EQ(read(store), newTokens());
    EXPECT_FALSE(store.holdsMemoryCopy());
    EXPECT_TRUE(witness.reportedOperations().contains("secure_storage_write_session"));
}

TEST_F(SessionStoreTest, OperationsRunOneAtATimeInCallOrder)
{
    TestGate gate;
    // The gate stops the write inside its first operation. Without it the write might finish
    // before the other two calls are made, and the order would prove nothing.
    keychain->gate = &gate;
    QCoro::Task<void> write = store.writeStoredSession(oldTokens());
    QCoro::Task<void> clear = store.clearStoredSession();
    QCoro::Task<std::optional<SessionTokens>> reading = store.readStoredSession();
    EXPECT_EQ(keychain->log, QStringList{"remove session.expiresAt"}) << "only the write has started";
    gate.open();

    test::waitFor(std::move(write));
    test::waitFor(std::move(clear));
    EXPECT_EQ(test::waitFor(std::move(reading)), std::nullopt);
    // Log entries 0 to 4 are the five steps of the write, so the clear has to fill 5 to 8 without
    // a gap. The read comes after that.
    EXPECT_EQ(keychain->log.mid(5, 4), (QStringList{"remove session.accessToken", "remove session.refreshToken",
                                                    "remove session.tokenType", "remove session.expiresAt"}));
    // The read stops at the first entry it does not find, so its access token lookup is the last
    // line in the log.
    EXPECT_EQ(keychain->log.last(), "read session.accessToken");
    EXPECT_TRUE(store.isIdle());
}

TEST_F(SessionStoreTest, AReadFailureCountsAsNoSession)
{
    test::waitFor(store.writeStoredSession(oldTokens()));
    // No further operation is answered, so the read fails while the four entries remain stored.
    // The caller sees no session and no exception; only the report tells the two cases apart.
    keychain->availableFor = 0;
    EXPECT_EQ(read(store), std::nullopt);
    EXPECT_TRUE(witness.reportedOperations().contains("secure_storage_read_session"));

    keychain->availableFor = -1;
    // Written to the entries directly, because the store itself would only write a valid
    // date-time. One unreadable entry is enough to discard the session, even with both tokens
    // present.
    test::waitFor(keychain->entries.write(kSessionSecureService, kSessionExpiresAtKey, QStringLiteral("tomorrow")));
    EXPECT_EQ(read(store), std::nullopt) << "an expiry that is no date-time";
}

TEST(SessionTokensTest, ReadsTokenAnswers)
{
    FakeClock clock;
    // A fractional lifetime is cut and not rounded: 60.9 gives 60 seconds.
    const SessionTokens full = parseSessionTokens(
        QJsonObject{{"access_token", "a"}, {"refresh_token", "r"}, {"token_type", "MAC"}, {"expires_in", 60.9}}, clock);
    EXPECT_EQ(full, (SessionTokens{"a", "r", "MAC", clock.now() + 60s}));

    // A null token type counts as absent and becomes Bearer, and a missing lifetime becomes 900
    // seconds. A field that is present with the wrong type throws instead, as the checks below
    // show.
    const SessionTokens defaults = parseSessionTokens(QJsonObject{{"token_type", QJsonValue::Null}}, clock);
    EXPECT_EQ(defaults, (SessionTokens{"", "", "Bearer", clock.now() + 900s}));

    EXPECT_THROW(parseSessionTokens(QJsonObject{{"access_token", 5}}, clock), SessionTokensTypeError);
    EXPECT_THROW(parseSessionTokens(QJsonObject{{"expires_in", "900"}}, clock), SessionTokensTypeError);
}

TEST(SessionTokensTest, StoredFormRoundTripsAndRejectsBadExpiries)
{
    // Besides an ordinary instant this covers the epoch itself, one microsecond before it, where
    // rounding toward zero would go wrong, and a whole second without a fraction.
    for (const Micros instant : {kExpiry, Micros(0), Micros(-1), Micros(1'700'000'000'000'000)}) {
        const QString text = sessionExpiryText(instant);
        EXPECT_EQ(parseSessionExpiryText(text), instant) << text.toStdString();
    }
    // The offset is applied and the short fraction filled up: 05:04:05.5 at +02:00 is 03:04:05.5
    // UTC, so .5 becomes 500'000 microseconds.
    EXPECT_EQ(parseSessionExpiryText("2026-01-02T05:04:05.5+02:00"), Micros(1'767'323'045'500'000));
    EXPECT_EQ(parseSessionExpiryText("2026-01-02T03:04:05Z"), Micros(1'767'323'045'000'000));
    EXPECT_EQ(parseSessionExpiryText("soon"), std::nullopt);
    EXPECT_EQ(parseSessionExpiryText(""), std::nullopt);

    EXPECT_EQ(sessionTokensFromStored(QString(""), QString(""), QString(""), QString("2026-01-02T03:04:05Z")),
              (SessionTokens{"", "", "", Micros(1'767'323'045'000'000)}));
    // One absent entry gives no session, even when the others are valid. A date in another
    // notation has the same effect.
    EXPECT_EQ(sessionTokensFromStored("a", std::nullopt, "Bearer", QString("2026-01-02T03:04:05Z")), std::nullopt);
    EXPECT_EQ(sessionTokensFromStored("a", "r", "Bearer", QString("02/01/2026")), std::nullopt);
}

TEST(AccountDeviceIdTest, CreatedOnceAndKeptTrimmed)
{
    TempDir dir;
    FakeClock clock;
    FakeScheduler scheduler(clock);
    Preferences preferences(dir.file("prefs.json"), scheduler, clock);

    const QString created = accountDeviceId(preferences, clock);
    EXPECT_EQ(created, QStringLiteral("ostrel-") + QString::number(clock.nowMicros()));
    EXPECT_EQ(preferences.readText(kAccountDeviceIdKey), created);
    EXPECT_EQ(cachedAccountDeviceId(), created);

    // The id is made from the clock, so after this second a newly created one would differ.
    // Getting the same id back shows that it was read from the preferences.
    clock.advance(1s);
    EXPECT_EQ(accountDeviceId(preferences, clock), created);
    preferences.setText(kAccountDeviceIdKey, QStringLiteral("  ostrel-7 "));
    // The spaces are removed on reading, and the cached id follows the changed preference instead
    // of keeping the first value.
    EXPECT_EQ(accountDeviceId(preferences, clock), "ostrel-7");
    EXPECT_EQ(cachedAccountDeviceId(), "ostrel-7");
    preferences.setText(kAccountDeviceIdKey, QStringLiteral("   "));
    // A value of spaces only counts as missing, so a new id is made from the present time, one
    // second later than the first.
    EXPECT_EQ(accountDeviceId(preferences, clock), QStringLiteral("ostrel-") + QString::number(clock.nowMicros()));
}

} // namespace
