#include "support/log_capture.h"

#include "core/log.h"

#include <QMessageLogContext>

#include <atomic>
#include <mutex>

namespace ostrel::test {

struct LogCapture::State {
    struct Entry {
        QtMsgType type;
        QByteArray category; // empty for the app's lines and Qt's unnamed categories
        QString text;
    };
    mutable std::mutex mutex;
    QList<Entry> entries;
    LogSink previousSink;
    QtMessageHandler previousHandler = nullptr;
    State* previousState = nullptr;

    void add(QtMsgType type, QByteArray category, QString text)
    {
        std::lock_guard lock(mutex);
        entries.append({type, std::move(category), std::move(text)});
    }
};

namespace {

std::atomic<LogCapture::State*> s_current{nullptr};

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

bool isNamed(const char* category)
{
    return category && qstrcmp(category, "default") != 0 && qstrcmp(category, "qml") != 0 &&
           qstrcmp(category, "js") != 0;
}

void captureQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (LogCapture::State* state = s_current.load())
        state->add(type, isNamed(context.category) ? QByteArray(context.category) : QByteArray(), message);
}

} // namespace

LogCapture::LogCapture()
    : m_state(std::make_shared<State>())
{
    std::weak_ptr<State> weak = m_state;
    m_state->previousSink = setLogSink([weak](QtMsgType type, const QString& line) {
        if (auto state = weak.lock())
            state->add(type, {}, line);
    });
    m_state->previousState = s_current.exchange(m_state.get());
    m_state->previousHandler = qInstallMessageHandler(captureQtMessage);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_state->previousHandler);
    s_current.store(m_state->previousState);
    setLogSink(std::move(m_state->previousSink));
}

QStringList LogCapture::lines() const
{
    std::lock_guard lock(m_state->mutex);
    QStringList out;
    for (const State::Entry& e : m_state->entries)
        out << (e.category.isEmpty() ? e.text : QString::fromUtf8(e.category) + QStringLiteral(": ") + e.text);
    return out;
}

QList<QtMsgType> LogCapture::types() const
{
    std::lock_guard lock(m_state->mutex);
    QList<QtMsgType> out;
    for (const State::Entry& e : m_state->entries)
        out << e.type;
    return out;
}

QStringList LogCapture::messages(const char* category, QtMsgType atLeast) const
{
    std::lock_guard lock(m_state->mutex);
    QStringList out;
    for (const State::Entry& e : m_state->entries) {
        if (e.category == category && severity(e.type) >= severity(atLeast))
            out << e.text;
    }
    return out;
}

bool LogCapture::contains(const QString& fragment) const { return count(fragment) > 0; }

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
    m_state->entries.clear();
}

} // namespace ostrel::test
