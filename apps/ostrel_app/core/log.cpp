#include "core/log.h"

#include "core/redaction.h"

#include <QByteArray>
#include <QMessageLogContext>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

namespace ostrel {
namespace {

std::mutex& sinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<const LogSink>& currentSink()
{
    static std::shared_ptr<const LogSink> sink;
    return sink;
}

// Set while a line is being written on this thread: a sink that logs itself (or a Qt message
// raised inside it) goes straight to stderr instead of recursing.
thread_local bool writingLine = false;

void writeToStderr(const QString& line)
{
    QByteArray bytes = line.toUtf8();
    bytes.append('\n');
    // One write per line keeps lines from different threads whole.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

std::atomic<bool> handlerInstalled{false};
std::atomic<QtMessageHandler> previousHandler{nullptr};

// Passes the message, redacted, to the handler that was there before (Qt's own by default), so
// whatever that handler did with messages it still does.
void redactingMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QString redacted;
    try {
        redacted = redactSecrets(message);
    } catch (...) {
        redacted = QStringLiteral("(unprintable message)");
    }
    if (const QtMessageHandler previous = previousHandler.load())
        previous(type, context, redacted);
    else
        writeToStderr(redacted);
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
    std::shared_ptr<const LogSink> sink;
    if (!writingLine) {
        std::lock_guard lock(sinkMutex());
        sink = currentSink();
    }
    if (!sink) {
        writeToStderr(redacted);
        return;
    }
    writingLine = true;
    try {
        (*sink)(type, redacted);
    } catch (...) {
    }
    writingLine = false;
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
    std::shared_ptr<const LogSink> next = sink ? std::make_shared<const LogSink>(std::move(sink)) : nullptr;
    std::lock_guard lock(sinkMutex());
    std::shared_ptr<const LogSink> previous = std::exchange(currentSink(), std::move(next));
    return previous ? *previous : LogSink();
}

void installRedactingMessageHandler()
{
    if (handlerInstalled.exchange(true))
        return;
    previousHandler.store(qInstallMessageHandler(redactingMessageHandler));
}

void uninstallRedactingMessageHandler()
{
    if (!handlerInstalled.exchange(false))
        return;
    qInstallMessageHandler(previousHandler.exchange(nullptr));
}

} // namespace ostrel
