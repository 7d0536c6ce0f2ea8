// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "clock/clock.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace ostrel {

namespace {

// Reads the system's wall clock and runs callbacks on QTimer objects. Each start() makes one timer
// and one state that its TimerHandle shares: the timer's slot checks the state before it calls
// back, and cancel() clears it. The timers are children of a QtScheduler's context object, so they
// are deleted with the scheduler.
class SystemClock final : public Clock {
public:
    Micros now() const override
    {
        return std::chrono::duration_cast<Micros>(std::chrono::system_clock::now().time_since_epoch());
    }
};

} // namespace

Clock& Clock::system()
{
    static SystemClock clock;
    return clock;
}

void TimerHandle::cancel()
{
    if (!m_state || !m_state->active)
        return;
    // Cleared before the hook runs, so a repeated or nested cancel() returns at the check above.
    m_state->active = false;
    if (auto onCancel = std::move(m_state->onCancel))
        onCancel();
}

struct QtScheduler::Impl {
    QObject context;
};

QtScheduler::QtScheduler()
    : m_impl(std::make_unique<Impl>())
{
}
QtScheduler::~QtScheduler() = default;

namespace {

TimerHandle start(QObject* context, Millis delay, bool repeat, std::function<void()> callback)
{
    auto state = std::make_shared<TimerHandle::State>();
    auto* timer = new QTimer(context);
    timer->setSingleShot(!repeat);
    timer->setTimerType(Qt::PreciseTimer);
    // A handle may outlive the scheduler and its timers; the guard is null by then and cancelling
    // leaves the timer alone.
    QPointer<QTimer> guard(timer);
    state->onCancel = [guard] {
        if (guard) {
            guard->stop();
            guard->deleteLater();
        }
    };
    // The timer keeps its state alive, so an abandoned handle of a single-shot timer still fires.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, repeat, state, callback = std::move(callback)] {
        if (!state->active)
            return;
        if (!repeat) {
            // Marked done before the callback, which therefore sees an inactive handle.
            state->active = false;
            state->onCancel = nullptr;
            // Deferred, because this lambda belongs to the timer and is still running.
            timer->deleteLater();
        }
        callback();
    });
    timer->start(std::max<Millis::rep>(0, delay.count()));
    return TimerHandle(state);
}

} // namespace

TimerHandle QtScheduler::singleShot(Millis delay, std::function<void()> callback)
{
    return start(&m_impl->context, delay, false, std::move(callback));
}

TimerHandle QtScheduler::periodic(Millis interval, std::function<void()> callback)
{
    // A zero interval would fire on every pass of the event loop.
    return start(&m_impl->context, std::max(interval, Millis(1)), true, std::move(callback));
}

Scheduler& Scheduler::system()
{
    thread_local QtScheduler scheduler;
    return scheduler;
}

} // namespace ostrel
