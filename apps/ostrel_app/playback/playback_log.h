// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/log.h"

namespace ostrel {

// The lines of the player, its engine, the current playback and its lease.
OSTREL_LOG_CATEGORY(lcPlayback, "ostrel.playback")

// The player core's lines keep one prefix, whichever of its parts writes them.
inline void logPlayer(const QString& message) { logLine(lcPlayback(), QStringLiteral("playerScaffold: ") + message); }

} // namespace ostrel
