// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Zaps in the real program as a user does, by the arrow keys on the Live page's player, back and
// forth between two live MPEG-TS channels, then between two live HLS channels of a playlist on
// 127.0.0.1: the time from the key to the new channel's first frame drawn, with the zap history
// and last-channel writes on the way. Beside it, in the same run, the engine alone loading the
// same two streams turn about, with the player's options and with the engine's own defaults.
// Runs with no arguments; on a machine without a display it runs itself again on an X server of
// its own.
#include "user_path.h"

#include "bench_report.h"
#include "playback/engine/mpv_engine.h"
#include "playback/engine_options.h"

#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace ostrel;
using namespace ostrel::bench;
using namespace std::chrono_literals;

namespace {

constexpr int kZapsEach = 6;
constexpr double kRatioTarget = 2.0;
constexpr double kTsTargetMs = 300;
constexpr double kHlsTargetMs = 600;

// What the player sets before each open: its decoder choice, the colour output and the network
// groups.
EngineOptions properties(const QString& url)
{
    PlaybackRequest request;
    request.url = url;
    request.isLive = true;
    EngineOptions out{{"hwdec", hwdecForDecoder(ForceDecoder::auto_).toUtf8()}};
    for (const auto& [name, value] : videoOutputOptions() + networkStreamOptions(request, false, QString()))
        out.append({name.toUtf8(), value.toUtf8()});
    return out;
}

// The engine alone loading the two streams turn about, `count` times.
std::vector<double> engineLoads(EngineAlone& engine, const QStringList& urls, bool playerOptions, int count)
{
    std::vector<double> ms;
    for (int i = 0; i < count; ++i) {
        const QString url = urls.at(i % urls.size());
        const double one = engine.load(url.toUtf8(), playerOptions ? properties(url) : EngineOptions{});
        if (one >= 0)
            ms.push_back(one);
    }
    return ms;
}

void line(const char* what, const std::vector<double>& ms)
{
    if (ms.empty()) {
        std::printf("%-44s no sample\n", what);
        return;
    }
    const Percentiles p = percentiles(ms);
    std::printf("%-44s p50 %6.0f ms  p95 %6.0f ms  (%zu)\n", what, p.p50, p.p95, ms.size());
}

// Where the time of a zap goes, step by step (p50 of each step's end after the key).
void steps(const std::vector<PictureSteps>& all)
{
    std::vector<double> titled, handed, playing, drawn;
    for (const PictureSteps& one : all) {
        titled.push_back(one.titled);
        handed.push_back(one.handed);
        playing.push_back(one.playing);
        drawn.push_back(one.drawn);
    }
    if (all.empty())
        return;
    std::printf(
        "  p50 after the key: title shown %.0f ms, media handed %.0f ms, frame drawn %.0f ms, engine playing %.0f "
        "ms\n",
        percentiles(titled).p50, percentiles(handed).p50, percentiles(drawn).p50, percentiles(playing).p50);
}

int measure()
{
    std::unique_ptr<ServedOnThread> served = servePlayChannels();
    if (!served) {
        std::fprintf(stderr, "ffmpeg and a local port are needed for the channels\n");
        return 1;
    }
    const QString origin = served->origin();
    const QStringList ts{PlayChannels::url(origin, 0), PlayChannels::url(origin, 1)};
    const QStringList hls{PlayChannels::url(origin, 2), PlayChannels::url(origin, 3)};

    QTemporaryDir root;
    test::E2eApp app(QStringLiteral(OSTREL_E2E_PROGRAM), root.path(),
                     QStringLiteral(OSTREL_SCREENSHOT_DIR "/bench_zap_path"));
    openZapGroup(app, origin + QStringLiteral("/playlist.m3u"));
    ProbeWatch watch(app);
    watchPicture(watch);
    app.clickText(PlayChannels::names().first());
    watch.waitUntil(QStringLiteral("the first channel shows"),
                    [](const QList<ProbeChange>& changes) { return pictureAfter(changes, 0).has_value(); });
    QThread::msleep(1500);
    app.screenshot(QStringLiteral("playing"));

    // Zaps between two channels of one kind, the TS pair then the HLS pair, as a viewer goes back
    // and forth between two neighbours. A zap to the other kind only leads to the pair: it is
    // not counted. The channel reached says which kind it was.
    std::vector<double> tsZaps;
    std::vector<double> hlsZaps;
    std::vector<PictureSteps> tsSteps;
    std::vector<PictureSteps> hlsSteps;
    bool down = true;
    int zaps = 0;
    for (const bool hlsWanted : {false, true}) {
        std::vector<double>& counted = hlsWanted ? hlsZaps : tsZaps;
        std::vector<PictureSteps>& countedSteps = hlsWanted ? hlsSteps : tsSteps;
        for (int tries = 0; tries < 4 * kZapsEach && int(counted.size()) < kZapsEach; ++tries) {
            const bool fromWanted = titleShown(watch.changes()).contains(QLatin1String("HLS")) == hlsWanted;
            const double start = monotonicMs();
            app.key(down ? QStringLiteral("Down") : QStringLiteral("Up"));
            std::optional<double> picture;
            watch.waitUntil(QStringLiteral("zap %1 shows its channel").arg(++zaps),
                            [&](const QList<ProbeChange>& changes) {
                                picture = pictureAfter(changes, start);
                                return picture.has_value();
                            });
            const bool toWanted = titleShown(watch.changes()).contains(QLatin1String("HLS")) == hlsWanted;
            if (fromWanted && toWanted) {
                counted.push_back(*picture - start);
                countedSteps.push_back(pictureSteps(watch.changes(), start));
            }
            // Back and forth inside the pair, back when it was left, on the same way towards it.
            if (fromWanted)
                down = !down;
            QThread::msleep(700); // the channel plays a moment, as when a user looks at it
        }
    }
    app.screenshot(QStringLiteral("zapped"));
    app.quit();

    EngineAlone playerOptions(MpvEngine::appOptions());
    EngineAlone defaults({});
    const std::vector<double> engineTs = engineLoads(playerOptions, ts, true, kZapsEach);
    const std::vector<double> engineHls = engineLoads(playerOptions, hls, true, kZapsEach);
    const std::vector<double> defaultTs = engineLoads(defaults, ts, false, kZapsEach);
    const std::vector<double> defaultHls = engineLoads(defaults, hls, false, kZapsEach);

    line("zap to a TS channel, key to first frame", tsZaps);
    steps(tsSteps);
    line("  engine alone, player's options, loadfile", engineTs);
    line("  engine alone, its default options", defaultTs);
    line("zap to an HLS channel, key to first frame", hlsZaps);
    steps(hlsSteps);
    line("  engine alone, player's options, loadfile", engineHls);
    line("  engine alone, its default options", defaultHls);
    if (tsZaps.empty() || hlsZaps.empty() || engineTs.empty() || engineHls.empty()) {
        std::fprintf(stderr, "some zaps gave no figure\n");
        return 1;
    }
    const double tsRatio = percentiles(tsZaps).p50 / percentiles(engineTs).p50;
    const double hlsRatio = percentiles(hlsZaps).p50 / percentiles(engineHls).p50;
    std::printf("zap TS  / engine loadfile, p50: %.2fx (target <= %.1fx) %s\n", tsRatio, kRatioTarget,
                verdict(tsRatio <= kRatioTarget));
    std::printf("zap HLS / engine loadfile, p50: %.2fx (target <= %.1fx) %s\n", hlsRatio, kRatioTarget,
                verdict(hlsRatio <= kRatioTarget));
    const double tsP95 = percentiles(tsZaps).p95;
    const double hlsP95 = percentiles(hlsZaps).p95;
    std::printf("live TS zap p95: %.0f ms (target <= %.0f ms) %s\n", tsP95, kTsTargetMs, verdict(tsP95 <= kTsTargetMs));
    std::printf("live HLS zap p95: %.0f ms (target <= %.0f ms) %s\n", hlsP95, kHlsTargetMs,
                verdict(hlsP95 <= kHlsTargetMs));
    return 0;
}

} // namespace

int main(int argc, char** argv) { return onDisplay(argc, argv, measure); }
