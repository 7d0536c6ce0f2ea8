// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "core/count_text.h"

namespace ostrel {

QString formatCount(const OstrelL10n& l10n, qint64 count) { return localeOf(l10n.language()).toString(count); }

bool takesSingular(const OstrelL10n& l10n, qint64 count)
{
    return l10n.isFrench() ? count == 0 || count == 1 : count == 1;
}

QString pluralCount(const OstrelL10n& l10n, qint64 count, const QString& englishOne, const QString& englishOther,
                    const QString& frenchOne, const QString& frenchOther)
{
    const bool one = takesSingular(l10n, count);
    const QString& words = l10n.isFrench() ? (one ? frenchOne : frenchOther) : (one ? englishOne : englishOther);
    return formatCount(l10n, count) + QLatin1Char(' ') + words;
}

} // namespace ostrel
