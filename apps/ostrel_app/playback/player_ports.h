// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "lifecycle/app_lifecycle.h"
#include "playback/player_scaffold.h"
#include "playback/player_window.h"
#include "wake_lock/wake_lock.h"

#include <QQuickWindow>

#include <memory>

namespace ostrel {

class AppErrorReporter;
class Clock;
class HttpClient;
class Scheduler;

// What every player of one run shares: the main window as the players see it, the screen wake
// lock, the app lifecycle and the mark that a player put the window in full screen. Built once
// by whoever builds the players' launcher, and outlives every player.
class PlayerPorts {
public:
    // Without a window (tests, a start before the window exists) players have no full screen.
    explicit PlayerPorts(QQuickWindow* window = nullptr);

    // The services of a player on the run's clock, scheduler, reporter and HTTP client (those of
    // AppServices): the libmpv player, the status probe over that client, and the engine's disk
    // cache in the per-user cache folder.
    PlayerScaffoldServices servicesFor(Clock& clock, Scheduler& scheduler, AppErrorReporter& reporter,
                                       std::shared_ptr<HttpClient> http);

    PlayerFullScreenMark& fullScreenMark() { return m_mark; }

private:
    std::unique_ptr<QuickPlayerWindow> m_window;
    ScreenSaverWakeLock m_wakeLock;
    QtAppLifecycle m_lifecycle;
    PlayerFullScreenMark m_mark;
};

// The folder of the engine's on-disk cache of on-demand media, inside the per-user cache folder
// (created, private to the user).
QString engineCacheFolder();

} // namespace ostrel
