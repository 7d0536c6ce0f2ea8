// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The order in which a title's candidates are tried: the user's sorting rules, the quality
// tiers, the mobile-data preference, and the re-ordering that keeps the previous source and
// language.

#include "addons/playback_candidate.h"
#include "core/core_enums.h"
#include "settings/local_settings.h"
#include "sources/source_record.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ostrel {

// Source record id -> its sortOrder; a source missing from it ranks as 999.
using CandidatePriorities = QHash<QString, qint64>;
inline constexpr qint64 kUnlistedSourcePriority = 999;

// What mobile data changes in the user's rules: targets for the file size and quality rules.
struct MobileDataPreference {
    std::optional<QString> fileSize;
    std::optional<QString> quality;

    friend bool operator==(const MobileDataPreference&, const MobileDataPreference&) = default;
};

// Language, quality, confidence, none with a value.
std::vector<SortingRule> defaultSortingRules();

// 4 for 4K/2160p/UHD, 3 for 1080p/FHD, 2 for 720p, 1 for 480p, else (and for none) 0.
int qualityTier(const std::optional<QString>& text);

// Negative when a goes first. Nearer the target's tier first; on equal distance, or without a
// target, the higher tier.
int compareByQuality(const PlaybackCandidate& a, const PlaybackCandidate& b, const std::optional<QString>& target);
// The language key inside a discovery group: explicit and matching, explicit, then neutral.
int compareByLanguage(const PlaybackCandidate& a, const PlaybackCandidate& b, const QString& language);

// False for no or an empty language; a multi-language candidate matches every other one.
bool candidateMatchesLanguage(const PlaybackCandidate& candidate, const std::optional<QString>& language);

// The order inside a discovery group and between groups: match kind, each rule in turn, then
// the lower-cased label. A language rule without a value compares on defaultLanguage.
int compareCandidates(const PlaybackCandidate& a, const PlaybackCandidate& b, const std::vector<SortingRule>& rules,
                      const QString& defaultLanguage, const CandidatePriorities& priorities);
// The final ranking's order: as compareCandidates, but a stream without language information
// goes before one that explicitly carries another language.
int compareForRanking(const PlaybackCandidate& a, const PlaybackCandidate& b, const std::vector<SortingRule>& rules,
                      const QString& defaultLanguage, const CandidatePriorities& priorities);

// Groups by their first candidates, then by lower-cased source name.
void sortCandidateGroups(QList<SourceCandidateGroup>& groups, const std::vector<SortingRule>& rules,
                         const QString& defaultLanguage, const CandidatePriorities& priorities);

// The later of two records with one id wins.
CandidatePriorities sourcePriorityMap(const SourceRecordList& records);

// connectivity: the connection kinds up ("mobile", "wifi", "ethernet"; others are ignored).
MobileDataPreference mobileDataPreference(AppSurface surface, const QStringList& connectivity);
// Sets the targets of the quality and file-size rules already there; adds and removes nothing.
std::vector<SortingRule> applyMobileDataPreference(std::vector<SortingRule> rules,
                                                   const MobileDataPreference& preference);
// Language rules without a value get the preferred audio language (through its alias row).
std::vector<SortingRule> applyPreferredAudioLanguage(std::vector<SortingRule> rules,
                                                     const std::optional<QString>& preferredAudioLanguageCode);
// The settings' rules (or the default ones), with the mobile-data preference when adaptive
// streaming is on and the surface known, then the preferred audio language.
std::vector<SortingRule> effectiveSortingRules(const std::optional<LocalSettings>& settings,
                                               std::optional<AppSurface> surface, const QStringList& connectivity);

// Every candidate in play order; appLanguage ("en", "fr") stands in for rules without a language.
RankedCandidates rankCandidates(QList<PlaybackCandidate> candidates, const QStringList& connectivity,
                                const QString& appLanguage, const std::optional<LocalSettings>& settings,
                                const SourceRecordList& sources, std::optional<AppSurface> surface);

// Moves candidates of the preferred language and of the previous source forward, exact
// matches before title matches, keeping the ranked order among equals. No language counts as
// matching every candidate.
RankedCandidates preferPreviousSourceAndLanguage(const RankedCandidates& ranked,
                                                 const std::optional<QString>& preferredLanguage,
                                                 const std::optional<QString>& previousSourceId);

} // namespace ostrel
