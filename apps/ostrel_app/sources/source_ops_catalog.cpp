// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/source_ops_catalog.h"

#include "storage/catalog_state.h"

namespace ostrel {

std::shared_ptr<LiveCatalogStore> appLiveCatalogStore(Ref& ref) { return ref.watch(liveCatalogStoreSource); }

} // namespace ostrel
