// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "storage/catalog_state.h"

namespace ostrel {
namespace {

// Builds the catalogue stores and ties them to the revision counters. A store is told of each new
// revision through a listener that holds it weakly, so the listener neither keeps it alive nor
// calls one that is gone. The entry counts watch the counter as well as the store, because a
// revision changes the store's data but not its pointer.
template <typename Store, typename Revision>
std::shared_ptr<Store> storeFollowing(Ref& ref, const NotifierHolder<Revision>& revision)
{
    auto store = std::make_shared<Store>();
    std::weak_ptr<Store> weak = store;
    ref.listen(revision, [weak](qint64 next) {
        if (const auto live = weak.lock())
            live->noteCatalogRevision(next);
    });
    return store;
}

} // namespace

qint64 CatalogRevision::nextSequenceNumber()
{
    const qint64 value = state();
    setState(value + 1);
    return value;
}

std::shared_ptr<LiveCatalogStore> buildLiveCatalogStore(Ref& ref)
{
    return storeFollowing<LiveCatalogStore>(ref, liveCatalogRevision);
}

std::shared_ptr<SourceSearchIndexStore> buildSourceSearchIndexStore(Ref& ref)
{
    return storeFollowing<SourceSearchIndexStore>(ref, searchIndexRevision);
}

QCoro::Task<SourceIndexCounts> buildSourceIndexCounts(Ref ref, QString sourceId)
{
    ref.watch(searchIndexRevision);
    const std::shared_ptr<SourceSearchIndexStore> store = ref.watch(sourceSearchIndexStoreSource);
    // The local store pointer keeps the store alive while the count is suspended.
    QCoro::Task<SourceIndexCounts> counting = store->countEntriesByKind(std::move(sourceId));
    co_return co_await std::move(counting);
}

} // namespace ostrel
