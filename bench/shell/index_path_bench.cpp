// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// A new user adds a playlist of 100,000 live channels served on 127.0.0.1 in the real program:
// the time from the click on "Add" to the outcome of its first indexing and to its last channel
// found by the search, and how far the program's resident memory rose on the way. Beside it, in the same run, the same playlist
// downloaded alone. Runs with no arguments ("--entries N": another size); on a machine without
// a display it runs itself again on an X server of its own.
#include "user_path.h"

#include "bench_report.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace ostrel;
using namespace ostrel::bench;
using namespace std::chrono_literals;

namespace {

constexpr double kTargetSeconds = 5;
constexpr double kTargetGrowthMiB = 100;

// The playlist fetched by curl alone: the least any indexing of it can take.
double downloadSeconds(const QString& url)
{
    QProcess curl;
    QElapsedTimer timer;
    timer.start();
    curl.start(QStringLiteral("curl"), {QStringLiteral("-sf"), QStringLiteral("-o"), QStringLiteral("/dev/null"), url});
    if (!curl.waitForFinished(60000) || curl.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e9;
}

int measure()
{
    const int entries = argValue(QCoreApplication::arguments(), "--entries", 100000);
    std::unique_ptr<ServedOnThread> served = serveBigPlaylist(entries);
    if (!served) {
        std::fprintf(stderr, "ffmpeg and a local port are needed for the playlist\n");
        return 1;
    }
    const QString url = served->origin() + QStringLiteral("/big.m3u");
    QTemporaryDir root;
    test::E2eApp app(QStringLiteral(OSTREL_E2E_PROGRAM), root.path(),
                     QStringLiteral(OSTREL_SCREENSHOT_DIR "/bench_index_path"));
    app.start();
    onboardAsGuest(app);
    app.click(QStringLiteral("onboarding-sources:add"));
    app.click(QStringLiteral("source-type:m3u"));
    app.click(QStringLiteral("m3u:name"));
    app.type(QStringLiteral("Grande liste"));
    app.click(QStringLiteral("m3u:url"));
    app.type(url);
    const test::E2eItem add = app.waitSettled(QStringLiteral("source-form:submit"));
    QThread::msleep(500);
    const qint64 pid = programPid(app.processGroup());
    const long before = statusKiB(pid, "VmRSS");
    resetPeak(pid);
    QElapsedTimer timer;
    timer.start();
    app.clickAt(add.rect().center());
    app.waitShown(QStringLiteral("add-result:outcome"), 180s);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    app.screenshot(QStringLiteral("added"));
    // Searchable: the last channel of the list found from the top bar's search, typing included.
    app.click(QStringLiteral("add-result:explore"));
    app.click(QStringLiteral("shell:search-field"));
    const QString last = QStringLiteral("Chaine %1").arg(entries);
    app.type(last);
    app.waitUntil(
        QStringLiteral("the last channel found"),
        [&] {
            const QStringList shown = app.texts();
            return std::any_of(shown.begin(), shown.end(), [&](const QString& text) {
                return text.startsWith(last) && text != QStringLiteral("Results for \"%1\"").arg(last);
            });
        },
        180s);
    const double searchable = double(timer.nsecsElapsed()) / 1e9;
    const long peak = statusKiB(pid, "VmHWM");
    app.screenshot(QStringLiteral("found"));
    app.quit();

    const double alone = downloadSeconds(url);
    const double growth = double(peak - before) / 1024.0;
    std::printf("indexing %d playlist entries, \"Add\" to its outcome: %.2f s\n", entries, seconds);
    std::printf("\"Add\" to its last channel found by the search, typing included: %.2f s (target <= %.0f s) %s\n",
                searchable, kTargetSeconds, verdict(searchable <= kTargetSeconds));
    std::printf("  the playlist downloaded alone: %.2f s\n", alone);
    std::printf("peak memory growth while indexing: %.0f MiB, from %.0f MiB (target <= %.0f MiB) %s\n", growth,
                double(before) / 1024.0, kTargetGrowthMiB, verdict(growth <= kTargetGrowthMiB));
    return 0;
}

} // namespace

int main(int argc, char** argv) { return onDisplay(argc, argv, measure); }
