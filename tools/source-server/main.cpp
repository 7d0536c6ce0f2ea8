// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// source-server [--port N] [--large | --live N --films N --series N] [--username NAME] [--media DIR]
//               [--media-seconds S] [--film-seconds S] [--episode-seconds S] [--film-tag TAG]
//
// Serves IPTV sources and an add-on on 127.0.0.1 for trying the app without the internet (see
// source_server.h). The panel and add-on account password is OSTREL_SOURCE_SERVER_PASSWORD;
// without it one is made up for this run and printed once. When ready it prints one JSON line
// with the addresses to type into the app.
#include "source_server.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cstdio>
#include <exception>

using namespace ostrel;

int main(int argc, char** argv)
{
    // Offscreen by default: the server draws its pictures but shows no window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("IPTV sources and an add-on on 127.0.0.1"));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port (0: any free one)."),
                                  QStringLiteral("N"), QStringLiteral("8790"));
    const QCommandLineOption large(QStringLiteral("large"),
                                   QStringLiteral("A large panel: 100000 channels, 20000 films, 2000 series."));
    const QCommandLineOption live(QStringLiteral("live"), QStringLiteral("Live channels."), QStringLiteral("N"));
    const QCommandLineOption films(QStringLiteral("films"), QStringLiteral("Films."), QStringLiteral("N"));
    const QCommandLineOption series(QStringLiteral("series"), QStringLiteral("Series."), QStringLiteral("N"));
    const QCommandLineOption username(QStringLiteral("username"), QStringLiteral("Panel user name."),
                                      QStringLiteral("NAME"), QStringLiteral("demo"));
    const QCommandLineOption email(QStringLiteral("addon-email"), QStringLiteral("Add-on account e-mail."),
                                   QStringLiteral("EMAIL"), QStringLiteral("demo@ostrel.local"));
    const QCommandLineOption media(QStringLiteral("media"), QStringLiteral("Folder for the made media."),
                                   QStringLiteral("DIR"));
    const QCommandLineOption seconds(QStringLiteral("media-seconds"), QStringLiteral("Length of each clip."),
                                     QStringLiteral("S"), QStringLiteral("10"));
    // Films last two minutes: a film stopped part-way keeps where it stopped (a clip of a few
    // seconds is all near its end), while channels stay short.
    const QCommandLineOption filmSeconds(QStringLiteral("film-seconds"), QStringLiteral("Length of each film."),
                                         QStringLiteral("S"), QStringLiteral("120"));
    // Episodes last 75 s: the up-next card comes in an episode's last 30 s, and only in one of a
    // minute or more.
    const QCommandLineOption episodeSeconds(QStringLiteral("episode-seconds"),
                                            QStringLiteral("Length of each episode."), QStringLiteral("S"),
                                            QStringLiteral("75"));
    // A second server started with "720p" or "VOSTFR" offers the same films as a copy that the
    // stream ranking rules put apart from the first server's.
    const QCommandLineOption filmTag(QStringLiteral("film-tag"),
                                     QStringLiteral("Tag after each catalogue film's name (\"720p\", \"VOSTFR\")."),
                                     QStringLiteral("TAG"));
    parser.addOptions(
        {port, large, live, films, series, username, email, media, seconds, filmSeconds, episodeSeconds, filmTag});
    parser.process(app);

    tools::SourceServerOptions options;
    if (parser.isSet(large)) {
        options.shape.liveStreams = 100000;
        options.shape.liveCategories = 40;
        options.shape.vodStreams = 20000;
        options.shape.vodCategories = 30;
        options.shape.series = 2000;
        options.shape.seriesCategories = 20;
    }
    const auto count = [&](const QCommandLineOption& option, int& target) {
        if (parser.isSet(option))
            target = std::max(0, parser.value(option).toInt());
    };
    count(live, options.shape.liveStreams);
    count(films, options.shape.vodStreams);
    count(series, options.shape.series);
    options.port = quint16(parser.value(port).toUInt());
    options.username = parser.value(username);
    options.filmTag = parser.value(filmTag).simplified();
    options.addonAccountEmail = parser.value(email);
    options.mediaSeconds = std::max(2, parser.value(seconds).toInt());
    options.filmSeconds = std::max(2, parser.value(filmSeconds).toInt());
    options.episodeSeconds = std::max(2, parser.value(episodeSeconds).toInt());
    options.mediaFolder = parser.isSet(media) ? parser.value(media)
                                              : QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                                                    QStringLiteral("/ostrel-source-server");
    options.password = qEnvironmentVariable("OSTREL_SOURCE_SERVER_PASSWORD");
    const bool madeUp = options.password.isEmpty();
    if (madeUp)
        options.password = QString::number(QRandomGenerator::system()->generate64(), 36);

    try {
        tools::SourceServer server(options);
        if (!server.isListening()) {
            std::fprintf(stderr, "source-server: cannot listen on 127.0.0.1:%u\n", unsigned(options.port));
            return 1;
        }
        std::fprintf(stderr, "source-server: making the media in %s (first start only)\n",
                     qPrintable(QDir::toNativeSeparators(options.mediaFolder)));
        server.prepareMedia();
        QJsonObject ready{
            {QStringLiteral("origin"), server.origin()},
            {QStringLiteral("xtream"), server.origin()},
            {QStringLiteral("username"), options.username},
            {QStringLiteral("m3u"), server.playlistUrl()},
            {QStringLiteral("guide"), server.guideUrl(false)},
            {QStringLiteral("guideGzip"), server.guideUrl(true)},
            {QStringLiteral("addon"), server.addonUrl()},
            {QStringLiteral("addonAccount"), server.addonAccountUrl()},
            {QStringLiteral("addonEmail"), options.addonAccountEmail},
        };
        // Only a password made up here is shown: one given in the environment is already known.
        if (madeUp)
            ready.insert(QStringLiteral("password"), options.password);
        std::printf("%s\n", QJsonDocument(ready).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
        return app.exec();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "source-server: %s\n", e.what());
        return 1;
    }
}
