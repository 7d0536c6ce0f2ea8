// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Times the catalogue search over a generated search index and prints each figure beside its
// target.
//   ostrel_search_bench [--rows N] [--runs N] [--panel | --mixed]
// Both layouts run unless one is named: each source's rows as a panel's import writes them, its
// films then its series (--panel), and films, series and episodes interleaved as a playlist may
// hold them (--mixed).
#include "bench_report.h"
#include "bench_wait.h"
#include "generated_entries.h"
#include "loop_watch.h"
#include "search/catalog_search.h"
#include "sqlite/database.h"
#include "storage/source_search_index_store.h"
#include "title_generator.h"
#include "titles/title_analysis.h"
#include "titles/tmdb_client.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <random>
#include <vector>

using namespace ostrel;
using namespace ostrel::bench;

namespace {

// One row in five is a series; mixed, one more in five is an episode.
MediaKind kindOfRow(int i, int count, bool mixed)
{
    // The series sit at the end, and the division rounds down: with 10 rows, 0 to 7 are films and
    // 8 and 9 series; with fewer than 5 there are no series.
    if (!mixed)
        return i >= count - count / 5 ? MediaKind::series : MediaKind::movie;
    return i % 5 == 0 ? MediaKind::series : i % 5 == 1 ? MediaKind::episode : MediaKind::movie;
}

// Each call draws the next title from the shared generator, so a row's title depends on how many
// rows were made before it, while the other varying fields follow from i.
CatalogEntry makeEntry(TitleGenerator& titles, const QString& sourceId, int i, int count, bool mixed,
                       const QDateTime& now)
{
    CatalogEntry e;
    e.id = QStringLiteral("xtream_movie_%1_%2").arg(sourceId).arg(i);
    e.sourceId = sourceId;
    e.mediaKind = kindOfRow(i, count, mixed);
    e.title = titles.title();
    // The suffix goes on before the normalised fields are built, so they are derived from the
    // title with its season and episode: row 11 of the mixed layout gets S5E12.
    if (e.mediaKind == MediaKind::episode)
        e.title += QStringLiteral(" S%1E%2").arg(1 + i % 7).arg(1 + i % 12);
    e.normalizedTitle = normalizeTitle(e.title);
    e.searchTextNormalized = buildNormalizedAliases(e.title);
    e.releaseYear = 1950 + i % 75;
    e.streamId = i;
    e.streamUrl = QStringLiteral("http://panel.example:8080/movie/user/pass/%1.mkv").arg(i);
    e.protocol = StreamProtocol::progressive;
    e.containerExtension = QStringLiteral("mkv");
    e.groupTitle = QStringLiteral("Films %1").arg(i % 40);
    e.languageCodes = {i % 3 ? QStringLiteral("fr") : QStringLiteral("en")};
    e.lastIndexedAt = now;
    return e;
}

// The lambda copies its arguments because the store calls the producer after this function has
// returned.
SwapProducer<CatalogEntry> generated(int count, const QString& sourceId, unsigned seed, bool mixed)
{
    return generatedEntries(count, seed, [count, sourceId, mixed](TitleGenerator& titles, int i, const QDateTime& now) {
        return makeEntry(titles, sourceId, i, count, mixed, now);
    });
}

// The metadata titles of a query, already fetched: the search's other side costs nothing here.
class CachedTitles final : public TmdbClient {
public:
    explicit CachedTitles(QList<CatalogItem> items)
        : m_items(std::move(items))
    {
    }
    // Everything but searchTitles answers with an empty value; searchTitles ignores the query and
    // gives the same items each time.
    QCoro::Task<std::optional<QString>> fetchTitleLogo(QString, OstrelLocale, QString) override { co_return {}; }
    QCoro::Task<QStringList> collectTitleAliases(QString, OstrelLocale, QString) override { co_return {}; }
    QCoro::Task<HomeFeed> fetchHomeFeed(OstrelLocale) override { co_return {}; }
    QCoro::Task<SeriesDetails> fetchSeriesDetails(QString, OstrelLocale, QString) override { co_return {}; }
    QCoro::Task<SeasonDetails> fetchSeasonDetails(QString, OstrelLocale, QString, int) override { co_return {}; }
    QCoro::Task<MovieDetails> fetchMovieDetails(QString, OstrelLocale, QString) override { co_return {}; }
    QCoro::Task<QList<CatalogItem>> searchTitles(OstrelLocale, QString) override
    {
        const QList<CatalogItem> items = m_items;
        co_return items;
    }

private:
    QList<CatalogItem> m_items;
};

// A LIKE '%q%' scan of the same rows and kinds: every row is read, as a search for a text few
// titles hold must.
double likeScanMs(Database& db, const QStringList& sources, const QString& text)
{
    QElapsedTimer timer;
    timer.start();
    for (const char* kind : {"movie", "series"}) {
        Statement statement = db.prepare("SELECT * FROM search_index_entries WHERE source_id IN (?, ?, ?) AND "
                                         "media_kind = ? AND search_text_normalized LIKE ?");
        // SQLite numbers parameters from 1: the sources take 1 to 3, the kind 4 and the pattern 5.
        // The list must hold at least three sources.
        for (int i = 0; i < 3; ++i)
            statement.bindText(i + 1, QStringView(sources.at(i)));
        statement.bindText(4, std::string_view(kind));
        // The leading % keeps an ordinary index on the text from narrowing the scan. The pattern
        // is a named variable, so the characters behind the bound view last until the stepping
        // ends.
        const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
        statement.bindText(5, QStringView(pattern));
        // SQLite finds rows as it is stepped, so the loop must run to the end for the whole scan
        // to be timed; the rows themselves are dropped.
        while (statement.step()) { }
    }
    return timer.nsecsElapsed() / 1e6;
}

// Builds one layout's index and prints its figures.
void runLayout(int rows, int runs, bool mixed)
{
    QTemporaryDir dir;
    auto store = std::make_shared<SourceSearchIndexStore>(CatalogStoreBase::fixedDirectory(dir.path()));
    const QStringList sources{"s1", "s2", "s3"};
    // Rounded down: 2,000,000 rows give 666,666 per source and 1,999,998 in all, which is why the
    // printed totals use perSource * 3.
    const int perSource = rows / 3;
    QElapsedTimer timer;
    timer.start();
    for (int s = 0; s < 3; ++s)
        wait(store->swapSourceSearchEntries(generated(perSource, sources.at(s), 10 + s, mixed), sources.at(s)));
    std::printf("search index of %d rows (%s) built in %.1f s\n", perSource * 3,
                mixed ? "films, series and episodes interleaved" : "each source's films, then its series",
                timer.nsecsElapsed() / 1e9);

    // Queries as people type them: the first 1 to 6 letters of words that titles hold.
    TitleGenerator words(10);
    std::vector<QString> prefixes;
    // Lengths go round from 1 to 6: i = 8 takes 3 letters. The cut comes after normalising, so a
    // short word can give fewer letters than asked for.
    for (int i = 0; i < runs; ++i)
        prefixes.push_back(normalizeTitle(words.word()).left(1 + i % 6));

    LoopWatch watch;
    watch.start();
    std::vector<double> typeAhead;
    for (const QString& prefix : prefixes) {
        timer.start();
        // One sample is the sum of both queries, run one after the other.
        wait(store->searchIndexByTitle(128, MediaKind::movie, {prefix}, sources));
        wait(store->searchIndexByTitle(128, MediaKind::series, {prefix}, sources));
        typeAhead.push_back(timer.nsecsElapsed() / 1e6);
    }
    // Read before the LIKE scans, which run on this thread and would block its event loop.
    const double typeAheadLoop = watch.longestMs();

    // A second connection to the store's file, so the scan goes straight to the table without the
    // store's query path.
    Database reader = Database::open(QDir(dir.path()).filePath(QString::fromLatin1(kSourceSearchFileName)));
    std::vector<double> likes;
    // The scan is slow: a sample of the same queries tells its cost.
    const int likeRuns = std::max(10, runs / 10);
    for (int i = 0; i < likeRuns; ++i)
        likes.push_back(likeScanMs(reader, sources, prefixes.at(i * (prefixes.size() / likeRuns))));
    std::vector<double> indexedSample;
    // The index expression must stay the same as for the scans, so that the speed-up compares the
    // same queries on both sides.
    for (int i = 0; i < likeRuns; ++i)
        indexedSample.push_back(typeAhead.at(i * (prefixes.size() / likeRuns)));

    // The full search: the metadata titles at hand, the index searched and merged with them.
    QList<CatalogItem> cached;
    TitleGenerator names(11);
    for (int i = 0; i < 20; ++i)
        cached.append(CatalogItem{QStringLiteral("movie:%1").arg(1000 + i), names.title(), QString(),
                                  QStringLiteral("tmdb"), i % 4 ? QStringLiteral("movie") : QStringLiteral("tv")});
    CatalogSearchUseCase search(std::make_shared<CachedTitles>(cached), store);
    TitleGenerator typed(12);
    watch.start();
    std::vector<double> full;
    for (int i = 0; i < runs; ++i) {
        // Whole titles and single words take turns, so the percentiles cover both kinds of query.
        const QString query = i % 2 ? typed.title() : typed.word();
        timer.start();
        wait(search.searchCatalog({OstrelLocale::en, query, sources, QStringLiteral("fr")}));
        full.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double fullLoop = watch.longestMs();

    const Percentiles tp = percentiles(typeAhead);
    const Percentiles lp = percentiles(likes);
    const Percentiles sp = percentiles(indexedSample);
    const Percentiles fp = percentiles(full);
    // Ratio of medians: 200 ms against 0.5 ms is 400x. An index median of zero gives 0 instead of
    // a division by zero, and so counts as a miss.
    const double speedup = sp.p50 > 0 ? lp.p50 / sp.p50 : 0;
    // Grouped by the length each prefix really has, not the length asked for. A length without
    // samples prints no line, and an empty prefix would count in the overall figure only.
    for (int letters = 1; letters <= 6; ++letters) {
        std::vector<double> ofLength;
        for (std::size_t i = 0; i < prefixes.size(); ++i)
            if (prefixes.at(i).size() == letters)
                ofLength.push_back(typeAhead.at(i));
        if (!ofLength.empty()) {
            const Percentiles lengthP = percentiles(ofLength);
            std::printf("  type-ahead of %d letter(s): p50 %.2f ms, p95 %.2f ms over %zu queries\n", letters,
                        lengthP.p50, lengthP.p95, ofLength.size());
        }
    }
    std::printf("type-ahead (1-6 letters, films then series, 128 each) at %d rows: p50 %.2f ms, p95 %.2f ms "
                "(target p95 <= 5 ms: %s)\n",
                perSource * 3, tp.p50, tp.p95, verdict(tp.p95 <= 5));
    std::printf("LIKE '%%q%%' scan of the same rows, a sample of the same queries: p50 %.2f ms, p95 %.2f ms; the "
                "index is %.0fx faster at the median (target >= 100x: %s)\n",
                lp.p50, lp.p95, speedup, verdict(speedup >= 100));
    std::printf("full search (index merged with cached metadata titles) at %d rows: p50 %.2f ms, p95 %.2f ms "
                "(target p95 <= 20 ms: %s)\n",
                perSource * 3, fp.p50, fp.p95, verdict(fp.p95 <= 20));
    std::printf("longest UI-thread stall while searching: type-ahead %.1f ms, full search %.1f ms (the queries run "
                "on the store's own thread; target <= 16 ms: %s)\n",
                typeAheadLoop, fullLoop, verdict(std::max(typeAheadLoop, fullLoop) <= 16));
    // Closed and awaited while the directory still exists; dir was declared first, so it is
    // removed last, after the reader and the store.
    wait(store->closeStoreDatabase());
}

} // namespace

// Each layout builds its own index in a new directory, so neither sees the other's rows. With both
// flags given, neither layout runs and the exit code is 0. A missed target does not change the
// exit code; a caught exception makes it 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // One line per query would bury the figures.
    QLoggingCategory::setFilterRules(QStringLiteral("ostrel.storage.info=false"));
    const QStringList args = app.arguments();
    const int rows = argValue(args, "--rows", 2'000'000);
    const int runs = argValue(args, "--runs", 300);
    const bool panelOnly = args.contains(QStringLiteral("--panel"));
    const bool mixedOnly = args.contains(QStringLiteral("--mixed"));
    try {
        if (!mixedOnly)
            runLayout(rows, runs, false);
        if (!panelOnly)
            runLayout(rows, runs, true);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
