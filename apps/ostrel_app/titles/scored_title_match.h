// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "model/catalog_entry.h"
#include "titles/titles_enums.h"

#include <QString>

namespace ostrel {

// One search-index entry matched to a wanted title by name.
struct ScoredTitleMatch {
    CatalogEntry entry;
    PlaybackMatchKind matchKind = PlaybackMatchKind::titleFallback;
    double confidence = 0; // 0..1
    QString matchedVariant;
};

} // namespace ostrel
