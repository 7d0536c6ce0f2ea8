// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "model/media_types.h"

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>

#include <chrono>
#include <optional>

namespace ostrel {

// Identity of a title for watch progress; an episode carries its season and episode numbers.
struct WatchProgressKey {
    QString provider = QStringLiteral("tmdb");
    QString mediaType = QStringLiteral("movie");
    QString contentId;
    std::optional<int> seasonNumber;
    std::optional<int> episodeNumber;

    friend bool operator==(const WatchProgressKey&, const WatchProgressKey&) = default;
};

// Display data kept with a progress row or a favourite.
struct ContentSnapshot {
    QString title;
    QString provider = QStringLiteral("tmdb");
    QString mediaType = QStringLiteral("movie");
    std::optional<QString> overview;
    std::optional<QString> posterUrl;
    std::optional<QString> backdropUrl;
    std::optional<double> rating;
    std::optional<QString> year;

    friend bool operator==(const ContentSnapshot&, const ContentSnapshot&) = default;
};

// HTTP header name -> value, sent when an address is opened.
using PlaybackHeaders = QMap<QString, QString>;

// One item queued after the current one (the season's episodes, a playlist's next items).
struct PlaybackFollowUp {
    QString url;
    QString title;
    MediaKind mediaKind = MediaKind::movie;
    StreamProtocol protocol = StreamProtocol::unknown;
    PlaybackHeaders headers;
    std::optional<QString> candidateId;
    std::optional<QString> sourceId;
    std::optional<QString> sourceName;
    std::optional<int> seasonNumber;
    std::optional<int> episodeNumber;
    std::optional<WatchProgressKey> progressKey;
    std::optional<ContentSnapshot> snapshot;

    friend bool operator==(const PlaybackFollowUp&, const PlaybackFollowUp&) = default;
};

// What the player is to play. A value: every change builds a new request.
struct PlaybackRequest {
    QString url;
    QString title;
    bool isLive = false;
    StreamProtocol protocol = StreamProtocol::unknown;
    PlaybackHeaders headers;
    // Where on-demand playback starts; the player ignores it for live requests.
    std::optional<std::chrono::microseconds> startPosition;
    QList<PlaybackFollowUp> followUps;
    std::optional<WatchProgressKey> progressKey;
    std::optional<ContentSnapshot> snapshot;
    std::optional<QString> candidateId;
    std::optional<QString> sourceId;
    std::optional<QString> sourceName;
    std::optional<QString> audioLanguage;
    std::optional<QString> artworkUrl;
    std::optional<QString> episodeTitle;
    std::optional<QString> episodeOverview;
    bool autoResumed = false;

    friend bool operator==(const PlaybackRequest&, const PlaybackRequest&) = default;
};

struct PlaybackRequestCopyOptions {
    std::optional<QString> artworkUrl;
    std::optional<QString> episodeTitle;
    std::optional<bool> autoResumed;
};

// A copy with the given options replaced; an option left out keeps the old value.
PlaybackRequest copyPlaybackRequestWith(const PlaybackRequest& request, const PlaybackRequestCopyOptions& options);

// "<source id>|<url>", with an empty source id when the request has none.
QString playbackRequestKey(const PlaybackRequest& request);

} // namespace ostrel

// A request travels as a route's extra value.
Q_DECLARE_METATYPE(ostrel::PlaybackRequest)
