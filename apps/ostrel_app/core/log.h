#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <functional>

namespace ostrel {

// Where finished (already redacted) log lines go. The default writes them to stderr.
using LogSink = std::function<void(QtMsgType type, const QString& line)>;

// The app's debug print: passes the line through redactSecrets, then to the sink.
// Safe from any thread; never throws.
void debugPrint(const QString& line, QtMsgType type = QtDebugMsg);

// Writes "[Ostrel][tag] message", or "[Ostrel] message" when the tag is empty.
void logLine(QStringView tag, const QString& message);
void logWarning(QStringView tag, const QString& message);
inline void logLine(const char* tag, const QString& message) { logLine(QString::fromLatin1(tag), message); }
inline void logWarning(const char* tag, const QString& message) { logWarning(QString::fromLatin1(tag), message); }

// Replaces the sink; returns the previous one. An empty sink restores the default. A line the
// sink itself logs goes to stderr.
LogSink setLogSink(LogSink sink);

// Redacts every Qt message (qDebug, qWarning, QML console, Qt's own) before the handler that was
// installed before (Qt's own by default) gets it. Idempotent.
void installRedactingMessageHandler();
void uninstallRedactingMessageHandler();

} // namespace ostrel
