// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <exception>
#include <optional>

namespace ostrel {

enum class CrashReportLevel { debug, info, warning, error, fatal };

// "debug", "info", "warning", "error", "fatal".
QString crashReportLevelName(CrashReportLevel level);

struct CrashReportBreadcrumb {
    Micros timestamp{0}; // 0: stamped by the client when added
    QString type; // "default", "http", "navigation", ...
    QString category;
    QString message;
    CrashReportLevel level = CrashReportLevel::info;
    QVariantMap data;
};

struct CrashReportException {
    QString type;
    QString value;
    QString module;
    QStringList stackFrames; // as printed, innermost call first
    QVariantMap mechanism; // such as {"type": "generic", "handled": true}
    QString threadId;

    // Type name (demangled) and text of a thrown exception; "unknown" for a non-standard one.
    static CrashReportException fromException(std::exception_ptr error, QStringList stackFrames = {});
};

// The HTTP request an event is about, when there is one.
struct CrashReportRequest {
    QString url;
    QString method;
    QList<QPair<QString, QString>> headers;
    QVariantMap env;
    QString queryString;
    QString fragment;
    QString cookies;
};

struct CrashReportEvent {
    QString eventId; // 32 lower-case hex digits
    Micros timestamp{0};
    CrashReportLevel level = CrashReportLevel::error;
    QString message;
    QList<CrashReportException> exceptions;
    QStringList fingerprint; // empty: the collector's default grouping
    QMap<QString, QString> tags;
    QMap<QString, QVariantMap> contexts;
    QList<CrashReportBreadcrumb> breadcrumbs;
    std::optional<CrashReportRequest> request;
    QString release;
    QString environment;
    QString dist;

    // The JSON body posted to the collector; empty fields are left out.
    QJsonObject toJson() const;
};

} // namespace ostrel
