// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "addons/addon_stream.h"
#include "model/catalog_item.h"
#include "sources/stremio/addon_manifest.h"
#include "state/state_container.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <tuple>

namespace ostrel {

// One title of an add-on's catalogue page.
struct StremioMetaItem {
    QString id;
    QString name;
    std::optional<QString> poster;
    std::optional<QString> description;
    std::optional<int> year;
    std::optional<QString> imdbRating;

    friend bool operator==(const StremioMetaItem&, const StremioMetaItem&) = default;
};

// A value of the wrong kind fails the read (DataFormatError); "id" and "type" are required. A
// year is a number or a text that reads as one.
StremioMetaItem parseStremioMetaItem(const QJsonObject& json);

// "<base>/catalog/<type>/<id>.json" through the add-on cache; a 404 gives an empty page.
QCoro::Task<QList<StremioMetaItem>> fetchStremioCatalogPage(StremioAddonClient client, QString catalogId, QString type);

// One catalogue of one add-on source, shown as a home rail.
struct AddonCatalogRailSpec {
    QString sourceId;
    QString sourceName;
    AddonCatalogDescriptor catalog;

    friend bool operator==(const AddonCatalogRailSpec&, const AddonCatalogRailSpec&) = default;
};

struct AddonCatalogPageKey {
    QString sourceId;
    QString type;
    QString catalogId;

    bool operator==(const AddonCatalogPageKey&) const = default;
    bool operator<(const AddonCatalogPageKey& other) const
    {
        return std::tie(sourceId, type, catalogId) < std::tie(other.sourceId, other.type, other.catalogId);
    }
};

// The catalogues of every add-on source, in source then manifest order; an add-on whose manifest
// fails gives none.
QCoro::Task<QList<AddonCatalogRailSpec>> buildAddonCatalogRails(Ref ref);
inline const FutureHolder<QList<AddonCatalogRailSpec>> addonCatalogRails{
    "addonCatalogRails", [](Ref& ref) { return buildAddonCatalogRails(ref); }};

QCoro::Task<QList<StremioMetaItem>> buildAddonCatalogPage(Ref ref, AddonCatalogPageKey key);
inline const FamilyHolder<AddonCatalogPageKey, FutureHolder<QList<StremioMetaItem>>> addonCatalogPage{
    "addonCatalogPage", [](Ref& ref, AddonCatalogPageKey key) { return buildAddonCatalogPage(ref, std::move(key)); }};

// "<source name> · <catalogue name>", or the source name when the catalogue has none.
QString addonCatalogRailTitle(const AddonCatalogRailSpec& rail);
// The page's titles as cards of source "stremio_catalog"; "series" catalogues hold series.
QList<CatalogItem> addonCatalogItems(const AddonCatalogDescriptor& catalog, const QList<StremioMetaItem>& page);

} // namespace ostrel
