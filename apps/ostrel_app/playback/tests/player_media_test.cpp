// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The player over the real engine, against media made by ffmpeg and served on 127.0.0.1.
#include "playback/engine/mpv_engine.h"
#include "playback/engine/mpv_video_items.h"
#include "playback/player_ports.h"
#include "playback/player_scaffold.h"
#include "playback/stream_probe.h"

#include "clock/fake_clock.h"
#include "folders/folders.h"
#include "http/http_client.h"
#include "support/fake_http_server.h"
#include "support/media_fixtures.h"
#include "support/ready_task.h"
#include "support/recording_reporter.h"
#include "support/wait_for.h"

#include <QDir>
#include <QFile>
#include <QQuickWindow>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// A player on the real engine; its timers run on the fake clock, so only the engine moves by
// itself.
struct RealPlayer {
    // Members are destroyed in reverse order, so the player state goes before the clock,
    // scheduler, reporter and mark that its services were built from. Keep them declared ahead of
    // it.
    FakeClock clock;
    FakeScheduler scheduler{clock};
    test::RecordingReporter reporter;
    PlayerFullScreenMark mark;
    // Borrowed pointer to the engine the factory made last, null until the factory has run.
    // Ownership leaves with the returned unique_ptr.
    MpvEngine* engine = nullptr;
    std::unique_ptr<PlayerScaffoldState> state;
    // Failure reports in the order they arrived. An empty list means that the callback was never
    // called, which is not the same as no error being shown.
    QList<PlaybackFailureKind> failures;
    std::shared_ptr<HttpClient> http = std::make_shared<HttpClient>();

    // Builds a request whose failure callback writes to this object, so the RealPlayer must stay
    // where it is while the player lives. The User-Agent set here is the one the live HLS test
    // looks for on the server.
    PlayerScaffoldConfig config(const QString& url, bool live = false, std::optional<QString> candidate = {})
    {
        PlayerScaffoldConfig c;
        c.request.url = url;
        c.request.title = QStringLiteral("Test");
        c.request.isLive = live;
        c.request.candidateId = std::move(candidate);
        c.request.headers = {{QStringLiteral("User-Agent"), QStringLiteral("Ostrel-test")}};
        c.onPlaybackFailed = [this](const PlaybackRequest&, PlaybackFailureKind kind) { failures.append(kind); };
        return c;
    }

    // Copied into the engine when the factory runs, so a test that wants other options has to
    // change them before start().
    MpvOptions options = MpvEngine::headlessOptions();

    void start(PlayerScaffoldConfig c)
    {
        PlayerScaffoldServices services{clock, scheduler, reporter,
                                        [this]() -> std::unique_ptr<PlaybackEngine> {
                                            auto e = std::make_unique<MpvEngine>(options);
                                            engine = e.get();
                                            return e;
                                        },
                                        mark};
        // The probe makes its own request through the shared client, apart from the engine's
        // connection. It gets the request's headers as well, so the server sees the same
        // User-Agent.
        services.probe = [this](QString url, PlaybackHeaders headers, std::chrono::milliseconds timeout) {
            return probeStreamHttpStatus(http, std::move(url), std::move(headers), timeout);
        };
        state = std::make_unique<PlayerScaffoldState>(std::move(c), std::move(services));
        state->initPlayerScaffold();
    }
};

} // namespace

class PlayerMediaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so the tests of this fixture need
        // no check of their own. The plain TESTs further down do not use the fixture and repeat
        // it.
        if (!MediaFixtures::ffmpegAvailable())
            GTEST_SKIP() << "ffmpeg is not installed";
    }
    MediaFixtures& media = MediaFixtures::shared();
    FakeHttpServer server;
};

TEST_F(PlayerMediaTest, ServerAnswersBecomeFailureKinds)
{
    for (int status : {401, 403, 404, 410, 429, 509})
        server.route("GET", QStringLiteral("/status/%1.ts").arg(status), FakeResponse::text("no", status));
    server.route("GET", "/random.ts", MediaFixtures::fileResponse(media.randomBytes()));
    const QByteArray clip = MediaFixtures::read(media.mpegTs(6));
    // The server closes the connection after a third of the body: a clip of 900000 bytes would
    // stop at 300000. That is enough for playback to begin before the data ends.
    server.route("GET", "/cut.ts", MediaFixtures::fileResponse(media.mpegTs(6)).withCloseAfter(clip.size() / 3));
    struct Case {
        QString url;
        PlaybackFailureKind kind;
    };
    // 404 and 410 mean that the media is gone, while the other four statuses count as a refusal.
    // The last three rows have no error status to go by: nothing listens on the port, the bytes
    // are no media, or the body ends early.
    const QList<Case> cases = {
        {server.url("/status/401.ts").toString(), PlaybackFailureKind::refused},
        {server.url("/status/403.ts").toString(), PlaybackFailureKind::refused},
        {server.url("/status/404.ts").toString(), PlaybackFailureKind::gone},
        {server.url("/status/410.ts").toString(), PlaybackFailureKind::gone},
        {server.url("/status/429.ts").toString(), PlaybackFailureKind::refused},
        {server.url("/status/509.ts").toString(), PlaybackFailureKind::refused},
        {FakeHttpServer::closedPortUrl("/x.ts").toString(), PlaybackFailureKind::unreachable},
        {server.url("/random.ts").toString(), PlaybackFailureKind::unsupportedFormat},
        {server.url("/cut.ts").toString(), PlaybackFailureKind::interrupted},
    };
    // A new player for each case, so that neither the failure list nor the played flag carries
    // over from the row before.
    for (const Case& c : cases) {
        RealPlayer player;
        player.start(player.config(c.url));
        // A stream cut mid-file played first: the card without a failure report. Elsewhere the
        // report waits for the status probe when the engine's words had no status (401).
        const bool played = c.kind == PlaybackFailureKind::interrupted;
        ASSERT_TRUE(spinUntil([&] { return player.state->isErrorShown() && (played || !player.failures.isEmpty()); }))
            << c.url.toStdString();
        EXPECT_EQ(player.state->failureKind(), c.kind) << c.url.toStdString();
        EXPECT_EQ(player.state->hasPlayed(), played) << c.url.toStdString();
        // Compares the whole list, so a second report of the same failure is caught too. For
        // /status/404.ts it must be exactly {gone}, for /cut.ts it must be empty.
        EXPECT_EQ(player.failures, played ? QList<PlaybackFailureKind>{} : QList<PlaybackFailureKind>{c.kind})
            << c.url.toStdString();
    }
}

TEST_F(PlayerMediaTest, AStallingServerIsCaughtByTheOpenWatchdog)
{
    // The gate holds back the head of the response until release() is called with the same name,
    // so the connection is accepted but no answer comes.
    server.route("GET", "/stall.ts", MediaFixtures::fileResponse(media.mpegTs(3)).withHeadGate("never"));
    RealPlayer player;
    player.start(player.config(server.url("/stall.ts").toString()));
    // Waits until the request has really reached the server. Moving the clock earlier would test a
    // player whose engine had not connected yet.
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_TRUE(player.state->isAwaitingMedia());
    // Thirty seconds of fake time pass at once. The watchdog is a timer of the player, so it fires
    // here without a real wait.
    player.scheduler.advance(30s);
    EXPECT_TRUE(player.state->isErrorShown());
    EXPECT_EQ(player.state->failureKind(), PlaybackFailureKind::unreachable);
    // Opens the gate after the checks, so the held response does not stay blocked while the server
    // is torn down.
    server.release("never");
}

TEST_F(PlayerMediaTest, FailsOverToTheNextCandidate)
{
    server.route("GET", "/a.ts", FakeResponse::text("no", 404));
    server.route("GET", "/b.ts", MediaFixtures::fileResponse(media.mpegTs(3)));
    RealPlayer player;
    PlayerScaffoldConfig config = player.config(server.url("/a.ts").toString(), false, QStringLiteral("a"));
    const QString next = server.url("/b.ts").toString();
    // Asked for a replacement after a failure. The request is passed by value and only its address
    // and candidate id change, so title and headers carry over. /a.ts answers 404, the failed set
    // is then {a}, and the resolver offers b. Had b failed as well, nullopt would end the search.
    config.failoverResolver = [next](PlaybackRequest request, Micros, QSet<QString> failed) {
        if (failed.contains(QStringLiteral("b")))
            return test::readyValue<std::optional<PlaybackRequest>>(std::nullopt);
        request.url = next;
        request.candidateId = QStringLiteral("b");
        return test::readyValue<std::optional<PlaybackRequest>>(request);
    };
    bool completed = false;
    player.start(config);
    // The state exists only once start() has made it, so the signal cannot be connected sooner. It
    // has to be in place before the wait below, which ends on nothing else.
    QObject::connect(player.state.get(), &PlayerScaffoldState::playbackCompleted, [&] { completed = true; });
    ASSERT_TRUE(spinUntil([&] { return completed; }));
    EXPECT_EQ(player.state->currentRequest().url, next);
    // Only the first candidate may be marked as failed. If b were in the set, the player would
    // have given up on a stream that plays.
    EXPECT_EQ(player.state->failedCandidateIds(), QSet<QString>{"a"});
    EXPECT_FALSE(player.state->isErrorShown());
    EXPECT_TRUE(player.failures.isEmpty());
    // One request shows that the second candidate was opened once and played through, without a
    // reload.
    EXPECT_EQ(server.requestCount("/b.ts"), 1);
}

TEST_F(PlayerMediaTest, ALiveHlsWindowPlaysWithTheNetworkOptions)
{
    HlsLiveStream live(server, QStringLiteral("/hls"), media.hlsSegments(8), 3);
    RealPlayer player;
    player.start(player.config(live.playlistUrl().toString(), true));
    ASSERT_TRUE(spinUntil([&] { return player.state->hasStarted(); }));
    // The window slides on; the engine follows it.
    for (int i = 0; i < 3; ++i)
        live.advance();
    // The player's own state would not tell whether it reads on after the window moved, so the
    // test looks for a later segment among the server's requests. This happens in real time, hence
    // the explicit limit.
    ASSERT_TRUE(spinUntil([&] { return server.requestCount("/hls/seg3.ts") > 0; }, 10s));
    EXPECT_FALSE(player.state->isErrorShown());
    // Goes through all recorded requests, playlist and segments alike: the header must not be lost
    // when the engine follows the playlist to further addresses.
    for (const RecordedRequest& request : server.requests())
        EXPECT_EQ(request.header("User-Agent"), "Ostrel-test") << request.path.toStdString();
}

TEST_F(PlayerMediaTest, ALiveStreamCutShortRestartsWithTheBackOff)
{
    // The server drops the connection a third of the way in and cannot resume: the engine sees
    // an ordinary end, the player restarts the channel itself instead of failing it.
    const QByteArray clip = MediaFixtures::read(media.mpegTs(6));
    server.route("GET", "/live/cut.ts", MediaFixtures::fileResponse(media.mpegTs(6)).withCloseAfter(clip.size() / 3));
    RealPlayer player;
    player.start(player.config(server.url("/live/cut.ts").toString(), true));
    // Restarting is the state between the drop and the next attempt. It lasts until the test moves
    // the fake clock, so the wait cannot miss it.
    ASSERT_TRUE(spinUntil([&] { return player.state->isRestarting(); }));
    EXPECT_FALSE(player.state->isErrorShown());
    // Still one request: the back-off runs on the fake clock, which has not moved, so a second one
    // here would mean a restart without a pause.
    EXPECT_EQ(server.requestCount("/live/cut.ts"), 1);
    player.scheduler.advance(250ms);
    // Tests for exactly two. A player that reconnected in a tight loop could run past that number
    // and the wait would then fail.
    ASSERT_TRUE(spinUntil([&] { return server.requestCount("/live/cut.ts") == 2; }));
    EXPECT_FALSE(player.state->isErrorShown());
    EXPECT_TRUE(player.failures.isEmpty());
}

TEST_F(PlayerMediaTest, WithoutASoundDeviceThePictureCarriesOn)
{
    // A sound output that cannot open (its file's folder does not exist), as on a machine
    // without any audio device: the engine names that failure again when the file ends.
    const QByteArray clip = MediaFixtures::read(media.mpegTs(3));
    server.route("GET", "/live/cut.ts", MediaFixtures::fileResponse(media.mpegTs(3)).withCloseAfter(clip.size() / 2));
    server.route("GET", "/film.ts", MediaFixtures::fileResponse(media.mpegTs(3)));
    // Starts from the app's options and appends the changes. The null video output and untimed
    // playback let the clip run through without a window or real-time pacing, and the pcm output
    // fails because it cannot create its file.
    const MpvOptions soundless =
        MpvEngine::appOptions() +
        MpvOptions{{"vo", "null"}, {"untimed", "yes"}, {"ao", "pcm"}, {"ao-pcm-file", "/nonexistent-ostrel/sound.wav"}};

    // A live stream that drops restarts as it would with sound.
    RealPlayer live;
    live.options = soundless;
    live.start(live.config(server.url("/live/cut.ts").toString(), true));
    // Also stops on an error card, so that a wrong outcome shows up at once in the next check and
    // not as a timeout.
    ASSERT_TRUE(spinUntil([&] { return live.state->isRestarting() || live.state->isErrorShown(); }));
    EXPECT_FALSE(live.state->isErrorShown());
    live.scheduler.advance(250ms);
    ASSERT_TRUE(spinUntil([&] { return server.requestCount("/live/cut.ts") == 2; }));
    EXPECT_FALSE(live.state->isErrorShown());
    EXPECT_TRUE(live.failures.isEmpty());

    // A film played to its end is finished, not failed.
    RealPlayer film;
    film.options = soundless;
    bool completed = false;
    film.start(film.config(server.url("/film.ts").toString()));
    QObject::connect(film.state.get(), &PlayerScaffoldState::playbackCompleted, [&] { completed = true; });
    // Ends on either outcome, as above. The two checks that follow then say which one it was.
    ASSERT_TRUE(spinUntil([&] { return completed || film.state->isErrorShown(); }));
    EXPECT_TRUE(completed);
    EXPECT_FALSE(film.state->isErrorShown());
}

TEST_F(PlayerMediaTest, ARemotePlaylistCannotPullALocalFileIntoPlayback)
{
    // A real, playable clip. If the engine did open it, playback would start, so a failure here
    // cannot come from a missing or broken file.
    const QString local = media.mpegTs(3);
    const QByteArray playlist = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:3\n#EXTINF:3.0,\nfile://" +
                                QFile::encodeName(local) + "\n#EXT-X-ENDLIST\n";
    server.route("GET", "/vod/index.m3u8",
                 FakeResponse::text(playlist).withContentType("application/vnd.apple.mpegurl"));
    RealPlayer player;
    player.start(player.config(server.url("/vod/index.m3u8").toString()));
    ASSERT_TRUE(spinUntil([&] { return player.state->isErrorShown(); }));
    // An error card alone would also fit a stream that broke off later. This makes sure that
    // nothing had played before it.
    EXPECT_FALSE(player.state->hasStarted());
}

TEST_F(PlayerMediaTest, TracksOfTwoLanguagesAndAnAudioOnlyStream)
{
    {
        // Uses the engine without a player. The inner scope destroys it before the second half
        // starts a player with an engine of its own.
        MpvEngine engine(MpvEngine::headlessOptions());
        QObject::connect(&engine, &PlaybackEngine::completedChanged, [&](bool) {});
        test::waitFor(engine.open(EngineMedia{media.mp4TwoAudio(3), {}, std::nullopt}));
        // Polls for the tracks instead of reading them once, and indexes into the list only after
        // both are there.
        ASSERT_TRUE(spinUntil([&] { return engine.tracks().audio.size() == 2; }));
        EXPECT_EQ(engine.tracks().audio[0].language, QStringLiteral("eng"));
        EXPECT_EQ(engine.tracks().audio[1].language, QStringLiteral("fre"));
        EXPECT_EQ(engine.tracks().video.size(), 1);
    }
    server.route("GET", "/radio.m4a", MediaFixtures::fileResponse(media.audioOnly(3), "audio/mp4"));
    RealPlayer player;
    // In real time, so that positions show before the short clip ends.
    player.options.append({{"untimed", "no"}, {"ao-null-untimed", "no"}});
    player.start(player.config(server.url("/radio.m4a").toString(), true));
    ASSERT_TRUE(spinUntil([&] { return player.state->hasStarted(); }));
    // Whether a stream has sound only is read after three seconds of the player's timers, once
    // playback has started. A check right after the start could come before the player has settled
    // it.
    player.scheduler.advance(3s);
    EXPECT_TRUE(player.state->isAudioOnly());
}

TEST_F(PlayerMediaTest, ThePortsOfTheRunPlayAFilmWithTheDiskCacheInTheUsersFolder)
{
    QTemporaryDir root;
    // Points the app's folders into the temporary directory. Declared after it, so the redirection
    // is undone before the directory is deleted.
    ScopedFoldersRoot folders(root.path());
    server.route("GET", "/film.ts", MediaFixtures::fileResponse(media.mpegTs(3)));
    FakeClock clock;
    FakeScheduler scheduler{clock};
    test::RecordingReporter reporter;
    PlayerPorts ports;
    PlayerScaffoldServices services = ports.servicesFor(clock, scheduler, reporter, std::make_shared<HttpClient>());
    // The folder must lie under the redirected cache root and must already exist when the services
    // are handed out, since the engine is given it as a place to write.
    EXPECT_TRUE(services.cacheFolder.startsWith(Folders::cache()));
    EXPECT_TRUE(QDir(services.cacheFolder).exists());
    EXPECT_EQ(services.window, nullptr);
    // The app's engine, made headless here: the same player otherwise.
    services.createEngine = [] { return std::make_unique<MpvEngine>(MpvEngine::headlessOptions()); };
    PlayerScaffoldConfig config;
    config.request.url = server.url("/film.ts").toString();
    config.request.title = QStringLiteral("Film");
    PlayerScaffoldState state(std::move(config), std::move(services));
    bool completed = false;
    // Connected before initPlayerScaffold(), which begins the load, so the completion signal
    // cannot be missed.
    QObject::connect(&state, &PlayerScaffoldState::playbackCompleted, [&] { completed = true; });
    state.initPlayerScaffold();
    ASSERT_TRUE(spinUntil([&] { return completed; }));
    EXPECT_FALSE(state.isErrorShown());
    // Asks the ports for a second set of services, because the first had its factory replaced and
    // was then moved from. This one makes an engine with the untouched factory.
    EXPECT_TRUE(
        ports.servicesFor(clock, scheduler, reporter, std::make_shared<HttpClient>()).createEngine()->isLibmpv());
}

// The player starts its engine's load as soon as the engine is made, before its page hands the
// engine to the video item: the engine's video output, which starts with the first file, must
// find the item's renderer there, or the film plays without a picture.
TEST(SoftwareVideoItem, AFirstLoadAskedBeforeTheItemHasItsRendererWaitsForIt)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    // The app's own options, not the headless ones, because the picture has to go through the
    // video item. Sound goes to the null output, and pausing keeps the clip from ending during the
    // test.
    MpvOptions options = MpvEngine::appOptions();
    options.append({{"ao", "null"}, {"pause", "yes"}});
    MpvEngine engine(options);
    QQuickWindow window;
    window.resize(320, 240);
    MpvSoftwareVideoItem item(window.contentItem());
    item.setSize(QSizeF(320, 240));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The task is kept and not awaited: the next lines need to see that it is still pending.
    QCoro::Task<void> opening = engine.open(EngineMedia{MediaFixtures::shared().mpegTs(3), {}, std::nullopt});
    // Longer than the engine takes to open a local file and start its video output.
    QTest::qWait(300);
    EXPECT_FALSE(opening.isReady()) << "the load waits for a renderer";
    // Gives the engine the item's renderer, which is what the pending load was waiting for.
    // Awaiting the task before this call would never finish.
    item.setEngine(&engine);
    test::waitFor(std::move(opening));
    ASSERT_TRUE(spinUntil([&] { return item.framesDrawn() > 0 && engine.videoParams().width > 0; }));
}

TEST(SoftwareVideoItem, DrawsAFrameOffscreen)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    MpvOptions options = MpvEngine::appOptions();
    options.append({{"ao", "null"}, {"pause", "yes"}});
    MpvEngine engine(options);
    QQuickWindow window;
    window.resize(320, 240);
    MpvSoftwareVideoItem item(window.contentItem());
    item.setSize(QSizeF(320, 240));
    // Here the engine is attached before the load, the reverse of the test above, so the load
    // finds its renderer at once.
    item.setEngine(&engine);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    test::waitFor(engine.open(EngineMedia{MediaFixtures::shared().mpegTs(3), {}, std::nullopt}));
    ASSERT_TRUE(spinUntil([&] { return item.framesDrawn() > 0 && engine.videoParams().width > 0; }));
    // The first frame drawn may still be empty or black, so this polls the kept image. Sampling
    // every eighth pixel of a 320 by 240 frame gives 40 x 30 = 1200 points, of which more than 100
    // must be brighter than 40.
    ASSERT_TRUE(spinUntil([&] {
        window.update();
        const QImage frame = item.lastFrame();
        if (frame.isNull())
            return false;
        int lit = 0;
        for (int y = 0; y < frame.height(); y += 8)
            for (int x = 0; x < frame.width(); x += 8)
                lit += qGray(frame.pixel(x, y)) > 40;
        return lit > 100;
    }));
    const QImage shot = window.grabWindow();
    const QString folder = QStringLiteral(OSTREL_SCREENSHOT_DIR "/SoftwareVideoItem");
    QDir().mkpath(folder);
    shot.save(folder + QStringLiteral("/frame.png"));
    // The test picture's colour bars: far from black, and still coloured once blended into the
    // window (a frame taken for transparent came out white there).
    int lit = 0;
    int coloured = 0;
    for (int y = 0; y < shot.height(); y += 8)
        for (int x = 0; x < shot.width(); x += 8) {
            const QRgb pixel = shot.pixel(x, y);
            lit += qGray(pixel) > 40;
            const int high = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
            const int low = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
            // The gap between the strongest and weakest channel tells colour from grey: (255, 255,
            // 0) gives 255 and counts, while white or any grey gives 0. A washed-out window would
            // pass the brightness check but not this one.
            coloured += high - low > 120;
        }
    EXPECT_GT(lit, 100);
    EXPECT_GT(coloured, 300);
    // Every pixel the item keeps is opaque as stored, whatever the engine left in its padding.
    const QImage frame = item.lastFrame();
    int transparent = 0;
    for (int y = 0; y < frame.height(); ++y) {
        // Reads the stored 32-bit pixels directly, since the top byte is what is being checked:
        // 0xff204060 shifted by 24 gives 0xff, opaque. Rows are fetched one by one because a scan
        // line is found by its own address.
        const auto* row = reinterpret_cast<const quint32*>(frame.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x)
            transparent += (row[x] >> 24) != 0xffu;
    }
    EXPECT_EQ(transparent, 0);
    item.setEngine(nullptr);
}

TEST(SoftwareVideoItem, KeepsDrawingTheEngineWhileTheUiThreadIsBusy)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    MpvOptions options = MpvEngine::appOptions();
    // No pause option here, unlike the two tests above: the picture has to keep changing.
    options.append({{"ao", "null"}});
    MpvEngine engine(options);
    QQuickWindow window;
    window.resize(320, 240);
    MpvSoftwareVideoItem item(window.contentItem());
    item.setSize(QSizeF(320, 240));
    item.setEngine(&engine);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    test::waitFor(engine.open(EngineMedia{MediaFixtures::shared().mpegTs(3), {}, std::nullopt}));
    // Waits for a real first frame. Starting from a null image, the arrival of any frame would
    // change the key and prove nothing about movement.
    ASSERT_TRUE(spinUntil([&] { return !item.lastFrame().isNull(); }));
    // The UI thread takes no event for a while: the picture still moves on.
    const qint64 before = item.lastFrame().cacheKey();
    // Blocks this thread without running its event loop, which QTest::qWait would do. A new image
    // key afterwards must therefore come from drawing on another thread. The pause is far shorter
    // than the three-second clip.
    QThread::msleep(400);
    EXPECT_NE(item.lastFrame().cacheKey(), before);
    item.setEngine(nullptr);
}
