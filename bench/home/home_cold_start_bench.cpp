// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The real program started again by a user whose playlist holds 2,000 films, with no network
// for the metadata: the time from the program's start to the home page with its first row of
// the user's films drawn, five times. The playlist is added once through the screens before the
// starts are timed. Runs with no arguments; on a machine without a display it runs itself again
// on an X server of its own.
#include "user_path.h"

#include "bench_report.h"
#include "support/fake_http_server.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

using namespace ostrel;
using namespace ostrel::bench;
using namespace std::chrono_literals;

namespace {

constexpr int kStarts = 5;
constexpr int kFilms = 2000;
constexpr double kTargetMs = 400;
const QString kFirstRow = QStringLiteral("home:row:local-movies");

std::unique_ptr<ServedOnThread> serveFilms()
{
    auto served = std::make_unique<ServedOnThread>([](test::FakeHttpServer& server) {
        const QByteArray origin = server.origin();
        QByteArray playlist = "#EXTM3U\n";
        for (int i = 1; i <= kFilms; ++i) {
            const QByteArray n = QByteArray::number(i);
            playlist += "#EXTINF:-1 tvg-logo=\"" + origin + "/poster/" + n + ".jpg\" group-title=\"Films\",Film " + n +
                        " (" + QByteArray::number(1950 + i % 70) + ")\n" + origin + "/movie/" + n + ".mp4\n";
        }
        server.route("GET", QStringLiteral("/films.m3u"),
                     test::FakeResponse::text(playlist).withContentType("audio/x-mpegurl"));
    });
    if (!served->start())
        return nullptr;
    return served;
}

// The first moment the row showed, fully or in part.
std::optional<double> rowShown(const QList<ProbeChange>& changes)
{
    for (const ProbeChange& change : changes)
        if (change.name == kFirstRow && !change.gone && change.value.toDouble() > 0)
            return change.at;
    return std::nullopt;
}

int measure()
{
    std::unique_ptr<ServedOnThread> served = serveFilms();
    if (!served) {
        std::fprintf(stderr, "a local port is needed for the playlist\n");
        return 1;
    }
    QTemporaryDir root;
    test::E2eApp app(QStringLiteral(OSTREL_E2E_PROGRAM), root.path(),
                     QStringLiteral(OSTREL_SCREENSHOT_DIR "/bench_home_cold_start"));
    app.start();
    onboardAsGuest(app);
    addPlaylist(app, QStringLiteral("Films"), served->origin() + QStringLiteral("/films.m3u"), 180s);
    app.click(QStringLiteral("add-result:explore"));
    app.waitShown(kFirstRow, 60s);
    QThread::msleep(3000);
    app.quit();

    const QString socket = root.path() + QStringLiteral("/runtime/ostrel-test-probe");
    std::vector<double> starts;
    for (int i = 0; i < kStarts; ++i) {
        QFile::remove(socket);
        std::optional<double> shown;
        double started = -1;
        {
            EarlyWatch early(socket, kFirstRow);
            app.start();
            started = processStartedAt(programPid(app.processGroup()));
            ProbeWatch watch(app);
            watch.waitUntil(QStringLiteral("the first row of films shows"), [&](const QList<ProbeChange>& changes) {
                shown = rowShown(changes);
                return shown.has_value();
            });
        }
        starts.push_back(*shown - started);
        if (i == kStarts - 1)
            app.screenshot(QStringLiteral("home"));
        app.quit();
    }
    const Percentiles p = percentiles(starts);
    std::printf("start to the home with its first row, 2,000 films, no network: median %.0f ms, p95 %.0f ms of %d "
                "(target <= %.0f ms) %s\n",
                p.p50, p.p95, kStarts, kTargetMs, verdict(p.p50 <= kTargetMs));
    return 0;
}

} // namespace

int main(int argc, char** argv) { return onDisplay(argc, argv, measure); }
