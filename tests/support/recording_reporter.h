// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// For tests linking the App's core module: a reporter that keeps what it is handed.
#include "core/app_error_reporter.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace ostrel::test {

class RecordingReporter : public AppErrorReporter {
public:
    struct Report {
        QString operation; // reportAppError: its "error_origin" tag
        QString text; // errorText of the failure
        QVariantMap extras;
        bool fatal = false;
        AppErrorReport report;
    };

    void reportOperationFailure(std::exception_ptr error, const QString& operation, const QVariantMap& extras,
                                bool fatal, const QStringList& stackTrace) override
    {
        reports.push_back({operation, errorText(error), extras, fatal, {.stackTrace = stackTrace}});
    }
    void reportAppError(std::exception_ptr error, const AppErrorReport& report) override
    {
        reports.push_back(
            {report.tags.value(QStringLiteral("error_origin")), errorText(error), report.extras, false, report});
    }

    QStringList operations() const
    {
        QStringList out;
        for (const Report& report : reports)
            out << report.operation;
        return out;
    }

    std::vector<Report> reports;
};

} // namespace ostrel::test
