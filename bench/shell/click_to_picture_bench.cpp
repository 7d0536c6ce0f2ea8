// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The real program as a new user meets it: on the Live page, a click on a live channel of a
// playlist on 127.0.0.1 until its first frame is drawn, the player made on the way. Beside it,
// in the same run, the engine alone from a cold process: a process started that makes the
// engine with the player's options and loads the same stream. Runs with no arguments; on a
// machine without a display it runs itself again on an X server of its own.
#include "user_path.h"

#include "bench_report.h"
#include "playback/engine/mpv_engine.h"
#include "playback/engine_options.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <vector>

using namespace ostrel;
using namespace ostrel::bench;

namespace {

constexpr double kRatioTarget = 1.2;
constexpr int kSpawns = 5;

EngineOptions playerOptions(const QString& url)
{
    EngineOptions out = MpvEngine::appOptions();
    PlaybackRequest request;
    request.url = url;
    request.isLive = true;
    for (const auto& [name, value] : networkStreamOptions(request, false, QString()))
        out.append({name.toUtf8(), value.toUtf8()});
    return out;
}

int measure()
{
    std::unique_ptr<ServedOnThread> served = servePlayChannels();
    if (!served) {
        std::fprintf(stderr, "ffmpeg and a local port are needed for the channels\n");
        return 1;
    }
    const QString url = PlayChannels::url(served->origin(), 0);
    QTemporaryDir root;
    test::E2eApp app(QStringLiteral(OSTREL_E2E_PROGRAM), root.path(),
                     QStringLiteral(OSTREL_SCREENSHOT_DIR "/bench_click_to_picture"));
    openZapGroup(app, served->origin() + QStringLiteral("/playlist.m3u"));
    test::E2eItem row;
    app.waitUntil(QStringLiteral("the channel at rest"), [&] {
        const test::E2eItem now = app.itemWithText(PlayChannels::names().first());
        const bool rest = now.shown() && row.shown() && now.rect() == row.rect();
        row = now;
        return rest;
    });
    ProbeWatch watch(app);
    watchPicture(watch);
    app.moveTo(row.rect().center());
    QThread::msleep(300);
    watch.poll();
    const double start = monotonicMs();
    app.clickAt(row.rect().center());
    std::optional<double> picture;
    watch.waitUntil(QStringLiteral("the channel shows"), [&](const QList<ProbeChange>& changes) {
        picture = pictureAfter(changes, start);
        return picture.has_value();
    });
    const double clickMs = *picture - start;
    const PictureSteps steps = pictureSteps(watch.changes(), start);
    app.screenshot(QStringLiteral("playing"));
    app.quit();

    std::vector<double> spawns;
    std::vector<double> sounding;
    for (int i = 0; i < kSpawns; ++i) {
        const double one = engineSpawnToFrame(QCoreApplication::applicationFilePath(), url.toUtf8());
        if (one >= 0)
            spawns.push_back(one);
        const double heard = engineSpawnToFrame(QCoreApplication::applicationFilePath(), url.toUtf8(), true);
        if (heard >= 0)
            sounding.push_back(heard);
    }
    if (spawns.empty() || sounding.empty()) {
        std::fprintf(stderr, "the engine alone gave no frame\n");
        return 1;
    }
    const Percentiles engine = percentiles(spawns);
    std::printf("click on a channel to its first frame: %.0f ms\n", clickMs);
    std::printf(
        "  after the click: title shown %.0f ms, media handed %.0f ms, frame drawn %.0f ms, engine playing %.0f "
        "ms\n",
        steps.titled, steps.handed, steps.drawn, steps.playing);
    std::printf("  engine alone from a cold process, spawn to first frame: p50 %.0f ms p95 %.0f ms (%zu)\n", engine.p50,
                engine.p95, spawns.size());
    const Percentiles heard = percentiles(sounding);
    std::printf("  the same engine looking for a sound output as the player's does: p50 %.0f ms p95 %.0f ms (%zu)\n",
                heard.p50, heard.p95, sounding.size());
    const double ratio = clickMs / engine.p50;
    std::printf("click to picture / engine spawn: %.2fx (target <= %.1fx) %s\n", ratio, kRatioTarget,
                verdict(ratio <= kRatioTarget));
    // Without a sound device the player's engine tries each output in turn before it plays,
    // where the silent engine above does not.
    const double heardRatio = clickMs / heard.p50;
    std::printf("click to picture / engine spawn looking for sound as the player: %.2fx (target <= %.1fx) %s\n",
                heardRatio, kRatioTarget, verdict(heardRatio <= kRatioTarget));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--engine-once") == 0)
        return runEngineOnce(argv[2], playerOptions(QString::fromUtf8(argv[2])));
    if (argc == 3 && std::strcmp(argv[1], "--engine-once-sound") == 0)
        return runEngineOnce(argv[2], playerOptions(QString::fromUtf8(argv[2])), true);
    return onDisplay(argc, argv, measure);
}
