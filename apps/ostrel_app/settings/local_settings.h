// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/core_enums.h"
#include "model/guide_link.h"
#include "model/live_enums.h"
#include "settings/settings_enums.h"

#include <QString>

#include <optional>
#include <vector>

namespace ostrel {

inline const QString kDefaultUserAgent = QStringLiteral("IPTVSmartersPro");
// The legal terms version whose acceptance counts.
inline const QString currentLegalVersion = QStringLiteral("2026-09-30");

// When the next episode starts before the end: 1..600 seconds or 1..25 percent.
struct NextEpisodeOffset {
    int amount = 60;
    bool isPercent = false;

    friend bool operator==(const NextEpisodeOffset&, const NextEpisodeOffset&) = default;
};

// One criterion of the stream ranking, with its optional target (a language code, a quality
// label, "small" for file size).
struct SortingRule {
    SortingCriterion criterion = SortingCriterion::language;
    std::optional<QString> value;

    friend bool operator==(const SortingRule&, const SortingRule&) = default;
};

// The user's settings as the whole app reads them. Treated as an immutable value: a change
// builds a new record with copyLocalSettings.
struct LocalSettings {
    std::optional<OstrelLocale> locale; // none: follow the system language
    std::optional<QString> preferredAudioLanguageCode;
    bool autoplayNextEpisode = true;
    NextEpisodeTiming nextEpisodeTiming = NextEpisodeTiming::end;
    NextEpisodeOffset nextEpisodeOffset;
    SubtitleMode subtitleMode = SubtitleMode::off;
    QString userAgent = kDefaultUserAgent;
    bool legalAccepted = false;
    std::optional<QString> legacyGuideUrl; // read only, for the one-time guide migration
    std::optional<std::vector<GuideLink>> guides; // none differs from an empty list
    std::optional<AppSurface> surfaceOverride; // none: detect the form factor
    std::optional<std::vector<SortingRule>> sortingRules; // none: the ranking's built-in order
    bool adaptiveStreaming = true;
    PlayerDecoderPreference decoderPreference = PlayerDecoderPreference::auto_;
    DefaultVideoFit defaultVideoFit = DefaultVideoFit::fit;
    bool surroundSoundEnabled = false;
    bool liveAutoPlayOnEntry = false;
    LiveDefaultView liveDefaultView = LiveDefaultView::channels;
    bool showAdultContent = false;
    bool audienceMeasurement = true;
    bool crashReports = true;

    friend bool operator==(const LocalSettings&, const LocalSettings&) = default;
};

// Named replacements for copyLocalSettings: an unset replacement keeps the old value; a clear
// flag sets its field to none and wins over a given value. legacyGuideUrl, surfaceOverride,
// liveAutoPlayOnEntry and liveDefaultView cannot be replaced: they change only through a
// pulled field and the next load.
struct LocalSettingsChanges {
    std::optional<OstrelLocale> locale{};
    bool clearLocale = false;
    std::optional<QString> preferredAudioLanguageCode{};
    bool clearPreferredAudioLanguageCode = false;
    std::optional<bool> autoplayNextEpisode{};
    std::optional<NextEpisodeTiming> nextEpisodeTiming{};
    std::optional<NextEpisodeOffset> nextEpisodeOffset{};
    std::optional<SubtitleMode> subtitleMode{};
    std::optional<QString> userAgent{};
    std::optional<bool> legalAccepted{};
    std::optional<std::vector<GuideLink>> guides{};
    bool clearGuides = false;
    std::optional<std::vector<SortingRule>> sortingRules{};
    bool clearSortingRules = false;
    std::optional<bool> adaptiveStreaming{};
    std::optional<PlayerDecoderPreference> decoderPreference{};
    std::optional<DefaultVideoFit> defaultVideoFit{};
    std::optional<bool> surroundSoundEnabled{};
    std::optional<bool> showAdultContent{};
    std::optional<bool> audienceMeasurement{};
    std::optional<bool> crashReports{};
};

// copyLocalSettings(current, {.userAgent = text})
LocalSettings copyLocalSettings(const LocalSettings& settings, const LocalSettingsChanges& changes);

} // namespace ostrel
