// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/app_error.h"

#include <QList>
#include <QQmlError>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <stdexcept>

class QQmlEngine;

namespace ostrel {

class AppErrorReporter;

// The operation name of reports about the QML engine's own errors.
inline const QString kFrameworkErrorOperation = QStringLiteral("qml_framework_error");
inline const QString kPlatformErrorOperation = QStringLiteral("platform_dispatcher");

// A QML error (a failed binding, a script error) carried as an exception for its report.
class FrameworkError : public AppError {
public:
    explicit FrameworkError(const QQmlError& error);
    const QQmlError& qmlError() const { return m_error; }

private:
    QQmlError m_error;
};

// The last resort for failures nothing else caught (an exception escaping an event handler or
// the start-up): answers whether it was handled.
using PlatformErrorHandler = std::function<bool(std::exception_ptr error, const QStringList& stack)>;
void setPlatformErrorHandler(PlatformErrorHandler handler);
// Hands a failure to the handler; false when none is set.
bool dispatchPlatformError(std::exception_ptr error, const QStringList& stack = {});

// Every Qt message (and with it every log line) passes through the redaction first.
void wrapDebugPrintWithRedaction();
// The engine prints its errors itself; each is then reported through the app error reporter
// with the extras "library" and "context" (where it happened, when known).
void reportFrameworkError(AppErrorReporter& reporter, const QList<QQmlError>& errors);
// Reports the failure as fatal under "platform_dispatcher"; answers true (handled).
bool reportPlatformError(AppErrorReporter& reporter, std::exception_ptr error, const QStringList& stack);

// In this order: the redacting print, the engine's error handler, the platform error handler,
// both reporting to `reporter`, which must outlive them (clearErrorHooks takes them back).
void installErrorHooks(QQmlEngine& engine, AppErrorReporter& reporter);
// Takes back what installErrorHooks gave the engine and the platform handler.
void clearErrorHooks(QQmlEngine& engine);

} // namespace ostrel
