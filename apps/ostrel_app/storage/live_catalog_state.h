#pragma once

#include "state/state_container.h"
#include "storage/live_catalog_store.h"

#include <memory>

namespace ostrel {

// The app's one live catalogue store (tests give one over a temporary folder).
inline const ComputedHolder<std::shared_ptr<LiveCatalogStore>> liveCatalogStoreHolder{
    "liveCatalogStore", [](Ref&) { return std::make_shared<LiveCatalogStore>(); }};

// Raised after every indexing run and every catalogue maintenance; live lists that watch it
// read the catalogue again.
inline const ValueHolder<int> liveCatalogRevision{"liveCatalogRevision", 0};

inline void bumpLiveCatalogRevision(StateContainer& container)
{
    auto& revision = container.notifier(liveCatalogRevision);
    revision.setState(revision.state() + 1);
}

} // namespace ostrel
