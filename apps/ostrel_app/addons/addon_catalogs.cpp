// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "addons/addon_catalogs.h"

#include "core/app_error.h"
#include "sources/source_exception.h"
#include "sources/source_state.h"
#include "sources/stremio/addon_errors.h"

#include <QJsonArray>
#include <QUrl>

#include <vector>

namespace ostrel {

namespace {

// Turns the catalogues of Stremio add-on sources into home rails, and the pages behind them into
// catalogue items. Building the rails reads each add-on's manifest and gives one spec per
// catalogue; a page key then names the source and catalogue whose page is fetched through the
// add-on cache and parsed. Failures are treated differently on the two paths: a failing add-on
// drops out of the rails, while a page throws to its caller unless the answer was a 404.
[[noreturn]] void wrongType(const char* field, const char* expected)
{
    throw DataFormatError(
        QStringLiteral("catalog item %1 is not %2").arg(QLatin1String(field), QLatin1String(expected)));
}

// Missing and null both read as none; a value of another kind throws, so a caller that drops the
// result still checks the field.
std::optional<QString> optText(const QJsonObject& json, const char* field)
{
    const QJsonValue value = json.value(QLatin1String(field));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        wrongType(field, "a text");
    return value.toString();
}

QString requiredText(const QJsonObject& json, const char* field)
{
    const std::optional<QString> text = optText(json, field);
    if (!text)
        wrongType(field, "given");
    return *text;
}

StremioAddonClient clientFor(const SourceRecord& source, const SourceFetchOptions& options)
{
    return createStremioAddonClient(source.configValues, options);
}

// Takes client and source by value, since the coroutine outlives the temporary client passed to
// it. It catches every failure, so the caller can await a row of these without one stopping the
// rest.
QCoro::Task<QList<AddonCatalogRailSpec>> railsOf(StremioAddonClient client, SourceRecord source)
{
    QList<AddonCatalogRailSpec> rails;
    try {
        const QJsonObject json = co_await getAddonJsonCached(client, client.baseUrl + QStringLiteral("/manifest.json"));
        for (const AddonCatalogDescriptor& catalog : readAddonManifest(json).catalogs)
            rails.append({source.id, source.name, catalog});
    } catch (...) {
        // One add-on that cannot be read leaves the others' rails.
        rails.clear();
    }
    co_return rails;
}

} // namespace

StremioMetaItem parseStremioMetaItem(const QJsonObject& json)
{
    StremioMetaItem item;
    item.id = requiredText(json, "id");
    // Checked but not kept: a title without a type fails, although the item's kind is later taken
    // from the catalogue.
    requiredText(json, "type");
    item.name = optText(json, "name").value_or(QString());
    item.poster = optText(json, "poster");
    item.description = optText(json, "description");
    item.imdbRating = optText(json, "imdbRating");
    optText(json, "posterShape");
    const QJsonValue genres = json.value(QLatin1String("genres"));
    if (!genres.isUndefined() && !genres.isNull()) {
        if (!genres.isArray())
            wrongType("genres", "a list");
        for (const QJsonValue& genre : genres.toArray())
            if (!genre.isString())
                wrongType("genres", "a list of texts");
    }
    const QJsonValue year = json.value(QLatin1String("year"));
    // toInt() gives 0 for a number that is not a whole int, so 2010.5 compares unequal and leaves
    // the year unset, while 2010 passes.
    if (year.isDouble() && year.toDouble() == static_cast<double>(year.toInt()))
        item.year = year.toInt();
    else if (year.isString()) {
        bool ok = false;
        const int read = year.toString().trimmed().toInt(&ok);
        if (ok)
            item.year = read;
    }
    return item;
}

QCoro::Task<QList<StremioMetaItem>> fetchStremioCatalogPage(StremioAddonClient client, QString catalogId, QString type)
{
    // Type and id are encoded one by one, so a slash inside an id becomes %2F and cannot add a
    // path segment.
    const QString address = client.baseUrl + QStringLiteral("/catalog/") +
                            QString::fromUtf8(QUrl::toPercentEncoding(type)) + QLatin1Char('/') +
                            QString::fromUtf8(QUrl::toPercentEncoding(catalogId)) + QStringLiteral(".json");
    QJsonObject json;
    try {
        json = co_await getAddonJsonCached(client, address);
    } catch (const AddonNotFoundException&) {
        co_return {};
    }
    QList<StremioMetaItem> page;
    const QJsonValue metas = json.value(QLatin1String("metas"));
    if (metas.isUndefined() || metas.isNull())
        co_return page;
    if (!metas.isArray())
        throw DataFormatError(QStringLiteral("catalog metas is not a list"));
    // One malformed title fails the whole page; no partial page is returned.
    for (const QJsonValue& meta : metas.toArray()) {
        if (!meta.isObject())
            throw DataFormatError(QStringLiteral("catalog meta is not an object"));
        page.append(parseStremioMetaItem(meta.toObject()));
    }
    co_return page;
}

QCoro::Task<QList<AddonCatalogRailSpec>> buildAddonCatalogRails(Ref ref)
{
    const SourceRecordList sources = co_await ref.future(sourceListState);
    const SourceRequestContext sourceRuntimeContext = co_await ref.future(sourceFetchOptionsHolder);
    std::vector<QCoro::Task<QList<AddonCatalogRailSpec>>> asking;
    for (const SourceRecord& source : sources) {
        if (source.type != SourceKind::stremio())
            continue;
        try {
            // QCoro tasks start running when called, so the manifests are asked for side by side.
            // Only a bad address throws here, from clientFor, before any request starts.
            asking.push_back(railsOf(clientFor(source, sourceRuntimeContext), source));
        } catch (const SourceException&) {
            // An address that cannot be read gives no rails.
        }
    }
    QList<AddonCatalogRailSpec> rails;
    // Awaiting in the order the tasks were added keeps source order, whichever add-on answers
    // first.
    for (QCoro::Task<QList<AddonCatalogRailSpec>>& task : asking)
        rails += co_await std::move(task);
    co_return rails;
}

QCoro::Task<QList<StremioMetaItem>> buildAddonCatalogPage(Ref ref, AddonCatalogPageKey key)
{
    const SourceRecordList sources = co_await ref.future(sourceListState);
    std::optional<SourceRecord> source;
    for (const SourceRecord& record : sources)
        if (record.id == key.sourceId) {
            source = record;
            break;
        }
    // The source may have been removed since the key was made; its page is then empty rather than
    // an error.
    if (!source)
        co_return {};
    const SourceRequestContext sourceRuntimeContext = co_await ref.future(sourceFetchOptionsHolder);
    const StremioAddonClient client = clientFor(*source, sourceRuntimeContext);
    co_return co_await fetchStremioCatalogPage(client, key.catalogId, key.type);
}

QString addonCatalogRailTitle(const AddonCatalogRailSpec& rail)
{
    if (rail.catalog.name && !rail.catalog.name->isEmpty())
        return rail.sourceName + QStringLiteral(" · ") + *rail.catalog.name;
    return rail.sourceName;
}

QList<CatalogItem> addonCatalogItems(const AddonCatalogDescriptor& catalog, const QList<StremioMetaItem>& page)
{
    QList<CatalogItem> items;
    for (const StremioMetaItem& meta : page) {
        CatalogItem item;
        item.id = meta.id;
        item.title = meta.name;
        item.overview = meta.description.value_or(QString());
        item.source = QStringLiteral("stremio_catalog");
        // The kind comes from the catalogue's type, so all titles of a page share it; types other
        // than "series" become "movie".
        item.mediaType = catalog.type == QLatin1String("series") ? QStringLiteral("tv") : QStringLiteral("movie");
        item.posterUrl = meta.poster;
        if (meta.imdbRating) {
            bool ok = false;
            // The rating arrives as text: "8.4" gives 8.4, and text such as "N/A" leaves the
            // rating unset.
            const double rating = meta.imdbRating->trimmed().toDouble(&ok);
            if (ok)
                item.rating = rating;
        }
        if (meta.year)
            item.year = QString::number(*meta.year);
        items.append(item);
    }
    return items;
}

} // namespace ostrel
