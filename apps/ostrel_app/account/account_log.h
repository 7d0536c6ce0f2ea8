// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/log.h"

namespace ostrel {

// The lines of the account: sessions, profiles, Simkl.
OSTREL_LOG_CATEGORY(lcAccount, "ostrel.account")

} // namespace ostrel
