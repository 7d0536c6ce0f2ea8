// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "async/one_shot.h"

#include <deque>
#include <utility>

namespace ostrel::test {

// Holds the coroutines that await it until the test lets them through, oldest first. Each
// waiter waits on an answer of its own, so one whose frame is gone is never resumed.
class TestGate {
public:
    explicit TestGate(bool open = false)
        : m_open(open)
    {
    }

    // `co_await gate.wait();` passes at once while the gate is open.
    OneShot<void> wait()
    {
        OneShot<void> pass;
        if (m_open)
            pass.set();
        else
            m_waiting.push_back(pass);
        return pass;
    }

    // Opens the gate and lets through those waiting now; a waiter that closes it again and
    // waits stays held.
    void open()
    {
        m_open = true;
        releaseWaiting();
    }
    void close() { m_open = false; }
    bool isOpen() const { return m_open; }

    // Lets through those waiting now; the gate stays as it is.
    void releaseWaiting()
    {
        for (const OneShot<void>& pass : std::exchange(m_waiting, {}))
            pass.set();
    }
    bool releaseOldest()
    {
        if (m_waiting.empty())
            return false;
        const OneShot<void> next = m_waiting.front();
        m_waiting.pop_front();
        next.set();
        return true;
    }
    int waiting() const { return int(m_waiting.size()); }

private:
    bool m_open;
    std::deque<OneShot<void>> m_waiting;
};

} // namespace ostrel::test
