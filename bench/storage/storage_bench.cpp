// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Times the catalogue stores on generated data and prints each figure beside its target.
//   ostrel_storage_bench [--search-rows N] [--live-rows N] [--index-rows N] [--runs N]
#include "bench_report.h"
#include "bench_wait.h"
#include "sqlite/database.h"
#include "sqlite/transaction.h"
#include "storage/catalog_swap_lock.h"
#include "storage/live_catalog_store.h"
#include "storage/source_search_index_store.h"
#include "title_generator.h"
#include "titles/title_analysis.h"
#include "titles/title_ranking.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

using namespace ostrel;
using namespace ostrel::bench;

namespace {

// Generates catalogue rows in memory, then times the stores on them: swaps of search rows and of
// live channels while a second connection writes, then group summaries, live search and title
// search. A producer from batchesOf() feeds each swap in batches of 500 and notes in StagingTimes
// the longest batch and the end of staging. timeSwapWithSideWriter() sets those beside the waits
// SideWriter's thread recorded, to tell waits during staging from waits over the switch. Each
// section has its own store and subdirectory. A missed target is only printed, while an exception
// ends the program with 1.
QList<CatalogEntry> makeEntries(int count, const QString& sourceId, unsigned seed)
{
    TitleGenerator titles(seed);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<CatalogEntry> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        CatalogEntry e;
        e.id = QStringLiteral("xtream_movie_%1_%2").arg(sourceId).arg(i);
        e.sourceId = sourceId;
        // One row in five is a series: 200000 rows give 40000 series and 160000 films.
        e.mediaKind = i % 5 == 0 ? MediaKind::series : MediaKind::movie;
        e.title = titles.title();
        // Both normalised texts are computed here, while the rows are built, so the timed swaps do
        // not pay for them.
        e.normalizedTitle = normalizeTitle(e.title);
        e.searchTextNormalized = buildNormalizedAliases(e.title);
        e.streamId = i;
        e.streamUrl = QStringLiteral("http://panel.example:8080/movie/user/pass/%1.mkv").arg(i);
        e.protocol = StreamProtocol::progressive;
        e.containerExtension = QStringLiteral("mkv");
        e.groupTitle = QStringLiteral("Films %1").arg(i % 40);
        e.languageCodes = {QStringLiteral("fr")};
        e.lastIndexedAt = now;
        out.append(std::move(e));
    }
    return out;
}

QList<LiveChannelEntry> makeChannels(int count, const QString& sourceId, int groups, unsigned seed)
{
    TitleGenerator names(seed);
    QList<LiveChannelEntry> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        LiveChannelEntry c;
        c.id = QStringLiteral("%1:xtream_live_%2").arg(sourceId).arg(i);
        c.name = names.title() + (i % 3 == 0 ? QStringLiteral(" HD") : QString());
        // The group name and the category id come from the same remainder, so they always agree:
        // with 600 groups, channel 605 lands in "Group 5" with id "5".
        c.groupName = QStringLiteral("Group %1").arg(i % groups);
        c.categoryId = QString::number(i % groups);
        c.streamUrl = QUrl(QStringLiteral("http://panel.example:8080/live/user/pass/%1.ts").arg(i));
        c.sourceId = sourceId;
        c.sourceName = QStringLiteral("Bench source");
        c.protocol = StreamProtocol::mpegTs;
        c.channelNumber = i + 1;
        c.isAdult = i % 97 == 0;
        out.append(std::move(c));
    }
    return out;
}

using Clock = std::chrono::steady_clock;

// The default for `to` is evaluated at each call, so leaving it out measures up to now.
double msSince(Clock::time_point from, Clock::time_point to = Clock::now())
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// What a producer saw: the longest batch (one chunk of 500 rows each) and when staging ended.
struct StagingTimes {
    double longestChunkMs = 0;
    // Stays at the clock's epoch until a producer finishes, so read it only after the swap has
    // returned.
    Clock::time_point end;
};

// A free coroutine: its frame owns the parameters, where a lambda's would point into the closure.
template <typename Entry>
QCoro::Task<void> writeInBatches(const QList<Entry>* all, StagingTimes* times, BatchWriter<Entry> write)
{
    // The last batch may be shorter: 1200 rows go as 500, 500 and 200. An empty list writes
    // nothing but still sets the end time below.
    for (qsizetype from = 0; from < all->size(); from += 500) {
        const auto start = Clock::now();
        QCoro::Task<void> written = write(all->mid(from, 500));
        co_await std::move(written);
        // Covers copying the slice out of the list as well as the write, up to the moment the
        // coroutine resumes.
        times->longestChunkMs = std::max(times->longestChunkMs, msSince(start));
    }
    times->end = Clock::now();
}

template <typename Entry> SwapProducer<Entry> batchesOf(const QList<Entry>& all, StagingTimes* times)
{
    // Only a reference to the rows and a pointer to the times are captured, so both must outlive
    // the swap. The callers keep them as locals and block in wait() until it is done.
    return [&all, times](BatchWriter<Entry> write) { return writeInBatches(&all, times, std::move(write)); };
}

// Another connection writing small transactions to the same file all along, as the language pass
// or a purge of another source does, with the usual busy time-out and its write turn.
class SideWriter {
public:
    explicit SideWriter(const QString& path)
        : m_path(path)
        , m_db(Database::open(path))
    {
        m_db.exec("CREATE TABLE IF NOT EXISTS bench_side_writes (n INTEGER)");
        // Its times are waits for the lock, not checkpoints of the swap's pages.
        m_db.setPragma("wal_autocheckpoint", 0);
        // Started last, when every member is initialised and the table exists. From here on only
        // this thread uses m_db, so the connection is not shared.
        m_thread = std::thread([this] { loop(); });
    }
    // Destroying a std::thread that is still joinable ends the program, so the join must also
    // happen when an exception skips the explicit stop().
    ~SideWriter() { stop(); }

    // May be called twice: timeSwapWithSideWriter() calls it and the destructor does again,
    // finding nothing left to join. Once it returns, no further write can be recorded.
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    struct Write {
        Clock::time_point start;
        // The whole time of one write, from before the write turn is asked for until the
        // transaction has returned, not the lock wait alone.
        double waitMs;
    };
    std::vector<Write> writes() const
    {
        std::lock_guard lock(m_mutex);
        return m_writes;
    }
    int refused() const { return m_refused; }

private:
    void loop()
    {
        qint64 n = 0;
        while (!m_stop) {
            // Taken before the write turn, so that time spent queueing for the turn counts as
            // waiting too.
            const auto start = Clock::now();
            try {
                // Lives to the end of the try block, so the turn is not kept during the sleep
                // below.
                const CatalogWriteTurn turn = CatalogWriteTurn::waitToWrite(m_path);
                withTransaction(m_db,
                                [&n](Database& d) { d.execute("INSERT INTO bench_side_writes VALUES (?)", ++n); });
                std::lock_guard lock(m_mutex);
                m_writes.push_back({start, msSince(start)});
            } catch (const std::exception&) {
                // Any exception counts as a refusal, not only a busy database. A refused write
                // leaves no entry in m_writes, so its time is in none of the longest waits.
                ++m_refused;
            }
            // The pause keeps this a stream of small writes instead of a tight loop; stop() may
            // have to wait for it.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    QString m_path;
    Database m_db;
    std::thread m_thread;
    // Set by the thread that calls stop() and read by loop(), hence atomic; m_refused crosses
    // threads the same way, and m_writes is guarded by m_mutex instead.
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_refused{0};
    mutable std::mutex m_mutex;
    std::vector<Write> m_writes;
};

// Times one swap while a second connection writes, and prints the rate and the writer's waits.
template <typename Swap>
void timeSwapWithSideWriter(const char* what, int rows, const char* phase, const QString& path, Swap swap)
{
    StagingTimes times;
    // Opened before the clock starts, so opening the connection and creating its table do not
    // count in the swap's time. Writes may already be running when the swap begins.
    SideWriter side(path);
    const auto start = Clock::now();
    swap(&times);
    const auto end = Clock::now();
    // Comes after `end` is taken, so joining the thread does not lower the rate.
    side.stop();
    const double s = msSince(start, end) / 1000;
    // 200000 rows in 1.6 s are 125000 rows/s and meet the target; in 2.5 s they are 80000 and miss
    // it.
    const double rate = rows / s;
    std::printf("%s swap, %d rows %s, a second connection writing meanwhile: %.2f s, %.0f rows/s "
                "(target >= 100000: %s)\n",
                what, rows, phase, s, rate, verdict(rate >= 100000));
    double stagingWait = 0;
    double switchWait = 0;
    int count = 0;
    for (const auto& w : side.writes()) {
        // Leaves out writes begun before the swap or after it. One begun during the swap that
        // finished later is kept, with its full wait.
        if (w.start < start || w.start > end)
            continue;
        ++count;
        // A write that ends after staging waited for the switch.
        if (w.start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(w.waitMs)) <
            times.end)
            stagingWait = std::max(stagingWait, w.waitMs);
        else
            switchWait = std::max(switchWait, w.waitMs);
    }
    // A writer that comes mid-chunk waits for the rest of it, plus one poll of SQLite's busy
    // handler (at most 100 ms).
    const double allowed = times.longestChunkMs + 100;
    // A longest chunk of 12 ms allows a staging wait of 112 ms. The wait over the switch is
    // printed without a target. Refusals are counted over the side writer's whole life, the write
    // count only within the swap.
    std::printf("  its %d writes, %d refused (target 0: %s): longest wait while rows were staged %.1f ms (target <= "
                "one chunk %.1f ms + one busy poll 100 ms: %s); longest wait over the switch %.1f ms\n",
                count, side.refused(), verdict(side.refused() == 0), stagingWait, times.longestChunkMs,
                verdict(stagingWait <= allowed), switchWait);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int searchRows = argValue(args, "--search-rows", 200000);
    const int liveRows = argValue(args, "--live-rows", 50000);
    const int indexRows = argValue(args, "--index-rows", 500000);
    const int runs = argValue(args, "--runs", 200);
    // Line buffering shows each result as it is ready even when the output goes to a pipe or file.
    // It has to be set before the first print.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    try {
        QTemporaryDir temporary;
        const int dirArg = args.indexOf(QLatin1String("--dir"));
        // --dir keeps the generated files for a look with the sqlite3 shell.
        const QDir dir(dirArg >= 0 && dirArg + 1 < args.size() ? args.at(dirArg + 1) : temporary.path());
        QElapsedTimer timer;

        // --- Swap of search rows ---
        {
            SourceSearchIndexStore store(CatalogStoreBase::fixedDirectory(dir.filePath("swap")));
            const QList<CatalogEntry> entries = makeEntries(searchRows, "src", 1);
            // The count is dropped; the call makes the store run once before the side writer opens
            // the file and the clock starts.
            wait(store.countEntriesByKind("src"));
            // The order matters: the second pass replaces the rows that the first one left under
            // the same source id.
            for (const char* phase : {"into an empty source", "replacing the same source"}) {
                // This path must name the file the store itself writes, or the two connections
                // would never compete for a lock.
                timeSwapWithSideWriter("search", searchRows, phase, dir.filePath("swap/") + kSourceSearchFileName,
                                       [&](StagingTimes* times) {
                                           wait(store.swapSourceSearchEntries(batchesOf(entries, times), "src"));
                                       });
            }
        }

        // --- Swap of live channels and group summaries ---
        {
            LiveCatalogStore store(CatalogStoreBase::fixedDirectory(dir.filePath("live")));
            const QList<LiveChannelEntry> channels = makeChannels(liveRows, "src", 600, 2);
            wait(store.countLiveChannels({"src"}));
            for (const char* phase : {"into an empty source", "replacing the same source"}) {
                timeSwapWithSideWriter(
                    "live", liveRows, phase, dir.filePath("live/") + kLiveCatalogFileName,
                    [&](StagingTimes* times) { wait(store.swapLiveChannels(batchesOf(channels, times), "src")); });
            }
            std::vector<double> ms;
            // At least 20 samples, so that the p95 has something to rest on: --runs 200 gives 20
            // and --runs 1000 gives 100.
            for (int i = 0; i < std::max(20, runs / 10); ++i) {
                timer.start();
                const auto groups = wait(store.liveGroupSummaries({"src"}));
                ms.push_back(timer.nsecsElapsed() / 1e6);
                // Channels are dealt round the groups in turn, so fewer than 600 rows fill only as
                // many groups: 200 rows give 200. A mismatch throws and skips the remaining
                // sections.
                if (groups.size() != std::min(600, liveRows))
                    throw std::runtime_error("unexpected group count");
            }
            const Percentiles p = percentiles(ms);
            std::printf("group summaries, %d channels in 600 groups: p50 %.2f ms, p95 %.2f ms (target <= 40 ms: %s)\n",
                        liveRows, p.p50, p.p95, verdict(p.p95 <= 40));

            TitleGenerator words(7);
            std::vector<double> live;
            const QStringList allGroups = [] {
                QStringList keys;
                // The keys have the form of makeChannels()'s categoryId, "0" to "599", not of its
                // group names.
                for (int g = 0; g < 600; ++g)
                    keys << QString::number(g);
                return keys;
            }();
            for (int i = 0; i < runs; ++i) {
                const QString w = words.word();
                timer.start();
                // The length cycles through 1, 2, 3 and 4 letters; a word shorter than that is
                // sent whole.
                wait(store.searchLiveChannels(false, w.left(1 + i % 4), {"src"}, allGroups));
                live.push_back(timer.nsecsElapsed() / 1e6);
            }
            const Percentiles lp = percentiles(live);
            std::printf(
                "live channel search (1-4 letters, 600 groups selected) at %d channels: p50 %.2f ms, p95 %.2f ms\n",
                liveRows, lp.p50, lp.p95);
        }

        // --- Type-ahead and full search over a large index ---
        {
            SourceSearchIndexStore store(CatalogStoreBase::fixedDirectory(dir.filePath("index")));
            const QStringList sources{"s1", "s2", "s3"};
            // Whole division: 500000 rows become 166666 per source, 499998 in all, which is why
            // the printed totals use perSource * 3.
            const int perSource = indexRows / 3;
            QStringList sampleTitles;
            for (int s = 0; s < 3; ++s) {
                const QList<CatalogEntry> entries = makeEntries(perSource, sources.at(s), 10 + s);
                // Steps of 97 spread the 40 samples over the list, up to entry 3783 when it is
                // long enough, instead of taking neighbours. The three sources give 120 titles.
                for (int i = 0; i < 40; ++i)
                    sampleTitles << entries.at((i * 97) % entries.size()).title;
                // Needed by batchesOf(), but its figures are not read: this swap only fills the
                // index.
                StagingTimes times;
                wait(store.swapSourceSearchEntries(batchesOf(entries, &times), sources.at(s)));
            }
            TitleGenerator words(99);
            std::vector<double> typeAhead;
            std::vector<double> full;
            for (int i = 0; i < runs; ++i) {
                // What the search field sends while a word is typed: its first 1 to 4 letters.
                const QString prefix = normalizeTitle(words.word()).left(1 + i % 4);
                timer.start();
                const auto movies = wait(store.searchIndexByTitle(128, MediaKind::movie, {prefix}, sources));
                const auto series = wait(store.searchIndexByTitle(128, MediaKind::series, {prefix}, sources));
                // One sample holds both searches, one after the other, so the target applies to
                // their sum.
                typeAhead.push_back(timer.nsecsElapsed() / 1e6);
                (void)movies;
                (void)series;

                const QString title = sampleTitles.at(i % sampleTitles.size());
                timer.start();
                // Making the variants and ranking the rows both fall inside the timed span, so the
                // figure covers more than the query.
                const QStringList variants = titleVariants(title, {});
                const auto found = wait(store.searchIndexByTitle(128, MediaKind::movie, variants, sources)).rows;
                const auto ranked = rankTitleMatches(found, {}, {}, title);
                full.push_back(timer.nsecsElapsed() / 1e6);
                (void)ranked;
            }
            const Percentiles tp = percentiles(typeAhead);
            const Percentiles fp = percentiles(full);
            std::printf("type-ahead (1-4 letters, films then series, 128 each) at %d rows: p50 %.2f ms, p95 %.2f ms "
                        "(target p95 <= 10 ms: %s)\n",
                        perSource * 3, tp.p50, tp.p95, verdict(tp.p95 <= 10));
            std::printf("full title search with ranking at %d rows: p50 %.2f ms, p95 %.2f ms\n", perSource * 3, fp.p50,
                        fp.p95);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
