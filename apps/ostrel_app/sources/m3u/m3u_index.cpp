#include "sources/m3u/m3u_index.h"

#include "core/log.h"
#include "model/live_errors.h"
#include "sources/source_errors.h"

#include <exception>

namespace ostrel {

QCoro::Task<M3uIndexOutcome> indexM3uCatalogue(SourceSearchIndexStore& search, LiveCatalogStore& live,
                                               SourceConfig config, SourceFetchOptions options, QString sourceId,
                                               M3uIndexObserver observer)
{
    M3uIndexOutcome outcome;
    qint64 entriesWritten = 0;
    SwapProducer<CatalogEntry> searchProducer = [&](BatchWriter<CatalogEntry> writeEntries) -> QCoro::Task<void> {
        SwapProducer<LiveChannelEntry> liveProducer =
            [&](BatchWriter<LiveChannelEntry> writeChannels) -> QCoro::Task<void> {
            M3uBatchSink<CatalogEntry> onEntries = [&](QList<CatalogEntry> batch) -> QCoro::Task<void> {
                QCoro::Task<void> written = writeEntries(batch);
                co_await std::move(written);
                entriesWritten += batch.size();
                if (observer.entriesWritten)
                    observer.entriesWritten(batch);
            };
            M3uBatchSink<LiveChannelEntry> onChannels = [&](QList<LiveChannelEntry> batch) -> QCoro::Task<void> {
                QCoro::Task<void> written = writeChannels(batch);
                co_await std::move(written);
                if (observer.channelsWritten)
                    observer.channelsWritten(batch);
            };
            QCoro::Task<int> imported =
                importM3uCatalogue(config, options, std::move(onEntries), std::move(onChannels), {}, sourceId);
            outcome.skipped = co_await std::move(imported);
        };
        std::exception_ptr emptyLive;
        QString emptyLiveCode;
        try {
            QCoro::Task<void> swapped = live.swapLiveChannels(std::move(liveProducer), sourceId);
            co_await std::move(swapped);
        } catch (const EmptyLiveIndexReplaceException& e) {
            emptyLive = std::current_exception();
            emptyLiveCode = e.code();
        }
        if (emptyLive) {
            // A playlist that gave nothing at all fails as a whole, so the films stay too.
            if (entriesWritten == 0)
                std::rethrow_exception(emptyLive);
            outcome.liveErrorCode = emptyLiveCode;
            logLine(
                "",
                QStringLiteral("Live index failed for %1 in isolate: %2").arg(sourceId, sourceErrorMessage(emptyLive)));
        }
    };
    QCoro::Task<void> swapped = search.swapSourceSearchEntries(std::move(searchProducer), sourceId);
    co_await std::move(swapped);
    co_return outcome;
}

} // namespace ostrel
