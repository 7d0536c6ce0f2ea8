// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/app_composition.h"

#include "account/account_session.h"
#include "account/session_sources.h"
#include "analytics/usage_analytics.h"
#include "core/app_error.h"
#include "core/app_language.h"
#include "core/run_detached.h"
#include "guide/guide_refresh_state.h"
#include "home/home_feed.h"
#include "http/http_client.h"
#include "launcher/app_activity_ping.h"
#include "launcher/player_launcher.h"
#include "launcher/title_page_support.h"
#include "lifecycle/app_lifecycle.h"
#include "live/live_actions.h"
#include "live/live_state_holders.h"
#include "playback/player_full_screen.h"
#include "preferences/preferences.h"
#include "secure_store/keychain_secure_store.h"
#include "shell/account_bootstrap.h"
#include "shell/account_flows.h"
#include "shell/app_settings_services.h"
#include "shell/error_reporting.h"
#include "shell/legal_documents.h"
#include "shell/shell_holders.h"
#include "shell/shell_log.h"
#include "shell/startup_gate.h"
#include "shell/user_data_reset.h"
#include "sources/auth_pages_state.h"
#include "sources/source_sync_state.h"
#include "state/state_container.h"
#include "storage/database_factory.h"
#include "sync_engine/sync_engine_state.h"
#include "updates/update_checks.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

namespace ostrel {

AppComposition::AppComposition(Preferences& preferences, Clock& clock, Scheduler& scheduler, AppErrorReporter& reporter,
                               QQmlEngine* engine)
    : m_scheduler(scheduler)
{
    auto http = std::make_shared<HttpClient>(clock, scheduler);
    auto secureStore = std::make_shared<KeychainSecureStore>(scheduler);
    ApiClientOptions client;
    client.httpClient = http;
    client.sessionStore = initSessionStore(secureStore, reporter, &preferences);
    client.headers = appApiHeaderSources(engine ? &AppLanguage::of(*engine) : nullptr);
    client.clock = &clock;
    std::shared_ptr<ApiClient> serverClient = initApiClient(reporter, std::move(client));
    m_services.reset(new AppServices{preferences, clock, scheduler, reporter, std::move(http), std::move(secureStore),
                                     std::move(serverClient), std::make_shared<const DatabaseFactory>()});
}

AppComposition::~AppComposition()
{
    stopBackgroundWork();
    m_container.reset();
}

StateContainer& AppComposition::start()
{
    if (m_container)
        return *m_container;
    // Players run through the launcher: leases, watch time, and live actions of their own over
    // the app's live holders; an embedded one follows the shell's live full screen.
    m_liveExitNotice = std::make_unique<PlayerNotice>();
    const QPointer<PlayerNotice> liveExit(m_liveExitNotice.get());
    const PlayerLauncher launcher = [liveExit](StateContainer& container, const PlayerLaunchPage& page,
                                               PlayerLaunchHooks hooks) {
        StateContainer* where = &container;
        hooks.setLiveFullScreen = [where](bool fullScreen) {
            where->notifier(liveFullScreenFlag).setState(fullScreen);
        };
        hooks.liveFullScreenExitSignal = liveExit;
        return buildPlayerScaffold(container, page, std::make_shared<AppLiveActions>(container, page.surface),
                                   std::move(hooks));
    };
    // What the modules below the shell are given of the modules above them.
    std::vector<Override> provided{playerLauncherSource.overrideWithValue(launcher),
                                   // The local-data reset closes the stores of the file it deletes.
                                   appAccountReset(),
                                   // The session's sign-in, end and reconnect reach the whole app.
                                   appAccountSessionHooks(),
                                   // The sources are the signed-in account's.
                                   appSourceStoreScope(),
                                   // A settings change reaches the account and the guides.
                                   appSettingsServices(), appSettingsMaintenance(),
                                   // The profile screens read the bootstrap and select through the shell.
                                   appAccountProfilesView(), appProfileScreensEnvironment(),
                                   // The sign-up's legal links open the makers' documents.
                                   legalDocumentOpenerSource.overrideWithValue(
                                       LegalDocumentOpener([](const QString& page, const QString& language) {
                                           if (const std::optional<LegalPage> which = enumFromWireText<LegalPage>(page))
                                               openLegalDocument(*which, language);
                                       })),
                                   // The TV search page shows the home's trending titles.
                                   homeRowsForSearch(),
                                   // "More like this" of the details pages is drawn from the home's rows.
                                   moreLikeThisRows.overrideWith([](Ref& ref) -> std::optional<HomeFeed> {
                                       return ref.watch(homeRowsState).dataValue();
                                   })};
    // Every synced write goes to the sync queue and wakes the engine.
    for (Override& sync : appSyncOverrides())
        provided.push_back(std::move(sync));
    // A pulled profile change shows in the profile screens.
    provided.push_back(syncKindsReactionAbove.overrideWith([](Ref& ref) {
        StateContainer* container = &ref.container();
        return SyncKindsReaction([container](const std::set<SyncEntity>& kinds) {
            if (kinds.contains(SyncEntity::profile))
                container->invalidateState(accountBootstrapState);
        });
    }));
    // The source screens and operations reach the real guide.
    for (Override& guide : guideAppOverrides())
        provided.push_back(std::move(guide));
    m_container = std::make_unique<StateContainer>(m_scheduler, std::move(provided), errorReportingFailureObserver(),
                                                   ContainerServices::of(*m_services));

    // The session comes back from this device's copy or the server; the gate waits meanwhile.
    runDetached(m_services->reporter, QStringLiteral("account session restore"),
                m_container->notifier(accountSessionState).restoreAtStart());
    // A remembered unprotected profile opens by itself once the account's bootstrap is there.
    StateContainer* container = m_container.get();
    m_rememberedProfile = m_container->listen(
        rememberedProfileToOpen,
        [container, reporter = &m_services->reporter](const std::optional<QString>& profileId) {
            if (profileId)
                runDetached(*reporter, QStringLiteral("remembered profile"),
                            openRememberedProfile(container, *profileId));
        },
        true);
    // The source syncs at start run for the app's life.
    m_guideWatchers = keepGuideWatchers(*m_container);
    // The live groups are ready before the Live page opens, and the account's source changes
    // reach the background sync.
    m_liveWarmup = m_container->listen(
        liveCatalogWarmup, [](int) {}, true);
    // The channels are matched to the guides again after source or guide list changes.
    m_guideMatching = m_container->listen(
        guideMatchRefreshTrigger, [](int) {}, true);
    m_remoteSourceChanges = m_container->listen(
        sourceRemoteChangeListener, [](bool) {}, true);
    m_liveExitFollow = m_container->listen(liveFullScreenExitSignal, [liveExit](int) {
        if (liveExit)
            liveExit->notify();
    });
    m_usageAnalytics = installUsageAnalytics(*m_container);
    // Keys in use with nothing playing keep the audience measurement's activity ping going.
    m_lifecycle = std::make_unique<QtAppLifecycle>();
    m_activityPinger = makeAppActivityPinger(*m_container);
    m_activityReporter = std::make_unique<ActivityReporter>(*m_activityPinger, m_lifecycle.get());
    m_updateChecks = std::make_unique<AppUpdateChecks>(*m_container, m_lifecycle.get());
    // Sync rounds every minute, on return to the foreground and when a profile is chosen.
    m_syncTriggers = std::make_unique<SyncTriggers>(*m_container, m_lifecycle.get());
    // Checks are about the detected form factor, known once the settings are read.
    m_updateSurfaceFollow = m_container->listen(
        appSurfaceProvider,
        [checks = m_updateChecks.get()](const AsyncValue<AppSurface>& surface) {
            if (surface.hasData())
                checks->surfaceResolved(*surface.dataValue());
        },
        true);
    return *m_container;
}

void AppComposition::stopBackgroundWork()
{
    m_activityReporter.reset();
    m_activityPinger.reset();
    m_usageAnalytics.reset();
    m_liveExitFollow.close();
    m_rememberedProfile.close();
    m_guideWatchers.clear();
    m_updateSurfaceFollow.close();
    m_updateChecks.reset();
    m_syncTriggers.reset();
}

namespace {

struct SyncStopWait {
    bool done = false;
    QEventLoop* loop = nullptr;
};

QCoro::Task<void> stopSyncsForExit(std::shared_ptr<BackgroundSourceSync> sync, std::shared_ptr<SyncStopWait> wait)
{
    try {
        QCoro::Task<void> stopping = sync->stopSourceSyncs();
        co_await std::move(stopping);
    } catch (...) {
        logWarning(lcShell(),
                   QStringLiteral("source syncs not stopped at exit: ") + errorText(std::current_exception()));
    }
    wait->done = true;
    if (wait->loop)
        wait->loop->quit();
}

} // namespace

void AppComposition::stopBackgroundSyncs(std::chrono::milliseconds limit)
{
    if (m_syncTriggers)
        m_syncTriggers->stopEventStream(std::min<std::chrono::milliseconds>(limit, std::chrono::seconds(1)));
    if (!m_container || !m_container->exists(backgroundSourceSyncSource))
        return;
    std::shared_ptr<BackgroundSourceSync> sync;
    try {
        sync = m_container->read(backgroundSourceSyncSource);
    } catch (...) {
        return;
    }
    auto wait = std::make_shared<SyncStopWait>();
    stopSyncsForExit(std::move(sync), wait);
    if (wait->done)
        return;
    QEventLoop loop;
    wait->loop = &loop;
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    loop.exec();
    wait->loop = nullptr;
    if (!wait->done)
        logWarning(lcShell(), QStringLiteral("an index job was still running at exit"));
}

} // namespace ostrel
