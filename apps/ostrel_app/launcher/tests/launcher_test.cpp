// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The player's configuration with the app's live actions, on a real live catalogue and against
// the fake makers' server with its leases.
#include "launcher/app_activity_ping.h"
#include "launcher/player_launcher.h"
#include "live/live_actions.h"

#include "account/simkl_scrobble.h"
#include "core/validation_error.h"
#include "live/live_playback_session.h"
#include "model/current_live_channel.h"
#include "playback/current_playback.h"
#include "playback/playback_leases.h"

#include "storage/catalog_state.h"
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include "shell/tests/sessions_test_support.h"

using namespace ostrel;
using namespace ostrel::test;

namespace {

// Checks the callbacks that buildPlayerScaffold() wires into the player, and the activity ping
// that runs when nothing plays. Each test calls a callback such as onRequestChanged or onClose
// directly, then reads the outcome from the container's state, the fake server's leases and
// requests, or the recorded events and pings. The fixture signs in and fills the live catalogue
// before a test starts. The tracker in playbackLeaseHolder links the two halves: it counts watch
// time for the player, and while it tracks something the activity pinger stays unarmed. Time
// passes only through the run's scheduler in the timer tests, so hours take no real waiting.
LiveChannelEntry channel(const QString& id, const QString& name, const QString& group, std::optional<int> number,
                         const QString& sourceId = QStringLiteral("src-m"))
{
    LiveChannelEntry e;
    e.id = id;
    e.name = name;
    e.groupName = group;
    e.categoryId = group;
    e.streamUrl = QUrl("http://127.0.0.1:9/live/" + id + ".m3u8");
    e.protocol = StreamProtocol::hlsManifest;
    e.channelNumber = number;
    e.sourceId = sourceId;
    e.sourceName = QStringLiteral("Playlist");
    return e;
}

// Wraps a plain value as a task, for overrides that must return one. The parameter is taken by
// value, so it lives in the coroutine itself and not in the caller's scope.
template <typename T> QCoro::Task<T> ready(T value) { co_return value; }

// The order of the members matters. The catalogue needs dir, and run needs the catalogue through
// overrides(). The event list and the ping counter come before run too, so they still exist while
// run is torn down.
class LauncherTest : public ::testing::Test {
protected:
    LauncherTest()
        : catalog(std::make_shared<LiveCatalogStore>(CatalogStoreBase::fixedDirectory(dir.path())))
        , run(overrides())
    {
        run.server.serveLeases();
        run.signInWithProfile();
        // The separator row has no channel number, unlike the three channels around it.
        QList<LiveChannelEntry> rows{channel("m:1", "Alpha", "News", 1),
                                     channel("m:sep", "----- SPORT -----", "News", {}),
                                     channel("m:2", "Beta", "News", 2), channel("m:3", "Gamma", "News", 3)};
        // The rows are captured by value, so the producer owns what it writes whenever the swap
        // calls it.
        SwapProducer<LiveChannelEntry> producer = [rows](BatchWriter<LiveChannelEntry> write) { return write(rows); };
        test::waitFor(catalog->swapLiveChannels(std::move(producer), QStringLiteral("src-m")));
        actions = std::make_shared<AppLiveActions>(*run.container);
    }

    // Called while run is being constructed, so it may use only members declared above run. The
    // lambdas that capture this are called later and reach events and pings, which are ready by
    // then.
    std::vector<Override> overrides()
    {
        SourceFetchOptions options;
        options.userAgent = QStringLiteral("Ostrel-Test");
        return {liveCatalogStoreSource.overrideWithValue(catalog),
                liveSourceIds.overrideWith([](Ref&) { return ready(QStringList{QStringLiteral("src-m")}); }),
                liveShowAdultContent.overrideWith([](Ref&) { return ready(false); }),
                sourceFetchOptionsHolder.overrideWith([options](Ref&) { return ready(options); }),
                playbackUsageSource.overrideWith([this](Ref&) {
                    // Both kinds of usage end in the fixture: events are kept in order, pings are
                    // only counted. The playback and the activity pinger share that one counter.
                    PlaybackUsage usage;
                    usage.trackUsage = [this](const AnalyticsEvent& event) { events << event; };
                    usage.activityPing = [this] { ++pings; };
                    return usage;
                })};
    }

    // Holds the catalogue's files; as the first member it is removed last, after the store that
    // uses it.
    TempDir dir;
    std::shared_ptr<LiveCatalogStore> catalog;
    QList<AnalyticsEvent> events;
    int pings = 0;
    SessionsRun run;
    std::shared_ptr<AppLiveActions> actions;
};

TEST_F(LauncherTest, AnotherSourceMovesTheLeaseAndTheCloseReleasesIt)
{
    // Opening a live channel takes the first lease. The request that comes back is the base for
    // the variants below, which change only the fields they name.
    LivePlaybackStart start;
    start.channel = channel("m:1", "Alpha", "News", 1);
    const PlaybackRequest first = test::waitFor(openLivePlayback(run.container.get(), start));
    const QStringList firstLeases = run.server.liveLeases();
    ASSERT_EQ(firstLeases.size(), 1);

    int left = 0;
    PlayerLaunchHooks hooks;
    hooks.leaveRoute = [&] { ++left; };
    const PlayerScaffoldConfig config = buildPlayerScaffold(*run.container, {first, false, false}, actions, hooks);
    // No alternatives are set at this point, so there is nothing to switch or fail over to. The
    // next test sets two before it builds the configuration and does get a failover resolver.
    EXPECT_FALSE(config.switchSourceResolver) << "no other source offered";
    EXPECT_FALSE(config.failoverResolver);

    // Same source: the lease stays, the watch-time item moves.
    PlaybackRequest sameSource = first;
    // Only the URL changes and the source id stays, so the lease must be the very same one while
    // the tracker's item key follows the new request.
    sameSource.url = QStringLiteral("http://127.0.0.1:9/live/m:2.m3u8");
    config.onRequestReplaced(sameSource);
    EXPECT_EQ(run.server.liveLeases(), firstLeases);
    EXPECT_EQ(run.container->notifier(playbackLeaseHolder).tracker.itemKey(), playbackRequestKey(sameSource));

    // Another source: the old lease ends before the new one starts (one lease per account).
    PlaybackRequest other = first;
    other.sourceId = QStringLiteral("src-x");
    other.url = QStringLiteral("http://127.0.0.1:9/live/x:1.m3u8");
    config.onRequestChanged(other);
    // The lease moves asynchronously, so the counts are read only once the source map names the
    // new source.
    ASSERT_TRUE(
        waitUntil([&] { return run.container->read(activePlaybackSourceMap).value("player_main") == "src-x"; }));
    // Two starts, one from opening and one from the switch, with a single lease left alive: the
    // first was ended and not merely joined by a second.
    EXPECT_EQ(run.server.leaseStarts(), 2);
    EXPECT_EQ(run.server.liveLeases().size(), 1);
    EXPECT_NE(run.server.liveLeases(), firstLeases);
    EXPECT_EQ(run.container->read(activePlaybackSourceMap).value("player_main"), "src-x");
    EXPECT_TRUE(run.reporter.operations.isEmpty()) << run.reporter.texts.join("; ").toStdString();

    // A failure names the source kind, the media and the failure; the mark clears once it plays.
    config.onPlaybackFailed(other, PlaybackFailureKind::unreachable);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first(), (AnalyticsEvent{"playback", "fail", QStringLiteral("xtream:live:unreachable"), {}}));
    // The failed request was copied from the first with only its source and URL changed, so the
    // channel marked is still m:1 although the URL names x:1.
    EXPECT_EQ(run.container->read(lastFailedLiveChannelId), "m:1");
    config.onPlayingChanged(true);
    EXPECT_EQ(run.container->read(lastFailedLiveChannelId), std::nullopt);

    // Puts one candidate in the list so that finding it empty after the close proves that closing
    // cleared it.
    run.container->notifier(playbackAlternatives).setState({PlaybackCandidate{}});
    config.onClose();
    ASSERT_TRUE(waitUntil([&] { return !run.container->read(currentPlaybackState); }));
    EXPECT_TRUE(run.server.liveLeases().isEmpty());
    EXPECT_EQ(left, 1);
    EXPECT_TRUE(run.container->read(playbackAlternatives).isEmpty());
    EXPECT_EQ(run.container->read(currentPlaybackState), std::nullopt);
    EXPECT_EQ(run.container->read(currentLiveChannelState), std::nullopt);
}

TEST_F(LauncherTest, FailureNamesAndFailoverFollowTheRequest)
{
    // The progress key makes this an episode in the event name. The stray request has neither a
    // key nor a known source, so its name falls back to "vod" and "unknown".
    PlaybackRequest episode;
    episode.sourceId = QStringLiteral("src-m");
    episode.progressKey = WatchProgressKey{"tmdb", "episode", "42", 1, 2};
    PlaybackRequest stray;
    stray.sourceId = QStringLiteral("gone");
    EXPECT_EQ(playbackFailureEventName(*run.container, episode, PlaybackFailureKind::unsupportedFormat),
              "m3u:episode:unsupported");
    EXPECT_EQ(playbackFailureEventName(*run.container, stray, PlaybackFailureKind::interrupted),
              "unknown:vod:interrupted");

    PlaybackCandidate a{"a", "src-x", "Panel", "Film A", "http://a", "Film A"};
    PlaybackCandidate b{"b", "src-m", "Playlist", "Film B", "http://b", "Film B"};
    // 90 seconds, in microseconds. The failover must carry it over as the start position so that
    // the title goes on where it stopped.
    const Micros at(90'000'000);
    // The last argument lists the candidates already tried. With "a" in it the choice is "b"; with
    // both in it, as below, there is no request at all, which ends the failover.
    const auto next = failoverRequest({a, b}, episode, at, {"a"});
    ASSERT_TRUE(next);
    EXPECT_EQ(next->url, "http://b");
    EXPECT_EQ(next->startPosition, at);
    EXPECT_EQ(next->progressKey, episode.progressKey) << "progress stays with the title";
    EXPECT_EQ(next->candidateId, "b");
    EXPECT_FALSE(failoverRequest({a, b}, episode, at, {"a", "b"}));

    // The alternatives go in before the configuration is built, because an empty list yields no
    // resolver.
    run.container->notifier(playbackAlternatives).setState({a, b});
    const PlayerScaffoldConfig config = buildPlayerScaffold(*run.container, {episode, false, false}, actions, {});
    ASSERT_TRUE(config.failoverResolver);
    // With nothing tried yet the first candidate in the list wins.
    EXPECT_EQ(test::waitFor(config.failoverResolver(episode, at, {}))->candidateId, "a");

    // Switching to a candidate takes over the alternatives remembered for it.
    rememberAlternatives(*run.container, "b", {a});
    // The request names candidate "b", so the list remembered under "b" replaces the current one:
    // {a, b} becomes {a}. The remembered entry is used up by this.
    config.onRequestChanged(*next);
    EXPECT_EQ(run.container->read(playbackAlternatives), QList<PlaybackCandidate>{a});
    EXPECT_TRUE(run.container->read(rememberedAlternatives).entries.isEmpty());
}

TEST_F(LauncherTest, APausedTitleTellsSimklHowFarItWasWatchedAndAFailureStaysQuiet)
{
    // Progress is a whole percentage held within 0 to 100: 30 of 120 s gives 25, and 200 of 120 s
    // would be about 167 but gives 100. An unknown or zero duration gives 0, so there is no
    // division by it.
    struct Case {
        qint64 position;
        std::optional<qint64> duration; // seconds
        int progress;
    } cases[] = {{30, 120, 25}, {200, 120, 100}, {30, std::nullopt, 0}, {0, 0, 0}};
    const WatchProgressKey episode{"tmdb", "episode", "42", 1, 2};
    for (const Case& c : cases) {
        const auto duration = c.duration ? std::optional<Micros>(std::chrono::seconds(*c.duration)) : std::nullopt;
        EXPECT_EQ(simklPauseFor(episode, std::chrono::seconds(c.position), duration).progress, c.progress)
            << c.position;
    }

    run.server.requireBearer("POST", QStringLiteral("/v1/simkl/scrobble/pause"), FakeMakersServer::noContent());
    PlaybackRequest film;
    film.progressKey = episode;
    const PlayerScaffoldConfig config = buildPlayerScaffold(*run.container, {film, false, false}, actions, {});
    // 30 s of 120 s is the 25 expected in the body below.
    config.onPausedAt(film, std::chrono::seconds(30), Micros(std::chrono::seconds(120)));
    PlaybackRequest live;
    live.isLive = true;
    config.onPausedAt(live, std::chrono::seconds(30), std::nullopt); // no progress key: nothing is sent
    // Exactly one request for two calls: the live one, without a progress key, adds none.
    ASSERT_TRUE(waitUntil([&] { return run.server.requestCount("/v1/simkl/scrobble/pause") == 1; }));
    const QJsonObject body =
        QJsonDocument::fromJson(run.server.requests("/v1/simkl/scrobble/pause").first().body).object();
    EXPECT_EQ(body, (QJsonObject{{"provider", "tmdb"},
                                 {"media_type", "episode"},
                                 {"content_id", "42"},
                                 {"progress", 25},
                                 {"season_number", 1},
                                 {"episode_number", 2}}));
    EXPECT_TRUE(run.reporter.operations.isEmpty());

    // From here the server answers with an error. The failed scrobble must show up in the
    // reporter, marked as best effort, and the callback itself just returns.
    run.server.script("POST", QStringLiteral("/v1/simkl/scrobble/pause"),
                      FakeMakersServer::errorObject(500, "INTERNAL", "down"));
    config.onPausedAt(film, std::chrono::seconds(30), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !run.reporter.operations.isEmpty(); }));
    EXPECT_EQ(run.reporter.operations, QStringList{"simkl_scrobble_pause"});
    EXPECT_EQ(run.reporter.tags.first().value("best_effort"), true);
    EXPECT_EQ(run.reporter.tags.first().value("media_type"), "episode");
}

TEST_F(LauncherTest, WatchTimeCountsWhatPlaysInFrontAndIsReportedWhenTheAppGoesBehindOrThePlaybackEnds)
{
    // An empty request is enough here, since the label in the reports comes from tracker.start()
    // and not from the request.
    const PlayerScaffoldConfig config =
        buildPlayerScaffold(*run.container, {PlaybackRequest{}, false, false}, actions, {});
    // The same tracker that the configuration's callbacks drive, taken by reference; a copy would
    // not see their changes.
    WatchTimeTracker& tracker = run.container->notifier(playbackLeaseHolder).tracker;
    auto after = [&](auto duration) { run.scheduler.advance(std::chrono::duration_cast<Millis>(duration)); };
    // Builds a new list on each call, so it has to be called again after every step that may
    // report.
    auto stops = [&] {
        QList<AnalyticsEvent> out;
        for (const AnalyticsEvent& event : events)
            if (event.action == "stop")
                out << event;
        return out;
    };
    using namespace std::chrono;

    // Starting the tracker does not count time yet; that begins with onPlayingChanged(true).
    tracker.start("m3u:live", "src-m|a", [](bool) {});
    config.onPlayingChanged(true);
    after(minutes(5));
    EXPECT_EQ(pings, 1) << "a ping every 5 minutes while it plays";
    config.onPlayingChanged(false); // buffering: not counted
    after(minutes(10));
    config.onPlayingChanged(true);
    after(seconds(1));
    EXPECT_EQ(pings, 2) << "the ping that fell due meanwhile goes out once it plays again";
    // Together with the second before and the first 5 minutes this makes 6 minutes played. The 10
    // minutes of buffering are left out, and the report gives its value in minutes: 6.0.
    after(seconds(59));
    config.onBackgroundChanged(true); // behind: the 6 minutes played are reported
    ASSERT_EQ(stops().size(), 1);
    EXPECT_EQ(stops().last(), (AnalyticsEvent{"playback", "stop", QStringLiteral("m3u:live"), 6.0}));
    after(minutes(30)); // nothing counts or pings while behind
    EXPECT_EQ(pings, 2);
    // Back in front, counting goes on without another onPlayingChanged, as the playing state was
    // never switched off. The 6 minutes are already reported, so only the next 30 seconds are new.
    config.onBackgroundChanged(false);
    after(seconds(30));
    tracker.end(); // under a minute: nothing more is reported
    EXPECT_EQ(stops().size(), 1);

    // At most 4 hours count; a live zap starts the cap again.
    tracker.start("m3u:live", "src-m|a", [](bool) {});
    config.onPlayingChanged(true);
    after(hours(5));
    EXPECT_EQ(tracker.totalPlayed(), hours(4));
    // Moves the tracker to another channel without a report: the number of stops is still 1 after
    // the pause below.
    tracker.continueWith(
        "m3u:live", "src-m|b", [](bool) {}, true);
    after(minutes(2));
    tracker.pause(); // a switch under way: counted so far, nothing reported
    EXPECT_EQ(stops().size(), 1);
    // Ending sends the one report that covers both channels; 240.0 is the 4 hours in minutes.
    tracker.end();
    ASSERT_EQ(stops().size(), 2);
    EXPECT_EQ(stops().last().value, 240.0);
}

// Makes the state change callable from the test, which plays the part of the platform.
class HandLifecycle : public AppLifecycle {
public:
    void set(AppLifecycleState state) { setState(state); }
};

TEST_F(LauncherTest, KeysInUseWithNothingPlayingPingEveryFiveMinutesAndReachTheirTargets)
{
    HandLifecycle lifecycle;
    const std::unique_ptr<EngagementKeeper> pinger = makeAppActivityPinger(*run.container);
    // Takes the pinger and the lifecycle declared above it, so both outlast it. The test never
    // calls it directly: it notices the input sent to the window below.
    ActivityReporter scope(*pinger, &lifecycle);
    QWindow window;
    int keysSeen = 0;
    struct Counter : QObject {
        int* seen;
        // Returning false lets the event travel on; the filter only counts what arrives at the
        // window.
        bool eventFilter(QObject*, QEvent* e) override
        {
            *seen += e->type() == QEvent::KeyPress;
            return false;
        }
    } counter;
    counter.seen = &keysSeen;
    window.installEventFilter(&counter);
    // sendEvent delivers before it returns, so the counter and the armed state can be checked
    // right after a press.
    auto press = [&] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &key);
    };
    auto after = [&](int seconds) { run.scheduler.advance(Millis(seconds * 1000)); };

    press(); // 0 s: arms the timer
    after(200);
    press(); // 200 s: recent at the firing
    // 300 s after the first key the timer fires. The last key is then 100 s old, which is recent
    // enough, so a ping goes out and the timer is armed again for 600 s.
    after(100);
    EXPECT_EQ(pings, 1);
    EXPECT_TRUE(pinger->armed());
    after(300); // 600 s: the last key is 400 s old
    EXPECT_EQ(pings, 1);
    // With no recent input the timer is not armed again, so an idle app stops pinging until the
    // next key or pointer event.
    EXPECT_FALSE(pinger->armed());
    EXPECT_EQ(keysSeen, 2) << "the key events still reach the window";

    // Pointers count as well, and still reach the window.
    int pointersSeen = 0;
    struct PointerCounter : QObject {
        int* seen;
        bool eventFilter(QObject*, QEvent* e) override
        {
            *seen += e->type() == QEvent::MouseButtonPress || e->type() == QEvent::Wheel;
            return false;
        }
    } pointerCounter;
    pointerCounter.seen = &pointersSeen;
    window.installEventFilter(&pointerCounter);
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // Arms the timer at 600 s, to fire at 900 s.
    QCoreApplication::sendEvent(&window, &click);
    EXPECT_TRUE(pinger->armed()) << "a click is activity";
    after(100);
    QWheelEvent wheel(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&window, &wheel);
    // Now at 900 s, with the wheel turn from 700 s being 200 s old. The click alone, 300 s back,
    // is not what the message relies on.
    after(200);
    EXPECT_EQ(pings, 2) << "the wheel turn was recent when the timer fired";
    EXPECT_EQ(pointersSeen, 2) << "the pointer events still reach the window";
    // At 1200 s the wheel turn is 500 s old, so the timer lapses as it did after the keys.
    after(300);
    EXPECT_FALSE(pinger->armed());

    // A playback tracked: the watch time pings instead.
    run.container->notifier(playbackLeaseHolder).tracker.start("m3u:live", "k", [](bool) {});
    // Both ways of pinging add to the same count, so arming here as well would report one stretch
    // of use twice.
    press();
    EXPECT_FALSE(pinger->armed());
    // Ends the tracking, without which the next press would not arm the timer either.
    run.container->notifier(playbackLeaseHolder).tracker.end();

    // Out of the foreground the pending ping goes; back in front nothing is armed.
    press();
    EXPECT_TRUE(pinger->armed());
    lifecycle.set(AppLifecycleState::paused);
    EXPECT_FALSE(pinger->armed());
    // Returning to the foreground is not activity in itself; it takes the press below to arm the
    // timer.
    lifecycle.set(AppLifecycleState::inactive);
    EXPECT_FALSE(pinger->armed());
    press();
    EXPECT_TRUE(pinger->armed()) << "inactive is still the foreground";
}

} // namespace
