// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/app_entry.h"

#include "account/account_device_id.h"
#include "core/app_error.h"
#include "core/app_error_reporter.h"
#include "core/app_language.h"
#include "core/run_detached.h"
#include "design_context.h"
#include "design_theme.h"
#include "package_info/package_info.h"
#include "preferences/preferences.h"
#include "settings/app_language_state.h"
#include "settings/local_settings_store.h"
#include "settings/settings_state.h"
#include "shell/app_composition.h"
#include "shell/app_startup.h"
#include "shell/desktop_top_bar_count.h"
#include "shell/error_hooks.h"
#include "shell/error_report_options.h"
#include "shell/error_reporting.h"
#include "shell/frame_flush_hook.h"
#include "shell/image_cache_folders.h"
#include "shell/shell_holders.h"
#include "shell/shell_log.h"
#include "shell/smooth_wheel.h"
#include "shell/startup_gate.h"
#include "state/state_container.h"
#include "titles/tmdb_images.h"
#include "window/window_manager.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTimer>

#include <stdexcept>

namespace ostrel {

// Runs the App inside a host's engine, view and window, from start-up to an orderly teardown.
// runOstrelApp keeps an AppShell on its stack, starts startApp and turns the event loop; control
// then passes through appMain, which sets up error reporting, and runAppShell, which prepares the
// window, to mountRoot, which loads the QML. These steps share the shell's preferences and
// composition, both built on first use. The destructor takes things down in an order that matters,
// as the screens use the container and the container uses the preferences.
AppShell::AppShell(AppEmbedding embedding, Scheduler& scheduler, QUrl rootUrl, Clock& clock)
    : m_embedding(embedding)
    , m_scheduler(scheduler)
    , m_clock(clock)
    , m_rootUrl(std::move(rootUrl))
{
}

// Also runs after a start-up that failed halfway, so the composition, the hooks and the
// preferences are checked before they are touched.
AppShell::~AppShell()
{
    // The pending callback captures this shell, so it must not fire once the members start to go.
    m_purgeTimer.cancel();
    m_frameFlush.reset();
    if (m_composition)
        m_composition->stopBackgroundWork();
    if (m_hooksInstalled && m_embedding.engine)
        clearErrorHooks(*m_embedding.engine);
    // The view is only the visual parent and outlives the shell, so the root is deleted here,
    // while the container its screens use still exists.
    delete m_root.data();
    // These subscriptions listen on the container, which the composition's reset destroys.
    m_languageFollow.close();
    m_wheelFollow.close();
    m_composition.reset();
    if (m_preferences) {
        // Flushing comes last so that writes made during the teardown are saved too. An exception
        // leaving a destructor would end the program, so a failure is logged.
        try {
            m_preferences->flush();
        } catch (const std::exception& error) {
            logWarning(lcShell(), QStringLiteral("preferences not saved at exit: ") + QString::fromUtf8(error.what()));
        }
    }
}

Preferences& AppShell::preferences()
{
    // When construction throws, the member stays null and the next call tries again. appMain
    // relies on this: it survives a failure here, and runAppShell makes the second attempt.
    if (!m_preferences)
        m_preferences = std::make_unique<Preferences>(appPreferencesPath());
    return *m_preferences;
}

AppServices& AppShell::services()
{
    if (!m_composition)
        m_composition =
            std::make_unique<AppComposition>(preferences(), m_clock, m_scheduler, m_reporter, m_embedding.engine);
    return m_composition->services();
}

// Null until mountRoot has started the composition; services() alone builds the composition
// without a container.
StateContainer* AppShell::container() const { return m_composition ? m_composition->container() : nullptr; }

WindowManager& AppShell::windowManager() const
{
    if (!m_embedding.windowManager)
        throw ProgramError(QStringLiteral("the App was started without the host's window manager"));
    return *m_embedding.windowManager;
}

void AppShell::followFrames()
{
    // The root is handed over as a function because appMain calls this before mountRoot has loaded
    // any root.
    m_frameFlush = followAppWindow(windowManager(), [this] { return root(); });
}

void AppShell::installErrorHooks()
{
    if (!m_embedding.engine)
        throw ProgramError(QStringLiteral("the App was started without an engine"));
    // The qualification is needed: the member of the same name hides the free function.
    ostrel::installErrorHooks(*m_embedding.engine, m_reporter);
    m_hooksInstalled = true;
}

void AppShell::mountRoot()
{
    if (!m_embedding.engine || !m_embedding.view)
        throw ProgramError(QStringLiteral("the App was started without an engine and a view"));
    // Called for its effect: it makes sure m_composition exists before the next line dereferences
    // it.
    services();
    StateContainer& container = m_composition->start();
    container.attach(*m_embedding.engine);
    QQmlEngine* engine = m_embedding.engine;
    m_languageFollow = container.listen(
        appLanguageState,
        [engine](OstrelLocale next) {
            AppLanguage::of(*engine).setLanguage(next);
            engine->setUiLanguage(languageCode(next));
        },
        true);

    // Pictures of the metadata service come at the size they are shown, WebP when it can.
    if (DesignContext* design = DesignContext::of(m_embedding.engine))
        design->setArtworkRules(
            [](const QUrl& address, std::optional<int> width) {
                return rewriteTmdbImageUrl(address, width ? std::optional<double>(*width) : std::nullopt);
            },
            &imageRequestHeaders);

    // The desktop's request to turn animations off holds from the first frame and while the app runs.
    if (DesignContext* design = DesignContext::of(m_embedding.engine)) {
        m_motionPreference = std::make_unique<PortalMotionPreference>();
        QPointer<DesignTheme> theme = design->theme();
        // The signal tells only of later changes, so the present value is applied first.
        theme->setReduceMotion(m_motionPreference->reduceMotion());
        QObject::connect(m_motionPreference.get(), &PortalMotionPreference::reduceMotionChanged, theme,
                         [theme](bool reduce) { theme->setReduceMotion(reduce); });
    }

    QQmlComponent component(m_embedding.engine, m_rootUrl);
    QObject* object = component.create();
    auto* root = qobject_cast<QQuickItem*>(object);
    if (!root) {
        // Two cases end here: creation failed and object is null, where delete does nothing, or
        // the QML's top object is not a QQuickItem and must be freed.
        delete object;
        throw ProgramError(QStringLiteral("the root surface failed to load: ") + component.errorString());
    }
    QQuickItem* view = m_embedding.view;
    root->setParentItem(view);
    root->setSize(view->size());
    // With root as the context object, both connections end when the root is deleted, though the
    // view lives on.
    QObject::connect(view, &QQuickItem::widthChanged, root, [root, view] { root->setWidth(view->width()); });
    QObject::connect(view, &QQuickItem::heightChanged, root, [root, view] { root->setHeight(view->height()); });
    m_root = root;
    // Smooth wheel scrolling on the desktop form factor; it stays installed and idles elsewhere.
    if (QQuickWindow* window = view->window()) {
        DesignContext* design = DesignContext::of(m_embedding.engine);
        auto* wheel = new SmoothWheelFilter(window, m_clock, design ? &design->wheelRegions() : nullptr);
        m_wheelFollow = container.listen(
            shellSurfaceSource,
            [wheel = QPointer<SmoothWheelFilter>(wheel)](AppSurface surface) {
                if (wheel)
                    wheel->setEnabled(surface == AppSurface::desktop);
            },
            true);
    }
    // A shown top bar moves the window itself; without one (start-up screens, TV) the host's
    // title strip does.
    m_titleAreaFollow = container.listen(
        desktopTopBarCount,
        [manager = m_embedding.windowManager](int count) {
            // With a count of 0 the host keeps the title area; with 1 or more the App owns it.
            if (manager)
                manager->setAppOwnsTitleArea(count > 0);
        },
        true);
    // The shell's quit confirmation ends the run through the engine's quit.
    QObject::connect(m_embedding.engine, &QQmlEngine::quit, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void AppShell::scheduleLegacyPurge()
{
    // A repeated call replaces the waiting purge, so at most one is pending.
    m_purgeTimer.cancel();
    m_purgeTimer = m_scheduler.singleShot(kLegacyImagePurgeDelay, [this] {
        runDetached(m_reporter, QStringLiteral("purgeLegacyImageCache"), purgeLegacyImageCache());
    });
}

namespace {

// The shell's preferences outlive the app's run.
QCoro::Task<void> ensureAccountDeviceId(Preferences* store)
{
    // Nothing here suspends, so the call finishes before runDetached receives the task. Being in a
    // coroutine, an exception is kept in the task instead of breaking off runAppShell.
    accountDeviceId(*store);
    co_return;
}

} // namespace

void AppShell::stopBackgroundSyncs(std::chrono::milliseconds limit)
{
    if (m_composition)
        m_composition->stopBackgroundSyncs(limit);
}

// The order matters: the stored settings are loaded before setUpMainWindow, which takes them, and
// the QML is mounted only once the window is set up. An exception from an awaited step or from
// mountRoot skips the rest and travels up to the caller.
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

    // Unreadable preferences do not stop the start here: the consent is then read from a null
    // pointer's case, and error reporting is set up before runAppShell meets the failure again.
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
    // C++ forbids co_await inside a catch handler, so the exception is kept and the flush below is
    // awaited outside it.
    std::exception_ptr error;
    try {
        co_await appMain(shell);
    } catch (...) {
        error = std::current_exception();
    }
    if (!error)
        co_return;
    logWarning(lcShell(), QStringLiteral("start-up failed: ") + errorText(error));
    // An error that the dispatch does not take is reported directly through the shell's reporter.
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
        // The task starts at once and runs to its first suspension; the event loop below carries
        // it on from there.
        QCoro::Task<void> start = startApp(&shell, &application);
        status = application.exec();
        // Runs after exec has returned but while the shell is whole, as stopping the syncs needs
        // the container and may turn a short event loop of its own.
        shell.stopBackgroundSyncs();
        // Pending start-up work is abandoned with the shell; the event loop no longer runs.
    }
    return status;
}

} // namespace ostrel
