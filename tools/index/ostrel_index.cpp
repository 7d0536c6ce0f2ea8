// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// ostrel-index SOURCE --out FOLDER [--username NAME --password-stdin] [--user-agent TEXT]
//
// Indexes one source into the catalogue databases in FOLDER with the app's own indexing job,
// shows progress on standard error and prints the counts as one JSON line on standard output:
//   {"live": N, "movies": N, "series": N, "episodes": N, "skipped": N, "seconds": S}
// SOURCE is an M3U file, an M3U address, or an Xtream panel address (with --username; the
// password is read from standard input, or from OSTREL_INDEX_PASSWORD, never from the command
// line where other users of the machine could read it). A bad source gives its error code and
// message on standard error and exit status 1; a live part that failed while films and series
// were indexed prints the counts, then the code, and exits with 2.
#include "sources/index_job.h"
#include "sources/source_errors.h"
#include "storage/source_search_index_store.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

using namespace ostrel;

namespace {

// Serves one local playlist file on 127.0.0.1, so that it is read by the same download path as
// a playlist on the web (gzip files are sent as gzip-encoded answers).
class LocalPlaylistServer {
public:
    explicit LocalPlaylistServer(QByteArray body)
        : m_body(std::move(body))
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_request += socket->readAll();
                    if (!m_request.contains("\r\n\r\n"))
                        return;
                    m_request.clear();
                    const bool gzip = m_body.startsWith("\x1f\x8b");
                    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: audio/x-mpegurl\r\nConnection: close\r\n";
                    if (gzip)
                        head += "Content-Encoding: gzip\r\n";
                    head += "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n\r\n";
                    socket->write(head);
                    socket->write(m_body);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1/playlist.m3u").arg(m_server.serverPort()); }

private:
    QTcpServer m_server;
    QByteArray m_body;
    QByteArray m_request;
};

void fail(const QString& text) { std::cerr << "ostrel-index: " << text.toStdString() << std::endl; }

QCoro::Task<int> run(IndexJobRequest request, QString folder)
{
    QElapsedTimer clock;
    clock.start();
    qint64 lastShown = -1;
    IndexProgressSink progress = [&lastShown](IndexJobProgress p) {
        const qint64 total = p.entriesWritten + p.liveChannelsWritten;
        if (total == lastShown)
            return;
        lastShown = total;
        std::cerr << "indexing: " << p.liveChannelsWritten << " channels, " << p.entriesWritten << " titles\r"
                  << std::flush;
    };
    IndexJobResult result;
    try {
        QCoro::Task<IndexJobResult> job = runIndexJobInWorker(request, progress);
        result = co_await std::move(job);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        std::cerr << std::endl;
        fail(sourceErrorCode(error) + QStringLiteral(": ") +
             withoutSourcePassword(sourceErrorMessage(error), request.config));
        co_return 1;
    }
    std::cerr << std::endl;
    SourceSearchIndexStore search(CatalogStoreBase::fixedDirectory(folder));
    QCoro::Task<SourceIndexCounts> counting = search.countEntriesByKind(request.sourceId);
    const SourceIndexCounts counts = co_await std::move(counting);
    QCoro::Task<void> closing = search.closeStoreDatabase();
    co_await std::move(closing);
    const QString line = QStringLiteral("{\"live\": %1, \"movies\": %2, \"series\": %3, \"episodes\": %4, "
                                        "\"skipped\": %5, \"seconds\": %6}")
                             .arg(result.liveChannelsWritten)
                             .arg(counts.movies)
                             .arg(counts.series)
                             .arg(counts.episodes)
                             .arg(result.skippedCount)
                             .arg(double(clock.elapsed()) / 1000.0, 0, 'f', 3);
    std::cout << line.toStdString() << std::endl;
    if (result.liveErrorCode) {
        fail(QStringLiteral("the live channels could not be indexed: ") + *result.liveErrorCode);
        co_return 2;
    }
    co_return 0;
}

// `status` lives in main(), which waits for the exit.
QCoro::Task<void> runThenExit(IndexJobRequest request, QString folder, int* status)
{
    *status = co_await run(std::move(request), std::move(folder));
    QCoreApplication::exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ostrel-index"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Indexes one M3U playlist or Xtream panel into a folder."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("SOURCE"), QStringLiteral("M3U file, M3U address or panel address"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder of the databases."),
                                 QStringLiteral("FOLDER"));
    const QCommandLineOption username(QStringLiteral("username"), QStringLiteral("Panel user name (Xtream)."),
                                      QStringLiteral("NAME"));
    const QCommandLineOption passwordStdin(QStringLiteral("password-stdin"),
                                           QStringLiteral("Read the panel password from standard input."));
    const QCommandLineOption userAgent(QStringLiteral("user-agent"), QStringLiteral("User agent of the requests."),
                                       QStringLiteral("TEXT"), QStringLiteral("Ostrel"));
    parser.addOptions({out, username, passwordStdin, userAgent});
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1 || !parser.isSet(out)) {
        fail(QStringLiteral("usage: ostrel-index SOURCE --out FOLDER [--username NAME --password-stdin]"));
        return 64;
    }
    const QString source = positional.first();
    const QString folder = QFileInfo(parser.value(out)).absoluteFilePath();
    if (!QDir().mkpath(folder)) {
        fail(QStringLiteral("cannot create the folder ") + folder);
        return 1;
    }

    IndexJobRequest request;
    request.databaseDirectory = folder;
    request.sourceId = QStringLiteral("cli");
    request.sourceName = QStringLiteral("ostrel-index");
    request.userAgent = parser.value(userAgent);
    request.timeoutMs = 45000;

    std::unique_ptr<LocalPlaylistServer> local;
    if (parser.isSet(username)) {
        QString password = qEnvironmentVariable("OSTREL_INDEX_PASSWORD");
        if (parser.isSet(passwordStdin)) {
            std::string typed;
            std::getline(std::cin, typed);
            password = QString::fromStdString(typed);
        }
        request.sourceKind = QStringLiteral("xtream");
        request.config = {{QStringLiteral("baseUrl"), source},
                          {QStringLiteral("username"), parser.value(username)},
                          {QStringLiteral("password"), password}};
    } else if (QFileInfo(source).isFile()) {
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly)) {
            fail(QStringLiteral("cannot read ") + source);
            return 1;
        }
        local = std::make_unique<LocalPlaylistServer>(file.readAll());
        if (!local->listen()) {
            fail(QStringLiteral("cannot serve the playlist file on 127.0.0.1"));
            return 1;
        }
        request.sourceKind = QStringLiteral("m3u");
        request.config = {{QStringLiteral("m3uUrl"), local->address()}};
    } else {
        request.sourceKind = QStringLiteral("m3u");
        request.config = {{QStringLiteral("m3uUrl"), source}};
    }

    int status = 1;
    QTimer::singleShot(0, [&] { runThenExit(request, folder, &status); });
    app.exec();
    return status;
}
