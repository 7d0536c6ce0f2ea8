// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// A film's details page in a window, on the metadata the makers' server answers, a real search
// index and a real user-data file, with the real player a press on Play opens: shared by the
// page's tests and its benchmark.
#include "addons/stream_discovery.h"
#include "addons/tests/fake_stream_discovery_environment.h"
#include "launcher/playback_progress.h"
#include "launcher/tests/live_channels_run.h"
#include "launcher/tests/playlist_discovery.h"
#include "sources/source_modules.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QUrl>

namespace ostrel::test {

inline const char* kFilm = R"({"title": "Red Over Blue", "overview": "Two colours share one frame for thirty seconds.",
    "runtime": 95, "release_date": "1999-03-31", "vote_average": 7.84,
    "genres": [{"id": 18, "name": "Drama"}, {"id": 878, "name": "Science Fiction"}, {"id": 53, "name": "Thriller"}],
    "images": {"logos": []}})";
inline const char* kCredits =
    R"({"cast": [{"name": "Ada Lane", "character": "Red"}, {"name": "Bo Fisk", "character": "Blue"}]})";

inline QCoro::Task<void> writeEntries(QList<CatalogEntry> entries, BatchWriter<CatalogEntry> write)
{
    QCoro::Task<void> written = write(entries);
    co_await std::move(written);
}

inline CatalogEntry filmRow(const QString& source, const QString& path)
{
    CatalogEntry e;
    e.id = source + QStringLiteral(":film:603");
    e.sourceId = source;
    e.mediaKind = MediaKind::movie;
    e.title = QStringLiteral("Red Over Blue (1999)");
    e.normalizedTitle = QStringLiteral("red over blue");
    e.searchTextNormalized = e.normalizedTitle;
    e.tmdbId = QStringLiteral("603");
    e.streamUrl = QUrl::fromLocalFile(path).toString();
    e.protocol = StreamProtocol::progressive;
    e.lastIndexedAt = QDateTime::currentDateTimeUtc();
    return e;
}

// A playlist that holds the film, in a real index file, with the user's progress in a real
// user-data file.
class FilmRun : public LiveChannelsRun {
public:
    // `sources`: the user's source list, when the test gives one. `discoveryFails`: the search
    // for the film's streams fails as a whole. `extra`: more of the app's parts, replaced.
    FilmRun(const TempDir& files, std::shared_ptr<SourceSearchIndexStore> store,
            std::optional<SourceRecordList> sources = std::nullopt, bool discoveryFails = false,
            std::vector<Override> extra = {})
        : LiveChannelsRun(MpvEngine::headlessOptions(),
                          withExtra(overridesFor(files, store, discoveryFails), std::move(extra)), std::move(sources))
        , index(std::move(store))
    {
        run.server.script("GET", "/tmdb/movie/603", FakeResponse::json(kFilm));
        run.server.script("GET", "/tmdb/movie/603/credits", FakeResponse::json(kCredits));
        run.server.script("GET", "/tmdb/movie/603/external_ids", FakeResponse::json(R"({"imdb_id": "tt0133093"})"));
        run.server.script("GET", "/tmdb/movie/603/alternative_titles", FakeResponse::json(R"({"titles": []})"));
        run.server.script("GET", "/tmdb/movie/603/translations", FakeResponse::json(R"({"translations": []})"));
    }

    static std::vector<Override> withExtra(std::vector<Override> base, std::vector<Override> extra)
    {
        for (Override& more : extra)
            base.push_back(std::move(more));
        return base;
    }
    static std::vector<Override> overridesFor(const TempDir& files, std::shared_ptr<SourceSearchIndexStore> index,
                                              bool discoveryFails = false)
    {
        return playlistDiscoveryOverrides(files, std::move(index), QStringLiteral("m3u:films"), QStringLiteral("Films"),
                                          discoveryFails);
    }

    // The details page, its route's navigator swapping it for the player page and back.
    // `themed`: the design theme follows the surface too, as the shell sets it. `railRoom`: the
    // page starts that far right, beside a green strip standing for the TV shell's rail.
    // `hero`: the route's artwork the page was opened from ({image, poster}).
    bool openDetails(const QString& surface, QSize size, bool themed = false, int railRoom = 0,
                     const QVariantMap& hero = {})
    {
        if (!harness.loadData(R"(
import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Playback
Item {
    id: root
    property string surface
    property bool themed
    property int railRoom
    property var hero: ({})
    Component.onCompleted: if (root.themed) Theme.surface = root.surface
    property string shown: "details"
    property var pushed: []
    readonly property QtObject navigator: QtObject {
        readonly property string surface: root.surface
        function push(location) { root.pushed = root.pushed.concat([location]); if (location === "/player") root.shown = "player" }
        function goOrPushShellRoute(location) { root.pushed = root.pushed.concat([location]) }
        function goToLocation(location) { root.pushed = root.pushed.concat([location]) }
        function openContentItem(item) { root.pushed = root.pushed.concat(["open:" + item.id]) }
        function back() { if (root.shown === "player") { root.shown = "details"; return true } return false }
        function canPopRoute() { return root.shown === "player" }
    }
    TvFocusShell {
        anchors.fill: parent
        tv: root.surface === "tv"
        RegionFocusGroup {
            anchors.fill: parent
            Loader {
                objectName: "page-loader"
                anchors.fill: parent
                anchors.leftMargin: root.railRoom
                focus: true
                active: root.shown === "details"
                source: "qrc:/Ostrel/Launcher/qml/MovieDetailsScreen.qml"
                onLoaded: { item.route = { navigator: root.navigator, id: "603", provider: "tmdb", hero: root.hero }; forceActiveFocus() }
            }
        }
    }
    Rectangle {
        objectName: "test:rail"
        width: root.railRoom
        height: parent.height
        color: "#00FF00"
    }
    Loader {
        objectName: "player-loader"
        anchors.fill: parent
        active: root.shown === "player"
        source: "qrc:/Ostrel/Shell/qml/PlayerRoutePage.qml"
        onLoaded: { item.route = { navigator: root.navigator }; forceActiveFocus() }
    }
    ModalRouteLayer { anchors.fill: parent; z: 4 }
    // The notices of the page, as the app's root shows them.
    StatusNotice { anchors.fill: parent }
})",
                              {{QStringLiteral("surface"), surface},
                               {QStringLiteral("themed"), themed},
                               {QStringLiteral("railRoom"), railRoom},
                               {QStringLiteral("hero"), hero}},
                              size))
            return false;
        harness.settle();
        QObject* loader = harness.find<QObject>(QStringLiteral("page-loader"));
        return loader && loader->property("status").toInt() == 1;
    }
    bool visible(const QString& name)
    {
        QQuickItem* item = harness.find<QQuickItem>(name);
        return item && item->isVisible();
    }
    // The texts shown inside an item, in their order.
    QStringList shownTexts(const QString& name)
    {
        QStringList texts;
        if (QQuickItem* item = harness.find<QQuickItem>(name))
            for (QQuickItem* child : item->findChildren<QQuickItem*>())
                if (child->isVisible() && child->inherits("QQuickText"))
                    texts.append(child->property("text").toString());
        return texts;
    }
    QString textOf(const QString& name)
    {
        QQuickItem* item = harness.find<QQuickItem>(name);
        return item ? item->property("text").toString() : QString();
    }
    bool click(const QString& name)
    {
        QQuickItem* item = harness.find<QQuickItem>(name);
        if (!item || !item->isVisible())
            return false;
        if (!waitUntil([&] { return !QmlHarness::enteringUnderPointer(item); }))
            return false;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(harness.window(), Qt::LeftButton, {}, centre.toPoint());
        harness.settle();
        return true;
    }
    bool focused(const QString& name)
    {
        QQuickItem* item = harness.find<QQuickItem>(name);
        return item && item->property("focused").toBool();
    }
    // The focus id of the TV sources page's row that holds the focus, "" for none.
    QString focusedRow()
    {
        for (int i = 0;; ++i) {
            QQuickItem* item = harness.find<QQuickItem>(QStringLiteral("tv-source-label:%1").arg(i));
            if (!item)
                return QString();
            for (QQuickItem* up = item; up; up = up->parentItem())
                if (up->objectName().startsWith(QStringLiteral("tv-source:")) && up->property("focused").toBool())
                    return up->objectName();
        }
    }
    // The player page goes, and with it the playback and its lease.
    void leavePlayer()
    {
        harness.root()->setProperty("shown", QStringLiteral("details"));
        screen = nullptr;
        waitUntil([this] { return !run.container->read(currentPlaybackState) && run.server.liveLeases().isEmpty(); },
                  5000);
    }
    bool filmPlays()
    {
        QQuickItem* player = harness.find<QQuickItem>(QStringLiteral("player-route:screen"));
        screen = player ? player->property("screen").value<PlayerScreenModel*>() : nullptr;
        PlayerScaffoldState* state = screen ? screen->player() : nullptr;
        return state && state->engine() && state->engine()->isPlaying() && !state->isLoading();
    }

    std::shared_ptr<SourceSearchIndexStore> index;
};

} // namespace ostrel::test
