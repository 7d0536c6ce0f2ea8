#include "shell/error_hooks.h"

#include "core/app_error_reporter.h"
#include "core/log.h"

#include <QQmlEngine>
#include <QVariantMap>

#include <mutex>

namespace ostrel {

namespace {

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

std::string frameworkErrorText(const QQmlError& error)
{
    const QString description = error.description().isEmpty() ? QStringLiteral("QML error") : error.description();
    return description.toStdString();
}

} // namespace

FrameworkError::FrameworkError(const QQmlError& error) : std::runtime_error(frameworkErrorText(error)), m_error(error) {}

void setPlatformErrorHandler(PlatformErrorHandler handler)
{
    const std::lock_guard lock(handlerMutex());
    platformHandler() = std::move(handler);
}

bool dispatchPlatformError(std::exception_ptr error, const QStringList& stack)
{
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
        return false;
    }
}

void wrapDebugPrintWithRedaction()
{
    installRedactingMessageHandler();
}

void reportFrameworkError(const QList<QQmlError>& errors)
{
    const std::shared_ptr<AppErrorReporter> reporter = appErrorReporter();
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
        if (reporter)
            reporter->reportOperationFailure(std::make_exception_ptr(FrameworkError(error)), kFrameworkErrorOperation, extras);
    }
}

bool reportPlatformError(std::exception_ptr error, const QStringList& stack)
{
    QVariantMap extras;
    if (!stack.isEmpty())
        extras.insert(QStringLiteral("stack"), stack.join(u'\n'));
    if (const std::shared_ptr<AppErrorReporter> reporter = appErrorReporter())
        reporter->reportOperationFailure(std::move(error), kPlatformErrorOperation, extras, true);
    else
        logWarning("", QStringLiteral("uncaught failure: ") + errorText(error));
    return true;
}

void installErrorHooks(QQmlEngine& engine)
{
    wrapDebugPrintWithRedaction();
    // Printing stays with the engine (through the redacting handler); the hook only reports.
    engine.setOutputWarningsToStandardError(true);
    static const char* const kHooked = "ostrelErrorHooks";
    if (!engine.property(kHooked).toBool()) {
        engine.setProperty(kHooked, true);
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, &reportFrameworkError);
    }
    setPlatformErrorHandler(&reportPlatformError);
}

} // namespace ostrel
