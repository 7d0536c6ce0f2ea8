// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/fake_clock.h"
#include "core/app_language.h"
#include "core/app_services.h"
#include "design_context.h"
#include "settings/settings_state.h"
#include "shell/app_shell_state.h"
#include "shell/shell_holders.h"
#include "shell/startup_gate.h"
#include "state/state_container.h"
#include "support/qml_harness.h"

#include <QDir>
#include <QQuickItem>

#include <functional>
#include <memory>

namespace ostrel::test {

// The app's root surface in an offscreen window over its own container, on a surface, with
// the fake clock driving every timer. Screens that reach the app's services (the Live page's
// player) need them made on the fixture's clock and scheduler.
struct ShellFixture {
    using ServicesMaker = std::function<std::unique_ptr<AppServices>(Clock&, Scheduler&)>;

    explicit ShellFixture(AppSurface surface, std::vector<Override> more = {}, QSize size = QSize(1280, 720),
                          const ServicesMaker& makeServices = {})
    {
        std::vector<Override> overrides = {shellSurfaceSource.overrideWithValue(surface),
                                           appSurfaceProvider.overrideWithValue(surface)};
        overrides.insert(overrides.end(), more.begin(), more.end());
        if (makeServices)
            services = makeServices(clock, scheduler);
        container = std::make_unique<StateContainer>(scheduler, std::move(overrides), FailureObserver{},
                                                     services ? ContainerServices::of(*services) : ContainerServices{});
        container->attach(harness.engine());
        DesignContext::of(&harness.engine())->useTime(clock, scheduler);
        AppLanguage::of(harness.engine()).setLanguage(OstrelLocale::en);
        loaded = harness.load(QUrl(QStringLiteral("qrc:/Ostrel/Shell/qml/Main.qml")), {}, size);
        state = harness.find<AppShellState>(QString());
        if (!state && harness.root())
            state = harness.root()->findChild<AppShellState*>();
    }

    Router& router() { return *container->read(mainRouteTable); }
    QQuickItem* find(const char* name) { return harness.find<QQuickItem>(QString::fromLatin1(name)); }
    // Runs timers and animations that fall due within `ms` of fake time, then lets Qt catch up.
    void advance(int ms)
    {
        scheduler.advance(Millis(ms));
        harness.settle();
    }
    void shot(const QString& test, const QString& name)
    {
        const QString dir = QStringLiteral(OSTREL_SCREENSHOT_DIR) + QLatin1Char('/') + test;
        QDir().mkpath(dir);
        harness.savePng(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    FakeClock clock;
    FakeScheduler scheduler{clock};
    QmlHarness harness;
    std::unique_ptr<AppServices> services; // outlives the container
    std::unique_ptr<StateContainer> container;
    bool loaded = false;
    AppShellState* state = nullptr;
};

} // namespace ostrel::test
