// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "support/log_capture.h"

#include "core/log.h"

#include <mutex>

namespace ostrel::test {

// Keeps what the log sink hands over in a State that the capture owns and the sink reaches only
// through a weak pointer. The constructor installs the sink and the destructor puts the former one
// back. Records are stored raw under the mutex; the queries take the same mutex, then filter or
// format into a fresh list, so callers hold no reference into the State.
struct LogCapture::State {
    mutable std::mutex mutex;
    QList<LogRecord> records;
    LogSink previousSink;

    void add(const LogRecord& record)
    {
        std::lock_guard lock(mutex);
        records.append(record);
    }
};

namespace {

// Ranks the types for messages(). The enum's own values do not follow severity: QtInfoMsg has the
// highest number, above QtFatalMsg.
int severity(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return 0;
    case QtInfoMsg:
        return 1;
    case QtWarningMsg:
        return 2;
    case QtCriticalMsg:
        return 3;
    case QtFatalMsg:
        return 4;
    }
    return 0;
}

// The app's categories print in their own form; Qt's unnamed ones and QML's print bare.
QString printed(const LogRecord& record)
{
    const QByteArray& category = record.category;
    if (category.startsWith("ostrel.") || category.isEmpty() || category == "default" || category == "qml" ||
        category == "js")
        return record.line;
    return QString::fromUtf8(category) + QStringLiteral(": ") + record.message;
}

} // namespace

LogCapture::LogCapture()
    : m_state(std::make_shared<State>())
{
    std::weak_ptr<State> weak = m_state;
    // A record that comes after the State is gone finds lock() empty and is dropped. During add()
    // the locked pointer keeps the State alive.
    m_state->previousSink = setLogSink([weak](const LogRecord& record) {
        if (auto state = weak.lock())
            state->add(record);
    });
}

// Overlapping captures must end in the reverse order of their making, since each puts back the
// sink it found.
LogCapture::~LogCapture() { setLogSink(std::move(m_state->previousSink)); }

QStringList LogCapture::lines() const
{
    std::lock_guard lock(m_state->mutex);
    QStringList out;
    for (const LogRecord& record : m_state->records)
        out << printed(record);
    return out;
}

QList<QtMsgType> LogCapture::types() const
{
    std::lock_guard lock(m_state->mutex);
    QList<QtMsgType> out;
    for (const LogRecord& record : m_state->records)
        out << record.type;
    return out;
}

QStringList LogCapture::messages(const char* category, QtMsgType atLeast) const
{
    std::lock_guard lock(m_state->mutex);
    QStringList out;
    for (const LogRecord& record : m_state->records) {
        if (record.category == category && severity(record.type) >= severity(atLeast))
            out << record.message;
    }
    return out;
}

bool LogCapture::contains(const QString& fragment) const { return count(fragment) > 0; }

// Must not hold the mutex here: lines() locks it, and std::mutex is not recursive. A line counts
// once, however often it holds the fragment.
int LogCapture::count(const QString& fragment) const
{
    int n = 0;
    for (const QString& line : lines())
        n += line.contains(fragment) ? 1 : 0;
    return n;
}

void LogCapture::clear()
{
    std::lock_guard lock(m_state->mutex);
    m_state->records.clear();
}

} // namespace ostrel::test
