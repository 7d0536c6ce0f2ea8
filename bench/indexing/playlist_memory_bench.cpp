// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Indexes a generated playlist of 100,000 and of 1,000,000 entries (channels, films and
// episodes, served from 127.0.0.1) with the app's indexing job in its worker, each in a process
// of its own, and prints how far the process's peak resident size grew over its size before the
// job, beside its target: at most 100 MB, and no more at the large size than at the small one
// (flat in the playlist's size). The served playlist is made before that size is taken.
//   ostrel_playlist_memory_bench [--entries N]   (one size only, in this process)
#include "bench_report.h"
#include "sources/index_job.h"
#include "support/fake_http_server.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

using namespace ostrel;
using namespace ostrel::bench;
using namespace ostrel::test;

namespace {

constexpr double kTargetGrowthMB = 100.0;
// Between the two sizes: allocator and page-cache noise, not the playlist.
constexpr double kFlatSlackMB = 20.0;

// Six channels, two films and two episodes in ten entries, as large playlists mix them.
QByteArray generatePlaylist(int entries)
{
    static const char* const groups[] = {
        "FR | News",     "UK Sports HD", "Movies 2023", "Series | Drama", "Kids",
        "Documentaries", "VOD Action",   "Music",       "Télévision",     "Deutschland Unterhaltung"};
    static const char* const words[] = {"Canal", "Sport", "Info",  "Cinéma", "World", "Plus", "Prime", "Max",
                                        "Dark",  "Night", "Ocean", "Empire", "King",  "Lost", "Star",  "River"};
    std::mt19937 rng(7);
    std::string out;
    out.reserve(std::size_t(entries) * 270);
    out += "#EXTM3U\n";
    const std::string host = "http://line.provider.com:8080";
    for (int i = 0; i < entries; ++i) {
        const char* group = groups[rng() % 10];
        const std::string name = std::string(words[rng() % 16]) + ' ' + words[rng() % 16];
        const int shape = i % 10;
        std::string title;
        std::string address;
        if (shape < 6) {
            title = "FR: " + name + (shape % 2 ? " FHD" : " HD");
            address = host + "/live/username1234/password5678/" + std::to_string(1000000 + i) + ".ts";
        } else if (shape < 8) {
            title = name + " " + std::to_string(i) + " (20" + std::to_string(10 + rng() % 14) + ") 1080p";
            address = host + "/movie/username1234/password5678/" + std::to_string(3000000 + i) + ".mkv";
            group = "VOD Action";
        } else {
            title = name + " " + std::to_string(i / 200) + " S0" + std::to_string(1 + rng() % 9) + "E" +
                    std::to_string(10 + rng() % 20);
            address = host + "/series/username1234/password5678/" + std::to_string(5000000 + i) + ".mp4";
            group = "Series | Drama";
        }
        out += "#EXTINF:-1 tvg-id=\"" + name + "." + std::to_string(i) + ".fr\" tvg-name=\"" + title +
               "\" tvg-logo=\"https://img.example.com/l/" + std::to_string(i) + ".png\" group-title=\"" + group +
               "\"," + title + '\n' + address + '\n';
    }
    return QByteArray::fromStdString(out);
}

// The playlist served from a thread of its own, so that only the job runs here.
class PlaylistThread {
public:
    explicit PlaylistThread(QByteArray body)
    {
        m_thread.start();
        m_holder.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_holder,
            [this, body] {
                m_server = std::make_unique<FakeHttpServer>();
                m_server->route("GET", "/playlist.m3u",
                                FakeResponse::text(body).withContentType("audio/x-mpegurl").withChunked(256 * 1024));
                m_url = m_server->url(QStringLiteral("/playlist.m3u")).toString();
            },
            Qt::BlockingQueuedConnection);
    }
    ~PlaylistThread()
    {
        QMetaObject::invokeMethod(
            &m_holder, [this] { m_server.reset(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    QString url() const { return m_url; }

private:
    QThread m_thread;
    QObject m_holder;
    std::unique_ptr<FakeHttpServer> m_server;
    QString m_url;
};

struct RunOutcome {
    bool ok = false;
    IndexJobResult result;
};

QCoro::Task<void> runJob(IndexJobRequest request, RunOutcome* outcome)
{
    try {
        outcome->result = co_await runIndexJobInWorker(std::move(request), {});
        outcome->ok = true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the index run failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "the index run failed\n");
    }
    QCoreApplication::exit(0);
}

// One size in this process: prints "growth <KiB> <seconds> <live> <titles>".
int measureOne(QCoreApplication& app, int entries)
{
    PlaylistThread playlist(generatePlaylist(entries));
    TempDir dir;
    IndexJobRequest request;
    request.databaseDirectory = dir.path();
    request.sourceId = QStringLiteral("bench");
    request.sourceName = QStringLiteral("Bench playlist");
    request.sourceKind = QStringLiteral("m3u");
    request.config = {{QStringLiteral("m3uUrl"), playlist.url()}};
    request.userAgent = QStringLiteral("Ostrel");
    request.timeoutMs = 600000;

    resetPeakRss();
    const long before = currentRssKiB();
    RunOutcome outcome;
    QElapsedTimer wall;
    QTimer::singleShot(0, [&] {
        wall.start();
        runJob(request, &outcome);
    });
    app.exec();
    const long peak = peakRssKiB();
    if (!outcome.ok)
        return 1;
    std::printf("growth %ld %.2f %lld %lld\n", std::max(0L, peak - before), double(wall.elapsed()) / 1000.0,
                static_cast<long long>(outcome.result.liveChannelsWritten),
                static_cast<long long>(outcome.result.entriesWritten));
    return 0;
}

struct Figure {
    bool ok = false;
    double growthMB = 0;
    double seconds = 0;
    QString counts;
};

double kibToMB(const QString& kib) { return kib.toDouble() * 1024 / 1e6; }

Figure measureInChild(int entries)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--entries"), QString::number(entries)});
    Figure figure;
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return figure;
    const QStringList words = QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    if (words.size() != 5 || words.at(0) != QLatin1String("growth"))
        return figure;
    figure.ok = true;
    figure.growthMB = kibToMB(words.at(1));
    figure.seconds = words.at(2).toDouble();
    figure.counts = QStringLiteral("%1 channels, %2 titles").arg(words.at(3), words.at(4));
    return figure;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (const int entries = argValue(args, "--entries", 0); entries > 0)
        return measureOne(app, entries);

#ifndef NDEBUG
    std::printf("note: built without optimisation; the figures say little\n");
#endif
    const int sizes[] = {100000, 1000000};
    Figure figures[2];
    for (int i = 0; i < 2; ++i) {
        figures[i] = measureInChild(sizes[i]);
        if (!figures[i].ok) {
            std::printf("the index run of %d entries failed\n", sizes[i]);
            return 1;
        }
        std::printf("playlist of %7d entries (%s) indexed in %.1f s\n", sizes[i], qPrintable(figures[i].counts),
                    figures[i].seconds);
        std::printf("  peak memory growth   %8.1f MB   target <= %.0f MB              %s\n", figures[i].growthMB,
                    kTargetGrowthMB, verdict(figures[i].growthMB <= kTargetGrowthMB));
    }
    const double spread = figures[1].growthMB - figures[0].growthMB;
    std::printf("growth from 100k to 1M %8.1f MB   target <= %.0f MB (flat)       %s\n", spread, kFlatSlackMB,
                verdict(spread <= kFlatSlackMB));
    return 0;
}
