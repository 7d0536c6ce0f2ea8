// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/log.h"

namespace ostrel {

// The lines of TV guides: download, reading, matching, refresh.
OSTREL_LOG_CATEGORY(lcGuide, "ostrel.guide")

} // namespace ostrel
