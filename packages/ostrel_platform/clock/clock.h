// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <chrono>
// moc cannot parse <coroutine>; headers with Q_OBJECT that include this one stay moc-safe.
#ifndef Q_MOC_RUN
#include <coroutine>
#endif
#include <cstdint>
#include <functional>
#include <memory>

namespace ostrel {

using Micros = std::chrono::microseconds;
using Millis = std::chrono::milliseconds;

// Wall-clock time in microseconds since the Unix epoch.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Micros now() const = 0;
    std::int64_t nowMicros() const { return now().count(); }

    // The real clock; tests pass a FakeClock instead.
    static Clock& system();
};

// A cancel handle for a scheduled timer. Copies share the timer; cancel() is idempotent and
// safe after the timer fired. A default-constructed handle is inactive.
class TimerHandle {
public:
    struct State {
        bool active = true;
        std::function<void()> onCancel;
    };

    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<State> state)
        : m_state(std::move(state))
    {
    }

    void cancel();
    bool isActive() const { return m_state && m_state->active; }

private:
    std::shared_ptr<State> m_state;
};

// Every timer of the app goes through a Scheduler so that back-offs, watchdogs and debounces
// can be driven by hand in tests. Callbacks run on the thread that owns the scheduler.
class Scheduler {
public:
    virtual ~Scheduler() = default;
    virtual TimerHandle singleShot(Millis delay, std::function<void()> callback) = 0;
    virtual TimerHandle periodic(Millis interval, std::function<void()> callback) = 0;

    // Awaitable pause: `co_await scheduler.sleep(5s);`. If the scheduler is destroyed first
    // the coroutine is never resumed, so owners must outlive their pending sleeps.
#ifndef Q_MOC_RUN
    struct SleepAwaiter {
        Scheduler* scheduler;
        Millis delay;
        bool await_ready() const noexcept { return delay.count() <= 0; }
        void await_suspend(std::coroutine_handle<> handle)
        {
            scheduler->singleShot(delay, [handle] { handle.resume(); });
        }
        void await_resume() const noexcept { }
    };
    SleepAwaiter sleep(Millis delay) { return SleepAwaiter{this, delay}; }
#endif

    // The QTimer-backed scheduler of the calling thread's event loop.
    static Scheduler& system();
};

// Timers on the Qt event loop of the thread that created the scheduler.
class QtScheduler : public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;
    TimerHandle singleShot(Millis delay, std::function<void()> callback) override;
    TimerHandle periodic(Millis interval, std::function<void()> callback) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace ostrel
