// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"

#include <functional>
#include <optional>

namespace ostrel {

// Keeps the usage analytics told that the app is in use: the first activity arms a 5-minute
// timer; when it fires with activity less than 5 minutes old the ping runs and the timer
// starts again, otherwise it rests until the next activity. Off while the app is not in front.
class EngagementKeeper {
public:
    static constexpr Micros period{300000000};

    EngagementKeeper(const Clock& clock, Scheduler& scheduler, std::function<void()> ping,
                     std::function<bool()> suppressed = {});
    ~EngagementKeeper();

    // A key-down, or a pointer down, move, up or scroll over the app.
    void activity();
    // False cancels a pending timer; true arms nothing until the next activity.
    void setEnabled(bool enabled);
    bool enabled() const { return m_enabled; }
    bool armed() const { return m_timer.isActive(); }

private:
    void fire();

    const Clock& m_clock;
    Scheduler& m_scheduler;
    std::function<void()> m_ping;
    std::function<bool()> m_suppressed;
    bool m_enabled = true;
    std::optional<Micros> m_lastActivity;
    TimerHandle m_timer;
};

} // namespace ostrel
