// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/account_session.h"
#include "account/user_data_stores.h"
#include "clock/fake_clock.h"
#include "core/app_language.h"
#include "core/app_services.h"
#include "core/enum_text.h"
#include "design_context.h"
#include "design_theme.h"
#include "home/home_feed.h"
#include "home/home_model.h"
#include "home/tests/home_scene.h"
#include "http/http_client.h"
#include "launcher/playback_progress.h"
#include "preferences/preferences.h"
#include "scroll_memory.h"
#include "settings/settings_state.h"
#include "sources/source_ops_state.h"
#include "sources/source_state.h"
#include "state/state_container.h"
#include "storage/catalog_state.h"
#include "storage/source_search_index_store.h"
#include "support/fake_http_server.h"
#include "support/qml_harness.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/test_gate.h"
#include "support/wait_for.h"
#include "sync/user_data_records.h"
#include "titles/tmdb_proxy_client.h"
#include "titles_state/metadata_holders.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest/QTest>

#include <QEasingCurve>
#include <QJSValue>

#include <algorithm>
#include <array>
#include <functional>
#include <tuple>

using namespace ostrel;
using test::FakeResponse;

namespace {

LocalSettings gHomeSettings;

class HomeSettingsNotifier : public SettingsNotifier {
protected:
    QCoro::Task<LocalSettings> build(Ref) override { co_return std::as_const(gHomeSettings); }
};

QString gAddonBase;
// The sources the banner says need a look; none unless a test sets them.
SourceRecordList gSourceIssues;
// The progress the continue row reads, held at the gate as a real store's read would be.
QList<WatchProgressRecord> gProgress;
test::TestGate gProgressGate{true};

QCoro::Task<QList<WatchProgressRecord>> heldProgress(Ref ref)
{
    if (!ref.watch(accountSessionState) || !ref.watch(activeProfileState))
        co_return {};
    co_await gProgressGate.wait();
    const QList<WatchProgressRecord> records = gProgress;
    co_return records;
}

QCoro::Task<SourceRecordList> oneSource()
{
    SourceRecord addon;
    addon.id = QStringLiteral("a1");
    addon.name = QStringLiteral("Cinema");
    addon.type = SourceKind::stremio();
    addon.isActive = true;
    addon.configValues = {{QStringLiteral("baseUrl"), gAddonBase}};
    co_return SourceRecordList{test::homePanel(), addon};
}

CatalogEntry film(int n, MediaKind kind = MediaKind::movie)
{
    return test::homePanelEntry(
        n, kind, kind == MediaKind::movie ? QStringLiteral("Local film %1") : QStringLiteral("Local series %1"),
        2000 + n);
}

struct HomeScreenFixture {
    explicit HomeScreenFixture(const char* surface, bool feedAnswers)
        : surfaceName(surface)
    {
        gHomeSettings = LocalSettings{};
        for (const char* kind : {"all", "movie", "tv"}) {
            const QString k = QString::fromLatin1(kind);
            const int first = k == "all" ? 100 : k == "movie" ? 200 : 300;
            server.route(
                "GET", "/tmdb/trending/" + k + "/week",
                feedAnswers ? FakeResponse::json(test::trendingPage(k, first, 12, QStringLiteral("Trending %1"), false))
                            : FakeResponse::json("{}", 503));
        }
        gAddonBase = QString::fromLatin1(server.origin()) + QStringLiteral("/addon");
        server.route("GET", "/addon/manifest.json",
                     FakeResponse::json(R"({"id": "a", "name": "Cinema", "version": "1", "resources": ["catalog"],
                                            "catalogs": [{"type": "movie", "id": "top", "name": "Popular"}]})"));
        server.route("GET", "/addon/catalog/movie/top.json",
                     FakeResponse::json(R"({"metas": [{"id": "tt0000001", "type": "movie", "name": "Add-on film",
                                                       "year": 1921}]})"));
        store = std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(dir.path()));
        QList<CatalogEntry> entries;
        for (int i = 1; i <= 8; ++i)
            entries << film(i) << film(i, MediaKind::series);
        test::fillHomePanelIndex(*store, entries);

        services = std::make_unique<AppServices>(
            AppServices{preferences, clock, scheduler, reporter, http, nullptr, nullptr, nullptr});
        std::shared_ptr<TmdbClient> client =
            std::make_shared<TmdbProxyClient>(http, QString::fromLatin1(server.origin()), reporter);
        std::vector<Override> overrides = test::homeSceneOverrides(
            &preferences, store, oneSource, [] { return std::make_shared<HomeSettingsNotifier>(); }, client,
            dir.file("ostrel_sync.db"));
        if (!gSourceIssues.isEmpty())
            overrides.push_back(unacknowledgedSourceIssues.overrideWithValue(gSourceIssues));
        if (!gProgress.isEmpty())
            overrides.push_back(continueWatchingSource.overrideWith([](Ref& ref) { return heldProgress(ref); }));
        container = std::make_unique<StateContainer>(scheduler, std::move(overrides), FailureObserver{},
                                                     ContainerServices::of(*services));
        container->attach(harness.engine());
        DesignContext::of(&harness.engine())->useTime(clock, scheduler);
        AppLanguage::of(harness.engine()).setLanguage(OstrelLocale::en);
    }
    ~HomeScreenFixture() { test::waitFor(store->closeStoreDatabase()); }

    // On TV inside the focus shell that steers the arrow keys, as the TV frame lays pages out.
    bool load(QSize size)
    {
        if (surfaceName != QLatin1String("tv"))
            return harness.load(QUrl(QStringLiteral("qrc:/Ostrel/Home/qml/HomeScreen.qml")),
                                {{QStringLiteral("route"), QVariantMap{{QStringLiteral("surface"), surfaceName}}}},
                                size);
        if (!harness.loadData(R"(
            import QtQuick
            import Ostrel.Design.Focus
            Rectangle {
                color: "#0E1018"
                TvFocusShell {
                    anchors.fill: parent
                    tv: true
                    RegionFocusGroup {
                        anchors.fill: parent
                        Loader {
                            objectName: "page-loader"
                            anchors.fill: parent
                            focus: true
                            source: "qrc:/Ostrel/Home/qml/HomeScreen.qml"
                            onLoaded: { item.route = { surface: "tv", navigator: navigator }; forceActiveFocus() }
                        }
                    }
                    // Records what the page opens, as the shell's router would show it.
                    QtObject {
                        id: navigator
                        objectName: "navigator"
                        readonly property string surface: "tv"
                        property var opened: []
                        function openContentItem(item, title, pageKey) { navigator.opened = navigator.opened.concat([item.id]) }
                        function goOrPushShellRoute(location) {}
                        function push(location) {}
                    }
                }
            })",
                              {}, size))
            return false;
        harness.settle();
        QObject* loader = harness.find<QObject>(QStringLiteral("page-loader"));
        return loader && loader->property("status").toInt() == 1;
    }
    // The desktop or phone home under a navigator that records the shell routes it is sent to.
    bool loadWithNavigator(QSize size)
    {
        return harness.loadData(QStringLiteral(R"(
            import QtQuick
            Item {
                QtObject {
                    id: navigator
                    objectName: "navigator"
                    readonly property string surface: "%1"
                    property var routes: []
                    property var opened: []
                    property var tags: []
                    function openContentItem(item, heroTag, pageKey) {
                        navigator.opened = navigator.opened.concat([item.id])
                        navigator.tags = navigator.tags.concat([heroTag])
                    }
                    function goOrPushShellRoute(location) { navigator.routes = navigator.routes.concat([location]) }
                    function push(location) {}
                }
                Loader {
                    anchors.fill: parent
                    source: "qrc:/Ostrel/Home/qml/HomeScreen.qml"
                    onLoaded: item.route = { surface: "%1", navigator: navigator }
                }
            })")
                                    .arg(surfaceName)
                                    .toUtf8(),
                                {}, size);
    }
    void signIn(bool restoredOffline = false)
    {
        container->notifier(accountSessionState)
            .setSession(AccountSession{AccountUser{"acc-1", std::nullopt}, restoredOffline, restoredOffline});
        AccountProfile profile;
        profile.id = QStringLiteral("prof-1");
        container->notifier(activeProfileState).setState(profile);
    }
    // Each title has a logo of its own, named by its id.
    void serveLogos()
    {
        for (const char* kind : {"movie", "tv"})
            server.route(
                "GET", QStringLiteral("/tmdb/%1/*").arg(QLatin1String(kind)), [](const test::RecordedRequest& r) {
                    const QString id = r.path.section(QLatin1Char('/'), -1);
                    return FakeResponse::json(
                        QJsonDocument(
                            QJsonObject{{"images", QJsonObject{{"logos", QJsonArray{QJsonObject{
                                                                             {"file_path", "/logo-" + id + ".png"},
                                                                             {"iso_639_1", "en"}}}}}}})
                            .toJson());
                });
    }
    QQuickItem* find(const QString& name) { return harness.find<QQuickItem>(name); }
    bool visible(const QString& name)
    {
        QQuickItem* item = find(name);
        return item && item->isVisible();
    }
    bool waitUntil(const std::function<bool()>& condition)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > 20000)
                return false;
            harness.settle(5);
        }
        return true;
    }
    void shot(const QString& test, const QString& name)
    {
        const QString folder = QStringLiteral(OSTREL_SCREENSHOT_DIR) + QLatin1Char('/') + test;
        QDir().mkpath(folder);
        harness.savePng(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    QString surfaceName;
    test::TempDir dir;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    Preferences preferences{dir.file("prefs.json"), scheduler, clock};
    test::FakeHttpServer server;
    test::RecordingReporter reporter;
    std::shared_ptr<HttpClient> http = std::make_shared<HttpClient>();
    std::shared_ptr<SourceSearchIndexStore> store;
    std::unique_ptr<AppServices> services;
    test::QmlHarness harness;
    std::unique_ptr<StateContainer> container;
};

} // namespace

// On a phone the hero's poster and the rows' poster tiles open their title with the tag of their
// picture, by which it flies to the title's page: the hero's by the title's id, a tile's by its
// row, its place and the id.
TEST(HomeScreen, OnAPhoneTheHerosPosterAndTheRowsTilesOpenTheirTitleWithTheirPicturesTag)
{
    HomeScreenFixture f("mobile", true);
    // Titles with pictures: on a phone the hero shows its poster.
    for (const char* kind : {"all", "movie", "tv"}) {
        const QString k = QString::fromLatin1(kind);
        const int first = k == "all" ? 100 : k == "movie" ? 200 : 300;
        f.server.route("GET", "/tmdb/trending/" + k + "/week",
                       FakeResponse::json(test::trendingPage(k, first, 12, QStringLiteral("Trending %1"), true)));
    }
    ASSERT_TRUE(f.loadWithNavigator({420, 860})) << f.harness.errors().toStdString();
    ASSERT_TRUE(f.waitUntil([&] {
        return f.visible("mobile-hero:image") && f.visible("home:row:trending") && f.visible("home:row:movies");
    }));
    f.harness.settle(300);
    QObject* navigator = f.harness.find<QObject>(QStringLiteral("navigator"));
    ASSERT_TRUE(navigator);
    // The first tile of a row, by its place in the row.
    const auto firstTile = [&](const QString& row) -> QQuickItem* {
        QQuickItem* found = nullptr;
        const std::function<void(QQuickItem*)> look = [&](QQuickItem* at) {
            for (QQuickItem* child : at->childItems()) {
                if (!found && child->objectName().startsWith(QLatin1String("home-card:")) &&
                    child->property("index").toInt() == 0 && child->isVisible())
                    found = child;
                look(child);
            }
        };
        look(f.find(row));
        return found;
    };
    const QString featured = f.find("mobile-hero")->property("item").toMap().value("id").toString();
    ASSERT_FALSE(featured.isEmpty());
    // The hero (no row), then the first tile of a poster row and of the top ten.
    const struct {
        QQuickItem* item;
        QString row;
    } cases[] = {
        {f.find("mobile-hero:image"), QString()},
        {firstTile("home:row:movies"), QStringLiteral("movies")},
        {firstTile("home:row:trending"), QStringLiteral("trending")},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.item) << c.row.toStdString();
        const QString id = c.row.isEmpty() ? featured : c.item->property("item").toMap().value("id").toString();
        const QString expected = c.row.isEmpty() ? "ostrel-hero-billboard-" + featured
                                                 : QStringLiteral("ostrel-hero-poster-%1-0-%2").arg(c.row, id);
        SCOPED_TRACE(expected.toStdString());
        const int before = navigator->property("opened").toStringList().size();
        // The row scrolled into view first.
        QQuickItem* scroll = f.find("home:scroll");
        auto* content = scroll->property("contentItem").value<QQuickItem*>();
        scroll->setProperty("contentY", std::max(0.0, c.item->mapToItem(content, QPointF(0, 0)).y() - 200));
        f.harness.settle(100);
        QTest::mouseClick(f.harness.window(), Qt::LeftButton, {},
                          c.item->mapToScene(QPointF(c.item->width() / 2, c.item->height() / 2)).toPoint());
        ASSERT_TRUE(f.waitUntil([&] { return navigator->property("opened").toStringList().size() > before; }));
        EXPECT_EQ(navigator->property("opened").toStringList().constLast(), id);
        EXPECT_EQ(navigator->property("tags").toStringList().constLast(), expected);
    }
    f.shot(QStringLiteral("home_phone_tags"), QStringLiteral("home"));
}

TEST(HomeScreen, ShowsTheHeroTheFeedAndTheRowsOfTheSourcesOnEverySurface)
{
    // Each surface has its own hero: its box, its title and its favourite control.
    struct Case {
        const char* surface;
        QSize size;
        const char* hero;
        const char* heroTitle;
        const char* titleProperty;
        const char* favorite;
        const char* card;
    };
    for (const Case& c : {Case{"desktop",
                               {1440, 900},
                               "desktop-hero",
                               "desktop-hero:title",
                               "title",
                               "desktop-hero:my-list",
                               "home-card:local:s1:vod:8"},
                          Case{"mobile",
                               {420, 860},
                               "mobile-hero",
                               "mobile-hero:title",
                               "text",
                               "mobile-hero:favorite",
                               "home-card:local:s1:vod:8"},
                          Case{"tv",
                               {1280, 720},
                               "home:billboard-fade",
                               "tv-hero:logo",
                               "title",
                               "hero:my-list",
                               "tv-card:local:s1:vod:8"}}) {
        SCOPED_TRACE(c.surface);
        HomeScreenFixture f(c.surface, true);
        ASSERT_TRUE(f.load(c.size)) << f.harness.errors().toStdString();
        ASSERT_TRUE(f.waitUntil([&] { return f.visible("home:row:local-series"); }));
        ASSERT_TRUE(f.waitUntil([&] { return f.visible(c.hero); }));
        EXPECT_TRUE(f.visible("home:row:trending"));
        EXPECT_TRUE(f.visible("home:row:movies"));
        EXPECT_TRUE(f.visible("home:row:local-movies"));
        EXPECT_TRUE(f.visible(c.card)); // the newest film first
        ASSERT_TRUE(f.waitUntil([&] { return f.visible("home:row:addon:a1:movie:top"); }));
        EXPECT_EQ(f.find("home:row:addon:a1:movie:top")->property("title").toString(), "Cinema · Popular");
        EXPECT_FALSE(f.visible("home:offline"));
        EXPECT_FALSE(f.visible("home:no_source_banner"));
        EXPECT_EQ(f.find(c.heroTitle)->property(c.titleProperty).toString(), "Trending 100");
        if (QLatin1String(c.surface) == QLatin1String("desktop")) {
            // Kind, year and rating under the title's logo.
            QQuickItem* meta = f.find(QStringLiteral("desktop-hero:meta"));
            ASSERT_TRUE(meta);
            EXPECT_EQ(meta->property("text").toString(), QStringLiteral("Series · 2024 · ★ 7.4"));
            AppLanguage::of(f.harness.engine()).setLanguage(OstrelLocale::fr);
            f.harness.settle(50);
            EXPECT_EQ(meta->property("text").toString(), QStringLiteral("Série · 2024 · ★ 7,4"));
            AppLanguage::of(f.harness.engine()).setLanguage(OstrelLocale::en);
            QQuickItem* heroTitle = f.find(c.heroTitle);
            EXPECT_GE(meta->mapToScene({0, 0}).y(), heroTitle->mapToScene({0, heroTitle->height()}).y() - 0.5);
        }
        f.harness.settle(500);
        f.shot(QStringLiteral("home_screen"), QStringLiteral("%1_feed").arg(c.surface));

        // A star on the hero makes a favourites row; signed out it asks for an account instead.
        f.signIn();
        QMetaObject::invokeMethod(f.find(c.favorite), "clicked");
        ASSERT_TRUE(f.waitUntil([&] { return f.visible("home:row:favorites"); }));
        if (QLatin1String(c.surface) == QLatin1String("desktop"))
            EXPECT_EQ(f.find(c.favorite)->property("text").toString(), "Remove favorite");
        else
            EXPECT_EQ(f.find(c.favorite)->property("icon").toString(), "icon.check");
        f.harness.settle(300);
        f.shot(QStringLiteral("home_screen"), QStringLiteral("%1_favorite").arg(c.surface));
    }
}

TEST(HomeScreen, OnTvTheArrowsWalkTheHeroAndTheRowsBackReturnsToPlayAndOkOpens)
{
    HomeScreenFixture f("tv", true);
    ASSERT_TRUE(f.load({1280, 720})) << f.harness.errors().toStdString();
    ASSERT_TRUE(f.waitUntil([&] { return f.find("home:row:addon:a1:movie:top") != nullptr; }));
    ASSERT_TRUE(f.waitUntil([&] { return f.find("hero:play") && f.find("hero:play")->hasActiveFocus(); }));
    // The first title of the top ten is a series.
    EXPECT_EQ(f.find("hero:play")->property("text").toString(), "Episodes");
    EXPECT_EQ(f.find("hero:play")->property("icon").toString(), "icon.episodes");
    QQuickWindow* window = f.harness.window();
    // The card holding the focus, and the row it sits in.
    const auto focusedName = [&] {
        QQuickItem* item = window->activeFocusItem();
        return item ? item->objectName() : QStringLiteral("nothing");
    };
    const auto focusedRow = [&] {
        for (QQuickItem* item = window->activeFocusItem(); item; item = item->parentItem()) {
            if (item->objectName().startsWith(QLatin1String("home:row:")))
                return item->objectName();
        }
        return QStringLiteral("none");
    };
    const auto press = [&](Qt::Key key) {
        f.harness.sendKey(key);
        f.harness.settle(80);
    };

    // Down into the top ten, along it, down into the films under the card, on down the rows.
    press(Qt::Key_Down);
    ASSERT_TRUE(f.waitUntil([&] { return focusedName() == "tv-card:tv:100"; })) << qPrintable(focusedName());
    press(Qt::Key_Right);
    EXPECT_TRUE(f.waitUntil([&] { return focusedName() == "tv-card:movie:101"; })) << qPrintable(focusedName());
    press(Qt::Key_Down);
    EXPECT_TRUE(f.waitUntil([&] { return focusedRow() == "home:row:movies"; })) << qPrintable(focusedRow());
    const QStringList rowsDown{"home:row:series",       "home:row:genre:18",     "home:row:genre:35",
                               "home:row:local-movies", "home:row:local-series", "home:row:addon:a1:movie:top"};
    for (const QString& row : rowsDown) {
        press(Qt::Key_Down);
        EXPECT_TRUE(f.waitUntil([&] { return focusedRow() == row; })) << qPrintable(row + " ≠ " + focusedRow());
    }
    // The page follows the focus down.
    EXPECT_TRUE(f.waitUntil([&] { return f.find("tv-home:scroll")->property("contentY").toDouble() > 400; }));
    press(Qt::Key_Up);
    EXPECT_TRUE(f.waitUntil([&] { return focusedRow() == "home:row:local-series"; })) << qPrintable(focusedRow());

    // Along a row past the screen's edge, the row slides so the focused card stays in view.
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    ASSERT_TRUE(f.waitUntil([&] { return focusedRow() == "home:row:genre:35"; })) << qPrintable(focusedRow());
    for (int i = 0; i < 8; ++i)
        press(Qt::Key_Right);
    const auto inView = [&] {
        QQuickItem* far = window->activeFocusItem();
        if (!far || !far->objectName().startsWith(QLatin1String("tv-card:")))
            return false;
        const QRectF seen = far->mapRectToScene(QRectF(0, 0, far->width(), far->height()));
        return seen.left() >= 0 && seen.right() <= 1280;
    };
    EXPECT_TRUE(f.waitUntil(inView)) << qPrintable(focusedName());
    EXPECT_NE(focusedName(), "tv-card:tv:100");
    f.shot(QStringLiteral("home_screen"), QStringLiteral("tv_focus"));

    // The ranks: 1 to 9 are 190 wide, 10 is 240.
    EXPECT_EQ(f.find("tv-card:tv:100")->width(), 190);
    EXPECT_EQ(f.find("tv-card:tv:109")->width(), 240);

    // Back in a row goes up to the hero's Play, scrolled to the top.
    press(Qt::Key_Escape);
    ASSERT_TRUE(f.waitUntil([&] { return f.find("hero:play")->hasActiveFocus(); })) << qPrintable(focusedName());
    ASSERT_TRUE(f.waitUntil([&] { return f.find("tv-home:scroll")->property("contentY").toDouble() == 0; }));

    // Down and Up again; along the hero's controls.
    press(Qt::Key_Down);
    ASSERT_TRUE(f.waitUntil([&] { return focusedRow() == "home:row:trending"; })) << qPrintable(focusedRow());
    press(Qt::Key_Up);
    EXPECT_TRUE(f.waitUntil([&] { return f.find("hero:play")->hasActiveFocus(); })) << qPrintable(focusedName());
    press(Qt::Key_Right);
    EXPECT_TRUE(f.waitUntil([&] { return f.find("hero:my-list")->hasActiveFocus(); })) << qPrintable(focusedName());
    // The favourite is the round glyph alone, named for screen readers; Play is a labelled pill.
    QQuickItem* myList = f.find("hero:my-list");
    EXPECT_EQ(myList->width(), 52);
    EXPECT_EQ(myList->height(), 52);
    EXPECT_EQ(myList->property("text").toString(), "");
    EXPECT_EQ(myList->property("accessibleLabel").toString(), "Add to favorites");
    EXPECT_GT(f.find("hero:play")->width(), 52);
    EXPECT_TRUE(f.find("hero:play")->property("primary").toBool());

    // OK on a card opens its title.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    ASSERT_TRUE(f.waitUntil([&] { return focusedRow() == "home:row:movies"; })) << qPrintable(focusedRow());
    const QString opened = focusedName().mid(QStringLiteral("tv-card:").size());
    press(Qt::Key_Return);
    EXPECT_TRUE(f.waitUntil([&] {
        return f.harness.find<QObject>(QStringLiteral("navigator"))->property("opened").toStringList().contains(opened);
    })) << qPrintable(opened);
}

// A row's title lights while the focus is in the row; how far each row was slid comes back when
// the home is made again (as on a return from another section), and Down from the hero then
// lands on a card of the slid row that is in view.
TEST(HomeScreen, OnTvARowsTitleLightsWithTheFocusAndEachRowsOffsetComesBackWithTheHome)
{
    HomeScreenFixture f("tv", true);
    ASSERT_TRUE(f.load({1280, 720})) << f.harness.errors().toStdString();
    ASSERT_TRUE(f.waitUntil([&] { return f.find("home:row:series") != nullptr; }));
    ASSERT_TRUE(f.waitUntil([&] { return f.find("hero:play") && f.find("hero:play")->hasActiveFocus(); }));
    QQuickWindow* window = f.harness.window();
    const auto focusedName = [&] {
        QQuickItem* item = window->activeFocusItem();
        return item ? item->objectName() : QStringLiteral("nothing");
    };
    const auto press = [&](Qt::Key key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            f.harness.sendKey(key);
            f.harness.settle(80);
        }
    };
    const auto child = [&](const QString& row, const QString& name) -> QQuickItem* {
        QQuickItem* item = f.find(row);
        if (!item)
            return nullptr;
        for (QQuickItem* c : item->findChildren<QQuickItem*>())
            if (c->objectName() == name)
                return c;
        return nullptr;
    };
    const auto titleAlpha = [&](const char* row) {
        QQuickItem* title = child(QString::fromLatin1(row), QStringLiteral("focus-heading:title"));
        return title ? title->property("color").value<QColor>().alphaF() : -1.0;
    };
    const auto offsetOf = [&](const char* rowId) {
        QQuickItem* strip = f.find(QStringLiteral("tv-row-strip:") + QLatin1String(rowId));
        return strip ? strip->property("offset").toDouble() : -1.0;
    };

    // On the hero no row is lit; in the top ten its title alone is white, the change eased.
    for (const char* row : {"home:row:trending", "home:row:movies"})
        EXPECT_NEAR(titleAlpha(row), 0.70, 0.01) << row;
    press(Qt::Key_Down);
    ASSERT_TRUE(f.waitUntil([&] { return focusedName() == "tv-card:tv:100"; })) << qPrintable(focusedName());
    f.harness.settle(250);
    EXPECT_NEAR(titleAlpha("home:row:trending"), 1.0, 0.01);
    EXPECT_NEAR(titleAlpha("home:row:movies"), 0.70, 0.01);
    // A top-ten card is 190 by 225, its poster 150 wide at its right edge, grown while focused.
    QQuickItem* top = f.find("tv-card:tv:100");
    EXPECT_EQ(top->size(), QSizeF(190, 225));
    QQuickItem* poster = child("tv-card:tv:100", "home-card:poster");
    ASSERT_TRUE(poster);
    EXPECT_EQ(poster->size(), QSizeF(150, 225));
    EXPECT_EQ(poster->x() + poster->width(), 190);
    EXPECT_NEAR(poster->scale(), 1.08, 0.001);
    // It lifts on its shadow; the card beside it does not.
    for (const auto& [card, lifted] : {std::pair{"tv-card:tv:100", 1.0}, std::pair{"tv-card:movie:101", 0.0}}) {
        QQuickItem* shadow = child(QString::fromLatin1(card), QStringLiteral("home-card:shadow"));
        ASSERT_TRUE(shadow) << card;
        EXPECT_TRUE(shadow->isVisible()) << card;
        EXPECT_NEAR(shadow->opacity(), lifted, 0.001) << card;
    }
    // Without a poster: the kind's 40-wide icon, a television for a series, a film otherwise.
    for (const auto& [card, icon] :
         {std::pair{"tv-card:tv:100", "icon.live"}, std::pair{"tv-card:movie:101", "icon.film"}}) {
        QQuickItem* placeholder = child(QString::fromLatin1(card), QStringLiteral("home-card:placeholder"));
        ASSERT_TRUE(placeholder) << card;
        EXPECT_EQ(placeholder->property("name").toString(), QLatin1String(icon)) << card;
        EXPECT_EQ(placeholder->width(), 40) << card;
    }

    // Along the top ten, then down and along the films.
    press(Qt::Key_Right, 7);
    press(Qt::Key_Down);
    ASSERT_TRUE(f.waitUntil([&] { return focusedName().startsWith(QLatin1String("tv-card:movie:2")); }))
        << qPrintable(focusedName());
    press(Qt::Key_Right, 4);
    f.harness.settle(400);
    EXPECT_NEAR(titleAlpha("home:row:trending"), 0.70, 0.01);
    EXPECT_NEAR(titleAlpha("home:row:movies"), 1.0, 0.01);
    const double topOffset = offsetOf("trending");
    const double filmsOffset = offsetOf("movies");
    EXPECT_GT(topOffset, 100);
    EXPECT_GT(filmsOffset, 100);
    EXPECT_EQ(offsetOf("series"), 0);
    f.shot(QStringLiteral("OnTvRowOffsets"), QStringLiteral("before"));

    // The home is made again: each row stands where it was left, without sliding there.
    QObject* loader = f.harness.find<QObject>(QStringLiteral("page-loader"));
    const QVariant source = loader->property("source");
    loader->setProperty("source", QString());
    f.harness.settle(50);
    loader->setProperty("source", source);
    ASSERT_TRUE(f.waitUntil([&] { return f.find("home:row:series") && f.find("hero:play"); }));
    // The shell hands the page its focus as on any return; here straight to the hero.
    if (!f.find("hero:play")->hasActiveFocus())
        QMetaObject::invokeMethod(f.find("tv-home"), "focusHero");
    ASSERT_TRUE(f.waitUntil([&] { return f.find("hero:play")->hasActiveFocus(); })) << qPrintable(focusedName());
    EXPECT_NEAR(offsetOf("trending"), topOffset, 0.5);
    EXPECT_NEAR(offsetOf("movies"), filmsOffset, 0.5);
    EXPECT_EQ(offsetOf("series"), 0);
    f.shot(QStringLiteral("OnTvRowOffsets"), QStringLiteral("again"));

    // Down from Play lands on a card of the slid top ten that is in view, not on its first.
    press(Qt::Key_Down);
    ASSERT_TRUE(f.waitUntil([&] { return focusedName().startsWith(QLatin1String("tv-card:")); }));
    EXPECT_NE(focusedName(), "tv-card:tv:100");
    QQuickItem* landed = window->activeFocusItem();
    const QRectF seen = landed->mapRectToScene(QRectF(0, 0, landed->width(), landed->height()));
    EXPECT_GE(seen.left(), 0);
    EXPECT_LE(seen.right(), 1280);
}

// Under a hero that came late the rows enter one after another, each in its own part of the
// entrance (from 0.1 × its place, 0.5 long, held within the entrance): all stand whole at its end,
// the eleventh row and those after it too.
TEST(HomeScreen, OnTvEachRowEntersInItsOwnPartOfTheEntranceAndAllStandWholeAtItsEnd)
{
    HomeScreenFixture f("tv", true);
    ASSERT_TRUE(f.load({1280, 720})) << f.harness.errors().toStdString();
    ASSERT_TRUE(f.waitUntil([&] { return f.find("tv-home") != nullptr; }));
    QQuickItem* screen = f.find("tv-home");
    struct Case {
        double animation;
        int position;
        double reveal;
    };
    const Case cases[] = {{0, 0, 0},     {0.25, 0, 0.5}, {0.5, 0, 1},   {0.1, 1, 0}, {0.35, 1, 0.5},
                          {0.9, 8, 0.5}, {1, 8, 1},      {0.99, 10, 0}, {1, 10, 1},  {1, 14, 1}};
    for (const Case& c : cases) {
        QVariant reveal;
        ASSERT_TRUE(QMetaObject::invokeMethod(screen, "rowReveal", Q_RETURN_ARG(QVariant, reveal),
                                              Q_ARG(QVariant, c.animation), Q_ARG(QVariant, c.position)));
        EXPECT_NEAR(reveal.toDouble(), c.reveal, 1e-9) << c.animation << " at row " << c.position;
    }
}

// A row keeps how far it was slid under its key, else under "tv-row-" + its title: a row made
// again with the same title finds the offset, another title or a key of its own starts at 0.
TEST(HomeScreen, ATvRowWithoutAKeyKeepsItsOffsetUnderItsTitle)
{
    test::QmlHarness harness;
    ASSERT_TRUE(harness.loadData(R"(
        import QtQuick
        import Ostrel.Home
        Item {
            id: root
            width: 800; height: 400
            property var films: Array.from({ length: 20 }, (_, i) => ({ id: "movie:" + i, title: "Film " + i }))
            property Component row: Component { BrowseRow { width: 800; items: root.films } }
            function make(rowId, title, listKey) {
                return root.row.createObject(root, { rowId: rowId, title: title, listKey: listKey })
            }
        })",
                                 {}, QSize(800, 400)))
        << harness.errors().toStdString();
    const auto make = [&](const char* id, const char* title, const char* key) {
        QVariant row;
        QMetaObject::invokeMethod(harness.root(), "make", Q_RETURN_ARG(QVariant, row),
                                  Q_ARG(QVariant, QString::fromLatin1(id)), Q_ARG(QVariant, QString::fromLatin1(title)),
                                  Q_ARG(QVariant, QString::fromLatin1(key)));
        harness.settle(50);
        return harness.find<QQuickItem>(QStringLiteral("tv-row-strip:") + QLatin1String(id));
    };
    QQuickItem* first = make("first", "Comedy", "");
    ASSERT_TRUE(first);
    // Slid as by the focus, eased there.
    first->setProperty("offset", 640);
    harness.settle(400);
    struct Case {
        const char* id;
        const char* title;
        const char* key;
        double offset;
    };
    const Case cases[] = {{"again", "Comedy", "", 640}, {"other", "Drama", "", 0}, {"keyed", "Comedy", "genre:35", 0}};
    for (const Case& c : cases) {
        QQuickItem* strip = make(c.id, c.title, c.key);
        ASSERT_TRUE(strip) << c.id;
        EXPECT_EQ(strip->property("offset").toDouble(), c.offset) << c.id;
    }
}

// A TV start offline: the account's session comes back, the progress is read again, and the
// card to continue that had the keys keeps them (its row does not go while the read runs).
TEST(HomeScreen, OnTvTheCardToContinueKeepsTheKeysWhenTheSessionComesBack)
{
    WatchProgressRecord record;
    record.key = WatchProgressKey{QStringLiteral("tmdb"), QStringLiteral("movie"), QStringLiteral("603"), std::nullopt,
                                  std::nullopt};
    record.position = std::chrono::minutes(12);
    record.duration = std::chrono::minutes(120);
    record.updatedAt = std::chrono::hours(24 * 365 * 56);
    record.snapshot.title = QStringLiteral("Held film");
    record.snapshot.mediaType = QStringLiteral("movie");
    gProgress = {record};
    HomeScreenFixture f("tv", true);
    ASSERT_TRUE(f.load({1280, 720})) << f.harness.errors().toStdString();
    f.signIn(true);
    const QString card = QStringLiteral("tv-card:603");
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(card) && f.visible("home:row:trending"); }));
    // Down to the hero's Play, then to the card under it.
    ASSERT_TRUE(f.waitUntil([&] {
        QQuickItem* tile = f.find(card);
        if (tile && tile->hasActiveFocus())
            return true;
        f.harness.sendKey(Qt::Key_Down);
        f.harness.settle(100);
        return false;
    }));
    f.shot(QStringLiteral("home_screen"), QStringLiteral("tv_continue_before_session"));

    // The session is back; the progress is read again and held a moment.
    gProgressGate.close();
    f.container->notifier(accountSessionState).setSession(AccountSession{AccountUser{"acc-1", std::nullopt}});
    f.harness.settle(300);
    EXPECT_TRUE(f.visible("home:row:continue"));
    gProgressGate.open();
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(card); }));
    f.harness.settle(300);
    QQuickItem* tile = f.find(card);
    ASSERT_TRUE(tile);
    EXPECT_TRUE(tile->hasActiveFocus()) << "the keys are with "
                                        << (f.harness.window()->activeFocusItem()
                                                ? f.harness.window()->activeFocusItem()->objectName().toStdString()
                                                : std::string("nothing"));
    f.shot(QStringLiteral("home_screen"), QStringLiteral("tv_continue_after_session"));
    gProgress.clear();
}

// The TV's card to continue shows the focus itself: its picture grows to 1.08 on a shadow, with no
// veil over the card; while its stream is found it darkens under a loader; Up takes it all away.
TEST(HomeScreen, OnTvTheFocusedCardToContinueGrowsOnAShadowAndDarkensWhileItsStreamIsFound)
{
    WatchProgressRecord record;
    record.key = WatchProgressKey{QStringLiteral("tmdb"), QStringLiteral("movie"), QStringLiteral("603"), std::nullopt,
                                  std::nullopt};
    record.position = std::chrono::minutes(12);
    record.duration = std::chrono::minutes(120);
    record.updatedAt = std::chrono::hours(24 * 365 * 56);
    record.snapshot.title = QStringLiteral("Held film");
    record.snapshot.mediaType = QStringLiteral("movie");
    gProgress = {record};
    HomeScreenFixture f("tv", true);
    ASSERT_TRUE(f.load({1280, 720})) << f.harness.errors().toStdString();
    f.signIn(true);
    const QString card = QStringLiteral("tv-card:603");
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(card) && f.visible("home:row:trending"); }));
    ASSERT_TRUE(f.waitUntil([&] {
        QQuickItem* tile = f.find(card);
        if (tile && tile->hasActiveFocus())
            return true;
        f.harness.sendKey(Qt::Key_Down);
        f.harness.settle(100);
        return false;
    }));
    f.harness.settle(300);
    QQuickItem* tile = f.find(card);
    QQuickItem* thumb = f.find("continue-thumb");
    QQuickItem* shadow = f.find("continue-tv-shadow");
    QQuickItem* dim = f.find("continue-dim");
    ASSERT_TRUE(tile && thumb && shadow && dim);
    const auto sceneWidth = [](QQuickItem* item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), 1)).width();
    };
    EXPECT_EQ(tile->property("focusId").toString(), "continue-card:603");
    EXPECT_NEAR(sceneWidth(thumb), 250 * 1.08, 0.5);
    EXPECT_DOUBLE_EQ(shadow->opacity(), 1.0);
    EXPECT_FALSE(f.visible("focus-veil")) << "a veil lies over the card";
    EXPECT_DOUBLE_EQ(dim->opacity(), 0.0) << "the focused card is darkened";
    EXPECT_TRUE(f.visible("continue-tv-no-picture")) << "a card without a picture shows the diagonal";
    QQuickItem* title = f.find("card-caption:title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->parentItem()->property("colourDuration").toInt(), 120);
    EXPECT_EQ(title->property("color").value<QColor>(), QColor(Qt::white));
    f.shot(QStringLiteral("home_screen"), QStringLiteral("tv_continue_focused"));

    f.container->notifier(playbackBusyId).setState(QStringLiteral("603"));
    f.harness.settle(300);
    EXPECT_DOUBLE_EQ(dim->opacity(), 0.45);
    EXPECT_TRUE(f.visible("continue-busy"));
    f.shot(QStringLiteral("home_screen"), QStringLiteral("tv_continue_busy"));
    f.container->notifier(playbackBusyId).setState(QString());

    f.harness.sendKey(Qt::Key_Up);
    ASSERT_TRUE(f.waitUntil([&] { return !tile->hasActiveFocus(); }));
    f.harness.settle(300);
    EXPECT_NEAR(sceneWidth(thumb), 250, 0.5);
    EXPECT_NEAR(title->property("color").value<QColor>().alphaF(), 0.7, 0.01);
    EXPECT_DOUBLE_EQ(shadow->opacity(), 0.0);
    EXPECT_DOUBLE_EQ(dim->opacity(), 0.0);
    gProgress.clear();
}

// Offline on TV, with no hero: the message leads the rows, 16 above the first, and the first card of
// the sources' rows has the focus; each row keeps 22 under it.
TEST(HomeScreen, OnTvOfflineTheMessageLeadsTheRowsAndTheFirstCardHasTheFocus)
{
    HomeScreenFixture f("tv", false);
    ASSERT_TRUE(f.load({1280, 720})) << f.harness.errors().toStdString();
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("home:row:local-movies") && f.visible("home:row:local-series"); }));
    EXPECT_FALSE(f.visible("home:billboard-fade"));
    QQuickItem* lead = f.find("home:leading-banners");
    ASSERT_TRUE(lead && lead->isVisible());
    QQuickItem* offline = nullptr;
    for (QQuickItem* c : lead->findChildren<QQuickItem*>())
        if (c->objectName() == QLatin1String("home:offline"))
            offline = c;
    ASSERT_TRUE(offline && offline->isVisible());
    const auto top = [](QQuickItem* item) { return item->mapToScene(QPointF(0, 0)).y(); };
    QQuickItem* banners = lead->childItems().first();
    QQuickItem* films = f.find("home:row:local-movies");
    QQuickItem* series = f.find("home:row:local-series");
    EXPECT_NEAR(top(films) - (top(banners) + banners->height()), 16, 0.5);
    EXPECT_NEAR(top(series) - (top(films) + films->height()), 22, 0.5);
    EXPECT_TRUE(f.waitUntil([&] {
        QQuickItem* focused = f.harness.window()->activeFocusItem();
        return focused && films->isAncestorOf(focused) && focused->property("focusId").toString().endsWith(":0");
    }));
    f.harness.settle(300);
    f.shot(QStringLiteral("OnTvOffline"), QStringLiteral("rows"));
}

// The TV home in French: the rows' titles and the hero's controls.
TEST(HomeScreen, OnTvInFrenchTheRowsAndTheHeroSpeakFrench)
{
    HomeScreenFixture f("tv", true);
    gHomeSettings.locale = OstrelLocale::fr;
    AppLanguage::of(f.harness.engine()).setLanguage(OstrelLocale::fr);
    ASSERT_TRUE(f.load({1280, 720})) << f.harness.errors().toStdString();
    ASSERT_TRUE(f.waitUntil([&] { return f.find("home:row:genre:35") && f.find("hero:play"); }));
    const auto title = [&](const QString& row) {
        QQuickItem* item = f.find(row);
        for (QQuickItem* c : item ? item->findChildren<QQuickItem*>() : QList<QQuickItem*>())
            if (c->objectName() == QLatin1String("focus-heading:title"))
                return c->property("text").toString();
        return QStringLiteral("none");
    };
    const std::pair<const char*, const char*> rows[] = {{"home:row:trending", "Top 10 aujourd'hui"},
                                                        {"home:row:movies", "Films"},
                                                        {"home:row:series", "Séries"},
                                                        {"home:row:genre:18", "Drame"},
                                                        {"home:row:genre:35", "Comédie"}};
    for (const auto& [row, text] : rows)
        EXPECT_EQ(title(QString::fromLatin1(row)), QString::fromUtf8(text)) << row;
    EXPECT_EQ(f.find("hero:play")->property("text").toString(), QStringLiteral("Épisodes"));
    EXPECT_EQ(f.find("hero:my-list")->property("accessibleLabel").toString(), QStringLiteral("Ajouter aux favoris"));
    f.harness.settle(800);
    f.shot(QStringLiteral("OnTvFrench"), QStringLiteral("home"));
}

TEST(HomeScreen, OfflineTheSourcesRowsStayWithTheOfflineBanner)
{
    HomeScreenFixture f("desktop", false);
    ASSERT_TRUE(f.load({1440, 900})) << f.harness.errors().toStdString();
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("home:row:local-movies"); }));
    EXPECT_TRUE(f.visible("home:offline"));
    EXPECT_FALSE(f.visible("desktop-hero"));
    EXPECT_FALSE(f.visible("home:row:trending"));
    f.shot(QStringLiteral("home_screen"), QStringLiteral("desktop_offline"));

    // The feed comes back: its rows go before the sources' ones.
    for (const char* kind : {"all", "movie", "tv"})
        f.server.route("GET", "/tmdb/trending/" + QString::fromLatin1(kind) + "/week",
                       FakeResponse::json(test::trendingPage(QString::fromLatin1(kind), 500, 12,
                                                             QStringLiteral("Trending %1"), false)));
    QMetaObject::invokeMethod(f.find("home:offline"), "activated");
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("home:row:trending"); }));
    EXPECT_FALSE(f.visible("home:offline"));
    EXPECT_TRUE(f.visible("home:row:local-movies"));
}

namespace {

double enterCurve(double t, double begin, double end)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment({0.215, 0.61}, {0.355, 1.0}, {1.0, 1.0});
    return curve.valueForProgress(std::clamp((t - begin) / (end - begin), 0.0, 1.0));
}

// What the billboard keeps between frames: its time on a title and the copy's entrance.
QObject* billboardStateOf(QQuickItem* hero) { return hero->property("billboardState").value<QObject*>(); }

// The opacity a piece is drawn at inside the billboard: its own times that of each piece around it.
double opacityIn(const QQuickItem* item, const QQuickItem* hero)
{
    double opacity = 1;
    for (; item && item != hero; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

QString itemField(QQuickItem* hero, int index, const char* field)
{
    QVariant items = hero->property("items");
    if (items.canConvert<QJSValue>())
        items = items.value<QJSValue>().toVariant();
    return items.toList().value(index).toMap().value(QString::fromLatin1(field)).toString();
}

} // namespace

// The desktop billboard's copy: logo, kind line, overview and buttons rise in one after the
// other the first time it shows, and a new title's copy comes in from the right over the old
// one leaving to the right. With reduced motion both are immediate, and the billboard still
// moves on by itself.
TEST(HomeScreen, TheBillboardsCopyRisesInElementByElementAndCrossFadesToTheNextTitle)
{
    const char* parts[] = {"desktop-hero:title", "desktop-hero:meta", "desktop-hero:overview", "billboard:actions"};
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "motion");
        HomeScreenFixture f("desktop", true);
        f.serveLogos();
        DesignContext::of(&f.harness.engine())->theme()->setReduceMotion(reduced);
        ASSERT_TRUE(f.load({1440, 900})) << f.harness.errors().toStdString();
        QQuickItem* hero = nullptr;
        ASSERT_TRUE(f.waitUntil([&] { return (hero = f.find("desktop-hero")) && hero->isVisible(); }));
        const QString shots = QStringLiteral("home_billboard");
        const QString prefix = QLatin1String(reduced ? "reduced_" : "");

        // During the entrance each element is where its own interval of the 820 ms puts it (its
        // opacity within its title's copy, which may still be fading in).
        auto sceneY = [&](const char* name) { return f.find(name)->mapToScene({0, 0}).y(); };
        bool sawMiddle = false;
        std::array<double, 4> middleY{};
        std::array<double, 4> middleOpacity{};
        double middle = 0;
        if (!reduced) {
            EXPECT_LT(billboardStateOf(hero)->property("entrance").toDouble(), 0.5);
            ASSERT_TRUE(f.waitUntil([&] {
                const double e = billboardStateOf(hero)->property("entrance").toDouble();
                if (!sawMiddle && e >= 0.35 && e <= 0.6 && f.find(parts[3])) {
                    sawMiddle = true;
                    middle = e;
                    for (int i = 0; i < 4; ++i) {
                        QQuickItem* part = f.find(parts[i]);
                        middleOpacity[i] = opacityIn(part, i < 3 ? f.find("desktop-hero:copy") : hero);
                        middleY[i] = sceneY(parts[i]);
                    }
                    f.shot(shots, QStringLiteral("entrance_middle"));
                }
                return e >= 1;
            }));
            ASSERT_TRUE(sawMiddle);
        }
        EXPECT_DOUBLE_EQ(billboardStateOf(hero)->property("entrance").toDouble(), 1);
        for (int i = 0; i < 4 && sawMiddle; ++i) {
            SCOPED_TRACE(parts[i]);
            const double expected = enterCurve(middle, 0.1 * i, 0.1 * i + 0.55);
            EXPECT_NEAR(middleOpacity[i], expected, 1e-3);
            EXPECT_NEAR(middleY[i] - sceneY(parts[i]), 18 * (1 - expected), 1e-3);
            if (i > 0)
                EXPECT_LT(middleOpacity[i], middleOpacity[i - 1]);
        }
        f.harness.settle(100);
        f.shot(shots, prefix + QStringLiteral("entrance_end"));
        // Off the billboard, it moves on by itself, with reduced motion too. The pointer crosses
        // its lower edge on the way, as a user's does, so the billboard sees it leave.
        QTest::mouseMove(f.harness.window(), QPoint(700, 600));
        f.harness.settle(20);
        QTest::mouseMove(f.harness.window(), QPoint(700, 880));
        EXPECT_TRUE(f.waitUntil([&] { return !hero->property("hovered").toBool(); }));
        EXPECT_TRUE(f.waitUntil([&] { return billboardStateOf(hero)->property("progress").toDouble() > 0; }))
            << "hovered " << hero->property("hovered").toBool() << ", focused " << hero->property("focused").toBool()
            << ", paused " << hero->property("paused").toBool() << ", visible " << hero->isVisible() << ", count "
            << hero->property("count").toInt() << ", advancing " << hero->property("shouldAdvance").toBool()
            << ", bottom " << hero->mapToScene({0, hero->height()}).y() << ", timer "
            << billboardStateOf(hero)->property("advanceTimer").value<QObject*>()->property("running").toBool()
            << ", focus on "
            << (f.harness.window()->activeFocusItem()
                    ? f.harness.window()->activeFocusItem()->objectName().toStdString()
                    : std::string("nothing"));

        // The next title, as a pager dot asks: both copies show while they cross, the new one
        // nearer its place the more it has faded in, the old one further right the more it has faded out.
        const QString first = itemField(hero, 0, "id");
        ASSERT_TRUE(
            f.waitUntil([&] { return !f.find("desktop-hero:title")->property("logoUrl").toString().isEmpty(); }));
        f.find("desktop-hero:frame")->setProperty("index", 1);
        const QString leaving = QStringLiteral("desktop-hero:copy:") + first;
        bool sawBoth = false;
        ASSERT_TRUE(f.waitUntil([&] {
            QQuickItem* old = f.find(leaving);
            QQuickItem* current = f.find("desktop-hero:copy");
            if (!old || !current)
                return false;
            const double width = current->width();
            if (!old->isVisible())
                return current->opacity() == 1;
            if (old->opacity() > 0.05 && old->opacity() < 0.95 && current->opacity() > 0.05 &&
                current->opacity() < 0.95 && !sawBoth) {
                sawBoth = true;
                EXPECT_NEAR(current->property("shift").toDouble(), 0.04 * width * (1 - current->opacity()), 1e-3);
                EXPECT_NEAR(old->property("shift").toDouble(), 0.04 * width * (1 - old->opacity()), 1e-3);
                // The new copy eases out, the old one eases in: mid-way both are mostly there.
                EXPECT_GT(old->opacity() + current->opacity(), 1);
                // The leaving copy keeps its own title's logo.
                EXPECT_TRUE(f.find(leaving + QStringLiteral(":title"))
                                ->property("logoUrl")
                                .toString()
                                .endsWith(QStringLiteral("/logo-") + first.section(QLatin1Char(':'), -1) + ".png"))
                    << f.find(leaving + QStringLiteral(":title"))->property("logoUrl").toString().toStdString();
                f.shot(shots, QStringLiteral("cross_fade_middle"));
            }
            return false;
        }));
        EXPECT_EQ(sawBoth, !reduced);
        EXPECT_EQ(f.find("desktop-hero:title")->property("title").toString(), itemField(hero, 1, "title"));
        EXPECT_DOUBLE_EQ(f.find("desktop-hero:copy")->property("shift").toDouble(), 0);
        f.harness.settle(100);
        f.shot(shots, prefix + QStringLiteral("cross_fade_end"));
    }
}

// On TV the hero's next title comes in from the right over the one leaving to the right (420 ms),
// each with its own logo.
TEST(HomeScreen, OnTvTheHerosNextTitleCrossFadesInOverTheOneLeavingEachWithItsLogo)
{
    HomeScreenFixture f("tv", true);
    f.serveLogos();
    ASSERT_TRUE(f.load({1280, 720})) << f.harness.errors().toStdString();
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("tv-hero:logo"); }));
    QQuickItem* hero = f.find("home:billboard-fade");
    ASSERT_TRUE(f.waitUntil([&] { return !f.find("tv-hero:logo")->property("logoUrl").toString().isEmpty(); }));
    const QString first = itemField(hero, 0, "id");
    const QString leaving = QStringLiteral("tv-hero:copy:") + first;
    const auto logoOf = [](const QString& id) {
        return QStringLiteral("/logo-") + id.section(QLatin1Char(':'), -1) + ".png";
    };
    f.find("tv-home")->property("screenState").value<QObject*>()->setProperty("heroIndex", 1);
    bool sawBoth = false;
    ASSERT_TRUE(f.waitUntil([&] {
        QQuickItem* old = f.find(leaving + QStringLiteral(":logo"));
        QQuickItem* current = f.find("tv-hero:logo");
        if (!old || !current)
            return false;
        QQuickItem* oldCopy = old->parentItem();
        QQuickItem* newCopy = current->parentItem();
        const double width = newCopy->width();
        if (!oldCopy->isVisible())
            return newCopy->opacity() == 1;
        if (!sawBoth && oldCopy->opacity() > 0.05 && oldCopy->opacity() < 0.95 && newCopy->opacity() > 0.05 &&
            newCopy->opacity() < 0.95) {
            sawBoth = true;
            EXPECT_NEAR(newCopy->property("shift").toDouble(), 0.07 * width * (1 - newCopy->opacity()), 1e-3);
            EXPECT_NEAR(oldCopy->property("shift").toDouble(), 0.07 * width * (1 - oldCopy->opacity()), 1e-3);
            EXPECT_GT(oldCopy->opacity() + newCopy->opacity(), 1);
            EXPECT_TRUE(old->property("logoUrl").toString().endsWith(logoOf(first)))
                << old->property("logoUrl").toString().toStdString();
            f.shot(QStringLiteral("home_screen"), QStringLiteral("tv_hero_cross_fade_middle"));
        }
        return false;
    }));
    EXPECT_TRUE(sawBoth);
    EXPECT_EQ(f.find("tv-hero:logo")->property("title").toString(), itemField(hero, 1, "title"));
    EXPECT_TRUE(f.waitUntil([&] {
        return f.find("tv-hero:logo")->property("logoUrl").toString().endsWith(logoOf(itemField(hero, 1, "id")));
    }));
}

namespace {

SourceRecord troubledSource(const char* id, const char* name, SourceIndexState state)
{
    SourceRecord record;
    record.id = QString::fromLatin1(id);
    record.name = QString::fromLatin1(name);
    record.type = SourceKind::xtream();
    record.isActive = true;
    record.indexState = state;
    return record;
}

} // namespace

// The banner of the sources needing a look: their status glyph (failed or only empty), the
// summary, and a round button; a click on it opens the source, or the list of several.
TEST(HomeScreen, TheSourceBannerShowsTheSourcesStateAndItsRoundButtonLeadsToThem)
{
    struct Case {
        const char* name;
        SourceRecordList issues;
        int glyph;
        QString line;
        QString route;
    } cases[] = {
        {"failed",
         {troubledSource("s9", "Attic", SourceIndexState::error)},
         3,
         QStringLiteral("Attic · "),
         QStringLiteral("/settings/sources/s9")},
        {"empty",
         {troubledSource("s8", "Cellar", SourceIndexState::empty)},
         2,
         QStringLiteral("Cellar · "),
         QStringLiteral("/settings/sources/s8")},
        {"several",
         {troubledSource("s8", "Cellar", SourceIndexState::empty),
          troubledSource("s9", "Attic", SourceIndexState::error)},
         3,
         QStringLiteral("2 sources need a look"),
         QStringLiteral("/settings/sources")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gSourceIssues = c.issues;
        HomeScreenFixture f("desktop", true);
        gSourceIssues.clear();
        ASSERT_TRUE(f.loadWithNavigator(QSize(1440, 900))) << f.harness.errors().toStdString();
        ASSERT_TRUE(f.waitUntil([&] { return f.visible("home:source_issue"); }));
        QQuickItem* banner = f.find("home:source_issue");
        QQuickItem* message = nullptr;
        QQuickItem* glyph = nullptr;
        QQuickItem* round = nullptr;
        for (QQuickItem* child : banner->findChildren<QQuickItem*>()) {
            if (child->objectName() == QLatin1String("home-source-banner:message"))
                message = child;
            else if (child->objectName() == QLatin1String("home-source-banner:glyph"))
                glyph = child;
            else if (child->objectName() == QLatin1String("home-source-banner:round"))
                round = child;
        }
        ASSERT_TRUE(message && glyph && round);
        EXPECT_TRUE(message->property("text").toString().startsWith(c.line))
            << message->property("text").toString().toStdString();
        EXPECT_TRUE(glyph->isVisible());
        EXPECT_EQ(glyph->property("stateIndex").toInt(), c.glyph);
        EXPECT_TRUE(round->isVisible());
        EXPECT_EQ(round->width(), 32);
        f.harness.settle(20);
        f.shot(QStringLiteral("home_screen"), QStringLiteral("desktop_source_banner_%1").arg(QLatin1String(c.name)));
        const QPointF centre = round->mapToScene(QPointF(16, 16));
        QTest::mouseClick(f.harness.window(), Qt::LeftButton, {}, centre.toPoint());
        QObject* navigator = f.harness.find<QObject>(QStringLiteral("navigator"));
        ASSERT_TRUE(f.waitUntil([&] { return !navigator->property("routes").toStringList().isEmpty(); }));
        EXPECT_EQ(navigator->property("routes").toStringList(), QStringList{c.route});
    }
}

// On a phone a long source name takes the banner's message past two lines; its status, at the
// end, stays readable in either language.
TEST(HomeScreen, OnAPhoneALongSourceNameLeavesTheBannersStatusReadable)
{
    SourceRecord source = troubledSource("s7", "The big family bouquet of the country house, channels and films",
                                         SourceIndexState::error);
    source.lastIndexError = QStringLiteral("AUTH_FAILED");
    const std::pair<OstrelLocale, QString> languages[] = {{OstrelLocale::en, QStringLiteral("Sign-in refused")},
                                                          {OstrelLocale::fr, QStringLiteral("Identifiants refusés")}};
    for (const auto& [language, status] : languages) {
        SCOPED_TRACE(status.toStdString());
        gSourceIssues = {source};
        HomeScreenFixture f("mobile", true);
        gSourceIssues.clear();
        gHomeSettings.locale = language;
        AppLanguage::of(f.harness.engine()).setLanguage(language);
        ASSERT_TRUE(f.load({420, 860})) << f.harness.errors().toStdString();
        QQuickItem* message = nullptr;
        ASSERT_TRUE(f.waitUntil([&] {
            if (!f.visible("home:source_issue") || !f.visible("mobile-hero"))
                return false;
            for (QQuickItem* child : f.find("home:source_issue")->findChildren<QQuickItem*>())
                if (child->objectName() == QLatin1String("home-source-banner:message"))
                    message = child;
            return message && message->property("text").toString().endsWith(status);
        })) << (message ? message->property("text").toString().toStdString() : "no message");
        f.harness.settle(50);
        EXPECT_GT(message->property("lineCount").toInt(), 2);
        EXPECT_FALSE(message->property("truncated").toBool());
        f.shot(QStringLiteral("home_screen"), QStringLiteral("mobile_source_banner_long_%1").arg(enumName(language)));
    }
    gHomeSettings = LocalSettings{};
}

// While the rows load, the desktop home shows the hero's bars and a row of cards to come, each
// a poster block over its title and subtitle lines; the rows replace them when they come.
TEST(HomeScreen, WhileTheRowsLoadTheDesktopShowsCardsToComeWithTheirTwoLines)
{
    HomeScreenFixture f("desktop", true);
    for (const char* kind : {"all", "movie", "tv"})
        f.server.route("GET", "/tmdb/trending/" + QString::fromLatin1(kind) + "/week",
                       FakeResponse::json(
                           test::trendingPage(QString::fromLatin1(kind), 100, 12, QStringLiteral("Trending %1"), false))
                           .withHeadDelay(std::chrono::milliseconds(1500)));
    ASSERT_TRUE(f.load({1440, 900})) << f.harness.errors().toStdString();
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("home:skeleton"); }));
    QList<QQuickItem*> cards;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (item->objectName() == QLatin1String("home:skeleton-card"))
            cards.append(item);
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    walk(f.find("home:skeleton"));
    // ceil((1440 - 64) / 192) cards of 176 x 264.
    ASSERT_EQ(cards.size(), 8);
    QQuickItem* card = cards.first();
    EXPECT_EQ(card->width(), 176);
    EXPECT_LE(card->height(), 264);
    QList<QQuickItem*> parts = card->childItems();
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0]->x(), 0);
    EXPECT_EQ(parts[1]->x(), 0) << "start-aligned";
    EXPECT_LT(parts[0]->y(), parts[1]->y());
    EXPECT_LT(parts[1]->y(), parts[2]->y());
    EXPECT_GT(parts[0]->height(), parts[1]->height());
    f.shot(QStringLiteral("home_screen"), QStringLiteral("desktop_loading"));
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("home:row:trending"); }));
    EXPECT_FALSE(f.visible("home:skeleton"));
}

// On TV the loader holds the page's keys while the feed is on its way; once the home is there,
// Arrow Up from any card of the first row scrolls back and lands on the hero's Play, and Up
// from a lower row still moves by the ordinary rules.
TEST(HomeScreen, OnTvTheLoaderHoldsTheKeysAndUpFromTheFirstRowGoesToPlay)
{
    HomeScreenFixture f("tv", true);
    for (const char* kind : {"all", "movie", "tv"})
        f.server.route("GET", "/tmdb/trending/" + QString::fromLatin1(kind) + "/week",
                       FakeResponse::json(
                           test::trendingPage(QString::fromLatin1(kind), 100, 12, QStringLiteral("Trending %1"), false))
                           .withHeadDelay(std::chrono::milliseconds(1500)));
    ASSERT_TRUE(f.load({1280, 720})) << f.harness.errors().toStdString();
    QQuickWindow* window = f.harness.window();
    const auto focusedName = [&] {
        QQuickItem* item = window->activeFocusItem();
        return item ? item->objectName() : QStringLiteral("nothing");
    };
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("home:tv-loading"); }));
    EXPECT_TRUE(f.waitUntil([&] { return focusedName() == "home:loading-anchor"; })) << qPrintable(focusedName());
    f.shot(QStringLiteral("home_screen"), QStringLiteral("tv_loading"));

    ASSERT_TRUE(f.waitUntil([&] { return f.find("hero:play") && f.find("hero:play")->hasActiveFocus(); }))
        << qPrintable(focusedName());
    EXPECT_FALSE(f.visible("home:tv-loading"));
    const auto press = [&](Qt::Key key) {
        f.harness.sendKey(key);
        f.harness.settle(80);
    };
    QQuickItem* scroll = f.find("tv-home:scroll");
    struct Case {
        const char* what;
        int rights;
    };
    for (const Case& c : {Case{"the first card", 0}, Case{"a card far along the row", 5}}) {
        SCOPED_TRACE(c.what);
        press(Qt::Key_Down);
        ASSERT_TRUE(f.waitUntil([&] { return focusedName().startsWith(QLatin1String("tv-card:")); }));
        for (int i = 0; i < c.rights; ++i)
            press(Qt::Key_Right);
        if (c.rights > 0)
            f.shot(QStringLiteral("home_screen"), QStringLiteral("tv_first_row_far"));
        press(Qt::Key_Up);
        EXPECT_TRUE(f.waitUntil([&] { return f.find("hero:play")->hasActiveFocus(); })) << qPrintable(focusedName());
        EXPECT_TRUE(f.waitUntil([&] { return scroll->property("contentY").toDouble() == 0; }));
    }
    f.shot(QStringLiteral("home_screen"), QStringLiteral("tv_up_to_play"));

    // From the second row Up goes to the first row, not to the hero.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    ASSERT_TRUE(f.waitUntil([&] { return focusedName().startsWith(QLatin1String("tv-card:")); }));
    const QString second = focusedName();
    press(Qt::Key_Up);
    EXPECT_TRUE(f.waitUntil([&] {
        return focusedName().startsWith(QLatin1String("tv-card:")) && focusedName() != second;
    })) << qPrintable(focusedName());
    EXPECT_FALSE(f.find("hero:play")->hasActiveFocus());
}

namespace {

QPoint centreOf(QQuickItem* item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(); }

// A film left half an hour into its two hours.
WatchProgressRecord leftFilm()
{
    WatchProgressRecord film;
    film.key = WatchProgressKey{QStringLiteral("tmdb"), QStringLiteral("movie"), QStringLiteral("603"), std::nullopt,
                                std::nullopt};
    film.position = std::chrono::minutes(30);
    film.duration = std::chrono::minutes(120);
    film.updatedAt = std::chrono::hours(24 * 365 * 56);
    film.snapshot.title = QStringLiteral("Left film");
    film.snapshot.mediaType = QStringLiteral("movie");
    return film;
}

} // namespace

// The billboard's pager: a pill per title, the current one longer and filling with the 9 s of
// its title in twelve steps; the pointer over the billboard holds the time where it stands, a
// pill clicked starts its title from nothing.
TEST(HomeScreen, TheBillboardsPagerPillsFillWithTheTimeLeftAndHoldItUnderThePointer)
{
    HomeScreenFixture f("desktop", true);
    ASSERT_TRUE(f.load({1440, 900})) << f.harness.errors().toStdString();
    QQuickItem* hero = nullptr;
    ASSERT_TRUE(f.waitUntil([&] { return (hero = f.find("desktop-hero")) && hero->isVisible(); }));
    ASSERT_TRUE(f.waitUntil([&] { return hero->property("count").toInt() == 5; }));
    const QString shots = QStringLiteral("home_billboard");
    QTest::mouseMove(f.harness.window(), QPoint(700, 880)); // off the billboard, on the rows

    auto pill = [&](int i) { return f.find(QStringLiteral("desktop-hero:pill:%1").arg(i)); };
    auto fillOf = [&](int i) { return pill(i)->findChild<QQuickItem*>(QStringLiteral("desktop-hero:pill-fill")); };
    auto pillsAre = [&](int current) {
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            QQuickItem* p = pill(i);
            EXPECT_DOUBLE_EQ(p->height(), 4);
            EXPECT_DOUBLE_EQ(p->width(), i == current ? 34 : 12);
            EXPECT_NEAR(p->property("color").value<QColor>().alphaF(), i == current ? 0.28 : 0.34, 0.005);
            EXPECT_EQ(fillOf(i)->isVisible(), i == current);
        }
    };
    ASSERT_TRUE(pill(4));
    pillsAre(0);
    // Pills 12 wide are 6 apart (their hit padding), right-aligned to the copy's inset, 80 above the bottom.
    const QRectF last = pill(4)->mapRectToItem(hero, QRectF(0, 0, 12, 4));
    EXPECT_NEAR(last.right(), hero->width() - hero->property("horizontalInset").toDouble(), 0.5);
    EXPECT_NEAR(last.bottom(), hero->height() - 80, 0.5);
    EXPECT_NEAR(pill(4)->mapToItem(hero, {0, 0}).x() - pill(3)->mapToItem(hero, {0, 0}).x(), 12 + 6, 0.5);

    // Step by step: the fill runs (over 400 ms) to the new fraction of the pill.
    ASSERT_TRUE(f.waitUntil([&] { return billboardStateOf(hero)->property("progress").toDouble() > 0; }));
    EXPECT_NEAR(billboardStateOf(hero)->property("progress").toDouble(), 1.0 / 12, 1e-9);
    EXPECT_LT(fillOf(0)->width(), 34.0 / 12);
    f.harness.settle(450);
    const double stepped = billboardStateOf(hero)->property("progress").toDouble();
    EXPECT_NEAR(fillOf(0)->width(), 34 * stepped, 0.01);
    ASSERT_TRUE(f.waitUntil([&] { return billboardStateOf(hero)->property("progress").toDouble() > 2.5 / 12; }));
    f.harness.settle(450);
    f.shot(shots, QStringLiteral("pager_filling"));

    // Under the pointer the time stands; leaving, it goes on from there.
    QTest::mouseMove(f.harness.window(), QPoint(900, 200));
    f.harness.settle(50);
    const double held = billboardStateOf(hero)->property("progress").toDouble();
    // The backdrop is a link to the title and says so by the pointer; its copy does not.
    EXPECT_EQ(f.harness.window()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(f.harness.window(), centreOf(f.find("desktop-hero:meta")));
    f.harness.settle(50);
    EXPECT_EQ(f.harness.window()->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(f.harness.window(), QPoint(900, 200));
    f.harness.settle(1700);
    EXPECT_DOUBLE_EQ(billboardStateOf(hero)->property("progress").toDouble(), held);
    QTest::mouseMove(f.harness.window(), QPoint(700, 880));
    ASSERT_TRUE(f.waitUntil([&] { return billboardStateOf(hero)->property("progress").toDouble() > held; }));
    EXPECT_NEAR(billboardStateOf(hero)->property("progress").toDouble(), held + 1.0 / 12, 1e-9);

    // At the last step the next title comes, its time from nothing.
    billboardStateOf(hero)->setProperty("progress", 11.0 / 12);
    ASSERT_TRUE(f.waitUntil([&] { return hero->property("index").toInt() == 1; }));
    EXPECT_DOUBLE_EQ(billboardStateOf(hero)->property("progress").toDouble(), 0);
    f.harness.settle(300);
    pillsAre(1);

    // A pill clicked shows its title and starts its time again.
    ASSERT_TRUE(f.waitUntil([&] { return billboardStateOf(hero)->property("progress").toDouble() > 0; }));
    f.harness.settle(700); // past the moment a switch holds clicks back
    QTest::mouseClick(f.harness.window(), Qt::LeftButton, {}, centreOf(pill(3)));
    ASSERT_TRUE(f.waitUntil([&] { return hero->property("index").toInt() == 3; }));
    EXPECT_DOUBLE_EQ(billboardStateOf(hero)->property("progress").toDouble(), 0);
    f.harness.settle(300);
    pillsAre(3);
    f.shot(shots, QStringLiteral("pager_clicked"));
}

// The overview takes as many lines, up to three, as the room between the copy's top (92 from the
// billboard's top) and the buttons holds; with no room for one it is not shown.
TEST(HomeScreen, TheBillboardsOverviewTakesTheLinesTheRoomLeftHolds)
{
    HomeScreenFixture f("desktop", true);
    QByteArray page = test::trendingPage(QStringLiteral("all"), 100, 12, QStringLiteral("Trending %1"), false);
    page.replace("A title the metadata service says is popular this week.",
                 "A lighthouse keeper finds a map in the tide pools below the cliffs, and with it the story of "
                 "a ship that never reached the harbour. Each night the lamp shows her a little more of the "
                 "coast as it was, and of the people who waited there for a sail that never came home.");
    f.server.route("GET", "/tmdb/trending/all/week", FakeResponse::json(page));
    ASSERT_TRUE(f.load({1440, 900})) << f.harness.errors().toStdString();
    QQuickItem* hero = nullptr;
    ASSERT_TRUE(f.waitUntil([&] { return (hero = f.find("desktop-hero")) && hero->isVisible(); }));
    QQuickItem* overview = nullptr;
    ASSERT_TRUE(f.waitUntil([&] { return (overview = f.find("desktop-hero:overview")) != nullptr; }));
    const double lineHeight = 17 * 1.5;
    struct Case {
        double height;
        int lines;
    };
    // The logo, kind line, buttons and spaces take about 360 of the height.
    for (const Case& c : {Case{640, 3}, Case{440, 3}, Case{420, 2}, Case{390, 1}, Case{380, 0}}) {
        SCOPED_TRACE(c.height);
        hero->setHeight(c.height);
        f.harness.settle(100);
        QQuickItem* title = f.find("desktop-hero:title");
        const double top = title->mapToItem(hero, {0, 0}).y();
        EXPECT_GE(top, 92 - 0.5);
        EXPECT_EQ(overview->isVisible(), c.lines > 0);
        if (c.lines > 0) {
            EXPECT_EQ(overview->property("lineCount").toInt(), c.lines);
            EXPECT_NEAR(overview->height(), c.lines * lineHeight, 1);
            EXPECT_EQ(overview->property("truncated").toBool(), true);
        }
        // No room was left unused: one more line (with the space over it, when it would be the
        // first) would cross the top.
        if (c.lines < 3)
            EXPECT_LT(top - lineHeight - (c.lines == 0 ? 12 : 0), 92);
        EXPECT_NEAR(overview->property("font").value<QFont>().pixelSize(), 17, 0);
        f.shot(QStringLiteral("home_billboard"), QStringLiteral("overview_%1").arg(int(c.height)));
    }
}

// The home's messages stand under the billboard's buttons, and the copy makes room for them
// rather than the two overlapping: both messages and the copy fit above the rows.
TEST(HomeScreen, TheDesktopBillboardsMessagesStandUnderItsButtonsAndTheCopyMakesRoom)
{
    gSourceIssues = {troubledSource("s9", "Attic", SourceIndexState::error)};
    HomeScreenFixture f("desktop", true);
    gSourceIssues.clear();
    ASSERT_TRUE(f.load({1440, 900})) << f.harness.errors().toStdString();
    QQuickItem* hero = nullptr;
    ASSERT_TRUE(f.waitUntil([&] { return (hero = f.find("desktop-hero")) && hero->isVisible(); }));
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("home:source_issue"); }));
    // The server was lost during this run.
    f.container->notifier(accountSessionState)
        .setSession(AccountSession{AccountUser{"acc-1", std::nullopt}, true, false});
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("home:offline"); }));
    f.harness.settle(900);

    const auto inHero = [&](const char* name) {
        QQuickItem* item = f.find(QString::fromLatin1(name));
        return item->mapRectToItem(hero, QRectF(0, 0, item->width(), item->height()));
    };
    const QRectF actions = inHero("desktop-hero:actions");
    const QRectF banners = inHero("home:banners");
    const QRectF title = inHero("desktop-hero:title");
    EXPECT_GT(banners.height(), 50); // both lines
    EXPECT_GE(banners.top(), actions.bottom() - 0.5);
    EXPECT_NEAR(banners.bottom(), hero->height() - 64, 0.5);
    EXPECT_GE(title.top(), 92 - 0.5);
    f.shot(QStringLiteral("home_screen"), QStringLiteral("desktop_billboard_messages"));
}

// The billboard's favourite is a 48 round toggle beside Play, centred on the row, its label
// said by screen readers; starred, it shows its check. The line under the logo is its pieces with a small
// dot between two of them and an amber star before the rating.
TEST(HomeScreen, TheBillboardsFavouriteIsARoundToggleAndItsLineSeparatesItsPiecesByDots)
{
    HomeScreenFixture f("desktop", true);
    ASSERT_TRUE(f.load({1440, 900})) << f.harness.errors().toStdString();
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("desktop-hero"); }));
    f.harness.settle(900);
    QQuickItem* toggle = f.find(QStringLiteral("desktop-hero:my-list-toggle"));
    QQuickItem* play = f.find(QStringLiteral("desktop-hero:play"));
    ASSERT_TRUE(toggle && play);
    EXPECT_DOUBLE_EQ(toggle->width(), 48);
    EXPECT_DOUBLE_EQ(toggle->height(), 48);
    QQuickItem* disc = f.find(QStringLiteral("desktop-hero:my-list-toggle:disc"));
    ASSERT_TRUE(disc);
    EXPECT_DOUBLE_EQ(disc->property("radius").toDouble(), 24);
    // A round button with no text of its own: its label is what the tooltip and screen readers say.
    EXPECT_EQ(toggle->property("text").toString(), QString());
    EXPECT_EQ(toggle->property("label").toString(), "Add to favorites");
    EXPECT_FALSE(toggle->property("toggled").toBool());
    EXPECT_EQ(toggle->property("shownIcon").toString(), "icon.add");
    const QRectF toggleBox = toggle->mapRectToScene(QRectF(0, 0, toggle->width(), toggle->height()));
    const QRectF playBox = play->mapRectToScene(QRectF(0, 0, play->width(), play->height()));
    EXPECT_NEAR(toggleBox.center().y(), playBox.center().y(), 1); // centred to the whole pixel
    EXPECT_EQ(f.find(QStringLiteral("desktop-hero:my-list"))->property("text").toString(), "Add to favorites");

    // Kind and year, then the star and the rating: two dots, one star, no " · " drawn.
    QQuickItem* meta = f.find(QStringLiteral("desktop-hero:meta"));
    ASSERT_TRUE(meta);
    int dots = 0;
    QColor star;
    QStringList words;
    const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item->isVisible())
            return;
        if (item->objectName() == u"detail:meta-dot" && item->width() == 25)
            ++dots;
        else if (item->objectName() == u"detail:meta-star")
            star = item->property("color").value<QColor>();
        else if (item->inherits("QQuickText"))
            words << item->property("text").toString();
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    walk(meta);
    EXPECT_EQ(dots, 2);
    EXPECT_EQ(star, QColor(QStringLiteral("#FFC542")));
    EXPECT_EQ(words, (QStringList{"Series", "2024", "7.4"}));

    f.signIn();
    QMetaObject::invokeMethod(f.find(QStringLiteral("desktop-hero:my-list")), "clicked");
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("home:row:favorites"); }));
    EXPECT_EQ(f.find(QStringLiteral("desktop-hero:my-list"))->property("text").toString(), "Remove favorite");
    EXPECT_TRUE(toggle->property("toggled").toBool());
    EXPECT_EQ(toggle->property("shownIcon").toString(), "icon.check");
    f.harness.settle(300);
    f.shot(QStringLiteral("home_screen"), QStringLiteral("desktop_hero_toggle_and_line"));
}

// Without a picture the billboard is a dark diagonal, lightest in its top right corner: where
// no scrim lies, the colour darkens going down as well as going left.
TEST(HomeScreen, WithoutAPictureTheBillboardIsADiagonalFromItsTopRightCorner)
{
    HomeScreenFixture f("desktop", true);
    ASSERT_TRUE(f.load({1440, 900})) << f.harness.errors().toStdString();
    QQuickItem* hero = nullptr;
    ASSERT_TRUE(f.waitUntil([&] { return (hero = f.find("desktop-hero")) && hero->isVisible(); }));
    f.harness.settle(1200);
    const QImage shot = f.harness.grab();
    ASSERT_FALSE(shot.isNull());
    const qreal ratio = shot.width() / 1440.0;
    const QPointF origin = hero->mapToScene(QPointF(0, 0));
    const auto at = [&](qreal x, qreal y) {
        return shot.pixelColor(QPoint(int((origin.x() + x) * ratio), int((origin.y() + y) * ratio)));
    };
    const qreal w = hero->width();
    const qreal h = hero->height();
    const QColor corner = at(w - 2, 2);
    EXPECT_NEAR(corner.blue(), 0x23, 2);
    EXPECT_NEAR(corner.red(), 0x17, 2);
    // Half-way down (above the bottom scrim) and 30 % in from the right (clear of the side scrim).
    EXPECT_GE(corner.blue() - at(w - 2, h * 0.48).blue(), 1);
    EXPECT_GE(at(w * 0.7, 2).blue() - at(w * 0.7, h * 0.48).blue(), 1);
    EXPECT_GT(at(w - 2, h * 0.48).blue(), at(w * 0.7, h * 0.48).blue());
    f.shot(QStringLiteral("home_billboard"), QStringLiteral("no_picture"));
}

// On a phone a title to continue shows a play mark and an info button on its picture, the
// progress along its bottom edge, and under its title the episode it stopped at (nothing for a
// film); the desktop card keeps its kind line. A tap on the info button asks for the title's
// page, not for it to play.
TEST(HomeScreen, OnAPhoneTheCardsToContinueShowThePlayMarkTheInfoButtonAndTheEpisode)
{
    const WatchProgressRecord film = leftFilm();
    WatchProgressRecord episode = film;
    episode.key = WatchProgressKey{QStringLiteral("tmdb"), QStringLiteral("episode"), QStringLiteral("1399"), 1, 2};
    episode.updatedAt = film.updatedAt + std::chrono::hours(1);
    episode.snapshot.title = QStringLiteral("Left series");
    episode.snapshot.mediaType = QStringLiteral("tv");
    struct Case {
        const char* surface;
        QSize size;
        double width;
        const char* filmLine;
        const char* episodeLine;
        bool phone;
    };
    for (const Case& c :
         {Case{"mobile", {420, 860}, 150, "", "S01E02", true}, Case{"mobile", {1024, 768}, 264, "", "S01E02", true},
          Case{"desktop", {1440, 900}, 304, "Movie", "Series", false}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.surface).arg(c.size.width()).toStdString());
        gProgress = {episode, film};
        HomeScreenFixture f(c.surface, true);
        ASSERT_TRUE(f.load(c.size)) << f.harness.errors().toStdString();
        f.signIn(true);
        ASSERT_TRUE(f.waitUntil([&] { return f.visible("continue:603") && f.visible("continue:1399"); }));
        f.harness.settle(300);
        for (const auto& [id, line] : {std::pair{"603", c.filmLine}, std::pair{"1399", c.episodeLine}}) {
            SCOPED_TRACE(id);
            QQuickItem* card = f.find(QStringLiteral("continue:") + QLatin1String(id));
            EXPECT_DOUBLE_EQ(card->width(), c.width);
            QQuickItem* play = nullptr;
            QQuickItem* info = nullptr;
            QQuickItem* progress = nullptr;
            QString under;
            for (QQuickItem* child : card->findChildren<QQuickItem*>()) {
                if (child->objectName() == "continue-play")
                    play = child;
                else if (child->objectName() == "continue-info")
                    info = child;
                else if (child->objectName() == "continue-progress")
                    progress = child;
            }
            ASSERT_TRUE(play && info && progress);
            EXPECT_EQ(play->isVisible(), c.phone);
            EXPECT_EQ(info->isVisible(), c.phone);
            const QVariant entry = card->property("entry");
            EXPECT_EQ(c.phone ? entry.value<ContinueEntry>().subtitle : entry.toMap().value("meta").toString(),
                      QLatin1String(line));
            if (!c.phone)
                continue;
            const QRectF thumb = progress->parentItem()->mapRectToItem(card, progress->parentItem()->boundingRect());
            EXPECT_NEAR(thumb.height(), c.width * 9 / 16, 0.01);
            const QRectF infoBox = info->mapRectToItem(card, info->boundingRect());
            EXPECT_EQ(infoBox, QRectF(thumb.right() - 6 - 26, 6, 26, 26));
            const QRectF bar = progress->mapRectToItem(card, progress->boundingRect());
            EXPECT_EQ(bar, QRectF(0, thumb.bottom() - 3, c.width, 3));
            EXPECT_NEAR(play->mapToItem(card, {17, 17}).x(), c.width / 2, 0.5);

            QSignalSpy opened(card, SIGNAL(moreInfo(QVariant)));
            QSignalSpy resumed(card, SIGNAL(activated(QVariant)));
            QTest::mouseClick(f.harness.window(), Qt::LeftButton, {}, info->mapToScene({13, 13}).toPoint());
            f.harness.settle(100);
            EXPECT_EQ(opened.count(), 1);
            EXPECT_EQ(resumed.count(), 0);
        }
        f.shot(QStringLiteral("home_screen"), QStringLiteral("%1_%2_continue").arg(c.surface).arg(c.size.width()));
        gProgress.clear();
    }
}

// On a phone the rows hold posters alone: 124 × 186 tiles 12 apart, and in the top ten 134 × 201
// posters at the right of cards made wider by their large rank (a two-digit rank more so), 4 apart.
TEST(HomeScreen, OnAPhoneTheRowsHoldPostersAloneAndTheTopTensRankWidensItsCard)
{
    HomeScreenFixture f("mobile", true);
    ASSERT_TRUE(f.load({420, 860})) << f.harness.errors().toStdString();
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("home:row:trending") && f.visible("home:row:movies"); }));
    f.harness.settle(200);
    // The cards a row has made (the list's delegates are visual children only).
    const std::function<void(QQuickItem*, QList<QQuickItem*>&)> collect = [&](QQuickItem* item,
                                                                              QList<QQuickItem*>& out) {
        for (QQuickItem* child : item->childItems()) {
            if (child->objectName().startsWith(QLatin1String("home-card:")) && child->property("item").isValid())
                out << child;
            else
                collect(child, out);
        }
    };
    const auto cardsOf = [&](const char* row) {
        QList<QQuickItem*> cards;
        collect(f.find(QString::fromLatin1(row)), cards);
        std::sort(cards.begin(), cards.end(), [](QQuickItem* a, QQuickItem* b) { return a->x() < b->x(); });
        return cards;
    };
    const auto part = [](QQuickItem* card, const char* name) {
        for (QQuickItem* child : card->findChildren<QQuickItem*>())
            if (child->objectName() == QLatin1String(name))
                return child;
        return static_cast<QQuickItem*>(nullptr);
    };

    const QList<QQuickItem*> posters = cardsOf("home:row:movies");
    ASSERT_GE(posters.size(), 3);
    for (QQuickItem* card : posters.mid(0, 3)) {
        EXPECT_DOUBLE_EQ(card->width(), 124);
        EXPECT_DOUBLE_EQ(card->height(), 186);
        EXPECT_DOUBLE_EQ(part(card, "home-card:poster")->height(), 186);
        // Without a poster the tile is the dark diagonal in its rounded corners, with no icon.
        QQuickItem* none = part(card, "home-card:no-poster");
        ASSERT_TRUE(none);
        EXPECT_TRUE(none->isVisible());
        EXPECT_DOUBLE_EQ(none->property("radius").toDouble(), 14);
        EXPECT_FALSE(part(card, "home-card:placeholder")->isVisible());
    }
    EXPECT_DOUBLE_EQ(posters[1]->x() - posters[0]->x(), 124 + 12);

    QQuickItem* list = f.find("home:row:trending")->property("list").value<QQuickItem*>();
    ASSERT_TRUE(list);
    QList<QQuickItem*> ranked = cardsOf("home:row:trending");
    ASSERT_GE(ranked.size(), 2);
    QQuickItem* first = ranked[0];
    EXPECT_EQ(first->property("rank").toInt(), 1);
    QQuickItem* firstPoster = part(first, "home-card:poster");
    EXPECT_EQ(firstPoster->mapRectToItem(first, firstPoster->boundingRect()),
              QRectF(first->width() - 134, 0, 134, 201));
    EXPECT_DOUBLE_EQ(ranked[1]->x() - first->x(), first->width() + 4);
    const double oneDigit = part(first, "home-card:rank")->property("contentWidth").toDouble();
    EXPECT_NEAR(first->width(), 134 + std::max(0.0, oneDigit - 26), 0.01);
    f.shot(QStringLiteral("home_screen"), QStringLiteral("mobile_rows"));
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    f.harness.settle(300);
    ranked = cardsOf("home:row:trending");
    QQuickItem* tenth = nullptr;
    for (QQuickItem* card : ranked)
        if (card->property("rank").toInt() == 10)
            tenth = card;
    ASSERT_TRUE(tenth);
    EXPECT_GT(tenth->width(), first->width() + 30); // the second digit
    EXPECT_FALSE(part(tenth, "home-card:rank") == nullptr);
    f.shot(QStringLiteral("home_screen"), QStringLiteral("mobile_top10_end"));

    // A touch sinks the card while it lasts.
    const QPoint at = tenth->mapToScene(QPointF(tenth->width() - 60, 90)).toPoint();
    QTest::mousePress(f.harness.window(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(f.waitUntil([&] { return qFuzzyCompare(tenth->scale(), 0.96); })) << tenth->scale();
    QTest::mouseRelease(f.harness.window(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(f.waitUntil([&] { return qFuzzyCompare(tenth->scale(), 1.0); })) << tenth->scale();
}

// The desktop's rails: a heading at 21 (weight 800), 4 under it a band of 344 (catalogue), 280
// (top ten) or 251 (continue) with the cards 14 inside; posters 176 × 264 as the loading view
// draws them, the top ten's 168 × 252 beside their rank without a caption.
TEST(HomeScreen, TheDesktopRailsStandInTheirBandsWithPostersAsTheLoadingViewDrawsThem)
{
    const WatchProgressRecord film = leftFilm();
    gProgress = {film};
    HomeScreenFixture f("desktop", true);
    ASSERT_TRUE(f.load({1440, 900})) << f.harness.errors().toStdString();
    f.signIn(true);
    ASSERT_TRUE(f.waitUntil([&] {
        return f.visible("home:row:continue") && f.visible("home:row:trending") && f.visible("home:row:movies");
    }));
    f.harness.settle(200);
    struct Case {
        const char* row;
        double band;
        QSizeF card;
        bool captioned;
    };
    for (const Case& c :
         {Case{"home:row:continue", 251, {304, 171}, true}, Case{"home:row:trending", 280, {168, 252}, false},
          Case{"home:row:movies", 344, {176, 264}, true}}) {
        SCOPED_TRACE(c.row);
        QQuickItem* rail = f.find(QString::fromLatin1(c.row));
        QQuickItem* list = rail->property("list").value<QQuickItem*>();
        QQuickItem* heading = list->parentItem()->childItems().first();
        EXPECT_NEAR(rail->height(), heading->height() + 4 + c.band, 0.01);
        EXPECT_NEAR(list->y(), heading->height() + 4 + 14, 0.01);
        EXPECT_NEAR(list->height(), c.band - 28, 0.01);
        const QFont font = heading->childItems().first()->property("font").value<QFont>();
        EXPECT_EQ(font.pixelSize(), 21);
        EXPECT_EQ(font.weight(), QFont::ExtraBold);
        QQuickItem* card = nullptr;
        const std::function<void(QQuickItem*)> firstCard = [&](QQuickItem* item) {
            for (QQuickItem* child : item->childItems()) {
                if (card)
                    return;
                if (child->objectName().startsWith(QLatin1String("home-card:")) ||
                    child->objectName().startsWith(QLatin1String("continue:")))
                    card = child;
                else
                    firstCard(child);
            }
        };
        firstCard(list);
        ASSERT_TRUE(card);
        QQuickItem* picture = nullptr;
        for (QQuickItem* child : card->findChildren<QQuickItem*>())
            if (child->objectName() == "home-card:poster" || child->objectName() == "poster-card:frame")
                picture = child;
        if (picture) {
            EXPECT_EQ(picture->size(), c.card);
            EXPECT_EQ(card->height() > picture->height() + 1, c.captioned);
        } else {
            EXPECT_DOUBLE_EQ(card->width(), c.card.width());
        }
        EXPECT_LE(card->height(), list->height() + 0.01);
    }
    f.shot(QStringLiteral("home_screen"), QStringLiteral("desktop_rails"));

    // The add-on's rail comes last, followed by its own 30 and the page's 56.
    QQuickItem* scroll = f.find("home:scroll");
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("home:row:addon:a1:movie:top"); }));
    QQuickItem* addonRail = f.find("home:row:addon:a1:movie:top");
    f.harness.settle(50);
    QQuickItem* content = scroll->property("contentItem").value<QQuickItem*>();
    const double railBottom = addonRail->mapToItem(content, {0, addonRail->height()}).y();
    EXPECT_NEAR(scroll->property("contentHeight").toDouble() - railBottom, 30 + 56, 0.5);

    // The top ten's arrows: none until the pointer is over the rail, then only the forward one
    // at the start; it pages the rail on, and then the back one shows too.
    QQuickItem* rail = f.find("home:row:trending");
    QQuickItem* list = rail->property("list").value<QQuickItem*>();
    QQuickItem* page = rail->parentItem();
    while (page && !page->property("contentY").isValid())
        page = page->parentItem();
    ASSERT_TRUE(page);
    page->setProperty("contentY", page->property("contentY").toDouble() + rail->mapToScene({0, 0}).y() - 200);
    f.harness.settle(50);
    QQuickItem* back = f.find("home:row:trending:previous");
    QQuickItem* next = f.find("home:row:trending:next");
    ASSERT_TRUE(back && next);
    EXPECT_FALSE(next->isVisible());
    QTest::mouseMove(f.harness.window(), list->mapToScene({700, list->height() / 2}).toPoint());
    ASSERT_TRUE(f.waitUntil([&] { return next->isVisible(); }));
    EXPECT_FALSE(back->isVisible());
    // Each control is a strip over the rail's inset at its end, as high as the cards' band,
    // labelled for its tooltip.
    const double inset = rail->property("edgeInset").toDouble();
    EXPECT_DOUBLE_EQ(next->width(), inset);
    EXPECT_DOUBLE_EQ(next->height(), rail->property("listHeight").toDouble());
    EXPECT_DOUBLE_EQ(next->mapToItem(rail, {0, 0}).x(), rail->width() - inset);
    EXPECT_EQ(next->property("label").toString(), QStringLiteral("Next"));
    EXPECT_EQ(back->property("label").toString(), QStringLiteral("Previous"));
    QTest::mouseMove(f.harness.window(), next->mapToScene({inset / 2, next->height() / 2}).toPoint());
    ASSERT_TRUE(f.waitUntil([&] { return next->property("active").toBool(); }));
    f.harness.settle(250);
    f.shot(QStringLiteral("home_screen"), QStringLiteral("desktop_rail_next_hovered"));
    const double start = list->property("contentX").toDouble();
    QTest::mouseClick(f.harness.window(), Qt::LeftButton, {},
                      next->mapToScene({inset / 2, next->height() / 2}).toPoint());
    ASSERT_TRUE(f.waitUntil([&] { return list->property("contentX").toDouble() > start + 100; }));
    EXPECT_TRUE(f.waitUntil([&] { return back->isVisible(); }));
    gProgress.clear();
}

// A desktop rail's ends are its margins: its edge controls count from them with one pixel of
// tolerance, and a card the keys bring back to the start lays the rail back on its margin.
TEST(HomeScreen, OnTheDesktopARailsEdgesAreItsMarginsForItsControlsAndItsKeys)
{
    HomeScreenFixture f("desktop", true);
    ASSERT_TRUE(f.load({1920, 1080})) << f.harness.errors().toStdString();
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("home:row:trending") && f.visible("home:row:movies"); }));
    f.harness.settle(200);
    QQuickItem* rail = f.find("home:row:movies");
    QQuickItem* list = rail->property("list").value<QQuickItem*>();
    QQuickItem* back = f.find("home:row:movies:previous");
    QQuickItem* next = f.find("home:row:movies:next");
    ASSERT_TRUE(list && back && next);
    QQuickItem* page = f.find("home:scroll");
    page->setProperty("contentY",
                      rail->mapToItem(page->property("contentItem").value<QQuickItem*>(), {0, 0}).y() - 200);
    f.harness.settle(50);
    // Over the heading the controls stay away; over the band of cards they come.
    QQuickItem* title = f.find("home:row:movies:title");
    ASSERT_TRUE(title);
    QTest::mouseMove(f.harness.window(), title->mapToScene({10, title->height() / 2}).toPoint());
    f.harness.settle(100);
    EXPECT_FALSE(next->property("shown").toBool());
    QTest::mouseMove(f.harness.window(), list->mapToScene({700, list->height() / 2}).toPoint());
    ASSERT_TRUE(f.waitUntil([&] { return next->property("shown").toBool(); }));

    const double inset = rail->property("edgeInset").toDouble();
    EXPECT_DOUBLE_EQ(inset, 64);
    const double start = list->property("originX").toDouble() - inset;
    EXPECT_DOUBLE_EQ(list->property("contentX").toDouble(), start);
    // Its cards are all as wide, so the list knows its far end before it has made them.
    const double end =
        list->property("originX").toDouble() + list->property("contentWidth").toDouble() - list->width() + inset;
    ASSERT_GT(end - start, 100);
    struct Case {
        double contentX;
        bool back;
        bool forward;
    };
    for (const Case& c : {Case{start, false, true}, Case{start + 1, false, true}, Case{start + 2, true, true},
                          Case{start + 40, true, true}, Case{end - 40, true, true}, Case{end - 2, true, true},
                          Case{end - 1, true, false}, Case{end, true, false}}) {
        SCOPED_TRACE(c.contentX - start);
        list->setProperty("contentX", c.contentX);
        f.harness.settle(10);
        EXPECT_EQ(back->property("shown").toBool(), c.back);
        EXPECT_EQ(next->property("shown").toBool(), c.forward);
    }

    // Walked by the keys out to the eighth card and back to the first, the rail is back at its start.
    list->setProperty("contentX", start);
    QTest::mouseMove(f.harness.window(), {5, 5});
    f.harness.settle(50);
    QQuickItem* first = nullptr;
    for (QQuickItem* card : list->property("contentItem").value<QQuickItem*>()->childItems())
        if (card->objectName().startsWith(QLatin1String("home-card:")) && (!first || card->x() < first->x()))
            first = card;
    ASSERT_TRUE(first);
    first->forceActiveFocus();
    f.harness.settle(400);
    EXPECT_NEAR(list->property("contentX").toDouble(), start, 0.5);
    for (int i = 0; i < 7; ++i) {
        f.harness.sendKey(Qt::Key_Right);
        f.harness.settle(120);
    }
    ASSERT_TRUE(f.waitUntil([&] { return list->property("contentX").toDouble() > start + 100; }));
    for (int i = 0; i < 7; ++i) {
        f.harness.sendKey(Qt::Key_Left);
        f.harness.settle(120);
    }
    f.harness.settle(400);
    EXPECT_TRUE(first->hasActiveFocus());
    EXPECT_NEAR(list->property("contentX").toDouble(), start, 0.5);
    f.shot(QStringLiteral("home_screen"), QStringLiteral("desktop_rail_back_at_its_start"));
}

// While the desktop loads, its hero's bars stand bottom-aligned 64 above the hero's foot at the
// page's inset; when the user's own rows come before the feed, the hero's place keeps those bars
// over the rows until the billboard comes.
TEST(HomeScreen, OnTheDesktopTheHerosPlaceShimmersUntilTheFeedComesEvenUnderRowsAlreadyThere)
{
    struct Case {
        QSize size;
        double inset;
        double hero;
    };
    for (const Case& c : {Case{{1280, 800}, 52, 592}, Case{{1920, 1080}, 64, 799.2}}) {
        SCOPED_TRACE(c.size.width());
        gProgress = {leftFilm()};
        HomeScreenFixture f("desktop", true);
        for (const char* kind : {"all", "movie", "tv"})
            f.server.route("GET", "/tmdb/trending/" + QString::fromLatin1(kind) + "/week",
                           FakeResponse::json(test::trendingPage(QString::fromLatin1(kind), 100, 12,
                                                                 QStringLiteral("Trending %1"), false))
                               .withHeadDelay(std::chrono::milliseconds(2500)));
        ASSERT_TRUE(f.load(c.size)) << f.harness.errors().toStdString();
        ASSERT_TRUE(f.waitUntil([&] { return f.visible("home:skeleton"); }));
        const auto barsOf = [&](QQuickItem* hero) {
            QQuickItem* column = nullptr;
            for (QQuickItem* child : hero->childItems())
                if (child->objectName() == QLatin1String("home:hero-skeleton:bars"))
                    column = child;
            QList<QRectF> boxes;
            const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
                for (QQuickItem* child : item->childItems()) {
                    if (child->inherits("ostrel::ShimmerPlaceholderPainter"))
                        boxes << child->mapRectToItem(hero, child->boundingRect());
                    else
                        walk(child);
                }
            };
            if (column)
                walk(column);
            return boxes;
        };
        const auto expectBars = [&](QQuickItem* hero) {
            EXPECT_NEAR(hero->height(), c.hero, 0.01);
            const QList<QRectF> bars = barsOf(hero);
            ASSERT_EQ(bars.size(), 7);
            const double bottom = c.hero - 64;
            const QList<QSizeF> sizes{{220, 14}, {420, 64}, {260, 16}, {560, 16}, {480, 16}, {150, 48}, {48, 48}};
            for (int i = 0; i < 7; ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(bars[i].size(), sizes[i]);
                EXPECT_NEAR(bars[i].x(), c.inset + (i == 6 ? 162 : 0), 0.01);
            }
            // 18, 18, 14, 8 and 26 between the bars, the buttons on the last line.
            EXPECT_NEAR(bars[1].top() - bars[0].bottom(), 18, 0.01);
            EXPECT_NEAR(bars[2].top() - bars[1].bottom(), 18, 0.01);
            EXPECT_NEAR(bars[3].top() - bars[2].bottom(), 14, 0.01);
            EXPECT_NEAR(bars[4].top() - bars[3].bottom(), 8, 0.01);
            EXPECT_NEAR(bars[5].top() - bars[4].bottom(), 26, 0.01);
            EXPECT_NEAR(bars[5].bottom(), bottom, 0.01);
            EXPECT_NEAR(bars[6].bottom(), bottom, 0.01);
        };
        expectBars(f.find("home:skeleton-hero"));

        // Signed in, the title left part way is there before the feed, under the hero's bars.
        f.signIn(true);
        ASSERT_TRUE(f.waitUntil([&] { return f.visible("home:row:continue"); }));
        f.harness.settle(50);
        EXPECT_FALSE(f.visible("home:skeleton"));
        EXPECT_FALSE(f.visible("desktop-hero"));
        ASSERT_TRUE(f.visible("home:hero-skeleton"));
        QQuickItem* hero = f.find("home:hero-skeleton");
        expectBars(hero);
        EXPECT_NEAR(f.find("home:row:continue")->mapToItem(hero, {0, 0}).y(), c.hero + 30, 0.01);
        f.shot(QStringLiteral("home_screen"), QStringLiteral("desktop_rows_before_feed_%1").arg(c.size.width()));
        ASSERT_TRUE(f.waitUntil([&] { return f.visible("desktop-hero"); }));
        EXPECT_FALSE(f.visible("home:hero-skeleton"));
        EXPECT_NEAR(f.find("home:row:continue")->mapToItem(f.find("desktop-hero"), {0, 0}).y(), c.hero + 30, 0.01);
        gProgress.clear();
    }
}

// The desktop home is made again each time the user comes back to it from another destination:
// it comes back scrolled where it was left, and its hero paused again once it stands that far down.
// Its page has a scroll bar of its own.
TEST(HomeScreen, TheDesktopHomeMadeAgainComesBackWhereItWasLeft)
{
    HomeScreenFixture f("desktop", true);
    ASSERT_TRUE(f.harness.loadData(R"(
        import QtQuick
        Loader {
            objectName: "page"
            source: "qrc:/Ostrel/Home/qml/HomeScreen.qml"
            onLoaded: item.route = { surface: "desktop" }
        })",
                                   {}, {1280, 800}))
        << f.harness.errors().toStdString();
    QQuickItem* page = nullptr;
    const auto ready = [&] {
        page = f.find("home:scroll");
        return page && page->isVisible() && f.visible("home:row:movies") &&
               page->property("contentHeight").toDouble() > 2000;
    };
    ASSERT_TRUE(f.waitUntil(ready));
    EXPECT_EQ(page->property("contentY").toDouble(), 0);
    // Its scroll bar stands at the right edge, under the desktop bar, and shows while the page moves.
    QQuickItem* bar = f.find("home:scroll-bar");
    QQuickItem* handle = f.find("home:scroll-bar:handle");
    ASSERT_TRUE(bar && handle);
    EXPECT_NEAR(bar->mapToItem(page, {bar->width(), 0}).x(), page->width(), 0.5);
    EXPECT_EQ(handle->opacity(), 0);
    const QPointF at(640, 500);
    QWheelEvent wheel(at, f.harness.window()->mapToGlobal(at), QPoint(), QPoint(0, -120 * 3), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(f.harness.window(), &wheel);
    ASSERT_TRUE(f.waitUntil([&] { return handle->opacity() == 1; }));
    EXPECT_GT(page->property("contentY").toDouble(), 0);
    f.shot(QStringLiteral("home_screen"), QStringLiteral("desktop_scroll_bar"));
    const double contentHeight = page->property("contentHeight").toDouble();
    EXPECT_NEAR(bar->property("size").toDouble(), page->height() / contentHeight, 0.001);
    EXPECT_GE(handle->mapToItem(page, {0, 0}).y(), 68);
    // Once the wheel's glide has ended, the bar goes again.
    ASSERT_TRUE(f.waitUntil([&] { return handle->opacity() == 0; }));

    // The hero (592 high here) pauses its billboard once the page is past 60 % of its height.
    for (const auto& [offset, paused] : {std::pair{355.2, false}, std::pair{361.0, true}, std::pair{0.0, false}}) {
        SCOPED_TRACE(offset);
        page->setProperty("contentY", offset);
        f.harness.settle(20);
        EXPECT_EQ(f.find("desktop-hero")->property("paused").toBool(), paused);
    }
    page->setProperty("contentY", 900);
    f.harness.settle(50);
    EXPECT_NEAR(bar->property("position").toDouble(), 900 / contentHeight, 0.001);
    ASSERT_TRUE(f.find("desktop-hero")->property("paused").toBool());
    f.shot(QStringLiteral("home_screen"), QStringLiteral("desktop_left_scrolled"));

    QObject* loader = f.harness.root();
    loader->setProperty("active", false);
    f.harness.settle(50);
    EXPECT_FALSE(f.find("home:scroll"));
    loader->setProperty("active", true);
    ASSERT_TRUE(f.waitUntil(ready));
    f.harness.settle(50);
    EXPECT_EQ(page->property("contentY").toDouble(), 900);
    EXPECT_TRUE(f.find("desktop-hero")->property("paused").toBool());
    f.shot(QStringLiteral("home_screen"), QStringLiteral("desktop_back_where_it_was_left"));
}

// On a phone the rows follow each other 24 apart, and the first follows the hero by 24 when there
// is no message; a message comes right under the hero and keeps 8 + 16 above the rows.
TEST(HomeScreen, OnAPhoneTheRowsAre24ApartAndAMessageSitsBetweenTheHeroAndThem)
{
    for (const bool offline : {false, true}) {
        SCOPED_TRACE(offline ? "offline" : "online");
        HomeScreenFixture f("mobile", true);
        ASSERT_TRUE(f.load({420, 860})) << f.harness.errors().toStdString();
        ASSERT_TRUE(f.waitUntil([&] {
            return f.visible("mobile-hero") && f.visible("home:row:trending") && f.visible("home:row:movies");
        }));
        if (offline) {
            f.container->notifier(accountSessionState)
                .setSession(AccountSession{AccountUser{"acc-1", std::nullopt}, true, false});
            ASSERT_TRUE(f.waitUntil([&] { return f.visible("home:offline"); }));
        }
        f.harness.settle(200);
        QQuickItem* column = f.find("mobile-hero")->parentItem();
        const auto box = [&](const char* name) {
            QQuickItem* item = f.find(QString::fromLatin1(name));
            return item->mapRectToItem(column, QRectF(0, 0, item->width(), item->height()));
        };
        const QRectF hero = box("mobile-hero");
        const QRectF top10 = box("home:row:trending");
        const QRectF movies = box("home:row:movies");
        EXPECT_NEAR(movies.top() - top10.bottom(), 24, 0.01);
        if (!offline) {
            EXPECT_NEAR(top10.top() - hero.bottom(), 24, 0.01);
        } else {
            const QRectF banners = box("home:banners");
            EXPECT_NEAR(banners.top(), hero.bottom(), 0.01);
            EXPECT_NEAR(top10.top() - banners.bottom(), 8 + 16, 0.01);
        }
        f.shot(QStringLiteral("home_screen"), QStringLiteral("mobile_spacing_%1").arg(offline ? "offline" : "online"));
    }
}

// The phone's hero is 1.32 × its width (420..600, at most 0.92 of the page) showing the poster; a
// tablet held sideways takes 0.56 of the page's height (320..600) and, wider than tall, the
// backdrop, which is then not the picture the title's page takes over.
TEST(HomeScreen, OnAPhoneTheHeroIsAPosterInPortraitAndABackdropOnATabletOnItsSide)
{
    struct Case {
        QSize size;
        double height;
        const char* picture;
        bool tagged;
    };
    for (const Case& c : {Case{{390, 800}, 514.8, "/p0.jpg", true}, Case{{1200, 800}, 448, "/b0.jpg", false},
                          Case{{600, 450}, 414, "/b0.jpg", false}}) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.size.width()).arg(c.size.height()).toStdString());
        HomeScreenFixture f("mobile", true);
        for (const char* kind : {"all", "movie", "tv"})
            f.server.route("GET", "/tmdb/trending/" + QString::fromLatin1(kind) + "/week",
                           FakeResponse::json(test::trendingPage(QString::fromLatin1(kind), 100, 12,
                                                                 QStringLiteral("Trending %1"), true)));
        ASSERT_TRUE(f.load(c.size)) << f.harness.errors().toStdString();
        ASSERT_TRUE(f.waitUntil([&] { return f.visible("mobile-hero"); }));
        f.harness.settle(50);
        QQuickItem* hero = f.find("mobile-hero");
        EXPECT_NEAR(hero->height(), c.height, 0.01);
        EXPECT_DOUBLE_EQ(hero->width(), c.size.width());
        QQuickItem* image = f.find("mobile-hero:image");
        ASSERT_TRUE(image);
        EXPECT_TRUE(image->property("source").toString().endsWith(QLatin1String(c.picture)))
            << image->property("source").toString().toStdString();
        const QString tag = image->property("tag").toString();
        EXPECT_EQ(tag.startsWith(QLatin1String("ostrel-hero-billboard-")), c.tagged) << tag.toStdString();
        // The rows' posters keep their tiles' rounded corners.
        ASSERT_TRUE(f.waitUntil([&] { return f.visible("home:row:movies"); }));
        // The first of a kind among the visual children (a list's cards are no QObject children).
        const std::function<QQuickItem*(QQuickItem*, const char*)> first = [&](QQuickItem* in, const char* name) {
            for (QQuickItem* child : in->childItems()) {
                if (child->objectName() == QLatin1String(name))
                    return child;
                if (QQuickItem* deeper = first(child, name))
                    return deeper;
            }
            return static_cast<QQuickItem*>(nullptr);
        };
        QQuickItem* tile = first(f.find("home:row:movies"), "home-card:poster");
        ASSERT_TRUE(tile);
        QQuickItem* picture = first(tile, "artwork:image");
        ASSERT_TRUE(picture);
        EXPECT_DOUBLE_EQ(picture->property("radius").toDouble(), 14);
        EXPECT_FALSE(first(tile, "home-card:no-poster")->isVisible());
        // Under the title: an amber star, the rating in the app's language, then the kind and the year.
        QQuickItem* star = f.find("mobile-hero:star");
        ASSERT_TRUE(star);
        EXPECT_TRUE(star->isVisible() && star->property("valid").toBool());
        EXPECT_EQ(star->size(), QSizeF(15, 15));
        EXPECT_EQ(star->property("color").value<QColor>(), QColor(0xFF, 0xB3, 0x00));
        for (const auto& [language, rating, meta] : {std::tuple{OstrelLocale::en, "7.4", "Series  ·  2024"},
                                                     std::tuple{OstrelLocale::fr, "7,4", "Série  ·  2024"}}) {
            AppLanguage::of(f.harness.engine()).setLanguage(language);
            f.harness.settle(20);
            EXPECT_EQ(f.find("mobile-hero:rating")->property("text").toString(), QString::fromUtf8(rating));
            EXPECT_EQ(f.find("mobile-hero:meta")->property("text").toString(), QString::fromUtf8(meta));
        }
        AppLanguage::of(f.harness.engine()).setLanguage(OstrelLocale::en);
        f.harness.settle(300);
        f.shot(QStringLiteral("home_screen"),
               QStringLiteral("mobile_hero_%1x%2").arg(c.size.width()).arg(c.size.height()));
    }
}

// While the phone's home loads it shows the hero's bar across the page and three rows to come,
// each a title bar over five 124 × 186 posters 12 apart; when the user's own rows come before
// the feed, the hero's place shimmers at the hero's height over them.
TEST(HomeScreen, WhileThePhoneLoadsItShowsTheHerosBarAndThreeRowsOfPostersToCome)
{
    gProgress = {leftFilm()};
    HomeScreenFixture f("mobile", true);
    for (const char* kind : {"all", "movie", "tv"})
        f.server.route("GET", "/tmdb/trending/" + QString::fromLatin1(kind) + "/week",
                       FakeResponse::json(
                           test::trendingPage(QString::fromLatin1(kind), 100, 12, QStringLiteral("Trending %1"), false))
                           .withHeadDelay(std::chrono::milliseconds(2500)));
    ASSERT_TRUE(f.load({390, 800})) << f.harness.errors().toStdString();
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("home:skeleton"); }));
    QQuickItem* skeleton = f.find("home:skeleton");
    QList<QQuickItem*> rows;
    QList<QQuickItem*> cards;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (item->objectName() == QLatin1String("home:skeleton-row"))
            rows.append(item);
        if (item->objectName() == QLatin1String("home:skeleton-card"))
            cards.append(item);
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    walk(skeleton);
    const auto box = [&](QQuickItem* item) { return item->mapRectToItem(skeleton, item->boundingRect()); };
    EXPECT_EQ(box(f.find("home:skeleton-hero")), QRectF(0, 0, 390, 514.8));
    ASSERT_EQ(rows.size(), 3);
    ASSERT_EQ(cards.size(), 15);
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        // 24 under the hero, then per row a title bar, 12, the posters and 24.
        const double top = 514.8 + 24 + r * (18 + 12 + 186 + 24);
        QQuickItem* title = rows[r]->childItems().first();
        EXPECT_EQ(box(title), QRectF(16, top, 150, 18));
        EXPECT_DOUBLE_EQ(title->property("radius").toDouble(), 10);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(box(cards[r * 5 + i]), QRectF(16 + i * (124 + 12), top + 18 + 12, 124, 186));
        EXPECT_DOUBLE_EQ(cards[r * 5]->property("radius").toDouble(), 14);
    }
    f.shot(QStringLiteral("home_screen"), QStringLiteral("mobile_loading"));

    // Signed in, the title left part way is there before the feed.
    f.signIn(true);
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("home:row:continue"); }));
    f.harness.settle(50);
    EXPECT_FALSE(f.visible("home:skeleton"));
    EXPECT_FALSE(f.visible("mobile-hero"));
    ASSERT_TRUE(f.visible("home:hero-skeleton"));
    QQuickItem* heroBar = f.find("home:hero-skeleton");
    EXPECT_NEAR(heroBar->height(), 514.8, 0.01);
    EXPECT_DOUBLE_EQ(heroBar->width(), 390);
    EXPECT_GT(f.find("home:row:continue")->mapToItem(heroBar, {0, 0}).y(), 514.8);
    f.shot(QStringLiteral("home_screen"), QStringLiteral("mobile_rows_before_feed"));
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("mobile-hero"); }));
    EXPECT_FALSE(f.visible("home:hero-skeleton"));
    gProgress.clear();
}

// The phone's home is kept under one key: left for another tab and made again, it comes back
// where the user had scrolled it; left while pulled past its top, it comes back at the top.
TEST(HomeScreen, OnAPhoneTheHomeMadeAgainComesBackWhereItWasScrolled)
{
    HomeScreenFixture f("mobile", true);
    ASSERT_TRUE(f.harness.loadData(R"(
        import QtQuick
        Loader {
            objectName: "home-loader"
            source: "qrc:/Ostrel/Home/qml/HomeScreen.qml"
            onLoaded: item.route = { surface: "mobile" }
        })",
                                   {}, {420, 860}))
        << f.harness.errors().toStdString();
    QObject* loader = f.harness.root();
    ASSERT_TRUE(loader);
    struct Case {
        double scrolled;
        double restored;
    };
    for (const Case& c : {Case{700, 700}, Case{-40, 0}}) {
        SCOPED_TRACE(c.scrolled);
        QQuickItem* scroll = nullptr;
        ASSERT_TRUE(f.waitUntil([&] {
            scroll = f.find("home:scroll");
            return scroll && scroll->isVisible() && f.visible("home:row:movies") &&
                   scroll->property("contentHeight").toDouble() > 1600;
        }));
        f.harness.settle(50);
        scroll->setProperty("contentY", c.scrolled);
        f.harness.settle(20);
        if (c.scrolled > 0)
            f.shot(QStringLiteral("home_screen"), QStringLiteral("mobile_scrolled"));
        loader->setProperty("active", false);
        f.harness.settle(20);
        EXPECT_EQ(f.find("home:scroll"), nullptr);
        loader->setProperty("active", true);
        ASSERT_TRUE(f.waitUntil([&] {
            scroll = f.find("home:scroll");
            return scroll && scroll->isVisible() && scroll->property("restored").toBool();
        }));
        f.harness.settle(50);
        EXPECT_DOUBLE_EQ(scroll->property("contentY").toDouble(), c.restored);
    }
    f.shot(QStringLiteral("home_screen"), QStringLiteral("mobile_made_again"));
    ScrollMemory::instance().store(QStringLiteral("tab:home"), 0);
}

// The phone's home pulled down past its top refreshes the feed: a red ring on the dark disc
// follows the pull and stands 40 from the top while the feed comes again; a short pull does not.
TEST(HomeScreen, OnAPhoneThePagePulledDownPastItsTopRefreshesTheFeed)
{
    HomeScreenFixture f("mobile", true);
    ASSERT_TRUE(f.load({420, 860})) << f.harness.errors().toStdString();
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("mobile-hero") && f.visible("home:row:movies"); }));
    f.harness.settle(200);
    const auto feedRequests = [&] {
        int n = 0;
        for (const test::RecordedRequest& r : f.server.requests())
            n += r.path == QLatin1String("/tmdb/trending/all/week") ? 1 : 0;
        return n;
    };
    // The feed comes again slowly, so the ring is seen at rest.
    f.server.route(
        "GET", "/tmdb/trending/all/week",
        FakeResponse::json(test::trendingPage(QStringLiteral("all"), 100, 12, QStringLiteral("Trending %1"), false))
            .withHeadDelay(std::chrono::milliseconds(1500)));
    QQuickItem* indicator = f.find("home:refresh-indicator");
    ASSERT_TRUE(indicator);
    EXPECT_FALSE(indicator->isVisible());
    QObject* home = f.find("route:home")->property("home").value<QObject*>();
    ASSERT_TRUE(home);
    QQuickWindow* window = f.harness.window();
    // The pull meets a growing resistance past the top.
    for (const int pull : {60, 300}) {
        SCOPED_TRACE(pull);
        const int before = feedRequests();
        const QPoint at(210, 250);
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        for (int step = 1; step <= 10; ++step) {
            QTest::mouseMove(window, at + QPoint(0, pull * step / 10), 16);
            f.harness.settle(5);
        }
        if (pull > 100) {
            EXPECT_TRUE(indicator->isVisible());
            EXPECT_GE(f.find("home:scroll")->property("pull").toDouble(), 72);
            f.shot(QStringLiteral("home_screen"), QStringLiteral("mobile_pulled"));
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, at + QPoint(0, pull), 16);
        f.harness.settle(50);
        if (pull < 100) {
            EXPECT_FALSE(home->property("refreshing").toBool());
            f.harness.settle(600);
            EXPECT_EQ(feedRequests(), before);
            EXPECT_FALSE(indicator->isVisible());
            continue;
        }
        ASSERT_TRUE(f.waitUntil([&] { return home->property("refreshing").toBool(); }));
        f.harness.settle(400);
        EXPECT_TRUE(indicator->isVisible());
        EXPECT_DOUBLE_EQ(indicator->y(), 40);
        EXPECT_DOUBLE_EQ(indicator->width(), 40);
        EXPECT_EQ(indicator->property("color").value<QColor>(), QColor(0x12, 0x14, 0x1D));
        QQuickItem* ring = indicator->childItems().first();
        EXPECT_DOUBLE_EQ(ring->property("strokeWidth").toDouble(), 2.5);
        EXPECT_EQ(ring->property("color").value<QColor>(), QColor(0xD9, 0x04, 0x16));
        f.shot(QStringLiteral("home_screen"), QStringLiteral("mobile_refreshing"));
        ASSERT_TRUE(f.waitUntil([&] { return !home->property("refreshing").toBool(); }));
        EXPECT_GT(feedRequests(), before);
        f.harness.settle(300);
        EXPECT_FALSE(indicator->isVisible());
        EXPECT_TRUE(f.visible("home:row:movies"));
    }
}

// On a phone without the feed there is no hero: the message stands at the top, start-aligned, and
// the sources' rows follow it by 8 + 16; under a hero the messages are centred.
TEST(HomeScreen, OnAPhoneWithoutTheFeedTheMessageStandsStartAlignedAtTheTop)
{
    HomeScreenFixture f("mobile", false);
    ASSERT_TRUE(f.load({420, 860})) << f.harness.errors().toStdString();
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("home:row:local-movies") && f.visible("home:offline"); }));
    f.harness.settle(200);
    EXPECT_FALSE(f.visible("mobile-hero"));
    EXPECT_FALSE(f.visible("home:hero-skeleton"));
    QQuickItem* banners = f.find("home:banners");
    ASSERT_TRUE(banners);
    EXPECT_FALSE(banners->property("centred").toBool());
    QQuickItem* scroll = f.find("home:scroll");
    const QRectF box = banners->mapRectToItem(scroll, banners->boundingRect());
    EXPECT_DOUBLE_EQ(box.top(), 0);
    EXPECT_DOUBLE_EQ(box.left(), 16);
    QQuickItem* row = f.find("home:row:local-movies");
    EXPECT_NEAR(row->mapToItem(scroll, {0, 0}).y() - box.bottom(), 8 + 16, 0.01);
    // Centred while the feed was on its way, the line is back at the start: the dot at 16, the
    // message 10 after it.
    QQuickItem* message = nullptr;
    for (QQuickItem* child : f.find("home:offline")->findChildren<QQuickItem*>())
        if (child->objectName() == QLatin1String("home-source-banner:message"))
            message = child;
    ASSERT_TRUE(message);
    EXPECT_NEAR(message->mapToItem(scroll, {0, 0}).x(), 16 + 7 + 10, 0.01);
    f.shot(QStringLiteral("home_screen"), QStringLiteral("mobile_no_feed"));
}

// On a phone a long press on a card to continue takes the title off the row: its progress is
// gone from the store, and the row with it when it was the last.
TEST(HomeScreen, OnAPhoneALongPressOnACardToContinueRemovesItsTitle)
{
    HomeScreenFixture f("mobile", true);
    ASSERT_TRUE(f.load({420, 860})) << f.harness.errors().toStdString();
    f.signIn();
    const std::shared_ptr<LauncherProgress> progress = f.container->read(launcherProgressSource);
    ASSERT_TRUE(progress && progress->store);
    ProgressWrite left;
    left.key = WatchProgressKey{QStringLiteral("tmdb"), QStringLiteral("movie"), QStringLiteral("603"), std::nullopt,
                                std::nullopt};
    left.position = Micros(1'800'000'000);
    left.duration = Micros(7'200'000'000);
    left.snapshot.title = QStringLiteral("Left film");
    left.snapshot.mediaType = QStringLiteral("movie");
    test::waitFor(progress->store->savePlaybackProgress(left));
    QMetaObject::invokeMethod(f.find("route:home")->property("home").value<QObject*>(), "refreshHome");
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("continue:603"); }));
    f.harness.settle(300);
    QQuickItem* card = f.find("continue:603");
    const QPoint at = card->mapToScene({card->width() / 3, 30}).toPoint();
    QTest::mousePress(f.harness.window(), Qt::LeftButton, {}, at);
    f.harness.settle(1200);
    QTest::mouseRelease(f.harness.window(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(f.waitUntil([&] { return !f.visible("home:row:continue"); }));
    EXPECT_FALSE(test::waitFor(progress->store->findProgress(left.key)).has_value());
    EXPECT_TRUE(f.visible("home:row:movies"));
    f.shot(QStringLiteral("home_screen"), QStringLiteral("mobile_continue_removed"));
    test::waitFor(progress->store->closeDatabase());
}

// A rail's heading is its title alone (no count beside it), across the rail less its insets, in
// up to two lines that end with an ellipsis.
TEST(HomeScreen, ARailsHeadingIsItsTitleAloneInUpToTwoLines)
{
    struct Case {
        const char* surface;
        QSize size;
        double width;
        int weight;
    };
    for (const Case& c : {Case{"desktop", {1440, 900}, 1440 - 2 * 52, QFont::ExtraBold},
                          Case{"mobile", {420, 860}, 420 - 16 - 12, QFont::Bold}}) {
        SCOPED_TRACE(c.surface);
        HomeScreenFixture f(c.surface, true);
        ASSERT_TRUE(f.load(c.size)) << f.harness.errors().toStdString();
        ASSERT_TRUE(f.waitUntil([&] { return f.visible("home:row:movies"); }));
        QQuickItem* title = f.find("home:row:movies:title");
        ASSERT_TRUE(title);
        // The page takes its width and the row its texts after it shows.
        ASSERT_TRUE(
            f.waitUntil([&] { return title->width() == c.width && title->property("lineCount").toInt() == 1; }));
        EXPECT_EQ(title->parentItem()->childItems().size(), 1);
        EXPECT_EQ(title->property("text").toString(), "Movies");
        EXPECT_DOUBLE_EQ(title->width(), c.width);
        EXPECT_EQ(title->property("font").value<QFont>().weight(), c.weight);
        EXPECT_EQ(title->property("lineCount").toInt(), 1);
        f.find("home:row:movies")
            ->setProperty("title", QString(QStringLiteral("A row whose title is long ")).repeated(12));
        EXPECT_TRUE(f.waitUntil([&] { return title->property("lineCount").toInt() == 2; }));
        EXPECT_TRUE(title->property("truncated").toBool());
        f.shot(QStringLiteral("home_screen"), QStringLiteral("%1_rail_heading").arg(c.surface));
    }
}

// On TV the hero's tagline takes the lines (up to two, each 1.5 of its size) that the room above
// the buttons holds, from the safe inset at the top; its rating is written the French way in French.
TEST(HomeScreen, OnTvTheHerosTaglineTakesTheLinesTheRoomHoldsAndItsRatingFollowsTheLanguage)
{
    HomeScreenFixture f("tv", true);
    QByteArray page = test::trendingPage(QStringLiteral("all"), 100, 12, QStringLiteral("Trending %1"), false);
    page.replace("A title the metadata service says is popular this week.",
                 "A lighthouse keeper finds a map in the tide pools below the cliffs, and with it the story of "
                 "a ship that never reached the harbour. Each night the lamp shows her a little more of the "
                 "coast as it was, and of the people who waited there for a sail that never came home.");
    f.server.route("GET", "/tmdb/trending/all/week", FakeResponse::json(page));
    ASSERT_TRUE(f.load({1280, 720})) << f.harness.errors().toStdString();
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("tv-hero:tagline"); }));
    QQuickItem* hero = f.find("home:billboard-fade");
    ASSERT_TRUE(hero);
    QQuickItem* tagline = f.find("tv-hero:tagline");
    const double step = tagline->property("font").value<QFont>().pixelSize() * 1.5;
    const double safeTop = 0.05 * 1280;
    for (const double height : {432.0, 380.0, 340.0, 320.0}) {
        SCOPED_TRACE(height);
        hero->setHeight(height);
        f.harness.settle(100);
        const double top = f.find("tv-hero:logo")->mapToItem(hero, {0, 0}).y();
        EXPECT_GE(top, safeTop - 0.5);
        const int lines = tagline->isVisible() ? tagline->property("lineCount").toInt() : 0;
        if (lines > 0)
            EXPECT_NEAR(tagline->height(), lines * step, 0.5);
        // No room left unused: one more line (with its space when it would be the first) would cross the inset.
        if (lines < 2)
            EXPECT_LT(top - step - (lines == 0 ? 8 : 0), safeTop);
        f.shot(QStringLiteral("home_screen"), QStringLiteral("tv_hero_tagline_%1").arg(int(height)));
    }
    EXPECT_TRUE(f.find("tv-hero:meta")->property("text").toString().endsWith(QStringLiteral("★ 7.4")));
    AppLanguage::of(f.harness.engine()).setLanguage(OstrelLocale::fr);
    f.harness.settle(100);
    EXPECT_TRUE(f.find("tv-hero:meta")->property("text").toString().endsWith(QStringLiteral("★ 7,4")))
        << f.find("tv-hero:meta")->property("text").toString().toStdString();
}

// Signed out, the hero's star says an account keeps a list and offers "Log in", which leads to
// the account settings; nothing is starred and the page stays until the user asks.
TEST(HomeScreen, SignedOutTheHerosStarAsksToSignInAndLogInLeadsToTheAccount)
{
    struct Case {
        const char* surface;
        QSize size;
        const char* favorite;
    };
    for (const Case& c :
         {Case{"desktop", {1440, 900}, "desktop-hero:my-list"}, Case{"mobile", {420, 860}, "mobile-hero:favorite"}}) {
        SCOPED_TRACE(c.surface);
        HomeScreenFixture f(c.surface, true);
        ASSERT_TRUE(f.loadWithNavigator(c.size)) << f.harness.errors().toStdString();
        ASSERT_TRUE(f.waitUntil([&] { return f.visible(QString::fromLatin1(c.favorite)); }));
        QObject* navigator = f.harness.find<QObject>(QStringLiteral("navigator"));
        QMetaObject::invokeMethod(f.find(QString::fromLatin1(c.favorite)), "clicked");
        ASSERT_TRUE(f.waitUntil([&] { return f.visible("status-notice:text"); }));
        EXPECT_EQ(f.find("status-notice:text")->property("text").toString(), "Sign in to keep a list of your own.");
        EXPECT_EQ(f.find("status-notice:action")->property("text").toString(), "Log in");
        EXPECT_TRUE(navigator->property("routes").toStringList().isEmpty());
        EXPECT_FALSE(f.visible("home:row:favorites"));
        f.shot(QStringLiteral("home_screen"), QStringLiteral("%1_sign_in_notice").arg(c.surface));
        QMetaObject::invokeMethod(f.find("status-notice:action"), "clicked");
        EXPECT_TRUE(f.waitUntil([&] {
            return navigator->property("routes").toStringList() == QStringList{QStringLiteral("/settings/account")};
        }));
    }
}

// On the desktop a secondary click on a catalogue or top-ten card opens its menu where the
// pointer is: "More Info" opens the title, the favourite entry adds it and then offers to take it
// out; Escape closes it. The add-on rails' cards have no menu.
TEST(HomeScreen, OnTheDesktopACardsSecondaryClickOffersItsPageAndItsFavourite)
{
    HomeScreenFixture f("desktop", true);
    ASSERT_TRUE(f.loadWithNavigator({1440, 900})) << f.harness.errors().toStdString();
    f.signIn();
    ASSERT_TRUE(
        f.waitUntil([&] { return f.visible("home:row:trending") && f.visible("home:row:addon:a1:movie:top"); }));
    f.harness.settle(300);
    QObject* navigator = f.harness.find<QObject>(QStringLiteral("navigator"));
    const std::function<QQuickItem*(QQuickItem*)> cardIn = [&](QQuickItem* item) -> QQuickItem* {
        for (QQuickItem* child : item->childItems()) {
            if (child->objectName().startsWith(QLatin1String("home-card:")) && child->isVisible())
                return child;
            if (QQuickItem* inner = cardIn(child))
                return inner;
        }
        return nullptr;
    };
    const auto firstCard = [&](const char* row) { return cardIn(f.find(QString::fromLatin1(row))); };
    const auto rightClick = [&](QQuickItem* card) {
        QTest::mouseClick(f.harness.window(), Qt::RightButton, {}, card->mapToScene({40, 60}).toPoint());
        f.harness.settle(100);
    };
    const auto click = [&](const char* name) {
        QQuickItem* entry = f.find(QString::fromLatin1(name));
        QTest::mouseClick(f.harness.window(), Qt::LeftButton, {},
                          entry->mapToScene({entry->width() / 2, entry->height() / 2}).toPoint());
        f.harness.settle(100);
    };
    const auto entryText = [&](const char* name) {
        for (QQuickItem* child : f.find(QString::fromLatin1(name))->childItems())
            if (child->inherits("QQuickText"))
                return child->property("text").toString();
        return QString();
    };

    QQuickItem* top = firstCard("home:row:trending");
    ASSERT_TRUE(top);
    const QString id = top->objectName().mid(int(qstrlen("home-card:")));
    rightClick(top);
    ASSERT_TRUE(f.visible("home:context-menu"));
    EXPECT_EQ(entryText("home:context-open"), "More Info");
    EXPECT_EQ(entryText("home:context-favorite"), "Add to favorites");
    const QPointF menuAt = f.find("home:context-open")->mapToScene({0, 0});
    const QPointF pointer = top->mapToScene({40, 60});
    EXPECT_NEAR(menuAt.x(), pointer.x() + 1, 1);
    EXPECT_NEAR(menuAt.y(), std::min(pointer.y(), 900.0 - (2 * 48 + 2) - 8) + 1, 1); // kept inside the page
    f.shot(QStringLiteral("home_screen"), QStringLiteral("desktop_card_menu"));

    click("home:context-favorite");
    EXPECT_FALSE(f.visible("home:context-menu"));
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("home:row:favorites"); }));
    // The favourites' row now stands where the top ten was, with that title.
    f.harness.settle(300);
    QQuickItem* favorite = firstCard("home:row:favorites");
    ASSERT_TRUE(favorite);
    EXPECT_EQ(favorite->objectName(), top->objectName());
    rightClick(favorite);
    EXPECT_EQ(entryText("home:context-favorite"), "Remove favorite");
    QTest::keyClick(f.harness.window(), Qt::Key_Escape);
    f.harness.settle(50);
    EXPECT_FALSE(f.visible("home:context-menu"));

    rightClick(favorite);
    click("home:context-open");
    EXPECT_FALSE(f.visible("home:context-menu"));
    EXPECT_EQ(navigator->property("opened").toStringList(), QStringList{id});

    QQuickItem* scroll = f.find("home:scroll");
    QQuickItem* addonRow = f.find("home:row:addon:a1:movie:top");
    scroll->setProperty("contentY",
                        addonRow->mapToItem(scroll, {0, 0}).y() + scroll->property("contentY").toDouble() - 100);
    f.harness.settle(100);
    QQuickItem* addon = firstCard("home:row:addon:a1:movie:top");
    ASSERT_TRUE(addon);
    rightClick(addon);
    EXPECT_FALSE(f.visible("home:context-menu"));
}

// A desktop rail's card that keeps the focus 280 ms warms its title's details for its page, in
// the catalogue rails as in the top ten; a focus that moves on sooner asks nothing.
TEST(HomeScreen, OnTheDesktopAFocusedRailCardPrefetchesItsDetails)
{
    HomeScreenFixture f("desktop", true);
    ASSERT_TRUE(f.load({1440, 900})) << f.harness.errors().toStdString();
    ASSERT_TRUE(f.waitUntil([&] { return f.visible("home:row:movies") && f.visible("home:row:trending"); }));
    f.harness.settle(300);
    // The visible cards of a rail, in their order along it.
    const auto cardsOf = [&](const char* rail) {
        QList<QQuickItem*> cards;
        const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            for (QQuickItem* child : item->childItems()) {
                if (child->objectName().startsWith(QLatin1String("home-card:")) && child->isVisible())
                    cards << child;
                else
                    walk(child);
            }
        };
        walk(f.find(QString::fromLatin1(rail)));
        std::sort(cards.begin(), cards.end(), [](QQuickItem* a, QQuickItem* b) { return a->x() < b->x(); });
        return cards;
    };
    const auto detailsPath = [](QQuickItem* card) {
        return QStringLiteral("/tmdb/") + card->objectName().mid(int(qstrlen("home-card:"))).replace(u':', u'/');
    };
    for (const char* rail : {"home:row:movies", "home:row:trending"}) {
        SCOPED_TRACE(rail);
        // The first card is the hero's title, which warms itself.
        const QList<QQuickItem*> cards = cardsOf(rail);
        ASSERT_GE(cards.size(), 3);
        const QString passed = detailsPath(cards[1]);
        const QString kept = detailsPath(cards[2]);
        cards[1]->forceActiveFocus();
        f.scheduler.advance(Millis(200));
        cards[2]->forceActiveFocus();
        f.scheduler.advance(Millis(279));
        f.harness.settle(50);
        EXPECT_EQ(f.server.requestCount(passed), 0) << qPrintable(passed);
        EXPECT_EQ(f.server.requestCount(kept), 0) << qPrintable(kept);
        f.scheduler.advance(Millis(1));
        EXPECT_TRUE(f.waitUntil([&] { return f.server.requestCount(kept) > 0; })) << qPrintable(kept);
        EXPECT_EQ(f.server.requestCount(passed), 0) << qPrintable(passed);
    }
}
