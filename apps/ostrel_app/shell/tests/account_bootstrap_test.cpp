// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The signed-in account's bootstrap against the fake makers' server: fetched and copied to
// the device, the copy used when the server is away but never over a refused session; which
// profile can open at start; and the legal acceptance told to the server once per account.
#include "sessions_test_support.h"
#include "shell/account_bootstrap.h"
#include "shell/legal_acceptance.h"

#include <QJsonDocument>

namespace ostrel {
namespace {

using test::FakeResponse;

// One reply body shared by the tests below. The bare 7 among the profiles is there to be skipped,
// p1 is protected while p2 leaves the flag out, and the password under sources gives the copy test
// a value to search for. No profile is called p9, which the test of the forgotten profile relies
// on.
const QByteArray kBootstrap = R"({"user": {"id": "acc-1", "email": "a@example.com"},
    "profiles": [7, {"id": "p1", "name": "Kid", "is_protected": true}, {"id": "p2", "name": "Me"}],
    "account_settings": {"limit_playback_to_one_device_at_a_time": true},
    "sources": [{"source_id": "s1", "config_values": {"password": "hunter2"}}],
    "recent_device_count": 2})";

class AccountBootstrapTest : public ::testing::Test {
protected:
    // An error ends the loading just as data does, so callers check hasData before they use the
    // value.
    AsyncValue<std::optional<AccountBootstrap>> settle()
    {
        test::waitUntil([&] { return !run.container->read(accountBootstrapState).isLoading(); });
        return run.container->read(accountBootstrapState);
    }

    test::SessionsRun run;
};

TEST_F(AccountBootstrapTest, ASignedInAccountGetsItsBootstrapAndLeavesACopyWithoutItsSources)
{
    // Two layers are checked: the state has settled with data, and the optional inside that data
    // is empty. Being signed out is therefore a normal answer and not an error.
    const AsyncValue<std::optional<AccountBootstrap>> signedOut = settle();
    ASSERT_TRUE(signedOut.hasData());
    EXPECT_FALSE(*signedOut.dataValue()) << "signed out: none";
    // The reply is registered before the sign-in, so it is in place for the request that the
    // sign-in leads to.
    run.server.requireBearer("GET", "/v1/me/bootstrap", FakeResponse::json(kBootstrap));
    run.signInWithProfile();
    const AsyncValue<std::optional<AccountBootstrap>> value = settle();
    ASSERT_TRUE(value.hasData()) << detail::describeError(value.error()).toStdString();
    const std::optional<AccountBootstrap> bootstrap = *value.dataValue();
    ASSERT_TRUE(bootstrap);
    EXPECT_EQ(bootstrap->user.id, QStringLiteral("acc-1"));
    ASSERT_EQ(bootstrap->profiles.size(), 2) << "the item that is not an object is skipped";
    EXPECT_TRUE(bootstrap->profiles[0].isProtected);
    EXPECT_TRUE(bootstrap->accountSettings.limitPlaybackToOneDevice);
    EXPECT_EQ(bootstrap->recentDeviceCount, 2);
    EXPECT_EQ(run.container->read(accountProfiles).size(), 2);
    // The stored text is read raw and not through a parser, which could hide a leftover field by
    // ignoring it.
    const std::optional<QString> copy = run.preferences.readText(offlineBootstrapKey(QStringLiteral("acc-1")));
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->contains(QStringLiteral("sources")));
    // The password is looked for by value as well, so it would be found even if it were kept under
    // another key.
    EXPECT_FALSE(copy->contains(QStringLiteral("hunter2")));
}

TEST_F(AccountBootstrapTest, TheDevicesCopyStandsInWhenTheServerIsAwayButNotWhenItRefusesTheSession)
{
    // copy says whether the device holds a copy before the sign-in, and usesCopy whether the
    // bootstrap is expected to come from it.
    struct Case {
        const char* name;
        int status; // 0: the session is offline and nothing is asked
        bool copy;
        bool usesCopy;
    };
    // The two rows with a copy and an error status differ in the status alone: 500 falls back to
    // the copy, while 403 ends without data although the copy is there.
    for (const Case& c : {Case{"server error, copy", 500, true, true}, Case{"server error, no copy", 500, false, false},
                          Case{"refused", 403, true, false}, Case{"offline session", 0, true, true}}) {
        SCOPED_TRACE(c.name);
        // Each row gets its own run, so a copy, a registered reply or a request count from one row
        // cannot affect the next.
        test::SessionsRun fresh;
        if (c.copy)
            writeOfflineBootstrap(fresh.preferences, QJsonDocument::fromJson(kBootstrap).object());
        if (c.status)
            fresh.server.requireBearer("GET", "/v1/me/bootstrap", FakeResponse::json(R"({"code":"X"})", c.status));
        fresh.signInWithProfile();
        // The session is replaced by an offline one for the same user id, acc-1, so the copy
        // written above still belongs to the account.
        if (!c.status)
            fresh.container->notifier(accountSessionState)
                .setSession(AccountSession{AccountUser{QStringLiteral("acc-1"), std::nullopt}, true});
        test::waitUntil([&] { return !fresh.container->read(accountBootstrapState).isLoading(); });
        const AsyncValue<std::optional<AccountBootstrap>> value = fresh.container->read(accountBootstrapState);
        // A row that does not use the copy must end with no data at all; data holding an empty
        // optional would mean signed out.
        EXPECT_EQ(value.hasData(), c.usesCopy) << detail::describeError(value.error()).toStdString();
        if (c.usesCopy) {
            ASSERT_TRUE(*value.dataValue());
            EXPECT_EQ((*value.dataValue())->profiles.size(), 2);
        }
        // No request was made, so the two profiles seen above can have come from the copy alone.
        if (!c.status)
            EXPECT_EQ(fresh.server.requestCount(QStringLiteral("/v1/me/bootstrap")), 0);
    }
}

TEST_F(AccountBootstrapTest, ARememberedProfileTheAccountNoLongerHasIsForgottenAndTheChoiceAsked)
{
    // p9 is not among the profiles of kBootstrap. The id, the mode and the declined flag are three
    // separate keys, each ending in the account id, so each can be kept or removed on its own.
    run.preferences.setText(QStringLiteral("account.remembered_profile.acc-1"), QStringLiteral("p9"));
    run.preferences.setText(QStringLiteral("account.remembered_profile_mode.acc-1"), QStringLiteral("promptPin"));
    run.preferences.setBool(QStringLiteral("account.remembered_profile_declined.acc-1"), true);
    run.server.requireBearer("GET", "/v1/me/bootstrap", FakeResponse::json(kBootstrap));
    run.signInWithProfile();
    // The sign-in helper leaves a profile selected. With a current profile the boot state would be
    // ready, and the remembered one would not decide anything.
    run.container->notifier(activeProfileState).setState(std::nullopt);
    // Whether p9 is gone can be told once the account's profile list is in, so the bootstrap has
    // to settle before the boot state is read.
    ASSERT_TRUE(settle().hasData());
    EXPECT_EQ(run.container->read(profileBootState).status, ProfileBootStatus::selectionRequired);
    EXPECT_FALSE(run.preferences.readText(QStringLiteral("account.remembered_profile.acc-1")).has_value());
    EXPECT_FALSE(run.preferences.readText(QStringLiteral("account.remembered_profile_mode.acc-1")).has_value());
    // Forgetting the profile removes its id and mode but leaves the declined flag as it was.
    EXPECT_EQ(run.preferences.readBool(QStringLiteral("account.remembered_profile_declined.acc-1")), true);
}

TEST(ProfileBoot, TheRememberedProfileOpensAtOnceUnlessItIsGoneOrAsksForItsPin)
{
    using S = ProfileBootStatus;
    using M = RememberedProtectedProfileMode;
    // p9 is in neither set, which makes it the profile that is gone. p2 is in the first set alone,
    // so it opens without a PIN.
    const QSet<QString> profiles{QStringLiteral("p1"), QStringLiteral("p2")};
    const QSet<QString> protectedOnes{QStringLiteral("p1")};
    struct Case {
        const char* name;
        bool current;
        std::optional<QString> remembered;
        M mode;
        ProfileBootState expected;
    };
    // The mode matters for a protected profile alone: p1 with promptPin gives pinRequired and
    // names p1, and with returnToSelector it gives selectionRequired and names nobody. p2 has
    // promptPin too, yet it is ready at once.
    const Case cases[] = {
        {"a current profile", true, std::nullopt, M::promptPin, {S::ready, std::nullopt}},
        {"nothing remembered", false, std::nullopt, M::promptPin, {S::selectionRequired, std::nullopt}},
        {"remembered but gone", false, QStringLiteral("p9"), M::promptPin, {S::selectionRequired, std::nullopt}},
        {"remembered, open", false, QStringLiteral("p2"), M::promptPin, {S::ready, std::nullopt}},
        {"remembered, protected", false, QStringLiteral("p1"), M::promptPin, {S::pinRequired, QStringLiteral("p1")}},
        {"protected, back to the list",
         false,
         QStringLiteral("p1"),
         M::returnToSelector,
         {S::selectionRequired, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileBootInputs inputs{c.current, profiles, ProfileGate{c.remembered, c.mode, false}, protectedOnes};
        EXPECT_EQ(decideProfileBootState(inputs), c.expected);
    }
}

TEST(ProfileGateTest, TheModeIsReturnToSelectorOnlyWhenStoredExactlySo)
{
    test::SessionsRun run;
    // The id is trimmed, so "  p1 " reads as p1. The mode is compared with its case, so the
    // all-lowercase spelling falls back to promptPin.
    run.preferences.setText(QStringLiteral("account.remembered_profile.u1"), QStringLiteral("  p1 "));
    run.preferences.setText(QStringLiteral("account.remembered_profile_mode.u1"), QStringLiteral("returntoselector"));
    EXPECT_EQ(readProfileGate(run.preferences, QStringLiteral("u1")),
              (ProfileGate{QStringLiteral("p1"), RememberedProtectedProfileMode::promptPin, false}));
    run.preferences.setText(QStringLiteral("account.remembered_profile_mode.u1"), QStringLiteral("returnToSelector"));
    // An id of blanks counts as none remembered, but the mode is still read: the two keys do not
    // depend on each other.
    run.preferences.setText(QStringLiteral("account.remembered_profile.u1"), QStringLiteral(" "));
    EXPECT_EQ(readProfileGate(run.preferences, QStringLiteral("u1")),
              (ProfileGate{std::nullopt, RememberedProtectedProfileMode::returnToSelector, false}));
}

TEST(LegalAcceptance, TheServerHearsOfTheAcceptanceOncePerAccount)
{
    test::SessionsRun run;
    run.server.requireBearer("POST", "/v1/me/legal-acceptance", FakeResponse::json("{}"));
    run.signInWithProfile();
    const QString key = legalReportedVersionKey(QStringLiteral("acc-1"));
    const auto posts = [&] { return run.server.requestCount(QStringLiteral("/v1/me/legal-acceptance")); };
    const auto service = std::make_shared<LegalAcceptanceService>(run.client);

    // The fourth argument, when given, outweighs the last one: false with true sends nothing here,
    // and true with false sends below. With nullopt the last argument decides, so false sends
    // nothing and true, at the end of the test, does send.
    test::waitFor(recordLegalAcceptance(service, &run.preferences, QStringLiteral("acc-1"), false, true));
    test::waitFor(recordLegalAcceptance(service, &run.preferences, QStringLiteral("acc-1"), std::nullopt, false));
    EXPECT_EQ(posts(), 0) << "never when not forced and not accepted, nor when told not to";

    test::waitFor(recordLegalAcceptance(service, &run.preferences, QStringLiteral("acc-1"), true, false));
    // This has to stop the test on failure, because front() below needs at least one recorded
    // request.
    ASSERT_EQ(posts(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(run.server.requests(QStringLiteral("/v1/me/legal-acceptance")).front().body)
                  .object()
                  .value(QStringLiteral("version")),
              QStringLiteral("2026-09-30"));
    // The version is stored under the account's key once the server has taken it; that entry is
    // what keeps the next call from posting again.
    EXPECT_EQ(run.preferences.readText(key), QStringLiteral("2026-09-30"));
    test::waitFor(recordLegalAcceptance(service, &run.preferences, QStringLiteral("acc-1"), true, true));
    EXPECT_EQ(posts(), 1) << "already recorded for this account";

    // A failure is only logged; the next trigger tries again.
    run.preferences.remove(key);
    // The same route now answers 500. The stored version was removed first, as the call would
    // otherwise end before it reached the server.
    run.server.requireBearer("POST", "/v1/me/legal-acceptance", FakeResponse::json(R"({"code":"X"})", 500));
    test::waitFor(recordLegalAcceptance(service, &run.preferences, QStringLiteral("acc-1"), std::nullopt, true));
    // The count covers the whole run: the one accepted post from before and this refused one.
    EXPECT_EQ(posts(), 2);
    EXPECT_FALSE(run.preferences.readText(key).has_value());
    EXPECT_TRUE(run.log.lines().filter(QStringLiteral("[Ostrel][shell] legal: acceptance not recorded yet: ")).size() ==
                1);
}

} // namespace
} // namespace ostrel
