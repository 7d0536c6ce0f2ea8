#include "shell/app_entry.h"

#include "account/account_device_id.h"
#include "account/session_sources.h"
#include "analytics/usage_analytics.h"
#include "core/app_error.h"
#include "core/app_error_reporter.h"
#include "core/app_language.h"
#include "core/run_detached.h"
#include "design_context.h"
#include "guide/guide_refresh_state.h"
#include "guide/now_next_state.h"
#include "http/http_client.h"
#include "launcher/app_activity_ping.h"
#include "launcher/live_actions.h"
#include "launcher/player_launcher.h"
#include "lifecycle/app_lifecycle.h"
#include "live/live_state_holders.h"
#include "live_screens/live_shell_access.h"
#include "package_info/package_info.h"
#include "preferences/preferences.h"
#include "secure_store/keychain_secure_store.h"
#include "settings/app_language_state.h"
#include "settings/local_settings_store.h"
#include "settings/settings_state.h"
#include "shell/app_startup.h"
#include "shell/error_hooks.h"
#include "shell/error_report_options.h"
#include "shell/error_reporting.h"
#include "shell/frame_flush_hook.h"
#include "shell/image_cache_folders.h"
#include "shell/shell_holders.h"
#include "shell/shell_log.h"
#include "shell/smooth_wheel.h"
#include "shell/startup_gate.h"
#include "shell/top_bar_count.h"
#include "shell/user_data_reset.h"
#include "sources/source_sync_state.h"
#include "sources/user_error_text.h"
#include "state/state_container.h"
#include "storage/database_factory.h"
#include "updates/update_checks.h"
#include "window/window_manager.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTimer>

#include <stdexcept>

namespace ostrel {

AppShell::AppShell(AppEmbedding embedding, Scheduler& scheduler, QUrl rootUrl, Clock& clock)
    : m_embedding(embedding)
    , m_scheduler(scheduler)
    , m_clock(clock)
    , m_rootUrl(std::move(rootUrl))
{
}

AppShell::~AppShell()
{
    m_purgeTimer.cancel();
    m_frameFlush.reset();
    m_activityScope.reset();
    m_activityPinger.reset();
    m_usageAnalytics.reset();
    m_liveExitFollow.close();
    m_guideWatchers.clear();
    m_updateSurfaceFollow.close();
    m_updateChecks.reset();
    if (m_hooksInstalled && m_embedding.engine)
        clearErrorHooks(*m_embedding.engine);
    delete m_root.data();
    m_languageFollow.close();
    m_wheelFollow.close();
    m_container.reset();
    m_services.reset();
    if (m_preferences) {
        try {
            m_preferences->flush();
        } catch (const std::exception& error) {
            logWarning(lcShell(), QStringLiteral("preferences not saved at exit: ") + QString::fromUtf8(error.what()));
        }
    }
}

Preferences& AppShell::preferences()
{
    if (!m_preferences)
        m_preferences = std::make_unique<Preferences>(appPreferencesPath());
    return *m_preferences;
}

AppServices& AppShell::services()
{
    if (m_services)
        return *m_services;
    Preferences& store = preferences();
    auto http = std::make_shared<HttpClient>(m_clock, m_scheduler);
    auto secureStore = std::make_shared<KeychainSecureStore>(m_scheduler);
    ApiClientOptions client;
    client.httpClient = http;
    client.sessionStore = initSessionStore(secureStore, m_reporter);
    client.headers = appApiHeaderSources(m_embedding.engine ? &AppLanguage::of(*m_embedding.engine) : nullptr);
    client.clock = &m_clock;
    std::shared_ptr<ApiClient> serverClient = initApiClient(m_reporter, std::move(client));
    m_services.reset(new AppServices{store, m_clock, m_scheduler, m_reporter, std::move(http), std::move(secureStore),
                                     std::move(serverClient), std::make_shared<const DatabaseFactory>()});
    return *m_services;
}

WindowManager& AppShell::windowManager() const
{
    if (!m_embedding.windowManager)
        throw ProgramError(QStringLiteral("the App was started without the host's window manager"));
    return *m_embedding.windowManager;
}

void AppShell::followFrames()
{
    m_frameFlush = followAppWindow(windowManager(), [this] { return root(); });
}

void AppShell::installErrorHooks()
{
    if (!m_embedding.engine)
        throw ProgramError(QStringLiteral("the App was started without an engine"));
    ostrel::installErrorHooks(*m_embedding.engine, m_reporter);
    m_hooksInstalled = true;
}

void AppShell::mountRoot()
{
    if (!m_embedding.engine || !m_embedding.view)
        throw ProgramError(QStringLiteral("the App was started without an engine and a view"));
    AppServices& run = services();
    // The live screens show failures in the words of the app's one error mapper.
    const LiveErrorTextMapper liveErrors = [](const OstrelL10n& l10n, std::exception_ptr error) {
        const UserErrorText text = userErrorText(l10n, std::move(error));
        return LiveErrorText{text.text, text.detail.value_or(QString())};
    };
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
    std::vector<Override> overrides{liveErrorTextSource.overrideWithValue(liveErrors),
                                    playerLauncherSource.overrideWithValue(launcher),
                                    // Programme lines come from the stored guides.
                                    liveGuideAccessFromGuide(),
                                    // The local-data reset closes the stores of the file it deletes.
                                    appAccountReset()};
    // The source screens and operations reach the real guide.
    for (Override& guide : guideAppOverrides())
        overrides.push_back(std::move(guide));
    m_container = std::make_unique<StateContainer>(m_scheduler, std::move(overrides), errorReportingFailureObserver(),
                                                   ContainerServices::of(run));
    // Source syncs at start and the guide refreshes after list changes run for the app's life.
    m_guideWatchers = keepGuideWatchers(*m_container);
    // The live groups are ready before the Live page opens, and the account's source changes
    // reach the background sync.
    m_liveWarmup = m_container->listen(
        liveCatalogWarmup, [](int) {}, true);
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
    m_activityScope = std::make_unique<AppActivityPingScope>(*m_activityPinger, m_lifecycle.get());
    m_updateChecks = std::make_unique<AppUpdateChecks>(*m_container, m_lifecycle.get());
    // Checks are about the detected form factor, known once the settings are read.
    m_updateSurfaceFollow = m_container->listen(
        appSurfaceProvider,
        [checks = m_updateChecks.get()](const AsyncValue<AppSurface>& surface) {
            if (surface.hasData())
                checks->surfaceResolved(*surface.dataValue());
        },
        true);
    m_container->attach(*m_embedding.engine);
    QQmlEngine* engine = m_embedding.engine;
    m_languageFollow = m_container->listen(
        appLanguageState,
        [engine](OstrelLocale next) {
            AppLanguage::of(*engine).setLanguage(next);
            engine->setUiLanguage(languageCode(next));
        },
        true);

    QQmlComponent component(m_embedding.engine, m_rootUrl);
    QObject* object = component.create();
    auto* root = qobject_cast<QQuickItem*>(object);
    if (!root) {
        delete object;
        throw ProgramError(QStringLiteral("the root surface failed to load: ") + component.errorString());
    }
    QQuickItem* view = m_embedding.view;
    root->setParentItem(view);
    root->setSize(view->size());
    QObject::connect(view, &QQuickItem::widthChanged, root, [root, view] { root->setWidth(view->width()); });
    QObject::connect(view, &QQuickItem::heightChanged, root, [root, view] { root->setHeight(view->height()); });
    m_root = root;
    // Smooth wheel scrolling on the desktop form factor; it stays installed and idles elsewhere.
    if (QQuickWindow* window = view->window()) {
        DesignContext* design = DesignContext::of(m_embedding.engine);
        auto* wheel = new SmoothWheelFilter(window, m_clock, design ? &design->wheelRegions() : nullptr);
        m_wheelFollow = m_container->listen(
            shellSurfaceSource,
            [wheel = QPointer<SmoothWheelFilter>(wheel)](AppSurface surface) {
                if (wheel)
                    wheel->setEnabled(surface == AppSurface::desktop);
            },
            true);
    }
    // A shown top bar moves the window itself; without one (start-up screens, TV) the host's
    // title strip does.
    m_titleAreaFollow = m_container->listen(
        desktopTopBarCount,
        [manager = m_embedding.windowManager](int count) {
            if (manager)
                manager->setAppOwnsTitleArea(count > 0);
        },
        true);
    // The shell's quit confirmation ends the run through the engine's quit.
    QObject::connect(m_embedding.engine, &QQmlEngine::quit, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void AppShell::scheduleLegacyPurge()
{
    m_purgeTimer.cancel();
    m_purgeTimer = m_scheduler.singleShot(kLegacyImagePurgeDelay, [this] {
        runDetached(m_reporter, QStringLiteral("purgeLegacyImageCache"), purgeLegacyImageCache());
    });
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

// The shell's preferences outlive the app's run.
QCoro::Task<void> ensureAccountDeviceId(Preferences* store)
{
    accountDeviceId(*store);
    co_return;
}

} // namespace

void AppShell::stopBackgroundSyncs(std::chrono::milliseconds limit)
{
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

QCoro::Task<void> runAppShell(AppShell* shell)
{
    AppErrorReporter& reporter = shell->reporter();
    runDetached(reporter, QStringLiteral("initAppVersionInfo"), initAppVersionInfo());
    Preferences& preferences = shell->preferences();
    runDetached(reporter, QStringLiteral("accountDeviceId"), ensureAccountDeviceId(&preferences));
    shell->services();
    co_await ensureWindowManagerReady(&shell->windowManager());
    const LocalSettings settings = co_await loadLocalSettings(SettingsRepository(preferences, reporter));
    co_await setUpMainWindow(&shell->windowManager(), settings);
    shell->mountRoot();
    shell->scheduleLegacyPurge();
}

QCoro::Task<void> appMain(AppShell* shell)
{
    if (!qGuiApp || !shell->embedding().engine)
        throw ProgramError(QStringLiteral("the App needs a Qt application and a QML engine"));
    isAppTestRun(); // read once, now
    shell->followFrames();
    shell->installErrorHooks();

    const Preferences* preferences = nullptr;
    try {
        preferences = &shell->preferences();
    } catch (const std::exception& error) {
        logWarning(lcShell(), QStringLiteral("preferences not available: ") + QString::fromUtf8(error.what()));
    }
    const bool consent = co_await readCrashReportConsent(preferences);
    const ErrorReportOptions options = buildErrorReportOptions(PackageInfo::current());
    co_await startWithErrorReporting(consent, options, [shell]() { return runAppShell(shell); });
}

namespace {

QCoro::Task<void> startApp(AppShell* shell, QGuiApplication* application)
{
    std::exception_ptr error;
    try {
        co_await appMain(shell);
    } catch (...) {
        error = std::current_exception();
    }
    if (!error)
        co_return;
    logWarning(lcShell(), QStringLiteral("start-up failed: ") + errorText(error));
    if (!dispatchPlatformError(error))
        reportPlatformError(shell->reporter(), error, {});
    // Give the report its chance to leave before the program ends.
    if (crashReportingEnabled())
        co_await crashReportClient().flush();
    application->exit(1);
}

} // namespace

int runOstrelApp(QGuiApplication& application, AppEmbedding embedding)
{
    int status = 0;
    {
        AppShell shell(embedding);
        QCoro::Task<void> start = startApp(&shell, &application);
        status = application.exec();
        shell.stopBackgroundSyncs();
        // Pending start-up work is abandoned with the shell; the event loop no longer runs.
    }
    return status;
}

} // namespace ostrel
