// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/enum_text.h"

namespace ostrel {

// State of a source's catalogue index.
OSTREL_ENUM(SourceIndexState, idle, syncing, ready, empty, stale, error)

namespace priv {

OSTREL_PRIVATE_ENUM(SourceAddResultOutcome, success, empty, error, timeout, validationFailed)

} // namespace priv
} // namespace ostrel
