// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class QLocalServer;
class QLockFile;

namespace ostrel {

// One running program per profile folder. The first start holds a lock in the user's runtime
// folder and listens on a socket beside it; a later start finds the lock, asks the running
// program to bring its window forward and ends, rather than open a second writer of the same
// files. Only the user can reach the socket (a 0700 folder, a user-only socket), and what it
// carries is a request to show the window, nothing more.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        first, // this process holds the lock; activationRequested() tells of later starts
        handedOver, // another process runs this profile and brought its window forward
        unanswered, // another process runs this profile but did not answer in time
        unavailable, // no lock could be made (the runtime folder cannot be written)
    };

    // `runtimeFolder` empty: the user's runtime folder ($XDG_RUNTIME_DIR).
    explicit SingleInstance(QString profileFolder, QString runtimeFolder = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock, or hands over to the program holding it; waits at most `wait` for its
    // answer (the event loop does not need to run yet).
    Outcome start(std::chrono::milliseconds wait = std::chrono::seconds(5));

    // Why the last start() did not give `first` or `handedOver`, for the log.
    QString problem() const { return m_problem; }
    QString lockPath() const;

signals:
    // A later start asked for the window.
    void activationRequested();

private:
    QString basePath() const;
    bool listen();
    Outcome handOver(std::chrono::milliseconds wait);

    QString m_profileFolder;
    QString m_runtimeFolder;
    QString m_problem;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};

} // namespace ostrel
