#pragma once

#include "core/core_enums.h"

namespace ostrel {

OSTREL_ENUM(AppUpdatePlatform, android, macos, windows)
OSTREL_ENUM_TEXTS(AppUpdatePlatform, "android", "macos", "windows")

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

namespace priv {

// The legal documents, each with its path segment on the makers' site.
OSTREL_PRIVATE_ENUM(LegalPage, terms, privacy, notice)
OSTREL_ENUM_TEXTS(LegalPage, "terms", "privacy", "legal-notice")

OSTREL_PRIVATE_ENUM(ActivityPillPhase, idle, running, done)
OSTREL_PRIVATE_ENUM(BackAction, pop, exitLiveFullscreen, goHome, unhandled)

} // namespace priv
} // namespace ostrel
