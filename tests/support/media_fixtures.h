// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "support/fake_http_server.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace ostrel::test {

// Small media made with ffmpeg at test time. Each file is made once per build and kept in the
// build's fixture folder (once per maker when the build names none), then reused.
//
//   MediaFixtures media;
//   const QString ts = media.mpegTs(4);         // 4 s of moving test picture and a tone
//   const QStringList segments = media.hlsSegments(6); // six 1 s MPEG-TS segments
class MediaFixtures {
public:
    MediaFixtures();
    // Keeps the files in this folder across runs instead of the build's fixture folder.
    explicit MediaFixtures(QString cacheFolder);

    static bool ffmpegAvailable();
    // One maker for the whole test binary (files made once per process).
    static MediaFixtures& shared();

    QString folder() const { return m_dir.path(); }
    // MPEG-TS, H.264 320x240 at 25 fps with AAC sound.
    QString mpegTs(int seconds = 3);
    // MP4 (H.264) with two audio tracks, English ("eng") then French ("fre").
    QString mp4TwoAudio(int seconds = 3);
    // MP4 (H.264) with one audio track, as a film is served.
    QString film(int seconds = 3);
    // MP4 (H.264) with English then French audio and English then French subtitles.
    QString episodeWithSubtitles(int seconds = 3);
    // MP4 (H.264 320x240) whose picture is red above and blue below, with a tone: shows where
    // a renderer puts the picture and which way up.
    QString mp4RedOverBlue(int seconds = 3);
    // MP4 with one AAC track and no video.
    QString audioOnly(int seconds = 3);
    // Bytes that no demuxer recognises.
    QString randomBytes(int size = 64 * 1024);
    // Consecutive 1 s MPEG-TS segments cut from one stream, for a live HLS window.
    QStringList hlsSegments(int count = 6);

    static QByteArray read(const QString& path);
    // A fixture file as an HTTP answer (no range support: a cut connection cannot be resumed).
    static FakeResponse fileResponse(const QString& path, QByteArray contentType = "video/mp2t");

private:
    QString cacheRoot() const;
    QString make(const QString& name, const QStringList& arguments);

    QTemporaryDir m_dir;
    QString m_cacheFolder;
    QMap<QString, QString> m_made;
};

// A live HLS playlist with a sliding window over a list of segments, served by a
// FakeHttpServer: "<prefix>/index.m3u8" lists `window` segments starting at the current media
// sequence, and "<prefix>/seg<n>.ts" serves segment n modulo the list (so the stream never
// runs dry). advance() moves the window forward by one segment; rewind() sends it back, as a
// server replaying what it already sent after a reconnect.
class HlsLiveStream {
public:
    HlsLiveStream(FakeHttpServer& server, QString prefix, QStringList segmentFiles, int window = 3);

    QUrl playlistUrl() const;
    void advance(int segments = 1) { m_sequence += segments; }
    void rewind(int segments) { m_sequence = std::max(0, m_sequence - segments); }
    int sequence() const { return m_sequence; }
    QByteArray playlist() const;

private:
    FakeHttpServer& m_server;
    QString m_prefix;
    QList<QByteArray> m_segments;
    int m_window;
    int m_sequence = 0;
};

} // namespace ostrel::test
