// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/core_enums.h"
#include "updates/update_enums.h"

namespace ostrel {

namespace priv {

// The legal documents, each with its path segment on the makers' site.
OSTREL_PRIVATE_ENUM(LegalPage, terms, privacy, notice)
OSTREL_ENUM_TEXTS(LegalPage, "terms", "privacy", "legal-notice")

OSTREL_PRIVATE_ENUM(ActivityPillPhase, idle, running, done)
OSTREL_PRIVATE_ENUM(BackAction, pop, exitLiveFullscreen, goHome, unhandled)

} // namespace priv
} // namespace ostrel
