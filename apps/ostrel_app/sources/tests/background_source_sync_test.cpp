// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/background_source_sync.h"

#include "clock/fake_clock.h"
#include "sources/source_exception.h"
#include "sources/tests/fake_source_sync_environment.h"
#include "support/log_capture.h"
#include "support/qt_print.h"
#include "support/test_gate.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>

#include <deque>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// Divides to whole milliseconds before formatting, so any part below a millisecond is dropped. The
// fixture's clock starts at 1,800,000,000,000,000 µs, a whole number of milliseconds, so a time
// written this way and read back is exact; the 12 h boundary test depends on that.
QString iso(Micros at)
{
    return QDateTime::fromMSecsSinceEpoch(at.count() / 1000, Qt::UTC).toString(Qt::ISODateWithMs);
}

// Jobs wait here until the test lets each one end with its outcome.
class JobGate {
public:
    // A non-null error wins over the result: run() rethrows it and the result is never looked at.
    struct Outcome {
        IndexJobResult result;
        std::exception_ptr error;
    };

    // Notes the request before it waits, so a test can count the jobs that have started while they
    // are still held. The outcome is taken after the gate opens, so outcomes go to jobs in the
    // order they pass the gate, not the order they were started.
    QCoro::Task<IndexJobResult> run(IndexJobRequest request)
    {
        requests.push_back(request);
        co_await gate.wait();
        Outcome next = takeOutcome();
        if (next.error)
            std::rethrow_exception(next.error);
        co_return next.result;
    }
    // Lets the job that has waited longest go on and leaves the gate closed for the next one,
    // which is how a test steps through consecutive passes.
    void releaseOne() { gate.releaseOldest(); }

    // Closed while a test holds the jobs.
    TestGate gate{true};
    // Used from the front, one per finished job. Once it runs out, jobs succeed with the default
    // result, so a test queues just the outcomes that differ.
    std::deque<Outcome> outcomes;
    std::vector<IndexJobRequest> requests;

private:
    Outcome takeOutcome()
    {
        // The default is a success with 6 films and 4 series, the counts the first test then finds
        // in the record.
        if (outcomes.empty())
            return {IndexJobResult{10, 6, 4, 0, 20, std::nullopt}, nullptr};
        Outcome next = outcomes.front();
        outcomes.pop_front();
        return next;
    }
};

// A playback answer once the gate lets it through.
QCoro::Task<QList<ActivePlayback>> answerAfter(std::shared_ptr<JobGate> gate)
{
    // The job's result is thrown away; the call is made for its wait at the gate. The coroutine
    // holds its own shared_ptr, so the gate outlives the test's interest in the answer.
    co_await gate->run({});
    co_return QList<ActivePlayback>{{"x", false}};
}

// The code is passed for both arguments of the exception, so a test can compare the stored error,
// the notice and the report against one string.
std::exception_ptr failureWith(const QString& code) { return std::make_exception_ptr(SourceException(code, code)); }

// Joins the real controller to a fake environment, clock and scheduler, with one Xtream source
// (x1) and one M3U source (m1). A test starts a sync, the environment hands its index job to the
// gate, and the test then reads the record, notices and timers that came of it. Each test gets a
// fresh set.
class SourceSyncTest : public ::testing::Test {
protected:
    SourceSyncTest()
    {
        SourceRecord x;
        x.id = QStringLiteral("x1");
        x.name = QStringLiteral("Panel");
        x.type = SourceKind::xtream();
        x.isActive = true;
        x.configValues = {{"baseUrl", "http://panel.test"}, {"username", "u"}, {"password", "p"}};
        records[x.id] = x;
        // Copied from x1, so m1 is active and has the same name; id, type and configuration are
        // what differ. Neither record has an index time yet, so both are due from the start.
        SourceRecord m = x;
        m.id = QStringLiteral("m1");
        m.type = SourceKind::m3u();
        m.configValues = {{"m3uUrl", "http://list.test/a.m3u"}};
        records[m.id] = m;

        // Progress is reported before the job reaches the gate, so a held run already has its
        // entry in the progress map. The lambda captures the fixture, which therefore has to
        // outlive every job.
        env->job = [this](IndexJobRequest request, IndexProgressSink progress) {
            if (progress)
                progress({request.sourceId, 3, 2});
            return jobs.run(std::move(request));
        };
        sync = std::make_shared<BackgroundSourceSync>(env, clock, scheduler, SourceSyncTiming{}, 7);
    }

    // Drops whatever the sync throws, because tests of failing runs read the outcome from the
    // record, the notices and the timers. Call runSourceSync directly where an exception should
    // fail the test.
    void run(const QString& id, bool force = false)
    {
        try {
            waitFor(sync->runSourceSync(id, force), 5s);
        } catch (...) {
        }
    }

    FakeClock clock{Micros(1'800'000'000'000'000)};
    // Built on the clock above, so the clock has to be declared first.
    FakeScheduler scheduler{clock};
    std::shared_ptr<FakeSourceSyncEnvironment> env = std::make_shared<FakeSourceSyncEnvironment>();
    // An alias of the environment's own map: a test that edits or erases a record here changes
    // what the controller finds at its next lookup. It has to stay below env, which it is
    // initialised from.
    std::map<QString, SourceRecord>& records = env->records;
    JobGate jobs;
    // Declared last and so released first, while the environment, scheduler and clock it was given
    // still exist.
    std::shared_ptr<BackgroundSourceSync> sync;
};

TEST_F(SourceSyncTest, ARunShowsItsTaskWritesTheRecordAndRequestsJoinIt)
{
    jobs.gate.close();
    // The four requests are started without waiting for any of them. The first owns the run, the
    // unforced second joins it, and the two forced ones ask for a newer pass than the one under
    // way.
    QCoro::Task<void> first = sync->runSourceSync(QStringLiteral("x1"));
    QCoro::Task<void> second = sync->runSourceSync(QStringLiteral("x1"));
    QCoro::Task<void> forced1 = sync->runSourceSync(QStringLiteral("x1"), true);
    QCoro::Task<void> forced2 = sync->runSourceSync(QStringLiteral("x1"), true);
    // One job at the gate for four requests shows that the others did not start jobs of their own.
    ASSERT_EQ(jobs.gate.waiting(), 1);
    EXPECT_TRUE(sync->isSourceSyncInFlight(QStringLiteral("x1")));
    EXPECT_EQ(env->shownTasks, QStringList{"sync:catalog:x1|Indexing Panel"});
    // Both states are written before the job ends, so the record already shows the sync while the
    // gate holds it.
    EXPECT_EQ(records["x1"].indexState, SourceIndexState::syncing);
    EXPECT_EQ(records["x1"].episodeIndexState, SourceIndexState::syncing);
    EXPECT_EQ(jobs.requests[0].timeoutMs, 45000);
    EXPECT_EQ(jobs.requests[0].userAgent, u"UA/1");
    jobs.releaseOne();
    // Two forced requests during the run give exactly one more forced pass.
    ASSERT_EQ(jobs.gate.waiting(), 1);
    jobs.releaseOne();
    waitFor(std::move(first), 5s);
    waitFor(std::move(second), 5s);
    waitFor(std::move(forced1), 5s);
    waitFor(std::move(forced2), 5s);
    // The first pass plus one shared forced pass. Four jobs here would mean that requests no
    // longer join.
    EXPECT_EQ(jobs.requests.size(), 2u);
    EXPECT_FALSE(sync->isSourceSyncInFlight(QStringLiteral("x1")));
    // Each pass takes its notice away when it ends, so the same key appears twice.
    EXPECT_EQ(env->removedTasks, QStringList({"sync:catalog:x1", "sync:catalog:x1"}));
    EXPECT_EQ(env->revisions, 2);
    const SourceRecord& r = records["x1"];
    EXPECT_EQ(r.indexState, SourceIndexState::ready);
    EXPECT_EQ(r.indexVersion, 6);
    EXPECT_EQ(r.lastIndexMovieCount, 6);
    EXPECT_EQ(r.lastIndexSeriesCount, 4);
    // The clock was never moved, so the index time equals the current time.
    EXPECT_EQ(r.lastIndexedAt, iso(clock.now()));
    EXPECT_EQ(r.episodeIndexState, SourceIndexState::ready);
    // The map holds one source while the job reports and is empty after the last pass; an entry
    // left behind would show as a last size of 1.
    EXPECT_EQ(env->progressSizes.first(), 1);
    EXPECT_EQ(env->progressSizes.last(), 0);

    // Freshly indexed: an unforced request does nothing.
    run(QStringLiteral("x1"));
    EXPECT_EQ(jobs.requests.size(), 2u);
}

TEST_F(SourceSyncTest, RulesForWhenASourceIsDue)
{
    // A copy, so the variations below leave the fixture's record alone. It is made fully indexed
    // first, so that each later check changes one thing and the answer can be put down to that
    // thing.
    SourceRecord r = records["x1"];
    r.indexVersion = 6;
    r.indexState = SourceIndexState::ready;
    r.episodeIndexState = SourceIndexState::ready;
    const Micros now = clock.now();
    // The limit is exclusive: at exactly 12 h the source is still fresh, and one microsecond more
    // makes it due.
    r.lastIndexedAt = iso(now - 12h);
    EXPECT_FALSE(sourceNeedsIndexingNow(r, false, now, true));
    EXPECT_TRUE(sourceNeedsIndexingNow(r, false, now + 1us, true));
    // With both flags set the source is due. With only the second set it is not, even at index
    // version 5, which the next check shows to be due when nothing holds it back.
    EXPECT_TRUE(sourceNeedsIndexing(r, true, true, now, true));
    EXPECT_FALSE(sourceNeedsIndexing(copySourceRecord(r, {.indexVersion = 5}), false, true, now, true));
    EXPECT_TRUE(sourceNeedsIndexingNow(copySourceRecord(r, {.indexVersion = 5}), false, now, true));
    // An index time an hour ahead, as a device with a wrong clock could write, counts as fresh. A
    // text that is no date counts as never indexed and makes the source due.
    EXPECT_FALSE(sourceNeedsIndexingNow(copySourceRecord(r, {.lastIndexedAt = iso(now + 1h)}), false, now, true));
    EXPECT_TRUE(
        sourceNeedsIndexingNow(copySourceRecord(r, {.lastIndexedAt = QStringLiteral("yesterday")}), false, now, true));
    // A leftover episode state makes the source due only when the last flag is true; the same
    // record with the flag false is left alone.
    const SourceRecord episodes = copySourceRecord(r, {.episodeIndexState = SourceIndexState::syncing});
    EXPECT_TRUE(sourceNeedsIndexingNow(episodes, false, now, true));
    EXPECT_FALSE(sourceNeedsIndexingNow(episodes, false, now, false));
    // Stale is due at once although the index time is within 12 h, whereas empty is a finished
    // result and waits like ready does.
    EXPECT_TRUE(
        sourceNeedsIndexingNow(copySourceRecord(r, {.indexState = SourceIndexState::stale}), false, now, false));
    EXPECT_FALSE(
        sourceNeedsIndexingNow(copySourceRecord(r, {.indexState = SourceIndexState::empty}), false, now, false));

    // An error code next to nonzero counts gives stale and keeps the code. Without a code, zero
    // counts give empty, which is not an error.
    const SourceRecord stale = applyIndexResult(r, 0, "T", QStringLiteral("CONNECTION_LIMIT"), 5, 1);
    EXPECT_EQ(stale.indexState, SourceIndexState::stale);
    EXPECT_EQ(stale.lastIndexError, u"CONNECTION_LIMIT");
    EXPECT_EQ(applyIndexResult(r, 0, "T", std::nullopt, 0, 0).indexState, SourceIndexState::empty);
}

TEST_F(SourceSyncTest, FailuresRetryOnTheirSchedulesAndTheNoticeComesWhenItShould)
{
    // One outcome for the forced run and one for each of the three retries.
    for (int i = 0; i < 4; ++i)
        jobs.outcomes.push_back({{}, failureWith(QStringLiteral("HTTP_500"))});
    run(QStringLiteral("x1"), true);
    EXPECT_EQ(records["x1"].indexState, SourceIndexState::error);
    EXPECT_EQ(records["x1"].lastIndexError, u"HTTP_500");
    EXPECT_EQ(records["x1"].lastEpisodeIndexError, u"HTTP_500");
    EXPECT_EQ(env->errorNotices, QStringList{"HTTP_500"}); // first failure only
    EXPECT_EQ(env->reported.size(), 1);
    std::vector<Millis> delays;
    for (int i = 0; i < 3; ++i) {
        // The delay is read before the scheduler is advanced by it, since firing the timer uses it
        // up. Round i ends with i + 2 jobs in total: the forced run, then one retry per round, so
        // 2, 3 and 4.
        ASSERT_TRUE(sync->hasRetryTimer(QStringLiteral("x1"))) << i;
        delays.push_back(scheduler.nextDelay());
        scheduler.advance(scheduler.nextDelay());
        EXPECT_TRUE(test::spinUntil([&] { return jobs.requests.size() == std::size_t(i + 2); }));
    }
    EXPECT_EQ(delays, std::vector<Millis>({30s, 2min, 10min}));
    // The fourth failure finds no delay left after 30 s, 2 min and 10 min, so the count reaches 4
    // and no timer is set.
    EXPECT_TRUE(test::spinUntil([&] { return sync->retryCount(QStringLiteral("x1")) == 4; }));
    EXPECT_FALSE(sync->hasRetryTimer(QStringLiteral("x1")));
    // The three failed retries added no further notice.
    EXPECT_EQ(env->errorNotices.size(), 1);

    // A source that already has entries keeps serving them: stale, not passed on.
    env->hasEntries = true;
    jobs.outcomes.push_back({{}, failureWith(QStringLiteral("HTTP_500"))});
    // Called without run(), which would hide an exception: if the failure were passed on, the test
    // would fail here.
    waitFor(sync->runSourceSync(QStringLiteral("m1"), true), 5s);
    EXPECT_EQ(records["m1"].indexState, SourceIndexState::stale);
}

TEST_F(SourceSyncTest, ConnectionLimitBacksOffFiveTimesWithABlockThenGivesUp)
{
    LogCapture log;
    // An ordinary retry pending is replaced by the connection-limit one: one timer per source.
    sync->scheduleSyncRetry(QStringLiteral("x1"));
    EXPECT_EQ(scheduler.pendingCount(), 1);
    // The first run and five retries, all refused with the same code.
    for (int i = 0; i < 6; ++i)
        jobs.outcomes.push_back({{}, failureWith(QStringLiteral("CONNECTION_LIMIT"))});
    run(QStringLiteral("x1"), true);
    std::vector<Millis> delays;
    for (int i = 0; i < 5; ++i) {
        // Stays at 1 from the first round on, so the ordinary retry set above did not survive
        // beside the new one.
        ASSERT_EQ(scheduler.pendingCount(), 1) << i;
        const auto block = sync->blocks().find(QStringLiteral("x1"));
        ASSERT_NE(block, sync->blocks().end()) << i;
        EXPECT_EQ(block->second.reason, SourceIndexWaitReason::connectionLimit);
        // The block ends exactly when the retry fires, so the shown wait and the timer agree: in
        // the first round until is since plus 2 min.
        EXPECT_EQ(block->second.until, block->second.since + std::chrono::duration_cast<Micros>(scheduler.nextDelay()));
        // Unlike an HTTP_500, which is shown at the first failure, a connection limit stays quiet
        // as long as a retry is still to come.
        EXPECT_TRUE(env->errorNotices.isEmpty()) << i;
        delays.push_back(scheduler.nextDelay());
        scheduler.advance(scheduler.nextDelay());
        EXPECT_TRUE(test::spinUntil([&] { return jobs.requests.size() == std::size_t(i + 2); }));
    }
    // Six failures, the first run and five retries, use up the five delays. Giving up also removes
    // the block and shows the notice once.
    EXPECT_TRUE(test::spinUntil([&] { return sync->connectionLimitCount(QStringLiteral("x1")) == 6; }));
    EXPECT_EQ(delays, std::vector<Millis>({2min, 5min, 15min, 30min, 60min}));
    EXPECT_EQ(scheduler.pendingCount(), 0);
    EXPECT_TRUE(sync->blocks().empty());
    EXPECT_EQ(env->errorNotices, QStringList{"CONNECTION_LIMIT"});
    EXPECT_TRUE(
        log.contains(QStringLiteral("[Ostrel][sources] index: x1: provider connection limit, retry 5 in 60 min")));
}

TEST_F(SourceSyncTest, PlayedSourcesWaitAndAreCheckedAgain)
{
    LogCapture log;
    // M3U never waits, even while played here.
    env->here = {QStringLiteral("m1")};
    run(QStringLiteral("m1"), true);
    EXPECT_EQ(jobs.requests.size(), 1u);

    // Played here: no question to the server, a re-check in 60 s, a playback block.
    env->here = {QStringLiteral("x1")};
    run(QStringLiteral("x1"), true);
    EXPECT_EQ(jobs.requests.size(), 1u);
    // Playback on this device is checked first, and a hit there ends the check without asking for
    // the other devices.
    EXPECT_EQ(env->remoteAsks, 0);
    EXPECT_TRUE(
        log.contains(QStringLiteral("[Ostrel][sources] index: x1 waits: the same source is being played (here)")));
    EXPECT_EQ(sync->blocks().at(QStringLiteral("x1")).reason, SourceIndexWaitReason::playback);
    EXPECT_EQ(scheduler.nextDelay(), 60s);

    // Playback stops here while it plays on another device: re-checked after 5 s, still waits.
    env->remote = {{QStringLiteral("x1"), false}};
    // The controller compares the sets before and after to see which sources stopped, so the old
    // set has to be copied before it is cleared.
    const QSet<QString> before = env->here;
    env->here.clear();
    sync->playingHereChanged(before, env->here);
    EXPECT_EQ(scheduler.nextDelay(), 5s);
    scheduler.advance(5s);
    EXPECT_TRUE(test::spinUntil([&] { return log.contains(QStringLiteral("(on another device)")); }));
    EXPECT_EQ(jobs.requests.size(), 1u);
    // The re-check found a playback again, so the wait goes back from the short 5 s to the usual
    // 60 s.
    EXPECT_EQ(scheduler.nextDelay(), 60s);

    // After two hours of waiting it goes ahead, and the block goes with the run.
    clock.advance(2h);
    scheduler.advance(60s);
    EXPECT_TRUE(test::spinUntil([&] { return jobs.requests.size() == 2u; }));
    EXPECT_TRUE(test::spinUntil([&] { return !sync->isSourceSyncInFlight(QStringLiteral("x1")); }));
    EXPECT_TRUE(sync->blocks().empty());
    EXPECT_FALSE(sync->isWaiting(QStringLiteral("x1")));

    // A playback on this device as told by the server does not hold the source.
    env->remote = {{QStringLiteral("x1"), true}};
    EXPECT_FALSE(sourceMustWaitForPlayback(records["x1"], {}, clock.now(), env->remote, std::nullopt));
}

TEST_F(SourceSyncTest, ASourceAddedElsewhereGetsItsOwnGuideOnceItsDelayHasPassed)
{
    // Seen 100 s late: 20 s to 260 s from now, for the sync and the guide alike.
    sync->handleRemoteChange(SourceAdded{QStringLiteral("m1"), true, clock.now() - 100s});
    EXPECT_TRUE(sync->hasPendingSyncRequest(QStringLiteral("m1")));
    EXPECT_TRUE(sync->hasPendingGuideRefresh(QStringLiteral("m1")));
    // The full delay is 120 s to 360 s, and 100 s of it have passed, which leaves 20 s to 260 s.
    // At 19 s even the shortest draw has not fired.
    scheduler.advance(19s);
    EXPECT_TRUE(env->guideRefreshes.isEmpty());
    // 19 s + 241 s = 260 s, the longest delay that can be left, so the refresh must have come by
    // now whatever was drawn.
    scheduler.advance(241s);
    EXPECT_EQ(env->guideRefreshes, QStringList{"m1"});
    EXPECT_FALSE(sync->hasPendingGuideRefresh(QStringLiteral("m1")));
    EXPECT_TRUE(test::spinUntil([&] { return jobs.requests.size() == 1u; }));

    // Inactive: no guide either. Seen ten minutes late: at once.
    sync->handleRemoteChange(SourceAdded{QStringLiteral("x1"), false, std::nullopt});
    EXPECT_EQ(env->guideRefreshes, QStringList{"m1"});
    // 600 s late is more than the longest delay of 360 s, so nothing is left to wait and the guide
    // is refreshed within the call.
    sync->handleRemoteChange(SourceAdded{QStringLiteral("x1"), true, clock.now() - 10min});
    EXPECT_EQ(env->guideRefreshes, (QStringList{"m1", "x1"}));
    EXPECT_TRUE(test::spinUntil([&] { return jobs.requests.size() == 2u; }));
    // Both syncs have to be over first, so that the request made next is what dispose() finds
    // waiting.
    EXPECT_TRUE(test::spinUntil([&] {
        return !sync->isSourceSyncInFlight(QStringLiteral("m1")) && !sync->isSourceSyncInFlight(QStringLiteral("x1"));
    }));

    // A refresh still waiting goes with the controller.
    sync->handleRemoteChange(SourceAdded{QStringLiteral("m1"), true, std::nullopt});
    sync->dispose();
    // 400 s is beyond the longest delay of 360 s, so a timer that had survived would have fired by
    // now.
    scheduler.advance(400s);
    EXPECT_EQ(env->guideRefreshes.size(), 2);
}

TEST_F(SourceSyncTest, DelayedAndRemoteRequests)
{
    sync->requestSourceSync(QStringLiteral("x1"), 10s, true);
    // The second request takes the place of the first, so there is one timer. The 20 s advanced
    // below cover the longer of the two delays, and one job comes of both.
    sync->requestSourceSync(QStringLiteral("x1"), 20s, true);
    EXPECT_EQ(scheduler.pendingCount(), 1);
    EXPECT_TRUE(sync->hasPendingSyncRequest(QStringLiteral("x1")));
    // An unforced pass meanwhile leaves the source to the pending request.
    run(QStringLiteral("x1"));
    EXPECT_TRUE(jobs.requests.empty());
    scheduler.advance(20s);
    EXPECT_TRUE(test::spinUntil([&] { return jobs.requests.size() == 1u; }));
    EXPECT_FALSE(sync->hasPendingSyncRequest(QStringLiteral("x1")));

    // A zero delay starts the sync without the scheduler being advanced.
    sync->requestSourceSync(QStringLiteral("m1"), 0ms, true);
    EXPECT_TRUE(test::spinUntil([&] { return jobs.requests.size() == 2u; }));

    // Seen ten minutes late: at once. Inactive: nothing. Otherwise 120 s to 360 s.
    sync->handleRemoteChange(SourceAdded{QStringLiteral("x1"), true, clock.now() - 10min});
    EXPECT_TRUE(test::spinUntil([&] { return jobs.requests.size() == 3u; }));
    sync->handleRemoteChange(SourceAdded{QStringLiteral("x1"), false, std::nullopt});
    EXPECT_EQ(scheduler.pendingCount(), 0);
    // The delay is drawn anew at each call, so the bounds are tried twenty times instead of once.
    for (int i = 0; i < 20; ++i) {
        const Millis d = sync->remoteChangeDelay(std::nullopt);
        EXPECT_GE(d, 120s);
        EXPECT_LE(d, 360s);
    }

    // A live part that failed while films were written: stale with the code, a retry, and the
    // event says live only when only channels came.
    jobs.outcomes.push_back({IndexJobResult{0, 0, 0, 0, 120, std::nullopt}, nullptr});
    waitFor(sync->runSourceSync(QStringLiteral("x1"), true), 5s);
    EXPECT_EQ(env->events.last(), u"xtream:live_only=0");
    // The job itself succeeds and carries the live error in its result. The 5 films are kept and
    // counted in the event, while the code makes the record stale and sets a retry, as a thrown
    // failure would.
    jobs.outcomes.push_back({IndexJobResult{5, 5, 0, 0, 0, QStringLiteral("HTTP_404")}, nullptr});
    waitFor(sync->runSourceSync(QStringLiteral("x1"), true), 5s);
    EXPECT_EQ(records["x1"].indexState, SourceIndexState::stale);
    EXPECT_EQ(records["x1"].lastIndexError, u"HTTP_404");
    EXPECT_TRUE(sync->hasRetryTimer(QStringLiteral("x1")));
    EXPECT_EQ(env->events.last(), u"xtream=5");

    // A source deleted in the meantime: nothing written, backoff gone.
    records.erase(QStringLiteral("x1"));
    // Taken just before the run, so the comparison shows that this run saved nothing, not even a
    // failed state.
    const std::size_t writes = env->saved.size();
    run(QStringLiteral("x1"), true);
    EXPECT_EQ(env->saved.size(), writes);
    EXPECT_FALSE(sync->hasRetryTimer(QStringLiteral("x1")));
}

TEST_F(SourceSyncTest, StoppingCancelsWhatWaitsAndReturnsOnceTheRunningSyncEnds)
{
    jobs.gate.close();
    QCoro::Task<void> running = sync->runSourceSync(QStringLiteral("x1"), true);
    // Syncs run one after the other: m1 is started here but waits behind x1, which the gate holds.
    QCoro::Task<void> queued = sync->runSourceSync(QStringLiteral("m1"), true);
    // One delayed request and one retry timer, so that both kinds of waiting work are there to be
    // cancelled.
    sync->requestSourceSync(QStringLiteral("m1"), 30s, true);
    sync->scheduleSyncRetry(QStringLiteral("x1"));
    EXPECT_FALSE(sync->sourceSyncDue(records["x1"], true)); // in flight
    bool stopped = false;
    // Started but not waited for: waiting here would hang, since the stop ends after the running
    // job and that job ends when the gate is released below.
    auto stopping = test::markWhenDone(sync->stopSourceSyncs(), &stopped);
    EXPECT_FALSE(stopped);
    // The timers go as soon as the stop is asked for, before the running sync has ended.
    EXPECT_EQ(scheduler.pendingCount(), 0);
    jobs.releaseOne();
    test::waitFor(std::move(running), 5s);
    // The queued task still completes although its job never started, so whoever awaits it is not
    // left hanging.
    test::waitFor(std::move(queued), 5s);
    test::waitFor(std::move(stopping), 5s);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(jobs.requests.size(), 1u); // the queued sync of m1 never ran
    EXPECT_FALSE(sync->sourceSyncDue(records["x1"], true)); // just indexed
    // m1 was dropped from the queue without being indexed, so it is still due without force.
    EXPECT_TRUE(sync->sourceSyncDue(records["m1"], false));
}

TEST(ActivePlaybacks, TheDevicesAnswerAndItsSafeFetch)
{
    // Entries without a usable source id and the bare number are skipped. For b and c the source
    // counts but current is false: it has to be a JSON true, and the text "true" or a missing
    // value is not.
    const QJsonObject answer = QJsonDocument::fromJson(R"j({"active_playbacks":[
        {"source_id":"a","current":true,"device_id":"d1","device_name":null},
        {"source_id":"b","current":"true"},
        {"source_id":""},
        {"current":true},
        7,
        {"source_id":"c"}]})j")
                                   .object();
    EXPECT_EQ(activePlaybacksFromJson(answer), QList<ActivePlayback>({{"a", true}, {"b", false}, {"c", false}}));
    EXPECT_TRUE(activePlaybacksFromJson(QJsonObject{{"active_playbacks", QJsonValue()}}).isEmpty());
    // A device id of the wrong type rejects the whole answer, unlike a wrong type for current,
    // which is read as false.
    EXPECT_THROW(activePlaybacksFromJson(
                     QJsonDocument::fromJson(R"j({"active_playbacks":[{"source_id":"a","device_id":5}]})j").object()),
                 DataFormatError);

    // A server that never answers counts as no playback elsewhere after 10 s.
    LogCapture log;
    FakeClock clock;
    FakeScheduler scheduler(clock);
    auto env = std::make_shared<FakeSourceSyncEnvironment>();
    auto never = std::make_shared<JobGate>();
    // The lambda holds the gate by shared_ptr, because the unanswered question can outlive the
    // wait for it.
    env->remoteAnswer = [never] { return answerAfter(never); };
    never->gate.close();
    auto sync = std::make_shared<BackgroundSourceSync>(env, clock, scheduler);
    QCoro::Task<QList<ActivePlayback>> asked = sync->fetchActivePlaybacksSafely();
    // The limit is a timer of the fake scheduler, set as soon as the question is asked, so the
    // test needs no real 10 s.
    EXPECT_EQ(scheduler.nextDelay(), 10s);
    scheduler.advance(10s);
    // Running out of time gives an empty list and a log line, not an exception, so a silent server
    // cannot keep a source from being indexed.
    EXPECT_TRUE(test::waitFor(std::move(asked), 5s).isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("[Ostrel][sources] index: active playbacks unknown: ")));
    // The late answer changes nothing.
    never->releaseOne();
}

} // namespace
