#pragma once

#include "titles/catalog_entry.h"

#include <QString>

namespace ostrel {

// How a stream candidate matched its title.
enum class PlaybackMatchKind { tmdbExact, titleFallback };

// One search-index entry matched to a wanted title by name.
struct ScoredTitleMatch {
    CatalogEntry entry;
    PlaybackMatchKind matchKind = PlaybackMatchKind::titleFallback;
    double confidence = 0; // 0..1
    QString matchedVariant;
};

} // namespace ostrel
