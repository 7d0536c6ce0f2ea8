// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// A playlist of two live HLS channels made by ffmpeg, served on 127.0.0.1 and indexed into a
// real live catalogue: on each surface the Live page lists its channels and the chosen one
// plays through the real engine.
#include "live/tests/live_screens_fixture.h"

#include "launcher/tests/live_hls_playlist.h"

#include "live/mobile_live_browser_model.h"
#include "playback/current_playback.h"
#include "playback/player_scaffold.h"
#include "sources/m3u/m3u_index.h"
#include "storage/source_search_index_store.h"

#include "support/fake_http_server.h"
#include "support/media_fixtures.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// The Live page where its shell puts it, with the navigator calls it makes.
const QByteArray kLivePage = R"(
import QtQuick
import Ostrel.Design.Focus
import Ostrel.Live
Item {
    id: root
    property string surface
    QtObject {
        id: navigator
        objectName: "navigator"
        readonly property string surface: root.surface
        property string searchText: ""
        property string path: "/live"
        function push(location) { path = location }
        function leaveLiveToStoredLocation() {}
        function setLiveFullScreen(on) {}
        function clearSearch() {}
    }
    TvFocusShell {
        anchors.fill: parent
        tv: root.surface === "tv"
        RegionFocusGroup {
            anchors.fill: parent
            LiveScreen { objectName: "page"; anchors.fill: parent; route: ({ navigator: navigator }) }
        }
    }
}
)";

QCoro::Task<SourceRecordList> playlistSource()
{
    co_return SourceRecordList{liveSource(QStringLiteral("src-m"), QStringLiteral("Home playlist"))};
}

// The user agent the fixture's sources send.
SourceFetchOptions playlistFetchOptions()
{
    SourceFetchOptions options;
    options.userAgent = QStringLiteral("Ostrel-test");
    return options;
}

// Real time for the engine and the servers, fake time for the app's timers.
bool waitPlaying(LiveScreensFixture& f, LiveHlsPlaylist& p, const std::function<bool()>& condition, int ms = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        p.slideWindows();
        f.scheduler.advance(Millis(20));
        if (f.harness.window())
            f.harness.window()->update();
        f.harness.settle(5);
    }
    return true;
}

QString playingId(LiveScreensFixture& f)
{
    const auto current = f.container->read(currentLiveChannelState);
    return current ? current->channel.id : QString();
}

// The theatre's embedded player plays the channel's stream through the engine.
bool theaterPlays(LiveScreensFixture& f, const LiveChannelEntry& channel)
{
    QQuickItem* loader = f.find(QStringLiteral("live:theater-player"));
    QObject* screen = loader ? loader->property("item").value<QObject*>() : nullptr;
    auto* model = screen ? screen->property("screen").value<PlayerScreenModel*>() : nullptr;
    PlayerScaffoldState* player = model ? model->player() : nullptr;
    return player && player->engine() && player->engine()->isPlaying() && !player->isLoading() &&
           player->currentRequest().url == channel.streamUrl.toString();
}

} // namespace

TEST(LiveScreensEndToEnd, APlaylistsChannelsAreListedAndPlayedOnEachSurface)
{
    LiveHlsPlaylist playlist(playlistFetchOptions());
    ASSERT_EQ(playlist.channels.size(), 2);
    const QString shots = QStringLiteral(OSTREL_SCREENSHOT_DIR "/LiveScreensEndToEnd/");
    QDir().mkpath(shots);
    for (const char* surface : {"desktop", "mobile", "tv"}) {
        SCOPED_TRACE(surface);
        const AppSurface kind = QLatin1String(surface) == QLatin1String("tv")       ? AppSurface::tv
                                : QLatin1String(surface) == QLatin1String("mobile") ? AppSurface::mobile
                                                                                    : AppSurface::desktop;
        LiveScreensFixture f(kind, playlist.catalog, playlistSource);
        ASSERT_TRUE(
            f.harness.loadData(kLivePage, {{QStringLiteral("surface"), QString::fromLatin1(surface)}}, QSize(960, 540)))
            << qPrintable(f.harness.errors());
        LiveChannelEntry chosen;
        if (kind == AppSurface::desktop) {
            // First run: the picker opens on the playlist's group; picking Beta plays it here.
            const QString beta = QStringLiteral("player:live-channel-picker:channel:") + playlist.channels[1].id;
            ASSERT_TRUE(f.waitUntil([&] { return f.visible(beta); }));
            f.shot(QStringLiteral("LiveScreensEndToEnd"), QStringLiteral("desktop-picker"));
            QMetaObject::invokeMethod(f.find(beta), "activated");
            chosen = playlist.channels[1];
        } else if (kind == AppSurface::mobile) {
            // The browser lists the group's two channels; a tap on Alpha plays it above the list.
            ASSERT_TRUE(
                f.waitUntil([&] { return f.visible(QStringLiteral("live:mobile-row:") + playlist.channels[1].id); }));
            auto* browser = qobject_cast<MobileLiveBrowserModel*>(
                f.find(QStringLiteral("live:mobile-browser"))->property("model").value<QObject*>());
            ASSERT_TRUE(browser);
            browser->pick(0);
            chosen = playlist.channels[0];
        } else {
            // TV: the initial channel resumes and the player route opens over the page.
            QObject* navigator = f.harness.find<QObject>(QStringLiteral("navigator"));
            ASSERT_TRUE(waitPlaying(
                f, playlist, [&] { return navigator->property("path").toString() == QStringLiteral("/player"); }));
            EXPECT_EQ(playingId(f), playlist.channels[0].id);
            EXPECT_EQ(f.container->read(currentPlaybackState)->url, playlist.channels[0].streamUrl.toString());
            continue;
        }
        ASSERT_TRUE(waitPlaying(f, playlist, [&] { return theaterPlays(f, chosen); })) << surface;
        EXPECT_EQ(playingId(f), chosen.id);
        f.shot(QStringLiteral("LiveScreensEndToEnd"), QString::fromLatin1(surface) + QStringLiteral("-playing"));
    }
}
