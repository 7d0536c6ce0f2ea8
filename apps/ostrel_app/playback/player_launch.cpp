// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/player_launch.h"

#include "core/app_error_reporter.h"
#include "core/app_services.h"
#include "core/run_detached.h"
#include "settings/app_language_state.h"
#include "settings/settings_state.h"
#include "settings/settings_updates.h"

#include <QPointer>

namespace ostrel {

namespace {

// Builds the player's configuration from the page's request and the app's state. pagePlayerConfig
// fills the shared part and, where app services exist, a callback that saves a newly chosen video
// fit through keepVideoFit; standalonePlayerConfig adds the close action on top.
QCoro::Task<void> keepVideoFit(StateContainer* container, DefaultVideoFit fit)
{
    ContainerSettingsState settings(*container);
    // The task works on the local settings object by pointer, so it is awaited here to keep that
    // object alive until the save ends.
    QCoro::Task<void> saving = updateSettingFromPlayer(&settings, fit);
    co_await std::move(saving);
}

} // namespace

PlayerScaffoldConfig pagePlayerConfig(StateContainer& container, const PlayerLaunchPage& page)
{
    PlayerScaffoldConfig config;
    config.request = page.request;
    config.uiLanguage = languageCode(container.read(appLanguageState));
    config.isTv = page.surface == AppSurface::tv;
    config.embedded = page.embedded;
    config.openPickerOnStart = page.openPickerOnStart;
    // Reading the settings may throw or give no value; in both cases the config keeps its own
    // default fit.
    try {
        if (const auto settings = container.read(settingsState).dataValue())
            config.defaultVideoFit = settings->defaultVideoFit;
    } catch (const std::exception&) {
        // Settings not loaded: the player starts in "fit".
    }
    // The mode the viewer picks becomes the default, kept and synced like any setting.
    if (container.allServices().has<AppServices>()) {
        StateContainer* c = &container;
        // The callback can outlive the container, whose raw pointer would then dangle. The
        // QPointer turns null when the lifeline object is destroyed, and the save is then skipped.
        QPointer<QObject> lifeline = container.lifeline();
        config.onVideoFitChanged = [c, lifeline](DefaultVideoFit fit) {
            if (lifeline)
                runDetached(c->services<AppServices>().reporter, QStringLiteral("player_save_video_fit"),
                            keepVideoFit(c, fit));
        };
    }
    return config;
}

PlayerScaffoldConfig standalonePlayerConfig(StateContainer& container, const PlayerLaunchPage& page,
                                            PlayerLaunchHooks hooks)
{
    PlayerScaffoldConfig config = pagePlayerConfig(container, page);
    // The hook is moved into the callback, which therefore owns it; an empty hook makes closing do
    // nothing.
    config.onClose = [leave = std::move(hooks.leaveRoute)] {
        if (leave)
            leave();
    };
    return config;
}

} // namespace ostrel
