#include "sources/source_screens_counts.h"

#include "storage/catalog_state.h"

namespace ostrel {

// The storage holders live here alone: their header and the sync state's must not meet.
QCoro::Task<SourceContentCounts> countSourceContent(StateContainer& container, QString sourceId)
{
    const std::shared_ptr<SourceSearchIndexStore> index = container.read(sourceSearchIndexStoreSource);
    const std::shared_ptr<LiveCatalogStore> live = container.read(liveCatalogStoreSource);
    QCoro::Task<SourceIndexCounts> byKind = index->countEntriesByKind(sourceId);
    const SourceIndexCounts counts = co_await std::move(byKind);
    const QStringList ids{sourceId};
    QCoro::Task<qint64> channelCount = live->countLiveChannels(ids);
    const qint64 channels = co_await std::move(channelCount);
    co_return SourceContentCounts{counts, channels};
}

} // namespace ostrel
