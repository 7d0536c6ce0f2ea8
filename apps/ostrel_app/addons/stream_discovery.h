#pragma once

// Finding the playable streams of one episode or film across every enabled source: the local
// search index of the IPTV sources first, then the add-ons, then the index again with the
// title's other names and IMDb id when the first look found nothing.

#include "addons/addon_stream.h"
#include "addons/playback_candidate.h"
#include "core/core_enums.h"
#include "settings/local_settings.h"
#include "sources/source_module.h"
#include "sources/source_record.h"
#include "state/state_container.h"
#include "storage/source_search_index_store.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <compare>
#include <functional>
#include <memory>
#include <optional>

namespace ostrel {

class AppErrorReporter;

// Equal queries share one running discovery.
struct EpisodeStreamQuery {
    QString contentId; // "tv:<tmdb id>"
    QString title;
    int season = 0;
    int episode = 0;
    QString extra;

    friend bool operator==(const EpisodeStreamQuery&, const EpisodeStreamQuery&) = default;
    friend auto operator<=>(const EpisodeStreamQuery& a, const EpisodeStreamQuery& b)
    {
        return std::tie(a.contentId, a.title, a.season, a.episode, a.extra) <=>
               std::tie(b.contentId, b.title, b.season, b.episode, b.extra);
    }
};

struct MovieStreamQuery {
    QString contentId; // "movie:<tmdb id>" or "tv:<tmdb id>"
    QString title;

    friend bool operator==(const MovieStreamQuery&, const MovieStreamQuery&) = default;
    friend auto operator<=>(const MovieStreamQuery& a, const MovieStreamQuery& b)
    {
        return std::tie(a.contentId, a.title) <=> std::tie(b.contentId, b.title);
    }
};

struct AddonEpisodeAsk {
    QString title;
    int season = 0;
    int episode = 0;
    std::optional<QString> imdbId;
    QList<SeasonLayoutEntry> layout;
    QString userAgent;
    Millis timeout{8000};
};

struct AddonMovieAsk {
    QString title;
    std::optional<QString> imdbId;
    QString userAgent;
    Millis timeout{8000};
};

struct SeriesLookup {
    std::optional<QString> imdbId;
    QList<SeasonLayoutEntry> layout;
};

// What discovery asks of the rest of the app. Each call may fail; discovery carries on
// without what failed.
struct StreamDiscoveryPorts {
    std::function<QCoro::Task<SourceRecordList>()> sources;
    std::function<QCoro::Task<LocalSettings>()> settings;
    std::shared_ptr<SourceSearchIndexStore> index;
    SourceModulesByKind modules;
    // The title's other names; media type "tv" or "movie".
    std::function<QCoro::Task<QStringList>(QString contentId, QString mediaType)> aliases;
    // The series' IMDb id and, when asked, the season's episodes numbered over the whole series
    // (a failure there leaves the layout empty); fails when the series cannot be read.
    std::function<QCoro::Task<SeriesLookup>(QString contentId, int season, bool withLayout)> seriesLookup;
    // A film's IMDb id.
    std::function<QCoro::Task<std::optional<QString>>(QString contentId)> movieImdbId;
    // An add-on's streams of an episode or a film, asked with the user agent and time-out.
    std::function<QCoro::Task<QList<PlaybackCandidate>>(SourceRecord, AddonEpisodeAsk)> addonEpisodeCandidates;
    std::function<QCoro::Task<QList<PlaybackCandidate>>(SourceRecord, AddonMovieAsk)> addonMovieCandidates;
    // The episode rows of one series of an Xtream source, for the index.
    std::function<QCoro::Task<QList<CatalogEntry>>(SourceRecord, qint64 seriesId, QString name,
                                                   std::optional<QString> tmdbOrImdbId)>
        xtreamSeriesEpisodes;
    std::function<void(const SourceRecord&, std::exception_ptr)> recordSourceFailure;
    // Where detached work (learning aliases, the holders' discoveries) reports a failure.
    AppErrorReporter* reporter = nullptr;
    bool demoMode = false;
    QString appLanguage = QStringLiteral("en");
    std::optional<AppSurface> surface;
    QStringList connectivity;
};

// The steps of one discovery, the complete one last.
using DiscoverySink = std::function<void(StreamDiscoveryResult)>;
QCoro::Task<void> discoverEpisodeStreams(std::shared_ptr<const StreamDiscoveryPorts> ports, EpisodeStreamQuery query,
                                         DiscoverySink sink);
QCoro::Task<void> discoverMovieStreams(std::shared_ptr<const StreamDiscoveryPorts> ports, MovieStreamQuery query,
                                       DiscoverySink sink);

// The app's ports, read from its holders when a discovery starts.
std::shared_ptr<const StreamDiscoveryPorts> buildStreamDiscoveryPorts(Ref& ref);
inline const ComputedHolder<std::shared_ptr<const StreamDiscoveryPorts>> streamDiscoveryPorts{
    "streamDiscoveryPorts", buildStreamDiscoveryPorts};

Stream<StreamDiscoveryResult> episodeDiscoveryStream(Ref& ref, const EpisodeStreamQuery& query);
Stream<StreamDiscoveryResult> movieDiscoveryStream(Ref& ref, const MovieStreamQuery& query);
inline const FamilyHolder<EpisodeStreamQuery, StreamHolder<StreamDiscoveryResult>> episodeStreamDiscovery{
    "episodeStreamDiscovery", episodeDiscoveryStream, Lifetime::autoDispose};
inline const FamilyHolder<MovieStreamQuery, StreamHolder<StreamDiscoveryResult>> movieStreamDiscovery{
    "movieStreamDiscovery", movieDiscoveryStream, Lifetime::autoDispose};

// The first complete step of a query's discovery; when it fails or the limit passes first, the
// last step seen (none before the first).
QCoro::Task<std::optional<StreamDiscoveryResult>> awaitCompleteDiscovery(StateContainer& container,
                                                                         EpisodeStreamQuery query, Millis limit);
QCoro::Task<std::optional<StreamDiscoveryResult>> awaitCompleteDiscovery(StateContainer& container,
                                                                         MovieStreamQuery query, Millis limit);

} // namespace ostrel
