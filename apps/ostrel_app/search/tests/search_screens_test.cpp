// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "live/tests/live_screens_fixture.h"

#include "search/search_results_model.h"
#include "search/search_state.h"
#include "search/tv_search_model.h"
#include "support/fake_http_server.h"
#include "titles/title_analysis.h"
#include "titles/tmdb_proxy_client.h"
#include "titles_state/metadata_holders.h"

#include <QBuffer>
#include <QImage>
#include <QQmlProperty>
#include <QTest>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// Drives the search screens end to end on the desktop, phone and TV surfaces, with a local server
// in the metadata service's place and a small panel catalogue in a temporary directory. A screen
// test builds a SearchWorld, passes its overrides to a LiveScreensFixture, loads a QML scene
// around SearchScreen, then sends clicks, keys and clock steps and reads items by object name.
// What a card opens is read back from a list kept by the scene's navigator object. The world is
// declared before the fixture, so the screens are gone before its database closes and its server
// stops. Two tests load no scene: one calls openFirstSearchResult on the container, the other
// drives a bare TvSearchModel.
QCoro::Task<SourceRecordList> oneSource() { co_return SourceRecordList{liveSource("a", "Panel")}; }

// Builds one indexed title of source "a". The source id is fixed here and has to agree with the id
// given to swapSourceSearchEntries and to liveSource, while the caller puts the matching "a:"
// prefix in the entry id. A null tmdbId makes a title that cannot be joined to a metadata result
// by id.
CatalogEntry entry(const QString& id, MediaKind kind, const QString& title, std::optional<int> year,
                   std::optional<QString> tmdbId, QStringList languages)
{
    CatalogEntry e;
    e.id = id;
    e.sourceId = QStringLiteral("a");
    e.mediaKind = kind;
    e.title = title;
    // Both search fields are derived from the title by the application's own normalising
    // functions, so the entries are matched against a query as an indexed title would be, not
    // against text written by hand for the test.
    e.normalizedTitle = normalizeTitle(title);
    e.searchTextNormalized = buildNormalizedAliases(title);
    e.tmdbId = std::move(tmdbId);
    e.releaseYear = year;
    e.streamUrl = QStringLiteral("http://127.0.0.1:9/movie/u/p/%1.mkv").arg(id);
    e.protocol = StreamProtocol::progressive;
    e.languageCodes = std::move(languages);
    e.lastIndexedAt = QDateTime::currentDateTimeUtc();
    return e;
}

// The panel's films and series in a search index of its own, and the metadata service on a
// local server: "harbour" finds two films and a series there.
struct SearchWorld {
    // Fills the index and registers the answers before a screen can exist. Only a:m1 carries a
    // metadata id, 9101, which the server's first result has too. Three panel titles and three
    // server results therefore give five cards: movie:9101, movie:9102, tv:9201, local:a:m2 and
    // local:a:s1.
    SearchWorld()
    {
        QList<CatalogEntry> entries = {
            entry("a:m1", MediaKind::movie, "The Silent Harbour", 2010, QStringLiteral("9101"), {"fr", "en"}),
            entry("a:m2", MediaKind::movie, "Harbour Lights (Home Video)", 1999, std::nullopt, {}),
            entry("a:s1", MediaKind::series, "Harbour Tales", 2015, std::nullopt, {"fr"}),
        };
        // The producer holds its own copy of the list and hands it over in a single write, so it
        // does not depend on the local variable while the swap runs.
        SwapProducer<CatalogEntry> producer = [entries](BatchWriter<CatalogEntry> write) { return write(entries); };
        // The swap is asynchronous. Waiting for it here means that a search started right after
        // construction finds the entries; without the wait a test could see server results alone.
        test::waitFor(index->swapSourceSearchEntries(std::move(producer), QStringLiteral("a")),
                      std::chrono::seconds(60));
        // Just the first result has a poster path. Tests may register the same path again: the
        // later answer replaces this one for the requests that follow, which is how they turn to a
        // held or an empty answer.
        server.route("GET", "/tmdb/search/multi", FakeResponse::json(R"({"results": [
            {"media_type": "movie", "id": 9101, "title": "The Silent Harbour", "release_date": "2010-02-15",
             "poster_path": "/poster9101.png", "vote_average": 7.1},
            {"media_type": "movie", "id": 9102, "title": "The Copper Harbour", "release_date": "2001-03-15"},
            {"media_type": "tv", "id": 9201, "name": "The Hidden Harbour", "first_air_date": "2012-05-15"}]})"));
        servePosters();
    }
    // Closes the database explicitly, because overrides hold further references to the index and
    // the file must be closed before the temporary directory goes. The environment variable
    // belongs to the whole process, so it is removed lest a later test ask a server that has
    // stopped.
    ~SearchWorld()
    {
        test::waitFor(index->closeStoreDatabase());
        qunsetenv("OSTREL_IMAGE_BASE");
    }

    // The posters come from the fixture's server, not the picture host on the internet.
    void servePosters()
    {
        // The picture has the 2:3 shape of a poster: 342 × 1.5 = 513.
        QImage poster(342, 513, QImage::Format_RGB32);
        poster.fill(QColor("#3A6EA5"));
        QByteArray png;
        QBuffer buffer(&png);
        // QBuffer writes straight into the byte array, and it has to be open for writing before
        // QImage can save to it.
        buffer.open(QIODevice::WriteOnly);
        poster.save(&buffer, "PNG");
        FakeResponse answer;
        answer.contentType = "image/png";
        answer.body = png;
        // The wildcard answers whatever follows the prefix, so the picture size and file name that
        // a screen asks for do not matter here.
        server.route("GET", "/t/p/*", answer);
        // The value is set for the whole process and names this world's server. Two worlds alive
        // at once would overwrite each other's setting, so tests that need several build them one
        // after another.
        qputenv("OSTREL_IMAGE_BASE", server.origin());
    }

    // Replaces two dependencies of the container: the metadata client, which now talks to the
    // local server, and the search index, which is the one filled in the constructor. Tests that
    // need more append to the returned list before they hand it to the fixture.
    std::vector<Override> overrides(const std::shared_ptr<HttpClient>& http, AppErrorReporter& reporter)
    {
        auto tmdb = std::make_shared<TmdbProxyClient>(http, QString::fromLatin1(server.origin()), reporter);
        // The client is converted to a pointer to its TmdbClient interface first, so that the
        // override is given the interface type and not the concrete proxy class.
        return {tmdbClientHolder.overrideWithValue(std::shared_ptr<TmdbClient>(tmdb)),
                sourceSearchIndexStoreSource.overrideWithValue(index)};
    }

    // The order of these members matters. The index takes its path from the directory, so the
    // directory is constructed first; destruction runs in reverse, so it is removed last. The
    // tests also open their LiveCatalogStore in this same directory.
    TempDir dir;
    std::shared_ptr<SourceSearchIndexStore> index =
        std::make_shared<SourceSearchIndexStore>(CatalogStoreBase::fixedDirectory(dir.path()));
    FakeHttpServer server;
};

// Builds the page under test by replacing two placeholders in a QML text; the replacement is
// case-sensitive, so the property named surface is left alone. The query lands unescaped inside a
// string literal and must hold no quote or backslash. The navigator object stands in for the app's
// navigation: openSearchResult records the bare item id and openContentItem records it after the
// word "content", so a test can tell which way a title was opened.
QByteArray searchScene(const char* surface, const char* query)
{
    return QByteArray(R"(
import QtQuick
import Ostrel.Design.Focus
import Ostrel.Search
Item {
    QtObject {
        id: navigator
        objectName: "navigator"
        property string surface: "SURFACE"
        property var opened: []
        function goToLocation(location) { }
        function push(location) { }
        function goOrPushShellRoute(location) { }
        function typeSearchText(text) { }
        function openSearchResult(item, key) { opened = opened.concat([item.id]); return true }
        function openContentItem(item, hero, key) { opened = opened.concat(["content " + item.id]); return true }
    }
    Rectangle { anchors.fill: parent; color: "#090B11" }
    TvFocusShell {
        anchors.fill: parent
        tv: navigator.surface === "tv"
        focus: true
        SearchScreen { anchors.fill: parent; route: ({ query: "QUERY", navigator: navigator, pageKey: "search" }) }
    }
}
)")
        .replace("SURFACE", surface)
        .replace("QUERY", query);
}

// As the app root does before any screen is made: the theme follows the surface.
bool useSurface(LiveScreensFixture& f, const char* surface)
{
    // Loads a throwaway scene whose one effect is to set Theme.surface when it completes. The
    // caller loads the real page afterwards, which is then created with the surface already in
    // place. The result is false when this small scene fails to load.
    return f.harness.loadData(
        QByteArray("import QtQuick\nimport Ostrel.Design\nItem { Component.onCompleted: Theme.surface = \"") + surface +
        "\" }");
}

// Gives an empty string when the item does not exist, so a comparison fails with a readable
// message instead of a crash. An empty result therefore does not tell a missing item from one
// without text.
QString textOf(LiveScreensFixture& f, const QString& name)
{
    QQuickItem* item = f.find(name);
    return item ? QQmlProperty::read(item, QStringLiteral("text")).toString() : QString();
}

// Returns the ids recorded by the navigator in the order they were opened. The list grows for as
// long as the scene lives, so tests compare it whole: a title opened twice shows up as a second
// entry.
QStringList opened(LiveScreensFixture& f)
{
    return QQmlProperty::read(f.harness.find<QObject>(QStringLiteral("navigator")), QStringLiteral("opened"))
        .toStringList();
}

// The name under which the first test files its screenshots. It repeats the suite and test names
// by hand, so the two have to be renamed together.
const QString kDesktopTest = QStringLiteral("SearchScreens.TheDesktopAndPhonePagesShowEachStateOfASearch");

} // namespace

// Films and series of the panel and the metadata service, one card each, the panel's with its
// languages; loading shimmers, a failure offers Retry, nothing found says so.
TEST(SearchScreens, TheDesktopAndPhonePagesShowEachStateOfASearch)
{
    // Each surface gets a new world, reporter and fixture, so neither the gated route nor the
    // emptied one of the first pass reaches the second.
    for (const char* surface : {"desktop", "mobile"}) {
        SCOPED_TRACE(surface);
        const bool desktop = QLatin1String(surface) == QLatin1String("desktop");
        SearchWorld world;
        auto http = std::make_shared<HttpClient>();
        RecordingReporter reporter;
        // The catalogue store is opened in the same temporary directory as the search index, and
        // the world's overrides point the search at that index and at the local server.
        LiveScreensFixture f(desktop ? AppSurface::desktop : AppSurface::mobile,
                             std::make_shared<LiveCatalogStore>(CatalogStoreBase::fixedDirectory(world.dir.path())),
                             oneSource, world.overrides(http, reporter));
        const QSize size = desktop ? QSize(1280, 800) : QSize(420, 860);
        const QString prefix = QString::fromLatin1(surface) + QLatin1Char('-');

        // Idle: the invitation.
        ASSERT_TRUE(f.harness.loadData(searchScene(surface, " "), {}, size)) << qPrintable(f.harness.errors());
        // The scene was loaded with a single blank as its query. The page treats that as no query
        // at all and shows the invitation, not an empty result.
        ASSERT_TRUE(f.waitUntil([&] { return f.visible("search:empty"); }));
        f.shot(kDesktopTest, prefix + "idle");

        // Loading: the metadata service holds its answer.
        world.server.route("GET", "/tmdb/search/multi",
                           FakeResponse::json(R"({"results": [
            {"media_type": "movie", "id": 9101, "title": "The Silent Harbour", "release_date": "2010-02-15",
             "poster_path": "/poster9101.png", "vote_average": 7.1},
            {"media_type": "movie", "id": 9102, "title": "The Copper Harbour", "release_date": "2001-03-15"},
            {"media_type": "tv", "id": 9201, "name": "The Hidden Harbour", "first_air_date": "2012-05-15"}]})")
                               .withHeadGate("search"));
        ASSERT_TRUE(f.harness.loadData(searchScene(surface, "harbour"), {}, size)) << qPrintable(f.harness.errors());
        // The gate keeps the server's answer back until it is released by name. Waiting until the
        // request is held proves that the search is under way, so the loading state cannot slip by
        // before it is checked and photographed.
        ASSERT_TRUE(world.server.waitForHeld("search"));
        ASSERT_TRUE(f.waitUntil([&] { return f.visible("search:loading"); }));
        f.shot(kDesktopTest, prefix + "loading");
        // Without this release the answer would stay held and the wait for the films below would
        // run out.
        world.server.release("search");

        // Results: the panel's film joins its metadata title; the home video stands alone.
        ASSERT_TRUE(f.waitUntil([&] { return f.visible("search:movies"); })) << qPrintable(f.harness.errors());
        EXPECT_EQ(textOf(f, "search:title"), "Results for \"harbour\"");
        EXPECT_TRUE(f.visible("search:series"));
        // This one card stands for both the panel's a:m1 and the server's film 9101, joined by the
        // shared id. It is named after the metadata id, whereas titles without one are named
        // "local" and their entry id.
        EXPECT_TRUE(f.visible("search:movie:9101"));
        EXPECT_TRUE(f.visible("search:local:a:m2"));
        EXPECT_TRUE(f.visible("search:movie:9102"));
        EXPECT_TRUE(f.visible("search:tv:9201"));
        EXPECT_TRUE(f.visible("search:local:a:s1"));
        EXPECT_TRUE(f.visible("search:badge:movie:9101"));
        EXPECT_FALSE(f.visible("search:badge:movie:9102"));
        // The entry lists its languages as "fr", "en", yet the badge reads EN before FR, so the
        // badge does not simply copy the stored order. A panel title with no languages, such as
        // a:m2, shows the catalogue wording instead, and film 9102, which the panel lacks, has no
        // badge.
        EXPECT_EQ(QQmlProperty::read(f.find("search:badge:movie:9101"), "text").toString(), "EN · FR");
        EXPECT_EQ(QQmlProperty::read(f.find("search:badge:local:a:m2"), "text").toString(), "In your catalog");
        EXPECT_FALSE(f.visible("search:no-results"));
        QQuickItem* card = f.find("search:movie:9101");
        // On the desktop the size is fixed: 176 wide, with a poster of 1.5 × 176 = 264 and 52 more
        // below it, 316 in all. On the phone the width follows the page: two columns share what is
        // left after a gap of 14, and the tolerance of half a pixel allows for rounding.
        if (desktop) {
            EXPECT_EQ(card->width(), 176);
            EXPECT_EQ(card->height(), 1.5 * 176 + 52);
        } else {
            // A narrow phone: two columns.
            EXPECT_NEAR(card->width(), (f.find("search:movies")->width() - 14) / 2, 0.5);
        }
        // The layout has to come to rest first, since the click below is aimed at the place where
        // the card is at that moment.
        f.harness.settle(200);
        f.shot(kDesktopTest, prefix + "results");
        // A card opens its title.
        QTest::mouseClick(f.harness.window(), Qt::LeftButton, {},
                          card->mapToScene(QPointF(card->width() / 2, 40)).toPoint());
        // The joined card opens under its metadata id and not under the panel's a:m1, and a single
        // click records a single entry.
        EXPECT_EQ(opened(f), QStringList{"movie:9101"});

        // No result.
        world.server.route("GET", "/tmdb/search/multi", FakeResponse::json(R"({"results": []})"));
        // The empty answer is registered before this load, as the new scene starts its search on
        // its own. Item pointers taken from the former scene, such as card, must not be used after
        // this point.
        ASSERT_TRUE(f.harness.loadData(searchScene(surface, "zzzz"), {}, size));
        ASSERT_TRUE(f.waitUntil([&] { return f.visible("search:no-results"); })) << qPrintable(f.harness.errors());
        EXPECT_FALSE(f.visible("search:movies"));
        f.shot(kDesktopTest, prefix + "no-results");
    }
}

// The secondary click on a desktop card: "More Info" alone for a guest and for a title of the
// sources alone; signed in, the favourite entry adds the title and, the next time, removes it.
TEST(SearchScreens, TheDesktopCardMenuAddsAndRemovesAFavouriteWhenSignedIn)
{
    const QString test = QStringLiteral("SearchScreens.TheDesktopCardMenuAddsAndRemovesAFavouriteWhenSignedIn");
    SearchWorld world;
    auto http = std::make_shared<HttpClient>();
    RecordingReporter reporter;
    LiveScreensFixture f(AppSurface::desktop,
                         std::make_shared<LiveCatalogStore>(CatalogStoreBase::fixedDirectory(world.dir.path())),
                         oneSource, world.overrides(http, reporter));
    ASSERT_TRUE(f.harness.loadData(searchScene("desktop", "harbour"), {}, QSize(1280, 800)))
        << qPrintable(f.harness.errors());
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("search:movie:9102"); })) << qPrintable(f.harness.errors());
    // The window takes scene coordinates, so the point is mapped from the card: the middle of its
    // width, 40 pixels below its top, which lies on the poster. The card is looked up by name each
    // time because a change of language makes the cards again.
    const auto rightClick = [&](const char* name) {
        QQuickItem* card = f.find(QString::fromLatin1(name));
        QTest::mouseClick(f.harness.window(), Qt::RightButton, {},
                          card->mapToScene(QPointF(card->width() / 2, 40)).toPoint());
        f.harness.settle(50);
    };
    const auto pick = [&](const char* entry) {
        QQuickItem* item = f.find(QString::fromLatin1(entry));
        QTest::mouseClick(f.harness.window(), Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        f.harness.settle(50);
    };
    // Reads the favourites store itself and not the menu's wording, so the checks cover what was
    // saved. The id, the type and the "tmdb" origin together make up the key. The answer is that
    // of this moment; callers poll it, since saving goes on after the click.
    const auto favourite = [&] {
        return test::waitFor(
            f.container->read(favoritesStoreState)
                ->isFavorite(QStringLiteral("movie:9102"), QStringLiteral("movie"), QStringLiteral("tmdb")));
    };

    rightClick("search:movie:9102");
    // A guest gets the entry that opens the title but not the favourites entry. Picking the first
    // records the film's id just as a plain click on its card would.
    ASSERT_TRUE(f.visible("search:context-open"));
    EXPECT_FALSE(f.visible("search:context-list"));
    pick("search:context-open");
    EXPECT_EQ(opened(f), QStringList{"movie:9102"});

    // This card belongs to the panel alone and has no metadata id; after the secondary click no
    // menu is showing.
    rightClick("search:local:a:m2");
    EXPECT_FALSE(f.visible("search:context-menu"));

    // Signing in happens with the page already on screen, so the same card has to offer the new
    // entry without the scene being loaded again.
    f.signIn();
    rightClick("search:movie:9102");
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("search:context-list"); }));
    EXPECT_EQ(textOf(f, "search:context-list"), "Add to favorites");
    f.shot(test, "menu-signed-in");
    pick("search:context-list");
    EXPECT_FALSE(f.visible("search:context-menu"));
    // The menu closes at once but the save is asynchronous, so the store is polled. The removal
    // further down is awaited in the same manner.
    ASSERT_TRUE(f.waitUntil([&] { return favourite(); }));

    // The cards are made again in the new language.
    AppLanguage::of(f.harness.engine()).setLanguage(OstrelLocale::fr);
    f.harness.settle(100);
    rightClick("search:movie:9102");
    // The wording proves two things together: the menu has followed the change of language, and it
    // knows that the title is now a favourite, since it offers to remove it.
    ASSERT_TRUE(f.waitUntil([&] { return textOf(f, "search:context-list") == "Retirer des favoris"; }));
    EXPECT_EQ(QQmlProperty::read(f.find("search:badge:local:a:m2"), "text").toString(), "Dans ton catalogue");
    f.shot(test, "menu-favourite-fr");
    pick("search:context-list");
    ASSERT_TRUE(f.waitUntil([&] { return !favourite(); }));
}

// The card menu takes the clicks it is given: its entry opens the title once, not also the card
// under it, and a click beside it closes it without opening what lies there.
TEST(SearchScreens, TheDesktopCardMenuKeepsItsClicksFromTheCardsUnderIt)
{
    SearchWorld world;
    auto http = std::make_shared<HttpClient>();
    RecordingReporter reporter;
    LiveScreensFixture f(AppSurface::desktop,
                         std::make_shared<LiveCatalogStore>(CatalogStoreBase::fixedDirectory(world.dir.path())),
                         oneSource, world.overrides(http, reporter));
    ASSERT_TRUE(f.harness.loadData(searchScene("desktop", "harbour"), {}, QSize(1280, 800)))
        << qPrintable(f.harness.errors());
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("search:tv:9201"); })) << qPrintable(f.harness.errors());
    // The positions used below are computed from the items, so the cards must have stopped moving.
    // The two card pointers stay valid to the end of the test because it neither loads another
    // scene nor changes the language.
    f.harness.settle(100);
    QQuickItem* film = f.find("search:movie:9101");
    QQuickItem* series = f.find("search:tv:9201");
    const auto clickAt = [&](Qt::MouseButton button, QPointF scenePoint) {
        QTest::mouseClick(f.harness.window(), button, {}, scenePoint.toPoint());
        f.harness.settle(50);
    };
    // Opens the menu near the film card's left edge, at a fixed point, so that the menu lies
    // partly over the card that opened it. The return value tells whether it came up.
    const auto openMenu = [&] {
        clickAt(Qt::RightButton, film->mapToScene(QPointF(40, 40)));
        return f.visible("search:context-menu");
    };

    ASSERT_TRUE(openMenu());
    // The entry's left end lies over the film's own card.
    QQuickItem* open = f.find("search:context-open");
    // The point is 20 pixels in from the entry's left end, at half its height.
    const QPointF onEntry = open->mapToScene(QPointF(20, open->height() / 2));
    // Guards the test's own premise: the point must lie over the film card as well as over the
    // menu entry, otherwise a click that went through the menu would have nothing to hit and the
    // check would prove nothing. The scene point is mapped back because contains works in the
    // item's own coordinates.
    ASSERT_TRUE(film->contains(film->mapFromScene(onEntry)));
    clickAt(Qt::LeftButton, onEntry);
    EXPECT_FALSE(f.visible("search:context-menu"));
    // The menu entry and the card beneath it would both open this film, so a click reaching both
    // would leave the id in the list twice.
    EXPECT_EQ(opened(f), QStringList{"movie:9101"});

    ASSERT_TRUE(openMenu());
    // Aims at another card while the menu is open. The click may close the menu and do nothing
    // else: the list of opened titles stays as it was and the series card does not take the focus,
    // which would be a sign that the click had reached it.
    clickAt(Qt::LeftButton, series->mapToScene(QPointF(series->width() / 2, 60)));
    EXPECT_FALSE(f.visible("search:context-menu"));
    EXPECT_EQ(opened(f), QStringList{"movie:9101"});
    EXPECT_FALSE(series->hasActiveFocus());
}

// On TV a result card shows its poster once it has come, and the first letter of its title
// while it has none or when its poster cannot be had; the focused card grows.
TEST(SearchScreens, OnTvACardShowsItsPosterElseTheFirstLetterOfItsTitle)
{
    const QString test = QStringLiteral("SearchScreens.OnTvACardShowsItsPosterElseTheFirstLetterOfItsTitle");
    SearchWorld world;
    // Three films give the three cases of a poster: 9101 has one that loads, 9102 names none, and
    // 9103 names one that the server refuses.
    world.server.route("GET", "/tmdb/search/multi", FakeResponse::json(R"({"results": [
        {"media_type": "movie", "id": 9101, "title": "The Silent Harbour", "release_date": "2010-02-15",
         "poster_path": "/poster9101.png"},
        {"media_type": "movie", "id": 9102, "title": "Copper Harbour", "release_date": "2001-03-15"},
        {"media_type": "movie", "id": 9103, "title": "Lost Harbour", "release_date": "2003-03-15",
         "poster_path": "/missing9103.png"}]})"));
    const FakeResponse poster = [&] {
        QImage picture(342, 513, QImage::Format_RGB32);
        picture.fill(QColor("#3A6EA5"));
        FakeResponse answer;
        answer.contentType = "image/png";
        QBuffer buffer(&answer.body);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return answer;
    }();
    // Takes over the wildcard route set up by the world. A path containing "missing" gets a 404,
    // as for /missing9103.png, and other pictures get the PNG. The handler keeps its own copy of
    // the answer because it runs later, when requests come in.
    world.server.route("GET", "/t/p/*", [poster](const test::RecordedRequest& r) {
        return r.path.contains(QLatin1String("missing")) ? FakeResponse::json("{}", 404) : poster;
    });
    auto http = std::make_shared<HttpClient>();
    RecordingReporter reporter;
    LiveScreensFixture f(AppSurface::tv,
                         std::make_shared<LiveCatalogStore>(CatalogStoreBase::fixedDirectory(world.dir.path())),
                         oneSource, world.overrides(http, reporter));
    // The surface is set in a scene of its own before the page is loaded, so the cards are made
    // for TV from the start.
    ASSERT_TRUE(useSurface(f, "tv"));
    ASSERT_TRUE(f.harness.loadData(searchScene("tv", "harbour"), {}, QSize(1280, 720)))
        << qPrintable(f.harness.errors());
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("search:movie:9103"); })) << qPrintable(f.harness.errors());
    // Finds a descendant of the card by object name, at whatever depth, and gives null when there
    // is none.
    const auto partOf = [](QQuickItem* card, const char* name) {
        const QList<QQuickItem*> parts = card->findChildren<QQuickItem*>(QString::fromLatin1(name));
        return parts.isEmpty() ? nullptr : parts.first();
    };
    struct Case {
        const char* card;
        int imageStatus; // of the artwork: 0 none, 2 ready, 3 failed
        const char* letter;
    } cases[] = {{"search:movie:9101", 2, nullptr}, {"search:movie:9102", 0, "C"}, {"search:movie:9103", 3, "L"}};
    // A null letter means that the poster is expected and the fallback hidden. Otherwise the
    // letter is the first of the title: "Copper Harbour" gives C and "Lost Harbour" gives L.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        QQuickItem* card = f.find(QString::fromLatin1(c.card));
        ASSERT_TRUE(card);
        // Here the part is reached through a property of the card that holds the item, not by
        // object name. A missing property or a value that is no item gives null, which the
        // assertion below catches before it is used.
        const auto part = [&](const char* name) {
            return qobject_cast<QQuickItem*>(card->property(name).value<QObject*>());
        };
        ASSERT_TRUE(part("image") && part("imageFallback"));
        const auto status = [&] { return part("image")->property("status").toInt(); };
        // Pictures load asynchronously, so the status is awaited. The short settling after it lets
        // the fallback's visibility follow the status before it is read.
        ASSERT_TRUE(f.waitUntil([&] { return status() == c.imageStatus; })) << status();
        f.harness.settle(20);
        QQuickItem* fallback = part("imageFallback");
        EXPECT_EQ(fallback->isVisible(), c.letter != nullptr);
        if (!c.letter)
            continue;
        const QList<QQuickItem*> texts = fallback->findChildren<QQuickItem*>();
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_EQ(texts.first()->property("text").toString(), QString::fromLatin1(c.letter));
    }
    QQuickItem* card = f.find("search:movie:9102");
    card->forceActiveFocus();
    // The growth is animated, so its end has to be awaited before it is measured.
    f.harness.settle(300);
    QQuickItem* picture = partOf(card, "browse-card:picture");
    // Dividing the width on screen by the item's own width gives the scale in force, ancestors
    // included: a picture 100 wide has to cover 108 in the scene.
    EXPECT_NEAR(picture->mapRectToScene(picture->boundingRect()).width() / picture->width(), 1.08, 0.001);
    f.shot(test, "cards");
}

// A desktop card focused 280 ms asks for its details ahead of the click; a focus that moves on
// sooner asks nothing, nor does a title of the sources alone.
TEST(SearchScreens, AFocusedDesktopCardPrefetchesItsDetailsAfter280ms)
{
    SearchWorld world;
    auto http = std::make_shared<HttpClient>();
    RecordingReporter reporter;
    LiveScreensFixture f(AppSurface::desktop,
                         std::make_shared<LiveCatalogStore>(CatalogStoreBase::fixedDirectory(world.dir.path())),
                         oneSource, world.overrides(http, reporter));
    ASSERT_TRUE(f.harness.loadData(searchScene("desktop", "harbour"), {}, QSize(1280, 800)))
        << qPrintable(f.harness.errors());
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("search:tv:9201"); }));
    const auto asked = [&](const QString& path) { return world.server.requestCount(path); };

    f.find("search:movie:9101")->forceActiveFocus();
    // The focus leaves after 200 ms, 80 short of the limit. The 400 ms that follow would carry a
    // timer still running for the first card well past 280, so a count of zero shows that moving
    // on cancelled it.
    f.advance(200);
    f.find("search:local:a:m2")->forceActiveFocus();
    f.advance(400);
    // Gives a request sent by mistake the time to reach the server; without it the zero below
    // could merely mean that nothing had arrived yet.
    f.harness.settle(50);
    EXPECT_EQ(asked("/tmdb/movie/9101"), 0);

    f.find("search:tv:9201")->forceActiveFocus();
    // Steps to both sides of the limit: nothing has been asked at 279 ms, and one more millisecond
    // sets off the requests.
    f.advance(279);
    EXPECT_EQ(asked("/tmdb/tv/9201"), 0);
    f.advance(1);
    // The details, then the logo (the same title with its images).
    ASSERT_TRUE(f.waitUntil([&] { return asked("/tmdb/tv/9201") == 2; }));
    // Two requests went to the same path, so the count alone does not tell them apart. The
    // recorded query shows that one of them asked for the images.
    const QList<test::RecordedRequest> requests = world.server.requests();
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [](const test::RecordedRequest& r) {
        return r.path == "/tmdb/tv/9201" && r.queryValue("append_to_response") == "images";
    }));
}

namespace {

// The search fails outside its two sides (here the use case itself cannot be made) until told.
std::shared_ptr<bool> gBroken;
// Stands in for the function that makes the search use case. It reads the shared flag each time it
// is called, so the same override fails at first and works once the flag is cleared. The flag has
// to be set beforehand, as it is dereferenced without a check.
std::shared_ptr<const CatalogSearchUseCase> brokenUntilMended(Ref& ref, std::shared_ptr<TmdbClient> tmdb,
                                                              std::shared_ptr<SourceSearchIndexStore> index)
{
    (void)ref;
    if (*gBroken)
        throw std::runtime_error("settings unreadable");
    return std::make_shared<const CatalogSearchUseCase>(std::move(tmdb), std::move(index));
}

} // namespace

TEST(SearchScreens, AFailedSearchSaysSoAndRetryRunsItAgain)
{
    for (const char* surface : {"desktop", "mobile", "tv"}) {
        SCOPED_TRACE(surface);
        SearchWorld world;
        auto http = std::make_shared<HttpClient>();
        RecordingReporter reporter;
        // A new flag for each surface puts the failure back in place after the previous pass has
        // mended it.
        gBroken = std::make_shared<bool>(true);
        auto tmdb = std::make_shared<TmdbProxyClient>(http, QString::fromLatin1(world.server.origin()), reporter);
        std::shared_ptr<SourceSearchIndexStore> index = world.index;
        std::vector<Override> overrides = world.overrides(http, reporter);
        // Added to the world's overrides, which stay in force: once mended, the use case searches
        // the same index and server as in the other tests, so the retry can bring real results.
        overrides.push_back(catalogSearchUseCaseSource.overrideWith(
            [tmdb, index](Ref& ref) { return brokenUntilMended(ref, tmdb, index); }));
        const AppSurface kind = QLatin1String(surface) == QLatin1String("tv")        ? AppSurface::tv
                                : QLatin1String(surface) == QLatin1String("desktop") ? AppSurface::desktop
                                                                                     : AppSurface::mobile;
        LiveScreensFixture f(kind,
                             std::make_shared<LiveCatalogStore>(CatalogStoreBase::fixedDirectory(world.dir.path())),
                             oneSource, std::move(overrides));
        const bool tv = kind == AppSurface::tv;
        ASSERT_TRUE(useSurface(f, surface));
        // On TV the query is typed on the page, so the failure comes while the keyboard has the focus.
        ASSERT_TRUE(f.harness.loadData(searchScene(surface, tv ? "" : "harbour"), {}, QSize(1280, 720)))
            << qPrintable(f.harness.errors());
        // Typing goes to the item with the focus, so the page must have given it to something
        // first. The step of 320 ms then lets the typed query settle, which starts the search that
        // fails.
        if (tv) {
            ASSERT_TRUE(f.waitUntil([&] { return f.harness.window()->activeFocusItem() != nullptr; }));
            f.harness.typeText(QStringLiteral("harbour"));
            f.advance(320);
        }
        const QString panel = tv ? "tv-search:error" : "search:error";
        ASSERT_TRUE(f.waitUntil([&] { return f.visible(panel); })) << qPrintable(f.harness.errors());
        EXPECT_EQ(QQmlProperty::read(f.find(panel), "title").toString(), "Search unavailable");
        f.harness.settle(100);
        f.shot("SearchScreens.AFailedSearchSaysSoAndRetryRunsItAgain", QString::fromLatin1(surface) + "-error");
        *gBroken = false;
        // The flag was cleared just before this. It is a plain bool that nothing observes, so
        // clearing it does not start a search; results can come only once the retry makes the use
        // case again.
        QQuickItem* retry = f.find(tv ? "tv-search:retry" : "search:retry");
        ASSERT_TRUE(retry);
        if (tv) {
            // The failure takes the focus from the keyboard, so OK retries at once.
            const auto focusedName = [&] {
                QQuickItem* item = f.harness.window()->activeFocusItem();
                return item ? item->objectName() : QString();
            };
            ASSERT_TRUE(f.waitUntil([&] { return focusedName() == "tv-search:retry"; })) << qPrintable(focusedName());
            f.harness.sendKey(Qt::Key_Return);
        } else {
            // On the desktop and the phone the button's signal is raised directly, so this step
            // depends neither on where the button lies nor on the focus.
            QMetaObject::invokeMethod(retry, "activated");
        }
        ASSERT_TRUE(f.waitUntil([&] { return f.visible(tv ? "tv-search:movies" : "search:movies"); }))
            << qPrintable(f.harness.errors());
    }
}

// On TV the keyboard types the query by arrow keys and Enter, a hardware keyboard types
// through the page, the results follow 320 ms after the last key and are reached by keys.
TEST(SearchScreens, OnTvTheKeyboardTypesByArrowKeysAndTheResultsAreReachedByKeys)
{
    const QString test = QStringLiteral("SearchScreens.OnTvTheKeyboardTypesByArrowKeysAndTheResultsAreReachedByKeys");
    SearchWorld world;
    auto http = std::make_shared<HttpClient>();
    RecordingReporter reporter;
    LiveScreensFixture f(AppSurface::tv,
                         std::make_shared<LiveCatalogStore>(CatalogStoreBase::fixedDirectory(world.dir.path())),
                         oneSource, world.overrides(http, reporter));
    ASSERT_TRUE(f.harness.loadData(searchScene("tv", ""), {}, QSize(1280, 720))) << qPrintable(f.harness.errors());
    // Gives an empty name when nothing has the focus, so the waits below can poll it from the
    // moment the page appears.
    const auto focusedName = [&] {
        QQuickItem* item = f.harness.window()->activeFocusItem();
        return item ? item->objectName() : QString();
    };
    ASSERT_TRUE(f.waitUntil([&] { return focusedName() == "kb:A"; })) << qPrintable(focusedName());
    // This is the page's own query object and not a copy, so what the keys did can be read from it
    // and later text can be typed through it.
    auto* query = qobject_cast<TvSearchModel*>(f.find("tv-search-page")->property("query").value<QObject*>());
    ASSERT_TRUE(query);
    f.shot(test, "idle");

    // H is down one row and right one key from A; then A, R, B.
    struct Step {
        Qt::Key key;
        const char* focused;
    } steps[] = {{Qt::Key_Down, "kb:G"}, {Qt::Key_Right, "kb:H"}, {Qt::Key_Return, "kb:H"},
                 {Qt::Key_Up, "kb:B"},   {Qt::Key_Left, "kb:A"},  {Qt::Key_Return, "kb:A"}};
    // The focus is asserted after each key, since a wrong step would make the later ones start
    // from the wrong place. Down from A lands on G, so a row holds six letters. Return on H types
    // h, Return on A types a, and the focus stays on the key that was pressed.
    for (const Step& step : steps) {
        f.harness.sendKey(step.key);
        f.harness.settle(2);
        ASSERT_EQ(focusedName(), QString::fromLatin1(step.focused)) << "after key " << step.key;
    }
    EXPECT_EQ(query->text(), "ha");
    // The hardware keyboard: capitals come lower-cased; a second blank and Control+letter are not typed.
    f.harness.typeText(QStringLiteral("RB"));
    f.harness.sendKey(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(query->text(), "harb");
    // Text and committed query are separate: the text holds "harb" at once, while the results
    // still follow the old, empty query until the wait has run out. The page already shows its
    // loading state in the meantime.
    EXPECT_TRUE(query->settling());
    f.advance(319);
    EXPECT_EQ(query->committedQuery(), "");
    EXPECT_TRUE(f.visible("tv-search:loading"));
    f.shot(test, "typing");
    // Three more letters come one millisecond before the wait would have ended. The full 320 ms
    // after them commits the whole word "harbour", and the half-typed "harb" is not committed on
    // the way.
    f.harness.typeText(QStringLiteral("OUR"));
    f.advance(320);
    EXPECT_EQ(query->committedQuery(), "harbour");
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("tv-search:movies"); })) << qPrintable(f.harness.errors());
    EXPECT_EQ(textOf(f, "tv-search:title"), "Results for \"harbour\"");
    EXPECT_TRUE(f.visible("tv-search:series"));
    f.harness.settle(200);
    f.shot(test, "results");

    // Right from the keyboard's last column reaches the first result.
    for (int i = 0; i < 7 && !focusedName().startsWith("search:"); ++i) {
        // The loop stops as soon as the focus is on a result. Its bound of seven presses ends the
        // test with a readable failure if the focus stays caught in the keyboard.
        f.harness.sendKey(Qt::Key_Right);
        f.harness.settle(2);
    }
    ASSERT_TRUE(focusedName().startsWith("search:")) << qPrintable(focusedName());
    // Down from a film reaches the series under it, not the keyboard's last keys beside it; Up
    // comes back.
    const QString film = focusedName();
    f.harness.sendKey(Qt::Key_Down);
    f.harness.settle(2);
    // The check is on the container and not on a particular card: whichever series takes the focus
    // will do, as long as it lies in the series section.
    EXPECT_TRUE(f.find("tv-search:series")->isAncestorOf(f.harness.window()->activeFocusItem()))
        << qPrintable(focusedName());
    f.harness.sendKey(Qt::Key_Up);
    f.harness.settle(2);
    // Up has to return to the very film the focus came from, not merely to some film.
    ASSERT_EQ(focusedName(), film);
    f.harness.sendKey(Qt::Key_Return);
    ASSERT_EQ(opened(f).size(), 1);
    // Cuts off the seven characters of "search:", so that an object name such as search:movie:9101
    // is compared as movie:9101, the id that the navigator records.
    EXPECT_EQ(opened(f).first(), focusedName().mid(7));
    f.harness.settle(300);
    f.shot(test, "result-focused");

    // The keyboard's clear empties the query at once.
    query->clear();
    f.harness.settle(2);
    // No clock step precedes this check: clearing skips the 320 ms wait that typing goes through,
    // and the old films leave the page with it.
    EXPECT_EQ(query->committedQuery(), "");
    EXPECT_FALSE(f.visible("tv-search:movies"));

    // Nothing found.
    world.server.route("GET", "/tmdb/search/multi", FakeResponse::json(R"({"results": []})"));
    // Text added through the model goes through the same wait as typed keys, hence the clock step
    // before the message is expected.
    query->appendText("zzzz");
    f.advance(320);
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("tv-search:no-results"); })) << qPrintable(f.harness.errors());
    EXPECT_EQ(QQmlProperty::read(f.find("tv-search:no-results"), "message").toString(),
              "No content matches this search.");
    f.harness.settle(100);
    f.shot(test, "no-results");
}

// An add-on card opens what the search finds for its IMDb id: the first film, else the first
// series; nothing when the search finds nothing or the card's screen has gone.
TEST(SearchScreens, TheFirstResultOfASearchOpensWhileItsScreenIsShown)
{
    SearchWorld world;
    auto http = std::make_shared<HttpClient>();
    RecordingReporter reporter;
    LiveScreensFixture f(AppSurface::desktop,
                         std::make_shared<LiveCatalogStore>(CatalogStoreBase::fixedDirectory(world.dir.path())),
                         oneSource, world.overrides(http, reporter));
    // The first answer holds a film and a series, so it shows that the film is preferred. The
    // second has no film, so the series is taken, and the third is a server failure.
    world.server.route("GET", "/tmdb/find/tt0000001", FakeResponse::json(R"({
        "movie_results": [{"media_type": "movie", "id": 9102, "title": "The Copper Harbour"}],
        "tv_results": [{"media_type": "tv", "id": 9201, "name": "The Hidden Harbour"}]})"));
    world.server.route("GET", "/tmdb/find/tt0000002", FakeResponse::json(R"({"movie_results": [],
        "tv_results": [{"media_type": "tv", "id": 9201, "name": "The Hidden Harbour"}]})"));
    world.server.route("GET", "/tmdb/find/tt0000003", FakeResponse::json("{}", 503));
    QStringList opened;
    bool shown = true;
    // Runs one lookup to its end. The callbacks refer to local variables of the test, which is
    // sound because the call blocks until the task has finished. The mounted callback reads the
    // flag when it is called, so a test can make the screen go away between two lookups.
    const auto openFor = [&](const char* id) {
        SearchResultScreen screen;
        screen.mounted = [&shown] { return shown; };
        screen.open = [&opened](CatalogItem item) { opened << item.id; };
        test::waitFor(openFirstSearchResult(f.container.get(), QString::fromLatin1(id), std::move(screen)));
    };

    openFor("tt0000001");
    EXPECT_EQ(opened, QStringList{"movie:9102"});
    openFor("tt0000002");
    EXPECT_EQ(opened, (QStringList{"movie:9102", "tv:9201"}));
    // A failed lookup opens nothing and raises nothing to the caller: the list keeps its two
    // entries.
    openFor("tt0000003");
    EXPECT_EQ(opened.size(), 2);
    // The same id opened a series a moment ago. With the screen gone its result is dropped, so the
    // list stays at two.
    shown = false;
    openFor("tt0000002");
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(world.server.requestCount("/tmdb/find/tt0000002"), 1); // the result of a minute ago
}

// Before anything is typed the TV page shows the home's trending titles, reached by keys and
// opened as any title; when nothing matches they stay under the message.
TEST(SearchScreens, OnTvTheTrendingTitlesShowBeforeTypingAndWhenNothingMatches)
{
    const QString test = QStringLiteral("SearchScreens.OnTvTheTrendingTitlesShowBeforeTypingAndWhenNothingMatches");
    SearchWorld world;
    auto http = std::make_shared<HttpClient>();
    RecordingReporter reporter;
    // Makes a metadata title for the home rows. Its type is the part of the id before the first
    // colon: "tv:502" gives "tv".
    const auto card = [](const QString& id, const QString& title) {
        CatalogItem item;
        item.id = id;
        item.title = title;
        item.source = QStringLiteral("tmdb");
        item.mediaType = id.section(QLatin1Char(':'), 0, 0);
        item.year = QStringLiteral("2024");
        return item;
    };
    // Two rows, of which the page must take just the one with the id "trending". The film in the
    // other row is there to show up if the wrong row, or both of them, were used.
    const QList<CatalogRow> rows{
        {QStringLiteral("movies"), QStringLiteral("Movies"), {card("movie:1", "Not Trending")}},
        {QStringLiteral("trending"),
         QStringLiteral("Trending"),
         {card("movie:501", "Northern Lights"), card("tv:502", "Harbour Days"), card("movie:503", "Quiet Roads")}}};
    std::vector<Override> overrides = world.overrides(http, reporter);
    // Supplies the home rows as data that has already loaded, so the page needs no home screen and
    // no further request to show them.
    overrides.push_back(searchHomeRowsSource.overrideWithValue(AsyncValue<QList<CatalogRow>>::data(rows)));
    LiveScreensFixture f(AppSurface::tv,
                         std::make_shared<LiveCatalogStore>(CatalogStoreBase::fixedDirectory(world.dir.path())),
                         oneSource, std::move(overrides));
    ASSERT_TRUE(useSurface(f, "tv"));
    ASSERT_TRUE(f.harness.loadData(searchScene("tv", ""), {}, QSize(1280, 720))) << qPrintable(f.harness.errors());
    const auto focusedName = [&] {
        QQuickItem* item = f.harness.window()->activeFocusItem();
        return item ? item->objectName() : QString();
    };
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("tv-search:trending-list"); })) << qPrintable(f.harness.errors());
    EXPECT_EQ(textOf(f, "tv-search:trending-title"), "Trending");
    EXPECT_FALSE(f.visible("tv-search:trending-message"));
    EXPECT_TRUE(f.visible("search:movie:501"));
    EXPECT_TRUE(f.visible("search:tv:502"));
    EXPECT_FALSE(f.visible("search:movie:1"));
    // The trending titles do not draw the focus to themselves; the page still begins on the
    // keyboard's first key.
    ASSERT_TRUE(f.waitUntil([&] { return focusedName() == "kb:A"; })) << qPrintable(focusedName());
    f.harness.settle(200);
    f.shot(test, "idle");

    // Right from the keyboard reaches the first title, which opens as any title does.
    for (int i = 0; i < 7 && !focusedName().startsWith("search:"); ++i) {
        f.harness.sendKey(Qt::Key_Right);
        f.harness.settle(2);
    }
    EXPECT_EQ(focusedName(), "search:movie:501");
    f.harness.sendKey(Qt::Key_Return);
    // The word "content" shows that a trending title is opened through openContentItem, whereas a
    // search result goes through openSearchResult and is recorded by its bare id.
    EXPECT_EQ(opened(f), QStringList{"content movie:501"});

    // Nothing matches: the message, the trending titles under it, in French too.
    world.server.route("GET", "/tmdb/search/multi", FakeResponse::json(R"({"results": []})"));
    auto* query = qobject_cast<TvSearchModel*>(f.find("tv-search-page")->property("query").value<QObject*>());
    ASSERT_TRUE(query);
    query->appendText("zzzz");
    // The trending titles leave as soon as something is typed, before the query is committed. They
    // return once the search has come back empty.
    EXPECT_FALSE(f.visible("tv-search:trending"));
    f.advance(320);
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("tv-search:trending-message"); })) << qPrintable(f.harness.errors());
    EXPECT_EQ(textOf(f, "tv-search:trending-message"), "No content matches this search.");
    EXPECT_TRUE(f.visible("search:tv:502"));
    // The two forms of the message exclude each other: with trending titles at hand it stands
    // above them, and the plain no-results panel stays away.
    EXPECT_FALSE(f.visible("tv-search:no-results"));
    AppLanguage::of(f.harness.engine()).setLanguage(OstrelLocale::fr);
    f.harness.settle(200);
    // The texts follow the new language on the page as it stands, with the query and its empty
    // result kept.
    EXPECT_EQ(textOf(f, "tv-search:trending-title"), "Tendances");
    EXPECT_EQ(textOf(f, "tv-search:trending-message"), "Aucun contenu ne correspond à cette recherche.");
    f.shot(test, "no-results-fr");
}

// The type-ahead's rules by themselves: blanks, releases and modifiers.
TEST(SearchScreens, TheTvTypeAheadKeepsOneBlankBetweenWordsAndLeavesOtherKeysAlone)
{
    // The model is used without a window. The return value of typeAheadKey tells whether it took
    // the key: false leaves the key to others, while true does not promise that the text changed.
    TvSearchModel model;
    // A blank at the start is taken but not added, so a query cannot begin with one by typing.
    EXPECT_TRUE(model.typeAheadKey(Qt::Key_Space, " ", Qt::NoModifier));
    EXPECT_EQ(model.text(), "");
    EXPECT_TRUE(model.typeAheadKey(Qt::Key_Backspace, "", Qt::NoModifier)); // handled, nothing to delete
    EXPECT_TRUE(model.typeAheadKey(Qt::Key_A, "A", Qt::ShiftModifier));
    // The first blank after a letter is kept and the second is swallowed, though both are reported
    // as handled: "a" and two blanks give "a ".
    EXPECT_TRUE(model.typeAheadKey(Qt::Key_Space, " ", Qt::NoModifier));
    EXPECT_TRUE(model.typeAheadKey(Qt::Key_Space, " ", Qt::NoModifier));
    EXPECT_EQ(model.text(), "a ");
    // A letter held with Control, Alt or Meta is a shortcut and is left alone; Shift, used above,
    // merely makes a capital, which is stored in lower case.
    EXPECT_FALSE(model.typeAheadKey(Qt::Key_F, "f", Qt::ControlModifier));
    EXPECT_FALSE(model.typeAheadKey(Qt::Key_F, "f", Qt::AltModifier));
    EXPECT_FALSE(model.typeAheadKey(Qt::Key_F, "f", Qt::MetaModifier));
    EXPECT_FALSE(model.typeAheadKey(Qt::Key_B, "b", Qt::NoModifier, true));
    // Escape carries a control character as its text, so having text is not enough for a key to be
    // typed. The arrow has no text and is left for moving the focus.
    EXPECT_FALSE(model.typeAheadKey(Qt::Key_Escape, "\x1b", Qt::NoModifier));
    EXPECT_FALSE(model.typeAheadKey(Qt::Key_Left, "", Qt::NoModifier));
    // Accented letters are typed too, and their capitals are lowered like the plain ones: "É" is
    // stored as "é".
    EXPECT_TRUE(model.typeAheadKey(Qt::Key_Eacute, "É", Qt::NoModifier));
    EXPECT_EQ(model.text(), "a é");
    // Backspace takes off the last character alone, so the blank before it stays.
    EXPECT_TRUE(model.typeAheadKey(Qt::Key_Backspace, "", Qt::NoModifier));
    EXPECT_EQ(model.text(), "a ");
    // A new route query replaces what was typed, trimmed for the results.
    model.setInitialQuery("  dune ");
    // The text keeps the route's query exactly as given, blanks included, while the committed
    // query is trimmed and set at once, without the wait that typing has.
    EXPECT_EQ(model.text(), "  dune ");
    EXPECT_EQ(model.committedQuery(), "dune");
}
