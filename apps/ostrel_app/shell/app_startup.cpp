// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/app_startup.h"

#include "core/app_process_values.h"
#include "folders/folders.h"
#include "preferences/preferences.h"
#include "settings/local_settings_store.h"
#include "shell/error_report_options.h"
#include "window/window_manager.h"

namespace ostrel {

namespace {

// Prepares the process and its main window at start-up: the version values, the crash report
// consent, and the window's size and first showing. setUpMainWindow initialises the manager and
// hands it showMainWindow as the step to run once the window can be shown. The consent check turns
// a missing store and every exception into a refusal.
QString orDefault(const QString& value, const QString& fallback)
{
    // A value that is not blank is kept exactly as the package gives it.
    return value.trimmed().isEmpty() ? fallback : value;
}

} // namespace

bool isAppTestRun()
{
    // The variable is read on the first call only; a later change of the environment does not
    // alter the answer.
    static const bool testRun = !qEnvironmentVariableIsEmpty(kTestRunVariable);
    return testRun;
}

void applyAppVersionInfo(const PackageInfo& package)
{
    const QString version = orDefault(package.versionName, QStringLiteral("0.0.0"));
    const QString build = orDefault(package.buildNumber, QStringLiteral("0"));
    setCurrentPlatformName(appPlatformName(hostPlatformName()));
    setCurrentAppVersion(version);
    // Version "1.4.2" with a blank build number gives "1.4.2+0".
    setCurrentVersionAndBuild(version + u'+' + build);
    // Comes last, so the rebuild finds the new platform and version values in place.
    buildUserAgent();
}

QCoro::Task<void> initAppVersionInfo(PackageInfo package)
{
    applyAppVersionInfo(package);
    co_return;
}

QString appPreferencesPath() { return Folders::applicationSupport() + QStringLiteral("/preferences.json"); }

bool crashReportConsent(const Preferences* preferences)
{
    if (!preferences)
        return false;
    try {
        // Consent belongs to one legal version: with any other text stored, the crash report
        // setting is not even looked at.
        if (readPreferenceText(*preferences, settings_keys::legalAcceptedVersion) != currentLegalVersion)
            return false;
        // Absent means allowed; a value that is there but not a bool is a failure to read it,
        // which must not allow reports.
        if (!preferences->contains(settings_keys::crashReports))
            return true;
        return readBoolPreference(*preferences, settings_keys::crashReports).value_or(false);
    } catch (...) {
        return false;
    }
}

QCoro::Task<bool> readCrashReportConsent(const Preferences* preferences) { co_return crashReportConsent(preferences); }

QCoro::Task<void> ensureWindowManagerReady(WindowManager* manager) { co_await manager->ensureInitialized(); }

QSize windowMinimumSizeFor(const LocalSettings& settings)
{
    // No override counts as desktop, and testing for it first keeps the dereference off an empty
    // optional.
    if (!settings.surfaceOverride || *settings.surfaceOverride == AppSurface::desktop)
        return QSize(720, 480);
    return QSize(0, 0);
}

QCoro::Task<void> applyWindowMinimumSize(WindowManager* manager, LocalSettings settings)
{
    // Qt sizes are device-independent: the screen's pixel ratio applies by itself.
    manager->setMinimumSize(windowMinimumSizeFor(settings));
    co_return;
}

QCoro::Task<void> showMainWindow(WindowManager* manager, LocalSettings settings)
{
    // The minimum size is in place before the window is maximised and shown.
    co_await applyWindowMinimumSize(manager, settings);
    manager->maximize();
    manager->show();
    manager->focus();
}

QCoro::Task<void> setUpMainWindow(WindowManager* manager, LocalSettings settings)
{
    co_await manager->ensureInitialized();
    WindowOptions options;
    options.title = kAppDisplayName;
    options.titleBarStyle = TitleBarStyle::hidden;
    // The callback holds its own copy of the settings but only a pointer to the manager, which
    // must live until the callback's task is done.
    co_await manager->waitUntilReadyToShow(options,
                                           [manager, settings]() { return showMainWindow(manager, settings); });
}

} // namespace ostrel
