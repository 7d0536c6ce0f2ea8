// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/enum_text.h"
#include "model/media_types.h"

namespace ostrel {

// MediaKind, StreamProtocol and PlaybackLanguageSignal are described in titles/media_types.h.

// How a stream candidate matched its title.
OSTREL_ENUM(PlaybackMatchKind, tmdbExact, titleFallback)

// State of the sources line under a title's play action.
OSTREL_ENUM(SourceLineKind, searching, empty, resolved)

// What a series' play action targets.
OSTREL_ENUM(SeriesPlayTargetKind, next, resume, rewatch, start)

namespace priv {

// Order fixed.
OSTREL_PRIVATE_ENUM(EpisodeOption, toggleWatched, previousWatched, seasonWatched, restart, sources)
OSTREL_PRIVATE_ENUM(TvDetailPhase, loading, ready, error)

} // namespace priv
} // namespace ostrel
