// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "core/app_process_values.h"

#include <mutex>

namespace ostrel {

namespace {

// Keeps five optional values in one lazily made instance that the free functions below share, with
// a single mutex around each read and write. Setters only store: the user agent is composed from
// version, platform and surface when buildUserAgent runs, so a later change to one of them shows
// there only after another run. platformDisplayName stands apart and works from its arguments
// alone.
struct ProcessValues {
    std::mutex mutex;
    std::optional<QString> platformName;
    std::optional<QString> appVersion;
    std::optional<QString> versionAndBuild;
    std::optional<AppSurface> surface;
    std::optional<QString> userAgent;
};

ProcessValues& values()
{
    // Made on the first call; the language guarantees that concurrent first calls construct it
    // only once.
    static ProcessValues instance;
    return instance;
}

} // namespace

std::optional<QString> currentPlatformName()
{
    const std::lock_guard lock(values().mutex);
    // The returned copy is made before the guard releases the mutex, so a setter on another thread
    // cannot change the string halfway through.
    return values().platformName;
}

void setCurrentPlatformName(std::optional<QString> name)
{
    const std::lock_guard lock(values().mutex);
    values().platformName = std::move(name);
}

std::optional<QString> currentAppVersion()
{
    const std::lock_guard lock(values().mutex);
    return values().appVersion;
}

void setCurrentAppVersion(std::optional<QString> version)
{
    const std::lock_guard lock(values().mutex);
    values().appVersion = std::move(version);
}

std::optional<QString> currentVersionAndBuild()
{
    const std::lock_guard lock(values().mutex);
    return values().versionAndBuild;
}

void setCurrentVersionAndBuild(std::optional<QString> versionAndBuild)
{
    const std::lock_guard lock(values().mutex);
    values().versionAndBuild = std::move(versionAndBuild);
}

std::optional<AppSurface> currentSurface()
{
    const std::lock_guard lock(values().mutex);
    return values().surface;
}

void setCurrentSurface(std::optional<AppSurface> surface)
{
    const std::lock_guard lock(values().mutex);
    values().surface = surface;
}

std::optional<QString> currentUserAgent()
{
    const std::lock_guard lock(values().mutex);
    return values().userAgent;
}

void buildUserAgent()
{
    // Reads the fields directly under one lock: the getters above would lock the same
    // non-recursive mutex again.
    ProcessValues& v = values();
    const std::lock_guard lock(v.mutex);
    if (!v.versionAndBuild)
        return;
    // No separator before "tv": "(linuxtv)" on the TV surface.
    const QString platform =
        v.platformName.value_or(QString()) + (v.surface == AppSurface::tv ? QStringLiteral("tv") : QString());
    // Version "1.2.0+34" with platform "linux" on desktop gives "Ostrel/1.2.0+34 (linux)"; an
    // unset platform there leaves the brackets empty.
    v.userAgent = QStringLiteral("Ostrel/") + *v.versionAndBuild + QStringLiteral(" (") + platform + QLatin1Char(')');
}

QString platformDisplayName(std::optional<AppSurface> surface, const std::optional<QString>& platform)
{
    // An empty optional compares unequal to tv, so an unresolved surface gets the ordinary names.
    const bool tv = surface == AppSurface::tv;
    const QString name = platform.value_or(QString());
    if (name == QStringLiteral("android"))
        return tv ? QStringLiteral("Android TV") : QStringLiteral("Android");
    if (name == QStringLiteral("ios"))
        return tv ? QStringLiteral("Apple TV") : QStringLiteral("iOS");
    if (name == QStringLiteral("macos"))
        return QStringLiteral("Mac");
    if (name == QStringLiteral("windows"))
        return QStringLiteral("Windows");
    if (name == QStringLiteral("linux"))
        return QStringLiteral("Linux");
    return tv ? QStringLiteral("TV") : QStringLiteral("Appareil");
}

} // namespace ostrel
