// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Indexes a fake panel of 100,000 live channels, 50,000 films and 10,000 series through the
// background source sync (the indexing job in its worker, both catalogues swapped, the record
// written back) and prints each figure beside its target: the wall time, the process's peak
// memory (the in-process fake panel and its answer bodies included), and the longest stall of
// the UI thread while the run goes on. The panel serves from a thread of its own, so that only
// the app's work is on the UI thread.
//   ostrel_index_bench
#include "bench_report.h"
#include "sources/background_source_sync.h"
#include "sources/tests/fake_source_sync_environment.h"
#include "storage/live_catalog_store.h"
#include "storage/source_search_index_store.h"
#include "support/fake_http_server.h"
#include "support/fake_xtream_panel.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <string>

using namespace ostrel;
using namespace ostrel::bench;
using namespace ostrel::test;

namespace {

constexpr double kTargetSeconds = 30.0;
constexpr double kTargetPeakMiB = 512.0;
constexpr double kTargetStallMs = 16.0;

// The panel on its own thread and event loop.
class PanelThread {
public:
    explicit PanelThread(FakeXtreamCatalogShape shape)
    {
        m_thread.start();
        m_holder.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_holder,
            [this, shape] {
                m_server = std::make_unique<FakeHttpServer>();
                m_panel = std::make_unique<FakeXtreamPanel>(*m_server, shape);
                m_config = m_panel->config();
            },
            Qt::BlockingQueuedConnection);
    }
    ~PanelThread()
    {
        QMetaObject::invokeMethod(
            &m_holder,
            [this] {
                m_panel.reset();
                m_server.reset();
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    QMap<QString, QString> config() const { return m_config; }

private:
    QThread m_thread;
    QObject m_holder;
    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<FakeXtreamPanel> m_panel;
    QMap<QString, QString> m_config;
};

QCoro::Task<void> runBenchSync(std::shared_ptr<BackgroundSourceSync> sync, bool* done, bool* failed)
{
    try {
        co_await sync->runSourceSync(QStringLiteral("bench"), true);
    } catch (...) {
        *failed = true;
    }
    *done = true;
    QCoreApplication::exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
#ifndef NDEBUG
    std::printf("note: built without optimisation; the figures say little\n");
#endif
    const FakeXtreamCatalogShape shape{.liveStreams = 100000,
                                       .liveCategories = 300,
                                       .vodStreams = 50000,
                                       .vodCategories = 120,
                                       .series = 10000,
                                       .seriesCategories = 60};
    PanelThread panel(shape);
    TempDir dir;

    SourceRecord record;
    record.id = QStringLiteral("bench");
    record.name = QStringLiteral("Bench panel");
    record.type = SourceKind::xtream();
    record.isActive = true;
    record.configValues = panel.config();
    auto env = std::make_shared<FakeSourceSyncEnvironment>();
    env->records[record.id] = record;
    env->job = runIndexJobInWorker;
    env->directory = dir.path();
    auto sync = std::make_shared<BackgroundSourceSync>(env, Clock::system(), Scheduler::system());

    // The UI thread's pulse: a 1 ms timer; the longest gap past its interval is the stall.
    QElapsedTimer pulse;
    qint64 lastTick = -1;
    double longestStallMs = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = pulse.nsecsElapsed();
        if (lastTick >= 0)
            longestStallMs = std::max(longestStallMs, double(now - lastTick) / 1e6 - 1.0);
        lastTick = now;
    });

    bool done = false;
    bool failed = false;
    QElapsedTimer wall;
    QTimer::singleShot(0, [&] {
        wall.start();
        pulse.start();
        ticker.start();
        runBenchSync(sync, &done, &failed);
    });
    app.exec();
    ticker.stop();
    const double seconds = double(wall.elapsed()) / 1000.0;
    const double peakMiB = double(peakRssKiB()) / 1024.0;

    const SourceRecord& stored = env->records.at(record.id);
    if (failed || !done) {
        std::printf("the index run failed\n");
        return 1;
    }
    std::printf("full index of %d live, %d films, %d series: record %s, %lld films, %lld series, %lld progress "
                "messages\n",
                shape.liveStreams, shape.vodStreams, shape.series, qPrintable(sourceIndexStateText(stored.indexState)),
                static_cast<long long>(stored.lastIndexMovieCount.value_or(-1)),
                static_cast<long long>(stored.lastIndexSeriesCount.value_or(-1)),
                static_cast<long long>(env->progressSizes.size()));
    std::printf("wall time:           %8.2f s    target <= %.0f s     %s\n", seconds, kTargetSeconds,
                verdict(seconds <= kTargetSeconds));
    std::printf("peak memory:         %8.1f MiB  target <= %.0f MiB   %s\n", peakMiB, kTargetPeakMiB,
                verdict(peakMiB <= kTargetPeakMiB));
    std::printf("longest UI stall:    %8.2f ms   target <= %.0f ms    %s\n", longestStallMs, kTargetStallMs,
                verdict(longestStallMs <= kTargetStallMs));
    return 0;
}
