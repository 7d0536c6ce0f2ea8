// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "addons/candidate_ranking.h"

#include "titles/language_detection.h"

#include <algorithm>
#include <cstdlib>

namespace ostrel {

namespace {

// Sorts playback candidates with comparisons that return a negative number when the first argument
// goes first. Both compareCandidates and compareForRanking run through compareWith, which walks a
// rule list and stops at the first rule that tells two candidates apart. rankCandidates first
// settles the rules from settings, surface and connectivity, turns the source records into a
// priority map, and then sorts with both. preferPreviousSourceAndLanguage keeps the order it
// receives among equals, so it belongs after that ranking. No state is kept between calls.
int sign(qint64 value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// Compares instead of subtracting: a difference such as 0.9 - 0.8 would become 0 as an int and
// read as a tie.
int compareNumbers(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

// An empty stored value is no value: it would match no candidate at all.
std::optional<QString> ruleValue(const SortingRule& rule)
{
    if (rule.value && !rule.value->isEmpty())
        return rule.value;
    return std::nullopt;
}

int qualityTierOf(const PlaybackCandidate& c) { return qualityTier(c.qualityLabel); }

// Lower is better. In a group a stream naming another language still beats one naming none;
// in the final ranking it comes after.
int languageRank(const PlaybackCandidate& c, const QString& language, bool ranking)
{
    // Tested before the language itself, so a neutral candidate ranks as neutral even when it is
    // marked multi-language. The rank is 1 in the final ranking and 2 in a group, the reverse of
    // what a known other language gets below.
    if (c.languageSignal == PlaybackLanguageSignal::neutral)
        return 1 + (ranking ? 0 : 1);
    if (candidateMatchesLanguage(c, language))
        return 0;
    return ranking ? 2 : 1;
}

int compareFileSize(const PlaybackCandidate& a, const PlaybackCandidate& b, const std::optional<QString>& value)
{
    // Two unknown sizes tie and leave the decision to the next rule. One unknown size goes last
    // whichever direction the rule asks for, because both checks return before the direction is
    // applied.
    if (!a.sizeBytes && !b.sizeBytes)
        return 0;
    if (!a.sizeBytes)
        return 1;
    if (!b.sizeBytes)
        return -1;
    // The difference is 64-bit and two streams can lie more than 2 GB apart, so it is reduced to
    // its sign before it becomes an int.
    const int smallerFirst = sign(*a.sizeBytes - *b.sizeBytes);
    // Only the exact value "small" puts smaller files first; no value or a different one puts
    // larger files first.
    return value == QStringLiteral("small") ? smallerFirst : -smallerFirst;
}

int compareWith(const PlaybackCandidate& a, const PlaybackCandidate& b, const std::vector<SortingRule>& rules,
                const QString& defaultLanguage, const CandidatePriorities& priorities, bool ranking)
{
    // Match kind is settled before the rules, so no rule can lift a title match above an exact
    // one.
    if (a.matchKind != b.matchKind)
        return a.matchKind == PlaybackMatchKind::tmdbExact ? -1 : 1;
    for (const SortingRule& rule : rules) {
        int order = 0;
        switch (rule.criterion) {
        case SortingCriterion::language: {
            // An empty stored language falls back to the default just as a missing one does.
            const QString language = ruleValue(rule).value_or(defaultLanguage);
            order = languageRank(a, language, ranking) - languageRank(b, language, ranking);
            break;
        }
        case SortingCriterion::quality:
            order = compareByQuality(a, b, ruleValue(rule));
            break;
        case SortingCriterion::fileSize:
            order = compareFileSize(a, b, rule.value);
            break;
        case SortingCriterion::sourcePriority:
            // The lower sortOrder goes first: 3 against 10 gives -7, hence -1. An unlisted source
            // counts as 999.
            order = sign(priorities.value(a.sourceId, kUnlistedSourcePriority) -
                         priorities.value(b.sourceId, kUnlistedSourcePriority));
            break;
        case SortingCriterion::confidence:
            // The arguments are swapped so that the higher confidence goes first; an unknown one
            // counts as 0.
            order = compareNumbers(b.confidence.value_or(0), a.confidence.value_or(0));
            break;
        }
        if (order != 0)
            return order;
    }
    // Reached when no rule decided, or when there are no rules. Labels that differ only in case
    // give 0, which leaves the order to the caller's stable sort.
    return a.label.toLower().compare(b.label.toLower());
}

} // namespace

std::vector<SortingRule> defaultSortingRules()
{
    return {{SortingCriterion::language, std::nullopt},
            {SortingCriterion::quality, std::nullopt},
            {SortingCriterion::confidence, std::nullopt}};
}

int qualityTier(const std::optional<QString>& text)
{
    if (!text)
        return 0;
    // Checks run from the highest tier down, so a text with several markers takes the best one:
    // "4K 1080p" gives 4.
    const QString lower = text->toLower();
    if (lower.contains(u"4k") || lower.contains(u"2160p") || lower.contains(u"uhd"))
        return 4;
    if (lower.contains(u"1080p") || lower.contains(u"fhd"))
        return 3;
    if (lower.contains(u"720p"))
        return 2;
    if (lower.contains(u"480p"))
        return 1;
    return 0;
}

int compareByQuality(const PlaybackCandidate& a, const PlaybackCandidate& b, const std::optional<QString>& target)
{
    const int tierA = qualityTierOf(a);
    const int tierB = qualityTierOf(b);
    if (target) {
        const int wanted = qualityTier(target);
        // With target "720p" (tier 2), 1080p and 480p are both 1 away and 4K is 2 away. The tie
        // falls through to the higher tier, so the order is 720p, 1080p, 480p, 4K.
        const int nearer = std::abs(tierA - wanted) - std::abs(tierB - wanted);
        if (nearer != 0)
            return nearer;
    }
    return tierB - tierA;
}

int compareByLanguage(const PlaybackCandidate& a, const PlaybackCandidate& b, const QString& language)
{
    return languageRank(a, language, false) - languageRank(b, language, false);
}

bool candidateMatchesLanguage(const PlaybackCandidate& candidate, const std::optional<QString>& language)
{
    // This check comes before the multi-language flag, so without a language even a multi-language
    // candidate does not match. Codes are compared exactly, including case.
    if (!language || language->isEmpty())
        return false;
    return candidate.multiLanguage || candidate.languageCodes.contains(*language);
}

int compareCandidates(const PlaybackCandidate& a, const PlaybackCandidate& b, const std::vector<SortingRule>& rules,
                      const QString& defaultLanguage, const CandidatePriorities& priorities)
{
    return compareWith(a, b, rules, defaultLanguage, priorities, false);
}

int compareForRanking(const PlaybackCandidate& a, const PlaybackCandidate& b, const std::vector<SortingRule>& rules,
                      const QString& defaultLanguage, const CandidatePriorities& priorities)
{
    return compareWith(a, b, rules, defaultLanguage, priorities, true);
}

void sortCandidateGroups(QList<SourceCandidateGroup>& groups, const std::vector<SortingRule>& rules,
                         const QString& defaultLanguage, const CandidatePriorities& priorities)
{
    // Only the first candidate stands for its group, so each group must already be in its own
    // order; the candidates inside are not moved here.
    std::stable_sort(groups.begin(), groups.end(), [&](const SourceCandidateGroup& a, const SourceCandidateGroup& b) {
        // Groups are never empty; an empty one (a caller's fault) goes last rather than crash.
        if (a.candidates.isEmpty() || b.candidates.isEmpty())
            return !a.candidates.isEmpty() && b.candidates.isEmpty();
        const int order =
            compareCandidates(a.candidates.first(), b.candidates.first(), rules, defaultLanguage, priorities);
        if (order != 0)
            return order < 0;
        return a.sourceName.toLower().compare(b.sourceName.toLower()) < 0;
    });
}

CandidatePriorities sourcePriorityMap(const SourceRecordList& records)
{
    CandidatePriorities priorities;
    for (const SourceRecord& record : records)
        priorities.insert(record.id, record.sortOrder);
    return priorities;
}

MobileDataPreference mobileDataPreference(AppSurface surface, const QStringList& connectivity)
{
    // Both targets stay empty off mobile, and applyMobileDataPreference then changes no rule.
    if (surface != AppSurface::mobile)
        return {};
    // Wi-Fi or Ethernet beside mobile data lifts the restriction. An empty list is not mobile-only
    // either and gets the 1080p target.
    const bool mobileOnly = connectivity.contains(QStringLiteral("mobile")) &&
                            !connectivity.contains(QStringLiteral("wifi")) &&
                            !connectivity.contains(QStringLiteral("ethernet"));
    if (mobileOnly)
        return {QStringLiteral("small"), QStringLiteral("720p")};
    return {std::nullopt, QStringLiteral("1080p")};
}

std::vector<SortingRule> applyMobileDataPreference(std::vector<SortingRule> rules,
                                                   const MobileDataPreference& preference)
{
    // A target given here replaces a value the rule already had, including one the user chose.
    for (SortingRule& rule : rules) {
        if (rule.criterion == SortingCriterion::quality && preference.quality)
            rule.value = preference.quality;
        else if (rule.criterion == SortingCriterion::fileSize && preference.fileSize)
            rule.value = preference.fileSize;
    }
    return rules;
}

std::vector<SortingRule> applyPreferredAudioLanguage(std::vector<SortingRule> rules,
                                                     const std::optional<QString>& preferredAudioLanguageCode)
{
    if (!preferredAudioLanguageCode || preferredAudioLanguageCode->isEmpty())
        return rules;
    // The lookup uses the lower-cased text, but when no alias is found the code is kept in its
    // original spelling.
    const QString code =
        languageCodeForAlias(QStringView(preferredAudioLanguageCode->toLower())).value_or(*preferredAudioLanguageCode);
    if (code.isEmpty())
        return rules;
    // A language already set in a rule wins over the audio preference.
    for (SortingRule& rule : rules)
        if (rule.criterion == SortingCriterion::language && !ruleValue(rule))
            rule.value = code;
    return rules;
}

std::vector<SortingRule> effectiveSortingRules(const std::optional<LocalSettings>& settings,
                                               std::optional<AppSurface> surface, const QStringList& connectivity)
{
    // A stored but empty rule list counts as a choice and is kept; candidates are then ordered by
    // match kind and label alone.
    std::vector<SortingRule> rules =
        settings && settings->sortingRules ? *settings->sortingRules : defaultSortingRules();
    // Missing settings count as adaptive streaming being on. This step touches quality and
    // file-size rules and the next one language rules, so neither overwrites the other's values.
    if ((!settings || settings->adaptiveStreaming) && surface)
        rules = applyMobileDataPreference(std::move(rules), mobileDataPreference(*surface, connectivity));
    if (settings)
        rules = applyPreferredAudioLanguage(std::move(rules), settings->preferredAudioLanguageCode);
    return rules;
}

RankedCandidates rankCandidates(QList<PlaybackCandidate> candidates, const QStringList& connectivity,
                                const QString& appLanguage, const std::optional<LocalSettings>& settings,
                                const SourceRecordList& sources, std::optional<AppSurface> surface)
{
    // Rules and priorities are built once, before the sort, because the comparison runs many times
    // and must see the same values throughout.
    const std::vector<SortingRule> rules = effectiveSortingRules(settings, surface, connectivity);
    const CandidatePriorities priorities = sourcePriorityMap(sources);
    std::stable_sort(candidates.begin(), candidates.end(), [&](const PlaybackCandidate& a, const PlaybackCandidate& b) {
        return compareForRanking(a, b, rules, appLanguage, priorities) < 0;
    });
    return {std::move(candidates)};
}

RankedCandidates preferPreviousSourceAndLanguage(const RankedCandidates& ranked,
                                                 const std::optional<QString>& preferredLanguage,
                                                 const std::optional<QString>& previousSourceId)
{
    if (!preferredLanguage && !previousSourceId)
        return ranked;
    const auto bucket = [&](const PlaybackCandidate& c) {
        const bool matches = !preferredLanguage || candidateMatchesLanguage(c, preferredLanguage);
        // The weights 4, 2 and 1 make each criterion outweigh all those after it. An exact match
        // that misses both language and source scores 3 and still precedes a title match that has
        // both, at 4. The right language from another source (1) precedes the wrong language from
        // the previous source (2).
        int value = c.matchKind == PlaybackMatchKind::tmdbExact ? 0 : 4;
        if (!matches)
            value += 2;
        if (previousSourceId && c.sourceId != *previousSourceId)
            value += 1;
        return value;
    };
    RankedCandidates out = ranked;
    // Stability matters here: candidates in the same bucket keep the order the ranking gave them.
    std::stable_sort(out.candidates.begin(), out.candidates.end(),
                     [&](const PlaybackCandidate& a, const PlaybackCandidate& b) { return bucket(a) < bucket(b); });
    return out;
}

} // namespace ostrel
