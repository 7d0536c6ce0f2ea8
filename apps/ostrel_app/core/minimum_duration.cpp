// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "core/minimum_duration.h"

namespace ostrel {

QCoro::Task<void> waitMinimumDuration(Scheduler* scheduler, std::function<Micros()> now, Micros start)
{
    const Micros remaining = std::chrono::duration_cast<Micros>(kMinimumRouteDelay) - (now() - start);
    if (remaining.count() > 0)
        // Rounded up, so the wait never ends a fraction early.
        co_await scheduler->sleep(std::chrono::ceil<Millis>(remaining));
}

} // namespace ostrel
