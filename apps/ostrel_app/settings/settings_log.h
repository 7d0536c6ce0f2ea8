// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/log.h"

namespace ostrel {

// The lines of settings and their keychain-kept parts.
OSTREL_LOG_CATEGORY(lcSettings, "ostrel.settings")

} // namespace ostrel
