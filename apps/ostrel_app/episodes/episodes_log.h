// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/log.h"

namespace ostrel {

// The lines of episode streams and next or previous episodes.
OSTREL_LOG_CATEGORY(lcEpisodes, "ostrel.episodes")

} // namespace ostrel
