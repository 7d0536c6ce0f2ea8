// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The add-on protocol side of stream discovery: one GET client per add-on source with a
// response cache shared by all, the stream request for a film or an episode and its streams
// as candidates, the public metadata add-on's episode lists, and the alignment of the app's
// season and episode numbers with an add-on's.

#include "addons/playback_candidate.h"
#include "clock/clock.h"
#include "core/app_error.h"
#include "sources/in_flight_call.h"
#include "sources/source_fetch_options.h"
#include "sources/source_record.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace ostrel {

class HttpClient;

// What a request to a source is made with: the user agent and the time-out.
using SourceRequestContext = SourceFetchOptions;

// An add-on request that failed other than by 404: "HTTP <status> for <address>",
// "Unexpected response format for <address>" or "Request failed for <address>: <error>".
class StremioRequestException : public AppError {
public:
    explicit StremioRequestException(QString message)
        : AppError(QStringLiteral("ADDON_REQUEST_FAILED"), std::move(message))
    {
    }
};

// Add-on answers by full address, for 30 seconds, and the requests still running, so that
// every discovery at the same time asks an address once.
class AddonResponseCache {
public:
    static constexpr Millis kFreshFor{30000};

    explicit AddonResponseCache(Clock& clock = Clock::system())
        : m_clock(clock)
    {
    }
    // The one every client uses unless given its own; lives as long as the process.
    static AddonResponseCache& shared();

    std::optional<QJsonObject> fresh(const QString& address) const;
    void store(const QString& address, QJsonObject json);

    std::shared_ptr<InFlightCall<QJsonObject>> running(const QString& address) const
    {
        return m_running.value(address);
    }
    void setRunning(const QString& address, std::shared_ptr<InFlightCall<QJsonObject>> call)
    {
        m_running.insert(address, std::move(call));
    }
    void endRunning(const QString& address) { m_running.remove(address); }

private:
    struct Entry {
        Micros fetchedAt{0};
        QJsonObject json;
    };
    Clock& m_clock;
    QHash<QString, Entry> m_responses;
    QHash<QString, std::shared_ptr<InFlightCall<QJsonObject>>> m_running;
};

// One add-on source's client. The base has a scheme and no trailing "/".
struct StremioAddonClient {
    QString baseUrl;
    QString userAgent;
    Millis timeout{SourceFetchOptions::kDefaultTimeout};
    std::shared_ptr<HttpClient> http;
    AddonResponseCache* cache = nullptr;
};

// The config's "baseUrl", trimmed, with "https://" in front when it names no scheme and one
// trailing "/" removed. Fails with SourceException INVALID_SOURCE when empty, unreadable or of
// another scheme than http and https.
// Without `http` the client gets one of its own; without `cache`, the shared one.
StremioAddonClient createStremioAddonClient(const SourceConfig& config, const SourceRequestContext& context,
                                            std::shared_ptr<HttpClient> http = nullptr,
                                            AddonResponseCache* cache = nullptr);

// Through the cache: a fresh answer, else the running request for the address, else a new one.
QCoro::Task<QJsonObject> getAddonJsonCached(StremioAddonClient client, QString address);
// One GET. 404 fails with AddonNotFoundException, anything else with StremioRequestException; a
// JSON object answered is stored in the cache.
QCoro::Task<QJsonObject> fetchAddonJson(StremioAddonClient client, QString address);

struct StremioStream {
    std::optional<QString> url;
    std::optional<QString> title;
    std::optional<QString> name;
    std::optional<QString> description;
    std::optional<QJsonObject> behaviorHints;

    friend bool operator==(const StremioStream&, const StremioStream&) = default;
};

// A value of the wrong kind fails the whole list (DataFormatError).
StremioStream parseStremioStream(const QJsonValue& value);

// "<base>/stream/<type>/<id>.json". Streams without an address are kept so that positions stay
// those of the answer; streamsToCandidates skips them. A 404 is an empty list.
QCoro::Task<QList<StremioStream>> fetchAddonStreams(StremioAddonClient client, QString id, QString type);

// Name, then a different title, joined by " - "; "Stream" when both are empty.
QString streamLabel(const StremioStream& stream);
// "4K", "1080p", "720p", "480p" from digits anywhere in the text, or none.
std::optional<QString> qualityLabelFromText(const QString& text);
// behaviorHints.videoSize, else the first "<number> GB|MB|Go|Mo" of the texts (1024-based).
std::optional<qint64> streamSizeBytes(const StremioStream& stream);

// Only http(s) addresses with a host become candidates: anything else would have the player
// open local files or other schemes on an add-on's word.
QList<PlaybackCandidate> streamsToCandidates(const SourceConfig& config, const QList<StremioStream>& streams,
                                             MediaKind mediaKind, const QString& title);

struct StremioMetaVideo {
    QString id;
    std::optional<int> season;
    std::optional<int> episode;
    std::optional<QDateTime> released;

    friend bool operator==(const StremioMetaVideo&, const StremioMetaVideo&) = default;
};

StremioMetaVideo parseStremioMetaVideo(const QJsonObject& object);

// The metadata add-on asked for a series' episode numbering (OSTREL_META_ADDON_URL of the build;
// the add-on protocol's public one by default).
extern const QString kDefaultMetaAddonBaseUrl;

// Lists a series' episode videos; answers are kept 12 hours, a failure 5 minutes, and one
// request per series runs at a time.
class DefaultMetaAddonClient {
public:
    static constexpr Millis kTimeout{3000};
    static constexpr Millis kKeepAnswer{12 * 60 * 60 * 1000};
    static constexpr Millis kKeepFailure{5 * 60 * 1000};

    DefaultMetaAddonClient(QString baseUrl, std::shared_ptr<HttpClient> http, Clock& clock = Clock::system());
    // The app's one; lives as long as the process.
    static DefaultMetaAddonClient& app();

    QCoro::Task<std::optional<QList<StremioMetaVideo>>> videos(QString seriesImdbId, QString userAgent);
    // GET "<base>/meta/series/<id>.json"; none on any failure.
    QCoro::Task<std::optional<QList<StremioMetaVideo>>> fetch(QString seriesImdbId, QString userAgent);

private:
    struct Entry {
        std::optional<QList<StremioMetaVideo>> videos;
        Micros expiresAt{0};
    };
    using Call = InFlightCall<std::optional<QList<StremioMetaVideo>>>;
    // Not inside videos(): the lifetime check takes a copied closure's constructor there for a
    // reference parameter of the coroutine.
    std::shared_ptr<Call> startVideosCall(const QString& seriesImdbId, const QString& userAgent);

    QString m_baseUrl;
    std::shared_ptr<HttpClient> m_http;
    Clock& m_clock;
    QHash<QString, Entry> m_videos;
    QHash<QString, std::shared_ptr<Call>> m_running;
};

QCoro::Task<std::optional<QList<StremioMetaVideo>>> getDefaultMetaVideos(QString seriesImdbId, QString userAgent);

struct SeasonLayoutEntry {
    int episodeNumber = 0;
    int absoluteNumber = 0; // 1-based, over the whole series
    std::optional<QString> airDate; // begins year-month-day

    friend bool operator==(const SeasonLayoutEntry&, const SeasonLayoutEntry&) = default;
};

struct AddonEpisodeTarget {
    QString title;
    int season = 1;
    int episode = 1;
    std::optional<QString> imdbId;
    QList<SeasonLayoutEntry> seasonLayout;
};

// Maps the app's (season, episode) to the add-on's list, by air dates near the episode and
// else by absolute position; (season, episode) unchanged when neither tells.
std::pair<int, int> alignEpisodeNumbering(int episode, const QList<SeasonLayoutEntry>& layout, int season,
                                          const QList<StremioMetaVideo>& videos);

// Where the add-on requests go: the shared ones unless a caller brings its own.
struct AddonRequestServices {
    std::shared_ptr<HttpClient> http;
    AddonResponseCache* cache = nullptr;
    DefaultMetaAddonClient* meta = nullptr;
};

// The target's own numbers unless it has a layout and the metadata add-on lists the series.
QCoro::Task<std::pair<int, int>> mapEpisodeToAddonNumbering(QString imdbId, AddonEpisodeTarget target,
                                                            QString userAgent, AddonRequestServices services = {});

// Empty without an IMDb id (and then nothing is asked).
QCoro::Task<QList<PlaybackCandidate>> fetchAddonEpisodeCandidates(SourceConfig config, AddonEpisodeTarget target,
                                                                  SourceRequestContext context,
                                                                  AddonRequestServices services = {});
QCoro::Task<QList<PlaybackCandidate>> fetchAddonMovieCandidates(SourceConfig config, QString title,
                                                                std::optional<QString> imdbId,
                                                                SourceRequestContext context,
                                                                AddonRequestServices services = {});

} // namespace ostrel
