// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/enum_text.h"

namespace ostrel {

// "settings.liveDefaultView": any text but a member name reads as channels.
OSTREL_ENUM(LiveDefaultView, channels, guide)

inline LiveDefaultView liveDefaultViewFromStored(QStringView stored)
{
    return enumFromName(stored, LiveDefaultView::channels);
}

namespace priv {

// Order fixed.
OSTREL_PRIVATE_ENUM(LiveTheaterIdleKind, firstRun, conflict, stopped, error)

} // namespace priv
} // namespace ostrel
