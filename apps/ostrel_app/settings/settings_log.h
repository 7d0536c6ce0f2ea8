#pragma once

#include "core/log.h"

namespace ostrel {

// The lines of settings and their keychain-kept parts.
OSTREL_LOG_CATEGORY(lcSettings, "ostrel.settings")

} // namespace ostrel
