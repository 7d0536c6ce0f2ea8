// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The "/player" page in a window over its own container, for the tests of the player screen.
#include "core/app_language.h"
#include "core/app_services.h"
#include "design_context.h"
#include "http/http_client.h"
#include "playback/current_playback.h"
#include "playback/engine/mpv_engine.h"
#include "playback/player_screen_model.h"
#include "preferences/preferences.h"

#include "clock/fake_clock.h"
#include "support/fake_http_server.h"
#include "support/media_fixtures.h"
#include "support/qml_harness.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QElapsedTimer>

namespace ostrel::test {

struct PlayerPage {
    FakeClock clock;
    FakeScheduler scheduler{clock};
    TempDir dir;
    Preferences preferences{dir.file(QStringLiteral("prefs.json")), scheduler};
    RecordingReporter reporter;
    std::shared_ptr<HttpClient> http = std::make_shared<HttpClient>(clock, scheduler);
    std::unique_ptr<AppServices> services;
    std::unique_ptr<StateContainer> container;
    QmlHarness harness;
    PlayerScreenModel* screen = nullptr;

    // `overrides` replace more of the container's holders (the launcher, say); `engines` makes
    // the players' engines, silent ones when not given.
    explicit PlayerPage(std::vector<Override> overrides = {}, PlayerEngineFactory engines = {})
    {
        services = std::make_unique<AppServices>(
            AppServices{preferences, clock, scheduler, reporter, http, nullptr, nullptr, nullptr});
        const PlayerEngineFactory silent = []() -> std::unique_ptr<PlaybackEngine> {
            MpvOptions options = MpvEngine::appOptions();
            options.append({{"ao", "null"}});
            return std::make_unique<MpvEngine>(options);
        };
        overrides.push_back(playerEngineFactorySource.overrideWithValue(engines ? engines : silent));
        container = std::make_unique<StateContainer>(scheduler, std::move(overrides), FailureObserver{},
                                                     ContainerServices::of(*services));
        container->attach(harness.engine());
        DesignContext::of(&harness.engine())->useTime(clock, scheduler);
        AppLanguage::of(harness.engine()).setLanguage(OstrelLocale::en);
    }
    ~PlayerPage() { leave(); }

    // The page inside a loader, handed its route after it is made, as the page stack does.
    bool open(const QVariant& request, const QString& surface = QStringLiteral("desktop"))
    {
        // The shell as the page sees it: its surface (going back is not followed here).
        QVariantMap route{{QStringLiteral("navigator"), QVariantMap{{QStringLiteral("surface"), surface}}}};
        if (request.isValid())
            route.insert(QStringLiteral("request"), request);
        if (!load(route, true))
            return false;
        harness.settle();
        harness.settle();
        QQuickItem* player = find("player-route:screen");
        screen = player ? player->property("screen").value<PlayerScreenModel*>() : nullptr;
        return find("route:player") != nullptr;
    }
    // The page's loader, made with the page in it or (shown false) waiting for the router.
    bool load(const QVariantMap& route, bool shown)
    {
        return harness.loadData(R"(
import QtQuick
Item {
    id: root
    property var route
    property bool shown
    Loader {
        objectName: "page-loader"
        anchors.fill: parent
        focus: true
        active: root.shown
        source: "qrc:/Ostrel/Shell/qml/PlayerRoutePage.qml"
        onLoaded: { item.route = root.route; forceActiveFocus() }
    }
})",
                                {{QStringLiteral("route"), route}, {QStringLiteral("shown"), shown}}, QSize(960, 540));
    }
    // The router removes the page.
    void leave()
    {
        if (harness.root())
            harness.root()->setProperty("shown", false);
        harness.settle(20);
    }
    QQuickItem* find(const char* name) { return harness.find<QQuickItem>(QString::fromLatin1(name)); }
    bool present(const char* name)
    {
        QQuickItem* item = find(name);
        return item && item->isVisible();
    }
    // Real time for the engine, fake time for the player's timers.
    bool waitUntil(const std::function<bool()>& condition, int ms = 8000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > ms)
                return false;
            harness.window()->update();
            harness.settle(10);
        }
        return true;
    }
    void shot(const QString& test, const QString& name)
    {
        const QString folder = QStringLiteral(OSTREL_SCREENSHOT_DIR) + QLatin1Char('/') + test;
        QDir().mkpath(folder);
        harness.savePng(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
};

inline int litPoints(const QImage& frame)
{
    int lit = 0;
    for (int y = 0; y < frame.height(); y += 8)
        for (int x = 0; x < frame.width(); x += 8)
            lit += qGray(frame.pixel(x, y)) > 40;
    return lit;
}

inline QVariantMap film(const QString& url, bool live = false)
{
    return {{QStringLiteral("url"), url},
            {QStringLiteral("title"), QStringLiteral("Test film")},
            {QStringLiteral("live"), live}};
}

} // namespace ostrel::test
