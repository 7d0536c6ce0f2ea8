// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/index_job.h"

#include "sources/m3u/m3u_index.h"
#include "sources/source_errors.h"
#include "sources/source_exception.h"
#include "sources/source_modules.h"
#include "sources/sources_log.h"
#include "worker/worker.h"

#include <QSet>
#include <QUrl>

#include <exception>
#include <memory>
#include <utility>

namespace ostrel {

// Runs one source's indexing job: its films, series and live channels are imported batch by batch
// into the stores, with counting, progress and cancellation along the way. runIndexJobInWorker
// wraps runIndexJob, which opens and closes the stores around indexSourceCatalogInWorker, where
// the M3U and Xtream paths part. One shared JobCounts ties the steps together: sinks and observers
// add each written batch to it, report through the throttle and then check the stop flag, so a
// cancellation surfaces as an exception out of the import. Language detection follows the
// catalogue import, and an Xtream source's live channels come last.
bool IndexProgressThrottle::shouldReport()
{
    // Whole milliseconds are compared, so 299 ms after the last report is still refused and 300 ms
    // passes. A refused call leaves m_lastMs alone; otherwise a steady run of quick batches would
    // push the next report back for ever.
    const qint64 nowMs = m_clock.nowMicros() / 1000;
    if (nowMs - m_lastMs <= 299)
        return false;
    m_lastMs = nowMs;
    return true;
}

QString withoutSourcePassword(QString text, const SourceConfig& config)
{
    // An empty password has to leave early: replacing an empty search text would put the mask
    // between all characters.
    const QString password = config.value(QStringLiteral("password")).trimmed();
    if (password.isEmpty())
        return text;
    // The encoded form goes first because the plain one can be its beginning. With the password
    // "p%", the encoded text is "p%25"; masking "p%" first would turn it into "***25" and leave a
    // remnant behind.
    text.replace(QString::fromLatin1(QUrl::toPercentEncoding(password)), QStringLiteral("***"));
    text.replace(password, QStringLiteral("***"));
    return text;
}

QCoro::Task<void> runLanguageSecondPass(SourceSearchIndexStore* search, QString sourceId)
{
    // The swap is already finished when this runs, so a failure here costs only the missing
    // languages and is logged instead of ending the job.
    try {
        auto updatedTask = search->detectMissingLanguages(sourceId);
        const int updated = co_await std::move(updatedTask);
        if (updated > 0)
            logLine(lcSources(), QStringLiteral("language second pass: %1 rows for %2").arg(updated).arg(sourceId));
    } catch (...) {
        logLine(lcSources(), QStringLiteral("language second pass failed for %1: %2")
                                 .arg(sourceId, sourceErrorMessage(std::current_exception())));
    }
}

namespace {

struct JobCounts {
    IndexJobResult result;
    IndexProgressThrottle throttle;
    IndexProgressSink onProgress;
    QString sourceId;
    std::shared_ptr<const std::atomic<bool>> cancelled;
    // Hashes of the series keys seen: a set of the keys themselves grew with a large playlist's
    // series. Two keys of one hash (one chance in billions) would count once.
    QSet<size_t> seriesSeen;

    void throwIfCancelled() const
    {
        // A null flag means the job cannot be stopped. Relaxed order is enough, since no other
        // data is read on the strength of the flag.
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            throw WorkerCancelledException();
    }
    void countEntries(const QList<CatalogEntry>& batch)
    {
        // Entries of every kind count here, while the loop below sorts only films, series and
        // episodes into their own totals.
        result.entriesWritten += batch.size();
        for (const CatalogEntry& e : batch) {
            if (e.mediaKind == MediaKind::movie)
                ++result.movieCount;
            else if (e.mediaKind == MediaKind::series || e.mediaKind == MediaKind::episode)
                countSeries(e);
        }
        report();
        // The check comes after counting and reporting, so a stop takes effect between batches:
        // the exception passes through the sink or observer into the import that called it.
        throwIfCancelled();
    }
    // A series counts once, whether it comes as its own row or only through its episodes, as a
    // playlist gives it: thirty episodes of five shows are five series.
    void countSeries(const CatalogEntry& e)
    {
        // The prefixes keep ids and titles apart: series id 12 gives "id:12" and a show titled
        // "12" gives "title:12". Without an id, an episode whose series title is "dark" and a
        // series row titled "dark" both give "title:dark" and count once. An entry with neither id
        // nor title falls back to its own entry id.
        QString key;
        if (e.seriesId)
            key = QStringLiteral("id:") + QString::number(*e.seriesId);
        else if (e.mediaKind == MediaKind::episode && e.normalizedSeriesTitle && !e.normalizedSeriesTitle->isEmpty())
            key = QStringLiteral("title:") + *e.normalizedSeriesTitle;
        else if (e.mediaKind == MediaKind::series && !e.normalizedTitle.isEmpty())
            key = QStringLiteral("title:") + e.normalizedTitle;
        else
            key = QStringLiteral("entry:") + e.id;
        // The seed must stay the same for the whole job, because the set compares hashes alone.
        const size_t hashed = qHash(key, size_t(0x9e3779b97f4a7c15));
        if (!seriesSeen.contains(hashed)) {
            seriesSeen.insert(hashed);
            ++result.seriesCount;
        }
    }
    void countChannels(const QList<LiveChannelEntry>& batch)
    {
        result.liveChannelsWritten += batch.size();
        report();
        throwIfCancelled();
    }
    void report()
    {
        // The sink is tested first, so a job without one never touches the throttle. The last
        // batch may go unreported; the final totals are in the job's result.
        if (onProgress && throttle.shouldReport())
            onProgress({sourceId, result.entriesWritten, result.liveChannelsWritten});
    }
};

// The Xtream producers and sinks share the job's counts and module rather than reach into its
// frame.
using SharedCounts = std::shared_ptr<JobCounts>;
using SharedXtreamModule = std::shared_ptr<XtreamSourceModule>;

QCoro::Task<void> writeCountedEntries(SharedCounts counts, BatchWriter<CatalogEntry> write, QList<CatalogEntry> batch)
{
    // Counting waits for the write, so a batch that failed to be stored is not in the totals. The
    // batch is passed on without a move because it is read again afterwards.
    co_await write(batch);
    counts->countEntries(batch);
}

QCoro::Task<void> writeCountedChannels(SharedCounts counts, BatchWriter<LiveChannelEntry> write,
                                       QList<LiveChannelEntry> batch)
{
    co_await write(batch);
    counts->countChannels(batch);
}

// The sinks, producers and observers are made here, outside the coroutines that hand them on.
SourceModule::EntryBatchSink countedEntriesSink(SharedCounts counts, BatchWriter<CatalogEntry> write)
{
    // The lambda is no coroutine itself: it hands its captures by value to one, whose frame then
    // holds them. The running write therefore doesn't depend on the lambda staying alive.
    return [counts, write](QList<CatalogEntry> batch) { return writeCountedEntries(counts, write, std::move(batch)); };
}

SourceModule::LiveBatchSink countedChannelsSink(SharedCounts counts, BatchWriter<LiveChannelEntry> write)
{
    return [counts, write](QList<LiveChannelEntry> batch) {
        return writeCountedChannels(counts, write, std::move(batch));
    };
}

QCoro::Task<void> produceXtreamOnDemand(SharedXtreamModule module, SharedCounts counts, SourceConfig config,
                                        SourceFetchOptions options, QString sourceId, BatchWriter<CatalogEntry> write)
{
    // Assigned only when the import ends normally; if it throws, the skipped count stays as it
    // was.
    counts->result.skippedCount =
        co_await module->importOnDemand(config, options, countedEntriesSink(counts, std::move(write)), {}, sourceId);
}

QCoro::Task<void> produceXtreamLive(SharedXtreamModule module, SharedCounts counts, SourceConfig config,
                                    SourceFetchOptions options, BatchWriter<LiveChannelEntry> write)
{
    co_await module->importLiveChannels(config, options, countedChannelsSink(counts, std::move(write)), {});
}

M3uIndexObserver countingObserver(SharedCounts counts)
{
    // With M3U the indexer does the writing itself, so these callbacks only count. They can still
    // throw WorkerCancelledException into it.
    M3uIndexObserver observer;
    observer.entriesWritten = [counts](const QList<CatalogEntry>& batch) { counts->countEntries(batch); };
    observer.channelsWritten = [counts](const QList<LiveChannelEntry>& batch) { counts->countChannels(batch); };
    return observer;
}

SwapProducer<CatalogEntry> xtreamOnDemandProducer(SharedXtreamModule module, SharedCounts counts, SourceConfig config,
                                                  SourceFetchOptions options, QString sourceId)
{
    return [module, counts, config, options, sourceId](BatchWriter<CatalogEntry> write) {
        return produceXtreamOnDemand(module, counts, config, options, sourceId, std::move(write));
    };
}

SwapProducer<LiveChannelEntry> xtreamLiveProducer(SharedXtreamModule module, SharedCounts counts, SourceConfig config,
                                                  SourceFetchOptions options)
{
    return [module, counts, config, options](BatchWriter<LiveChannelEntry> write) {
        return produceXtreamLive(module, counts, config, options, std::move(write));
    };
}

// A panel's films or series list that came back empty left the ones indexed before in place.
void countKeptEntries(JobCounts* counts, const KeptSearchEntries& kept)
{
    // A list that came back empty sent no batches to count, so the kept rows are added here: with
    // no new films and 1200 kept ones, movieCount becomes 1200.
    counts->result.movieCount += kept.movies;
    counts->result.seriesCount += kept.series;
    if (kept.movies > 0)
        logLine(lcSources(), QStringLiteral("Films of %1 came back empty: its %2 indexed films stay.")
                                 .arg(counts->sourceId)
                                 .arg(kept.movies));
    // Kept episodes are tested too, so they are logged even when no series row stands beside them.
    // They don't enter seriesCount.
    if (kept.series + kept.episodes > 0)
        logLine(lcSources(), QStringLiteral("Series of %1 came back empty: its %2 indexed series and %3 episodes stay.")
                                 .arg(counts->sourceId)
                                 .arg(kept.series)
                                 .arg(kept.episodes));
}

// The worker's body: it runs the job on the worker's thread and reports through its context.
auto indexJobBody(IndexJobRequest request)
{
    // The context is captured by reference and must outlive the returned task. The job always gets
    // a sink here, even if the owner asked for no progress.
    return [request = std::move(request)](WorkerContext<IndexJobProgress>& context) -> QCoro::Task<IndexJobResult> {
        return runIndexJob(request,
                           [&context](IndexJobProgress progress) { context.reportProgress(std::move(progress)); });
    };
}

} // namespace

QCoro::Task<IndexJobResult> indexSourceCatalogInWorker(IndexJobRequest request, SourceSearchIndexStore* search,
                                                       LiveCatalogStore* live, IndexProgressSink onProgress,
                                                       const Clock* clock)
{
    // An unknown kind ends here, before the clock is dereferenced, a request is made or a row is
    // touched.
    const SourceKind kind{request.sourceKind};
    if (!kind.isXtream() && !kind.isM3u())
        co_return IndexJobResult{};
    // The braces fill JobCounts by position, so its members and this list must change together.
    // The throttle keeps a reference to the clock, which must therefore outlive the counts.
    auto counts = std::make_shared<JobCounts>(
        JobCounts{{}, IndexProgressThrottle(*clock), std::move(onProgress), request.sourceId, request.cancelled, {}});
    counts->throwIfCancelled();
    SourceFetchOptions plain;
    plain.userAgent = request.userAgent;
    plain.timeout = Millis(request.timeoutMs);
    // A stop also reaches a download waiting on a server that holds the line open.
    plain.stop = request.cancelled;
    // The M3U import and the live import use the named options; the Xtream film and series import
    // uses the plain ones and gets the source id separately.
    const SourceFetchOptions named = plain.withSourceIdentity(request.sourceId, request.sourceName);
    const QString sourceId = request.sourceId;
    const SourceConfig config = request.config;

    if (kind.isM3u()) {
        auto outcomeTask = indexM3uCatalogue(search, live, config, named, sourceId, countingObserver(counts));
        const M3uIndexOutcome outcome = co_await std::move(outcomeTask);
        counts->result.skippedCount = outcome.skipped;
        counts->result.liveErrorCode = outcome.liveErrorCode;
        co_await runLanguageSecondPass(search, sourceId);
        co_return std::as_const(counts->result);
    }

    // The worker's own module: its clients make their own HTTP clients on this thread.
    auto module = std::make_shared<XtreamSourceModule>(nullptr, Clock::system(), Scheduler::system());
    // Films and series come before live channels. A failure here ends the job with the live
    // channels untouched, while a live failure further down leaves this swap in place.
    const KeptSearchEntries kept = co_await search->swapSourceSearchEntriesKeepingEmptied(
        xtreamOnDemandProducer(module, counts, config, plain, sourceId), sourceId);
    countKeptEntries(counts.get(), kept);
    co_await runLanguageSecondPass(search, sourceId);

    std::exception_ptr liveFailure;
    try {
        co_await live->swapLiveChannels(xtreamLiveProducer(module, counts, config, named), sourceId);
    } catch (const WorkerCancelledException&) {
        // Cancellation must not fall into the handler below, which would turn it into a live error
        // code and let the stopped job end as a success.
        throw;
    } catch (...) {
        liveFailure = std::current_exception();
    }
    if (liveFailure) {
        counts->result.liveErrorCode = sourceErrorCode(liveFailure);
        logLine(lcSources(), QStringLiteral("Live index failed for %1 in isolate: %2")
                                 .arg(sourceId, withoutSourcePassword(sourceErrorMessage(liveFailure), config)));
    }
    co_return std::as_const(counts->result);
}

QCoro::Task<IndexJobResult> runIndexJob(IndexJobRequest request, IndexProgressSink onProgress)
{
    SourceSearchIndexStore search(CatalogStoreBase::fixedDirectory(request.databaseDirectory));
    LiveCatalogStore live(CatalogStoreBase::fixedDirectory(request.databaseDirectory));
    search.openWithoutMemoryMap();
    live.openWithoutMemoryMap();
    // Copied before the request is moved away, because the failure path below needs the password
    // to mask.
    const SourceConfig config = request.config;
    std::exception_ptr failure;
    IndexJobResult result;
    try {
        auto resultTask = indexSourceCatalogInWorker(std::move(request), &search, &live, std::move(onProgress));
        result = co_await std::move(resultTask);
    } catch (...) {
        // The failure is held rather than handled at once: the stores must be closed first, and
        // co_await is not allowed inside a catch block.
        failure = std::current_exception();
    }
    // Each close has its own try, so a failure in the first neither skips the second nor replaces
    // the job's own outcome.
    try {
        co_await search.closeStoreDatabase();
    } catch (...) {
    }
    try {
        co_await live.closeStoreDatabase();
    } catch (...) {
    }
    if (failure) {
        try {
            // Rethrown only to sort it by type. The three named types keep their identity for the
            // caller; the rest are reduced to a masked text.
            std::rethrow_exception(failure);
        } catch (const SourceException&) {
            throw;
        } catch (const WorkerCancelledException&) {
            throw;
        } catch (const EmptyLiveIndexReplaceException&) {
            throw;
        } catch (...) {
            throw IndexJobError(withoutSourcePassword(sourceErrorMessage(failure), config));
        }
    }
    co_return result;
}

QCoro::Task<IndexJobResult> runIndexJobInWorker(IndexJobRequest request, IndexProgressSink onProgress)
{
    Worker<IndexJobResult, IndexJobProgress> worker(QStringLiteral("index"), indexJobBody(std::move(request)));
    if (onProgress)
        worker.onProgress(std::move(onProgress));
    // Awaited here rather than returned as a task, so that the worker, a local of this frame,
    // lives until its result is in.
    co_return co_await worker.result();
}

} // namespace ostrel
