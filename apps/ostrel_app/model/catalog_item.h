// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace ostrel {

// One title card, whatever it comes from: a metadata title ("movie:<id>", "tv:<id>", source
// "tmdb"), an entry of the user's sources ("local:<entry id>", source "local") or an add-on's
// own item (source "stremio_catalog").
struct CatalogItem {
    QString id;
    QString title;
    QString overview;
    QString source;
    QString mediaType; // "movie" or "tv"
    std::optional<QString> posterUrl;
    std::optional<QString> backdropUrl;
    std::optional<double> rating;
    std::optional<QString> year;
    QList<int> genreIds;

    friend bool operator==(const CatalogItem&, const CatalogItem&) = default;
};

} // namespace ostrel
