#pragma once

#include "core/enum_text.h"

#include <optional>

// PlaybackLanguageSignal is declared with the title types (titles/titles_enums.h).

namespace ostrel {

// Why no stream was found.
OSTREL_ENUM(NoStreamReason, noMatch, noMatchM3uOnly, sourceIndexing, sourceUnhealthy)

// Order fixed. Stored by name as the "criterion" of a sorting rule.
OSTREL_ENUM(SortingCriterion, language, quality, fileSize, sourcePriority, confidence)

// No value for an unknown (or differently cased) name: the rule is dropped.
inline std::optional<SortingCriterion> sortingCriterionFromStored(QStringView stored)
{
    return enumFromName<SortingCriterion>(stored);
}

namespace priv {

OSTREL_PRIVATE_ENUM(StremioAddonImportStatus, fresh, alreadyPresent, unsupported)

} // namespace priv
} // namespace ostrel
