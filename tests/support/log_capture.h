#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

namespace ostrel::test {

// Collects, while it lives, the app's log lines (through the log sink) and Qt's messages
// (through a message handler), in the order they come, from any thread. Restores both when it
// goes. A redacting message handler installed after it hands it the redacted messages.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Each line as it would print: the app's lines as written, a Qt message of a named category
    // as "<category>: <message>".
    QStringList lines() const;
    QList<QtMsgType> types() const;
    // The Qt messages of one category, of the given type or more severe.
    QStringList messages(const char* category, QtMsgType atLeast = QtDebugMsg) const;
    bool contains(const QString& fragment) const;
    int count(const QString& fragment) const;
    void clear();

    struct State; // shared with the message handler, which is a plain function

private:
    std::shared_ptr<State> m_state;
};

} // namespace ostrel::test
