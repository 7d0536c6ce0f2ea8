// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "core/count_text.h"

namespace ostrel {

// Turns counts and time spans into short English or French phrases. pluralCount joins the grouped
// number from formatCount to the wording takesSingular selects, while relativeTimeLabel picks a
// unit by size and applies the same plural rule in its own lambda.
QString formatCount(const OstrelL10n& l10n, qint64 count) { return localeOf(l10n.language()).toString(count); }

bool takesSingular(const OstrelL10n& l10n, qint64 count)
{
    return l10n.isFrench() ? count == 0 || count == 1 : count == 1;
}

QString pluralCount(const OstrelL10n& l10n, qint64 count, const QString& englishOne, const QString& englishOther,
                    const QString& frenchOne, const QString& frenchOther)
{
    // For 0 this picks englishOther in English but frenchOne in French.
    const bool one = takesSingular(l10n, count);
    const QString& words = l10n.isFrench() ? (one ? frenchOne : frenchOther) : (one ? englishOne : englishOther);
    return formatCount(l10n, count) + QLatin1Char(' ') + words;
}

QString relativeTimeLabel(const OstrelL10n& l10n, Micros elapsed)
{
    using namespace std::chrono;
    const auto form = [&l10n](qint64 n, const char* enOne, const char* enMany, const char* frOne, const char* frMany) {
        // French takes the singular for 0 and 1, English for 1 alone.
        const bool one = l10n.isFrench() ? n <= 1 : n == 1;
        // Plain digits without the grouping of formatCount: 1200 days reads "1200 days".
        return QStringLiteral("%1 ").arg(n) +
               l10n.text(QString::fromUtf8(one ? enOne : enMany), QString::fromUtf8(one ? frOne : frMany));
    };
    // Tested from the smallest unit up, and the casts cut off the remainder: 90 seconds fails
    // here, passes the next test and reads "1 minute".
    if (elapsed < minutes(1))
        return form(duration_cast<seconds>(elapsed).count(), "second", "seconds", "seconde", "secondes");
    if (elapsed < hours(1))
        return form(duration_cast<minutes>(elapsed).count(), "minute", "minutes", "minute", "minutes");
    if (elapsed < hours(24))
        return form(duration_cast<hours>(elapsed).count(), "hour", "hours", "heure", "heures");
    // Whole days only: 49 hours / 24 gives "2 days".
    return form(duration_cast<hours>(elapsed).count() / 24, "day", "days", "jour", "jours");
}

} // namespace ostrel
