#pragma once

#include "core/enum_text.h"

#include <QString>

#include <optional>

namespace ostrel {

OSTREL_ENUM(EpgSyncState, idle, syncing, ready, stale, error)

// Order fixed. Stored by name in the guide links; an unknown text gives no kind.
OSTREL_ENUM(EpgGuideKind, sourceOwn, custom)

inline std::optional<EpgGuideKind> epgGuideKindFromStored(QStringView stored)
{
    return enumFromName<EpgGuideKind>(stored);
}

} // namespace ostrel
