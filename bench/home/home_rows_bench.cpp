// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Times the home's two rows of the user's sources ("Movies from your sources", "Series from
// your sources") over five generated sources, and the UI thread's longest stall meanwhile, and
// prints each figure beside its target.
//   ostrel_home_bench [--rows-per-source N] [--sources N] [--runs N]
#include "bench_report.h"
#include "bench_wait.h"
#include "generated_entries.h"
#include "home/home_feed.h"
#include "loop_watch.h"
#include "storage/source_search_index_store.h"
#include "title_generator.h"
#include "titles/title_analysis.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

using namespace ostrel;
using namespace ostrel::bench;

namespace {

// Builds one catalogue row whose fields, the title and its derived texts apart, follow from
// sourceId, i and base, so the mix of rows is the same for any seed. Row 10, for example, is a
// series of 1960 in "Films 10", in French and without a TMDB id.
CatalogEntry makeEntry(TitleGenerator& titles, const QString& sourceId, int i, const QDateTime& base)
{
    CatalogEntry e;
    e.id = QStringLiteral("xtream_%1_%2").arg(sourceId).arg(i);
    e.sourceId = sourceId;
    e.mediaKind = i % 5 == 0 ? MediaKind::series : MediaKind::movie;
    e.title = titles.title();
    e.normalizedTitle = normalizeTitle(e.title);
    e.searchTextNormalized = buildNormalizedAliases(e.title);
    e.releaseYear = 1950 + i % 75;
    // Odd rows alone carry an id, and the ids repeat after 30,000 rows: rows 1 and 30001 both get
    // 100001. As 30,000 divides by 5, rows sharing an id are also of the same kind. Every source
    // repeats the same ids, so one title turns up in several sources.
    if (i % 2)
        e.tmdbId = QString::number(100000 + i % 30000);
    e.streamUrl = QStringLiteral("http://panel.example:8080/movie/user/pass/%1.mkv").arg(i);
    e.groupTitle = i % 97 == 0 ? QStringLiteral("XXX Adult") : QStringLiteral("Films %1").arg(i % 40);
    // Two rows in three are French, the language the query in main prefers, and the rest English.
    e.languageCodes = {i % 3 ? QStringLiteral("fr") : QStringLiteral("en")};
    e.posterUrl = QStringLiteral("http://panel.example:8080/images/%1.jpg").arg(i);
    // Indexed over the last hours, so the newest first is a real ordering.
    e.lastIndexedAt = base.addSecs(-(i % 36000));
    return e;
}

// The lambda holds its own copy of sourceId, so the producer does not depend on the caller's
// string while it makes rows.
SwapProducer<CatalogEntry> generated(int count, const QString& sourceId, unsigned seed)
{
    return generatedEntries(count, seed, [sourceId](TitleGenerator& titles, int i, const QDateTime& now) {
        return makeEntry(titles, sourceId, i, now);
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("ostrel.storage.info=false"));
    const QStringList args = app.arguments();
    const int perSource = argValue(args, "--rows-per-source", 100'000);
    const int sourceCount = argValue(args, "--sources", 5);
    const int runs = argValue(args, "--runs", 21);
    try {
        QTemporaryDir dir;
        auto store = std::make_shared<SourceSearchIndexStore>(CatalogStoreBase::fixedDirectory(dir.path()));
        QStringList sources;
        QElapsedTimer timer;
        timer.start();
        // Sources are named s1, s2 and so on and seeded from 20 upwards, so each gets its own run
        // of titles. Each swap is waited for before the next begins.
        for (int s = 0; s < sourceCount; ++s) {
            sources << QStringLiteral("s%1").arg(s + 1);
            wait(store->swapSourceSearchEntries(generated(perSource, sources.last(), 20 + s), sources.last()));
        }
        std::printf("search index of %d sources x %d entries built in %.1f s\n", sourceCount, perSource,
                    timer.nsecsElapsed() / 1e9);

        const LocalRowsBuilder builder(store);
        LocalRowsQuery query;
        query.sourceIds = sources;
        query.moviesTitle = QStringLiteral("Movies from your sources");
        query.seriesTitle = QStringLiteral("Series from your sources");
        query.preferredLanguage = QStringLiteral("fr");
        LoopWatch watch;
        std::vector<double> times;
        std::vector<double> stalls;
        qsizetype items = 0;
        for (int i = 0; i < runs; ++i) {
            watch.start();
            // Restarts the timer that measured the index build, so each figure covers a single
            // build of the rows.
            timer.start();
            const QList<CatalogRow> rows = wait(builder.buildLocalRows(query));
            times.push_back(timer.nsecsElapsed() / 1e6);
            stalls.push_back(watch.longestMs());
            // Reset in each run, so the printed card count is that of the last run and not a sum.
            items = 0;
            for (const CatalogRow& row : rows)
                items += row.items.size();
        }
        const Percentiles p = percentiles(times);
        // The worst stall of all the runs is judged, where the build time is judged by its median:
        // one long stall is enough to miss.
        const double stall = *std::max_element(stalls.begin(), stalls.end());
        std::printf("home rows of %d sources x %d entries (%lld cards): median %.1f ms, p95 %.1f ms over %d runs "
                    "(target median <= 100 ms: %s)\n",
                    sourceCount, perSource, static_cast<long long>(items), p.p50, p.p95, runs, verdict(p.p50 <= 100));
        std::printf("longest UI-thread stall while building them: %.1f ms (the reads run on the store's own thread; "
                    "target <= 16 ms: %s)\n",
                    stall, verdict(stall <= 16));
        // Closed while the temporary directory still exists, as dir is removed only when this
        // block ends.
        wait(store->closeStoreDatabase());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    // A missed target shows only in the printed verdict; the exit code is 1 only when an exception
    // ended the run.
    return 0;
}
