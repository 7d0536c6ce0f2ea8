// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Near end, the up-next plan, throttled progress reports and moving between episodes.
#include "core/run_detached.h"
#include "playback/playback_position.h"
#include "playback/player_progress_reports.h"
#include "playback/player_up_next.h"
#include "playback/tests/property_notices.h"
#include "playback/tests/scaffold_harness.h"
#include "support/ready_task.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// Checks when a position counts as near the end, how the up-next card is planned, which progress
// reports go out and how the player moves between episodes. The first two tests put tables of
// times through plain functions. The others drive an EpisodePlayer, whose fake engine feeds
// positions to the state that both the reports and the card are built on. Tests move the fake
// clock themselves and call settle() before they look at the effects of a report.
// EpisodePlayer::start() has to come first, because it creates the objects the tests read.
constexpr Micros sec(qint64 s) { return Micros(s * 1'000'000); }
constexpr Micros minSec(qint64 m, qint64 s) { return sec(m * 60 + s); }

// Sleeps on the scheduler's clock, so a test that moves time on by one minute has a lookup that is
// still waiting.
QCoro::Task<std::optional<PlaybackRequest>> noEpisodeAfterAnHour(Scheduler* scheduler)
{
    co_await scheduler->sleep(3600s);
    co_return std::nullopt;
}

TEST(PlaybackPosition, NearEndIsTenPercentHeldBetweenTwoAndFiveMinutes)
{
    struct Case {
        Micros position;
        std::optional<Micros> duration;
        bool nearEnd;
    };
    // The limits are inclusive. Ten percent of 20 min is 2 min, so the end begins at 18:00. Ten
    // percent of 3 h would be 18 min, and the cap of 5 min moves the start to 175:00. The 100 s
    // clip gets 10 s, so the two-minute floor does not stretch over a clip that short. With an
    // unknown or zero duration no position is near the end.
    const Case cases[] = {
        // A 100 s clip: only its last 10 s.
        {sec(89), sec(100), false},
        {sec(90), sec(100), true},
        // A 20 min episode: its last 2 min.
        {minSec(17, 59), minSec(20, 0), false},
        {minSec(18, 0), minSec(20, 0), true},
        // A 3 h film: its last 5 min.
        {minSec(174, 59), minSec(180, 0), false},
        {minSec(175, 0), minSec(180, 0), true},
        {sec(10), std::nullopt, false},
        {sec(10), Micros(0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isNearEnd(c.position, c.duration), c.nearEnd)
            << c.position.count() << " of " << c.duration.value_or(Micros(-1)).count();
    // Of 32 s, 31 s left is well before the end, while exactly 30 s left no longer is.
    EXPECT_TRUE(makePlaybackPosition(sec(1)).isWellBeforeEnd(sec(32)));
    EXPECT_FALSE(makePlaybackPosition(sec(2)).isWellBeforeEnd(sec(32)));
    try {
        makePlaybackPosition(Micros(-1));
        // Reached only when nothing was thrown. An exception of another type passes the handler
        // below and fails the test through gtest.
        FAIL() << "a negative position was accepted";
    } catch (const PlaybackPositionError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("position is negative"));
    }
}

TEST(PlaybackPosition, UpNextPlans)
{
    struct Case {
        Micros duration;
        // The flag picks the unit of the number: a percentage of the duration when true, seconds
        // when false.
        EpisodeEndOffset offset;
        NextEpisodeTiming timing;
        std::optional<UpNextPlan> plan;
    };
    // With beforeEnd the next episode starts at the duration minus the offset and the card comes
    // 10 s earlier: 45:00 less 60 s is 44:00, card at 43:50. 25 % of 45:00 is 11:15, which gives
    // 33:45. The plain plan ignores the offset and shows the card 30 s before the end. 200 s
    // before 10:00 would be 6:40, earlier than the 75 % mark at 7:30, so the plain plan applies.
    // An episode of 59 s gets no plan.
    const Case cases[] = {
        {minSec(45, 0), {60, false}, NextEpisodeTiming::beforeEnd, UpNextPlan{minSec(43, 50), minSec(44, 0)}},
        // 25 % puts the next episode at exactly 75 %: allowed.
        {minSec(45, 0), {25, true}, NextEpisodeTiming::beforeEnd, UpNextPlan{minSec(33, 35), minSec(33, 45)}},
        {minSec(45, 0), {60, false}, NextEpisodeTiming::end, UpNextPlan{minSec(44, 30), minSec(45, 0)}},
        // Earlier than 75 % of the episode: the plain plan.
        {minSec(10, 0), {200, false}, NextEpisodeTiming::beforeEnd, UpNextPlan{minSec(9, 30), minSec(10, 0)}},
        // Short episodes always end first.
        {minSec(4, 0), {60, false}, NextEpisodeTiming::beforeEnd, UpNextPlan{minSec(3, 30), minSec(4, 0)}},
        {sec(59), {60, false}, NextEpisodeTiming::end, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(planUpNext(c.duration, c.offset, c.timing), c.plan) << c.duration.count();
    EXPECT_EQ(UpNextPlan({minSec(41, 30), minSec(42, 0)}).toString(),
              QStringLiteral("UpNextPlan(card at 0:41:30.000000, next at 0:42:00.000000)"));
    EXPECT_EQ(episodeEndOffsetString({60, false}), QStringLiteral("EpisodeEndOffset(60s)"));
    EXPECT_EQ(episodeEndOffsetString({25, true}), QStringLiteral("EpisodeEndOffset(25%)"));
}

// What one progress callback passed, without its request.
struct Report {
    Micros position;
    std::optional<Micros> duration;
    bool completed;
    bool backwardSeek;
};

// Sets the progress key with its episode number, which the lookups in these tests read to work out
// the following episode.
PlaybackRequest episodeRequest(int episode, QString url = QStringLiteral("http://127.0.0.1/e.mkv"))
{
    PlaybackRequest r = makeRequest(std::move(url));
    r.progressKey =
        WatchProgressKey{QStringLiteral("tmdb"), QStringLiteral("episode"), QStringLiteral("1399"), 1, episode};
    r.title = QStringLiteral("Episode %1").arg(episode);
    return r;
}

// A player with its progress reports and up-next card, on the fake clock and the fake engine.
struct EpisodePlayer {
    // Declared before progress and upNext, so it is destroyed after them: both are built on the
    // state it owns.
    ScaffoldHarness h;
    QList<Report> reports;
    QStringList toasts;
    std::unique_ptr<PlayerProgressReports> progress;
    std::unique_ptr<PlayerUpNext> upNext;
    // Tests fill this in before start(), which hands it to the up-next card.
    PlayerEpisodeConfig episodes;

    void start(PlaybackRequest request, Micros duration = minSec(45, 0))
    {
        // The callbacks made here capture this, so an EpisodePlayer must stay where it is once
        // started.
        episodes.showToast = [this](const QString& text) { toasts.append(text); };
        h.start(h.config(std::move(request)));
        progress = std::make_unique<PlayerProgressReports>(
            *h.state, h.clock,
            [this](const PlaybackRequest&, Micros p, std::optional<Micros> d, bool completed, bool back) {
                reports.append({p, d, completed, back});
            });
        // Needs the progress reports as well as the state, so it is created after them.
        upNext = std::make_unique<PlayerUpNext>(*h.state, *progress, h.scheduler, h.reporter, episodes);
        // The launcher's callbacks ran for the first open before these existed: once more.
        test::waitFor(h.state->openPlayback());
        h.settle();
        h.engine->reportDuration(duration);
        h.engine->start(sec(1));
        h.settle();
    }
    // Moves the clock and the position together, as playback at normal speed would, so that
    // throttling has time to act. The last step is cut to land exactly on the target. The step
    // must be above zero, or the loop would not end.
    void playTo(Micros position, Millis step = 1000ms)
    {
        while (h.engine->position() < position) {
            h.clock.advance(step);
            h.engine->reportPosition(std::min(position, h.engine->position() + step));
            h.settle();
        }
    }
};

TEST(ProgressReports, EveryTwelveSecondsAtOnceAfterAJumpBackAndWhenTheAppGoes)
{
    EpisodePlayer player;
    player.start(makeRequest(QStringLiteral("http://127.0.0.1/film.mp4")), minSec(100, 0));
    player.reports.clear();
    player.playTo(sec(61));
    QList<Micros> positions;
    for (const Report& r : player.reports)
        positions.append(r.position);
    // Clearing the list did not restart the throttle: it counts from the start of playback at 1 s,
    // so reports come at 13 s, 25 s and so on up to 61 s.
    EXPECT_EQ(positions, (QList<Micros>{sec(13), sec(25), sec(37), sec(49), sec(61)}));
    EXPECT_EQ(player.reports.last().duration, minSec(100, 0));

    // The viewer jumps back 20 s: reported at once, flagged, and once only.
    player.reports.clear();
    // The jump is noted before the engine reports 41 s, so that report can be flagged as a seek.
    // The one at 42 s then checks that the flag is not sent twice.
    noteViewerSeek(player.h.engine, sec(61), sec(41));
    player.h.engine->reportPosition(sec(41));
    player.h.settle();
    player.h.engine->reportPosition(sec(42));
    player.h.settle();
    ASSERT_EQ(player.reports.size(), 1);
    EXPECT_TRUE(player.reports[0].backwardSeek);

    // The app goes to the background near the end: reported at once, as finished.
    player.reports.clear();
    // The film lasts 100 min, so its end begins 5 min earlier, at 95:00, and 98:00 counts as
    // completed.
    player.h.engine->reportPosition(minSec(98, 0));
    player.h.lifecycle.setState(AppLifecycleState::paused);
    player.h.settle();
    ASSERT_FALSE(player.reports.isEmpty());
    EXPECT_EQ(player.reports.last().position, minSec(98, 0));
    EXPECT_TRUE(player.reports.last().completed);

    // While the next open is prepared nothing is reported.
    player.reports.clear();
    player.h.state->setOpening(true);
    // Longer than the twelve-second interval, so a report would be due here if opening did not
    // hold it back.
    player.h.clock.advance(20s);
    player.h.engine->reportPosition(minSec(98, 30));
    player.h.settle();
    EXPECT_TRUE(player.reports.isEmpty());
}

TEST(UpNext, CountdownOvershootAndManualCards)
{
    {
        // No next episode found: no card, even at the end.
        EpisodePlayer player;
        player.episodes.nextEpisode = [](PlaybackRequest) {
            return test::readyValue<std::optional<PlaybackRequest>>(std::nullopt);
        };
        player.start(episodeRequest(3));
        player.h.engine->reportPosition(minSec(44, 50));
        player.h.settle();
        EXPECT_FALSE(player.upNext->isCardShown());
        // Both opens come from EpisodePlayer::start(): the harness opens once and the helper opens
        // again. A third would mean that the player had moved on.
        EXPECT_EQ(player.h.engine->opens.size(), 2);
    }
    {
        EpisodePlayer player;
        player.episodes.timing = NextEpisodeTiming::beforeEnd;
        player.episodes.nextEpisode = [](PlaybackRequest) {
            return test::readyValue<std::optional<PlaybackRequest>>(
                episodeRequest(4, QStringLiteral("http://127.0.0.1/e4.mkv")));
        };
        player.start(episodeRequest(3));
        // The next episode is looked up when playback opens, long before the card is due. Without
        // an answer the checks below would have no card to look at.
        ASSERT_TRUE(player.upNext->resolvedNextRequest().has_value());
        player.h.engine->reportPosition(minSec(44, 30));
        player.h.settle();
        ASSERT_TRUE(player.upNext->isCardShown());
        // The position went straight past the planned switch, so the count covers what is left of
        // the episode: 45:00 less 44:30 is 30 s.
        EXPECT_TRUE(player.upNext->isOvershot());
        EXPECT_EQ(player.upNext->secondsLeft(), 30);
        EXPECT_EQ(player.upNext->mode(), UpNextMode::countdown);
        // While the card is up it keeps the controls visible.
        EXPECT_EQ(player.h.state->controlsState(), PlayerControlsVisibilityState::visiblePinnedByOverlay);
        // Back before card at: hidden again.
        player.h.engine->reportPosition(minSec(20, 0));
        player.h.settle();
        EXPECT_FALSE(player.upNext->isCardShown());
    }
    {
        // Autoplay off: a card 30 s before the end that never advances by itself.
        EpisodePlayer player;
        player.episodes.autoplay = false;
        player.episodes.timing = NextEpisodeTiming::beforeEnd;
        player.episodes.nextEpisode = [](PlaybackRequest) {
            return test::readyValue<std::optional<PlaybackRequest>>(
                episodeRequest(4, QStringLiteral("http://127.0.0.1/e4.mkv")));
        };
        player.start(episodeRequest(3));
        player.h.engine->reportPosition(minSec(44, 29));
        player.h.settle();
        EXPECT_FALSE(player.upNext->isCardShown());
        player.h.engine->reportPosition(minSec(44, 30));
        player.h.settle();
        EXPECT_TRUE(player.upNext->isCardShown());
        EXPECT_EQ(player.upNext->mode(), UpNextMode::manual);
        // The episode reaches its end with the card still up, and the number of opens stays at the
        // two made by start().
        player.h.engine->reportPosition(minSec(45, 0));
        player.h.settle();
        EXPECT_EQ(player.h.engine->opens.size(), 2);
    }
}

namespace {

// A coroutine that finishes without waiting. The answer is taken by value, so the coroutine's own
// frame holds it.
QCoro::Task<std::optional<PlaybackRequest>> answerWith(std::optional<PlaybackRequest> answer)
{
    co_return std::move(answer);
}

} // namespace

TEST(UpNext, EachCardPropertyThatChangesSendsItsNotice)
{
    EpisodePlayer player;
    player.episodes.timing = NextEpisodeTiming::beforeEnd;
    player.episodes.nextEpisode = [](PlaybackRequest) {
        return answerWith(episodeRequest(4, QStringLiteral("http://127.0.0.1/e4.mkv")));
    };
    player.start(episodeRequest(3));
    // Made after start(), so the values at that point are the baseline and changes during the
    // opening do not count.
    PropertyNotices notices(player.upNext.get());
    // The three positions bring the card up, move its countdown on by 10 s and hide it again.
    for (const Micros position : {minSec(44, 30), minSec(44, 40), minSec(20, 0)}) {
        player.h.engine->reportPosition(position);
        player.h.settle();
        EXPECT_EQ(notices.silentChanges(), QStringList()) << position.count();
    }
    // Guards against an empty success: silentChanges() would also be empty if no property had
    // changed.
    EXPECT_TRUE(notices.changed().contains(QSet<QString>{"cardShown", "secondsLeft", "countdownProgress"}));
}

TEST(UpNext, ThreeAutomaticAdvancesAskWhetherTheViewerIsStillWatching)
{
    EpisodePlayer player;
    int resolved = 0;
    // Reads the key and the episode number without checking them, which works because the requests
    // here come from episodeRequest().
    player.episodes.nextEpisode = [&](PlaybackRequest current) {
        ++resolved;
        return test::readyValue<std::optional<PlaybackRequest>>(
            episodeRequest(*current.progressKey->episodeNumber + 1,
                           QStringLiteral("http://127.0.0.1/e%1.mkv").arg(*current.progressKey->episodeNumber + 1)));
    };
    player.start(episodeRequest(1), minSec(20, 0));
    for (int advance = 1; advance <= 3; ++advance) {
        // One second before the end brings up the card, and the end itself then triggers the
        // advance.
        player.h.engine->reportPosition(minSec(19, 59));
        player.h.settle();
        player.h.engine->reportPosition(minSec(20, 0));
        player.h.settle();
        // After the first advance episode 2 is playing, after the third episode 4. The later
        // rounds build on this, so a miss stops the test.
        ASSERT_EQ(player.h.state->currentRequest().progressKey->episodeNumber, advance + 1);
        // The finished episode was reported as such before the switch.
        EXPECT_TRUE(player.reports.last().completed);
        EXPECT_EQ(player.upNext->autoAdvanceCount(), advance);
        // Plays the part of the newly opened episode, with the same reports that start() makes, so
        // that the next round has a duration to plan from.
        player.h.engine->reportDuration(minSec(20, 0));
        player.h.engine->start(sec(1));
        player.h.settle();
    }
    // 20 s before the end, within the last 30 s, and now with three automatic advances behind it.
    player.h.engine->reportPosition(minSec(19, 40));
    player.h.settle();
    ASSERT_TRUE(player.upNext->isCardShown());
    EXPECT_EQ(player.upNext->mode(), UpNextMode::stillWatching);
    player.h.engine->reportPosition(minSec(20, 0));
    player.h.settle();
    // Reaching the end no longer switches while the card is asking.
    EXPECT_EQ(player.h.state->currentRequest().progressKey->episodeNumber, 4);

    // Any input: the next card counts down again.
    emit player.h.state->viewerActivity();
    test::waitFor(player.upNext->playNextEpisode(false));
    player.h.settle();
    EXPECT_EQ(player.h.state->currentRequest().progressKey->episodeNumber, 5);
    player.h.engine->reportDuration(minSec(20, 0));
    player.h.engine->start(sec(1));
    player.h.engine->reportPosition(minSec(19, 40));
    player.h.settle();
    EXPECT_EQ(player.upNext->mode(), UpNextMode::countdown);
}

TEST(UpNext, ALateAnswerForAnotherEpisodeIsDroppedAndFailuresToast)
{
    EpisodePlayer player;
    player.episodes.uiLanguage = QStringLiteral("fr");
    // Episode 3's answer takes 8 s, episode 5's 2 s.
    player.episodes.nextEpisode = [&](PlaybackRequest current) {
        const int episode = *current.progressKey->episodeNumber;
        return answerAfter<std::optional<PlaybackRequest>>(
            &player.h.scheduler, episode == 3 ? 8000ms : 2000ms,
            episodeRequest(episode + 1, QStringLiteral("http://127.0.0.1/e%1.mkv").arg(episode + 1)));
    };
    player.episodes.previousEpisode = [](PlaybackRequest) {
        return test::readyValue<std::optional<PlaybackRequest>>(std::nullopt);
    };
    player.start(episodeRequest(3));
    // Switches to episode 5 while the answer for episode 3 is still on its way. No time has
    // passed, so both delays count from the same moment.
    test::waitFor(player.upNext->applyResolvedEpisode(episodeRequest(5, QStringLiteral("http://127.0.0.1/e5.mkv")),
                                                      false, false));
    player.h.settle();
    // At 2 s the answer for episode 5 arrives and names episode 6. At 8 s the one for episode 3
    // arrives, naming episode 4, and must not replace it.
    player.h.advance(2000ms);
    ASSERT_TRUE(player.upNext->resolvedNextRequest().has_value());
    EXPECT_EQ(player.upNext->resolvedNextRequest()->progressKey->episodeNumber, 6);
    player.h.advance(6000ms);
    EXPECT_EQ(player.upNext->resolvedNextRequest()->progressKey->episodeNumber, 6);

    // No previous episode: the toast, in the interface's language.
    test::waitFor(player.upNext->previousEpisode());
    EXPECT_EQ(player.toasts, QStringList{QStringLiteral("Impossible de charger l'épisode")});
    // A resolver that never answers gives up after 60 s.
    player.toasts.clear();
    PlayerUpNext::NavigationOptions options;
    auto pending = PendingAnswer<std::optional<PlaybackRequest>>::start(noEpisodeAfterAnHour(&player.h.scheduler));
    // Runs detached because the navigation ends only once the clock moves, which the test does
    // below. Waiting for it here would never return.
    runDetached(player.h.reporter, QStringLiteral("test_navigation"),
                player.upNext->navigateEpisode([pending] { return pending->wait(); }, options));
    // One second short of the limit the switch is still busy. The sixtieth second ends it with the
    // toast, long before the lookup would have answered.
    player.h.advance(59s);
    EXPECT_TRUE(player.upNext->isEpisodeSwitchBusy());
    player.h.advance(1s);
    EXPECT_EQ(player.toasts, QStringList{QStringLiteral("Impossible de charger l'épisode")});
    EXPECT_FALSE(player.upNext->isEpisodeSwitchBusy());
}

} // namespace
