// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/enum_text.h"

#include <QString>

#include <optional>

namespace ostrel {

OSTREL_ENUM(PlayerDecoderPreference, auto_, forceHardware, forceSoftware)

// "settings.decoderPreference" by name (an unknown text is auto). Only when that key is
// absent does the older "settings.forceSoftwareDecoder" = true read as forceSoftware.
inline PlayerDecoderPreference decoderPreferenceFromStored(const std::optional<QString>& decoderPreference,
                                                           std::optional<bool> legacyForceSoftwareDecoder)
{
    if (decoderPreference)
        return enumFromName(QStringView(*decoderPreference), PlayerDecoderPreference::auto_);
    return legacyForceSoftwareDecoder.value_or(false) ? PlayerDecoderPreference::forceSoftware
                                                      : PlayerDecoderPreference::auto_;
}

OSTREL_ENUM(DefaultVideoFit, fit, zoom, stretch)

inline DefaultVideoFit defaultVideoFitFromStored(QStringView stored)
{
    return enumFromName(stored, DefaultVideoFit::fit);
}

// Order fixed.
OSTREL_ENUM(SubtitleMode, off, uiOnForeignAudio)
OSTREL_ENUM_TEXTS(SubtitleMode, "off", "ui_on_foreign_audio")

inline SubtitleMode subtitleModeFromStored(QStringView stored)
{
    return enumFromWireText<SubtitleMode>(stored).value_or(SubtitleMode::off);
}

// Order fixed. Stored by its wire text in "settings.nextEpisodeTiming" and the profile preferences.
OSTREL_ENUM(NextEpisodeTiming, end, beforeEnd)
OSTREL_ENUM_TEXTS(NextEpisodeTiming, "end", "before_end")

inline NextEpisodeTiming parseNextEpisodeTimingMode(QStringView stored)
{
    return enumFromWireText<NextEpisodeTiming>(stored).value_or(NextEpisodeTiming::end);
}

// Order fixed. Stored by name as the "criterion" of a sorting rule.
OSTREL_ENUM(SortingCriterion, language, quality, fileSize, sourcePriority, confidence)

// No value for an unknown (or differently cased) name: the rule is dropped.
inline std::optional<SortingCriterion> sortingCriterionFromStored(QStringView stored)
{
    return enumFromName<SortingCriterion>(stored);
}

namespace priv {

// Order fixed.
OSTREL_PRIVATE_ENUM(NextEpisodeChoice, atEnd, beforeEnd, off)
OSTREL_PRIVATE_ENUM(SettingsSection, account, sources, liveGroups, playback, language, simkl, privacy, advanced, about)

} // namespace priv
} // namespace ostrel
