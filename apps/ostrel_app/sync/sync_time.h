// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"

#include <QString>

#include <optional>

namespace ostrel {

// 1970-01-01T00:00:00Z: what a missing or unreadable time reads as.
inline constexpr Micros kSyncEpoch{0};

// "2026-03-01T10:20:30.123Z", or "…30.123456Z" when the microseconds are not zero; always UTC.
QString formatSyncTime(Micros instant);

// An ISO-8601 text with any offset (or none, read as UTC), converted to UTC; none when the
// text is not a readable time. Fractions beyond microseconds are cut.
std::optional<Micros> parseSyncTime(const QString& text);

} // namespace ostrel
