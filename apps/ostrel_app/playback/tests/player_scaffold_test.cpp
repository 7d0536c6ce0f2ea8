// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/tests/scaffold_harness.h"

#include "core/run_detached.h"
#include "support/ready_task.h"
#include "support/wait_for.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// The three addresses stand for a live HLS playlist, a live transport stream and an on-demand
// file. A test marks a request as live through the second argument of makeRequest, so the address
// alone does not decide that. The playlist address is the one whose live-edge open is expected to
// carry live_start_index.
const QString hlsUrl = QStringLiteral("http://h/live/u/p/1.m3u8");
const QString tsUrl = QStringLiteral("http://h/live/u/p/2.ts");
const QString filmUrl = QStringLiteral("http://h/movie/u/p/3.mkv");

} // namespace

// One state goes through three opens: a live start, a jump to the live edge and a switch to a
// film. lastValue follows the most recent setting of an option, so each group of checks has to
// stay directly after the open it describes.
TEST(PlayerScaffoldOpen, SetsTheEngineOptionsInOrderThenOpens)
{
    ScaffoldHarness h;
    PlaybackRequest request = makeRequest(hlsUrl, true);
    request.startPosition = 30s;
    request.headers = {{QStringLiteral("User-Agent"), QStringLiteral("Ostrel")}};
    h.start(h.config(request));
    // The whole list is compared, so an added, missing or moved option fails here. A new engine
    // option has to be entered at its place in this order.
    EXPECT_EQ(h.engine->propertyNamesOfLastOpen(),
              (QStringList{"hwdec", "target-trc", "target-prim", "tone-mapping", "hdr-compute-peak",
                           "tone-mapping-mode", "stream-lavf-o", "demuxer-lavf-o", "network-timeout",
                           "cache-pause-wait", "cache-pause-initial", "cache-on-disk", "force-seekable"}));
    EXPECT_EQ(h.engine->lastValue("hwdec"), QStringLiteral("auto-safe"));
    // The ordinary live open must not carry the index; the same check after jumpToLiveEdge shows
    // that the jump adds it.
    EXPECT_FALSE(h.engine->lastValue("demuxer-lavf-o").contains("live_start_index"));
    ASSERT_EQ(h.engine->opens.size(), 1);
    // A live request opens without its start position.
    EXPECT_EQ(h.engine->opens[0].start, std::nullopt);
    EXPECT_EQ(h.engine->opens[0].headers.value("User-Agent"), QStringLiteral("Ostrel"));
    EXPECT_TRUE(h.state->isBuffering());
    EXPECT_TRUE(h.state->isAwaitingMedia());

    // The catch-up to the live edge starts an HLS stream at its newest segment.
    test::waitFor(h.state->jumpToLiveEdge());
    // endsWith also pins the place of the index: it is appended behind the other demuxer options,
    // with a comma in between, and does not replace them.
    EXPECT_TRUE(h.engine->lastValue("demuxer-lavf-o").endsWith(",live_start_index=-1"));

    // On-demand: its start position, the disk cache in its folder.
    PlaybackRequest film = makeRequest(filmUrl);
    // A different start position from the live request's 30 s, so the check below cannot pass on a
    // value left over from the first open.
    film.startPosition = 42s;
    test::waitFor(h.state->switchPlayerRequest(film));
    EXPECT_EQ(h.engine->opens.last().start, std::optional<Micros>(42s));
    EXPECT_EQ(h.engine->lastValue("cache-dir"), QStringLiteral("/cache/engine"));
    EXPECT_EQ(h.engine->lastValue("cache-on-disk"), QStringLiteral("yes"));
    EXPECT_EQ(h.engine->lastValue("stream-lavf-o"), QString());
}

// target-trc and target-prim belong to one group, network-timeout to a later one. When target-trc
// fails, the rest of its group is skipped, the later group is still set and the media is still
// opened.
TEST(PlayerScaffoldOpen, AFailingPropertyStopsOnlyItsGroup)
{
    ScaffoldHarness h;
    h.start([&] {
        ScaffoldHarness& self = h;
        (void)self;
        return h.config(makeRequest(filmUrl));
    }());
    // The failure is armed only after start has made an ordinary first open. Clearing the record
    // then leaves only the names set by the second open; otherwise target-prim from the first one
    // would be found.
    h.engine->failingProperties = {QStringLiteral("target-trc")};
    h.engine->properties.clear();
    test::waitFor(h.state->openPlayback());
    QStringList names;
    for (const auto& [name, value] : h.engine->properties)
        names.append(name);
    EXPECT_FALSE(names.contains("target-prim"));
    EXPECT_TRUE(names.contains("network-timeout"));
    // One open from start and one from openPlayback: a refused option does not keep the media from
    // being handed over.
    EXPECT_EQ(h.engine->opens.size(), 2);

    // Without the libmpv player no engine option is set.
    ScaffoldHarness other;
    // This has to be set before start, because start already makes the first open, and with it the
    // decision whether to set options.
    other.libmpv = false;
    other.start(other.config(makeRequest(filmUrl)));
    EXPECT_TRUE(other.engine->properties.isEmpty());
    EXPECT_EQ(other.engine->opens.size(), 1);
}

// Two zaps are made to overlap at two different points: first while options are being set, then
// while the engine is opening. In both cases the newer request has to win, whatever order the
// waits end in.
TEST(PlayerScaffoldOpen, AnOlderZapNeverLandsAfterANewerOne)
{
    ScaffoldHarness h;
    h.start(h.config(makeRequest(tsUrl, true)));
    const PlaybackRequest first = makeRequest(QStringLiteral("http://h/live/u/p/10.ts"), true);
    const PlaybackRequest second = makeRequest(QStringLiteral("http://h/live/u/p/11.ts"), true);

    // The older zap is still setting the engine's options when the newer one begins: once its
    // wait ends it finds a newer open and stops before handing its media to the engine.
    h.engine->holdProperties = true;
    // runDetached leaves the zap running while the test goes on. Waiting for it here would never
    // end, since its options are held until the release further down.
    runDetached(h.reporter, "zap1", h.state->switchPlayerRequest(first));
    runDetached(h.reporter, "zap2", h.state->switchPlayerRequest(second));
    // The hold is lifted before the waiting calls are released, so that options set after the zap
    // resumes are not held as well.
    h.engine->holdProperties = false;
    h.engine->releaseProperties();
    h.settle();
    // Start made one open and the second zap the other. A third would mean that the first zap had
    // gone on to the engine after its wait.
    ASSERT_EQ(h.engine->opens.size(), 2);
    EXPECT_EQ(h.engine->opens.last().url, second.url);
    EXPECT_EQ(h.state->currentRequest().url, second.url);

    // The older open fails after the newer one was handed over: its failure is not handled.
    h.engine->holdOpens = true;
    // Only the older address fails, so a card or a failure kind seen below could come from nothing
    // but the overtaken open.
    h.engine->failingUrls = {first.url};
    runDetached(h.reporter, "zap3", h.state->switchPlayerRequest(first));
    runDetached(h.reporter, "zap4", h.state->switchPlayerRequest(second));
    // This time both zaps reach the engine while its opens are held: two earlier opens and two new
    // ones make four. The overlap therefore lies after the handover, where stopping early no
    // longer helps and the late result itself has to be dropped.
    ASSERT_EQ(h.engine->opens.size(), 4);
    h.engine->holdOpens = false;
    h.engine->releaseOpens();
    h.settle();
    EXPECT_EQ(h.state->failureKind(), PlaybackFailureKind::unknown);
    // A live failure waits 4 s before its card, as the live failure test shows. Going 5 s ahead
    // makes sure that no delayed card or reopening is still on its way.
    h.advance(5s);
    EXPECT_FALSE(h.state->isErrorShown());
    EXPECT_EQ(h.engine->opens.size(), 4);
    EXPECT_EQ(h.state->currentRequest().url, second.url);
}

// An open that has failed must not stop the beat: 35 s after the start three beats are counted
// despite the error. Disposal does stop it, so another 30 s, time enough for further beats, leave
// the count at three.
TEST(PlayerScaffoldOpen, TheHeartbeatRunsWhateverThePlaybackDoesUntilDisposal)
{
    ScaffoldHarness h;
    h.start(h.config(makeRequest(filmUrl)));
    h.engine->reportError("loading failed: [stream] Failed to open http://h/x.");
    h.advance(35s);
    EXPECT_EQ(h.heartbeats, 3);
    h.state->disposePlayerScaffold();
    h.advance(30s);
    EXPECT_EQ(h.heartbeats, 3);
}

// The log only collects evidence; a reported error is what turns it into a failure. The first half
// gives evidence without an error and expects nothing, the second gives a 403 in the log followed
// by an error that names no status.
TEST(PlayerScaffoldFailures, StatusesFromTheEngineLogDecideTheKind)
{
    ScaffoldHarness h;
    h.start(h.config(makeRequest(filmUrl)));
    // A decoder that gives way to another says so in the log while playback goes on: log lines
    // alone are no failure.
    h.engine->reportLog("ffmpeg/video", "h264_cuvid: Could not open codec; falling back");
    h.engine->start(1s);
    h.advance(5s);
    EXPECT_FALSE(h.state->isErrorShown());
    EXPECT_EQ(h.state->failureKind(), PlaybackFailureKind::unknown);
    // Drops what the first half left behind, so the kind found below comes from the 403 line and
    // not from the earlier codec line.
    h.state->resetFailureState();

    h.engine->reportLog("ffmpeg", "http: HTTP error 403 Forbidden");
    h.engine->reportError("loading failed: [stream] Failed to open http://h/movie/3.mkv.");
    EXPECT_EQ(h.state->failureKind(), PlaybackFailureKind::refused);
    EXPECT_TRUE(h.state->isErrorShown());
    EXPECT_EQ(h.failures, QList<PlaybackFailureKind>{PlaybackFailureKind::refused});
    // The log had already given a status, so there was no need to ask the server. The next test
    // covers the opposite case.
    EXPECT_TRUE(h.probes.isEmpty());
    // The card pins the controls; pointer activity does not move them.
    EXPECT_EQ(h.state->controlsState(), PlayerControlsVisibilityState::visiblePinnedByOverlay);
    h.state->showPlayerControls(PlayerControlsRevealReason::pointerActivity);
    EXPECT_EQ(h.state->controlsState(), PlayerControlsVisibilityState::visiblePinnedByOverlay);
    // Reported once only.
    h.engine->reportError("loading failed");
    // The second error has a different text, so what stops the repeat is the failure already
    // handled and not a comparison of messages.
    EXPECT_EQ(h.failures.size(), 1);
}

// With no status in the log the first guess is unreachable. The card shows at once with that
// guess, but the report is held back until the probe has answered, so that the listener hears the
// corrected kind and hears it once.
TEST(PlayerScaffoldFailures, ABareOpenFailureIsProbedOnceAndTheReportWaitsForTheProbe)
{
    ScaffoldHarness h;
    h.probeAnswer = 403;
    // The delay opens a gap in which the provisional kind can be seen before the 403 replaces it.
    h.probeDelay = 1s;
    h.start(h.config(makeRequest(filmUrl)));
    h.engine->reportError("loading failed: [stream] Failed to open http://h/movie/3.mkv.");
    EXPECT_EQ(h.state->failureKind(), PlaybackFailureKind::unreachable);
    EXPECT_TRUE(h.state->isErrorShown());
    EXPECT_TRUE(h.failures.isEmpty());
    h.advance(1s);
    EXPECT_EQ(h.state->failureKind(), PlaybackFailureKind::refused);
    EXPECT_EQ(h.failures, QList<PlaybackFailureKind>{PlaybackFailureKind::refused});
    // The same failure again: the 2 s that follow would be enough for a second probe to be sent
    // and answered, yet the count stays at one.
    h.engine->reportError("loading failed: [stream] Failed to open http://h/movie/3.mkv.");
    h.advance(2s);
    EXPECT_EQ(h.probes.size(), 1);
}

// A live error starts a 4 s wait and playback decides its outcome. Going from 5 s to 8 s during
// the wait cancels the failure; staying at 8 s through a second wait brings up the card, with the
// 404 read as gone.
TEST(PlayerScaffoldFailures, ALiveFailureWaitsAndIsIgnoredWhilePlaybackProgresses)
{
    ScaffoldHarness h;
    h.start(h.config(makeRequest(tsUrl, true)));
    h.engine->start(5s);
    h.engine->reportError("http: HTTP error 404 Not Found");
    EXPECT_FALSE(h.state->isErrorShown());
    h.engine->reportPosition(8s);
    h.advance(4s);
    EXPECT_FALSE(h.state->isErrorShown());

    // Stuck this time: the card.
    h.engine->reportError("http: HTTP error 404 Not Found");
    h.advance(4s);
    EXPECT_TRUE(h.state->isErrorShown());
    EXPECT_EQ(h.state->failureKind(), PlaybackFailureKind::gone);
    // It played: no failure report.
    EXPECT_TRUE(h.failures.isEmpty());
    // Playback going on under the card dismisses it.
    h.engine->reportPosition(9s);
    EXPECT_FALSE(h.state->isErrorShown());
    EXPECT_NE(h.state->controlsState(), PlayerControlsVisibilityState::visiblePinnedByOverlay);
}

// The playing changes told to the listener follow what the viewer sees and not just the engine's
// flag: starting gives true, the card gives false, and the next true has to wait for playback from
// the new open.
TEST(PlayerScaffoldFailures, TheCardStopsThePlayingStateAndARetryTellsNoneBeforeTheNewOpenPlays)
{
    ScaffoldHarness h;
    h.start(h.config(makeRequest(tsUrl, true)));
    h.engine->start(5s);
    h.engine->reportError("http: HTTP error 404 Not Found");
    h.advance(4s);
    ASSERT_TRUE(h.state->isErrorShown());
    EXPECT_EQ(h.playingChanges, (QList<bool>{true, false}));

    // The engine still says it plays as the card goes: the new open decides, once it plays.
    h.state->retry();
    EXPECT_FALSE(h.state->isErrorShown());
    EXPECT_EQ(h.playingChanges, (QList<bool>{true, false}));
    // Lets the open begun by retry finish before the engine reports playing, so that the report
    // counts for the new open and not for the one that failed.
    h.settle();
    h.engine->start(6s);
    EXPECT_EQ(h.playingChanges, (QList<bool>{true, false, true}));
}

// Each failure adds the current candidate to the failed set and asks for the next one: {a} gives
// b, {a, b} gives c and {a, b, c} gives nothing. Only then does the card appear and its countdown
// begin, which asks the other resolver.
TEST(PlayerScaffoldFailures, FailoverWalksTheCandidatesThenTheCardCountsDownToAnotherSource)
{
    const QList<PlaybackRequest> candidates = {
        makeRequest("http://h/a.mkv", false, QStringLiteral("a")),
        makeRequest("http://h/b.mkv", false, QStringLiteral("b")),
        makeRequest("http://h/c.mkv", false, QStringLiteral("c")),
    };
    ScaffoldHarness h;
    PlayerScaffoldConfig config = h.config(candidates[0]);
    QList<QSet<QString>> asked;
    // Answers with the first candidate not yet in the set. If the state asked before adding the
    // one that had just failed, the same candidate would come back and the walk would not move on.
    config.failoverResolver = [&](PlaybackRequest, Micros, QSet<QString> failed) {
        asked.append(failed);
        for (const PlaybackRequest& c : candidates)
            if (!failed.contains(*c.candidateId))
                return test::readyValue<std::optional<PlaybackRequest>>(c);
        return test::readyValue<std::optional<PlaybackRequest>>(std::nullopt);
    };
    int switches = 0;
    config.switchSourceResolver = [&](PlaybackRequest, Micros) {
        ++switches;
        return test::readyValue<std::optional<PlaybackRequest>>(
            makeRequest("http://h/other.mkv", false, QStringLiteral("z")));
    };
    QList<QString> changed;
    config.onRequestChanged = [&](const PlaybackRequest& r) { changed.append(r.url); };
    h.start(config);

    // The three errors are of different kinds on purpose: a status, a bad format and a broken
    // stream all lead to the next candidate. The kind on the card is that of the last one.
    h.engine->reportError("http: HTTP error 410 Gone");
    h.settle();
    EXPECT_EQ(h.state->currentRequest().url, QStringLiteral("http://h/b.mkv"));
    h.engine->reportError("unrecognized file format");
    h.settle();
    EXPECT_EQ(h.state->currentRequest().url, QStringLiteral("http://h/c.mkv"));
    h.engine->reportError("unexpected end of stream at 1.0 s of 60.0 s");
    h.settle();
    EXPECT_EQ(asked.size(), 3);
    EXPECT_EQ(asked.last(), (QSet<QString>{"a", "b", "c"}));
    EXPECT_TRUE(h.state->isErrorShown());
    EXPECT_EQ(h.state->failureKind(), PlaybackFailureKind::interrupted);
    // One report for the title, of the first failure's request.
    EXPECT_EQ(h.failures.size(), 1);

    // 5, 4, 3, 2, 1, then another source.
    EXPECT_EQ(h.state->autoSwitchCountdown(), 5);
    h.advance(1s);
    EXPECT_EQ(h.state->autoSwitchCountdown(), 4);
    h.advance(3s);
    EXPECT_EQ(h.state->autoSwitchCountdown(), 1);
    // Four of the five seconds have passed and the countdown stands at 1. The resolver is asked
    // when that last second ends, not ahead of time.
    EXPECT_EQ(switches, 0);
    h.advance(1s);
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(h.state->currentRequest().url, QStringLiteral("http://h/other.mkv"));
    EXPECT_FALSE(h.state->isErrorShown());
    // The new source begins with an empty set; otherwise the ids that failed before would still
    // count against it.
    EXPECT_TRUE(h.state->failedCandidateIds().isEmpty());
    // The moves to b and c are missing here: failover changes the current request without calling
    // onRequestChanged, while the switch to another source does call it.
    EXPECT_EQ(changed, QList<QString>{"http://h/other.mkv"});
    EXPECT_EQ(h.engine->opens.last().url, QStringLiteral("http://h/other.mkv"));
}

// A decoder failure gets one more try of the same media with hwdec set to no. The try has to be
// remembered, because a second decoder failure would otherwise reopen for ever instead of ending
// in the card.
TEST(PlayerScaffoldFailures, ADecoderFailureOpensAgainWithSoftwareDecoding)
{
    ScaffoldHarness h;
    PlayerScaffoldConfig config = h.config(makeRequest(filmUrl));
    config.decoder = ForceDecoder::hardware;
    h.start(config);
    // Asking for hardware gives auto, where the default configuration in the first test gives
    // auto-safe.
    EXPECT_EQ(h.engine->lastValue("hwdec"), QStringLiteral("auto"));
    h.engine->reportError("loading failed: [vd] Could not open codec h264 (decoder init failed)");
    h.settle();
    EXPECT_EQ(h.engine->opens.size(), 2);
    EXPECT_EQ(h.engine->lastValue("hwdec"), QStringLiteral("no"));
    EXPECT_FALSE(h.state->isErrorShown());
    // Failing in software too is a real failure.
    h.engine->reportError("loading failed: [vd] Could not open codec h264");
    h.settle();
    EXPECT_TRUE(h.state->isErrorShown());
    EXPECT_EQ(h.state->failureKind(), PlaybackFailureKind::unsupportedFormat);
    // Still the two opens from before: the second failure goes straight to the card.
    EXPECT_EQ(h.engine->opens.size(), 2);
}

// The limit is 30 s from the open, tested on both sides: 29 s shows nothing and one more second
// brings the card. No live-style wait of 4 s is added to it.
TEST(PlayerScaffoldWatchdogs, AnOpenThatProducesNothingFailsAsUnreachable)
{
    ScaffoldHarness h;
    h.start(h.config(makeRequest(filmUrl)));
    h.advance(29s);
    EXPECT_FALSE(h.state->isErrorShown());
    h.advance(1s);
    EXPECT_TRUE(h.state->isErrorShown());
    EXPECT_EQ(h.state->failureKind(), PlaybackFailureKind::unreachable);
    EXPECT_FALSE(h.state->isAwaitingMedia());
}

// Two limits follow each other. The reported duration shows that media has arrived, which ends the
// 30 s limit on an empty open; a second limit of 45 s then runs for media that does not play, and
// its card comes 4 s later, at 49 s.
TEST(PlayerScaffoldWatchdogs, MediaThatNeverPlaysFailsAfter45sThenWaits4s)
{
    ScaffoldHarness h;
    h.start(h.config(makeRequest(filmUrl)));
    h.engine->reportDuration(600s);
    EXPECT_FALSE(h.state->isAwaitingMedia());
    h.advance(45s);
    // At 45 s the 30 s limit is long past, so a kind of unreachable here would mean that the
    // duration had not stopped the first watchdog.
    EXPECT_EQ(h.state->failureKind(), PlaybackFailureKind::unknown);
    EXPECT_FALSE(h.state->isErrorShown());
    h.advance(4s);
    EXPECT_TRUE(h.state->isErrorShown());

    // A position above zero stops both watchdogs.
    ScaffoldHarness played;
    played.start(played.config(makeRequest(filmUrl)));
    played.engine->reportDuration(600s);
    played.engine->start(1s);
    // 120 s is well beyond both the 30 s limit and the 49 s at which the second card would come.
    played.advance(120s);
    EXPECT_FALSE(played.state->isErrorShown());
    EXPECT_TRUE(played.state->hasStarted());
    EXPECT_EQ(played.playingChanges, QList<bool>{true});
}

// The audio-only label comes after a delay, so that a video track found late does not make it
// flash. It goes at once when a video track appears. The HDR label follows each report of the
// video parameters directly.
TEST(PlayerScaffoldWatchdogs, AudioOnlyAndHdrLabels)
{
    ScaffoldHarness h;
    h.start(h.config(makeRequest(tsUrl, true)));
    // The first list holds the video tracks and the second the audio tracks, so this stream has
    // one audio track and no picture.
    h.engine->reportTracks({{}, {EngineTrack{QStringLiteral("1")}}, {}});
    h.engine->start(1s);
    // 2999 ms and 1 ms make exactly 3 s, which fixes the delay to the millisecond.
    h.advance(2999ms);
    EXPECT_FALSE(h.state->isAudioOnly());
    h.advance(1ms);
    EXPECT_TRUE(h.state->isAudioOnly());
    h.engine->reportTracks({{EngineTrack{QStringLiteral("1")}}, {EngineTrack{QStringLiteral("2")}}, {}});
    EXPECT_FALSE(h.state->isAudioOnly());

    h.engine->reportVideoParams({1920, 1080, QStringLiteral("PQ"), QStringLiteral("bt.2020")});
    EXPECT_EQ(h.state->hdrLabel(), QStringLiteral("HDR10"));
    h.engine->reportVideoParams({1920, 1080, QStringLiteral("bt.1886"), QStringLiteral("bt.709")});
    EXPECT_EQ(h.state->hdrLabel(), std::nullopt);
}

// A stall is judged every 25 s by whether the buffer has grown. The first check sees its end at 12
// s, ahead of the position at 10 s, and grants another round; the second sees no growth and
// restarts. The open follows 250 ms later, 50.25 s after the stall began.
TEST(PlayerScaffoldLive, AStallThatKeepsFillingWaitsThenRestartsAtTheLiveEdge)
{
    ScaffoldHarness h;
    h.start(h.config(makeRequest(hlsUrl, true)));
    h.engine->start(10s);
    h.engine->reportBuffering(true);
    h.engine->reportBufferEnd(12s);
    h.advance(25s);
    // Still filling: another 25 s.
    EXPECT_EQ(h.engine->opens.size(), 1);
    h.advance(25s);
    EXPECT_TRUE(h.state->isRestarting());
    h.advance(250ms);
    ASSERT_EQ(h.engine->opens.size(), 2);
    EXPECT_TRUE(h.engine->lastValue("demuxer-lavf-o").endsWith(",live_start_index=-1"));
    h.engine->reportBuffering(false);
    // The new open alone does not end the restarting state; it lasts until the engine reports that
    // buffering is over.
    EXPECT_FALSE(h.state->isRestarting());
}

// Each end of a live stream brings a restart after a longer wait: 250 ms, 2 s, then 4 s. A fourth
// end asks for another candidate, and with none left the card shows. The second half checks that
// 120 s of calm give the tries back.
TEST(PlayerScaffoldLive, RestartsBackOffThenFailOverAndRecoverAfter120s)
{
    ScaffoldHarness h;
    PlayerScaffoldConfig config = h.config(makeRequest(tsUrl, true, QStringLiteral("live-1")));
    QList<QSet<QString>> failovers;
    config.failoverResolver = [&](PlaybackRequest, Micros, QSet<QString> failed) {
        failovers.append(failed);
        return test::readyValue<std::optional<PlaybackRequest>>(std::nullopt);
    };
    h.start(config);
    // Returns true only if nothing opens during the first span and exactly one open happens by the
    // end of the second. Called with 1999 ms and 1 ms it therefore accepts a wait of 2 s and
    // nothing shorter or longer.
    const auto endAndCount = [&](std::chrono::milliseconds before, std::chrono::milliseconds after) {
        h.engine->reportCompleted(true);
        const qsizetype opens = h.engine->opens.size();
        h.advance(before);
        const bool early = h.engine->opens.size() == opens;
        h.advance(after);
        return early && h.engine->opens.size() == opens + 1;
    };
    EXPECT_TRUE(endAndCount(249ms, 1ms));
    EXPECT_TRUE(endAndCount(1999ms, 1ms));
    EXPECT_TRUE(endAndCount(3999ms, 1ms));
    h.engine->reportCompleted(true);
    h.settle();
    EXPECT_EQ(failovers.size(), 1);
    EXPECT_EQ(failovers.first(), QSet<QString>{"live-1"});
    EXPECT_TRUE(h.state->isErrorShown());

    ScaffoldHarness later;
    later.start(later.config(makeRequest(tsUrl, true)));
    for (int i = 0; i < 3; ++i) {
        later.engine->reportCompleted(true);
        // 5 s is longer than the longest wait of 4 s, so every round of the loop completes its
        // restart and all three tries are used.
        later.advance(5s);
        later.engine->start(1s);
    }
    later.advance(120s);
    const qsizetype opens = later.engine->opens.size();
    later.engine->reportCompleted(true);
    // The first step of the waits applies again. Without the recovery this end would be the fourth
    // and would lead to failover instead of an open after 250 ms.
    later.advance(250ms);
    EXPECT_EQ(later.engine->opens.size(), opens + 1);
    EXPECT_FALSE(later.state->isErrorShown());
}

// After a reconnect the position jumps back because the server sends old material again. With
// enough lead in the buffer the player seeks forward over it; with too little it leaves playback
// alone and counts the jump as time lost against live.
TEST(PlayerScaffoldLive, AReconnectBurstIsSkippedOrCountedAsDrift)
{
    ScaffoldHarness h;
    h.start(h.config(makeRequest(tsUrl, true)));
    h.engine->start(100s);
    h.advance(6s);
    h.engine->reportPosition(101s);
    // The server replays 30 s; 20 s of lead are buffered.
    h.engine->reportBufferEnd(91s);
    h.engine->reportPosition(71s);
    h.advance(1499ms);
    EXPECT_TRUE(h.engine->seeks.isEmpty());
    h.advance(1ms);
    ASSERT_EQ(h.engine->seeks.size(), 1);
    // The position went back from 101 s to 71 s with the buffer ending at 91 s, a lead of 20 s.
    // The seek goes to 79 s, which leaves 12 s of buffer ahead.
    EXPECT_EQ(h.engine->seeks.first(), Micros(79s));
    // Leaves time for the check that follows a skip. The seek took effect, so the 30 s rewind is
    // not counted.
    h.advance(600ms);
    EXPECT_FALSE(h.state->isBehindLive());

    // With 15 s of lead nothing is skipped; the rewind counts towards behind live.
    h.advance(10s);
    // A second rewind of 30 s, from 120 s to 90 s, with a lead of only 105 - 90 = 15 s.
    h.engine->reportPosition(120s);
    h.engine->reportBufferEnd(105s);
    h.engine->reportPosition(90s);
    h.advance(1500ms);
    EXPECT_EQ(h.engine->seeks.size(), 1);
    EXPECT_TRUE(h.state->isBehindLive());
    // Only a new open clears it.
    test::waitFor(h.state->jumpToLiveEdge());
    EXPECT_FALSE(h.state->isBehindLive());
}

// The lead is again 20 s, so a seek is sent, but the position stays at 80 s. The check 600 ms
// later notices this and counts the 21 s lost since 101 s, just as if no skip had been tried.
TEST(PlayerScaffoldLive, ASkipThatDoesNotTakeCountsAsDrift)
{
    ScaffoldHarness h;
    h.start(h.config(makeRequest(tsUrl, true)));
    // The engine still records the seek but does not move, which separates having asked for a skip
    // from having got one.
    h.engine->seeksTakeEffect = false;
    h.engine->start(100s);
    h.advance(6s);
    h.engine->reportPosition(101s);
    h.engine->reportBufferEnd(100s);
    h.engine->reportPosition(80s);
    h.advance(1500ms + 600ms);
    EXPECT_EQ(h.engine->seeks.size(), 1);
    EXPECT_TRUE(h.state->isBehindLive());
}

// Time not playing adds up across resumes. The stretches of 10 s and 5.099 s make 15.099 s, not
// yet enough; one more millisecond reaches 15.1 s. If a resume cleared the sum, the second stretch
// alone would be far too short.
TEST(PlayerScaffoldLive, FifteenSecondsNotPlayingPutsTheViewerBehindLive)
{
    ScaffoldHarness h;
    h.start(h.config(makeRequest(tsUrl, true)));
    h.engine->start(5s);
    h.engine->reportPlaying(false);
    h.advance(10s);
    h.engine->reportPlaying(true);
    h.engine->reportPlaying(false);
    h.advance(5099ms);
    EXPECT_FALSE(h.state->isBehindLive());
    h.advance(1ms);
    EXPECT_TRUE(h.state->isBehindLive());
}

// A second step asked for while the first is still being resolved is dropped, not queued: after
// the wait the resolver has been called once and the channel has moved by one.
TEST(PlayerScaffoldLive, ZapsRunOneAtATime)
{
    ScaffoldHarness h;
    PlayerScaffoldConfig config = h.config(makeRequest(tsUrl, true));
    int steps = 0;
    config.channelStep = [&](PlaybackRequest, int offset) {
        ++steps;
        // The answer takes 1 s so that the second step meets a zap in flight. The offset is part
        // of the address, so 101 shows that a step of 1 was passed on.
        return answerAfter<std::optional<PlaybackRequest>>(
            &h.scheduler, 1s, makeRequest(QStringLiteral("http://h/live/u/p/%1.ts").arg(100 + offset), true));
    };
    h.start(config);
    runDetached(h.reporter, "step", h.state->stepLiveChannel(1));
    runDetached(h.reporter, "step", h.state->stepLiveChannel(1));
    EXPECT_TRUE(h.state->isZapInFlight());
    h.advance(1s);
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(h.state->isZapInFlight());
    EXPECT_EQ(h.state->currentRequest().url, QStringLiteral("http://h/live/u/p/101.ts"));
    // The successful step stored the channel it left, so going back returns to the starting
    // address.
    test::waitFor(h.state->playPreviousLiveChannel());
    EXPECT_EQ(h.state->currentRequest().url, tsUrl);
}

namespace {

// Browsing plays a channel while the picker stays open over the pinned controls; the choice
// comes a second later.
QCoro::Task<std::optional<PlaybackRequest>> browseThenPick(Scheduler* scheduler,
                                                           std::function<QCoro::Task<void>(PlaybackRequest)> applyNow,
                                                           PlaybackRequest browsed,
                                                           std::optional<PlaybackRequest> answer)
{
    // Only a picker that will give an answer browses first; a dismissed one changes nothing on its
    // way. The arguments are taken by value because the coroutine outlives the call that made it,
    // while the scheduler is only borrowed and has to last until the sleep ends.
    if (answer)
        co_await applyNow(browsed);
    co_await scheduler->sleep(1s);
    co_return answer;
}

} // namespace

// The picker can change the channel in two ways: through applyNow while it is still open, and by
// its final answer. The test follows both, checks which callback hears of each, then dismisses a
// second picker and tries a film.
TEST(PlayerScaffoldLive, ThePickerOpensOnceAtStartAndPlaysWhatIsChosen)
{
    ScaffoldHarness h;
    PlaybackRequest start = makeRequest(tsUrl, true);
    start.sourceId = QStringLiteral("s1");
    PlaybackRequest browsed = makeRequest(QStringLiteral("http://h/live/u/p/20.ts"), true);
    browsed.sourceId = QStringLiteral("s1");
    PlaybackRequest chosen = makeRequest(QStringLiteral("http://h/live/u/p/30.ts"), true);
    chosen.sourceId = QStringLiteral("s2");

    PlayerScaffoldConfig config = h.config(start);
    config.openPickerOnStart = true;
    QStringList replaced, changed;
    config.onRequestReplaced = [&](const PlaybackRequest& r) { replaced.append(r.url); };
    config.onRequestChanged = [&](const PlaybackRequest& r) { changed.append(r.url); };
    int pickers = 0;
    // The picker lambda captures this by reference and reads it at each call, so clearing it later
    // turns the next picker into a dismissed one without a new configuration.
    std::optional<PlaybackRequest> answer = chosen;
    config.channelPicker = [&](PlaybackRequest, std::function<QCoro::Task<void>(PlaybackRequest)> applyNow) {
        ++pickers;
        return browseThenPick(&h.scheduler, std::move(applyNow), browsed, answer);
    };
    h.start(config);
    EXPECT_EQ(pickers, 1);
    EXPECT_TRUE(h.state->isPickerOpen());
    // The picker is still open and sleeping, yet the browsed channel has already reached the
    // engine.
    EXPECT_EQ(h.engine->opens.last().url, browsed.url);
    EXPECT_EQ(h.state->controlsState(), PlayerControlsVisibilityState::visiblePinnedByOverlay);
    // One picker at a time.
    runDetached(h.reporter, "picker", h.state->openLiveChannelPicker());
    EXPECT_EQ(pickers, 1);
    h.advance(1s);
    EXPECT_FALSE(h.state->isPickerOpen());
    EXPECT_EQ(h.engine->opens.last().url, chosen.url);
    // The browsed channel, from the same source as the first, arrives through onRequestReplaced.
    // The final choice, from another source, arrives through onRequestChanged, and neither is told
    // twice.
    EXPECT_EQ(replaced, QStringList{browsed.url});
    EXPECT_EQ(changed, QStringList{chosen.url});
    // Browsing had already moved the current channel, so the one before the choice is the browsed
    // channel and not the one the player started with.
    EXPECT_EQ(h.state->previousLiveRequest()->url, browsed.url);

    // Dismissed: the pin goes and the channel plays on.
    answer.reset();
    const qsizetype opens = h.engine->opens.size();
    runDetached(h.reporter, "picker", h.state->openLiveChannelPicker());
    h.advance(1s);
    EXPECT_FALSE(h.state->isPickerOpen());
    EXPECT_NE(h.state->controlsState(), PlayerControlsVisibilityState::visiblePinnedByOverlay);
    // A dismissal must not reopen the stream, which would interrupt the channel being watched.
    EXPECT_EQ(h.engine->opens.size(), opens);

    // On-demand media opens no picker at start.
    ScaffoldHarness film;
    PlayerScaffoldConfig filmConfig = film.config(makeRequest(filmUrl));
    filmConfig.openPickerOnStart = true;
    int filmPickers = 0;
    filmConfig.channelPicker = [&](PlaybackRequest, std::function<QCoro::Task<void>(PlaybackRequest)>) {
        ++filmPickers;
        return test::readyValue<std::optional<PlaybackRequest>>(std::nullopt);
    };
    film.start(filmConfig);
    EXPECT_EQ(filmPickers, 0);
}

// Three things are checked side by side: the state that records why the controls were revealed,
// whether they count as visible, and the opacity they fade to. They can differ, as the focus and
// buffering steps show.
TEST(PlayerControls, RevealAutoHidePinAndFocus)
{
    ScaffoldHarness h;
    h.start(h.config(makeRequest(filmUrl)));
    h.engine->start(1s);
    EXPECT_TRUE(h.state->controlsVisible());
    EXPECT_EQ(h.state->controlsOpacityTarget(), 1.0);
    h.advance(3s);
    EXPECT_FALSE(h.state->controlsVisible());
    EXPECT_EQ(h.state->controlsOpacityTarget(), 0.0);
    EXPECT_EQ(h.state->controlsFadeDuration(), 240);

    h.state->showPlayerControls(PlayerControlsRevealReason::explicitTap);
    // Qt defines emit as an empty macro, so this simply calls the signal on the harness's window.
    h.window.emit lostFocus();
    EXPECT_FALSE(h.state->controlsVisible());
    // Losing focus hides the controls without touching the stored reason. Gaining it again
    // replaces the reason with the refocus.
    EXPECT_EQ(h.state->controlsState(), PlayerControlsVisibilityState::visibleByExplicitTap);
    h.window.emit focused();
    EXPECT_EQ(h.state->controlsState(), PlayerControlsVisibilityState::visibleByWindowRefocus);
    EXPECT_TRUE(h.state->controlsVisible());

    // An on-demand stream buffering fades the controls out though they count as visible.
    h.engine->reportBuffering(true);
    EXPECT_TRUE(h.state->controlsVisible());
    EXPECT_EQ(h.state->controlsOpacityTarget(), 0.0);
    h.engine->reportBuffering(false);
    // The end of buffering counts as a new reveal and replaces the refocus as the reason.
    EXPECT_EQ(h.state->controlsState(), PlayerControlsVisibilityState::visibleByPointerActivity);
    EXPECT_EQ(h.state->controlsOpacityTarget(), 1.0);

    // Pinned: no auto-hide; released: back, then hidden 3 s later.
    h.state->pinControlsForOverlay();
    // More than three times the usual 3 s, so a hide timer left running under the pin would show.
    h.advance(10s);
    EXPECT_TRUE(h.state->controlsVisible());
    h.state->releaseControlsPin();
    EXPECT_EQ(h.state->controlsState(), PlayerControlsVisibilityState::visibleByPointerActivity);
    h.advance(3s);
    EXPECT_FALSE(h.state->controlsVisible());

    // On TV the delay is 5 s and the fade never runs.
    ScaffoldHarness tv;
    PlayerScaffoldConfig config = tv.config(makeRequest(filmUrl));
    config.isTv = true;
    tv.start(config);
    tv.state->showPlayerControls(PlayerControlsRevealReason::pointerActivity);
    tv.advance(4999ms);
    EXPECT_TRUE(tv.state->controlsVisible());
    tv.advance(1ms);
    EXPECT_FALSE(tv.state->controlsVisible());
    // The controls are hidden, yet the target stays at 1.0: on TV they go without a fade, so the
    // opacity must not be used to tell whether they are visible.
    EXPECT_EQ(tv.state->controlsOpacityTarget(), 1.0);
}

// The player leaves full screen only if it entered it itself. Three cases follow, each with its
// own harness: full screen set by the user beforehand, full screen made by the player, and an
// embedded player that shares the window with a live screen.
TEST(PlayerFullScreen, OnlyAFullScreenThePlayerMadeIsLeftByThePlayer)
{
    {
        ScaffoldHarness h;
        // Set before start, so the player finds the window already in full screen and does not
        // take it for its own.
        h.window.fullScreen = true; // the user's
        h.start(h.config(makeRequest(filmUrl)));
        EXPECT_FALSE(h.state->isPlayerFullScreen());
        test::waitFor(h.state->exitPlayerFullScreen());
        h.state->disposePlayerScaffold();
        h.settle();
        EXPECT_TRUE(h.window.fullScreen);
        // Neither the explicit exit nor the disposal may even ask the window for a change;
        // checking its final state alone would miss a request that had no effect.
        EXPECT_TRUE(h.window.requests.isEmpty());
    }
    {
        ScaffoldHarness h;
        h.start(h.config(makeRequest(filmUrl)));
        test::waitFor(h.state->togglePlayerFullScreen());
        EXPECT_TRUE(h.window.fullScreen);
        // The mark goes with a full screen made by the player: it is set on entering and cleared
        // when disposal leaves.
        EXPECT_TRUE(h.mark.set);
        EXPECT_TRUE(h.state->isPlayerFullScreen());
        h.state->disposePlayerScaffold();
        h.settle();
        EXPECT_FALSE(h.window.fullScreen);
        EXPECT_FALSE(h.mark.set);
    }
    {
        ScaffoldHarness h;
        PlayerScaffoldConfig config = h.config(makeRequest(tsUrl, true));
        config.embedded = true;
        QList<bool> told;
        config.onLiveFullScreenChanged = [&](bool f) { told.append(f); };
        PlayerNotice exitSignal;
        // The state is given only a pointer to the notice, so the notice has to live for as long
        // as the state may listen to it.
        config.liveFullScreenExitSignal = &exitSignal;
        h.start(config);
        test::waitFor(h.state->enterPlayerFullScreen());
        // The user leaves full screen by the window: the player no longer holds it.
        h.window.userSets(false);
        EXPECT_FALSE(h.state->isPlayerFullScreen());
        test::waitFor(h.state->enterPlayerFullScreen());
        // The live screen asks the player to leave full screen.
        exitSignal.notify();
        h.settle();
        EXPECT_FALSE(h.state->isPlayerFullScreen());
        EXPECT_FALSE(h.window.fullScreen);
        // Built again with another notice: only that one is heard.
        PlayerNotice other;
        h.state->setLiveFullScreenExitSignal(&other);
        test::waitFor(h.state->enterPlayerFullScreen());
        // The old notice fires after the exchange. Were it still connected, the player would leave
        // full screen here.
        exitSignal.notify();
        h.settle();
        EXPECT_TRUE(h.state->isPlayerFullScreen());
        h.state->disposePlayerScaffold();
        h.settle();
        // Embedded: the window stays as it is.
        EXPECT_TRUE(h.window.fullScreen);
        // The window's own notice of leaving may tell the shell once more than needed.
        told.erase(std::unique(told.begin(), told.end()), told.end());
        // The order is false before the first entry, true on entering, false when the user leaves,
        // true again, false on the exit notice, and true for the last entry. Disposal adds
        // nothing, since the embedded player leaves the window alone.
        EXPECT_EQ(told, (QList<bool>{false, true, false, true, false, true}));
    }
}

// Going to the background, coming back and being detached run in one sequence. Detaching already
// tears the player down, so the disposal that follows has to find nothing left to do.
TEST(PlayerLifecycle, BackgroundDetachAndDisposalFreeTheEngineOnce)
{
    ScaffoldHarness h;
    PlayerScaffoldConfig config = h.config(makeRequest(filmUrl));
    QList<bool> background;
    config.onBackgroundChanged = [&](bool b) { background.append(b); };
    h.start(config);
    int progressReports = 0;
    QObject::connect(h.state.get(), &PlayerScaffoldState::progressReportDue, [&] { ++progressReports; });
    h.state->showPlayerControls(PlayerControlsRevealReason::pointerActivity);
    h.lifecycle.setState(AppLifecycleState::inactive);
    EXPECT_FALSE(h.state->controlsVisible());
    h.lifecycle.setState(AppLifecycleState::hidden);
    h.lifecycle.setState(AppLifecycleState::resumed);
    EXPECT_TRUE(h.state->controlsVisible());
    // Inactive and hidden came one after the other but are told as a single move to the
    // background.
    EXPECT_EQ(background, (QList<bool>{true, false}));
    EXPECT_EQ(progressReports, 2);

    h.lifecycle.setState(AppLifecycleState::detached);
    h.settle();
    EXPECT_TRUE(h.state->isTornDown());
    EXPECT_EQ(h.engine->stops, 1);
    EXPECT_EQ(h.engine->disposals, 1);
    h.state->disposePlayerScaffold();
    EXPECT_EQ(h.engine->disposals, 1);
    // No timer may outlive the teardown, because it would later run against an engine that has
    // been disposed of.
    EXPECT_EQ(h.scheduler.pendingCount(), 0);
    // Detaching makes one last progress report, and the second disposal does not repeat it.
    EXPECT_EQ(progressReports, 3);
}

// The events go to a plain window that has no tie to the player, so they are noticed only if the
// player watches the whole application. Disposal has to end that watch.
TEST(PlayerLifecycle, KeysPressesAndScrollsAnywhereCountAsViewerActivityUntilDisposal)
{
    ScaffoldHarness h;
    h.start(h.config(makeRequest(filmUrl)));
    int activity = 0;
    QObject::connect(h.state.get(), &PlayerScaffoldState::viewerActivity, [&] { ++activity; });
    QWindow window;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    // sendEvent delivers before it returns, so the counter can be read without letting an event
    // loop run.
    QCoreApplication::sendEvent(&window, &key);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(6, 6), QPointF(6, 6), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &move);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &release);
    // The key press and the mouse press count; the mouse move and the key release do not.
    EXPECT_EQ(activity, 2);
    h.state->disposePlayerScaffold();
    QCoreApplication::sendEvent(&window, &key);
    EXPECT_EQ(activity, 2);
}
