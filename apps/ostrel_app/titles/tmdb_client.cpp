// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "titles/tmdb_client.h"

namespace ostrel {

// Reads ids and picks request languages by plain text rules, without state. An id with a colon
// yields the parts before the first and after the last colon and ignores the hint; French gets
// French values, other locales English.
std::pair<QString, QString> splitContentId(const QString& contentId, const QString& kindHint)
{
    if (contentId.contains(QLatin1Char(':')))
        return {contentId.section(QLatin1Char(':'), 0, 0), contentId.section(QLatin1Char(':'), -1)};
    return {kindHint.contains(QLatin1String("tv")) ? QStringLiteral("tv") : QStringLiteral("movie"), contentId};
}

QString tmdbLanguageTag(OstrelLocale language)
{
    return language == OstrelLocale::fr ? QStringLiteral("fr-FR") : QStringLiteral("en-US");
}

bool isImdbIdQuery(QStringView query)
{
    // The length test refuses a bare "tt", which the digit loop would let through.
    if (query.size() < 3 || !query.startsWith(u"tt"))
        return false;
    for (const QChar c : query.mid(2))
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString tmdbLogoLanguage(OstrelLocale language)
{
    return language == OstrelLocale::fr ? QStringLiteral("fr") : QStringLiteral("en");
}

} // namespace ostrel
