// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Times what a film's details page waits for before its play button plays: the stream
// discovery over five sources of 100,000 entries each, from its start to the first step whose
// ranking gives a stream to play, and prints the figures beside their target.
//   ostrel_details_bench [--entries-per-source N] [--sources N] [--runs N]
#include "addons/candidate_ranking.h"
#include "addons/stream_discovery.h"
#include "addons/tests/fake_stream_discovery_environment.h"
#include "bench_report.h"
#include "bench_wait.h"
#include "sources/source_modules.h"
#include "storage/source_search_index_store.h"
#include "title_generator.h"
#include "titles/title_analysis.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

using namespace ostrel;
using namespace ostrel::bench;

namespace {

const QString kTitle = QStringLiteral("The Golden Tideline");

CatalogEntry makeEntry(TitleGenerator& titles, const QString& sourceId, int i, const QDateTime& now)
{
    CatalogEntry e;
    e.id = QStringLiteral("%1_movie_%2").arg(sourceId).arg(i);
    e.sourceId = sourceId;
    e.mediaKind = MediaKind::movie;
    // The film asked for is somewhere in each source, under its id, the others around it.
    const bool wanted = i == 4321;
    e.title = wanted ? kTitle + QStringLiteral(" (1996)") : titles.title();
    e.normalizedTitle = normalizeTitle(e.title);
    e.searchTextNormalized = buildNormalizedAliases(e.title);
    e.releaseYear = wanted ? 1996 : 1950 + i % 75;
    if (wanted || i % 2)
        e.tmdbId = wanted ? QStringLiteral("9101") : QString::number(100000 + i % 30000);
    e.streamUrl = QStringLiteral("http://panel.example:8080/movie/user/pass/%1/%2.mkv").arg(sourceId).arg(i);
    e.protocol = StreamProtocol::progressive;
    e.qualityHint = i % 3 ? QStringLiteral("1080p") : QStringLiteral("720p");
    e.lastIndexedAt = now;
    return e;
}

QCoro::Task<void> writeGenerated(int count, QString sourceId, unsigned seed, BatchWriter<CatalogEntry> write)
{
    TitleGenerator titles(seed);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int from = 0; from < count; from += 500) {
        QList<CatalogEntry> batch;
        for (int i = from; i < std::min(count, from + 500); ++i)
            batch.append(makeEntry(titles, sourceId, i, now));
        co_await write(std::move(batch));
    }
}

SwapProducer<CatalogEntry> generated(int count, const QString& sourceId, unsigned seed)
{
    return [count, sourceId, seed](BatchWriter<CatalogEntry> write) {
        return writeGenerated(count, sourceId, seed, std::move(write));
    };
}

// From the start of a discovery to its first step with a stream to play, in milliseconds; -1
// when the discovery ends without one.
double timeToFirstPlayable(const std::shared_ptr<const test::FakeStreamDiscoveryEnvironment>& env, int* candidates)
{
    QEventLoop loop;
    QElapsedTimer timer;
    double found = -1;
    bool ended = false;
    timer.start();
    const DiscoverySink sink = [&](StreamDiscoveryResult step) {
        if (found < 0) {
            QList<PlaybackCandidate> all;
            for (const SourceCandidateGroup& group : step.groups)
                all.append(group.candidates);
            const RankedCandidates ranked =
                rankCandidates(all, {}, QStringLiteral("en"), env->localSettings, env->sourceList, AppSurface::desktop);
            if (firstCandidate(ranked)) {
                found = double(timer.nsecsElapsed()) / 1e6;
                *candidates = int(ranked.candidates.size());
            }
        }
        if (step.complete) {
            ended = true;
            loop.quit();
        }
    };
    QCoro::Task<void> running = discoverMovieStreams(env, MovieStreamQuery{QStringLiteral("movie:9101"), kTitle}, sink);
    if (!ended)
        loop.exec();
    wait(std::move(running));
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("ostrel.*.info=false\nostrel.*.debug=false"));
    const QStringList args = app.arguments();
    const int perSource = argValue(args, "--entries-per-source", 100'000);
    const int sourceCount = argValue(args, "--sources", 5);
    const int runs = argValue(args, "--runs", 21);
    try {
        QTemporaryDir dir;
        auto store = std::make_shared<SourceSearchIndexStore>(CatalogStoreBase::fixedDirectory(dir.path()));
        auto env = std::make_shared<test::FakeStreamDiscoveryEnvironment>();
        env->searchIndex = store;
        env->sourceModules = sourceModulesByKindOf(buildIptvSourceModules(nullptr));
        env->appSurface = AppSurface::desktop;
        QElapsedTimer timer;
        timer.start();
        for (int s = 0; s < sourceCount; ++s) {
            SourceRecord source;
            source.id = QStringLiteral("m3u:s%1").arg(s + 1);
            source.name = QStringLiteral("Source %1").arg(s + 1);
            source.type = SourceKind::m3u();
            source.isActive = true;
            env->sourceList.append(source);
            wait(store->swapSourceSearchEntries(generated(perSource, source.id, 40 + s), source.id));
        }
        std::printf("search index of %d sources x %d films built in %.1f s\n", sourceCount, perSource,
                    timer.nsecsElapsed() / 1e9);

        std::vector<double> times;
        int candidates = 0;
        int missing = 0;
        for (int i = 0; i < runs; ++i) {
            const double ms = timeToFirstPlayable(env, &candidates);
            if (ms < 0)
                ++missing;
            else
                times.push_back(ms);
        }
        if (times.empty()) {
            std::printf("stream discovery over %d sources x %d entries: no stream found (MISSES)\n", sourceCount,
                        perSource);
            return 1;
        }
        const Percentiles p = percentiles(times);
        std::printf("stream discovery over %d sources x %d entries to the first playable stream ranked (%d "
                    "streams found): median %.1f ms, p95 %.1f ms over %zu runs (target <= 300 ms: %s)\n",
                    sourceCount, perSource, candidates, p.p50, p.p95, times.size(), verdict(p.p95 <= 300));
        if (missing > 0)
            std::printf("%d runs found no stream (MISSES)\n", missing);
        wait(store->closeStoreDatabase());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
