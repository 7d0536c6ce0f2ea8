// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <memory>

namespace ostrel::test {

class FakeHttpServer;
struct RecordedRequest;

// One channel as both sources list it.
struct E2eChannel {
    QString name;
    QString group;
};

// The sources the end-to-end tests add, served on 127.0.0.1 from a thread of their own so that
// the test can wait on the program without starving them: an M3U playlist, an Xtream panel
// whose live groups are mostly French ("FR | …"), and a real MPEG-TS clip behind every stream
// address.
class E2eSources {
public:
    // `clipPath` is the media every stream answers.
    explicit E2eSources(QString clipPath);
    ~E2eSources();

    // Serves until stop(); false when no port could be had.
    bool start();
    // Closes the port: the program then finds every source away.
    void stop();

    QString origin() const { return m_origin; }
    QString playlistUrl() const { return m_origin + QStringLiteral("/playlist.m3u"); }
    // A playlist of films only: the first titles of the local metadata catalogue, each playing
    // the clip.
    QString filmsUrl() const { return m_origin + QStringLiteral("/films.m3u"); }
    static QStringList filmTitles();
    // An XMLTV guide of every playlist channel, and one of its first channel only.
    QString guideUrl() const { return m_origin + QStringLiteral("/guide.xml"); }
    QString firstChannelGuideUrl() const { return m_origin + QStringLiteral("/guide-first.xml"); }
    // Guides of the playlist's first half of channels and of the other half.
    QString firstHalfGuideUrl() const { return m_origin + QStringLiteral("/guide-half.xml"); }
    QString secondHalfGuideUrl() const { return m_origin + QStringLiteral("/guide-rest.xml"); }
    QString panelUsername() const { return QStringLiteral("e2e"); }
    QString panelPassword() const { return m_panelPassword; }

    static QList<E2eChannel> playlistChannels();
    static QList<E2eChannel> panelChannels();
    static QStringList panelGroups();

    // Requests seen so far for a path ("/playlist.m3u") or a panel action ("get_live_streams").
    int requestCount(const QString& key) const;
    // The User-Agent of the last request for that key; empty before any.
    QString lastUserAgent(const QString& key) const;

private:
    void serve(FakeHttpServer& server);
    void count(const QString& key, const RecordedRequest& request);
    static QByteArray guideXml(int first, int last);

    QString m_clipPath;
    QString m_panelPassword;
    QString m_origin;
    std::unique_ptr<QThread> m_thread;
    mutable QMutex m_lock;
    QHash<QString, int> m_counts;
    QHash<QString, QString> m_userAgents;
};

} // namespace ostrel::test
