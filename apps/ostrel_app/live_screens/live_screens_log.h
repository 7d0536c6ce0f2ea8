#pragma once

#include "core/log.h"

namespace ostrel {

// The lines of the live pages.
OSTREL_LOG_CATEGORY(lcLiveScreens, "ostrel.live_screens")

} // namespace ostrel
