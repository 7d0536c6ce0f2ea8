// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "account/account_profile.h"
#include "account/account_records.h"
#include "settings/local_settings.h"
#include "sync/sync_model.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <utility>
#include <vector>

namespace ostrel {

// The language table's code for a code, alias or locale tag ("PT_br" -> "pt", "ara" -> "ar"),
// else a well-formed two- or three-letter code as written in lower case, else none.
std::optional<QString> normalizeLanguageCode(QStringView text);
std::optional<QString> normalizeLanguageCode(const std::optional<QString>& text);

// "90s" or "25%" (blanks around allowed); anything outside 1..600 s or 1..25 % is 60 seconds.
NextEpisodeOffset parseNextEpisodeTiming(const std::optional<QString>& text);
QString nextEpisodeTimingText(const NextEpisodeOffset& offset);

// {"criterion": <member name>, "value"?: text}; none when the criterion is not a member name.
std::optional<SortingRule> parseSortingRule(const QJsonObject& object);
QJsonObject sortingRuleToJson(const SortingRule& rule);
QJsonArray sortingRulesToJson(const std::vector<SortingRule>& rules);

// A custom link needs an id and a non-blank url; a source's link needs its source id.
std::optional<GuideLink> parseGuideLink(const QJsonObject& object);
QJsonArray guideLinksToJson(const std::vector<GuideLink>& links);

// What a profile preferences object carries. Each has* flag says whether its key was present;
// autoplay is always carried.
struct ProfilePreferencesPatch {
    bool hasLocale = false;
    std::optional<OstrelLocale> locale;
    bool hasAudioLanguageCode = false;
    std::optional<QString> audioLanguageCode;
    bool autoplayNextEpisode = true;
    bool hasSubtitleMode = false;
    SubtitleMode subtitleMode = SubtitleMode::off;
    bool hasSortingRules = false;
    std::optional<std::vector<SortingRule>> sortingRules;
    bool hasGuides = false;
    std::optional<std::vector<GuideLink>> guides;
    bool hasAdaptiveStreaming = false;
    bool adaptiveStreaming = true;
    bool hasDefaultVideoFit = false;
    DefaultVideoFit defaultVideoFit = DefaultVideoFit::fit;

    friend bool operator==(const ProfilePreferencesPatch&, const ProfilePreferencesPatch&) = default;
};

// The thirteen synced settings fields under their wire names, in their fixed order
// (locale_override ... default_video_fit). None is null; null and [] differ.
std::vector<std::pair<QString, QJsonValue>> preferencesJsonFields(const LocalSettings& settings);
QJsonObject preferencesToJson(const LocalSettings& settings);
ProfilePreferencesPatch parsePreferencesJson(const QJsonObject& object);
LocalSettings applyProfilePreferences(const LocalSettings& settings, const ProfilePreferencesPatch& patch);
ProfilePreferencesPatch preferencesPatchFromSettings(const LocalSettings& settings);
// The patch without the fields named (wire names): a field written here and not yet sent
// keeps the local value.
ProfilePreferencesPatch withoutPreferenceFields(ProfilePreferencesPatch patch, const QSet<QString>& wireFields,
                                                const LocalSettings& current);

// The stored form of a source's live group preferences: visibility per group key, with the
// user's order under "__order__" when there is one.
inline const QString kLiveGroupOrderKey = QStringLiteral("__order__");
QJsonObject withOrderKey(const QJsonObject& visibility, const QStringList& order);

struct LiveGroupPreferences {
    QHash<QString, QHash<QString, bool>> visibilityBySource; // source id -> group key -> shown
    QHash<QString, QStringList> orderBySource;
};
LiveGroupPreferences parseLiveGroupPreferences(const QJsonArray& list);

} // namespace ostrel
