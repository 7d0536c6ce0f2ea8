// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/error_hooks.h"

#include "core/app_error_reporter.h"
#include "core/log.h"
#include "core/stack_trace.h"

#include <QQmlEngine>
#include <QVariantMap>

#include <mutex>

namespace ostrel {

namespace {

// Brings two kinds of failure to one AppErrorReporter: the warnings of a QML engine, and
// exceptions passed to dispatchPlatformError. installErrorHooks sets up both, the first through a
// named child object of the engine, the second through one process-wide handler guarded by a
// mutex. Both lambdas hold the reporter by reference, so clearErrorHooks must run before the
// reporter is destroyed.
std::mutex& handlerMutex()
{
    static std::mutex mutex;
    return mutex;
}

PlatformErrorHandler& platformHandler()
{
    static PlatformErrorHandler handler;
    return handler;
}

QString frameworkErrorText(const QQmlError& error)
{
    return error.description().isEmpty() ? QStringLiteral("QML error") : error.description();
}

} // namespace

FrameworkError::FrameworkError(const QQmlError& error)
    : AppError(QStringLiteral("QML_ERROR"), frameworkErrorText(error))
    , m_error(error)
{
}

void setPlatformErrorHandler(PlatformErrorHandler handler)
{
    const std::lock_guard lock(handlerMutex());
    platformHandler() = std::move(handler);
}

bool dispatchPlatformError(std::exception_ptr error, const QStringList& stack)
{
    // The handler is copied under the lock and called outside it: a handler that itself sets or
    // clears the handler would otherwise lock the same mutex twice. A copy already taken still
    // runs after a replacement.
    PlatformErrorHandler handler;
    {
        const std::lock_guard lock(handlerMutex());
        handler = platformHandler();
    }
    if (!handler)
        return false;
    try {
        return handler(std::move(error), stack);
    } catch (...) {
        // A handler that throws counts as not having handled the error, and its exception goes no
        // further.
        return false;
    }
}

void wrapDebugPrintWithRedaction() { installRedactingMessageHandler(); }

void reportFrameworkError(AppErrorReporter& reporter, const QList<QQmlError>& errors)
{
    for (const QQmlError& error : errors) {
        QVariantMap extras{{QStringLiteral("library"), QStringLiteral("qml")}};
        if (error.url().isValid()) {
            QString context = error.url().toString();
            if (error.line() > 0)
                context += u':' + QString::number(error.line());
            if (error.column() > 0)
                context += u':' + QString::number(error.column());
            extras.insert(QStringLiteral("context"), context);
        }
        // A QML error carries no stack of its own: the stack that reports it stands in.
        reporter.reportOperationFailure(std::make_exception_ptr(FrameworkError(error)), kFrameworkErrorOperation,
                                        extras, false, currentStackTrace());
    }
}

bool reportPlatformError(AppErrorReporter& reporter, std::exception_ptr error, const QStringList& stack)
{
    reporter.reportOperationFailure(std::move(error), kPlatformErrorOperation, {}, true, stack);
    return true;
}

void installErrorHooks(QQmlEngine& engine, AppErrorReporter& reporter)
{
    wrapDebugPrintWithRedaction();
    // Printing stays with the engine (through the redacting handler); the hook only reports.
    engine.setOutputWarningsToStandardError(true);
    // One hook per engine: a second install replaces the first (and its reporter).
    const QString kHookName = QStringLiteral("ostrelErrorHooks");
    // Deleting the old hook also ends its connection, as it is the connection's context object; on
    // a first install this deletes null, which does nothing.
    delete engine.findChild<QObject*>(kHookName, Qt::FindDirectChildrenOnly);
    auto* hook = new QObject(&engine);
    hook->setObjectName(kHookName);
    QObject::connect(&engine, &QQmlEngine::warnings, hook,
                     [&reporter](const QList<QQmlError>& errors) { reportFrameworkError(reporter, errors); });
    setPlatformErrorHandler([&reporter](std::exception_ptr error, const QStringList& stack) {
        return reportPlatformError(reporter, std::move(error), stack);
    });
}

void clearErrorHooks(QQmlEngine& engine)
{
    // The name must match the one given in installErrorHooks, or the hook would stay connected.
    delete engine.findChild<QObject*>(QStringLiteral("ostrelErrorHooks"), Qt::FindDirectChildrenOnly);
    // The handler is shared by the process, so this clears it whichever engine's install set it
    // last.
    setPlatformErrorHandler({});
}

} // namespace ostrel
