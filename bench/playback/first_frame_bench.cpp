// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Load to first frame of a local MPEG-TS file and a local HLS playlist: through the player (its
// engine options set and awaited, the open, the engine's events back on the UI thread) and
// through the engine alone (loadfile on a bare handle, then waiting for its first frame). The
// two are timed turn about, so that the machine's load weighs on both alike. Runs without
// arguments; needs ffmpeg to make the media.

#include "core/app_error_reporter.h"
#include "core/log.h"
#include "playback/engine/mpv_engine.h"
#include "playback/player_scaffold.h"

#include "clock/clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <mpv/client.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>

using namespace ostrel;
using namespace std::chrono_literals;

namespace {

constexpr int runs = 51;
constexpr double target = 1.2;

bool ffmpeg(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), QStringList{"-hide_banner", "-loglevel", "error", "-y"} + arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// 640x360 moving picture with a tone, 6 s.
const QStringList source{"-f",   "lavfi",   "-i",      "testsrc2=size=640x360:rate=25:duration=6",
                         "-f",   "lavfi",   "-i",      "sine=frequency=440:duration=6",
                         "-c:v", "libx264", "-preset", "veryfast",
                         "-g",   "25",      "-c:a",    "aac"};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Failures of detached work end up here; the benchmark says so when a load fails.
class QuietReporter : public AppErrorReporter {
public:
    void reportOperationFailure(std::exception_ptr, const QString&, const QVariantMap&, bool,
                                const QStringList&) override
    {
    }
};

void spin(const bool& done)
{
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// The engine alone: a bare handle with the same start options.
class BareEngine {
public:
    BareEngine()
    {
        std::setlocale(LC_NUMERIC, "C");
        m_handle = mpv_create();
        for (const auto& [name, value] : MpvEngine::headlessOptions())
            mpv_set_option_string(m_handle, name.constData(), value.constData());
        mpv_initialize(m_handle);
    }
    ~BareEngine() { mpv_terminate_destroy(m_handle); }

    // Milliseconds from loadfile to the first frame, or a negative value when it failed.
    double load(const QByteArray& file)
    {
        const char* stop[] = {"stop", nullptr};
        mpv_command(m_handle, stop);
        QElapsedTimer timer;
        timer.start();
        const char* command[] = {"loadfile", file.constData(), "replace", nullptr};
        mpv_command(m_handle, command);
        for (;;) {
            mpv_event* event = mpv_wait_event(m_handle, 5.0);
            if (event->event_id == MPV_EVENT_PLAYBACK_RESTART)
                return timer.nsecsElapsed() / 1e6;
            if (event->event_id == MPV_EVENT_NONE ||
                (event->event_id == MPV_EVENT_END_FILE &&
                 static_cast<mpv_event_end_file*>(event->data)->reason == MPV_END_FILE_REASON_ERROR))
                return -1;
        }
    }

private:
    mpv_handle* m_handle = nullptr;
};

// The player: each load is an open from scratch (the error card's Retry, as a live restart or a
// zap opens) on an idle engine, timed until the player sees the engine's first frame (its
// buffering ends).
class Player {
public:
    explicit Player(const QString& path)
    {
        PlayerScaffoldConfig config;
        config.request.url = path;
        config.request.title = QStringLiteral("bench");
        PlayerScaffoldServices services{Clock::system(),
                                        m_scheduler,
                                        m_reporter,
                                        [this]() -> std::unique_ptr<PlaybackEngine> {
                                            auto e = std::make_unique<MpvEngine>(MpvEngine::headlessOptions());
                                            m_engine = e.get();
                                            return e;
                                        },
                                        m_mark,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        {},
                                        {}};
        m_state = std::make_unique<PlayerScaffoldState>(std::move(config), std::move(services));
        QObject::connect(m_state.get(), &PlayerScaffoldState::errorShownChanged,
                         [this] { m_failed = m_failed || m_state->isErrorShown(); });
    }

    double load()
    {
        if (m_engine) {
            bool stopped = false;
            run(m_engine->stop(), stopped);
            spin(stopped);
        }
        QElapsedTimer timer;
        timer.start();
        if (!m_engine)
            m_state->initPlayerScaffold();
        else
            m_state->retry();
        QElapsedTimer guard;
        guard.start();
        while (m_state->isBuffering() && !m_failed && guard.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (m_state->isBuffering() || m_failed)
            return -1;
        return timer.nsecsElapsed() / 1e6;
    }

private:
    static void run(QCoro::Task<void> task, bool& done) { awaitThenMark(std::move(task), &done); }
    // `done` lives in the caller, which waits for it.
    static QCoro::Task<void> awaitThenMark(QCoro::Task<void> task, bool* done)
    {
        try {
            co_await std::move(task);
        } catch (...) {
        }
        *done = true;
    }

    QtScheduler m_scheduler;
    QuietReporter m_reporter;
    PlayerFullScreenMark m_mark;
    MpvEngine* m_engine = nullptr;
    std::unique_ptr<PlayerScaffoldState> m_state;
    bool m_failed = false;
};

bool report(const char* name, const QString& path)
{
    BareEngine bare;
    Player player(path);
    std::vector<double> alone;
    std::vector<double> through;
    // The first load of each warms the caches and is not counted.
    for (int i = 0; i <= runs; ++i) {
        const double a = bare.load(path.toUtf8());
        const double p = player.load();
        if (a < 0 || p < 0) {
            std::fprintf(stderr, "%s: %s could not be opened\n", name, qPrintable(path));
            return false;
        }
        if (i > 0) {
            alone.push_back(a);
            through.push_back(p);
        }
    }
    const double a = median(alone);
    const double p = median(through);
    const double ratio = p / a;
    std::printf("%-3s load to first frame: player %.1f ms, engine alone %.1f ms (medians of %d): %.2fx, "
                "target <= %.1fx: %s\n",
                name, p, a, runs, ratio, target, ratio <= target ? "meets" : "MISSES");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The player's log lines are not what is measured.
    setLogSink([](const LogRecord&) {});
    QTemporaryDir dir;
    const QString ts = dir.filePath(QStringLiteral("clip.ts"));
    const QString hls = dir.filePath(QStringLiteral("index.m3u8"));
    if (!ffmpeg(source + QStringList{ts}) ||
        !ffmpeg(source + QStringList{"-f", "hls", "-hls_time", "2", "-hls_list_size", "0", "-hls_segment_filename",
                                     dir.filePath(QStringLiteral("seg%d.ts")), hls})) {
        std::fprintf(stderr, "ffmpeg could not make the media\n");
        return 1;
    }
    const bool ok = report("TS", ts) && report("HLS", hls);
    return ok ? 0 : 1;
}
