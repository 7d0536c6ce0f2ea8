// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "support/fake_http_server.h"
#include "support/fake_xtream_panel.h"
#include "support/media_fixtures.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <memory>

namespace ostrel::tools {

struct SourceServerOptions {
    quint16 port = 0; // 0: any free port
    test::FakeXtreamCatalogShape shape;
    QString username;
    QString password;
    // The add-on account service's sign-in (the password is the one above).
    QString addonAccountEmail;
    QString mediaFolder; // where the ffmpeg-made media are kept between runs
    int guideChannels = 500; // channels that get programmes in the guides
    int mediaSeconds = 10;
    // Films' own length, long enough to stop one part-way and find it again; 0: mediaSeconds.
    int filmSeconds = 0;
    // Episodes' own length, long enough for the up-next card (a minute at least); 0: mediaSeconds.
    int episodeSeconds = 0;
    // Written after the year of each catalogue film's name in the panel and the playlist.
    QString filmTag;
};

// IPTV sources on 127.0.0.1 for trying and testing the app without the internet: an Xtream
// panel (player_api.php, xmltv.php, live, film, episode and catch-up addresses), an M3U playlist
// with catch-up attributes and its guide (plain and gzip), an add-on (manifest, catalogues,
// streams) and the add-on account service. Every stream address serves ffmpeg-made media.
class SourceServer {
public:
    explicit SourceServer(SourceServerOptions options);

    bool isListening() const { return m_http.isListening(); }
    quint16 port() const { return m_http.port(); }
    QString origin() const { return QString::fromLatin1(m_http.origin()); }
    test::FakeHttpServer& http() { return m_http; }
    const test::FakeXtreamCatalog& catalog() const { return m_panel->catalog(); }

    QString playlistUrl() const { return origin() + QStringLiteral("/playlist.m3u"); }
    QString guideUrl(bool gzip) const
    {
        return origin() + (gzip ? QStringLiteral("/guide.xml.gz") : QStringLiteral("/guide.xml"));
    }
    QString addonUrl() const { return origin() + QStringLiteral("/addon/manifest.json"); }
    QString addonAccountUrl() const { return origin() + QStringLiteral("/api"); }

    // Makes the media now (ffmpeg), instead of at the first stream request.
    void prepareMedia();

private:
    struct Media {
        QByteArray bytes;
        QByteArray contentType;
    };

    const Media& media(const QString& name);
    test::FakeResponse streamAnswer(const test::RecordedRequest& request, bool checkCredentials);
    test::FakeResponse hlsPlaylist() const;
    test::FakeResponse hlsSegment(const test::RecordedRequest& request);
    test::FakeResponse playlistAnswer(const test::RecordedRequest& request) const;
    test::FakeResponse addonAnswer(const test::RecordedRequest& request) const;
    test::FakeResponse accountAnswer(const test::RecordedRequest& request);
    test::FakeResponse imageAnswer(const test::RecordedRequest& request) const;
    QByteArray makeGuide() const;
    QByteArray makePlaylist() const;
    QByteArray addonManifest() const;

    SourceServerOptions m_options;
    test::FakeHttpServer m_http;
    std::unique_ptr<test::FakeXtreamPanel> m_panel;
    test::MediaFixtures m_fixtures;
    QHash<QString, Media> m_media;
    QStringList m_segments;
    QDateTime m_started;
    QByteArray m_guide;
    QByteArray m_playlist;
    QHash<QString, QString> m_authKeys; // add-on account sessions: key to e-mail
};

} // namespace ostrel::tools
