// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "settings/local_settings.h"

namespace ostrel {
namespace {

// Builds a changed settings record by copying the old one whole and overlaying the replacements
// that are set, so the caller's record stays as it was.
template <typename T> void replace(T& field, const std::optional<T>& replacement)
{
    if (replacement)
        field = *replacement;
}

// For fields where none is a value of its own: an unset replacement can't express "make it none",
// so the clear flag does, and it is tested first. With neither given the field keeps its value,
// and a given empty list is stored as an empty list, not as none.
template <typename T> void replaceOrClear(std::optional<T>& field, const std::optional<T>& replacement, bool clear)
{
    if (clear)
        field.reset();
    else if (replacement)
        field = *replacement;
}

} // namespace

LocalSettings copyLocalSettings(const LocalSettings& settings, const LocalSettingsChanges& changes)
{
    // Fields without a line below survive only through this copy. A new replacement needs its own
    // line here, or it is silently ignored.
    LocalSettings copy = settings;
    replaceOrClear(copy.locale, changes.locale, changes.clearLocale);
    replaceOrClear(copy.preferredAudioLanguageCode, changes.preferredAudioLanguageCode,
                   changes.clearPreferredAudioLanguageCode);
    replace(copy.autoplayNextEpisode, changes.autoplayNextEpisode);
    replace(copy.nextEpisodeTiming, changes.nextEpisodeTiming);
    replace(copy.nextEpisodeOffset, changes.nextEpisodeOffset);
    replace(copy.subtitleMode, changes.subtitleMode);
    replace(copy.userAgent, changes.userAgent);
    replace(copy.legalAccepted, changes.legalAccepted);
    replaceOrClear(copy.guides, changes.guides, changes.clearGuides);
    replaceOrClear(copy.sortingRules, changes.sortingRules, changes.clearSortingRules);
    replace(copy.adaptiveStreaming, changes.adaptiveStreaming);
    replace(copy.decoderPreference, changes.decoderPreference);
    replace(copy.defaultVideoFit, changes.defaultVideoFit);
    replace(copy.surroundSoundEnabled, changes.surroundSoundEnabled);
    replace(copy.showAdultContent, changes.showAdultContent);
    replace(copy.audienceMeasurement, changes.audienceMeasurement);
    replace(copy.crashReports, changes.crashReports);
    return copy;
}

} // namespace ostrel
