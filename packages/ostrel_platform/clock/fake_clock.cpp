// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "clock/fake_clock.h"

namespace ostrel {

// Keeps timers in a map ordered by due time and fires them from advance(). singleShot() and
// periodic() turn a delay into an absolute due time for add(); advance() then takes entries from
// the front. Cancelling only clears the shared flag, so a cancelled entry stays in the map until
// advance() reaches it, and the query methods skip it.
TimerHandle FakeScheduler::add(Micros due, Millis interval, bool repeat, std::function<void()> callback)
{
    auto state = std::make_shared<TimerHandle::State>();
    m_entries.emplace(std::make_pair(due, m_sequence++), Entry{state, std::move(callback), interval, repeat});
    return TimerHandle(state);
}

TimerHandle FakeScheduler::singleShot(Millis delay, std::function<void()> callback)
{
    return add(m_clock.now() + std::max(delay, Millis(0)), delay, false, std::move(callback));
}

TimerHandle FakeScheduler::periodic(Millis interval, std::function<void()> callback)
{
    interval = std::max(interval, Millis(1));
    return add(m_clock.now() + interval, interval, true, std::move(callback));
}

void FakeScheduler::advance(Millis delta)
{
    const Micros target = m_clock.now() + std::max(delta, Millis(0));
    while (!m_entries.empty()) {
        auto first = m_entries.begin();
        if (first->first.first > target)
            break;
        const Micros due = first->first.first;
        Entry entry = std::move(first->second);
        // Removed before the callback runs, since that may add timers to the map.
        m_entries.erase(first);
        if (!entry.state->active)
            continue;
        if (due > m_clock.now())
            m_clock.set(due);
        if (entry.repeat) {
            // Counted from the due time: a 60 s timer due at 60 s is next due at 120 s. It goes
            // back before its callback, so the callback can cancel the next round.
            m_entries.emplace(std::make_pair(due + entry.interval, m_sequence++), entry);
        } else {
            entry.state->active = false;
        }
        entry.callback();
    }
    if (target > m_clock.now())
        m_clock.set(target);
}

int FakeScheduler::pendingCount() const
{
    int count = 0;
    for (const auto& [key, entry] : m_entries)
        count += entry.state->active ? 1 : 0;
    return count;
}

Millis FakeScheduler::nextDelay() const
{
    // The map is in due order, so the first active entry is the nearest.
    for (const auto& [key, entry] : m_entries) {
        if (entry.state->active)
            return std::chrono::duration_cast<Millis>(std::max(key.first - m_clock.now(), Micros(0)));
    }
    return Millis(-1);
}

} // namespace ostrel
