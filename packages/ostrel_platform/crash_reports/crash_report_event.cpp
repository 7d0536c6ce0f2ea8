// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "crash_reports/crash_report_event.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonValue>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace ostrel {

namespace {

// Turns a captured event and its parts into the JSON body for the collector, and builds an
// exception record from a thrown C++ exception. CrashReportEvent::toJson drives the first job: it
// writes the id, timestamp and level unconditionally and hands exceptions, breadcrumbs and the
// request to one helper each. Those helpers share putText and putMap, which skip empty values, so
// an absent key stands for an empty field.
QString isoTime(Micros timestamp)
{
    // Integer division drops what is below a millisecond: 1'767'225'600'123'999 microseconds
    // become 1'767'225'600'123 ms and print as 2026-01-01T00:00:00.123Z.
    return QDateTime::fromMSecsSinceEpoch(timestamp.count() / 1000, Qt::UTC).toString(Qt::ISODateWithMs);
}

void putText(QJsonObject& object, const char* name, const QString& value)
{
    if (!value.isEmpty())
        object.insert(QLatin1String(name), value);
}

void putMap(QJsonObject& object, const char* name, const QVariantMap& value)
{
    if (!value.isEmpty())
        object.insert(QLatin1String(name), QJsonObject::fromVariantMap(value));
}

QString demangled(const char* name)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the pointer must be released with
    // std::free and not with delete.
    std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                         &std::free);
    // A name that cannot be demangled is reported raw. The text is copied into the QString before
    // the buffer is freed.
    return QString::fromUtf8(status == 0 && readable ? readable.get() : name);
}

QJsonObject breadcrumbJson(const CrashReportBreadcrumb& crumb)
{
    QJsonObject json;
    json.insert("timestamp", isoTime(crumb.timestamp));
    putText(json, "type", crumb.type);
    putText(json, "category", crumb.category);
    putText(json, "message", crumb.message);
    json.insert("level", crashReportLevelName(crumb.level));
    putMap(json, "data", crumb.data);
    return json;
}

QJsonObject exceptionJson(const CrashReportException& exception)
{
    QJsonObject json;
    putText(json, "type", exception.type);
    putText(json, "value", exception.value);
    putText(json, "module", exception.module);
    // Frames keep the order of the list, each wrapped in an object of its own. With no frames the
    // whole stacktrace key is left out.
    if (!exception.stackFrames.isEmpty()) {
        QJsonArray frames;
        for (const QString& frame : exception.stackFrames)
            frames.append(QJsonObject{{"function", frame}});
        json.insert("stacktrace", QJsonObject{{"frames", frames}});
    }
    putMap(json, "mechanism", exception.mechanism);
    putText(json, "thread_id", exception.threadId);
    return json;
}

QJsonObject requestJson(const CrashReportRequest& request)
{
    QJsonObject json;
    putText(json, "url", request.url);
    putText(json, "method", request.method);
    if (!request.headers.isEmpty()) {
        // Pairs rather than an object, so repeated headers survive.
        QJsonArray headers;
        for (const auto& [name, value] : request.headers)
            headers.append(QJsonArray{name, value});
        json.insert("headers", headers);
    }
    putMap(json, "env", request.env);
    putText(json, "query_string", request.queryString);
    putText(json, "fragment", request.fragment);
    putText(json, "cookies", request.cookies);
    return json;
}

} // namespace

QString crashReportLevelName(CrashReportLevel level)
{
    switch (level) {
    case CrashReportLevel::debug:
        return QStringLiteral("debug");
    case CrashReportLevel::info:
        return QStringLiteral("info");
    case CrashReportLevel::warning:
        return QStringLiteral("warning");
    case CrashReportLevel::error:
        return QStringLiteral("error");
    case CrashReportLevel::fatal:
        return QStringLiteral("fatal");
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer. With no
    // default case above, compilers can warn when a new level is not handled.
    return QStringLiteral("error");
}

CrashReportException CrashReportException::fromException(std::exception_ptr error, QStringList stackFrames)
{
    CrashReportException exception;
    exception.stackFrames = std::move(stackFrames);
    try {
        // Rethrowing is how the object behind the pointer becomes readable. A null pointer must
        // not be rethrown, so it falls through to "unknown" with an empty value.
        if (error)
            std::rethrow_exception(error);
        exception.type = QStringLiteral("unknown");
    } catch (const std::exception& thrown) {
        // typeid on a reference to a polymorphic class gives the dynamic type, so a
        // std::out_of_range is named as such although it is caught as std::exception.
        exception.type = demangled(typeid(thrown).name());
        exception.value = QString::fromUtf8(thrown.what());
    } catch (...) {
        // catch (...) gives no access to the object, but the C++ runtime still knows its type: a
        // thrown 42 is reported as "int". The value stays empty, as there is no what() to read.
        const std::type_info* type = abi::__cxa_current_exception_type();
        exception.type = type ? demangled(type->name()) : QStringLiteral("unknown");
    }
    return exception;
}

QJsonObject CrashReportEvent::toJson() const
{
    QJsonObject json;
    json.insert("event_id", eventId);
    json.insert("timestamp", isoTime(timestamp));
    json.insert("level", crashReportLevelName(level));
    putText(json, "release", release);
    putText(json, "environment", environment);
    putText(json, "dist", dist);
    // Nested under "formatted", unlike a breadcrumb's message, which is a plain string.
    if (!message.isEmpty())
        json.insert("message", QJsonObject{{"formatted", message}});
    if (!exceptions.isEmpty()) {
        QJsonArray values;
        for (const CrashReportException& exception : exceptions)
            values.append(exceptionJson(exception));
        json.insert("exception", QJsonObject{{"values", values}});
    }
    if (!fingerprint.isEmpty())
        json.insert("fingerprint", QJsonArray::fromStringList(fingerprint));
    if (!tags.isEmpty()) {
        QJsonObject object;
        for (auto it = tags.cbegin(); it != tags.cend(); ++it)
            object.insert(it.key(), it.value());
        json.insert("tags", object);
    }
    if (!contexts.isEmpty()) {
        QJsonObject object;
        for (auto it = contexts.cbegin(); it != contexts.cend(); ++it)
            object.insert(it.key(), QJsonObject::fromVariantMap(it.value()));
        json.insert("contexts", object);
    }
    if (!breadcrumbs.isEmpty()) {
        QJsonArray values;
        for (const CrashReportBreadcrumb& crumb : breadcrumbs)
            values.append(breadcrumbJson(crumb));
        json.insert("breadcrumbs", QJsonObject{{"values", values}});
    }
    // Decided by presence, not content: a request whose fields are all empty still writes an empty
    // "request" object.
    if (request)
        json.insert("request", requestJson(*request));
    return json;
}

} // namespace ostrel
