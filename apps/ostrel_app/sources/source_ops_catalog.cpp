#include "sources/source_ops_catalog.h"

#include "storage/catalog_state.h"

namespace ostrel {

std::shared_ptr<LiveCatalogStore> appLiveCatalogStore(Ref& ref) { return ref.watch(liveCatalogStoreSource); }

} // namespace ostrel
