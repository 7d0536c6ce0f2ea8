// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/log.h"

namespace ostrel {

// The lines of the catalogue search.
OSTREL_LOG_CATEGORY(lcSearch, "ostrel.search")

} // namespace ostrel
