// The player's configuration and the live actions it zaps with, on a real live catalogue and
// against the fake makers' server with its leases.
#include "launcher/app_activity_ping.h"
#include "launcher/live_actions.h"
#include "launcher/live_channel_start.h"
#include "launcher/player_launcher.h"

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

template <typename T> QCoro::Task<T> ready(T value) { co_return value; }
QCoro::Task<void> finished() { co_return; }

class LauncherTest : public ::testing::Test {
protected:
    LauncherTest()
        : catalog(std::make_shared<LiveCatalogStore>(CatalogStoreBase::fixedDirectory(dir.path())))
        , run(overrides())
    {
        run.server.serveLeases();
        run.signInWithProfile();
        QList<LiveChannelEntry> rows{channel("m:1", "Alpha", "News", 1),
                                     channel("m:sep", "----- SPORT -----", "News", {}),
                                     channel("m:2", "Beta", "News", 2), channel("m:3", "Gamma", "News", 3)};
        SwapProducer<LiveChannelEntry> producer = [rows](BatchWriter<LiveChannelEntry> write) { return write(rows); };
        test::waitFor(catalog->swapLiveChannels(std::move(producer), QStringLiteral("src-m")));
        actions = std::make_shared<AppLiveActions>(*run.container);
    }

    std::vector<Override> overrides()
    {
        SourceFetchOptions options;
        options.userAgent = QStringLiteral("Ostrel-Test");
        return {liveCatalogStoreSource.overrideWithValue(catalog),
                liveSourceIds.overrideWith([](Ref&) { return ready(QStringList{QStringLiteral("src-m")}); }),
                liveShowAdultContent.overrideWith([](Ref&) { return ready(false); }),
                sourceFetchOptionsHolder.overrideWith([options](Ref&) { return ready(options); }),
                playbackUsageSource.overrideWith([this](Ref&) {
                    PlaybackUsage usage;
                    usage.trackUsage = [this](const AnalyticsEvent& event) { events << event; };
                    usage.activityPing = [this] { ++pings; };
                    return usage;
                })};
    }

    void playing(const QString& id)
    {
        const auto found = test::waitFor(catalog->liveChannelsByIds(QStringList{id}));
        setCurrentLiveChannel(*run.container, found.first());
    }
    QString currentId() { return run.container->read(currentLiveChannelState)->channel.id; }
    static QString idOf(const OptionalPlaybackRequest& request)
    {
        return request ? request->url.section('/', -1).section(".m3u8", 0, 0) : QString();
    }

    TempDir dir;
    std::shared_ptr<LiveCatalogStore> catalog;
    QList<AnalyticsEvent> events;
    int pings = 0;
    SessionsRun run;
    std::shared_ptr<AppLiveActions> actions;
};

TEST_F(LauncherTest, ZapsWrapAroundSkipSeparatorsAndTypedNumbersOpenTheirChannel)
{
    struct Case {
        const char* from;
        int step;
        const char* to; // "" when nothing changes
    } steps[] = {{"m:3", +1, "m:1"}, {"m:1", -1, "m:3"}, {"m:1", +1, "m:2"}, {"m:2", -1, "m:1"}};
    for (const Case& c : steps) {
        playing(c.from);
        const OptionalPlaybackRequest answer = test::waitFor(actions->stepLiveChannelInList(c.step));
        EXPECT_EQ(idOf(answer), c.to) << c.from << " by " << c.step;
        EXPECT_EQ(currentId(), c.to) << "the channel zapped to is the current one";
        EXPECT_EQ(answer->headers.value("User-Agent"), "Ostrel-Test");
        EXPECT_TRUE(answer->isLive);
    }

    struct NumberCase {
        const char* from;
        int number;
        const char* to;
    } numbers[] = {{"m:1", 3, "m:3"}, {"m:1", 1, ""}, {"m:1", 99, ""}};
    for (const NumberCase& c : numbers) {
        playing(c.from);
        EXPECT_EQ(idOf(test::waitFor(actions->zapToChannelNumber(c.number))), c.to) << c.number;
        EXPECT_EQ(currentId(), *c.to ? c.to : c.from);
    }

    // Within a zap context ("My channels"), the walk keeps to it and to its order.
    run.container->notifier(currentLiveChannelState).setState(std::nullopt);
    const auto three = test::waitFor(catalog->liveChannelsByIds(QStringList{"m:3"}));
    setCurrentLiveChannel(*run.container, three.first(), QStringList{"m:3", "gone", "m:1"});
    EXPECT_EQ(idOf(test::waitFor(actions->stepLiveChannelInList(+1))), "m:1");
    EXPECT_EQ(run.container->read(currentLiveChannelState)->zapContext, (QStringList{"m:3", "gone", "m:1"}));
    EXPECT_EQ(idOf(test::waitFor(actions->stepLiveChannelInList(+1))), "m:3");
}

TEST_F(LauncherTest, AnotherSourceMovesTheLeaseAndTheCloseReleasesIt)
{
    LivePlaybackStart start;
    start.channel = channel("m:1", "Alpha", "News", 1);
    const PlaybackRequest first = test::waitFor(openLivePlayback(run.container.get(), start));
    const QStringList firstLeases = run.server.liveLeases();
    ASSERT_EQ(firstLeases.size(), 1);

    int left = 0;
    PlayerLaunchHooks hooks;
    hooks.leaveRoute = [&] { ++left; };
    const PlayerScaffoldConfig config = buildPlayerScaffold(*run.container, {first, false, false}, actions, hooks);
    EXPECT_FALSE(config.switchSourceResolver) << "no other source offered";
    EXPECT_FALSE(config.failoverResolver);

    // Same source: the lease stays, the watch-time item moves.
    PlaybackRequest sameSource = first;
    sameSource.url = QStringLiteral("http://127.0.0.1:9/live/m:2.m3u8");
    config.onRequestReplaced(sameSource);
    EXPECT_EQ(run.server.liveLeases(), firstLeases);
    EXPECT_EQ(run.container->notifier(playbackLeaseHolder).tracker.itemKey(), playbackRequestKey(sameSource));

    // Another source: the old lease ends before the new one starts (one lease per account).
    PlaybackRequest other = first;
    other.sourceId = QStringLiteral("src-x");
    other.url = QStringLiteral("http://127.0.0.1:9/live/x:1.m3u8");
    config.onRequestChanged(other);
    ASSERT_TRUE(
        waitUntil([&] { return run.container->read(activePlaybackSourceMap).value("player_main") == "src-x"; }));
    EXPECT_EQ(run.server.leaseStarts(), 2);
    EXPECT_EQ(run.server.liveLeases().size(), 1);
    EXPECT_NE(run.server.liveLeases(), firstLeases);
    EXPECT_EQ(run.container->read(activePlaybackSourceMap).value("player_main"), "src-x");
    EXPECT_TRUE(run.reporter.operations.isEmpty()) << run.reporter.texts.join("; ").toStdString();

    // A failure names the source kind, the media and the failure; the mark clears once it plays.
    config.onPlaybackFailed(other, PlaybackFailureKind::unreachable);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first(), (AnalyticsEvent{"playback", "fail", QStringLiteral("xtream:live:unreachable"), {}}));
    EXPECT_EQ(run.container->read(lastFailedLiveChannelId), "m:1");
    config.onPlayingChanged(true);
    EXPECT_EQ(run.container->read(lastFailedLiveChannelId), std::nullopt);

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
    const Micros at(90'000'000);
    const auto next = failoverRequest({a, b}, episode, at, {"a"});
    ASSERT_TRUE(next);
    EXPECT_EQ(next->url, "http://b");
    EXPECT_EQ(next->startPosition, at);
    EXPECT_EQ(next->progressKey, episode.progressKey) << "progress stays with the title";
    EXPECT_EQ(next->candidateId, "b");
    EXPECT_FALSE(failoverRequest({a, b}, episode, at, {"a", "b"}));

    run.container->notifier(playbackAlternatives).setState({a, b});
    const PlayerScaffoldConfig config = buildPlayerScaffold(*run.container, {episode, false, false}, actions, {});
    ASSERT_TRUE(config.failoverResolver);
    EXPECT_EQ(test::waitFor(config.failoverResolver(episode, at, {}))->candidateId, "a");

    // Switching to a candidate takes over the alternatives remembered for it.
    rememberAlternatives(*run.container, "b", {a});
    config.onRequestChanged(*next);
    EXPECT_EQ(run.container->read(playbackAlternatives), QList<PlaybackCandidate>{a});
    EXPECT_TRUE(run.container->read(rememberedAlternatives).entries.isEmpty());
}

TEST_F(LauncherTest, AConflictStopsWhatPlayedAndNamesTheDeviceHoldingTheAccount)
{
    LivePlaybackStart start;
    start.channel = channel("m:1", "Alpha", "News", 1);
    const LivePlaybackStartResult first = test::waitFor(startLivePlayback(run.container.get(), start));
    ASSERT_TRUE(first.request);
    EXPECT_EQ(first.request->headers.value("User-Agent"), "Ostrel-Test");

    // Another channel while one plays: the held lease ends first, so the account's one lease
    // is free for the new channel.
    start.channel = channel("m:2", "Beta", "News", 2);
    ASSERT_TRUE(test::waitFor(startLivePlayback(run.container.get(), start)).request);
    EXPECT_EQ(run.server.leaseStarts(), 2);
    EXPECT_EQ(run.server.liveLeases().size(), 1);
    EXPECT_EQ(currentId(), "m:2");

    // Held elsewhere: nothing plays afterwards and the failure is reported as a conflict.
    test::waitFor(stopLivePlayback(run.container.get(), false));
    run.server.addForeignLease(QStringLiteral("dev-2"), QStringLiteral("Kids"));
    const LivePlaybackStartResult refused = test::waitFor(startLivePlayback(run.container.get(), start));
    ASSERT_TRUE(refused.error);
    EXPECT_FALSE(refused.request);
    EXPECT_EQ(run.container->read(currentPlaybackState), std::nullopt);
    EXPECT_EQ(events.last().name, QStringLiteral("bootstrap:PLAYBACK_CONFLICT"));
    EXPECT_EQ(run.reporter.appReports.last().fingerprint, (QStringList{"playback", "live"}));

    struct Case {
        std::optional<QString> device;
        std::optional<QString> profile;
        OstrelLocale language;
        QString title;
        QString text;
    } cases[] = {
        {QStringLiteral(" Salon TV "), QStringLiteral("Kids"), OstrelLocale::fr,
         QStringLiteral("Lecture sur « Salon TV »"),
         QStringLiteral(
             "Kids regarde déjà sur un autre appareil. Ton compte est limité à un seul appareil à la fois.")},
        {QStringLiteral("Salon TV"), QStringLiteral(" "), OstrelLocale::en, QStringLiteral("Playing on “Salon TV”"),
         QStringLiteral("Your account is limited to one device at a time. Stop playback on the other device, then try "
                        "again.")},
        {std::nullopt, std::nullopt, OstrelLocale::fr, QStringLiteral("Lecture sur un autre appareil"),
         QStringLiteral("Ton compte est limité à un seul appareil à la fois. Arrête la lecture sur l’autre appareil, "
                        "puis réessaie.")},
    };
    for (const Case& c : cases) {
        const auto error = std::make_exception_ptr(PlaybackConflictError("held", c.device, c.profile));
        const LivePlaybackErrorDialog dialog = livePlaybackErrorDialog(l10nForLanguage(c.language), error, "other");
        EXPECT_EQ(dialog.title, c.title);
        EXPECT_EQ(dialog.text, c.text);
    }
    const LivePlaybackErrorDialog other = livePlaybackErrorDialog(
        l10nForLanguage(OstrelLocale::fr), std::make_exception_ptr(std::runtime_error("x")), "Le flux ne répond pas.");
    EXPECT_EQ(other.title, "Lecture indisponible");
    EXPECT_EQ(other.text, "Le flux ne répond pas.");
    EXPECT_EQ(other.closeLabel, "Fermer");
}

TEST_F(LauncherTest, APausedTitleTellsSimklHowFarItWasWatchedAndAFailureStaysQuiet)
{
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
    config.onPausedAt(film, std::chrono::seconds(30), Micros(std::chrono::seconds(120)));
    PlaybackRequest live;
    live.isLive = true;
    config.onPausedAt(live, std::chrono::seconds(30), std::nullopt); // no progress key: nothing is sent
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
    const PlayerScaffoldConfig config =
        buildPlayerScaffold(*run.container, {PlaybackRequest{}, false, false}, actions, {});
    WatchTimeTracker& tracker = run.container->notifier(playbackLeaseHolder).tracker;
    auto after = [&](auto duration) { run.scheduler.advance(std::chrono::duration_cast<Millis>(duration)); };
    auto stops = [&] {
        QList<AnalyticsEvent> out;
        for (const AnalyticsEvent& event : events)
            if (event.action == "stop")
                out << event;
        return out;
    };
    using namespace std::chrono;

    tracker.start("m3u:live", "src-m|a", [](bool) {});
    config.onPlayingChanged(true);
    after(minutes(5));
    EXPECT_EQ(pings, 1) << "a ping every 5 minutes while it plays";
    config.onPlayingChanged(false); // buffering: not counted
    after(minutes(10));
    config.onPlayingChanged(true);
    after(seconds(1));
    EXPECT_EQ(pings, 2) << "the ping that fell due meanwhile goes out once it plays again";
    after(seconds(59));
    config.onBackgroundChanged(true); // behind: the 6 minutes played are reported
    ASSERT_EQ(stops().size(), 1);
    EXPECT_EQ(stops().last(), (AnalyticsEvent{"playback", "stop", QStringLiteral("m3u:live"), 6.0}));
    after(minutes(30)); // nothing counts or pings while behind
    EXPECT_EQ(pings, 2);
    config.onBackgroundChanged(false);
    after(seconds(30));
    tracker.end(); // under a minute: nothing more is reported
    EXPECT_EQ(stops().size(), 1);

    // At most 4 hours count; a live zap starts the cap again.
    tracker.start("m3u:live", "src-m|a", [](bool) {});
    config.onPlayingChanged(true);
    after(hours(5));
    EXPECT_EQ(tracker.totalPlayed(), hours(4));
    tracker.continueWith(
        "m3u:live", "src-m|b", [](bool) {}, true);
    after(minutes(2));
    tracker.pause(); // a switch under way: counted so far, nothing reported
    EXPECT_EQ(stops().size(), 1);
    tracker.end();
    ASSERT_EQ(stops().size(), 2);
    EXPECT_EQ(stops().last().value, 240.0);
}

class HandLifecycle : public AppLifecycle {
public:
    void set(AppLifecycleState state) { setState(state); }
};

TEST_F(LauncherTest, KeysInUseWithNothingPlayingPingEveryFiveMinutesAndReachTheirTargets)
{
    HandLifecycle lifecycle;
    const std::unique_ptr<EngagementKeeper> pinger = makeAppActivityPinger(*run.container);
    AppActivityPingScope scope(*pinger, &lifecycle);
    QWindow window;
    int keysSeen = 0;
    struct Counter : QObject {
        int* seen;
        bool eventFilter(QObject*, QEvent* e) override
        {
            *seen += e->type() == QEvent::KeyPress;
            return false;
        }
    } counter;
    counter.seen = &keysSeen;
    window.installEventFilter(&counter);
    auto press = [&] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &key);
    };
    auto after = [&](int seconds) { run.scheduler.advance(Millis(seconds * 1000)); };

    press(); // 0 s: arms the timer
    after(200);
    press(); // 200 s: recent at the firing
    after(100);
    EXPECT_EQ(pings, 1);
    EXPECT_TRUE(pinger->armed());
    after(300); // 600 s: the last key is 400 s old
    EXPECT_EQ(pings, 1);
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
    QCoreApplication::sendEvent(&window, &click);
    EXPECT_TRUE(pinger->armed()) << "a click is activity";
    after(100);
    QWheelEvent wheel(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&window, &wheel);
    after(200);
    EXPECT_EQ(pings, 2) << "the wheel turn was recent when the timer fired";
    EXPECT_EQ(pointersSeen, 2) << "the pointer events still reach the window";
    after(300);
    EXPECT_FALSE(pinger->armed());

    // A playback tracked: the watch time pings instead.
    run.container->notifier(playbackLeaseHolder).tracker.start("m3u:live", "k", [](bool) {});
    press();
    EXPECT_FALSE(pinger->armed());
    run.container->notifier(playbackLeaseHolder).tracker.end();

    // Out of the foreground the pending ping goes; back in front nothing is armed.
    press();
    EXPECT_TRUE(pinger->armed());
    lifecycle.set(AppLifecycleState::paused);
    EXPECT_FALSE(pinger->armed());
    lifecycle.set(AppLifecycleState::inactive);
    EXPECT_FALSE(pinger->armed());
    press();
    EXPECT_TRUE(pinger->armed()) << "inactive is still the foreground";
}

TEST_F(LauncherTest, EveryLiveStartGoesThroughOneOperationThatOpensThePlayerOrLiveByScreen)
{
    // The lease order of the server: "start" and "stop", heartbeats left out.
    const auto leaseLog = [&] {
        QStringList out;
        for (const RecordedRequest& r : run.server.http().requests())
            if (r.path == QStringLiteral("/v1/playback/lease/start"))
                out << QStringLiteral("start");
            else if (r.path.startsWith(QStringLiteral("/v1/playback/lease/")) &&
                     r.path.endsWith(QStringLiteral("/stop")))
                out << QStringLiteral("stop");
        return out;
    };
    struct Case {
        const char* name;
        AppSurface surface;
        bool goneBeforeThePlayer; // the screen went while the start ran
        bool markResume;
        bool conflict;
        bool silent;
        // What followed: "live", "player", "error" or nothing, in order.
        QStringList screenSaw;
        bool playerClosed;
        bool plays; // a session and a current channel remain
        QStringList leases;
    } cases[] = {
        {"desktop", AppSurface::desktop, false, false, false, false, {"live"}, false, true, {"start"}},
        {"tv", AppSurface::tv, false, true, false, false, {"before", "player"}, true, true, {"start"}},
        {"tv, screen gone", AppSurface::tv, true, false, false, false, {"before"}, false, false, {"start", "stop"}},
        {"refused", AppSurface::tv, false, false, true, false, {"error"}, false, false, {"start"}},
        {"refused, silent", AppSurface::desktop, false, false, true, true, {}, false, false, {"start"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::waitFor(endPlaybackLease(run.container.get()));
        clearPlaybackSession(*run.container);
        run.server.http().clearRequests();
        // The refused cases come last: the other device keeps the account from then on.
        if (std::string(c.name) == "refused")
            run.server.addForeignLease(QStringLiteral("dev-2"), QStringLiteral("Kids"));
        bool mounted = true;
        QStringList saw;
        std::optional<PlaybackRequest> opened;
        LiveChannelScreen screen;
        screen.surface = c.surface;
        screen.mounted = [&] { return mounted; };
        screen.showLive = [&] { saw << QStringLiteral("live"); };
        screen.showError = [&](std::exception_ptr error) {
            saw << QStringLiteral("error");
            try {
                std::rethrow_exception(error);
            } catch (const PlaybackConflictError&) {
            } catch (...) {
                ADD_FAILURE() << "not a conflict";
            }
        };
        screen.openPlayer = [&](PlaybackRequest request) -> QCoro::Task<void> {
            saw << QStringLiteral("player");
            opened = request;
            return finished();
        };
        PlayLiveChannelOptions options;
        options.silent = c.silent;
        options.markResume = c.markResume;
        options.sourceName = QStringLiteral("Home playlist");
        options.beforeNavigate = [&]() -> QCoro::Task<void> {
            saw << QStringLiteral("before");
            if (c.goneBeforeThePlayer)
                mounted = false;
            return finished();
        };
        const PlayLiveChannelResult result =
            test::waitFor(playLiveChannel(run.container.get(), screen, channel("m:2", "Beta", "News", 2), options));
        EXPECT_EQ(saw, c.screenSaw);
        EXPECT_EQ(result.playerClosed, c.playerClosed);
        EXPECT_EQ(bool(result.failure), c.conflict);
        EXPECT_EQ(run.container->read(currentPlaybackState).has_value(), c.plays);
        EXPECT_EQ(run.container->read(currentLiveChannelState).has_value(), c.plays);
        EXPECT_EQ(leaseLog(), c.leases);
        if (opened) {
            EXPECT_EQ(opened->sourceName, QStringLiteral("Home playlist"));
            EXPECT_EQ(opened->autoResumed, c.markResume);
            EXPECT_EQ(run.container->read(currentPlaybackState)->autoResumed, c.markResume);
        }
    }
}

} // namespace
