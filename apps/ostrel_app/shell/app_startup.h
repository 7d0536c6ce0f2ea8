// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/app_process_values.h"
#include "package_info/package_info.h"
#include "settings/local_settings.h"

#include <QCoro/QCoroTask>
#include <QSize>
#include <QString>

#include <optional>

namespace ostrel {

class WindowManager;

class Preferences;

// The product's display name: the window's title.
inline const QString kAppDisplayName = QStringLiteral("Ostrel");
// The variable whose presence (not empty) marks a test run; read once, at start-up.
inline constexpr const char* kTestRunVariable = "OSTREL_TEST_RUN";

bool isAppTestRun();

// Sets the platform key ("linux"), the version, "<version>+<build>" (build "0" when blank),
// then rebuilds the user agent.
QCoro::Task<void> initAppVersionInfo(PackageInfo package = PackageInfo::current());
void applyAppVersionInfo(const PackageInfo& package);

// The app's preferences file in the application-support folder.
QString appPreferencesPath();

// True only when the accepted legal version is the current one and crash reports are allowed
// (absent counts as allowed). Any failure, or no store, answers false.
QCoro::Task<bool> readCrashReportConsent(const Preferences* preferences);
bool crashReportConsent(const Preferences* preferences);

// Completes once the host registered its window.
QCoro::Task<void> ensureWindowManagerReady(WindowManager* manager);

// 720 × 480 unless the settings force the mobile or TV layout (then none).
QSize windowMinimumSizeFor(const LocalSettings& settings);
QCoro::Task<void> applyWindowMinimumSize(WindowManager* manager, LocalSettings settings);
// The minimum size, maximise, show (restored when minimised), focus.
QCoro::Task<void> showMainWindow(WindowManager* manager, LocalSettings settings);
// Once the window can be shown: hidden title bar with its buttons, out of full screen,
// maximised and minimised states undone, the title; then showMainWindow.
QCoro::Task<void> setUpMainWindow(WindowManager* manager, LocalSettings settings);

} // namespace ostrel
