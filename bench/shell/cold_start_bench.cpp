// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The real program started again by a user who already has two sources, 100,000 channels in
// all: the time from the program's start to its first real screen (the home page with its top
// bar), five times; its resident memory after 5 s standing still, and while a channel plays.
// The sources are added once through the screens before the starts are timed. Runs with no
// arguments; on a machine without a display it runs itself again on an X server of its own.
#include "user_path.h"

#include "bench_report.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

using namespace ostrel;
using namespace ostrel::bench;
using namespace std::chrono_literals;

namespace {

constexpr int kStarts = 5;
constexpr double kTargetMs = 400;
constexpr double kIdleTargetMiB = 150;
constexpr double kPlayingTargetMiB = 250;
const QString kHome = QStringLiteral("desktop-header:live");

// In the onboarding, "My sources" goes back to its sources step.
void addSecond(test::E2eApp& app, const QString& url)
{
    app.click(QStringLiteral("add-result:sources"));
    app.click(QStringLiteral("onboarding-sources:add-more"));
    app.click(QStringLiteral("source-type:m3u"));
    app.click(QStringLiteral("m3u:name"));
    app.type(QStringLiteral("Voisins"));
    app.click(QStringLiteral("m3u:url"));
    app.type(url);
    app.click(QStringLiteral("source-form:submit"));
    app.waitShown(QStringLiteral("add-result:outcome"), 90s);
}

// The largest parts of the process's resident memory, by what is mapped there ("[anon]" for
// anonymous memory), in MiB.
QList<QPair<QString, double>> residentParts(qint64 pid, int count)
{
    QFile file(QStringLiteral("/proc/%1/smaps").arg(pid));
    QHash<QString, double> parts;
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString mapping;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("Rss:")) {
            parts[mapping] += line.mid(4).trimmed().split(' ').first().toDouble() / 1024.0;
            continue;
        }
        const QList<QByteArray> fields = line.simplified().split(' ');
        // A mapping's first line: its address range, then the permissions, offset, device, inode and name.
        if (fields.size() >= 5 && fields.first().contains('-') && !fields.first().endsWith(':'))
            mapping = fields.size() >= 6 ? QString::fromUtf8(fields.at(5)).section(QLatin1Char('/'), -1)
                                         : QStringLiteral("[anon]");
    }
    QList<QPair<QString, double>> sorted;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        sorted.append({it.key(), it.value()});
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return sorted.mid(0, count);
}

// The first moment the home page's bar showed, fully or in part.
std::optional<double> homeShown(const QList<ProbeChange>& changes)
{
    for (const ProbeChange& change : changes)
        if (change.name == kHome && !change.gone && change.value.toDouble() > 0)
            return change.at;
    return std::nullopt;
}

int measure()
{
    std::unique_ptr<ServedOnThread> served = serveBigPlaylist(100000);
    if (!served) {
        std::fprintf(stderr, "ffmpeg and a local port are needed for the playlists\n");
        return 1;
    }
    QTemporaryDir root;
    test::E2eApp app(QStringLiteral(OSTREL_E2E_PROGRAM), root.path(),
                     QStringLiteral(OSTREL_SCREENSHOT_DIR "/bench_cold_start"));
    app.start();
    onboardAsGuest(app);
    addPlaylist(app, QStringLiteral("Grande liste"), served->origin() + QStringLiteral("/big.m3u"), 180s);
    addSecond(app, served->origin() + QStringLiteral("/second.m3u"));
    app.click(QStringLiteral("add-result:explore"));
    app.waitSettled(kHome);
    QThread::msleep(3000);
    app.quit();

    const QString socket = root.path() + QStringLiteral("/runtime/ostrel-test-probe");
    std::vector<double> starts;
    double idleMiB = 0;
    double playingMiB = 0;
    QList<QPair<QString, double>> idleParts;
    for (int i = 0; i < kStarts; ++i) {
        QFile::remove(socket);
        std::optional<double> shown;
        double started = -1;
        {
            EarlyWatch early(socket, kHome);
            app.start();
            started = processStartedAt(programPid(app.processGroup()));
            ProbeWatch watch(app);
            watch.waitUntil(QStringLiteral("the home page shows"), [&](const QList<ProbeChange>& changes) {
                shown = homeShown(changes);
                return shown.has_value();
            });
        }
        starts.push_back(*shown - started);
        if (i == kStarts - 1) {
            app.screenshot(QStringLiteral("home"));
            QThread::msleep(5000);
            idleMiB = double(statusKiB(programPid(app.processGroup()), "VmRSS")) / 1024.0;
            idleParts = residentParts(programPid(app.processGroup()), 6);
            app.click(QStringLiteral("desktop-header:live"));
            app.waitShown(QStringLiteral("route:live"));
            app.waitSettled(QStringLiteral("live:picker-panel"));
            ProbeWatch watch(app);
            watchPicture(watch);
            app.clickText(QStringLiteral("Chaine 1"));
            watch.waitUntil(QStringLiteral("a channel plays"),
                            [](const QList<ProbeChange>& changes) { return pictureAfter(changes, 0).has_value(); });
            QThread::msleep(3000);
            playingMiB = double(statusKiB(programPid(app.processGroup()), "VmRSS")) / 1024.0;
            app.screenshot(QStringLiteral("playing"));
        }
        app.quit();
    }
    const Percentiles p = percentiles(starts);
    std::printf("start to the home page, two sources, 100,000 channels: median %.0f ms, p95 %.0f ms of %d "
                "(target <= %.0f ms) %s\n",
                p.p50, p.p95, kStarts, kTargetMs, verdict(p.p50 <= kTargetMs));
    std::printf("resident memory after 5 s standing still: %.0f MiB (target <= %.0f MiB) %s\n", idleMiB, kIdleTargetMiB,
                verdict(idleMiB <= kIdleTargetMiB));
    std::printf("  its largest parts:");
    for (const auto& [name, mib] : idleParts)
        std::printf(" %s %.0f MiB,", qPrintable(name), mib);
    std::printf("\n");
    std::printf("resident memory while a channel plays: %.0f MiB (target <= %.0f MiB) %s\n", playingMiB,
                kPlayingTargetMiB, verdict(playingMiB <= kPlayingTargetMiB));
    return 0;
}

} // namespace

int main(int argc, char** argv) { return onDisplay(argc, argv, measure); }
