// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

namespace ostrel::test {

// Collects, while it lives, the app's log lines and Qt's messages, redacted, in the order they
// come, from any thread: it is the log sink. Puts the previous sink back when it goes.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Each line as it would print: the app's as "[Ostrel][<module>] message", a Qt message of
    // another named category as "<category>: <message>".
    QStringList lines() const;
    QList<QtMsgType> types() const;
    // The Qt messages of one category, of the given type or more severe.
    QStringList messages(const char* category, QtMsgType atLeast = QtDebugMsg) const;
    bool contains(const QString& fragment) const;
    int count(const QString& fragment) const;
    void clear();

    struct State; // shared with the sink, which may outlive the capture

private:
    std::shared_ptr<State> m_state;
};

} // namespace ostrel::test
