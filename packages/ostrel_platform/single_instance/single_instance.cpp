// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "single_instance/single_instance.h"

#include "folders/folders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace ostrel {

namespace {

const QByteArray kActivate = "activate\n";
const QByteArray kDone = "ok\n";

} // namespace

SingleInstance::SingleInstance(QString profileFolder, QString runtimeFolder, QObject* parent)
    : QObject(parent)
    , m_profileFolder(QDir::cleanPath(QDir(profileFolder).absolutePath()))
    , m_runtimeFolder(std::move(runtimeFolder))
{
}

SingleInstance::~SingleInstance()
{
    if (m_server) {
        m_server->close();
        delete m_server;
    }
    // The lock goes with m_lock; the socket file was removed by close().
}

QString SingleInstance::basePath() const
{
    QString runtime = m_runtimeFolder;
    if (runtime.isEmpty())
        runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // One lock per profile folder: other profiles (and tests) run side by side.
    const QByteArray key =
        QCryptographicHash::hash(m_profileFolder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return runtime + QStringLiteral("/ostrel/") + QString::fromLatin1(key);
}

QString SingleInstance::lockPath() const { return basePath() + QStringLiteral(".lock"); }

SingleInstance::Outcome SingleInstance::start(std::chrono::milliseconds wait)
{
    m_problem.clear();
    const QString base = basePath();
    try {
        Folders::makePrivate(QFileInfo(base).absolutePath());
    } catch (const FoldersError& error) {
        m_problem = QString::fromUtf8(error.what());
        return Outcome::unavailable;
    }
    m_lock = std::make_unique<QLockFile>(lockPath());
    // A live holder's lock never goes stale with age; one left by a program that died does.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        // Without the socket this is still the only writer; later starts are told it does not
        // answer.
        listen();
        return Outcome::first;
    }
    const QLockFile::LockError error = m_lock->error();
    m_lock.reset();
    if (error != QLockFile::LockFailedError) {
        m_problem = QStringLiteral("the lock %1 cannot be made").arg(lockPath());
        return Outcome::unavailable;
    }
    return handOver(wait);
}

bool SingleInstance::listen()
{
    const QString path = basePath() + QStringLiteral(".socket");
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock: a socket file left there belongs to a program that is gone.
    QLocalServer::removeServer(path);
    if (!m_server->listen(path)) {
        m_problem = QStringLiteral("cannot listen on %1: %2").arg(path, m_server->errorString());
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // A line at most; anything else is no request of ours.
                if (!socket->canReadLine()) {
                    if (socket->bytesAvailable() > 64)
                        socket->abort();
                    return;
                }
                const QByteArray line = socket->readLine(64);
                if (line == kActivate) {
                    emit activationRequested();
                    socket->write(kDone);
                }
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}

SingleInstance::Outcome SingleInstance::handOver(std::chrono::milliseconds wait)
{
    QElapsedTimer elapsed;
    elapsed.start();
    const auto left = [&] { return int(std::max<qint64>(1, wait.count() - elapsed.elapsed())); };
    QLocalSocket socket;
    socket.connectToServer(basePath() + QStringLiteral(".socket"));
    if (!socket.waitForConnected(left())) {
        m_problem = QStringLiteral("the running program does not answer (%1)").arg(socket.errorString());
        return Outcome::unanswered;
    }
    socket.write(kActivate);
    socket.waitForBytesWritten(left());
    QByteArray answer;
    while (!answer.endsWith('\n') && elapsed.elapsed() < wait.count()) {
        if (!socket.waitForReadyRead(left()))
            break;
        answer += socket.readAll();
    }
    if (answer != kDone) {
        m_problem = QStringLiteral("the running program does not answer");
        return Outcome::unanswered;
    }
    return Outcome::handedOver;
}

} // namespace ostrel
