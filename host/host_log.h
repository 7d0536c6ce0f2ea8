// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/log.h"

namespace ostrel {

// The lines of the program around the App: its window, bundle, updater and test probe.
OSTREL_LOG_CATEGORY(lcHost, "ostrel.host")

} // namespace ostrel
