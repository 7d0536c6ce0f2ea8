// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "titles/tmdb_home_feed.h"

#include "core/app_error.h"
#include "titles/tmdb_results.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <QVariantList>

#include <algorithm>
#include <cmath>

namespace ostrel {

namespace {

// Builds the home page's rows from trending answers, picks similar titles out of those rows, and
// carries items to and from the maps the screens use. assembleTrendingFeed merges both pages of
// each list, cuts the leading titles out of the movie and series rows, and hands the joined titles
// to buildGenreRows. moreLikeThisItems later works on the finished feed alone and sends no
// request. The functions share no state but the constant genre table, so they may be called in any
// order.
struct Genre {
    int id;
    const char* name;
};
constexpr Genre kGenres[] = {
    {28, "Action"},
    {10759, "Action & Adventure"},
    {12, "Adventure"},
    {16, "Animation"},
    {35, "Comedy"},
    {80, "Crime"},
    {99, "Documentary"},
    {18, "Drama"},
    {10751, "Family"},
    {14, "Fantasy"},
    {36, "History"},
    {10762, "Kids"},
    {10402, "Music"},
    {9648, "Mystery"},
    {10764, "Reality"},
    {10749, "Romance"},
    {878, "Science Fiction"},
    {10765, "Sci-Fi & Fantasy"},
    {53, "Thriller"},
    {10752, "War"},
    {10768, "War & Politics"},
    {37, "Western"},
    {27, "Horror"},
};

} // namespace

// The first copy of an id wins and the order stays. Later copies are dropped even when their other
// fields differ, so the order in which callers join lists decides which copy survives.
QList<CatalogItem> dedupeById(const QList<CatalogItem>& items)
{
    QSet<QString> seen;
    QList<CatalogItem> kept;
    for (const CatalogItem& item : items) {
        if (seen.contains(item.id))
            continue;
        seen.insert(item.id);
        kept.append(item);
    }
    return kept;
}

QList<CatalogItem> withoutIds(const QList<CatalogItem>& items, const QSet<QString>& ids)
{
    QList<CatalogItem> kept;
    for (const CatalogItem& item : items)
        if (!ids.contains(item.id))
            kept.append(item);
    return kept;
}

QList<CatalogItem> mergeResultPages(const QJsonObject& first, const QJsonObject& second, const QString& defaultKind)
{
    return dedupeById(parseTmdbResults(first, defaultKind, 20) + parseTmdbResults(second, defaultKind, 20));
}

// An unknown id gives an empty name, which buildGenreRows uses as its test for leaving a genre
// out.
QString tmdbGenreName(int genreId)
{
    for (const Genre& genre : kGenres)
        if (genre.id == genreId)
            return QString::fromUtf8(genre.name);
    return {};
}

QList<CatalogRow> buildGenreRows(const QList<CatalogItem>& items)
{
    struct Group {
        int genreId;
        QList<CatalogItem> items;
    };
    QList<Group> groups;
    // Maps a genre id to its position in `groups`. Positions stay right while the list grows,
    // where pointers to its elements could dangle; they are stale once removeIf below has run.
    QHash<int, qsizetype> where;
    for (const CatalogItem& item : items) {
        for (const int genreId : item.genreIds) {
            if (tmdbGenreName(genreId).isEmpty())
                continue;
            auto found = where.constFind(genreId);
            if (found == where.constEnd()) {
                // The size is read before the append, so it is the index the new group is about to
                // get: 0 for the first genre met.
                found = where.insert(genreId, groups.size());
                groups.append(Group{genreId, {}});
            }
            // A title stands in the group of each known genre it has: one with genres 28 and 12
            // counts for both.
            groups[*found].items.append(item);
        }
    }
    groups.removeIf([](const Group& group) { return group.items.size() < 6; });
    // Group ids are unique, so the order is fully fixed: with 9 titles each, genre 18 comes before
    // genre 35, and a group of 12 comes before both.
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        if (a.items.size() != b.items.size())
            return a.items.size() > b.items.size();
        return a.genreId < b.genreId;
    });
    QList<CatalogRow> rows;
    for (const Group& group : groups) {
        if (rows.size() >= 10)
            break;
        rows.append({QStringLiteral("genre:%1").arg(group.genreId), tmdbGenreName(group.genreId),
                     group.items.first(std::min<qsizetype>(20, group.items.size()))});
    }
    return rows;
}

HomeFeed assembleTrendingFeed(const TrendingAnswers& answers)
{
    const QList<CatalogItem> all = mergeResultPages(answers.all, answers.allPage2, QStringLiteral("movie"));
    const QList<CatalogItem> movies = mergeResultPages(answers.movies, answers.moviesPage2, QStringLiteral("movie"));
    const QList<CatalogItem> series = mergeResultPages(answers.series, answers.seriesPage2, QStringLiteral("tv"));
    // QList::first(n) needs n within the list, hence the bound for fewer than 10 titles.
    const QList<CatalogItem> top = all.first(std::min<qsizetype>(10, all.size()));
    QSet<QString> topIds;
    for (const CatalogItem& item : top)
        topIds.insert(item.id);
    // The three lists overlap, so they are joined and deduplicated before counting; otherwise a
    // trending movie would count twice towards the minimum of its genres. Titles of the top row
    // stay in, so they can appear again in a genre row.
    const QList<CatalogItem> genreSource = dedupeById(all + movies + series);

    QList<CatalogRow> rows;
    if (!top.isEmpty())
        rows.append({QStringLiteral("trending"), QStringLiteral("Trending"), top});
    if (!movies.isEmpty())
        rows.append({QStringLiteral("movies"), QStringLiteral("Movies"), withoutIds(movies, topIds)});
    if (!series.isEmpty())
        rows.append({QStringLiteral("series"), QStringLiteral("Series"), withoutIds(series, topIds)});
    rows += buildGenreRows(genreSource);
    // Taking out the top titles can empty a row that had items: three movies that all stand in the
    // top ten leave no movie row.
    rows.removeIf([](const CatalogRow& row) { return row.items.isEmpty(); });

    HomeFeed feed;
    if (!all.isEmpty())
        feed.featured = all.first();
    feed.rows = rows;
    return feed;
}

QList<CatalogItem> moreLikeThisItems(const QString& titleId, const QList<int>& genreIds,
                                     const std::optional<HomeFeed>& rows)
{
    if (genreIds.isEmpty() || !rows)
        return {};
    // Starting with the title's own id keeps it out of its own suggestions.
    QSet<QString> seen{titleId};
    QList<std::pair<int, CatalogItem>> kept;
    for (const CatalogRow& row : rows->rows) {
        for (const CatalogItem& item : row.items) {
            if (seen.contains(item.id))
                continue;
            // Marked before the genres are compared, so a title that recurs in several rows is
            // scored once, at its first place.
            seen.insert(item.id);
            const auto shared = std::count_if(item.genreIds.begin(), item.genreIds.end(),
                                              [&genreIds](int id) { return genreIds.contains(id); });
            if (shared >= 1)
                kept.append({int(shared), item});
        }
    }
    if (kept.size() < 4)
        return {};
    // The stable sort keeps the home's order among equals: shared counts 1, 3, 1 become the 3,
    // then the two 1s as they stood.
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<CatalogItem> out;
    for (qsizetype i = 0; i < std::min<qsizetype>(kept.size(), 20); ++i)
        out.append(kept[i].second);
    return out;
}

QVariantMap catalogItemToVariant(const CatalogItem& item)
{
    return {{QStringLiteral("id"), item.id},
            {QStringLiteral("title"), item.title},
            {QStringLiteral("overview"), item.overview},
            {QStringLiteral("source"), item.source},
            {QStringLiteral("mediaType"), item.mediaType},
            {QStringLiteral("posterUrl"), item.posterUrl.value_or(QString())},
            {QStringLiteral("backdropUrl"), item.backdropUrl.value_or(QString())},
            {QStringLiteral("poster"), item.posterUrl.value_or(QString())},
            {QStringLiteral("backdrop"), item.backdropUrl.value_or(QString())},
            {QStringLiteral("rating"), item.rating.value_or(-1.0)},
            {QStringLiteral("year"), item.year.value_or(QString())}};
}

// Empty texts become unset optionals again. The map holds no genre ids, so an item that made the
// round trip has none and cannot be matched by genre.
CatalogItem catalogItemFromVariant(const QVariantMap& map)
{
    const auto optional = [&map](const char* key) -> std::optional<QString> {
        const QString text = map.value(QLatin1String(key)).toString();
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    };
    CatalogItem item;
    item.id = map.value(QStringLiteral("id")).toString();
    item.title = map.value(QStringLiteral("title")).toString();
    item.overview = map.value(QStringLiteral("overview")).toString();
    item.source = map.value(QStringLiteral("source")).toString();
    item.mediaType = map.value(QStringLiteral("mediaType")).toString();
    item.posterUrl = optional("posterUrl");
    item.backdropUrl = optional("backdropUrl");
    // A missing key falls back to -1 and leaves the rating unset, while a rating of 0 is kept as a
    // real value.
    const double rating = map.value(QStringLiteral("rating"), -1.0).toDouble();
    if (rating >= 0)
        item.rating = rating;
    item.year = optional("year");
    return item;
}

} // namespace ostrel
