// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "crash_reports/crash_report_event.h"

#include <functional>
#include <optional>

namespace ostrel {

struct CrashReportOptions {
    bool enabled = true;
    // Where events are posted (http or https, any key included as the collector expects it).
    // Empty disables the client: nothing is sent and nothing is kept.
    QString address;
    QString release;
    QString environment;
    QString dist;
    double sampleRate = 1.0; // share of events sent, 0..1
    double tracesSampleRate = 0.0; // share of performance traces, 0..1; this client sends none yet
    int maxBreadcrumbs = 100; // the ring keeps the newest ones
    int maxPendingEvents = 30; // events in flight beyond this are dropped, not queued
    Millis sendTimeout{15000}; // whole post, connection to answer

    // Last look at each event: change it, or answer none to drop it. A hook that throws drops
    // the event too, so nothing leaves unscrubbed.
    std::function<std::optional<CrashReportEvent>(CrashReportEvent)> beforeSend;
    // The same for each breadcrumb, as it is added.
    std::function<std::optional<CrashReportBreadcrumb>(CrashReportBreadcrumb)> beforeBreadcrumb;
};

} // namespace ostrel
