// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// account-server [--port N] [--database FILE | --memory] [--test-knobs] [--access-seconds S]
//
// The makers' server on 127.0.0.1, for trying and testing the app without the internet (see
// account_server.h). Codes that would be mailed are printed on standard error. Commands on
// standard input: "approve CODE EMAIL" and "deny CODE" for device sign-in codes, "simkl CODE"
// for a linked-service code. When ready it prints one JSON line with its address.
#include "account_server.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include <unistd.h>

using namespace ostrel;

int main(int argc, char** argv)
{
    // Offscreen by default: the server draws its pictures but shows no window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The makers' server and metadata catalogue on 127.0.0.1"));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port (0: any free one)."),
                                  QStringLiteral("N"), QStringLiteral("8791"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("The SQLite file."),
                                      QStringLiteral("FILE"));
    const QCommandLineOption memory(QStringLiteral("memory"), QStringLiteral("Keep everything in memory."));
    const QCommandLineOption knobs(QStringLiteral("test-knobs"),
                                   QStringLiteral("Accept POST /_test/knobs to script answers per path."));
    const QCommandLineOption access(QStringLiteral("access-seconds"), QStringLiteral("Access token lifetime."),
                                    QStringLiteral("S"), QStringLiteral("900"));
    const QCommandLineOption fast(QStringLiteral("fast-passwords"),
                                  QStringLiteral("Fewer key-derivation rounds, for test runs only."));
    parser.addOptions({port, database, memory, knobs, access, fast});
    parser.process(app);

    tools::AccountServerOptions options;
    options.port = quint16(parser.value(port).toUInt());
    options.testKnobs = parser.isSet(knobs);
    options.accessTokenSeconds = std::max(1, parser.value(access).toInt());
    if (parser.isSet(fast))
        options.passwordIterations = 1000;
    if (parser.isSet(memory)) {
        options.databasePath = QStringLiteral(":memory:");
    } else {
        options.databasePath = parser.isSet(database)
                                   ? parser.value(database)
                                   : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                         QStringLiteral("/ostrel-account-server/accounts.db");
        QDir().mkpath(QFileInfo(options.databasePath).absolutePath());
    }
    try {
        tools::AccountServer server(options);
        if (!server.isListening()) {
            std::fprintf(stderr, "account-server: cannot listen on 127.0.0.1:%u\n", unsigned(options.port));
            return 1;
        }
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, [&] {
            std::string line;
            if (!std::getline(std::cin, line)) {
                input.setEnabled(false); // standard input closed: keep serving
                return;
            }
            std::fprintf(stderr, "account-server: %s\n", qPrintable(server.runCommand(QString::fromStdString(line))));
        });
        const QJsonObject ready{{QStringLiteral("origin"), server.origin()},
                                {QStringLiteral("database"), options.databasePath}};
        std::printf("%s\n", QJsonDocument(ready).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
        return app.exec();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "account-server: %s\n", e.what());
        return 1;
    }
}
