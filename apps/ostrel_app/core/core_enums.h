// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/enum_text.h"

#include <QString>

#include <optional>

namespace ostrel {

// Form factor. Order fixed. Also the manifest's surface wire values.
OSTREL_ENUM(AppSurface, mobile, desktop, tv)
OSTREL_ENUM_TEXTS(AppSurface, "mobile", "desktop", "tv")

// "settings.surfaceOverride": absent or any text that is no member name means no override.
inline std::optional<AppSurface> surfaceOverrideFromStored(const std::optional<QString>& stored)
{
    return enumFromName<AppSurface>(stored);
}

// The app's UI languages. Order fixed.
OSTREL_ENUM(OstrelLocale, fr, en)

// "settings.locale": absent (or unknown) means follow the system.
inline std::optional<OstrelLocale> localeChoiceFromStored(const std::optional<QString>& stored)
{
    return enumFromName<OstrelLocale>(stored);
}

namespace priv {

OSTREL_PRIVATE_ENUM(AppNotificationKind, success, error)

} // namespace priv
// Kind of a background-task notice.
OSTREL_ENUM(AppActivityCategory, sync, epg)

} // namespace ostrel
