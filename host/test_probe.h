// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <vector>

class QLocalServer;
class QLocalSocket;
class QQuickItem;
class QQuickWindow;

namespace ostrel {

// What the end-to-end tests read of the running program: where an item is, whether it shows,
// its text, which item has the keys, the window's state and a picture of it. It only answers;
// the tests' input reaches the window as real X events.
//
// Started only on test runs. The socket sits in the user's private runtime folder and accepts
// the same user only; it never answers the text of a password field.
//
// One JSON object a line each way:
//   {"op":"item","name":N}         the first shown item named N (else the first named N)
//   {"op":"text","text":T}         the first shown item whose text is T
//   {"op":"items","prefix":P}      every shown item whose name starts with P, in tree order
//   {"op":"texts"}                 every shown text
//   {"op":"focus"}                 the item with the keys and the names above it
//   {"op":"window"}                the window's geometry and state
//   {"op":"grab"}                  the window as a PNG, in base64
//   {"op":"watch","name":N,"path":P}  from now on, note each change of property P of the item
//                                  named N (P may pass through object properties: "player.buffering"),
//                                  with the time it happened; an item not there yet is looked for
//                                  every few milliseconds
//   {"op":"watch","name":N,"path":P,"signal":S}  the same for each emission of signal S of the
//                                  object at path P ("" for the item), when S carries no
//                                  argument or a flag
//   {"op":"changes"}               the changes noted since the last ask, then forgets them
//   {"op":"unwatch"}               forgets every watch
// Times are milliseconds of the system's monotonic clock, the one every process of the machine
// reads, so a benchmark can set them against the moment it sent its input.
class TestProbe : public QObject {
    Q_OBJECT

public:
    explicit TestProbe(QQuickWindow& window, QObject* parent = nullptr);
    ~TestProbe() override;

    // Listens on `path`; false (with the reason logged) when it cannot.
    bool listen(const QString& path);
    QString socketPath() const;

    // One request's answer, also what the socket sends back.
    QJsonObject answer(const QJsonObject& request);

    // <runtime folder>/ostrel-test-probe, or empty when the system gives no private runtime folder.
    static QString defaultSocketPath();

private slots:
    void watchedChanged();
    void watchedSignal();
    void watchedFlag(bool value);

private:
    void serve(QLocalSocket* socket);
    QJsonObject describe(QQuickItem* item) const;

    struct Watch {
        QString name;
        QStringList path;
        QString signal; // empty: the last step of the path is a property
        QPointer<QObject> target; // the object whose last property is watched
        QMetaObject::Connection connection;
    };
    void resolveWatches();
    bool resolve(Watch& watch);
    void note(const Watch& watch, const QJsonObject& what);
    void noteSignal(const QJsonValue& value);

    QPointer<QQuickWindow> m_window;
    QLocalServer* m_server = nullptr;
    std::vector<Watch> m_watches;
    QJsonArray m_changes;
    QTimer m_lookFor;
};

} // namespace ostrel
