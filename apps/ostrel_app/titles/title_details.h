// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace ostrel {

// Title records read from the metadata service's answers. Image addresses are whole https
// addresses at the size each record uses.

struct CastMember {
    QString name; // never empty
    std::optional<QString> character; // never empty
    std::optional<QString> profileUrl;

    friend bool operator==(const CastMember&, const CastMember&) = default;
};

struct SeasonSummary {
    int seasonNumber = 0; // 0: the specials
    QString name;
    int episodeCount = 0;

    friend bool operator==(const SeasonSummary&, const SeasonSummary&) = default;
};

struct EpisodeDetails {
    int seasonNumber = 1;
    int episodeNumber = 0;
    QString name;
    QString overview;
    std::optional<int> runtimeMinutes;
    std::optional<QString> stillUrl;
    std::optional<QString> airDate; // year-month-day

    friend bool operator==(const EpisodeDetails&, const EpisodeDetails&) = default;
};

struct SeasonDetails {
    int seasonNumber = 0;
    QList<EpisodeDetails> episodes; // in answer order

    friend bool operator==(const SeasonDetails&, const SeasonDetails&) = default;
};

struct MovieDetails {
    QString title;
    QString overview;
    QStringList genreNames;
    QList<CastMember> cast; // at most 12
    QList<int> genreIds;
    std::optional<QString> backdropUrl;
    std::optional<QString> posterUrl;
    std::optional<int> runtimeMinutes;
    std::optional<double> rating;
    std::optional<QString> imdbId;
    std::optional<QString> releaseDate;

    QStringList castNames() const;
    friend bool operator==(const MovieDetails&, const MovieDetails&) = default;
};

struct SeriesDetails {
    QString title;
    QString overview;
    QStringList genreNames;
    QList<CastMember> cast; // at most 12
    QList<int> genreIds;
    std::optional<QString> backdropUrl;
    std::optional<QString> posterUrl;
    std::optional<double> rating;
    QList<SeasonSummary> seasons; // numbered seasons ascending, then the specials
    std::optional<QString> imdbId;
    std::optional<QString> firstAirDate;
    std::optional<int> seasonCount;

    QStringList castNames() const;
    friend bool operator==(const SeriesDetails&, const SeriesDetails&) = default;
};

// An episode's number counted from the first episode of season 1, as add-ons number anime.
struct AbsoluteEpisodeNumber {
    int episodeNumber = 0;
    int absoluteNumber = 0;
    std::optional<QString> airDate;

    friend bool operator==(const AbsoluteEpisodeNumber&, const AbsoluteEpisodeNumber&) = default;
};

// The season's episodes in episode order with their absolute numbers; empty for the specials,
// an empty season, or when an earlier season's count is unknown.
QList<AbsoluteEpisodeNumber> absoluteEpisodeNumbers(const SeasonDetails& season, const QList<SeasonSummary>& seasons);

// "https://<image host>/t/p/<size><path>"; none for an absent or empty path.
std::optional<QString> tmdbImageUrl(const std::optional<QString>& path, QStringView size);

// Readers. A field that is absent or null takes its default; one present with another type
// fails the reading with DataFormatError. Answers of requests that were skipped or failed
// are empty objects.
MovieDetails readMovieDetails(const QJsonObject& details, const QJsonObject& credits, const QJsonObject& externalIds);
// numbered: seasons above 0 in ascending number, then the specials, negative numbers left out;
// asAnswered: every season as the answer lists it.
enum class SeasonOrder { numbered, asAnswered };
SeriesDetails readSeriesDetails(const QJsonObject& details, const QJsonObject& credits, const QJsonObject& externalIds,
                                SeasonOrder order = SeasonOrder::numbered);
SeasonDetails readSeasonDetails(const QJsonObject& season, int requestedSeason);
QList<SeasonSummary> parseTmdbSeasons(const QJsonObject& details, SeasonOrder order = SeasonOrder::numbered);
SeasonSummary parseTmdbSeason(const QJsonObject& season);
EpisodeDetails parseTmdbEpisode(const QJsonObject& episode);
QList<CastMember> parseTmdbCast(const QJsonValue& cast);
QList<int> parseTmdbGenreIds(const QJsonValue& genres);
QStringList parseTmdbGenreNames(const QJsonValue& genres);

// The best logo of a details answer (its "images", or the answer itself): not SVG, in the app
// language, else English, else without language, else any; then the best voted. A w500 address.
std::optional<QString> chooseTitleLogo(const QJsonObject& answer, const QString& languageCode);

// Adds the distinct trimmed titles of an alternative-titles or a translations answer to
// `aliases`, in answer order; on a malformed answer it throws and adds nothing.
void addAlternativeTitles(const QJsonObject& answer, QStringList& aliases);
void addTranslatedTitles(const QJsonObject& answer, QStringList& aliases);

} // namespace ostrel
