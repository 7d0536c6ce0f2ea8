#pragma once

#include "core/log.h"

namespace ostrel {

// The lines of the SQLite stores.
OSTREL_LOG_CATEGORY(lcStorage, "ostrel.storage")

} // namespace ostrel
