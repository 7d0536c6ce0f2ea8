// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "crash_reports/crash_report_event.h"
#include "http/http_client.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace ostrel {

// Extras that never leave the device: they name or identify a source, a channel or a title.
inline const QStringList kDroppedReportExtras = {
    QStringLiteral("candidate_id"), QStringLiteral("channel_name"), QStringLiteral("content_id"),
    QStringLiteral("source_id"),    QStringLiteral("source_name"),
};

// Request headers dropped from events, compared in lower case.
inline const QStringList kDeniedReportHeaders = {
    QStringLiteral("authorization"),       QStringLiteral("cookie"),
    QStringLiteral("set-cookie"),          QStringLiteral("x-api-key"),
    QStringLiteral("proxy-authorization"), QStringLiteral("x-csrf-token"),
    QStringLiteral("x-csrftoken"),         QStringLiteral("x-xsrf-token"),
};

// Breadcrumb and span data keys that carry a query or a fragment.
inline const QStringList kRemovedReportDataKeys = {QStringLiteral("http.query"), QStringLiteral("http.fragment")};

// The data without "http.query" and "http.fragment", a "url" text reduced by redactUrl, the
// message through redactText, every data value through scrubReportValue.
CrashReportBreadcrumb scrubBreadcrumb(CrashReportBreadcrumb breadcrumb);

// Denied headers dropped, every other value through redactText.
QList<QPair<QString, QString>> scrubHeaders(const QList<QPair<QString, QString>>& headers);
// Address through redactUrl, headers scrubbed; no query string, fragment or cookies.
CrashReportRequest scrubRequest(const CrashReportRequest& request);

// Tags, message, contexts, request, breadcrumbs, exception types and values, and fingerprint,
// all scrubbed.
CrashReportEvent scrubEvent(CrashReportEvent event);
// The client's last look at every event.
std::optional<CrashReportEvent> onBeforeSendEvent(CrashReportEvent event);

// A finished request as an "http" breadcrumb: its method, address (query and fragment apart, for
// the hook to drop) and status or failure.
CrashReportBreadcrumb httpRequestBreadcrumb(const HttpRequestRecord& record);

// A route as the navigation observer sees it.
struct ReportRouteSettings {
    std::optional<QString> name{};
    QVariant arguments{};
};

// A route with a name that is not blank gets that name trimmed and through redactText; others
// come back unchanged.
std::optional<ReportRouteSettings> scrubRouteName(std::optional<ReportRouteSettings> settings);

// Told of every route change (from, to); records it as a navigation breadcrumb with scrubbed
// route names.
using ReportRouteObserver =
    std::function<void(const std::optional<ReportRouteSettings>& from, const std::optional<ReportRouteSettings>& to)>;
ReportRouteObserver buildReportRouteObserver();

} // namespace ostrel
