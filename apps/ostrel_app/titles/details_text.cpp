// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "titles/details_text.h"

namespace ostrel {

namespace {

// Builds the short texts of a title's metadata: year, runtime, rating and genres. An absent or
// unusable value becomes an empty string, and metadataLineText skips empty items, so results can
// be passed on without leaving a stray separator. Each item is made unbreakable before joining,
// which leaves the separators as the places to wrap.
constexpr qsizetype kMetadataLineLimit = 54;
const QString kSeparator = QStringLiteral("  \u00b7  ");

// A no-break space for each space and a word joiner after each hyphen keep an item on one line.
QString unbreakable(const QString& item)
{
    QString kept;
    kept.reserve(item.size() + 4);
    for (const QChar c : item) {
        if (c == QLatin1Char(' ')) {
            kept.append(QChar(0x00a0));
        } else {
            kept.append(c);
            if (c == QLatin1Char('-'))
                kept.append(QChar(0x2060));
        }
    }
    return kept;
}

} // namespace

QString releaseYearText(const std::optional<QString>& date)
{
    if (!date || date->size() < 4)
        return {};
    const QString year = date->left(4);
    bool ok = false;
    year.toInt(&ok);
    return ok ? year : QString();
}

QString runtimeText(const std::optional<int>& minutes)
{
    if (!minutes || *minutes <= 0)
        return {};
    if (*minutes < 60)
        return QString::number(*minutes) + QStringLiteral(" min");
    // The minutes are padded to two digits: 125 gives 2 and 5, shown as "2h05".
    return QString::number(*minutes / 60) + QLatin1Char('h') +
           QStringLiteral("%1").arg(*minutes % 60, 2, 10, QLatin1Char('0'));
}

QString metadataLineText(const QStringList& items, const QStringList& genres)
{
    QStringList parts;
    for (const QString& item : items)
        if (!item.isEmpty())
            parts.append(unbreakable(item));
    int added = 0;
    for (const QString& genre : genres) {
        if (genre.isEmpty())
            continue;
        if (added >= 2)
            break;
        // The genre is tried on a copy, so one that does not fit leaves the line as it was.
        QStringList with = parts;
        with.append(unbreakable(genre));
        // The first genre is exempt from the limit. For a second one, 40 characters so far, 5 of
        // separator and 10 of genre make 55, so it is dropped.
        if (added > 0 && with.join(kSeparator).size() > kMetadataLineLimit)
            break;
        parts = std::move(with);
        ++added;
    }
    return parts.join(kSeparator);
}

QStringList firstGenres(const QStringList& genres, int count)
{
    QStringList first;
    for (const QString& genre : genres) {
        if (first.size() >= count)
            break;
        if (!genre.isEmpty())
            first.append(genre);
    }
    return first;
}

QString ratingText(const std::optional<double>& rating)
{
    if (!rating || *rating <= 0)
        return {};
    return QString::number(*rating, 'f', 1);
}

} // namespace ostrel
