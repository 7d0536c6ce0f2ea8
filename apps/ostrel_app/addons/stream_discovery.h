// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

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

// What discovery asks of the rest of the app, by concern. Each call may fail; discovery carries
// on without what failed. The app's one implementation is read from its holders when a discovery
// starts (`streamDiscoveryEnvironment`); tests give a fake.

// The sources, and what their streams are asked and ranked with.
class StreamDiscoverySources {
public:
    virtual ~StreamDiscoverySources() = default;
    virtual QCoro::Task<SourceRecordList> sources() const = 0;
    virtual QCoro::Task<LocalSettings> settings() const = 0;
    virtual const SourceModulesByKind& modules() const = 0;
    // The IPTV sources' search index; none leaves them out.
    virtual std::shared_ptr<SourceSearchIndexStore> index() const = 0;
    // An add-on's streams of an episode or a film, asked with the user agent and time-out.
    virtual QCoro::Task<QList<PlaybackCandidate>> addonEpisodeCandidates(SourceRecord source,
                                                                         AddonEpisodeAsk ask) const = 0;
    virtual QCoro::Task<QList<PlaybackCandidate>> addonMovieCandidates(SourceRecord source,
                                                                       AddonMovieAsk ask) const = 0;
    // The episode rows of one series of an Xtream source, for the index.
    virtual QCoro::Task<QList<CatalogEntry>> xtreamSeriesEpisodes(SourceRecord source, qint64 seriesId, QString name,
                                                                  std::optional<QString> tmdbOrImdbId) const = 0;
    virtual void recordSourceFailure(const SourceRecord& source, std::exception_ptr error) const = 0;
};

// What is known of the title beyond the query.
class StreamDiscoveryTitles {
public:
    virtual ~StreamDiscoveryTitles() = default;
    // The title's other names; media type "tv" or "movie".
    virtual QCoro::Task<QStringList> aliases(QString contentId, QString mediaType) const = 0;
    // The series' IMDb id and, when asked, the season's episodes numbered over the whole series
    // (a failure there leaves the layout empty); fails when the series cannot be read.
    virtual QCoro::Task<SeriesLookup> seriesLookup(QString contentId, int season, bool withLayout) const = 0;
    virtual QCoro::Task<std::optional<QString>> movieImdbId(QString contentId) const = 0;
};

// The app as it is when the discovery starts.
class StreamDiscoveryRun {
public:
    virtual ~StreamDiscoveryRun() = default;
    virtual bool demoMode() const = 0;
    virtual QString appLanguage() const = 0;
    virtual std::optional<AppSurface> surface() const = 0;
    virtual QStringList connectivity() const = 0;
    // Where detached work (learning aliases, the holders' discoveries) reports a failure; without
    // one, none runs.
    virtual AppErrorReporter* reporter() const = 0;
};

class StreamDiscoveryEnvironment : public StreamDiscoverySources,
                                   public StreamDiscoveryTitles,
                                   public StreamDiscoveryRun { };

// The steps of one discovery, the complete one last.
using DiscoverySink = std::function<void(StreamDiscoveryResult)>;
QCoro::Task<void> discoverEpisodeStreams(std::shared_ptr<const StreamDiscoveryEnvironment> env,
                                         EpisodeStreamQuery query, DiscoverySink sink);
QCoro::Task<void> discoverMovieStreams(std::shared_ptr<const StreamDiscoveryEnvironment> env, MovieStreamQuery query,
                                       DiscoverySink sink);

// The app's environment, read from its holders when a discovery starts.
std::shared_ptr<const StreamDiscoveryEnvironment> buildStreamDiscoveryEnvironment(Ref& ref);
inline const ComputedHolder<std::shared_ptr<const StreamDiscoveryEnvironment>> streamDiscoveryEnvironment{
    "streamDiscoveryEnvironment", buildStreamDiscoveryEnvironment};

Stream<StreamDiscoveryResult> episodeDiscoveryStream(Ref& ref, const EpisodeStreamQuery& query);
Stream<StreamDiscoveryResult> movieDiscoveryStream(Ref& ref, const MovieStreamQuery& query);
// The discoveries kept per query while watched: each member's value is the stream of its steps.
using EpisodeStreamDiscovery = FamilyHolder<EpisodeStreamQuery, StreamHolder<StreamDiscoveryResult>>;
using MovieStreamDiscovery = FamilyHolder<MovieStreamQuery, StreamHolder<StreamDiscoveryResult>>;
inline const EpisodeStreamDiscovery episodeStreamDiscovery{"episodeStreamDiscovery", episodeDiscoveryStream,
                                                           Lifetime::autoDispose};
inline const MovieStreamDiscovery movieStreamDiscovery{"movieStreamDiscovery", movieDiscoveryStream,
                                                       Lifetime::autoDispose};

// The first complete step of a query's discovery; when it fails or the limit passes first, the
// last step seen (none before the first).
QCoro::Task<std::optional<StreamDiscoveryResult>> awaitCompleteDiscovery(StateContainer* container,
                                                                         EpisodeStreamQuery query, Millis limit);
QCoro::Task<std::optional<StreamDiscoveryResult>> awaitCompleteDiscovery(StateContainer* container,
                                                                         MovieStreamQuery query, Millis limit);

} // namespace ostrel
