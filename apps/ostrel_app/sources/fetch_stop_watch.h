// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "http/http_client.h"
#include "sources/source_fetch_options.h"

namespace ostrel {

// Cancels a request of this thread once its stop flag is set from another thread. The flag is
// looked at every 200 ms: a server that holds the line open gives the download no chance to look
// at it itself.
class FetchStopWatch {
public:
    static constexpr Millis kInterval{200};

    // Cancels `token` once `stop` is set, at once when it already is; watches nothing without a
    // flag. The timers run on `scheduler`.
    FetchStopWatch(FetchStopFlag stop, HttpCancelToken token, Scheduler& scheduler = Scheduler::system());
    ~FetchStopWatch();
    FetchStopWatch(const FetchStopWatch&) = delete;
    FetchStopWatch& operator=(const FetchStopWatch&) = delete;

    bool stopped() const;
    // A failure of the request after a stop is the stop: WorkerCancelledException.
    void throwIfStopped() const;

private:
    FetchStopFlag m_stop;
    TimerHandle m_timer;
};

} // namespace ostrel
