// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "package_info/package_info.h"

#include <QString>

#include <optional>

namespace ostrel {

// The crash-report settings of this run, built once at start.
struct ErrorReportOptions {
    bool enabled = false; // a reporting address exists
    QString reportingAddress;
    QString environment; // "production" or "beta"
    QString release; // "ostrel_app@<version>+<build>"
    QString dist; // "<platform>-<distribution>"
    QString platformName;
    QString distribution;
    QString releaseChannel;
    QString appVersion;
    QString buildNumber;
    double tracesSampleRate = 0.1;

    friend bool operator==(const ErrorReportOptions&, const ErrorReportOptions&) = default;
};

// The values fixed when the app is built. An empty address turns reporting off.
struct ErrorReportBuildValues {
    QString reportingAddress;
    QString releaseChannel;
    QString distribution;
    QString tracesSampleRate;

    // This build's values.
    static ErrorReportBuildValues current();
};

// The platform this binary runs on, as its raw name ("linux" here, "macOS" on a Mac).
QString hostPlatformName();

// The name trimmed and lower-cased, when it is one of android, ios, macos, windows, linux,
// fuchsia; else "unknown".
QString appPlatformName(const QString& platformName);
// The channel trimmed and lower-cased; "stable" when empty.
QString appReleaseChannel(const QString& buildChannel);
// The build's distribution trimmed and lower-cased; when empty, by platform: android "private",
// macos, windows and linux "direct", any other "store".
QString appDistribution(const QString& buildDistribution, const QString& platformName);
// "production" for the stable channel, else "beta".
QString errorReportEnvironment(const QString& releaseChannel);
// The text as a number clamped to [0, 1]; 0.1 when it is not a finite number.
double errorReportTracesSampleRate(const QString& text);

ErrorReportOptions buildErrorReportOptions(const PackageInfo& package,
                                           const ErrorReportBuildValues& build = ErrorReportBuildValues::current(),
                                           const QString& platformName = hostPlatformName());

// The options of this run; none until start-up set them. Used on the UI thread.
std::optional<ErrorReportOptions> errorReportOptions();
void setErrorReportOptions(std::optional<ErrorReportOptions> options);

} // namespace ostrel
