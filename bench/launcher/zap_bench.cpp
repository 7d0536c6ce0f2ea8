// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Zaps between two live HLS channels of a playlist served on 127.0.0.1: the time from the key
// press in the player page to the first frame of the new channel (the engine restarted and out
// of its initial buffering), with the launcher's live actions, the held lease and the
// last-channel and zap history writes on the road; beside it the engine alone, a bare handle
// with the same options loading the same stream. The two are timed turn about, each on a
// freshly rewound window, so that the machine's load weighs on both alike. Runs without
// arguments ("--zaps N": more or fewer zaps); needs ffmpeg to make the channels.

#include "launcher/tests/live_channels_run.h"
#include "live/live_channel_start.h"
#include "playback/engine_options.h"

#include "bench_report.h"
#include "user_path.h"

#include <QGuiApplication>
#include <QStandardPaths>

#include <clocale>
#include <cstdio>

using namespace ostrel;
using namespace ostrel::test;

namespace {

constexpr double target = 2.0;

// The engine alone with the player's properties for the request, loading the same stream.
double engineLoad(bench::EngineAlone& engine, const PlaybackRequest& request)
{
    bench::EngineOptions properties;
    for (const auto& [name, value] : networkStreamOptions(request, false, QString()))
        properties.append({name.toUtf8(), value.toUtf8()});
    properties.append(
        {"http-header-fields", "User-Agent: " + request.headers.value(QStringLiteral("User-Agent")).toUtf8()});
    return engine.load(request.url.toUtf8(), properties);
}

// Milliseconds from the key press to the player's engine playing the other channel; `chosen`
// gets the time until the player took the new channel's request.
double zap(LiveChannelsRun& run, const LiveChannelEntry& to, double& chosen)
{
    PlayerScaffoldState* player = run.screen->player();
    PlaybackEngine* engine = player->engine();
    const QString url = to.streamUrl.toString();
    double at = -1;
    QElapsedTimer timer;
    const QMetaObject::Connection playing = QObject::connect(engine, &PlaybackEngine::playingChanged, [&](bool now) {
        if (now && at < 0 && player->currentRequest().url == url)
            at = timer.nsecsElapsed() / 1e6;
    });
    chosen = -1;
    const QMetaObject::Connection taken = QObject::connect(player, &PlayerScaffoldState::currentRequestChanged, [&] {
        if (chosen < 0 && player->currentRequest().url == url)
            chosen = timer.nsecsElapsed() / 1e6;
    });
    timer.start();
    run.harness.sendKey(Qt::Key_Up);
    while (at < 0 && timer.elapsed() < 20000) {
        run.slideWindows();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    QObject::disconnect(playing);
    QObject::disconnect(taken);
    return at;
}

HlsLiveStream& streamOf(LiveChannelsRun& run, const LiveChannelEntry& channel)
{
    return channel.id == run.channels.at(0).id ? run.alpha : run.beta;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const int zaps = bench::argValue(app.arguments(), "--zaps", 50);
    if (!MediaFixtures::ffmpegAvailable()) {
        std::fprintf(stderr, "ffmpeg is needed to make the channels\n");
        return 1;
    }

    LiveChannelsRun run;
    if (run.channels.size() != 2) {
        std::fprintf(stderr, "the playlist did not give its two channels\n");
        return 1;
    }
    LivePlaybackStart start;
    start.channel = run.channels.at(0);
    if (!test::waitFor(startLivePlayback(run.run.container.get(), start)).request || !run.openPage() ||
        !run.waitUntil([&] { return run.plays(run.channels.at(0)); }, 20000)) {
        std::fprintf(stderr, "the first channel did not play\n");
        return 1;
    }

    // The engine answers on the event loop, so that the servers keep answering.
    bench::EngineAlone bare(LiveChannelsRun::silentEngineOptions(), [&run] {
        run.slideWindows();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    });
    std::vector<double> alone;
    std::vector<double> through;
    std::vector<double> choosing;
    // The first round warms the caches and is not counted.
    for (int i = 0; i <= zaps; ++i) {
        const LiveChannelEntry& next = run.channels.at((i + 1) % 2);
        HlsLiveStream& stream = streamOf(run, next);
        PlaybackRequest request = run.screen->player()->currentRequest();
        request.url = next.streamUrl.toString();
        stream.rewind(stream.sequence());
        const double a = engineLoad(bare, request);
        stream.rewind(stream.sequence());
        double c = 0;
        const double p = zap(run, next, c);
        if (a < 0 || p < 0) {
            std::fprintf(stderr, "zap %d to %s did not reach a frame (engine %.0f, player %.0f)\n", i,
                         qPrintable(next.name), a, p);
            return 1;
        }
        if (i > 0) {
            alone.push_back(a);
            through.push_back(p);
            choosing.push_back(c);
        }
    }
    const bench::Percentiles player = bench::percentiles(through);
    const bench::Percentiles engine = bench::percentiles(alone);
    const double ratio = player.p95 / engine.p95;
    std::printf("keypress to new frame, %d zaps: p50 %.1f ms, p95 %.1f ms\n", zaps, player.p50, player.p95);
    const bench::Percentiles chose = bench::percentiles(choosing);
    std::printf("  of which to the new channel's request: p50 %.1f ms, p95 %.1f ms\n", chose.p50, chose.p95);
    std::printf("engine loadfile to frame, same streams: p50 %.1f ms, p95 %.1f ms\n", engine.p50, engine.p95);
    std::printf("p95 through the player %.2fx the engine's, target <= %.1fx: %s\n", ratio, target,
                bench::verdict(ratio <= target));
    std::printf("leases started %d (one held throughout)\n", run.run.server.leaseStarts());
    return 0;
}
