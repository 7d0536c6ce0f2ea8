// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// A report client kept to the end of the process, as the app keeps its own: its network (the
// HTTP client and its connections) must be gone while the application is still whole. Run as
// its own process, since what it checks is the application's teardown. Exits non-zero when the
// network outlived it.

#include "crash_reports/crash_report_client.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>

namespace {

int networks = 0;
int openAtTheEnd = -1;

// Registered before the client is made, so it runs after the client's own post routine: the
// application is still whole then.
void lookAtTheEnd()
{
    if (QCoreApplication::instance())
        openAtTheEnd = ostrel::CrashReportClient::openNetworkCount();
}

} // namespace

int main(int argc, char** argv)
{
    {
        QCoreApplication application(argc, argv);

        // A collector that reads the report and drops the connection without an answer.
        QTcpServer collector;
        if (!collector.listen(QHostAddress::LocalHost)) {
            std::fprintf(stderr, "no local port to listen on\n");
            return 2;
        }
        QObject::connect(&collector, &QTcpServer::newConnection, &collector, [&collector] {
            while (QTcpSocket* socket = collector.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->disconnectFromHost(); });
        });

        qAddPostRoutine(lookAtTheEnd);
        auto* client = new ostrel::CrashReportClient();
        ostrel::CrashReportOptions options;
        options.address = QStringLiteral("http://127.0.0.1:%1/api/store").arg(collector.serverPort());
        if (!client->start(options)) {
            std::fprintf(stderr, "the client refused the collector's address\n");
            return 2;
        }
        networks = ostrel::CrashReportClient::openNetworkCount();
        client->captureMessage(QStringLiteral("last words"));
        const QDeadlineTimer deadline(30000);
        while (client->pendingCount() > 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        if (client->pendingCount() > 0) {
            std::fprintf(stderr, "the report never ended\n");
            return 2;
        }
        // The client is left to the end of the process on purpose.
    }
    if (networks == 0 || openAtTheEnd != 0) {
        std::fprintf(stderr, "the report network outlived the application (%d of %d open at its end)\n", openAtTheEnd,
                     networks);
        return 1;
    }
    return 0;
}
