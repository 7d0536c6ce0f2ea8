// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

#include <functional>

// Declares a module's logging category, named "ostrel.<module>" after its folder; each folder
// that logs declares its own in one header (<folder>/<folder>_log.h). Rules such as
// QT_LOGGING_RULES="ostrel.guide.info=false" then switch that module's lines off.
#define OSTREL_LOG_CATEGORY(function, name)                                                                            \
    inline const QLoggingCategory& function()                                                                          \
    {                                                                                                                  \
        static const QLoggingCategory category(name);                                                                  \
        return category;                                                                                               \
    }

namespace ostrel {

OSTREL_LOG_CATEGORY(lcCore, "ostrel.core")

// One finished line or Qt message, already redacted.
struct LogRecord {
    QtMsgType type = QtDebugMsg;
    QByteArray category; // Qt's category name; "default" for a plain qDebug
    QString message;
    // As written on stderr: "[Ostrel][<module>] message" under a category "ostrel.<module>",
    // otherwise the message itself.
    QString line;
};

// Where finished lines go instead of stderr while one is set (tests capture them).
using LogSink = std::function<void(const LogRecord& record)>;

// Writes "[Ostrel][<module>] message" at info level (logLine) or warning level (logWarning)
// through Qt's message path under the module's category, so the category's rules apply and the
// redacting handler sees it. Safe from any thread; never throws.
void logLine(const QLoggingCategory& category, const QString& message);
void logWarning(const QLoggingCategory& category, const QString& message);

// Replaces the sink; returns the previous one. An empty sink restores stderr. A line the sink
// itself logs goes to stderr, redacted.
LogSink setLogSink(LogSink sink);

// Puts the redacting handler in front of Qt's. Every line and every Qt message (qDebug, QML
// console, Qt's own) is redacted once, then goes to the sink when one is set; otherwise a line
// of an "ostrel." category goes to stderr in the form above, and any other message to the
// handler that was there before (Qt's own by default). Idempotent; the first line or sink
// installs it too.
void installRedactingMessageHandler();
// Puts the handler that was there before back (tests); the next line installs it again.
void uninstallRedactingMessageHandler();

} // namespace ostrel
