// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QObject>

#include "clock/clock.h"

#include <functional>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

namespace ostrel {

// How long a page shows before a route change may cover it.
inline constexpr Millis kMinimumRouteDelay{300};

#ifndef Q_MOC_RUN
// Completes once `kMinimumRouteDelay` has passed since `start` by `now`, at once when it
// already has. The scheduler must outlive the wait.
QCoro::Task<void> waitMinimumDuration(Scheduler* scheduler, std::function<Micros()> now, Micros start);
#endif

} // namespace ostrel
