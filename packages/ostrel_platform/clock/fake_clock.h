// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"

#include <map>

namespace ostrel {

// A clock that only moves when told to.
class FakeClock : public Clock {
public:
    explicit FakeClock(Micros start = Micros(1'700'000'000'000'000))
        : m_now(start)
    {
    }
    Micros now() const override { return m_now; }
    void set(Micros value) { m_now = value; }
    void advance(Micros delta) { m_now += delta; }

private:
    Micros m_now;
};

// A scheduler whose timers fire only inside advance(), in due order, with the fake clock moved
// to each timer's due time before its callback runs. Timers scheduled by a callback fire within
// the same advance() when they fall due inside it.
class FakeScheduler : public Scheduler {
public:
    explicit FakeScheduler(FakeClock& clock)
        : m_clock(clock)
    {
    }

    TimerHandle singleShot(Millis delay, std::function<void()> callback) override;
    TimerHandle periodic(Millis interval, std::function<void()> callback) override;

    void advance(Millis delta);
    // Fires everything already due without moving time.
    void runDue() { advance(Millis(0)); }
    // Number of timers that are scheduled and not cancelled.
    int pendingCount() const;
    // Delay until the next timer, or -1 ms when none is pending.
    Millis nextDelay() const;

    FakeClock& clock() { return m_clock; }

private:
    struct Entry {
        std::shared_ptr<TimerHandle::State> state;
        std::function<void()> callback;
        Millis interval{0};
        bool repeat = false;
    };

    TimerHandle add(Micros due, Millis interval, bool repeat, std::function<void()> callback);

    FakeClock& m_clock;
    // Keyed by due time, then by insertion order so equal due times fire first-in first-out.
    std::multimap<std::pair<Micros, std::uint64_t>, Entry> m_entries;
    std::uint64_t m_sequence = 0;
};

} // namespace ostrel
