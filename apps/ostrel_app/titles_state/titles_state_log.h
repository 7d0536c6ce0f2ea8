// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/log.h"

namespace ostrel {

// The lines of the title metadata holders.
OSTREL_LOG_CATEGORY(lcTitlesState, "ostrel.titles_state")

} // namespace ostrel
