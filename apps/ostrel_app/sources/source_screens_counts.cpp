// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/source_screens_counts.h"

#include "storage/catalog_state.h"

namespace ostrel {

namespace {

QCoro::Task<SourceContentCounts> countContent(QCoro::Task<SourceIndexCounts> byKind,
                                              std::shared_ptr<LiveCatalogStore> live, QString sourceId)
{
    const SourceIndexCounts counts = co_await std::move(byKind);
    const QStringList ids{sourceId};
    QCoro::Task<qint64> channelCount = live->countLiveChannels(ids);
    const qint64 channels = co_await std::move(channelCount);
    co_return SourceContentCounts{counts, channels};
}

} // namespace

// The storage holders live here alone: their header and the sync state's must not meet.
QCoro::Task<SourceContentCounts> countSourceContent(StateContainer& container, QString sourceId)
{
    QCoro::Task<SourceIndexCounts> byKind = container.future(sourceIndexCountsState(sourceId));
    return countContent(std::move(byKind), container.read(liveCatalogStoreSource), std::move(sourceId));
}

} // namespace ostrel
