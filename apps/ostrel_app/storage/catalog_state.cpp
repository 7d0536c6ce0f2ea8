// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "storage/catalog_state.h"

namespace ostrel {
namespace {

template <typename Store> std::shared_ptr<Store> storeFollowing(Ref& ref, const ValueHolder<qint64>& revision)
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

qint64 nextSequenceNumber(ValueNotifier<qint64>& counter)
{
    const qint64 value = counter.state();
    counter.setState(value + 1);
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

} // namespace ostrel
