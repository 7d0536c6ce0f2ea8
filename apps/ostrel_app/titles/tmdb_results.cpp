// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "titles/tmdb_results.h"

#include "core/app_error.h"
#include "titles/title_details.h"
#include "titles/tmdb_json.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace ostrel {

namespace {

using json::optArray;
using json::optNumber;
using json::optText;
using json::wholePart;

// Turns the metadata service's result lists into catalogue items and scores such items against a
// search text. Both list readers walk their array, drop elements without an accepted kind and a
// non-zero id, and hand the rest to one shared builder. The lists therefore differ only in where
// the array sits, the default kind, the limit and the genres. Scoring is a separate step that
// folds title and overview into the query's plain form before comparing. Nothing is kept between
// calls.
std::optional<QString> yearOf(const QJsonObject& element)
{
    std::optional<QString> date = optText(element, "release_date");
    // Films carry "release_date" and series "first_air_date", so the kind need not be known here.
    if (!date)
        date = optText(element, "first_air_date");
    if (!date)
        return std::nullopt;
    // "1999-03-31" gives "1999"; a date without a dash is returned whole.
    const qsizetype dash = date->indexOf(QLatin1Char('-'));
    return dash < 0 ? *date : date->left(dash);
}

QList<int> genreIdsOf(const QJsonObject& element)
{
    QList<int> ids;
    // Entries that are no numbers are skipped. Clamping happens in 64 bits before the cast, so
    // 3000000000 becomes 2147483647 instead of wrapping.
    for (const QJsonValue& value : optArray(element, "genre_ids"))
        if (value.isDouble())
            ids.append(int(std::clamp<qint64>(wholePart(value.toDouble()), INT_MIN, INT_MAX)));
    return ids;
}

// The fields every reader fills the same way once the kind and id are known.
CatalogItem itemOf(const QJsonObject& element, const QString& kind, qint64 id, bool withGenres)
{
    CatalogItem item;
    // The kind is part of the id, as in "movie:603", because a film and a series can share a
    // number.
    item.id = kind + QLatin1Char(':') + QString::number(id);
    std::optional<QString> title = optText(element, "title");
    if (!title)
        title = optText(element, "name");
    item.title = title.value_or(QStringLiteral("Untitled"));
    item.overview = optText(element, "overview").value_or(QString());
    item.source = QStringLiteral("tmdb");
    item.mediaType = kind;
    item.posterUrl = tmdbImageUrl(optText(element, "poster_path"), u"w342");
    item.backdropUrl = tmdbImageUrl(optText(element, "backdrop_path"), u"w1280");
    item.rating = optNumber(element, "vote_average");
    item.year = yearOf(element);
    if (withGenres)
        item.genreIds = genreIdsOf(element);
    return item;
}

bool knownKind(const QString& kind) { return kind == u"movie" || kind == u"tv"; }

} // namespace

QList<CatalogItem> parseTmdbResults(const QJsonObject& answer, const QString& defaultKind, qsizetype maximum)
{
    QList<CatalogItem> items;
    for (const QJsonValue& value : optArray(answer, "results")) {
        // The limit counts accepted items, not elements read: skipped ones use up no place, and
        // elements after the last accepted one are never examined.
        if (items.size() >= maximum)
            break;
        if (!value.isObject())
            continue;
        const QJsonObject element = value.toObject();
        const QString kind = optText(element, "media_type").value_or(defaultKind);
        if (!knownKind(kind))
            continue;
        const std::optional<double> id = optNumber(element, "id");
        if (!id || wholePart(*id) == 0)
            continue;
        items.append(itemOf(element, kind, wholePart(*id), true));
    }
    return items;
}

QList<CatalogItem> parseTmdbListItems(const QJsonObject& answer)
{
    QList<CatalogItem> items;
    for (const QJsonValue& value : optArray(answer, "items")) {
        if (!value.isObject())
            continue;
        const QJsonObject element = value.toObject();
        const std::optional<double> id = optNumber(element, "id");
        if (!id || wholePart(*id) == 0)
            continue;
        const QString kind = optText(element, "media_type").value_or(QStringLiteral("movie"));
        if (!knownKind(kind))
            continue;
        items.append(itemOf(element, kind, wholePart(*id), false));
    }
    return items;
}

// Letters outside ASCII count as separators too, so "Amélie" becomes "am lie" and "Spider-Man: 2"
// becomes "spider man 2".
QString normalizeForMatch(QStringView text)
{
    QString out;
    out.reserve(text.size());
    bool gap = false;
    for (const QChar c : text) {
        const QChar lower = c.toLower();
        const char16_t u = lower.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')) {
            // The blank is written only once a kept character follows, which leaves none at either
            // end.
            if (gap && !out.isEmpty())
                out += QLatin1Char(' ');
            gap = false;
            out += lower;
        } else {
            gap = true;
        }
    }
    return out;
}

int titleQueryScore(const CatalogItem& item, const QString& query)
{
    const QString title = normalizeForMatch(item.title);
    const QString overview = normalizeForMatch(item.overview);
    // The tests run from strict to loose, since an exact title would also pass the two after it.
    if (title == query)
        return 1000;
    if (title.startsWith(query))
        return 900;
    if (title.contains(query))
        return 750;
    if (overview.contains(query))
        return 450;
    int score = 0;
    // Words match as substrings, so "art" is found in "party". A word present in both texts still
    // adds 100 once.
    for (const QString& word : query.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (title.contains(word) || overview.contains(word))
            score += 100;
    return score;
}

} // namespace ostrel
