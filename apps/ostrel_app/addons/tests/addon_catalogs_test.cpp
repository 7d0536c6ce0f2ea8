// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "addons/addon_catalogs.h"

#include "clock/fake_clock.h"
#include "core/app_error.h"
#include "http/http_client.h"
#include "sources/source_state.h"
#include "support/fake_http_server.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

using namespace ostrel;
using test::FakeResponse;
using namespace std::chrono_literals;

namespace {

// Checks how an add-on's catalogue answers become items, cards, rails and pages. The first test
// feeds literal JSON straight to the parser and hands the parsed item on to the card and title
// functions. The second runs the whole path: source records and fetch options are put into a state
// container, which asks fake HTTP servers for manifests and then for catalogue pages. Entries of
// the wrong kind throw when parsed directly, while a failing add-on or catalogue only leaves its
// rails or page out.
QJsonObject object(const char* json) { return QJsonDocument::fromJson(json).object(); }

SourceRecord addon(const QString& id, const QString& name, const QString& base)
{
    SourceRecord record;
    record.id = id;
    record.name = name;
    record.type = SourceKind::stremio();
    record.isActive = true;
    record.configValues = {{QStringLiteral("baseUrl"), base}};
    return record;
}

// The list is taken by value so that the coroutine frame owns it; a reference could dangle once
// the caller's statement has ended.
QCoro::Task<SourceRecordList> listed(SourceRecordList records) { co_return records; }

} // namespace

TEST(AddonCatalogs, MetaItemsReadTheirFieldsAndRefuseWrongKinds)
{
    const StremioMetaItem item = parseStremioMetaItem(object(
        R"({"id": "tt1", "type": "movie", "name": "Night", "poster": "http://p/1.jpg", "year": "2019",
            "imdbRating": "7.5", "genres": ["Drama"], "posterShape": "poster"})"));
    // The year arrives as the string "2019" and is read as a number, while the rating stays text.
    // The unlisted "posterShape" key does no harm.
    EXPECT_EQ(item, (StremioMetaItem{"tt1", "Night", QString("http://p/1.jpg"), std::nullopt, 2019, QString("7.5")}));
    // A year that is no number is dropped without refusing the item, and a missing name reads as
    // empty text; only the id and the type must be there.
    EXPECT_EQ(parseStremioMetaItem(object(R"({"id": "a", "type": "movie", "year": "n/a"})")).year, std::nullopt);
    EXPECT_EQ(parseStremioMetaItem(object(R"({"id": "a", "type": "movie", "year": 1999})")).year, 1999);
    EXPECT_EQ(parseStremioMetaItem(object(R"({"id": "a", "type": "movie"})")).name, "");
    // One wrong field refuses the whole item: a missing id, a missing type, a numeric id, a genre
    // that is not text, a poster that is not text.
    for (const char* bad :
         {R"({"type": "movie"})", R"({"id": "a"})", R"({"id": 5, "type": "movie"})",
          R"({"id": "a", "type": "movie", "genres": [1]})", R"({"id": "a", "type": "movie", "poster": 3})"})
        EXPECT_THROW(parseStremioMetaItem(object(bad)), DataFormatError) << bad;

    // Cards: series catalogues hold series, any other type films; ratings that read as numbers.
    const QList<StremioMetaItem> page{item, {"x", "Other", {}, QString("Text"), {}, QString("n/a")}};
    // The year goes back to text on the card, and the rating becomes a number: "7.5" gives 7.5,
    // "n/a" gives none.
    const QList<CatalogItem> anime = addonCatalogItems({"anime", "top", {}}, page);
    EXPECT_EQ(anime[0].mediaType, "movie");
    EXPECT_EQ(anime[0].source, "stremio_catalog");
    EXPECT_EQ(anime[0].rating, 7.5);
    EXPECT_EQ(anime[0].year, QString("2019"));
    EXPECT_EQ(anime[1].rating, std::nullopt);
    EXPECT_EQ(anime[1].overview, "Text");
    EXPECT_EQ(addonCatalogItems({"series", "top", {}}, page)[0].mediaType, "tv");

    EXPECT_EQ(addonCatalogRailTitle({"s", "Cinema", {"movie", "top", QString("Popular")}}), "Cinema · Popular");
    // An empty catalogue name drops the separator too, leaving the add-on's name alone.
    EXPECT_EQ(addonCatalogRailTitle({"s", "Cinema", {"movie", "top", QString("")}}), "Cinema");
}

TEST(AddonCatalogs, RailsOfEveryAddonAndTheirPages)
{
    test::FakeHttpServer good;
    good.route("GET", "/a/manifest.json",
               FakeResponse::json(R"({"id": "a", "name": "A", "version": "1", "resources": ["catalog"],
                   "catalogs": [{"type": "movie", "id": "top", "name": "Top"}, {"type": "series", "id": "new"}]})"));
    good.route("GET", "/a/catalog/movie/top.json",
               FakeResponse::json(R"({"metas": [{"id": "tt1", "type": "movie", "name": "One"},
                                               {"id": "tt2", "type": "movie", "name": "Two"}]})"));
    // An answer without "metas" must read as an empty page.
    good.route("GET", "/a/catalog/series/new.json", FakeResponse::json(R"({})"));
    test::FakeHttpServer broken;
    broken.route("GET", "/b/manifest.json", FakeResponse::json(R"({"id": "b", "name": "B"})")); // no version

    const SourceRecordList sources{addon("s1", "Good", QString::fromLatin1(good.origin()) + "/a"),
                                   addon("s2", "Broken", QString::fromLatin1(broken.origin()) + "/b/")};
    SourceFetchOptions options;
    options.userAgent = QStringLiteral("OstrelTest/1");
    options.timeout = 5000ms;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    // With both holders overridden, the rails and pages below work from these two records and
    // these options.
    StateContainer container(scheduler, {sourceListState.overrideWith([sources](Ref&) { return listed(sources); }),
                                         sourceFetchOptionsHolder.overrideWithValue(options)});

    const QList<AddonCatalogRailSpec> rails = test::waitFor(container.future(addonCatalogRails));
    // Both rails belong to the first add-on, in its manifest's order. The broken manifest adds
    // none and does not fail the future.
    ASSERT_EQ(rails.size(), 2);
    EXPECT_EQ(rails[0], (AddonCatalogRailSpec{"s1", "Good", {"movie", "top", QString("Top")}}));
    // This catalogue has no name in the manifest and still gets its rail.
    EXPECT_EQ(rails[1].catalog.id, "new");

    const QList<StremioMetaItem> top = test::waitFor(container.future(addonCatalogPage({"s1", "movie", "top"})));
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[1].name, "Two");
    EXPECT_TRUE(test::waitFor(container.future(addonCatalogPage({"s1", "series", "new"}))).isEmpty());
    // An unknown catalogue answers 404: an empty page, not a failure.
    EXPECT_TRUE(test::waitFor(container.future(addonCatalogPage({"s1", "movie", "gone"}))).isEmpty());
    // A source id that is not in the list also gives an empty page.
    EXPECT_TRUE(test::waitFor(container.future(addonCatalogPage({"nobody", "movie", "top"}))).isEmpty());
    // The configured user agent must go out with manifest and catalogue requests alike.
    for (const test::RecordedRequest& request : good.requests())
        EXPECT_EQ(request.header("User-Agent"), "OstrelTest/1");
}
