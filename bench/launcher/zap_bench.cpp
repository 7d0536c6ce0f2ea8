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

#include <QGuiApplication>
#include <QStandardPaths>

#include <mpv/client.h>

#include <clocale>
#include <cstdio>

using namespace ostrel;
using namespace ostrel::test;

namespace {

constexpr double target = 2.0;

// The engine alone, answering its events on the event loop so that the servers keep answering.
class BareEngine {
public:
    BareEngine()
    {
        m_handle = mpv_create();
        for (const auto& [name, value] : LiveChannelsRun::silentEngineOptions())
            mpv_set_option_string(m_handle, name.constData(), value.constData());
        mpv_initialize(m_handle);
        mpv_observe_property(m_handle, 0, "core-idle", MPV_FORMAT_FLAG);
    }
    ~BareEngine() { mpv_terminate_destroy(m_handle); }

    // Milliseconds from loadfile to the first frame, or a negative value when it failed.
    double load(LiveChannelsRun& run, const PlaybackRequest& request)
    {
        const char* stop[] = {"stop", nullptr};
        mpv_command(m_handle, stop);
        drain();
        for (const auto& [name, value] : networkStreamOptions(request, false, QString()))
            mpv_set_property_string(m_handle, name.toUtf8().constData(), value.toUtf8().constData());
        const QByteArray headers = "User-Agent: " + request.headers.value(QStringLiteral("User-Agent")).toUtf8();
        mpv_set_property_string(m_handle, "http-header-fields", headers.constData());
        const QByteArray url = request.url.toUtf8();
        QElapsedTimer timer;
        timer.start();
        const char* command[] = {"loadfile", url.constData(), "replace", nullptr};
        mpv_command(m_handle, command);
        // The frame is on screen once the engine restarted and left its initial buffering, as
        // the player counts it.
        bool restarted = false;
        bool idle = true;
        while (timer.elapsed() < 20000) {
            for (mpv_event* event = mpv_wait_event(m_handle, 0); event->event_id != MPV_EVENT_NONE;
                 event = mpv_wait_event(m_handle, 0)) {
                if (event->event_id == MPV_EVENT_PLAYBACK_RESTART)
                    restarted = true;
                if (event->event_id == MPV_EVENT_PROPERTY_CHANGE) {
                    auto* property = static_cast<mpv_event_property*>(event->data);
                    if (property->format == MPV_FORMAT_FLAG)
                        idle = *static_cast<int*>(property->data) != 0;
                }
                if (event->event_id == MPV_EVENT_END_FILE &&
                    static_cast<mpv_event_end_file*>(event->data)->reason == MPV_END_FILE_REASON_ERROR)
                    return -1;
                if (restarted && !idle)
                    return timer.nsecsElapsed() / 1e6;
            }
            run.slideWindows();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        return -1;
    }

private:
    void drain()
    {
        while (mpv_wait_event(m_handle, 0)->event_id != MPV_EVENT_NONE) { }
    }

    mpv_handle* m_handle = nullptr;
};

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

    BareEngine bare;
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
        const double a = bare.load(run, request);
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
