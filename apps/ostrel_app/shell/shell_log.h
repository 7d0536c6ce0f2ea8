// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/log.h"

namespace ostrel {

// The lines of start-up, the app frame and exit.
OSTREL_LOG_CATEGORY(lcShell, "ostrel.shell")

} // namespace ostrel
