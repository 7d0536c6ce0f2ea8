// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/enum_text.h"
#include "model/guide_link.h" // EpgGuideKind

namespace ostrel {

OSTREL_ENUM(EpgSyncState, idle, syncing, ready, stale, error)

} // namespace ostrel
