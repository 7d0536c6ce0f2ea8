// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "model/catalog_item.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace ostrel {

// A row of cards; `title` is English, the screens show their own words for the ids they know.
struct CatalogRow {
    QString id;
    QString title;
    QList<CatalogItem> items;

    friend bool operator==(const CatalogRow&, const CatalogRow&) = default;
};

struct HomeFeed {
    std::optional<CatalogItem> featured;
    QList<CatalogRow> rows;

    friend bool operator==(const HomeFeed&, const HomeFeed&) = default;
};

// Page 1 then page 2 (20 items each at most), each title once at its first place.
QList<CatalogItem> mergeResultPages(const QJsonObject& first, const QJsonObject& second, const QString& defaultKind);

QList<CatalogItem> dedupeById(const QList<CatalogItem>& items);
QList<CatalogItem> withoutIds(const QList<CatalogItem>& items, const QSet<QString>& ids);

// Rows of the genres of the fixed table that gather at least 6 of the items: the largest first
// (equal counts by genre id), 10 rows of at most 20 items.
QList<CatalogRow> buildGenreRows(const QList<CatalogItem>& items);
// The English name of a genre of the table; empty for the others.
QString tmdbGenreName(int genreId);

// The six trending answers (all, movie, tv; then their second pages) as the home feed.
struct TrendingAnswers {
    QJsonObject all;
    QJsonObject movies;
    QJsonObject series;
    QJsonObject allPage2;
    QJsonObject moviesPage2;
    QJsonObject seriesPage2;
};
HomeFeed assembleTrendingFeed(const TrendingAnswers& answers);

// The item as the screens read it: id, title, overview, source, mediaType, posterUrl,
// backdropUrl (also as poster and backdrop, which the details page's entrance reads), rating
// (-1 when none), year ("" when none).
QVariantMap catalogItemToVariant(const CatalogItem& item);

// "More like this" of a title ("movie:<id>" or "tv:<id>") from the home's rows: the other titles
// that share a genre with it, each once, most shared genres first, at most 20; none when fewer
// than 4 share one, or before the rows are there.
QList<CatalogItem> moreLikeThisItems(const QString& titleId, const QList<int>& genreIds,
                                     const std::optional<HomeFeed>& rows);
// The reverse, for what a screen hands back.
CatalogItem catalogItemFromVariant(const QVariantMap& map);

} // namespace ostrel
