// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/core_enums.h"

namespace ostrel {

// linux (written linux_: the compiler defines "linux") is this program's own platform.
OSTREL_ENUM(AppUpdatePlatform, android, macos, windows, linux_)
OSTREL_ENUM_TEXTS(AppUpdatePlatform, "android", "macos", "windows", "linux")

OSTREL_ENUM(AppUpdateDistribution, private_, play, direct, store)
OSTREL_ENUM_TEXTS(AppUpdateDistribution, "private", "play", "direct", "store")

OSTREL_ENUM(AppUpdateAvailability, required, optional, none)
OSTREL_ENUM_TEXTS(AppUpdateAvailability, "required", "optional", "none")

OSTREL_ENUM(AppUpdateTransport, apk, playStore, sparkle, appInstaller, manualInstaller, storeRedirect)
OSTREL_ENUM_TEXTS(AppUpdateTransport, "apk", "play_store", "sparkle", "appinstaller", "manual_installer",
                  "store_redirect")

// Order fixed.
OSTREL_ENUM(AppUpdateInstallPhase, idle, preparing, downloading, verifying, openingInstaller, waitingUserAction,
            completed, failed)

} // namespace ostrel
