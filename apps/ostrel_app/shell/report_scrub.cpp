// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/report_scrub.h"

#include "core/redaction.h"
#include "shell/error_reporting.h"

namespace ostrel {

// Works on its own copy and keeps an order: the query and fragment keys go first, then "url" is
// reduced, and what remains, the reduced address included, passes through scrubReportMap.
CrashReportBreadcrumb scrubBreadcrumb(CrashReportBreadcrumb breadcrumb)
{
    QVariantMap data = breadcrumb.data;
    for (const QString& key : kRemovedReportDataKeys)
        data.remove(key);
    const auto url = data.find(QStringLiteral("url"));
    // The type check keeps a "url" of another type from being replaced by its text form; it goes
    // on to scrubReportMap as it is.
    if (url != data.end() && url->typeId() == QMetaType::QString)
        *url = redactUrl(url->toString());
    if (!breadcrumb.message.isEmpty())
        breadcrumb.message = redactText(breadcrumb.message);
    breadcrumb.data = scrubReportMap(data);
    return breadcrumb;
}

QList<QPair<QString, QString>> scrubHeaders(const QList<QPair<QString, QString>>& headers)
{
    QList<QPair<QString, QString>> kept;
    for (const auto& [name, value] : headers) {
        // Trimming and lower case serve the comparison only: " Cookie " is dropped as "cookie",
        // while a kept header retains its name as written. Order and repeated names are preserved.
        if (kDeniedReportHeaders.contains(name.trimmed().toLower()))
            continue;
        kept.append({name, redactText(value)});
    }
    return kept;
}

// Starts from an empty request and fills in four fields, so a field added to CrashReportRequest
// stays out of reports until it is handled here. The method and env are copied unchanged.
CrashReportRequest scrubRequest(const CrashReportRequest& request)
{
    CrashReportRequest scrubbed;
    scrubbed.url = redactUrl(request.url);
    scrubbed.method = request.method;
    scrubbed.headers = scrubHeaders(request.headers);
    scrubbed.env = request.env;
    return scrubbed;
}

// Rewrites values in place in the event it was given; the names of tags and contexts stay as they
// are.
CrashReportEvent scrubEvent(CrashReportEvent event)
{
    for (auto it = event.tags.begin(); it != event.tags.end(); ++it)
        it.value() = redactText(it.value());
    // The message and the contexts are texts of the event too; our own contexts are already
    // clean, and a second pass leaves clean text as it is.
    if (!event.message.isEmpty())
        event.message = redactText(event.message);
    for (auto it = event.contexts.begin(); it != event.contexts.end(); ++it)
        it.value() = scrubReportMap(it.value());
    if (event.request)
        event.request = scrubRequest(*event.request);
    // Breadcrumbs are recorded with their query and fragment still in the data, as
    // httpRequestBreadcrumb does, so this pass is what removes them from the event.
    for (CrashReportBreadcrumb& breadcrumb : event.breadcrumbs)
        breadcrumb = scrubBreadcrumb(std::move(breadcrumb));
    for (CrashReportException& exception : event.exceptions) {
        if (!exception.type.isEmpty())
            exception.type = redactText(exception.type);
        if (!exception.value.isEmpty())
            exception.value = redactText(exception.value);
    }
    for (QString& part : event.fingerprint)
        part = redactText(part);
    return event;
}

// The result always holds an event: this hook rewrites events but never drops one.
std::optional<CrashReportEvent> onBeforeSendEvent(CrashReportEvent event) { return scrubEvent(std::move(event)); }

// A name of only spaces comes back untrimmed, like a missing one. Otherwise " /player " is trimmed
// to "/player" before redactText sees it, and the arguments are carried over as they are.
std::optional<ReportRouteSettings> scrubRouteName(std::optional<ReportRouteSettings> settings)
{
    if (!settings || !settings->name)
        return settings;
    const QString trimmed = settings->name->trimmed();
    if (trimmed.isEmpty())
        return settings;
    return ReportRouteSettings{redactText(trimmed), settings->arguments};
}

// Splits the address so that its parts can be dropped by key: one ending in /list?page=2#top
// leaves /list at the end of "url", "page=2" in "http.query" and "top" in "http.fragment".
CrashReportBreadcrumb httpRequestBreadcrumb(const HttpRequestRecord& record)
{
    CrashReportBreadcrumb breadcrumb;
    breadcrumb.type = QStringLiteral("http");
    breadcrumb.category = QStringLiteral("http");
    breadcrumb.data.insert(QStringLiteral("method"), QString::fromLatin1(record.method));
    breadcrumb.data.insert(QStringLiteral("url"),
                           record.url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::FullyEncoded));
    if (record.url.hasQuery())
        breadcrumb.data.insert(QStringLiteral("http.query"), record.url.query(QUrl::FullyEncoded));
    if (record.url.hasFragment())
        breadcrumb.data.insert(QStringLiteral("http.fragment"), record.url.fragment(QUrl::FullyEncoded));
    // A record gives either a "reason" or a "status_code", never both, and a failure is always a
    // warning.
    if (record.failure) {
        breadcrumb.level = CrashReportLevel::warning;
        breadcrumb.data.insert(QStringLiteral("reason"), QString::fromLatin1(httpErrorKindName(*record.failure)));
    } else {
        breadcrumb.data.insert(QStringLiteral("status_code"), record.status);
        // A status of 399 keeps the breadcrumb's default level; 400 and above make it a warning.
        if (record.status >= 400)
            breadcrumb.level = CrashReportLevel::warning;
    }
    return breadcrumb;
}

// The returned function captures nothing, so it can be kept and called for as long as needed; the
// client is looked up on each route change.
ReportRouteObserver buildReportRouteObserver()
{
    return [](const std::optional<ReportRouteSettings>& from, const std::optional<ReportRouteSettings>& to) {
        CrashReportBreadcrumb breadcrumb;
        breadcrumb.type = QStringLiteral("navigation");
        breadcrumb.category = QStringLiteral("navigation");
        const auto routeName = [](const std::optional<ReportRouteSettings>& route) -> std::optional<QString> {
            const std::optional<ReportRouteSettings> scrubbed = scrubRouteName(route);
            return scrubbed ? scrubbed->name : std::nullopt;
        };
        // A route without a name leaves its key out, so a first navigation with no previous route
        // records only "to".
        if (const std::optional<QString> name = routeName(from))
            breadcrumb.data.insert(QStringLiteral("from"), *name);
        if (const std::optional<QString> name = routeName(to))
            breadcrumb.data.insert(QStringLiteral("to"), *name);
        crashReportClient().addBreadcrumb(std::move(breadcrumb));
    };
}

} // namespace ostrel
