// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/state_container.h"
#include "storage/live_catalog_store.h"
#include "storage/source_search_index_store.h"

#include <memory>

namespace ostrel {

// Revision counters of the two catalogues, 0 at start: whatever changes a catalogue (a finished
// indexing run, a purge, a reset) adds one, and the readers of that catalogue reload.
class CatalogRevision : public Notifier<qint64> {
public:
    // The counter's value before the call; the counter goes one up.
    qint64 nextSequenceNumber();

protected:
    qint64 build(Ref&) override { return 0; }
};
class SearchIndexRevision final : public CatalogRevision { };
class LiveCatalogRevision final : public CatalogRevision { };
inline const NotifierHolder<SearchIndexRevision> searchIndexRevision{"searchIndexRevision"};
inline const NotifierHolder<LiveCatalogRevision> liveCatalogRevision{"liveCatalogRevision"};

// The app's own stores, on the application-support folder, made on first read. Each hears of
// every revision of its catalogue: the change came from another connection (an indexing
// worker), which may have rebuilt or broken the full-text index, so the store checks it again.
std::shared_ptr<LiveCatalogStore> buildLiveCatalogStore(Ref& ref);
inline const ComputedHolder<std::shared_ptr<LiveCatalogStore>> liveCatalogStoreSource{"liveCatalogStore",
                                                                                      buildLiveCatalogStore};

std::shared_ptr<SourceSearchIndexStore> buildSourceSearchIndexStore(Ref& ref);
inline const ComputedHolder<std::shared_ptr<SourceSearchIndexStore>> sourceSearchIndexStoreSource{
    "sourceSearchIndexStore", buildSourceSearchIndexStore};

// The source's search index entries by media kind, all zero when it has none; counted again
// whenever the search index changes.
QCoro::Task<SourceIndexCounts> buildSourceIndexCounts(Ref ref, QString sourceId);
inline const FamilyHolder<QString, FutureHolder<SourceIndexCounts>> sourceIndexCountsState{
    "sourceIndexCounts", [](Ref& ref, QString sourceId) { return buildSourceIndexCounts(ref, std::move(sourceId)); }};

} // namespace ostrel
