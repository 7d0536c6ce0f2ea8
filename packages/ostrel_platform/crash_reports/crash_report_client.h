// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "crash_reports/crash_report_event.h"
#include "crash_reports/crash_report_options.h"
#include "crash_reports/crash_report_scope.h"

#include <QCoro/QCoroTask>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>

namespace ostrel {

// Sends crash reports: the run's scope, a ring of breadcrumbs, and captured events posted as
// JSON to the configured address through the app's HTTP client, each in the background with its
// own deadline. A failed post is logged and forgotten. Used on the UI thread.
class CrashReportClient {
public:
    explicit CrashReportClient(Clock& clock = Clock::system(), Scheduler& scheduler = Scheduler::system());
    ~CrashReportClient(); // aborts posts still in flight
    CrashReportClient(const CrashReportClient&) = delete;
    CrashReportClient& operator=(const CrashReportClient&) = delete;

    // Starts reporting with these options; answers whether it runs. It does not with an empty
    // or non-http(s) address, or when the options are not enabled. Starting again replaces the
    // options and keeps the scope and breadcrumbs.
    bool start(CrashReportOptions options);
    // Stops reporting, forgets the scope and breadcrumbs, and completes once posts in flight
    // have ended.
    QCoro::Task<> close();
    bool isEnabled() const { return m_enabled; }
    const CrashReportOptions& options() const { return m_options; }

    // The run's scope; changes apply to later events. Kept while stopped, but cleared by close().
    CrashReportScope& scope() { return m_scope; }

    void addBreadcrumb(CrashReportBreadcrumb breadcrumb);
    QList<CrashReportBreadcrumb> breadcrumbs() const;
    void clearBreadcrumbs() { m_breadcrumbs.clear(); }

    // Each answers the event id, or an empty text when nothing is sent (stopped, sampled out,
    // dropped by the hook, too many in flight). `prepare` changes a copy of the scope for this
    // event only.
    QString captureException(CrashReportException exception, const CrashReportScopeCallback& prepare = {});
    QString captureMessage(QString message, CrashReportLevel level = CrashReportLevel::info,
                           const CrashReportScopeCallback& prepare = {});
    QString captureEvent(CrashReportEvent event, const CrashReportScopeCallback& prepare = {});

    // Completes once no post is in flight.
    QCoro::Task<> flush();
    int pendingCount() const;
    // Clients whose network is still open; all are closed while the application ends.
    static int openNetworkCount();

    // Draws in [0, 1) for sampling; tests make it predictable.
    void setRandomSource(std::function<double()> random) { m_random = std::move(random); }

private:
    class Sender;

    Clock& m_clock;
    Scheduler& m_scheduler;
    std::shared_ptr<Sender> m_sender;
    CrashReportOptions m_options;
    QUrl m_address;
    bool m_enabled = false;
    CrashReportScope m_scope;
    std::deque<CrashReportBreadcrumb> m_breadcrumbs;
    std::function<double()> m_random;
};

} // namespace ostrel
