// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "core/app_services.h"
#include "state/ref.h"

#include <chrono>
#include <memory>
#include <vector>

class QQmlEngine;

namespace ostrel {

class ActivityReporter;
class AppErrorReporter;
class AppLifecycle;
class AppUpdateChecks;
class EngagementKeeper;
class PlayerNotice;
class SyncTriggers;
class Preferences;
class StateContainer;

// The one place that builds the run's long-lived objects, each once: the services over the
// preferences store, the state container with what the app gives the modules below the shell
// (the players it launches, the guide the source screens reach, the account's side of the
// local-data reset), and the work that runs for the app's life (source syncs at start, guide
// matching, the live groups' warm-up, the account's source changes, usage analytics, the activity
// ping, the update checks). The rest of the app reaches them through the container's holders.
class AppComposition {
public:
    AppComposition(Preferences& preferences, Clock& clock, Scheduler& scheduler, AppErrorReporter& reporter,
                   QQmlEngine* engine);
    ~AppComposition();
    AppComposition(const AppComposition&) = delete;
    AppComposition& operator=(const AppComposition&) = delete;

    AppServices& services() { return *m_services; }
    StateContainer* container() const { return m_container.get(); }

    // Creates the container (failures of holders reported) and starts the app's background work.
    StateContainer& start();
    // Ends the background work while the screens still hold the container, which goes with the
    // composition, before the services.
    void stopBackgroundWork();
    // Stops the source syncs before the container goes, so that no index job outlives the run:
    // the running one ends at its next batch and drops what it staged. Runs the event loop for
    // at most `limit`; a job held up longer by its provider is dropped with the container.
    void stopBackgroundSyncs(std::chrono::milliseconds limit);

private:
    Scheduler& m_scheduler;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<StateContainer> m_container;
    // Tells an embedded player to leave the live full screen when the shell asks it to.
    std::unique_ptr<PlayerNotice> m_liveExitNotice;
    Subscription m_liveExitFollow;
    std::vector<Subscription> m_guideWatchers;
    Subscription m_liveWarmup;
    Subscription m_guideMatching;
    Subscription m_remoteSourceChanges;
    Subscription m_rememberedProfile;
    std::unique_ptr<AppLifecycle> m_lifecycle;
    std::unique_ptr<SyncTriggers> m_syncTriggers;
    std::unique_ptr<EngagementKeeper> m_activityPinger;
    std::unique_ptr<ActivityReporter> m_activityReporter;
    // The update checks start once the form factor is detected.
    std::unique_ptr<AppUpdateChecks> m_updateChecks;
    Subscription m_updateSurfaceFollow;
    // The usage events' route to the analytics while the user allows them.
    std::shared_ptr<void> m_usageAnalytics;
};

} // namespace ostrel
