// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/enum_text.h"

#include <optional>

// PlaybackLanguageSignal is declared with the title types (titles/titles_enums.h), SortingCriterion
// with the settings that store it (settings/settings_enums.h).

namespace ostrel {

// Why no stream was found.
OSTREL_ENUM(NoStreamReason, noMatch, noMatchM3uOnly, sourceIndexing, sourceUnhealthy)

namespace priv {

OSTREL_PRIVATE_ENUM(StremioAddonImportStatus, fresh, alreadyPresent, unsupported)

} // namespace priv
} // namespace ostrel
