// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"

#include <QString>

#include <optional>

namespace ostrel {

class Preferences;

inline const QString kAccountDeviceIdKey = QStringLiteral("account.device_id.v1");

// The installation's device id: the stored "account.device_id.v1" (trimmed) when not blank,
// else a new "ostrel-<microseconds since the epoch>" stored under that key. Either way it is kept
// in memory for the request headers. Failures of the store propagate.
QString accountDeviceId(Preferences& preferences, const Clock& clock = Clock::system());

// The id kept by the last accountDeviceId call of this process; none before the first.
std::optional<QString> cachedAccountDeviceId();

} // namespace ostrel
