// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Two installations of the app, each a process of its own over its own data folder, on one
// account of the local account server, itself a process on 127.0.0.1. One of them reaches the
// server through a relay this test can cut, as a network that goes away.

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>

namespace {

bool waitUntil(const std::function<bool()>& condition, int milliseconds = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Passes bytes both ways between a client and the server; offline, it drops every connection
// and refuses new ones.
class Relay {
public:
    explicit Relay(quint16 target)
        : m_target(target)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* client = m_server.nextPendingConnection())
                open(client);
        });
    }
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    void setOffline(bool offline)
    {
        m_offline = offline;
        if (!offline)
            return;
        for (const QPointer<QTcpSocket>& socket : std::exchange(m_sockets, {}))
            if (socket)
                socket->abort();
    }

private:
    void open(QTcpSocket* client)
    {
        client->setParent(&m_server);
        if (m_offline) {
            client->abort();
            client->deleteLater();
            return;
        }
        auto* upstream = new QTcpSocket(&m_server);
        m_sockets << client << upstream;
        const auto pipe = [](QTcpSocket* from, QTcpSocket* to) {
            QObject::connect(from, &QTcpSocket::readyRead, to, [from, to] { to->write(from->readAll()); });
            QObject::connect(from, &QTcpSocket::disconnected, to, [to] { to->disconnectFromHost(); });
        };
        pipe(client, upstream);
        pipe(upstream, client);
        QObject::connect(upstream, &QTcpSocket::connected, client, [client, upstream] {
            if (client->bytesAvailable() > 0)
                upstream->write(client->readAll());
        });
        upstream->connectToHost(QHostAddress::LocalHost, m_target);
    }

    quint16 m_target;
    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_sockets;
    bool m_offline = false;
};

// One installation of the app: the sync-device program over its folder.
class DeviceProcess {
public:
    DeviceProcess(const QString& folder, const QString& base)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(OSTREL_SYNC_DEVICE), {folder, base});
    }
    ~DeviceProcess()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.write("quit\n");
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }
    bool started() { return m_process.waitForStarted(10000); }

    // The command's answer; {"ok": false} when none came.
    QJsonObject send(const QString& command)
    {
        m_process.write((command + QLatin1Char('\n')).toUtf8());
        if (!waitUntil([this] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; }, 60000))
            return QJsonObject{{"ok", false}, {"error", "no answer to " + command}};
        return QJsonDocument::fromJson(m_process.readLine()).object();
    }
    void run(const QString& command)
    {
        const QJsonObject answer = send(command);
        EXPECT_TRUE(answer.value("ok").toBool())
            << command.toStdString() << ": " << answer.value("error").toString().toStdString();
    }
    QJsonObject state() { return send(QStringLiteral("state")); }
    int exitCode()
    {
        m_process.write("quit\n");
        if (!m_process.waitForFinished(10000))
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

private:
    QProcess m_process;
};

QJsonObject favourites(std::initializer_list<const char*> ids)
{
    QJsonObject out;
    for (const char* id : ids)
        out.insert(QString::fromLatin1(id), "synced");
    return out;
}

QJsonObject progress(std::initializer_list<std::pair<const char*, int>> rows)
{
    QJsonObject out;
    for (const auto& [id, seconds] : rows)
        out.insert(QString::fromLatin1(id), QJsonObject{{"seconds", seconds}, {"state", "synced"}});
    return out;
}

std::string text(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// Favourites, progress, a setting, a source, a last channel and a guide binding made on one
// device reach the other; what one device does while it cannot reach the server is kept, sent
// when it is back, and lost on neither.
TEST(SyncTwoDevices, TwoProcessesConvergeAndLoseNothingWhileOneIsOffline)
{
    ostrel::test::TempDir dir;
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral(OSTREL_ACCOUNT_SERVER), {"--memory", "--fast-passwords", "--port", "0"});
    ASSERT_TRUE(server.waitForStarted(10000));
    ASSERT_TRUE(waitUntil([&] { return server.canReadLine(); }));
    const QString origin = QJsonDocument::fromJson(server.readLine()).object().value("origin").toString();
    ASSERT_FALSE(origin.isEmpty());
    Relay relay(quint16(QUrl(origin).port()));

    QString profile;
    {
        DeviceProcess a(dir.file("a"), relay.origin());
        DeviceProcess b(dir.file("b"), origin);
        ASSERT_TRUE(a.started() && b.started());
        const QJsonObject signedUp = a.send("signup two@example.com long-enough");
        ASSERT_TRUE(signedUp.value("ok").toBool()) << text(signedUp);
        profile = signedUp.value("profile").toString();
        b.run("signin two@example.com long-enough " + profile);

        // Made on the first, seen on the second after a round of each.
        a.run("star 603");
        a.run("progress 550 600");
        a.run("setting adaptive_streaming false");
        a.run("source src-1 Panel");
        a.run("channel src-1 src-1:news");
        a.run("bind src-1:news g1 news.fr src-1");
        a.run("sync");
        b.run("sync");
        QJsonObject seen = b.state();
        EXPECT_EQ(seen.value("sources").toObject(), QJsonObject({{"src-1", "Panel"}})) << text(seen);
        EXPECT_EQ(seen.value("channels").toObject(), QJsonObject({{"src-1", "src-1:news"}})) << text(seen);
        EXPECT_EQ(seen.value("bindings").toObject(), QJsonObject({{"src-1:news", "news.fr"}})) << text(seen);
        EXPECT_EQ(seen.value("favorites").toObject(), favourites({"603"})) << text(seen);
        EXPECT_EQ(seen.value("progress").toObject(), progress({{"550", 600}})) << text(seen);
        EXPECT_EQ(seen.value("adaptive_streaming"), QJsonValue(false)) << text(seen);
        EXPECT_EQ(a.state().value("outbox").toInt(), 0);

        // The first loses the server: its writes wait in its outbox; the second goes on.
        relay.setOffline(true);
        a.run("star 604");
        a.run("progress 550 1200");
        a.run("setting adaptive_streaming true");
        a.run("sync");
        seen = a.state();
        EXPECT_EQ(seen.value("outbox").toInt(), 3) << text(seen);
        b.run("star 605");
        b.run("progress 680 300");
        b.run("sync");
        EXPECT_EQ(b.state().value("outbox").toInt(), 0);

        // Back online: one round of each and both hold everything.
        relay.setOffline(false);
        a.run("sync");
        b.run("sync");
        for (DeviceProcess* device : {&a, &b}) {
            seen = device->state();
            EXPECT_EQ(seen.value("favorites").toObject(), favourites({"603", "604", "605"})) << text(seen);
            EXPECT_EQ(seen.value("progress").toObject(), progress({{"550", 1200}, {"680", 300}})) << text(seen);
            EXPECT_EQ(seen.value("adaptive_streaming"), QJsonValue(true)) << text(seen);
            EXPECT_EQ(seen.value("outbox").toInt(), 0) << text(seen);
        }
        EXPECT_EQ(a.exitCode(), 0);
        EXPECT_EQ(b.exitCode(), 0);
    }
    server.kill();
    server.waitForFinished();
}

} // namespace
