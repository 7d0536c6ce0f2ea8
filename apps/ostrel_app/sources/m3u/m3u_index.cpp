// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/m3u/m3u_index.h"

#include "model/live_errors.h"
#include "sources/source_errors.h"
#include "sources/sources_log.h"

#include <exception>
#include <memory>
#include <utility>

namespace ostrel {

namespace {

// What the nested producers and sinks of one indexing share. Shared, so that no frame reaches
// into another's locals.
struct M3uIndexRun {
    // Not owned: the store must outlive the run.
    LiveCatalogStore* live = nullptr;
    SourceConfig config;
    SourceFetchOptions options;
    QString sourceId;
    M3uIndexObserver observer;
    M3uIndexOutcome outcome;
    // Counts catalogue entries only, not channels. When the live swap finds no channels, zero here
    // means that the playlist gave nothing at all.
    qint64 entriesWritten = 0;
};
using M3uIndexRunPtr = std::shared_ptr<M3uIndexRun>;

// Counts and reports a batch only after its write has succeeded, so a failed write reaches neither
// the total nor the observer.
QCoro::Task<void> writeIndexedEntries(M3uIndexRunPtr run, BatchWriter<CatalogEntry> write, QList<CatalogEntry> batch)
{
    co_await write(batch);
    run->entriesWritten += batch.size();
    if (run->observer.entriesWritten)
        run->observer.entriesWritten(batch);
}

QCoro::Task<void> writeIndexedChannels(M3uIndexRunPtr run, BatchWriter<LiveChannelEntry> write,
                                       QList<LiveChannelEntry> batch)
{
    co_await write(batch);
    if (run->observer.channelsWritten)
        run->observer.channelsWritten(batch);
}

// The sinks and producers are made here, outside the coroutines that hand them on.
M3uBatchSink<CatalogEntry> indexedEntriesSink(M3uIndexRunPtr run, BatchWriter<CatalogEntry> write)
{
    // Called once per batch, so run and writer are copied into each coroutine rather than moved;
    // its frame then needs nothing from this lambda.
    return [run, write](QList<CatalogEntry> batch) { return writeIndexedEntries(run, write, std::move(batch)); };
}

M3uBatchSink<LiveChannelEntry> indexedChannelsSink(M3uIndexRunPtr run, BatchWriter<LiveChannelEntry> write)
{
    return [run, write](QList<LiveChannelEntry> batch) { return writeIndexedChannels(run, write, std::move(batch)); };
}

// Runs innermost, the one place where the writers of both swaps are at hand, so a single reading
// of the playlist can feed both.
QCoro::Task<void> importIntoBothSwaps(M3uIndexRunPtr run, BatchWriter<CatalogEntry> writeEntries,
                                      BatchWriter<LiveChannelEntry> writeChannels)
{
    run->outcome.skipped =
        co_await importM3uCatalogue(run->config, run->options, indexedEntriesSink(run, std::move(writeEntries)),
                                    indexedChannelsSink(run, std::move(writeChannels)), {}, run->sourceId);
}

SwapProducer<LiveChannelEntry> bothSwapsProducer(M3uIndexRunPtr run, BatchWriter<CatalogEntry> writeEntries)
{
    // The entries writer is already known from the outer swap; the channels writer arrives when
    // the live swap calls this.
    return [run, writeEntries](BatchWriter<LiveChannelEntry> writeChannels) {
        return importIntoBothSwaps(run, writeEntries, std::move(writeChannels));
    };
}

// Is the body of the search swap: it runs the whole live swap, and returning normally lets the
// search swap commit. Any exception other than the empty-live one passes straight through and
// fails the outer swap too.
QCoro::Task<void> swapLiveInsideSearch(M3uIndexRunPtr run, BatchWriter<CatalogEntry> writeEntries)
{
    SwapProducer<LiveChannelEntry> liveProducer = bothSwapsProducer(run, std::move(writeEntries));
    std::exception_ptr emptyLive;
    QString emptyLiveCode;
    try {
        co_await run->live->swapLiveChannels(std::move(liveProducer), run->sourceId, StagedIdRule::laterGetsSuffix);
    } catch (const EmptyLiveIndexReplaceException& e) {
        // Kept whole, so that it can be raised again unchanged or turned into a log message after
        // the handler.
        emptyLive = std::current_exception();
        emptyLiveCode = e.code();
    }
    if (emptyLive) {
        // A playlist that gave nothing at all fails as a whole, so the films stay too.
        if (run->entriesWritten == 0)
            std::rethrow_exception(emptyLive);
        // With 300 entries and no channels the code is noted and the function returns, so the 300
        // are still committed; with 0 entries the rethrow above has already failed both swaps.
        run->outcome.liveErrorCode = emptyLiveCode;
        logLine(lcSources(), QStringLiteral("Live index failed for %1 in isolate: %2")
                                 .arg(run->sourceId, sourceErrorMessage(emptyLive)));
    }
}

SwapProducer<CatalogEntry> searchSwapProducer(M3uIndexRunPtr run)
{
    return [run](BatchWriter<CatalogEntry> writeEntries) { return swapLiveInsideSearch(run, std::move(writeEntries)); };
}

} // namespace

QCoro::Task<M3uIndexOutcome> indexM3uCatalogue(SourceSearchIndexStore* search, LiveCatalogStore* live,
                                               SourceConfig config, SourceFetchOptions options, QString sourceId,
                                               M3uIndexObserver observer)
{
    auto run = std::make_shared<M3uIndexRun>();
    run->live = live;
    run->config = std::move(config);
    run->options = std::move(options);
    run->sourceId = sourceId;
    run->observer = std::move(observer);
    // Everything happens inside this call: the search store calls the producer, which starts the
    // live swap, which starts the import.
    co_await search->swapSourceSearchEntries(searchSwapProducer(run), sourceId, StagedIdRule::laterGetsSuffix);
    // Copied out, leaving the shared run intact for any sink that still holds it.
    co_return std::as_const(run->outcome);
}

} // namespace ostrel
