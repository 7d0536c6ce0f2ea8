// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The account service and the session state against the local account server on 127.0.0.1.

#include "account/account_actions.h"
#include "account/account_inputs.h"
#include "account/account_records.h"
#include "account/account_service.h"
#include "account/account_session.h"
#include "account/onboarding_progress.h"
#include "account/profile_gate.h"
#include "account/profile_service.h"
#include "account/secure_session_store.h"
#include "account/session_refresh.h"
#include "account/session_sources.h"
#include "clock/fake_clock.h"
#include "core/app_process_values.h"
#include "core/app_services.h"
#include "http/http_client.h"
#include "preferences/preferences.h"
#include "secure_store/memory_secure_store.h"
#include "state/state_container.h"

#include "account_server.h"
#include "account_test_client.h"
#include "support/log_capture.h"
#include "support/qt_print.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QRegularExpression>

#include <memory>

namespace ostrel {
namespace {

// Drives the account service, the session state and the profile actions against a real account
// server in the same process, and checks the input, JSON and preference helpers on their own. Each
// Device is one run of the app; the fixture owns the server, the folder and the keychain, so a
// second Device finds what the first one stored. Codes the server would mail are read back from
// its log lines. The clock and scheduler are fakes, so scheduled work runs only when a test asks
// for it, while network replies still need the Qt event loop to turn.
class Reporter : public AppErrorReporter {
public:
    void reportOperationFailure(std::exception_ptr error, const QString& operation, const QVariantMap&, bool,
                                const QStringList&) override
    {
        operations << operation;
        texts << errorText(error);
    }
    QStringList operations;
    QStringList texts;
};

// Keeps the event loop turning so that network replies can arrive, waking at least every 20 ms to
// look again. The condition is tested before the time limit, so one that already holds returns at
// once; after 5 s the answer is false and the caller's assertion fails instead of the test
// hanging.
bool waitUntil(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// One installation of the app: its preferences file, its keychain and its client. A second
// Device over the same folder and keychain is the next start of the app.
struct Device {
    // Members are built in the order they are declared, not in the order written here, so clock,
    // scheduler and reporter have to stay above the preferences and the client setup that take
    // references to them.
    Device(const QString& folder, std::shared_ptr<SecureStore> keychain, const QString& base)
        : preferences(folder + QStringLiteral("/preferences.json"), scheduler, clock)
        , setup(preferences, keychain, reporter, base, clock, scheduler)
        , client(setup.client)
    {
        // The container gets its services from setup, so it is created only after every member it
        // relies on exists.
        container = std::make_unique<StateContainer>(scheduler, std::vector<Override>{}, FailureObserver{},
                                                     ContainerServices::of(*setup.services));
        service = container->read(accountServiceSource);
    }
    // The next Device reads the same file, so whatever this run stored has to be on disk before
    // the run ends.
    ~Device() { preferences.flush(); }

    std::optional<AccountSession> session() { return container->read(accountSessionState); }

    FakeClock clock;
    FakeScheduler scheduler{clock};
    Reporter reporter;
    Preferences preferences;
    test::AccountTestClient setup;
    std::shared_ptr<ApiClient> client;
    std::unique_ptr<StateContainer> container;
    std::shared_ptr<AccountService> service;
};

class AccountServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No mail is sent in the tests; each line the server logs is kept, and mailedCode searches
        // those lines.
        server.setLog([this](const QString& line) { mail << line; });
        ASSERT_TRUE(server.isListening());
    }
    // Each call gives a new client and container over the same folder, keychain and server. Two
    // Devices alive at once share the keychain but hold separate Preferences objects.
    std::unique_ptr<Device> device() { return std::make_unique<Device>(dir.path(), keychain, server.origin()); }

    // The last code the server mailed for the purpose ("password-reset", "email-verification").
    QString mailedCode(const QString& purpose) const
    {
        // A line with "your password-reset code is 123456" gives 123456. The search runs from the
        // newest line back, so a code asked for twice yields the later one.
        const QRegularExpression pattern(QStringLiteral("your %1 code is (\\d{6})").arg(purpose));
        for (qsizetype i = mail.size() - 1; i >= 0; --i) {
            const QRegularExpressionMatch match = pattern.match(mail[i]);
            if (match.hasMatch())
                return match.captured(1);
        }
        // An empty result means no such mail was logged; callers that go on to use the code should
        // rule it out first.
        return {};
    }
    // Runs the call and gives the server's error code. Exceptions of other types pass through and
    // fail the test, and a call that succeeds gives "no error", which matches none of the expected
    // codes.
    static QString apiCode(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const OstrelApiException& error) {
            return error.code();
        }
        return QStringLiteral("no error");
    }

    test::LogCapture log;
    tools::AccountServer server{test::accountServerTestOptions()};
    test::TempDir dir;
    // Shared by every Device of a test and kept by the fixture, so the tokens outlive a run as
    // they would in a system keychain.
    std::shared_ptr<MemorySecureStore> keychain = std::make_shared<MemorySecureStore>();
    QStringList mail;
};

TEST_F(AccountServiceTest, SignUpAndSignInStoreTheTokensAndTheAccountButNoTokenInThePreferences)
{
    auto app = device();
    const AccountSession created = test::waitFor(app->service->registerAccount(
        QStringLiteral(" device-1 "), QStringLiteral("Ostrel Mac"), QStringLiteral("ana@example.com"),
        QStringLiteral("long enough"), QStringLiteral("2026-09-30")));
    EXPECT_EQ(created.user.email, QStringLiteral("ana@example.com"));
    EXPECT_FALSE(created.user.id.isEmpty());
    EXPECT_FALSE(created.offline);
    EXPECT_GT(created.user.createdAt.count(), 0);
    // A stored session takes four keychain entries. Other tests here rely on the same count: 4 for
    // signed in, 0 for signed out.
    EXPECT_EQ(keychain->size(), 4);
    EXPECT_TRUE(app->preferences.readText(kOfflineSessionKey)->contains(QStringLiteral("ana@example.com")));
    const std::optional<SessionTokens> tokens = test::waitFor(currentSession(app->client.get()));
    ASSERT_TRUE(tokens);
    // The check reads the file itself, after a flush, so it covers what is really on disk and not
    // just what the Preferences object would answer.
    app->preferences.flush();
    QFile file(app->preferences.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains(tokens->accessToken.toUtf8()));

    // The address is taken now, so a second registration conflicts, even without a device id or
    // name.
    EXPECT_EQ(apiCode([&] {
                  test::waitFor(app->service->registerAccount({}, {}, QStringLiteral("ana@example.com"),
                                                              QStringLiteral("long enough"), std::nullopt));
              }),
              QStringLiteral("CONFLICT"));
    EXPECT_EQ(apiCode([&] {
                  test::waitFor(app->service->loginWithPassword({}, {}, QStringLiteral("ana@example.com"),
                                                                QStringLiteral("wrong one")));
              }),
              QStringLiteral("UNAUTHENTICATED"));
    // The failed attempts above leave the account usable, and signing in finds the same user id
    // instead of making a new account.
    const AccountSession signedIn = test::waitFor(
        app->service->loginWithPassword({}, {}, QStringLiteral("ana@example.com"), QStringLiteral("long enough")));
    EXPECT_EQ(signedIn.user.id, created.user.id);
}

TEST_F(AccountServiceTest, PasswordsEmailAndDeletionFollowTheServer)
{
    auto app = device();
    test::waitFor(app->service->registerAccount({}, {}, QStringLiteral("bo@example.com"), QStringLiteral("first pass"),
                                                std::nullopt));
    const EmailAddress email(QStringLiteral("  Bo@Example.com "));

    test::waitFor(app->service->requestPasswordReset(email));
    const QString resetCode = mailedCode(QStringLiteral("password-reset"));
    ASSERT_FALSE(resetCode.isEmpty());
    // A wrong code does not use up the mailed one: the reset below still succeeds with resetCode.
    EXPECT_EQ(apiCode([&] {
                  test::waitFor(app->service->resetPassword(email, ResetCode(QStringLiteral("000000")),
                                                            NewPassword(QStringLiteral("second pass"))));
              }),
              QStringLiteral("INVALID_CODE"));
    test::waitFor(app->service->resetPassword(email, ResetCode(resetCode), NewPassword(QStringLiteral("second pass"))));
    // The reset ends the account's sessions, and the calls that follow need a signed-in account,
    // so the test signs in again with the new password. The normalised address is passed because
    // this method takes plain text.
    test::waitFor(app->service->loginWithPassword({}, {}, email.value(), QStringLiteral("second pass")));

    // A wrong current password is a failed sign-in, which the dialog shows under that field.
    EXPECT_EQ(apiCode([&] {
                  test::waitFor(app->service->changePassword(QStringLiteral("not it"),
                                                             NewPassword(QStringLiteral("third pass"))));
              }),
              QStringLiteral("UNAUTHENTICATED"));
    test::waitFor(
        app->service->changePassword(QStringLiteral("second pass"), NewPassword(QStringLiteral("third pass"))));

    // No address is given here, so the mail goes to the signed-in account; confirming it then
    // needs both the address and the code.
    test::waitFor(app->service->sendEmailVerification());
    const AccountUser verified = test::waitFor(
        app->service->confirmEmailVerification(email, ResetCode(mailedCode(QStringLiteral("email-verification")))));
    EXPECT_TRUE(verified.emailVerified);

    const AccountSettings settings = test::waitFor(app->service->updateAccountSettings(true));
    EXPECT_TRUE(settings.limitPlaybackToOneDevice);

    // The password is now "third pass", so the earlier one is refused. Deletion has its own code
    // for that, unlike changePassword, which answers UNAUTHENTICATED.
    EXPECT_EQ(apiCode([&] { test::waitFor(app->service->deleteAccount(QStringLiteral("second pass"))); }),
              QStringLiteral("INVALID_ACCOUNT_PASSWORD"));
    test::waitFor(app->service->deleteAccount(QStringLiteral("third pass")));
    // A deleted account answers like a wrong password, with UNAUTHENTICATED and not with
    // NOT_FOUND.
    EXPECT_EQ(apiCode([&] {
                  test::waitFor(app->service->loginWithPassword({}, {}, email.value(), QStringLiteral("third pass")));
              }),
              QStringLiteral("UNAUTHENTICATED"));
}

TEST_F(AccountServiceTest, ADeviceCodeSignsInOnceApprovedAndReadsRefusalsAndExpiry)
{
    auto app = device();
    test::waitFor(app->service->registerAccount({}, {}, QStringLiteral("cy@example.com"), QStringLiteral("long enough"),
                                                std::nullopt));
    // Registering signed this device in. Logging out empties the keychain, so the four entries
    // seen after the approval can only come from the device code.
    test::waitFor(app->service->logoutOnServer());
    EXPECT_EQ(keychain->size(), 0);

    const DeviceAuthorization authorization =
        test::waitFor(app->service->startDeviceAuthorization(QStringLiteral("device-1"), QStringLiteral("Ostrel Mac")));
    EXPECT_FALSE(authorization.userCode.isEmpty());
    // The complete address already carries the user code, so opening it spares the user from
    // typing the code.
    EXPECT_TRUE(authorization.verificationUriComplete.toString().contains(authorization.userCode));
    const DevicePollResult pending = test::waitFor(app->service->pollDeviceAuthorization(authorization.deviceCode));
    // Either answer means the code is not approved yet; which one comes depends on how soon the
    // server thinks the poll was made.
    EXPECT_TRUE(std::holds_alternative<DevicePollPending>(pending) ||
                std::holds_alternative<DevicePollSlowDown>(pending));

    // Plays the user who approves the code elsewhere. The address must belong to an existing
    // account, which is why one was registered first.
    ASSERT_TRUE(server.approveDevice(authorization.userCode, QStringLiteral("cy@example.com")));
    const DevicePollResult approved = test::waitFor(app->service->pollDeviceAuthorization(authorization.deviceCode));
    // Asserted, not just expected, because std::get on the next line throws for any other
    // alternative.
    ASSERT_TRUE(std::holds_alternative<DevicePollApproved>(approved));
    EXPECT_EQ(std::get<DevicePollApproved>(approved).session.user.email, QStringLiteral("cy@example.com"));
    EXPECT_EQ(keychain->size(), 4);
    // A code signs in once: afterwards it has expired.
    EXPECT_TRUE(std::holds_alternative<DevicePollExpired>(
        test::waitFor(app->service->pollDeviceAuthorization(authorization.deviceCode))));

    // The first code is spent, so the refusal needs an authorization of its own. Device id and
    // name may be empty.
    const DeviceAuthorization second = test::waitFor(app->service->startDeviceAuthorization({}, {}));
    ASSERT_TRUE(server.denyDevice(second.userCode));
    EXPECT_TRUE(std::holds_alternative<DevicePollDenied>(
        test::waitFor(app->service->pollDeviceAuthorization(second.deviceCode))));
}

TEST(DeviceAuthorizationAnswer, MissingFieldsFailAndUnusableValuesTakeTheirDefaults)
{
    // Gives the failure's message, or "parsed" when nothing was thrown, so an answer that is
    // wrongly accepted shows up as a mismatch.
    const auto code = [](const QJsonObject& answer) {
        try {
            parseDeviceAuthorization(answer);
        } catch (const OstrelApiException& error) {
            return error.message();
        }
        return QStringLiteral("parsed");
    };
    EXPECT_EQ(code({{"user_code", "AB"}, {"verification_uri", "https://x.test/d"}}),
              QStringLiteral("Missing device authorization field: device_code"));
    // A user code made of spaces counts as missing, because nobody could type it.
    EXPECT_EQ(code({{"device_code", "d"}, {"user_code", "  "}, {"verification_uri", "https://x.test/d"}}),
              QStringLiteral("Missing device authorization field: user_code"));
    // A relative address counts as missing too: the user opens it in a browser, where it would
    // have no host.
    EXPECT_EQ(code({{"device_code", "d"}, {"user_code", "AB"}, {"verification_uri", "/device"}}),
              QStringLiteral("Missing device authorization field: verification_uri"));
    // Zero, a negative number and a number sent as text are all unusable as an interval. They fall
    // back to 5 s instead of failing, since the sign-in can go on without them.
    for (const QJsonValue& interval : {QJsonValue(0), QJsonValue(-3), QJsonValue(QStringLiteral("7"))}) {
        const DeviceAuthorization parsed = parseDeviceAuthorization({{"device_code", "d"},
                                                                     {"user_code", "AB"},
                                                                     {"verification_uri", "https://x.test/d"},
                                                                     {"verification_uri_complete", "/relative"},
                                                                     {"interval", interval}});
        EXPECT_EQ(parsed.pollInterval, std::chrono::seconds(5));
        // The complete address is optional: a relative one is replaced by the plain
        // verification_uri, where the user types the code.
        EXPECT_EQ(parsed.verificationUriComplete, QUrl(QStringLiteral("https://x.test/d")));
    }
}

TEST_F(AccountServiceTest, TheNextStartRestoresTheSessionOnlineOrFromThisDeviceAndDropsARefusedOne)
{
    QString userId;
    {
        // Each block is one run of the app. Its Device goes at the closing brace and flushes the
        // preferences, so the next block starts from what is stored.
        auto first = device();
        userId = test::waitFor(first->service->registerAccount({}, {}, QStringLiteral("di@example.com"),
                                                               QStringLiteral("long enough"), std::nullopt))
                     .user.id;
    }
    {
        // Online: a forced refresh; the account is online.
        auto next = device();
        test::waitFor(next->container->notifier(accountSessionState).restoreAtStart());
        ASSERT_TRUE(next->session());
        EXPECT_EQ(next->session()->user.id, userId);
        // With no bootstrap copy stored yet, the restore waits for the server, so the session is
        // already online when it returns.
        EXPECT_FALSE(next->session()->offline);
        EXPECT_FALSE(next->container->read(accountSessionRestoring));
        // With the bootstrap copy of the same user the next start opens from this device.
        next->preferences.setText(offlineBootstrapKey(userId),
                                  QStringLiteral(R"({"user": {"id": "%1"}, "profiles": []})").arg(userId));
    }
    {
        auto next = device();
        test::waitFor(next->container->notifier(accountSessionState).restoreAtStart());
        ASSERT_TRUE(next->session());
        // Both flags are set here: offline says the server has not confirmed the session, and
        // restoredOffline that it was opened from the copies on this device.
        EXPECT_TRUE(next->session()->offline);
        EXPECT_TRUE(next->session()->restoredOffline);
        // Right after, the server is checked and the session goes online.
        next->scheduler.runDue();
        ASSERT_TRUE(waitUntil([&] { return next->session() && !next->session()->offline; }));
        // Without this the blocks below would open from the bootstrap copy instead of asking the
        // server first.
        next->preferences.remove(offlineBootstrapKey(userId));
    }
    {
        // The server away: the cached account, offline, and a re-check scheduled.
        auto next = std::make_unique<Device>(dir.path(), keychain, QStringLiteral("http://127.0.0.1:9"));
        test::waitFor(next->container->notifier(accountSessionState).restoreAtStart());
        ASSERT_TRUE(next->session());
        EXPECT_TRUE(next->session()->offline);
        // The session comes from the cached account after a failed refresh, not from a
        // device-first start, so offline is set and restoredOffline is not.
        EXPECT_FALSE(next->session()->restoredOffline);
        EXPECT_TRUE(next->container->notifier(accountSessionState).isRecheckPending());
        // Being unable to reach the server is an ordinary condition and must not show up as a
        // reported failure.
        EXPECT_FALSE(next->reporter.operations.contains(QStringLiteral("auth_restore_session_refresh")));
    }
    {
        // The server refuses the tokens: signed out, tokens and the offline copy gone.
        auto next = device();
        // Starts from the valid stored tokens and replaces just the refresh token, so the server's
        // refusal is the one thing that differs from a normal start.
        SessionTokens refused = *test::waitFor(currentSession(next->client.get()));
        refused.refreshToken = QStringLiteral("no such token");
        test::waitFor(adoptSession(next->client.get(), refused));
        // The altered tokens are in the shared keychain, so a new Device meets them the way a next
        // start would.
        auto fresh = device();
        test::waitFor(fresh->container->notifier(accountSessionState).restoreAtStart());
        EXPECT_FALSE(fresh->session());
        EXPECT_EQ(keychain->size(), 0);
        // A refusal is unlike an unreachable server: the cached account goes as well, so a later
        // start without a connection cannot bring it back.
        EXPECT_FALSE(fresh->preferences.contains(kOfflineSessionKey));
    }
}

TEST_F(AccountServiceTest, ASessionTheServerEndsSignsOutWithTheNotice)
{
    auto app = device();
    // The account does not exist yet, so the sign-in is refused. The exception reaches the caller,
    // who can show it.
    EXPECT_THROW(test::waitFor(app->container->notifier(accountSessionState)
                                   .signInWithEmail(QStringLiteral("Ostrel Mac"), QStringLiteral("ed@example.com"),
                                                    QStringLiteral("long enough"))),
                 OstrelApiException);
    // No account yet: the sign-in failed and nothing changed.
    EXPECT_FALSE(app->session());
    test::waitFor(app->container->notifier(accountSessionState)
                      .signUpWithEmail(QStringLiteral("Ostrel Mac"), QStringLiteral("ed@example.com"),
                                       QStringLiteral("long enough")));
    ASSERT_TRUE(app->session());
    EXPECT_FALSE(app->container->read(sessionEndedFlag));

    // Someone else resets the password: every session of the account ends on the server.
    test::waitFor(app->service->requestPasswordReset(EmailAddress(QStringLiteral("ed@example.com"))));
    test::waitFor(app->service->resetPassword(EmailAddress(QStringLiteral("ed@example.com")),
                                              ResetCode(mailedCode(QStringLiteral("password-reset"))),
                                              NewPassword(QStringLiteral("another one"))));
    // The device learns that its session is over when it forces a refresh. The call still throws,
    // and by then the session is gone, the ended flag is set and the keychain is empty.
    EXPECT_THROW(test::waitFor(app->client->refreshSessionOnce(true)), OstrelApiException);
    EXPECT_FALSE(app->session());
    EXPECT_TRUE(app->container->read(sessionEndedFlag));
    EXPECT_EQ(keychain->size(), 0);
}

TEST_F(AccountServiceTest, WithoutAKeychainTheSessionOutlivesTheRunInThePrivatePreferencesOnly)
{
    // Switched off before the first Device exists, so registration already has to store its tokens
    // without a keychain.
    keychain->setAvailable(false);
    QString userId;
    {
        auto first = device();
        userId = test::waitFor(first->service->registerAccount({}, {}, QStringLiteral("fi@example.com"),
                                                               QStringLiteral("long enough"), std::nullopt))
                     .user.id;
        // The fallback entry is named by the prefix plus the usual token key. The failed keychain
        // write is reported, yet the registration above succeeds.
        EXPECT_TRUE(first->preferences.contains(kSessionFallbackPrefix + kSessionAccessTokenKey));
        EXPECT_TRUE(first->reporter.operations.contains(QStringLiteral("secure_storage_write_session")));
    }
    {
        auto next = device();
        test::waitFor(next->container->notifier(accountSessionState).restoreAtStart());
        // The keychain is still unavailable, so the session can only have come from the copy in
        // the preferences.
        ASSERT_TRUE(next->session());
        EXPECT_EQ(next->session()->user.id, userId);
    }
    {
        // Once the keychain answers, the copy moves into it and leaves the preferences.
        keychain->setAvailable(true);
        auto next = device();
        // No restore runs in this block; creating the Device and reading its tokens is enough to
        // move the copy.
        ASSERT_TRUE(test::waitFor(currentSession(next->client.get())));
        EXPECT_EQ(keychain->size(), 4);
        EXPECT_FALSE(next->preferences.contains(kSessionFallbackPrefix + kSessionAccessTokenKey));
    }
    // The capture covers the whole test. The quoted key would appear in a line if a JSON body with
    // tokens were written to the log.
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("\"access_token\""))) << line.toStdString();
}

TEST(AccountInputs, EachCheckKeepsWhatItShouldAndRefusesTheRestWithItsMessage)
{
    // Gives the refusal's message, or "accepted" when the value could be made. Other exception
    // types are not caught and fail the test.
    const auto message = [](const std::function<void()>& make) -> QString {
        try {
            make();
        } catch (const ValidationError& error) {
            return error.message();
        }
        return QStringLiteral("accepted");
    };
    EXPECT_EQ(EmailAddress(QStringLiteral("  Ana@Example.COM ")).value(), QStringLiteral("ana@example.com"));
    struct Case {
        std::function<void()> make;
        const char* expected;
    };
    // What is trimmed differs by type. An email with a line break at its end and a code between
    // spaces are accepted, but a PIN takes exactly four digits, so " 1234" is refused. A password
    // is never trimmed: eight spaces are a valid one.
    const std::vector<Case> cases{
        {[] { EmailAddress(QStringLiteral("   ")); }, "email is empty"},
        {[] { EmailAddress(QStringLiteral("a@b.c")); }, "invalid email"},
        {[] { EmailAddress(QStringLiteral("a@example")); }, "invalid email"},
        {[] { EmailAddress(QStringLiteral("a b@example.com")); }, "invalid email"},
        {[] { EmailAddress(QStringLiteral("a@example.com\n")); }, "accepted"},
        {[] { NewPassword(QStringLiteral("sevenab")); }, "password must be at least 8 characters"},
        {[] { NewPassword(QStringLiteral("sevenab") + QString::fromUcs4(U"\U0001F600")); }, "accepted"},
        {[] { NewPassword(QStringLiteral("        ")); }, "accepted"},
        {[] { ResetCode(QStringLiteral(" 123456 ")); }, "accepted"},
        {[] { ResetCode(QStringLiteral("12345")); }, "code must be 6 digits"},
        {[] { ResetCode(QStringLiteral("1234567")); }, "code must be 6 digits"},
        {[] { ResetCode(QStringLiteral("12345a")); }, "code must be 6 digits"},
        {[] { ProfileName(QString(32, QLatin1Char('a'))); }, "accepted"},
        {[] { ProfileName(QString(33, QLatin1Char('a'))); }, "profile name exceeds 32 characters"},
        {[] {
             // Each emoji takes two UTF-16 units, so 32 of them make 64 and are refused: the name
             // limit counts units, not visible characters.
             QString emoji;
             for (int i = 0; i < 32; ++i)
                 emoji += QString::fromUcs4(U"\U0001F600");
             // Braces are needed: with parentheses this statement would declare a variable named
             // emoji instead of making a ProfileName.
             ProfileName{emoji};
         },
         "profile name exceeds 32 characters"},
        {[] { ProfileName(QStringLiteral("a/b")); }, "profile name contains invalid characters"},
        {[] { ProfileName(QStringLiteral("  ")); }, "profile name is empty"},
        {[] { ProfilePin(QStringLiteral("1234")); }, "accepted"},
        {[] { ProfilePin(QStringLiteral("12 34")); }, "pin must be 4 digits"},
        {[] { ProfilePin(QStringLiteral(" 1234")); }, "pin must be 4 digits"},
        {[] { ProfilePin(QStringLiteral("1234\n")); }, "pin must be 4 digits"},
        {[] { ProfileId(QStringLiteral("  ")); }, "profile id is empty"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(message(c.make), QString::fromUtf8(c.expected));
    EXPECT_EQ(ProfileName(QStringLiteral("  Kids ")).value(), QStringLiteral("Kids"));
    // The try variants give an empty result where the constructors throw, which suits a check on
    // text still being typed.
    EXPECT_FALSE(tryResetCode(QStringLiteral("12")));
    EXPECT_FALSE(tryProfilePin(QStringLiteral("abcd")));
    EXPECT_TRUE(isLooseEmail(QStringLiteral("a@b.c")));
    EXPECT_FALSE(isLooseEmail(QStringLiteral("a@b")));
    EXPECT_FALSE(isLooseEmail(QStringLiteral("a b@c.d")));
    // Seven letters and one emoji reach the minimum of 8, in agreement with what NewPassword
    // accepts.
    EXPECT_TRUE(isLongEnoughPassword(QStringLiteral("sevenab") + QString::fromUcs4(U"\U0001F600")));
}

// The name a sign-in gives this device follows the platform and form factor of the user agent.
TEST(AccountInputs, TheDeviceNameFollowsThePlatformAndTheFormFactor)
{
    struct Case {
        std::optional<AppSurface> surface;
        std::optional<QString> platform;
        const char* expected;
    };
    // The form factor matters for TV but not on Linux, where desktop and TV share a name. A known
    // platform is enough without a surface; without a platform the name falls back to "Ostrel
    // Appareil", and an unknown platform on a TV gives "Ostrel TV".
    for (const Case& c : {Case{AppSurface::desktop, QStringLiteral("linux"), "Ostrel Linux"},
                          Case{AppSurface::tv, QStringLiteral("linux"), "Ostrel Linux"},
                          Case{AppSurface::tv, QStringLiteral("android"), "Ostrel Android TV"},
                          Case{AppSurface::mobile, QStringLiteral("ios"), "Ostrel iOS"},
                          Case{std::nullopt, QStringLiteral("macos"), "Ostrel Mac"},
                          Case{AppSurface::desktop, std::nullopt, "Ostrel Appareil"},
                          Case{AppSurface::tv, QStringLiteral("haiku"), "Ostrel TV"}})
        EXPECT_EQ(deviceDisplayName(c.surface, c.platform), QString::fromUtf8(c.expected));
    // Platform and surface are process-wide, so the old values are saved and put back for the
    // tests that run later. The check in between is an EXPECT, which lets the restoring lines run
    // even when it fails.
    const std::optional<QString> platform = currentPlatformName();
    const std::optional<AppSurface> surface = currentSurface();
    setCurrentPlatformName(QStringLiteral("android"));
    setCurrentSurface(AppSurface::tv);
    EXPECT_EQ(currentDeviceName(), QStringLiteral("Ostrel Android TV"));
    setCurrentPlatformName(platform);
    setCurrentSurface(surface);
}

} // namespace
} // namespace ostrel

namespace ostrel {
namespace {

TEST_F(AccountServiceTest, ProfileEditsGoThroughTheActionsWithTheirChecks)
{
    auto app = device();
    // Profile edits act on the signed-in account, so one is registered before any action is used.
    test::waitFor(app->service->registerAccount({}, {}, QStringLiteral("pe@example.com"), QStringLiteral("long enough"),
                                                std::nullopt));
    StateContainer& container = *app->container;
    const std::shared_ptr<const CreateProfileAction> create = container.read(createProfileAction);
    const std::shared_ptr<const UpdateProfileAction> update = container.read(updateProfileAction);
    // Both pointers are dereferenced below, so a null one must stop the test here.
    ASSERT_TRUE(create && update);

    // Name and avatar key are both trimmed: " Kids " is stored as "Kids" and " ocean_03 " as
    // "ocean_03". The PIN is what makes the profile protected.
    const AccountProfile kids = test::waitFor(create->call(
        {ProfileName(QStringLiteral(" Kids ")), QStringLiteral(" ocean_03 "), ProfilePin(QStringLiteral("1234"))}));
    EXPECT_EQ(kids.name, QStringLiteral("Kids"));
    EXPECT_EQ(kids.avatarKey, QStringLiteral("ocean_03"));
    EXPECT_TRUE(kids.isProtected);

    // No PIN keeps the one the profile has; no avatar keeps its avatar.
    const AccountProfile renamed = test::waitFor(
        update->call({ProfileId(kids.id), ProfileName(QStringLiteral("Children")), QString(), std::nullopt}));
    EXPECT_EQ(renamed.name, QStringLiteral("Children"));
    EXPECT_EQ(renamed.avatarKey, QStringLiteral("ocean_03"));
    EXPECT_TRUE(renamed.isProtected);

    const std::shared_ptr<const RemoveProfilePinUseCase> removePin = container.read(removeProfilePinUseCase);
    // Removing a PIN takes the account password, not the PIN itself. The wrong one is refused and
    // the profile can be opened for the second try.
    EXPECT_EQ(apiCode([&] {
                  test::waitFor(removePin->call({ProfileId(kids.id), QStringLiteral("wrong one")}));
              }),
              QStringLiteral("INVALID_ACCOUNT_PASSWORD"));
    const ProfileSummary open = test::waitFor(removePin->call({ProfileId(kids.id), QStringLiteral("long enough")}));
    // The summary holds checked types instead of plain text, so its id and name are compared
    // through value().
    EXPECT_EQ(open.id.value(), kids.id);
    EXPECT_EQ(open.name.value(), QStringLiteral("Children"));

    test::waitFor(container.read(deleteProfileUseCase)->call(ProfileId(kids.id)));
    // Asks the server directly, so the check does not depend on what the container holds about the
    // profiles.
    const QJsonObject bootstrap = test::waitFor(app->client->getJson(QStringLiteral("/v1/me/bootstrap"), true));
    for (const QJsonValue& profile : bootstrap.value(QStringLiteral("profiles")).toArray())
        EXPECT_NE(profile.toObject().value(QStringLiteral("id")).toString(), kids.id);
    // Deleting is not silent the second time: an id that is already gone answers NOT_FOUND.
    EXPECT_EQ(apiCode([&] { test::waitFor(container.read(deleteProfileUseCase)->call(ProfileId(kids.id))); }),
              QStringLiteral("NOT_FOUND"));
}

TEST(ProfileEditBody, SendsTheAvatarAndThePinOnlyWhenGiven)
{
    // An avatar of spaces counts as not given. Comparing the whole object proves that no
    // avatar_key or pin key is sent, not even an empty one, so an edit of the name leaves both as
    // they are.
    const QJsonObject bare = profileEditBody(ProfileName(QStringLiteral("Ana")), QStringLiteral("  "), std::nullopt);
    EXPECT_EQ(bare, (QJsonObject{{QStringLiteral("name"), QStringLiteral("Ana")}}));
    const QJsonObject full = profileEditBody(ProfileName(QStringLiteral("Ana")), QStringLiteral(" mint_02 "),
                                             ProfilePin(QStringLiteral("0042")));
    EXPECT_EQ(full.value(QStringLiteral("avatar_key")).toString(), QStringLiteral("mint_02"));
    // The PIN travels as text: as a number 0042 would lose its zeros and arrive as 42.
    EXPECT_EQ(full.value(QStringLiteral("pin")).toString(), QStringLiteral("0042"));
    // The id is percent-encoded as a single path segment. With a plain slash "a/b c" would name a
    // different path on the server.
    EXPECT_EQ(profilePath(ProfileId(QStringLiteral("a/b c"))), QStringLiteral("/v1/me/profiles/a%2Fb%20c"));
    // A server name the checks refuse fails the edit that answered it.
    AccountProfile odd;
    // AccountProfile holds plain strings and checks nothing, so it can carry values that ProfileId
    // and ProfileName refuse.
    odd.id = QStringLiteral("p1");
    odd.name = QStringLiteral("a/b");
    EXPECT_THROW(profileSummaryOf(odd), InvalidProfileNameError);
    odd.id = QStringLiteral("  ");
    // The name is still "a/b" here, so the empty-value error also shows that the id is checked
    // before the name.
    EXPECT_THROW(profileSummaryOf(odd), EmptyValueError);
}

TEST(ProfileJson, ATextMemberOfAnotherTypeFailsTheRead)
{
    // One member at a time has the wrong JSON type. Reading such a member as empty text would hide
    // a malformed answer, so the whole read fails.
    for (const char* json :
         {R"({"id": 7})", R"({"name": ["Ana"]})", R"({"avatar_key": true})", R"({"last_selected_at": 12})"})
        EXPECT_THROW(parseProfileJson(QJsonDocument::fromJson(json).object()), DataFormatError) << json;
    // Null is not a wrong type: it reads as absent, and the avatar takes its default. is_protected
    // is more lenient than the text members, since the text "true" does not fail and simply counts
    // as false.
    const AccountProfile nulls = parseProfileJson(
        QJsonDocument::fromJson(R"({"id": "p", "name": null, "avatar_key": null, "is_protected": "true"})").object());
    EXPECT_EQ(nulls.avatarKey, QStringLiteral("profile_red"));
    EXPECT_FALSE(nulls.isProtected);
}

TEST(OnboardingProgressMerge, KeepsEveryStepEitherSidePassedAndTheIncomingPath)
{
    using P = OnboardingFlowPath;
    struct Case {
        OnboardingProgress local, incoming, merged;
    };
    // Each step is passed if either side has passed it, and the incoming path wins unless it is
    // none. In the first row signUp stays because the incoming path is none, and the flags 1,0,0
    // and 0,0,1 merge to 1,0,1. In the last row the path changes to signUp while all three steps
    // stay passed.
    const Case cases[] = {
        {{P::signUp, true, false, false}, {P::none, false, false, true}, {P::signUp, true, false, true}},
        {{P::guest, false, false, false}, {P::signIn, false, true, false}, {P::signIn, false, true, false}},
        {{P::signIn, true, true, true}, {P::signUp, false, false, false}, {P::signUp, true, true, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mergeOnboardingProgress(c.local, c.incoming), c.merged);
}

TEST(OnboardingProgressSync, EachSaveIsOneAccountFlagPut)
{
    const OnboardingProgress progress{OnboardingFlowPath::signUp, true, false, false};
    // The time and device id are passed in, so the operation can be checked without a clock or
    // stored settings.
    const SyncOp op = onboardingProgressSyncOp(progress, Micros(5), QStringLiteral("ostrel-1"));
    EXPECT_EQ(op.kind, SyncEntity::accountFlag);
    EXPECT_EQ(op.action, SyncAction::put);
    EXPECT_EQ(op.identity, accountFlagSyncIdentity(QStringLiteral("onboarding_progress")));
    // Just the length of the operation id is checked, since its text is not known to the test.
    EXPECT_EQ(op.opId.size(), 32);
    EXPECT_EQ(op.deviceId, QStringLiteral("ostrel-1"));
    ASSERT_TRUE(op.data);
    // The progress sits under "value" inside the data. Parsing it back and comparing covers writer
    // and reader together.
    EXPECT_EQ(parseOnboardingProgress(op.data->value(QStringLiteral("value")).toObject()), progress);
}

TEST_F(AccountServiceTest, TheRememberedChoiceIsStoredAsItsThreeEntries)
{
    auto app = device();
    Preferences& prefs = app->preferences;
    const QString user = QStringLiteral("u1");
    // The profile id is trimmed before it is saved, so " p2 " is read back as "p2".
    saveProfileGate(prefs, user,
                    rememberedChoiceGate({}, QStringLiteral(" p2 "), RememberedProtectedProfileMode::returnToSelector,
                                         std::nullopt));
    EXPECT_EQ(readProfileGate(prefs, user),
              (ProfileGate{QStringLiteral("p2"), RememberedProtectedProfileMode::returnToSelector, false}));
    // A choice that was not declined leaves no entry at all, instead of storing false.
    EXPECT_FALSE(prefs.contains(rememberedProfileDeclinedKey(user)));
    // Unticked: declined, and nothing remembered.
    saveProfileGate(prefs, user,
                    rememberedChoiceGate(readProfileGate(prefs, user), std::nullopt,
                                         RememberedProtectedProfileMode::promptPin, true));
    // readBool is compared with true, so a missing entry fails this check as a stored false would.
    EXPECT_EQ(prefs.readBool(rememberedProfileDeclinedKey(user)), true);
    // Declining has to remove the entries saved above, or the next start would still find a
    // remembered profile.
    EXPECT_FALSE(prefs.contains(rememberedProfileKey(user)));
    EXPECT_FALSE(prefs.contains(rememberedProfileModeKey(user)));
    prefs.setText(rememberedProfileModeKey(user), QStringLiteral("ReturnToSelector"));
    // A mode stored with this capitalised spelling reads as promptPin: it neither fails nor passes
    // for returnToSelector, so unclear text leads to the choice that asks for the PIN.
    EXPECT_EQ(readProfileGate(prefs, user).mode, RememberedProtectedProfileMode::promptPin);
}

} // namespace
} // namespace ostrel
