// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Starts the real program as a new user does (the terms, the landing page, the sources step, a
// playlist added, the home page, the Live page) and reads, on each screen once it stands still,
// how much of one core the program uses while nothing moves on it and how much memory it holds. Runs with no arguments; on a
// machine without a display it runs itself again on an X server of its own.
#include "support/e2e_app.h"
#include "support/e2e_sources.h"
#include "support/media_fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <cstdio>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

constexpr double kTargetPercent = 2.0;

// The /proc/<pid>/stat fields of every process of the group, counted from the state (the third
// field of the line): the command name before it may hold spaces.
QList<QList<QByteArray>> groupStats(qint64 group)
{
    QList<QList<QByteArray>> stats;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        entry.toLongLong(&number);
        if (!number)
            continue;
        QFile file(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = file.readAll();
        const qsizetype close = stat.lastIndexOf(')');
        if (close < 0)
            continue;
        QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() >= 22 && fields[2].toLongLong() == group)
            stats.append(std::move(fields));
    }
    return stats;
}

// User and system time of every process of the group, in seconds.
double groupCpuSeconds(qint64 group)
{
    double ticks = 0;
    for (const QList<QByteArray>& fields : groupStats(group))
        ticks += fields[11].toDouble() + fields[12].toDouble();
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

// The resident memory of the program itself: the largest process of its group (the bus and the
// keyring beside it are small), in MiB.
double programResidentMiB(qint64 group)
{
    double largest = 0;
    for (const QList<QByteArray>& fields : groupStats(group))
        largest = std::max(largest, fields[21].toDouble() * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0));
    return largest;
}

// The share of one core the program used over `window`, once the screen stood still for `settle`.
double idlePercent(const E2eApp& app, std::chrono::milliseconds settle = 2s, std::chrono::milliseconds window = 5s)
{
    QThread::msleep(settle.count());
    const qint64 group = app.processGroup();
    QElapsedTimer clock;
    const double before = groupCpuSeconds(group);
    clock.start();
    QThread::msleep(window.count());
    const double used = groupCpuSeconds(group) - before;
    return 100.0 * used / (double(clock.nsecsElapsed()) / 1e9);
}

constexpr double kTargetResidentMiB = 150;

void report(const E2eApp& app, const char* screen)
{
    const double percent = idlePercent(app);
    std::printf("idle CPU, %-22s %5.1f %% of one core (target <= %.0f %%) %s\n", screen, percent, kTargetPercent,
                percent <= kTargetPercent ? "meets" : "MISSES");
    const double resident = programResidentMiB(app.processGroup());
    std::printf("resident memory, %-14s %5.0f MiB (target <= %.0f MiB) %s\n", screen, resident, kTargetResidentMiB,
                resident <= kTargetResidentMiB ? "meets" : "MISSES");
    std::fflush(stdout);
}

int measure()
{
    if (!MediaFixtures::ffmpegAvailable()) {
        std::fprintf(stderr, "ffmpeg is needed for the playlist's media\n");
        return 1;
    }
    E2eSources sources(MediaFixtures::shared().mpegTs(30));
    if (!sources.start()) {
        std::fprintf(stderr, "the local sources did not start\n");
        return 1;
    }
    QTemporaryDir root;
    E2eApp app(QStringLiteral(OSTREL_E2E_PROGRAM), root.path(),
               QStringLiteral(OSTREL_SCREENSHOT_DIR "/bench_idle_screens"));
    app.start();
    app.waitSettled(QStringLiteral("legal:accept"));
    report(app, "terms");
    app.click(QStringLiteral("legal:accept"));
    app.waitSettled(QStringLiteral("landing:guest"));
    app.screenshot(QStringLiteral("landing"));
    report(app, "landing");
    app.click(QStringLiteral("landing:guest"));
    app.waitSettled(QStringLiteral("onboarding-sources:add"));
    report(app, "sources step");

    app.click(QStringLiteral("onboarding-sources:add"));
    app.click(QStringLiteral("source-type:m3u"));
    app.click(QStringLiteral("m3u:name"));
    app.type(QStringLiteral("Playlist"));
    app.click(QStringLiteral("m3u:url"));
    app.type(sources.playlistUrl());
    app.click(QStringLiteral("source-form:submit"));
    app.waitShown(QStringLiteral("add-result:outcome"), 90s);
    app.click(QStringLiteral("add-result:explore"));
    app.waitSettled(QStringLiteral("desktop-header:live"));
    QThread::msleep(3000); // the first index and guide work settle
    report(app, "home");
    app.click(QStringLiteral("desktop-header:live"));
    app.waitShown(QStringLiteral("route:live"));
    app.screenshot(QStringLiteral("live"));
    report(app, "Live page");
    app.quit();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        // No display here: the same benchmark on an X server of its own.
        ::execl(OSTREL_WITH_XVFB, OSTREL_WITH_XVFB, argv[0], static_cast<char*>(nullptr));
        std::perror("with_xvfb.sh");
        return 1;
    }
    QCoreApplication application(argc, argv);
    try {
        return measure();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "the program did not get there: %s\n", error.what());
        return 1;
    }
}
