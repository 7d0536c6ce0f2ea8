// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/enum_text.h"

// MediaKind and StreamProtocol, stored by name in the catalogue and the search index, are
// declared with the title types (titles/titles_enums.h).

namespace ostrel {

// Why a source's background work is paused.
OSTREL_ENUM(SourceIndexWaitReason, connectionLimit, playback)

OSTREL_ENUM(OstrelSearchSuggestionKind, live, catalog)

// How a catalogue search was answered: without a query (empty input), through the full-text
// index, or by LIKE.
OSTREL_ENUM(CatalogSearchPath, none, fullText, like)

} // namespace ostrel
