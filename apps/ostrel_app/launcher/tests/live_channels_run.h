// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The two live HLS channels of LiveHlsPlaylist; the app's playback session against the fake makers'
// server with its leases; the "/player" page and the modal layer with the in-player picker in a
// window, over the real engine with silent outputs.

#include "launcher/player_launcher.h"
#include "launcher/tests/live_hls_playlist.h"
#include "live/live_actions.h"

#include "core/app_language.h"
#include "design_context.h"
#include "live/live_state_holders.h"
#include "model/current_live_channel.h"
#include "playback/current_playback.h"
#include "playback/engine/mpv_engine.h"
#include "playback/playback_leases.h"
#include "playback/player_screen_model.h"
#include "sources/m3u/m3u_index.h"
#include "sources/source_state.h"
#include "storage/catalog_state.h"

#include "shell/tests/sessions_test_support.h"
#include "support/fake_http_server.h"
#include "support/media_fixtures.h"
#include "support/qml_harness.h"
#include "support/ready_task.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

namespace ostrel::test {

class LiveChannelsRun : public LiveHlsPlaylist {
public:
    explicit LiveChannelsRun(MpvOptions engineOptions = silentEngineOptions(), std::vector<Override> extra = {},
                             std::optional<SourceRecordList> sources = std::nullopt)
        : LiveHlsPlaylist(fetchOptions())
        , run(overrides(std::move(engineOptions), std::move(extra)), std::move(sources))
    {
        run.server.serveLeases();
        run.signInWithProfile();
        run.container->attach(harness.engine());
        DesignContext::of(&harness.engine())->useTime(run.clock, run.scheduler);
        AppLanguage::of(harness.engine()).setLanguage(OstrelLocale::en);
    }
    ~LiveChannelsRun() { closePage(); }

    // No window output, no sound: what plays is the engine's own report. Live streams play in
    // real time as for a viewer: an engine decoding as fast as it can drains the live window at
    // once and spends its time waiting for the cache to refill. Films and episodes take
    // MpvEngine::headlessOptions(), so that their ends come soon.
    static MpvOptions silentEngineOptions()
    {
        MpvOptions options = MpvEngine::appOptions();
        options.append({{"vo", "null"}, {"ao", "null"}});
        return options;
    }
    static SourceFetchOptions fetchOptions()
    {
        SourceFetchOptions options;
        options.userAgent = QStringLiteral("Ostrel-Test");
        return options;
    }

    std::vector<Override> overrides(MpvOptions engineOptions, std::vector<Override> extra)
    {
        const PlayerEngineFactory engine = [engineOptions]() -> std::unique_ptr<PlaybackEngine> {
            return std::make_unique<MpvEngine>(engineOptions);
        };
        const PlayerLauncher launcher = [](StateContainer& container, const PlayerLaunchPage& page,
                                           PlayerLaunchHooks hooks) {
            return buildPlayerScaffold(container, page, std::make_shared<AppLiveActions>(container, page.surface),
                                       std::move(hooks));
        };
        std::vector<Override> all{
            liveCatalogStoreSource.overrideWithValue(catalog),
            liveSourceIds.overrideWith([this](Ref&) { return readyValue(QStringList{sourceId}); }),
            liveShowAdultContent.overrideWith([](Ref&) { return readyValue(false); }),
            sourceFetchOptionsHolder.overrideWith([](Ref&) { return readyValue(fetchOptions()); }),
            preferencesAccess.overrideWith([this](Ref&) { return &run.preferences; }),
            playerEngineFactorySource.overrideWithValue(engine),
            playerEnginePreparerSource.overrideWithValue(PlayerEnginePreparer([this, engineOptions] {
                preparedWhile.append(harness.find<QQuickItem>(QStringLiteral("player-route:screen"))
                                         ? QStringLiteral("player shown")
                                         : QStringLiteral("no player"));
                MpvEngine::prepare(engineOptions);
            })),
            playerLauncherSource.overrideWithValue(launcher),
            playbackUsageSource.overrideWith([this](Ref&) {
                PlaybackUsage usage;
                usage.trackUsage = [this](const AnalyticsEvent& event) { events << event; };
                return usage;
            })};
        for (Override& o : extra)
            all.push_back(std::move(o));
        return all;
    }

    // The "/player" page of the open playback, with the modal layer over it, as the app
    // root lays them out.
    bool openPage(const QString& surface = QStringLiteral("desktop"))
    {
        if (!harness.loadData(R"(
import QtQuick
import Ostrel.Playback
import Ostrel.Live
Item {
    id: root
    property string surface
    property int closes: 0
    readonly property QtObject navigator: QtObject {
        readonly property string surface: root.surface
        function back() { root.closes++; pageLoader.active = false }
    }
    Loader {
        id: pageLoader
        objectName: "page-loader"
        anchors.fill: parent
        focus: true
        source: "qrc:/Ostrel/Shell/qml/PlayerRoutePage.qml"
        onLoaded: { item.route = { navigator: root.navigator }; forceActiveFocus() }
    }
    LivePlayerPickerHost { surface: root.surface }
    ModalRouteLayer { anchors.fill: parent; z: 4 }
})",
                              {{QStringLiteral("surface"), surface}}, QSize(960, 540)))
            return false;
        // The pointer rests mid-window, away from the edge that opens the picker. Qt drops a move
        // to the place it last knew, even one an earlier test's window had, which would leave
        // this window's pointer on that edge: the pointer comes from one pixel off.
        QTest::mouseMove(harness.window(), QPoint(479, 270));
        QTest::mouseMove(harness.window(), QPoint(480, 270));
        harness.settle();
        harness.settle();
        QQuickItem* player = harness.find<QQuickItem>(QStringLiteral("player-route:screen"));
        screen = player ? player->property("screen").value<PlayerScreenModel*>() : nullptr;
        return screen != nullptr;
    }
    // The page goes and with it the playback, whose lease is released before the run ends.
    void closePage()
    {
        if (QObject* loader = harness.find<QObject>(QStringLiteral("page-loader")))
            loader->setProperty("active", false);
        screen = nullptr;
        waitUntil([this] { return !run.container->read(currentPlaybackState) && run.server.liveLeases().isEmpty(); },
                  5000);
    }
    void shot(const QString& test, const QString& name)
    {
        const QString folder = QStringLiteral(OSTREL_SCREENSHOT_DIR) + QLatin1Char('/') + test;
        QDir().mkpath(folder);
        harness.savePng(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    int closes() const { return harness.root() ? harness.root()->property("closes").toInt() : 0; }

    // Real time for the engine and the servers, fake time for the app's timers.
    bool waitUntil(const std::function<bool()>& condition, int ms = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > ms)
                return false;
            slideWindows();
            if (harness.window())
                harness.window()->update();
            harness.settle(5);
        }
        return true;
    }

    std::optional<QString> playingId()
    {
        const auto current = run.container->read(currentLiveChannelState);
        return current ? std::optional<QString>(current->channel.id) : std::nullopt;
    }
    // The engine plays the stream of that channel.
    bool plays(const LiveChannelEntry& channel)
    {
        PlayerScaffoldState* player = screen ? screen->player() : nullptr;
        return player && player->engine() && player->engine()->isPlaying() && !player->isLoading() &&
               player->currentRequest().url == channel.streamUrl.toString();
    }
    // What the player is at, for failure messages.
    std::string playerState()
    {
        PlayerScaffoldState* player = screen ? screen->player() : nullptr;
        if (!player)
            return "no player";
        const PlaybackEngine* engine = player->engine();
        return "url " + player->currentRequest().url.toStdString() +
               (engine ? (engine->isPlaying() ? " playing" : " not playing") : " no engine") +
               (player->isLoading() ? " loading" : "") + (player->isErrorShown() ? " error" : "") +
               "; media asked: " + QString::number(media.requests().size()).toStdString() +
               "; log: " + run.log.lines().join(" | ").right(1500).toStdString();
    }
    // "start" and "stop" of the leases, in the order the server saw them (no heartbeats).
    QStringList leaseLog() const
    {
        QStringList out;
        for (const RecordedRequest& request : run.server.http().requests()) {
            if (request.path == QStringLiteral("/v1/playback/lease/start"))
                out << QStringLiteral("start");
            else if (request.path.startsWith(QStringLiteral("/v1/playback/lease/")) &&
                     request.path.endsWith(QStringLiteral("/stop")))
                out << QStringLiteral("stop");
        }
        return out;
    }

    QList<AnalyticsEvent> events;
    // Each start of an engine ahead, with whether a player's page was there at that moment.
    QStringList preparedWhile;
    SessionsRun run;
    QmlHarness harness;
    PlayerScreenModel* screen = nullptr;
};

} // namespace ostrel::test
