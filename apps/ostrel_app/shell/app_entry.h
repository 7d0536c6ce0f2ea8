// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "core/app_services.h"
#include "motion_preference/motion_preference.h"
#include "shell/app_embedding.h"
#include "shell/error_reporting.h"
#include "state/ref.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>

#include <chrono>
#include <memory>
#include <vector>

class QGuiApplication;

namespace ostrel {

class AppComposition;
class Preferences;
class StateContainer;
class FrameFlushHook;
class WindowManager;

// Delay of the clean-up of what older image caches left behind.
inline constexpr Millis kLegacyImagePurgeDelay{30000};

// What one run of the App holds: the preferences store, the composition of its long-lived
// objects (services, the app-wide state container, the background work) and the root of the
// screens. Destroyed before the engine and the window it was given.
class AppShell {
public:
    explicit AppShell(AppEmbedding embedding, Scheduler& scheduler = Scheduler::system(),
                      QUrl rootUrl = QUrl(QStringLiteral("qrc:/Ostrel/Shell/qml/AppRoot.qml")),
                      Clock& clock = Clock::system());
    ~AppShell();
    AppShell(const AppShell&) = delete;
    AppShell& operator=(const AppShell&) = delete;

    const AppEmbedding& embedding() const { return m_embedding; }
    Scheduler& scheduler() const { return m_scheduler; }
    // Opened on first use at appPreferencesPath(); throws when no folder is available.
    Preferences& preferences();
    Preferences* preferencesIfOpen() const { return m_preferences.get(); }
    // The run's services, built on first use over preferences(); throws when it cannot open.
    AppServices& services();
    StateContainer* container() const;
    QQuickItem* root() const { return m_root; }
    // The run's reporter: the crash-report client's, whether or not that client runs.
    AppErrorReporter& reporter() { return m_reporter; }
    // The engine's and the platform's error hooks, reporting to reporter() until the shell goes.
    void installErrorHooks();
    // The host's manager of the window the App runs in; throws when the host gave none.
    WindowManager& windowManager() const;
    // After every frame of that window, one layout pass over the root, until the shell goes.
    void followFrames();
    bool legacyPurgeScheduled() const { return m_purgeTimer.isActive(); }

    // Starts the composition (the state container and the app's background work), makes the
    // engine's language follow the app language, and mounts the root surface in the view.
    void mountRoot();
    void scheduleLegacyPurge();
    // Stops the source syncs before the container goes, so that no index job outlives the run:
    // the running one ends at its next batch and drops what it staged. Runs the event loop for
    // at most `limit`; a job held up longer by its provider is dropped with the container.
    void stopBackgroundSyncs(std::chrono::milliseconds limit = std::chrono::seconds(5));

private:
    AppEmbedding m_embedding;
    Scheduler& m_scheduler;
    Clock& m_clock;
    QUrl m_rootUrl;
    std::unique_ptr<Preferences> m_preferences;
    CrashReportingErrorReporter m_reporter;
    std::unique_ptr<AppComposition> m_composition;
    Subscription m_languageFollow;
    Subscription m_wheelFollow;
    Subscription m_titleAreaFollow;
    std::unique_ptr<PortalMotionPreference> m_motionPreference;
    QPointer<QQuickItem> m_root;
    TimerHandle m_purgeTimer;
    bool m_hooksInstalled = false;
    std::unique_ptr<FrameFlushHook> m_frameFlush;
};

// The app's entry: the frame hook, the app error reporter, the error hooks, the crash-report
// consent and options, then runAppShell (inside the crash-report client when allowed).
QCoro::Task<void> appMain(AppShell* shell);
// In order: version (not awaited), device id (not awaited), the services, window manager,
// local settings, the window, the root; the legacy purge 30 s later.
QCoro::Task<void> runAppShell(AppShell* shell);

// Runs the App inside the host's engine and window until the application quits. A start-up
// that fails is reported and ends the program with status 1 rather than leaving it windowless.
int runOstrelApp(QGuiApplication& application, AppEmbedding embedding);

} // namespace ostrel
