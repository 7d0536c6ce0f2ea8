// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/log.h"

namespace ostrel {

// The lines of sources, their secrets, indexing, background sync, maintenance.
OSTREL_LOG_CATEGORY(lcSources, "ostrel.sources")

} // namespace ostrel
