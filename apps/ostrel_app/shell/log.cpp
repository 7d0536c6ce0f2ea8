/*
 * Puts log lines through redaction before they reach a replaceable sink or, when none is set,
 * stderr. logLine and logWarning add a tag prefix, the Qt message handler adds a category, and all
 * three hand over to debugPrint, where redaction and output meet. One mutex guards the sink for
 * both its use and its replacement.
 */
#include "shell/log.h"

#include "shell/redaction.h"

#include <QByteArray>
#include <QMessageLogContext>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace ostrel {
namespace {

std::mutex& sinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

LogSink& currentSink()
{
    static LogSink sink;
    return sink;
}

void writeToStderr(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

std::atomic<bool> handlerInstalled{false};
QtMessageHandler previousHandler = nullptr;

void redactingMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // A category such as "qt.network" turns the message "timeout" into "qt.network: timeout".
    QString line = message;
    // Named categories other than the default keep their name so Qt's own lines stay traceable.
    if (context.category && qstrcmp(context.category, "default") != 0 && qstrcmp(context.category, "qml") != 0
        && qstrcmp(context.category, "js") != 0)
        line = QString::fromUtf8(context.category) + QStringLiteral(": ") + message;
    debugPrint(line, type);
}

} // namespace

void debugPrint(const QString& line, QtMsgType type)
{
    QString redacted;
    try {
        redacted = redactSecrets(line);
    } catch (...) {
        // Redaction never throws by contract; if it ever did, losing the line beats leaking it.
        redacted = QStringLiteral("[Ostrel] (unprintable log line)");
    }
    // Held to the end of the function, so concurrent lines cannot mix. The mutex is not recursive:
    // a sink must not log or call setLogSink from within its call.
    std::lock_guard lock(sinkMutex());
    LogSink& sink = currentSink();
    if (sink) {
        try {
            sink(type, redacted);
        } catch (...) {
        }
        // Also reached when the sink threw: that line is dropped rather than sent to stderr.
        return;
    }
    writeToStderr(redacted);
}

void logLine(QStringView tag, const QString& message)
{
    if (tag.isEmpty())
        debugPrint(QStringLiteral("[Ostrel] ") + message, QtInfoMsg);
    else
        debugPrint(QStringLiteral("[Ostrel][") + tag.toString() + QStringLiteral("] ") + message, QtInfoMsg);
}

void logWarning(QStringView tag, const QString& message)
{
    if (tag.isEmpty())
        debugPrint(QStringLiteral("[Ostrel] ") + message, QtWarningMsg);
    else
        debugPrint(QStringLiteral("[Ostrel][") + tag.toString() + QStringLiteral("] ") + message, QtWarningMsg);
}

LogSink setLogSink(LogSink sink)
{
    std::lock_guard lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

void installRedactingMessageHandler()
{
    // A second install must do nothing, or previousHandler would become this very handler and
    // uninstalling could no longer restore the earlier one.
    if (handlerInstalled.exchange(true))
        return;
    previousHandler = qInstallMessageHandler(redactingMessageHandler);
}

void uninstallRedactingMessageHandler()
{
    if (!handlerInstalled.exchange(false))
        return;
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}

} // namespace ostrel
