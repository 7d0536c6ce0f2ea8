// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The app's live catalogue store for the maintenance jobs, in a file of its own: the storage
// holders' header and the sync state's header must not meet in one file.

#include "state/state_container.h"

#include <memory>

namespace ostrel {

class LiveCatalogStore;

std::shared_ptr<LiveCatalogStore> appLiveCatalogStore(Ref& ref);

} // namespace ostrel
