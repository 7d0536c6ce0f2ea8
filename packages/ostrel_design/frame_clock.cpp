// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "frame_clock.h"

#include "design_context.h"

namespace ostrel {

// Turns a scheduler's periodic timer into ticks that run only while the clock has holders, and
// derives repeating phases from them. A MotionLoop is attached while it is running and has a
// clock; each tick then passes through update, which may drop it, to step, which computes the
// phase. Each retain needs one release, and m_attached keeps a loop's pair balanced.
FrameClock::FrameClock(const Clock& clock, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_scheduler(scheduler)
{
}

FrameClock::~FrameClock() { m_timer.cancel(); }

void FrameClock::retain()
{
    if (m_holders++ == 0)
        m_timer = m_scheduler.periodic(frameInterval, [this] { emit ticked(m_clock.now()); });
}

void FrameClock::release()
{
    // An extra release is ignored, so the count stays at 0 or above and the next retain still
    // starts the timer.
    if (m_holders <= 0)
        return;
    if (--m_holders == 0) {
        m_timer.cancel();
        m_timer = {};
    }
}

MotionLoop::MotionLoop(QObject* parent)
    : QObject(parent)
{
}

MotionLoop::~MotionLoop() { detach(); }

void MotionLoop::setFrameClock(FrameClock* clock)
{
    detach();
    m_clock = clock;
    attach();
}

void MotionLoop::componentComplete()
{
    // A clock set through setFrameClock before completion takes precedence over the context's.
    if (!m_clock)
        if (auto* context = DesignContext::of(this))
            m_clock = &context->frameClock();
    attach();
}

void MotionLoop::setPeriod(int value)
{
    value = std::max(1, value);
    if (value == m_period)
        return;
    m_period = value;
    emit periodChanged();
    if (m_attached)
        step(m_clock->now());
}

void MotionLoop::setInterval(int value)
{
    value = std::max(0, value);
    if (value == m_interval)
        return;
    m_interval = value;
    emit intervalChanged();
}

void MotionLoop::setRunning(bool value)
{
    if (value == m_running)
        return;
    m_running = value;
    emit runningChanged();
    if (value)
        attach();
    else
        detach();
}

void MotionLoop::setShared(bool value)
{
    if (value == m_shared)
        return;
    m_shared = value;
    emit sharedChanged();
}

void MotionLoop::attach()
{
    if (m_attached || !m_running || !m_clock)
        return;
    m_attached = true;
    m_start = m_clock->now();
    m_clock->retain();
    m_connection = connect(m_clock, &FrameClock::ticked, this, &MotionLoop::update);
    step(m_start);
}

void MotionLoop::detach()
{
    if (!m_attached)
        return;
    m_attached = false;
    disconnect(m_connection);
    // The clock may have been destroyed first, in which case there is no hold to give back.
    if (m_clock)
        m_clock->release();
}

void MotionLoop::update(Micros now)
{
    // With an interval of 50 and steps last taken at 0 ms, ticks at 16, 32 and 48 ms are dropped
    // and the one at 64 ms steps.
    if (m_interval > 0 && m_lastStep && now - *m_lastStep < Millis(m_interval))
        return;
    step(now);
}

void MotionLoop::step(Micros now)
{
    m_lastStep = now;
    const std::int64_t periodMicros = std::int64_t(m_period) * 1000;
    // For a period of 1000 and 2300 ms elapsed, 2300000 % 1000000 leaves 300000, so the phase is
    // 0.3. The remainder of a negative time is negative and is lifted by one period below.
    std::int64_t elapsed = (m_shared ? now : now - m_start).count() % periodMicros;
    if (elapsed < 0)
        elapsed += periodMicros;
    const double phase = double(elapsed) / double(periodMicros);
    if (phase == m_phase)
        return;
    m_phase = phase;
    emit phaseChanged();
}

} // namespace ostrel
