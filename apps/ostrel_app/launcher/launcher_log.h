// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/log.h"

namespace ostrel {

// The lines of the details pages' actions.
OSTREL_LOG_CATEGORY(lcLauncher, "ostrel.launcher")

} // namespace ostrel
