// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/error_report_options.h"

#include <algorithm>
#include <cmath>

#ifndef OSTREL_CRASH_REPORT_ADDRESS
// Derives the error report options from build macros, package data and the platform's name, and
// keeps one set of options for the process. buildErrorReportOptions cleans the raw values first
// and then composes the release and dist names from the results. It does not store what it builds:
// errorReportOptions answers nothing until setErrorReportOptions is called, and the two share a
// static without a lock.
#define OSTREL_CRASH_REPORT_ADDRESS ""
#endif
#ifndef OSTREL_RELEASE_CHANNEL
#define OSTREL_RELEASE_CHANNEL "stable"
#endif
#ifndef OSTREL_DISTRIBUTION
#define OSTREL_DISTRIBUTION "direct"
#endif
#ifndef OSTREL_TRACES_SAMPLE_RATE
#define OSTREL_TRACES_SAMPLE_RATE "0.25"
#endif

namespace ostrel {

namespace {

std::optional<ErrorReportOptions>& runOptions()
{
    static std::optional<ErrorReportOptions> options;
    return options;
}

QString orDefault(const QString& value, const char* fallback)
{
    return value.trimmed().isEmpty() ? QString::fromLatin1(fallback) : value;
}

} // namespace

ErrorReportBuildValues ErrorReportBuildValues::current()
{
    // QStringLiteral takes only string literals, so a build that defines one of these macros must
    // include the quotes in its value.
    return {QStringLiteral(OSTREL_CRASH_REPORT_ADDRESS), QStringLiteral(OSTREL_RELEASE_CHANNEL),
            QStringLiteral(OSTREL_DISTRIBUTION), QStringLiteral(OSTREL_TRACES_SAMPLE_RATE)};
}

QString hostPlatformName()
{
#if defined(Q_OS_ANDROID)
    return QStringLiteral("android");
#elif defined(Q_OS_IOS)
    return QStringLiteral("ios");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macOS");
#elif defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("linux");
#else
    return QStringLiteral("unknown");
#endif
}

QString appPlatformName(const QString& platformName)
{
    // Lower case lets the host's "macOS" match "macos" in the list.
    const QString name = platformName.trimmed().toLower();
    for (const char* known : {"android", "ios", "macos", "windows", "linux", "fuchsia"}) {
        if (name == QLatin1String(known))
            return name;
    }
    return QStringLiteral("unknown");
}

QString appReleaseChannel(const QString& buildChannel)
{
    const QString channel = buildChannel.trimmed().toLower();
    return channel.isEmpty() ? QStringLiteral("stable") : channel;
}

QString appDistribution(const QString& buildDistribution, const QString& platformName)
{
    // A value from the build wins over the platform's default.
    const QString distribution = buildDistribution.trimmed().toLower();
    if (!distribution.isEmpty())
        return distribution;
    // These comparisons are exact and expect a name from appPlatformName; "macOS" would miss them
    // and end as "store".
    if (platformName == u"android")
        return QStringLiteral("private");
    if (platformName == u"macos" || platformName == u"windows" || platformName == u"linux")
        return QStringLiteral("direct");
    return QStringLiteral("store");
}

QString errorReportEnvironment(const QString& releaseChannel)
{
    // Expects the channel already trimmed and in lower case, as appReleaseChannel gives it; every
    // channel but "stable" counts as beta.
    return releaseChannel == u"stable" ? QStringLiteral("production") : QStringLiteral("beta");
}

double errorReportTracesSampleRate(const QString& text)
{
    bool ok = false;
    const double rate = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(rate))
        return 0.1;
    return std::clamp(rate, 0.0, 1.0);
}

ErrorReportOptions buildErrorReportOptions(const PackageInfo& package, const ErrorReportBuildValues& build,
                                           const QString& platformName)
{
    ErrorReportOptions options;
    options.releaseChannel = appReleaseChannel(build.releaseChannel);
    options.platformName = appPlatformName(platformName);
    // Uses the platform name cleaned one step earlier, so that step must stay before this one.
    options.distribution = appDistribution(build.distribution, options.platformName);
    options.appVersion = orDefault(package.versionName, "0.0.0");
    options.buildNumber = orDefault(package.buildNumber, "0");
    options.reportingAddress = build.reportingAddress.trimmed();
    // An address of spaces alone is empty after trimming and leaves reporting off.
    options.enabled = !options.reportingAddress.isEmpty();
    options.environment = errorReportEnvironment(options.releaseChannel);
    options.release = QStringLiteral("ostrel_app@") + options.appVersion + u'+' + options.buildNumber;
    options.dist = options.platformName + u'-' + options.distribution;
    options.tracesSampleRate = errorReportTracesSampleRate(build.tracesSampleRate);
    return options;
}

std::optional<ErrorReportOptions> errorReportOptions() { return runOptions(); }

void setErrorReportOptions(std::optional<ErrorReportOptions> options) { runOptions() = std::move(options); }

} // namespace ostrel
