// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "analytics/engagement_keeper.h"

namespace ostrel {

// Turns a stream of input activity into at most one ping per period: activity() stamps the time
// and arms a single-shot timer if none is pending, and fire() reads that stamp to ping and re-arm,
// or to rest.
EngagementKeeper::EngagementKeeper(const Clock& clock, Scheduler& scheduler, std::function<void()> ping,
                                   std::function<bool()> suppressed)
    : m_clock(clock)
    , m_scheduler(scheduler)
    , m_ping(std::move(ping))
    , m_suppressed(std::move(suppressed))
{
}

// The pending callback captures this, so it must not outlive the keeper.
EngagementKeeper::~EngagementKeeper() { m_timer.cancel(); }

void EngagementKeeper::activity()
{
    // Stamped before the early return, so that a timer already running sees the newest activity.
    m_lastActivity = m_clock.now();
    if (m_timer.isActive() || !m_enabled || (m_suppressed && m_suppressed()))
        return;
    m_timer = m_scheduler.singleShot(std::chrono::duration_cast<Millis>(period), [this] { fire(); });
}

void EngagementKeeper::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled)
        m_timer.cancel();
}

void EngagementKeeper::fire()
{
    m_timer = {};
    if (!m_enabled || (m_suppressed && m_suppressed()))
        return;
    if (m_lastActivity && m_clock.now() - *m_lastActivity < period) {
        if (m_ping)
            m_ping();
        m_timer = m_scheduler.singleShot(std::chrono::duration_cast<Millis>(period), [this] { fire(); });
    }
}

} // namespace ostrel
