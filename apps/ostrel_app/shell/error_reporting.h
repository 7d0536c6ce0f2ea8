// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/app_error.h"
#include "core/app_error_reporter.h"
#include "core/core_enums.h"
#include "crash_reports/crash_report_client.h"
#include "shell/error_report_options.h"
#include "state/state_graph.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace ostrel {

class SettingsState;

// Sends one crash report, only while crash reporting runs; never throws and never waits for
// delivery. reportAppError(error, {.tags = {{"error_origin", "playback"}}, .message = "..."})
void reportAppError(std::exception_ptr error, const AppErrorReport& report = {});

// A failed operation of the app: tag "operation" (and "fatal" = "true" when fatal).
void reportOperationFailure(std::exception_ptr error, const QString& operation, const QVariantMap& extras = {},
                            bool fatal = false, const QStringList& stackTrace = {});
// Something worth knowing that is no failure of its own: reported as an error named by the code.
void reportOperationIssue(const QString& code, const QVariantMap& extras, const QString& operation);

// The error a reported issue is carried by.
class ReportedIssueError : public AppError {
public:
    explicit ReportedIssueError(const QString& code)
        : AppError(code, code)
    {
    }
};

// The state container's failure observer: reports a failing holder unless the failure is a
// connection failure.
void reportStateSourceFailure(const QString& source, std::exception_ptr error);
// A holder's name with the parameters of a parameterised one shown as "(…)".
QString shortStateSourceName(const QString& source);
// Connection failures (refused, unreachable, dropped) that are not worth reporting.
bool isNetworkFailure(std::exception_ptr error);

inline const QString kStateFailureOrigin = QStringLiteral("state_container");
inline const QString kStateFailureMessage = QStringLiteral("A state holder failed");

// The run's reporter (AppServices::reporter): reportOperationFailure and reportAppError above.
class CrashReportingErrorReporter final : public AppErrorReporter {
public:
    void reportOperationFailure(std::exception_ptr error, const QString& operation, const QVariantMap& extras = {},
                                bool fatal = false, const QStringList& stackTrace = {}) override;
    void reportAppError(std::exception_ptr error, const AppErrorReport& report) override;
};

// The observer start-up gives the app's state container.
FailureObserver errorReportingFailureObserver();

// The one crash-report client of the process.
CrashReportClient& crashReportClient();
// True while the crash-report client runs; reports are sent only then.
bool crashReportingEnabled();

// The client's configuration from this run's options, with the scrub hooks.
void configureErrorReportOptions(CrashReportOptions& clientOptions, const ErrorReportOptions& options);
// The run's scope: the platform, distribution, channel, version, build, dist and "surface" =
// "unknown" tags, level error, and the "ostrel_app" context. Nothing when not enabled.
QCoro::Task<void> configureErrorReportScope(ErrorReportOptions options);
// Remembers the resolved surface, and tags the run's scope with it while reporting runs.
QCoro::Task<void> tagErrorReportSurface(AppSurface surface);

// Keeps the options; with consent and a reporting address, starts the client and its scope
// before the app runs; otherwise runs the app without it.
QCoro::Task<void> startWithErrorReporting(bool consent, ErrorReportOptions options,
                                          std::function<QCoro::Task<void>()> runApp);

// The run-time switch: starts or closes the client when the wish differs from its state.
// Without a reporting address it never starts.
QCoro::Task<void> setCrashReportingEnabled(bool wanted);
// Stores the crash-report setting; reporting follows it only once the legal terms are accepted.
QCoro::Task<void> setCrashReportsSetting(SettingsState* state, bool on);
// Records the legal acceptance of the signed-in account (the account's id is the recorder's).
using LegalAcceptanceRecorder = std::function<QCoro::Task<void>()>;
// The consent screen's accept action: stores the acceptance, lets reporting follow the
// crash-report setting, then records the acceptance with the account when signed in.
QCoro::Task<void> acceptLegalTerms(SettingsState* state, LegalAcceptanceRecorder recordAcceptance = {});

} // namespace ostrel
