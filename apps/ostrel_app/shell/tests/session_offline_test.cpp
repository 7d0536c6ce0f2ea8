// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The account kept offline while the makers' server is away, and tried again on the 5, 10, 20,
// then 30 s schedule until it answers.
#include "account/account_scope.h"

#include "sessions_test_support.h"

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// Takes an account session through losing the server, re-checking and recovering or ending, on a
// fake clock so the schedule costs no real waiting. Each fixture test starts signed in;
// markSessionOffline queues a re-check on run.scheduler, and fireRecheck advances to it and waits
// for the fake server's answer. One plain test covers the delay function alone, and the last one
// covers the delayed notice, which runs on the same scheduler.
class SessionOfflineTest : public ::testing::Test {
protected:
    SessionOfflineTest() { run.signInWithProfile(); }
    AccountSessionNotifier& session() { return run.container->notifier(accountSessionState); }
    // Fires the pending re-check and waits until the server answered it.
    void fireRecheck(Millis delay)
    {
        // Read before the clock moves, because advancing may already start the request.
        const int before = run.server.refreshCount();
        run.scheduler.advance(delay);
        // Both halves are needed: the count rises once the server has the request, when the reply
        // may still be unhandled, and the in-flight flag is also false before the request starts.
        ASSERT_TRUE(waitUntil([&] { return run.server.refreshCount() > before && !session().isReconnectInFlight(); }));
    }
    SessionsRun run;
};

TEST(RecheckSchedule, DelaysGrowToThirtySeconds)
{
    RecheckBackoff backoff;
    QList<qint64> delays;
    // Each call both returns a delay and counts an attempt, so attempts reaches 6 shows that
    // counting goes on after the delay stops at 30 s.
    for (int i = 0; i < 6; ++i)
        delays << onlineRecheckDelay(backoff).count();
    EXPECT_EQ(delays, (QList<qint64>{5000, 10000, 20000, 30000, 30000, 30000}));
    EXPECT_EQ(backoff.attempts, 6);
}

TEST_F(SessionOfflineTest, TheServerIsTriedAgainOnTheScheduleUntilItAnswers)
{
    session().markSessionOffline();
    // Marking twice must change nothing: still one log line and one pending re-check, due in 5 s.
    session().markSessionOffline();
    EXPECT_EQ(run.log.count(u"[Ostrel][account] session: server lost, session kept offline"_qs), 1);
    EXPECT_TRUE(run.session()->offline);
    EXPECT_FALSE(run.session()->restoredOffline);
    EXPECT_EQ(run.scheduler.pendingCount(), 1);
    EXPECT_EQ(run.scheduler.nextDelay(), 5s);

    run.server.failRefresh(FakeResponse::text("bad gateway", 502));
    fireRecheck(5s);
    // The prefix is counted after the first failed re-check, which must log it exactly once.
    EXPECT_EQ(run.log.count(u"[Ostrel][account] session: still offline:"_qs), 1);
    // The 5 s re-check has failed already, so these are the waits that follow. Each failure must
    // leave exactly one new re-check queued; after the loop five have failed and the sixth is due
    // in 30 s.
    for (Millis next : {10s, 20s, 30s, 30s}) {
        EXPECT_EQ(run.scheduler.nextDelay(), next);
        EXPECT_EQ(run.scheduler.pendingCount(), 1);
        fireRecheck(next);
    }
    EXPECT_TRUE(run.session()->offline);

    run.server.stopFailingRefresh();
    fireRecheck(30s);
    EXPECT_TRUE(run.log.contains(u"[Ostrel][account] session: server back, session restored"_qs));
    EXPECT_FALSE(run.session()->offline);
    EXPECT_FALSE(session().isRecheckPending());
    // With attempts back at 0, the next loss starts again from 5 s.
    EXPECT_EQ(session().recheckBackoff().attempts, 0);
}

TEST_F(SessionOfflineTest, RecheckNowRunsOnlyAPendingRecheck)
{
    // Nothing is pending while the session is online, so this call must send no refresh.
    session().recheckOnlineNow();
    EXPECT_EQ(run.server.refreshCount(), 0);
    session().markSessionOffline();
    session().recheckOnlineNow();
    // The clock is not advanced here, so the one refresh counted below comes from the call itself.
    ASSERT_TRUE(waitUntil([&] { return !session().isReconnectInFlight() && !run.session()->offline; }));
    EXPECT_EQ(run.server.refreshCount(), 1);
}

TEST_F(SessionOfflineTest, ASessionRefusedWhileOfflineEndsAndNothingIsKeptOffline)
{
    // The scope of the user's local data follows the session and the profile.
    EXPECT_EQ(run.container->read(signedInAccountId), u"acc-1"_qs);
    EXPECT_EQ(run.container->read(currentProfileId), u"prof-1"_qs);
    session().markSessionOffline();
    EXPECT_EQ(run.container->read(signedInAccountId), u"acc-1"_qs);
    // Unlike the 502 above, a revoked token is a definite refusal: the session ends instead of
    // staying offline for another try.
    run.server.revokeRefreshToken(run.server.latestSession()->refreshToken);
    fireRecheck(5s);
    EXPECT_EQ(run.session(), std::nullopt);
    EXPECT_EQ(run.container->read(signedInAccountId), std::nullopt);
    EXPECT_FALSE(session().isRecheckPending());
    // With no session left there is nothing to keep offline, so no re-check may be queued.
    session().markSessionOffline();
    EXPECT_EQ(run.scheduler.pendingCount(), 0);
}

TEST_F(SessionOfflineTest, NothingIsMarkedWhileSigningOut)
{
    session().setSigningOut(true);
    // While the signing-out flag is set, this call neither changes the session nor queues a
    // re-check.
    session().markSessionOffline();
    EXPECT_FALSE(run.session()->offline);
    EXPECT_EQ(run.scheduler.pendingCount(), 0);
}

TEST_F(SessionOfflineTest, TheNoticeShowsOnlyAfterThreeSecondsOfTheFirstArm)
{
    auto& notice = run.container->notifier(homeFeedSlowFlag);
    notice.armOfflineNotice();
    run.scheduler.advance(2s);
    // The second arm must not restart the wait: 2 s + 999 ms is 2999 ms after the first arm, still
    // hidden, and 1 ms more reaches 3 s. A restart would put it off to 5 s.
    notice.armOfflineNotice();
    run.scheduler.advance(999ms);
    EXPECT_FALSE(run.container->read(homeFeedSlowFlag));
    run.scheduler.advance(1ms);
    EXPECT_TRUE(run.container->read(homeFeedSlowFlag));
    notice.clearOfflineNotice();
    EXPECT_FALSE(run.container->read(homeFeedSlowFlag));

    notice.armOfflineNotice();
    run.scheduler.advance(2s);
    notice.clearOfflineNotice(); // the fetch finished in time
    // Goes well past the 3 s mark, so a wait that outlived the clear at 2 s would show up here.
    run.scheduler.advance(10s);
    EXPECT_FALSE(run.container->read(homeFeedSlowFlag));
}

} // namespace
