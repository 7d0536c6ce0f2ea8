// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/fetch_stop_watch.h"

#include "worker/worker.h"

namespace ostrel {

// Polls a stop flag on a timer and cancels the request's token once the flag is set; without a
// flag no timer starts.
FetchStopWatch::FetchStopWatch(FetchStopFlag stop, HttpCancelToken token, Scheduler& scheduler)
    : m_stop(std::move(stop))
{
    if (!m_stop)
        return;
    if (stopped()) {
        token.cancel();
        return;
    }
    // The callback holds its own copies of flag and token instead of `this`, so it reads no member
    // of the watch.
    m_timer = scheduler.periodic(kInterval, [flag = m_stop, token]() mutable {
        if (flag->load(std::memory_order_relaxed))
            token.cancel();
    });
}

FetchStopWatch::~FetchStopWatch() { m_timer.cancel(); }

bool FetchStopWatch::stopped() const { return m_stop && m_stop->load(std::memory_order_relaxed); }

void FetchStopWatch::throwIfStopped() const
{
    if (stopped())
        throw WorkerCancelledException();
}

} // namespace ostrel
