// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "titles/title_ranking.h"

#include "titles/title_analysis.h"

#include <algorithm>

namespace ostrel {

// Ranks catalog entries by how closely their names fit a wanted title. titleVariants turns the
// title and its aliases into comparable spellings, so a normalised "spider man" also yields
// "spiderman". rankTitleMatches scores a name against every variant through titleMatchScore, keeps
// the best, then adjusts it by secondary title and year. Both sides have to be normalised alike,
// as titleMatchScore compares the text as it stands.
QStringList titleVariants(const QString& title, const QStringList& aliases)
{
    QStringList out;
    auto add = [&out](const QString& text) {
        if (!text.isEmpty() && !out.contains(text))
            out.append(text);
    };
    QStringList all{title};
    all.append(aliases);
    for (const QString& item : all) {
        const QString n = normalizeTitle(item);
        if (n.isEmpty())
            continue;
        add(n);
        QString joined;
        joined.reserve(n.size());
        for (const QChar c : n)
            if (!c.isSpace())
                joined.append(c);
        if (joined != n)
            add(joined);
    }
    return out;
}

int titleMatchScore(const QString& candidate, const QString& wanted)
{
    if (candidate.isEmpty() || wanted.isEmpty())
        return 0;
    // Equality has to be tested first, since an equal name also starts with and contains the
    // wanted one.
    if (candidate == wanted)
        return 1000;
    if (candidate.startsWith(wanted))
        return 850;
    if (candidate.contains(wanted))
        return 700;
    int score = 0;
    for (const QString& token : wanted.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (candidate.contains(token))
            score += 100;
    return score;
}

QList<ScoredTitleMatch> rankTitleMatches(const QList<CatalogEntry>& candidates, const QStringList& aliases,
                                         const QString& secondaryTitle, const QString& wantedTitle)
{
    const QStringList variants = titleVariants(wantedTitle, aliases);
    const QString secondary = normalizeTitle(secondaryTitle);
    const std::optional<int> year = extractReleaseYear(wantedTitle);

    QList<ScoredTitleMatch> matches;
    for (const CatalogEntry& candidate : candidates) {
        const QString& name =
            candidate.normalizedSeriesTitle ? *candidate.normalizedSeriesTitle : candidate.normalizedTitle;
        int best = 0;
        QString bestVariant;
        for (const QString& variant : variants) {
            const int score = titleMatchScore(name, variant);
            // The strict comparison keeps the earliest variant on a tie, so the title wins over
            // its aliases.
            if (score > best) {
                best = score;
                bestVariant = variant;
            }
        }
        if (best < 1)
            continue;
        int score = best;
        if (!secondary.isEmpty())
            score += titleMatchScore(candidate.normalizedTitle, secondary) / 2;
        if (year && candidate.releaseYear)
            score += *candidate.releaseYear == *year ? 150 : -150;
        // A prefix hit with an equal secondary title and year reaches 850 + 500 + 150 = 1500 and
        // is held at 1000, while one shared word with a wrong year, 100 - 150, becomes 0 and still
        // stays in the list.
        score = std::clamp(score, 0, 1000);
        matches.append(ScoredTitleMatch{candidate, PlaybackMatchKind::titleFallback, score / 1000.0, bestVariant});
    }
    std::stable_sort(matches.begin(), matches.end(),
                     [](const ScoredTitleMatch& a, const ScoredTitleMatch& b) { return a.confidence > b.confidence; });
    if (matches.size() > 24)
        matches.resize(24);
    return matches;
}

} // namespace ostrel
