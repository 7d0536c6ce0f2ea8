// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/player_controls.h"
#include "playback/player_failures.h"
#include "playback/player_recovery.h"
#include "playback/tests/property_notices.h"
#include "playback/tests/scaffold_harness.h"

#include "core/run_detached.h"
#include "support/wait_for.h"

#include <QMetaProperty>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

const QString liveUrl = QStringLiteral("http://h/live/u/p/2.ts");
const QString filmUrl = QStringLiteral("http://h/movie/u/p/3.mkv");

// Finishes without awaiting anything, so a resolver built on it has its answer at once. The
// argument is taken by value because a coroutine frame keeps a copy of its parameters, and a
// reference could outlive its source.
QCoro::Task<std::optional<PlaybackRequest>> answerWith(std::optional<PlaybackRequest> answer)
{
    co_return std::move(answer);
}

} // namespace

// Counts distinct notify signals against declared properties. Two properties sharing one signal
// insert the same index twice, so five properties with one shared signal would give 4 against 5.
// Starting at propertyOffset() leaves out what the base classes declare.
TEST(PlayerScaffoldNotices, EveryPropertyHasANoticeOfItsOwn)
{
    for (const QMetaObject* meta : {&PlayerScaffoldState::staticMetaObject, &PlayerUpNext::staticMetaObject}) {
        QSet<int> notices;
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            // A property without a notify signal reports index -1, which would still count as one
            // entry in the set. The assert stops the test before such an index can be mistaken for
            // a notice.
            ASSERT_TRUE(property.hasNotifySignal()) << meta->className() << "." << property.name();
            notices.insert(property.notifySignalIndex());
        }
        EXPECT_EQ(notices.size(), meta->propertyCount() - meta->propertyOffset()) << meta->className();
    }
}

// Walks one player through a film, an error, a live channel and its end, and asks after each step
// whether a value moved without its signal. The order matters: later steps build on the state left
// by earlier ones, and the last check needs their changes added up.
TEST(PlayerScaffoldNotices, EachPropertyThatChangesSendsItsNotice)
{
    ScaffoldHarness h;
    PlayerScaffoldConfig config = h.config(makeRequest(filmUrl));
    config.switchSourceResolver = [](PlaybackRequest, Micros) { return answerWith(std::nullopt); };
    h.start(config);
    // The watch begins after the start, so whatever the start itself set is not counted as a
    // change. A property has to move again in a later step to appear in changed().
    PropertyNotices notices(h.state.get());
    // The label is printed on a mismatch, since the failing line is the same for all steps.
    const auto step = [&](const char* what) { EXPECT_EQ(notices.silentChanges(), QStringList()) << what; };

    h.engine->reportVideoParams({1920, 1080, QStringLiteral("PQ"), QStringLiteral("bt.2020")});
    step("the picture's size and transfer");
    h.engine->start(1s);
    step("the first position");
    h.advance(3s);
    step("the controls' auto-hide");
    h.state->showPlayerControls(PlayerControlsRevealReason::explicitTap);
    step("a tap");
    test::waitFor(h.state->togglePlayerFullScreen());
    step("the full screen");
    h.engine->reportBuffering(true);
    step("buffering");
    h.engine->reportBuffering(false);
    step("buffering ended");
    // The error is followed by settle() so that queued work runs before the card is examined. The
    // next second then moves the card's countdown.
    h.engine->reportError("http: HTTP error 410 Gone");
    h.settle();
    step("the error card");
    h.advance(1s);
    step("the countdown");
    h.state->retry();
    h.settle();
    step("the card's Retry");

    // The request is built in a lambda called on the spot because the title has to be set after
    // makeRequest returns, and the switch takes a finished value.
    test::waitFor(h.state->switchPlayerRequest([] {
        PlaybackRequest live = makeRequest(liveUrl, true);
        live.title = QStringLiteral("Channel");
        return live;
    }()));
    step("a live channel");
    // Just the middle of the three track lists is filled, which gives the player sound without a
    // picture.
    h.engine->reportTracks({{}, {EngineTrack{QStringLiteral("1")}}, {}});
    h.engine->start(2s);
    h.advance(3s);
    step("audio only");
    h.engine->reportPlaying(false);
    h.advance(16s);
    step("behind live");
    h.engine->reportCompleted(true);
    step("a live restart");
    // 250 ms is the first restart delay, the same one the recovery test below pins down. The
    // buffering that starts and ends after it is what tells the player that the reopened stream
    // runs.
    h.advance(250ms);
    h.engine->reportBuffering(true);
    h.engine->reportBuffering(false);
    step("the restart played");
    h.state->deactivate();
    step("deactivated");

    // Every property but the engine, which is there before the watch starts.
    QSet<QString> expected;
    // The names come from the meta-object and not from a written list, so a property added to the
    // state fails the comparison until some step above changes it.
    const QMetaObject* meta = h.state->metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        expected.insert(QString::fromLatin1(meta->property(i).name()));
    expected.remove(QStringLiteral("engine"));
    EXPECT_EQ(notices.changed(), expected);
}

namespace {

// Members are built in the order declared, and recovery is handed the clock, scheduler and
// reporter, so it must stay below them. Destruction runs in reverse, which takes recovery away
// while those three still exist.
struct RecoveryRig {
    FakeClock clock;
    FakeScheduler scheduler{clock};
    test::RecordingReporter reporter;
    std::shared_ptr<FakePlaybackEngine> engine = std::make_shared<FakePlaybackEngine>();
    PlayerRecovery recovery{clock, scheduler, reporter};
    QStringList failures;
    int restartsBegun = 0;
    int restartsDue = 0;
    int usedUp = 0;

    // The slots capture this, so a rig must stay where it was built: a copy or a move would leave
    // them counting into the old object.
    RecoveryRig()
    {
        recovery.setEngine(engine);
        QObject::connect(&recovery, &PlayerRecovery::failureDetected, [this](const QString& t) { failures.append(t); });
        QObject::connect(&recovery, &PlayerRecovery::restartBegan, [this] { ++restartsBegun; });
        QObject::connect(&recovery, &PlayerRecovery::restartDue, [this] { ++restartsDue; });
        QObject::connect(&recovery, &PlayerRecovery::restartsUsedUp, [this] { ++usedUp; });
    }
};

} // namespace

// Both deadlines are probed one millisecond before and exactly on time. Because the clock is fake,
// 29,999 ms plus 1 ms lands on 30 s without any real waiting.
TEST(PlayerRecovery, TheOpenWatchdogsGiveUpWithTheirTextsUnlessTheCardShows)
{
    RecoveryRig r;
    r.recovery.openStarted();
    EXPECT_TRUE(r.recovery.isAwaitingMedia());
    r.scheduler.advance(29'999ms);
    EXPECT_TRUE(r.failures.isEmpty());
    r.scheduler.advance(1ms);
    EXPECT_EQ(r.failures, QStringList{"Stream open timed out after 30s (no data from the origin)"});
    EXPECT_FALSE(r.recovery.isAwaitingMedia());

    // The card already tells: the watchdogs stay quiet.
    r.failures.clear();
    r.recovery.setErrorShown(true);
    r.recovery.openStarted();
    r.scheduler.advance(30s);
    EXPECT_TRUE(r.failures.isEmpty());

    // On-demand media that announced itself and never played.
    r.recovery.setErrorShown(false);
    r.recovery.openStarted();
    // The announcement ends the 30 s watchdog and leaves the 45 s one: the list is still empty at
    // 44,999 ms, well past the first deadline. Open and announcement share one fake instant here,
    // so the test does not tell from which of them the 45 s count.
    r.recovery.mediaAnnounced();
    EXPECT_FALSE(r.recovery.isAwaitingMedia());
    r.scheduler.advance(44'999ms);
    EXPECT_TRUE(r.failures.isEmpty());
    r.scheduler.advance(1ms);
    EXPECT_EQ(r.failures, QStringList{"Playback never started: the media opened but produced no frame in 45s"});

    // A position above zero ends both watchdogs.
    r.failures.clear();
    r.recovery.openStarted();
    r.recovery.mediaAnnounced();
    r.engine->start(1s);
    // The rig passes the position on by hand, next to the engine's own start. The 60 s that follow
    // cover both the 30 s and the 45 s deadline.
    r.recovery.positionReported(1s);
    r.scheduler.advance(60s);
    EXPECT_TRUE(r.failures.isEmpty());
}

// Three restarts are granted, after 250 ms, 2 s and 4 s, and a fourth request reports that they
// are used up. Playing briefly after a reopen does not reset the count, otherwise the second round
// would again be due after 250 ms.
TEST(PlayerRecovery, LiveRestartsBackOffThenGiveWayAndStopCancelsEveryTimer)
{
    RecoveryRig r;
    r.recovery.setLive(true);
    r.recovery.setBuffering(false);
    r.recovery.openStarted();
    QSignalSpy restarting(&r.recovery, &PlayerRecovery::restartingChanged);

    const std::chrono::milliseconds delays[] = {250ms, 2s, 4s};
    for (const auto delay : delays) {
        r.recovery.restartLiveStream();
        EXPECT_TRUE(r.recovery.isRestarting());
        // restartsDue keeps growing over the rounds, so each round compares with its own starting
        // value.
        const int due = r.restartsDue;
        r.scheduler.advance(delay - 1ms);
        EXPECT_EQ(r.restartsDue, due);
        r.scheduler.advance(1ms);
        EXPECT_EQ(r.restartsDue, due + 1);
        // The reopened stream buffers, then plays.
        r.recovery.setBuffering(true);
        r.recovery.openStarted();
        // The two flags are the buffering state before and after, so this reports that buffering
        // ended. It is what clears isRestarting(); the reopening alone is not checked to do so.
        r.recovery.bufferingReported(true, false);
        EXPECT_FALSE(r.recovery.isRestarting());
    }
    EXPECT_EQ(r.restartsBegun, 3);
    // Each of the three rounds switches the flag on and off again, which makes six notices.
    EXPECT_EQ(restarting.size(), 6);
    r.recovery.restartLiveStream();
    EXPECT_EQ(r.usedUp, 1);
    EXPECT_EQ(r.restartsBegun, 3);

    // Nothing restarts while a failover resolves.
    RecoveryRig other;
    other.recovery.setLive(true);
    other.recovery.setFailoverInProgress(true);
    other.recovery.restartLiveStream();
    // One second is longer than the first delay of 250 ms, so a restart scheduled despite the
    // failover would show. The counters only go up, so a sum of 0 means that each is 0.
    other.scheduler.advance(1s);
    EXPECT_EQ(other.restartsBegun + other.restartsDue + other.usedUp, 0);

    // Stopped with every watchdog armed: no timer is left.
    RecoveryRig armed;
    armed.recovery.setLive(true);
    armed.recovery.openStarted();
    armed.engine->start(1s);
    armed.recovery.positionReported(1s);
    armed.recovery.bufferingReported(false, true);
    armed.recovery.playingReported(false);
    // The calls above arm timers for different reasons, and this adds the restart delay. The check
    // for more than three guards the next one: zero after stop() proves little unless several were
    // pending.
    armed.recovery.restartLiveStream();
    EXPECT_GT(armed.scheduler.pendingCount(), 3);
    armed.recovery.stop();
    EXPECT_EQ(armed.scheduler.pendingCount(), 0);
}

// The first failure waits 4 s and finds another candidate, the second finds none and shows the
// card. The locals captured by the resolver and the callback are declared before failures, so they
// outlive it.
TEST(PlayerFailures, ALiveFailureWaitsThenFailsOverKeepingTheFailedCandidatesThenCountsDown)
{
    FakeClock clock;
    FakeScheduler scheduler{clock};
    test::RecordingReporter reporter;
    auto engine = std::make_shared<FakePlaybackEngine>();
    PlayerFailureOptions options;
    QList<QSet<QString>> asked;
    // The resolver captures this by reference and reads it when asked. Resetting it later
    // therefore changes the next answer, though the options have long been moved into failures.
    std::optional<PlaybackRequest> alternative =
        makeRequest(QStringLiteral("http://h/live/u/p/9.ts"), true, QStringLiteral("b"));
    options.failoverResolver = [&](PlaybackRequest, Micros, QSet<QString> failed) {
        asked.append(failed);
        return answerWith(alternative);
    };
    options.canSwitchSource = true;
    QList<PlaybackFailureKind> reported;
    options.onPlaybackFailed = [&](PlaybackRequest, PlaybackFailureKind kind) { reported.append(kind); };
    PlayerFailures failures(std::move(options), scheduler, reporter);
    failures.setEngine(engine);
    failures.setRequest(makeRequest(liveUrl, true, QStringLiteral("a")));
    QList<QString> found;
    QObject::connect(&failures, &PlayerFailures::failoverFound,
                     [&](PlaybackRequest request) { found.append(request.url); });
    QSignalSpy pins(&failures, &PlayerFailures::pinControls);
    QSignalSpy switches(&failures, &PlayerFailures::autoSwitchDue);

    failures.handle(QStringLiteral("http: HTTP error 404 Not Found"));
    EXPECT_EQ(failures.failureKind(), PlaybackFailureKind::gone);
    scheduler.advance(3999ms);
    EXPECT_TRUE(found.isEmpty());
    scheduler.advance(1ms);
    // The resolver's answer comes back through a task, so the event loop is given a turn before
    // the result is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(found, QList<QString>{"http://h/live/u/p/9.ts"});
    EXPECT_FALSE(failures.isFailoverInProgress());
    EXPECT_FALSE(failures.isErrorShown());

    // The alternative fails too and none is left: the card, reported once, counts down.
    failures.setRequest(*alternative);
    failures.requestInstalled();
    alternative.reset();
    failures.handle(QStringLiteral("http: HTTP error 404 Not Found"));
    scheduler.advance(4s);
    QCoreApplication::processEvents();
    // The candidate ids pile up over the two failures: first a alone, then a with b. Installing
    // the alternative must not clear them, or the resolver could offer a again.
    EXPECT_EQ(asked, (QList<QSet<QString>>{{"a"}, {"a", "b"}}));
    EXPECT_TRUE(failures.isErrorShown());
    EXPECT_EQ(pins.size(), 1);
    // Two failures were handled but one was reported, because the first ended in a replacement and
    // not in the card.
    EXPECT_EQ(reported, QList<PlaybackFailureKind>{PlaybackFailureKind::gone});
    EXPECT_EQ(failures.autoSwitchCountdown(), 5);
    // The countdown drops by one a second, so 5 becomes 1 after 4 s. The fifth second sends the
    // switch and empties the value; 0 is not what is left behind.
    scheduler.advance(4s);
    EXPECT_EQ(failures.autoSwitchCountdown(), 1);
    EXPECT_TRUE(switches.isEmpty());
    scheduler.advance(1s);
    EXPECT_EQ(switches.size(), 1);
    EXPECT_EQ(failures.autoSwitchCountdown(), std::nullopt);

    // Stopped under a pending retry: nothing is left to fire.
    failures.startAfresh();
    failures.handle(QStringLiteral("http: HTTP error 404 Not Found"));
    EXPECT_GT(scheduler.pendingCount(), 0);
    failures.stop();
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

// The running count of visibleChanged tells the story: 1 after the first show, 2 after the
// auto-hide, 3 after the pin. A second show while visible adds none, even with another reason.
TEST(PlayerControls, EachChangeOfVisibilityIsToldOnceAndThePointerKeepsThem)
{
    FakeClock clock;
    FakeScheduler scheduler{clock};
    PlayerControls controls(scheduler, false);
    QSignalSpy visible(&controls, &PlayerControls::visibleChanged);
    QSignalSpy opacity(&controls, &PlayerControls::opacityTargetChanged);

    controls.show(PlayerControlsRevealReason::pointerActivity);
    controls.show(PlayerControlsRevealReason::explicitTap);
    EXPECT_EQ(visible.size(), 1);
    EXPECT_EQ(opacity.size(), 1);
    EXPECT_EQ(controls.opacityTarget(), 1.0);
    // Resting on the controls outlasts the auto-hide; leaving them starts the wait again.
    controls.setPointerOnControls(true);
    scheduler.advance(10s);
    EXPECT_TRUE(controls.isVisible());
    controls.setPointerOnControls(false);
    // The 3 s are counted from the moment the pointer leaves, not from the last show, which lies
    // more than 10 s back.
    scheduler.advance(2999ms);
    EXPECT_TRUE(controls.isVisible());
    scheduler.advance(1ms);
    EXPECT_FALSE(controls.isVisible());
    EXPECT_EQ(visible.size(), 2);
    EXPECT_EQ(controls.opacityTarget(), 0.0);

    // An overlay's pin shows them until it goes, then they hide by themselves again.
    controls.pin();
    scheduler.advance(10s);
    EXPECT_TRUE(controls.isVisible());
    // Letting go of the pin changes the state but not the visibility, so the count stays at the 3
    // reached by pin().
    controls.release();
    EXPECT_EQ(controls.state(), PlayerControlsVisibilityState::visibleByPointerActivity);
    EXPECT_EQ(visible.size(), 3);

    // Stopped: no timer, no notice.
    controls.stop();
    EXPECT_EQ(scheduler.pendingCount(), 0);
    controls.hideNow();
    controls.show(PlayerControlsRevealReason::pointerActivity);
    EXPECT_EQ(visible.size(), 3);
}
