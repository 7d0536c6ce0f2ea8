// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/state_container.h"
#include "titles/title_details.h"
#include "titles/tmdb_client.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>

namespace ostrel {

// The seed of the demo list's order: the time at first use in microseconds XOR a random number
// below 2^31, made once per container.
std::int64_t buildShuffleSeed(Ref& ref);
inline const ComputedHolder<std::int64_t> shuffleSeedState{"shuffleSeed", buildShuffleSeed};

// The run's metadata client: the makers' proxy over the shared HTTP client, at the account
// server's address; in demo mode the demo client. Rebuilt (and the old one dropped) when
// either changes.
std::shared_ptr<TmdbClient> buildTmdbClient(Ref& ref);
inline const ComputedHolder<std::shared_ptr<TmdbClient>> tmdbClientHolder{"tmdbClient", buildTmdbClient};

// A title by content id ("tv:1399") and kind: its media type, or "tmdb" when only the id is known.
struct TitleDetailsKey {
    QString contentId;
    QString kind;

    friend bool operator==(const TitleDetailsKey&, const TitleDetailsKey&) = default;
    friend bool operator<(const TitleDetailsKey& a, const TitleDetailsKey& b)
    {
        return std::tie(a.contentId, a.kind) < std::tie(b.contentId, b.kind);
    }
};

struct SeasonDetailsKey {
    QString contentId;
    QString kind;
    int seasonNumber = 0;

    friend bool operator==(const SeasonDetailsKey&, const SeasonDetailsKey&) = default;
    friend bool operator<(const SeasonDetailsKey& a, const SeasonDetailsKey& b)
    {
        return std::tie(a.contentId, a.kind, a.seasonNumber) < std::tie(b.contentId, b.kind, b.seasonNumber);
    }
};

// Alias queries are one and the same whatever catalogue asks.
struct TitleAliasQuery {
    QString contentId;
    QString catalog = QStringLiteral("tmdb");
    QString mediaType; // "tv" or "movie"

    friend bool operator==(const TitleAliasQuery& a, const TitleAliasQuery& b)
    {
        return a.contentId == b.contentId && a.mediaType == b.mediaType;
    }
    friend bool operator<(const TitleAliasQuery& a, const TitleAliasQuery& b)
    {
        return std::tie(a.contentId, a.mediaType) < std::tie(b.contentId, b.mediaType);
    }
};

// Loaded once per key through the current client in the app language, shared by every watcher,
// and loaded again when either changes. Released once nobody watches or waits.
QCoro::Task<SeriesDetails> loadSeriesDetails(Ref ref, TitleDetailsKey key);
QCoro::Task<MovieDetails> loadMovieDetails(Ref ref, TitleDetailsKey key);
QCoro::Task<SeasonDetails> loadSeasonDetails(Ref ref, SeasonDetailsKey key);
QCoro::Task<QStringList> loadTitleAliases(Ref ref, TitleAliasQuery query);
inline const FamilyHolder<TitleDetailsKey, FutureHolder<SeriesDetails>> seriesDetailsState{
    "seriesDetails", [](Ref& ref, const TitleDetailsKey& key) { return loadSeriesDetails(ref, key); },
    Lifetime::autoDispose};
inline const FamilyHolder<TitleDetailsKey, FutureHolder<MovieDetails>> movieDetailsState{
    "movieDetails", [](Ref& ref, const TitleDetailsKey& key) { return loadMovieDetails(ref, key); },
    Lifetime::autoDispose};
inline const FamilyHolder<SeasonDetailsKey, FutureHolder<SeasonDetails>> seasonDetailsState{
    "seasonDetails", [](Ref& ref, const SeasonDetailsKey& key) { return loadSeasonDetails(ref, key); },
    Lifetime::autoDispose};
// The address of the title's logo, or none; never fails.
QCoro::Task<std::optional<QString>> loadTitleLogo(Ref ref, TitleDetailsKey key);
inline const FamilyHolder<TitleDetailsKey, FutureHolder<std::optional<QString>>> titleLogoState{
    "titleLogo", [](Ref& ref, const TitleDetailsKey& key) { return loadTitleLogo(ref, key); }, Lifetime::autoDispose};
// Never fails: aliases are best effort and may be empty.
inline const FamilyHolder<TitleAliasQuery, FutureHolder<QStringList>> titleAliasesState{
    "titleAliases", [](Ref& ref, const TitleAliasQuery& query) { return loadTitleAliases(ref, query); },
    Lifetime::autoDispose};

// What the episode discovery hands the add-ons besides the episode: the series' IMDb id and
// the absolute numbers of the season's episodes.
struct SeasonLayout {
    std::optional<QString> imdbId;
    QList<AbsoluteEpisodeNumber> episodes;

    friend bool operator==(const SeasonLayout&, const SeasonLayout&) = default;
};

// Never fails. The season is loaded only when an enabled add-on source exists; a season that
// fails leaves the numbering empty and logs why.
QCoro::Task<SeasonLayout> seasonLayoutStep(StateContainer* container, SeriesDetails series, QString seriesContentId,
                                           int seasonNumber, bool hasAddonSource);

} // namespace ostrel
