// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "core/log.h"

#include "core/redaction.h"

#include <QDebug>
#include <QMessageLogContext>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

namespace ostrel {
namespace {

constexpr char kAppCategoryPrefix[] = "ostrel.";
constexpr size_t kAppCategoryPrefixLength = sizeof(kAppCategoryPrefix) - 1;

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

std::mutex& installMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::atomic<bool> handlerInstalled{false};
std::atomic<QtMessageHandler> previousHandler{nullptr};

// Set while the sink runs on this thread. Qt hands a message raised inside a handler straight to
// stderr, unredacted, so a line the sink logs is written here instead.
thread_local bool writingLine = false;

bool isAppCategory(const char* category)
{
    return category && std::strncmp(category, kAppCategoryPrefix, kAppCategoryPrefixLength) == 0 &&
           category[kAppCategoryPrefixLength] != '\0';
}

QString redacted(const QString& message)
{
    try {
        return redactSecrets(message);
    } catch (...) {
        // Redaction never throws by contract; if it ever did, losing the line beats leaking it.
        return QStringLiteral("(unprintable log line)");
    }
}

QString lineOf(const char* category, const QString& message)
{
    if (!isAppCategory(category))
        return message;
    return QStringLiteral("[Ostrel][") + QLatin1String(category + kAppCategoryPrefixLength) + QStringLiteral("] ") +
           message;
}

void writeToStderr(const QString& line)
{
    QByteArray bytes = line.toUtf8();
    bytes.append('\n');
    // One write per line keeps lines from different threads whole.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

std::shared_ptr<const LogSink> sinkNow()
{
    std::lock_guard lock(sinkMutex());
    return currentSink();
}

void redactingMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    try {
        const QString text = redacted(message);
        const QString line = lineOf(context.category, text);
        if (std::shared_ptr<const LogSink> sink = sinkNow()) {
            writingLine = true;
            try {
                (*sink)(LogRecord{type, QByteArray(context.category), text, line});
            } catch (...) {
            }
            writingLine = false;
            // A fatal message is the last word before the abort: it is printed as well.
            if (type != QtFatalMsg)
                return;
        }
        // Qt's own handler would prefix the category: the app's lines keep their own form.
        const QtMessageHandler previous = previousHandler.load();
        if (isAppCategory(context.category) || !previous)
            writeToStderr(line);
        else
            previous(type, context, text);
    } catch (...) {
        writingLine = false;
    }
}

void writeLine(const QLoggingCategory& category, QtMsgType type, const QString& message)
{
    try {
        if (!category.isEnabled(type))
            return;
        if (writingLine) {
            writeToStderr(lineOf(category.categoryName(), redacted(message)));
            return;
        }
        installRedactingMessageHandler();
        const QMessageLogger logger;
        (type == QtWarningMsg ? logger.warning(category) : logger.info(category)).noquote().nospace() << message;
    } catch (...) {
    }
}

} // namespace

void logLine(const QLoggingCategory& category, const QString& message) { writeLine(category, QtInfoMsg, message); }

void logWarning(const QLoggingCategory& category, const QString& message)
{
    writeLine(category, QtWarningMsg, message);
}

LogSink setLogSink(LogSink sink)
{
    installRedactingMessageHandler();
    std::shared_ptr<const LogSink> next = sink ? std::make_shared<const LogSink>(std::move(sink)) : nullptr;
    std::lock_guard lock(sinkMutex());
    std::shared_ptr<const LogSink> previous = std::exchange(currentSink(), std::move(next));
    return previous ? *previous : LogSink();
}

void installRedactingMessageHandler()
{
    if (handlerInstalled.load(std::memory_order_acquire))
        return;
    std::lock_guard lock(installMutex());
    if (handlerInstalled.load(std::memory_order_relaxed))
        return;
    // A message that comes in between finds no previous handler and goes to stderr, redacted.
    previousHandler.store(qInstallMessageHandler(redactingMessageHandler));
    handlerInstalled.store(true, std::memory_order_release);
}

void uninstallRedactingMessageHandler()
{
    std::lock_guard lock(installMutex());
    if (!handlerInstalled.load(std::memory_order_relaxed))
        return;
    qInstallMessageHandler(previousHandler.exchange(nullptr));
    handlerInstalled.store(false, std::memory_order_release);
}

} // namespace ostrel
