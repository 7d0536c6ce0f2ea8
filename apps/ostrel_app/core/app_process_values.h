// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/core_enums.h"

#include <QString>

#include <optional>

namespace ostrel {

// Process-wide values of the start-up, written by the start-up steps and the root, read
// anywhere (the makers' server client, reports, analytics). Thread-safe.

// The lower-case platform key ("linux" here).
std::optional<QString> currentPlatformName();
void setCurrentPlatformName(std::optional<QString> name);

// The version name alone ("0.0.0" when the build gave none), none until the package
// information was read.
std::optional<QString> currentAppVersion();
void setCurrentAppVersion(std::optional<QString> version);

// "<version>+<build>", none until the package information was read.
std::optional<QString> currentVersionAndBuild();
void setCurrentVersionAndBuild(std::optional<QString> versionAndBuild);

// The resolved form factor, none until resolved.
std::optional<AppSurface> currentSurface();
void setCurrentSurface(std::optional<AppSurface> surface);

// "Ostrel/<version>+<build> (<platform>[tv])", none until buildUserAgent ran with a version.
std::optional<QString> currentUserAgent();
// Rebuilds currentUserAgent from the values above; does nothing while the version is unknown.
void buildUserAgent();

// "Mac", "Linux", "Android TV"...; "Appareil" ("TV" on the TV surface) for another platform.
QString platformDisplayName(std::optional<AppSurface> surface, const std::optional<QString>& platform);

} // namespace ostrel
