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
    LiveCatalogStore* live = nullptr;
    SourceConfig config;
    SourceFetchOptions options;
    QString sourceId;
    M3uIndexObserver observer;
    M3uIndexOutcome outcome;
    qint64 entriesWritten = 0;
};
using M3uIndexRunPtr = std::shared_ptr<M3uIndexRun>;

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

QCoro::Task<void> importIntoBothSwaps(M3uIndexRunPtr run, BatchWriter<CatalogEntry> writeEntries,
                                      BatchWriter<LiveChannelEntry> writeChannels)
{
    M3uBatchSink<CatalogEntry> onEntries = [run, writeEntries](QList<CatalogEntry> batch) {
        return writeIndexedEntries(run, writeEntries, std::move(batch));
    };
    M3uBatchSink<LiveChannelEntry> onChannels = [run, writeChannels](QList<LiveChannelEntry> batch) {
        return writeIndexedChannels(run, writeChannels, std::move(batch));
    };
    run->outcome.skipped = co_await importM3uCatalogue(run->config, run->options, std::move(onEntries),
                                                       std::move(onChannels), {}, run->sourceId);
}

QCoro::Task<void> swapLiveInsideSearch(M3uIndexRunPtr run, BatchWriter<CatalogEntry> writeEntries)
{
    SwapProducer<LiveChannelEntry> liveProducer = [run, writeEntries](BatchWriter<LiveChannelEntry> writeChannels) {
        return importIntoBothSwaps(run, writeEntries, std::move(writeChannels));
    };
    std::exception_ptr emptyLive;
    QString emptyLiveCode;
    try {
        co_await run->live->swapLiveChannels(std::move(liveProducer), run->sourceId);
    } catch (const EmptyLiveIndexReplaceException& e) {
        emptyLive = std::current_exception();
        emptyLiveCode = e.code();
    }
    if (emptyLive) {
        // A playlist that gave nothing at all fails as a whole, so the films stay too.
        if (run->entriesWritten == 0)
            std::rethrow_exception(emptyLive);
        run->outcome.liveErrorCode = emptyLiveCode;
        logLine(lcSources(), QStringLiteral("Live index failed for %1 in isolate: %2")
                                 .arg(run->sourceId, sourceErrorMessage(emptyLive)));
    }
}

} // namespace

QCoro::Task<M3uIndexOutcome> indexM3uCatalogue(SourceSearchIndexStore& search, LiveCatalogStore& live,
                                               SourceConfig config, SourceFetchOptions options, QString sourceId,
                                               M3uIndexObserver observer)
{
    auto run = std::make_shared<M3uIndexRun>();
    run->live = &live;
    run->config = std::move(config);
    run->options = std::move(options);
    run->sourceId = sourceId;
    run->observer = std::move(observer);
    SwapProducer<CatalogEntry> searchProducer = [run](BatchWriter<CatalogEntry> writeEntries) {
        return swapLiveInsideSearch(run, std::move(writeEntries));
    };
    co_await search.swapSourceSearchEntries(std::move(searchProducer), sourceId);
    co_return std::as_const(run->outcome);
}

} // namespace ostrel
