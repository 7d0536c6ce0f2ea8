// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "titles/title_details.h"

#include "core/app_error.h"
#include "titles/tmdb_images.h"
#include "titles/tmdb_json.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace ostrel {

namespace {

// Turns parsed TMDB answers into movie, series and season records, and collects logos and
// alternative names from them. readMovieDetails and readSeriesDetails read their own titles and
// dates and share readCommon, which fills the rest through the genre, cast and image helpers.
// Several fields are looked up under a snake_case name first and a camelCase one second. List
// entries that are not objects are skipped, and absent fields end as a default or an empty
// optional. The functions keep no state between calls; the alias functions add to the caller's
// list.
constexpr qsizetype kMaxCast = 12;

using json::arrayOrEmpty;
using json::optArray;
using json::optNumber;
using json::optText;

// Numbers the details carry (runtimes, counts, seasons) fit an int.
int wholePart(double number) { return int(std::clamp<qint64>(json::wholePart(number), INT_MIN, INT_MAX)); }

std::optional<int> optInt(const QJsonObject& object, const char* field)
{
    // The number is reduced to its whole part and clamped to the range of int. An absent field
    // stays nullopt, so callers can tell it from 0.
    if (const std::optional<double> number = optNumber(object, field))
        return wholePart(*number);
    return std::nullopt;
}

// "A, else B": B is read only when A is absent or null.
std::optional<QString> textOr(const QJsonObject& object, const char* first, const char* second)
{
    if (std::optional<QString> text = optText(object, first))
        return text;
    return optText(object, second);
}

std::optional<int> intOr(const QJsonObject& object, const char* first, const char* second)
{
    if (std::optional<int> number = optInt(object, first))
        return number;
    return optInt(object, second);
}

// Text of white space alone counts as missing, so an entry such as a nameless cast member can be
// dropped with one test.
std::optional<QString> trimmedNonEmpty(std::optional<QString> text)
{
    if (!text)
        return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// Keeps the order of first appearance and compares exactly, so titles that differ only in case
// both stay. Repeats within found are dropped too, as each text is checked against the list as it
// grows.
void addDistinct(QStringList& aliases, const QStringList& found)
{
    for (const QString& text : found)
        if (!aliases.contains(text))
            aliases.append(text);
}

// A template because the two record types are filled through member names they have in common; a
// field added here must exist in both.
template <typename Details>
void readCommon(Details& record, const QJsonObject& details, const QJsonObject& credits, const QJsonObject& externalIds)
{
    record.overview = optText(details, "overview").value_or(QString());
    // The same value is read twice, and the two lists need not line up: an entry with an id but no
    // name adds to genreIds only.
    const QJsonValue genres = details.value(QLatin1String("genres"));
    record.genreNames = parseTmdbGenreNames(genres);
    record.genreIds = parseTmdbGenreIds(genres);
    record.cast = parseTmdbCast(credits.value(QLatin1String("cast")));
    record.backdropUrl = tmdbImageUrl(optText(details, "backdrop_path"), u"w1280");
    record.posterUrl = tmdbImageUrl(optText(details, "poster_path"), u"w500");
    record.rating = optNumber(details, "vote_average");
    record.imdbId = optText(externalIds, "imdb_id");
}

QStringList namesOf(const QList<CastMember>& cast)
{
    QStringList names;
    names.reserve(cast.size());
    for (const CastMember& member : cast)
        names.append(member.name);
    return names;
}

} // namespace

QStringList MovieDetails::castNames() const { return namesOf(cast); }

QStringList SeriesDetails::castNames() const { return namesOf(cast); }

std::optional<QString> tmdbImageUrl(const std::optional<QString>& path, QStringView size)
{
    // A missing or empty path gives no address at all, instead of one that ends at the size
    // folder.
    if (!path || path->isEmpty())
        return std::nullopt;
    // The path is appended directly, with no slash added between it and the size.
    return tmdbImageBase() + QStringLiteral("/t/p/") + size.toString() + *path;
}

// Numbers episodes through the whole series by adding up the episode counts of earlier seasons.
// With 12 and 13 episodes in seasons 1 and 2, the first episode of season 3 gets 12 + 13 + 1 = 26.
QList<AbsoluteEpisodeNumber> absoluteEpisodeNumbers(const SeasonDetails& season, const QList<SeasonSummary>& seasons)
{
    const int number = season.seasonNumber;
    // Specials in season 0 have no place in the running count, and an empty season has nothing to
    // number.
    if (number <= 0 || season.episodes.isEmpty())
        return {};
    int offset = 0;
    for (int earlier = 1; earlier < number; ++earlier) {
        const auto found = std::find_if(seasons.begin(), seasons.end(),
                                        [earlier](const SeasonSummary& s) { return s.seasonNumber == earlier; });
        // One unknown earlier season would shift every number after it, so the answer is an empty
        // list instead of wrong numbers.
        if (found == seasons.end())
            return {};
        offset += found->episodeCount;
    }
    // Sorts a copy, as the season is const and its own order is to stay.
    QList<EpisodeDetails> episodes = season.episodes;
    std::stable_sort(episodes.begin(), episodes.end(), [](const EpisodeDetails& a, const EpisodeDetails& b) {
        return a.episodeNumber < b.episodeNumber;
    });
    QList<AbsoluteEpisodeNumber> numbers;
    numbers.reserve(episodes.size());
    // The position after sorting counts, not episodeNumber itself: episodes 1, 2 and 4 of a first
    // season get 1, 2 and 3.
    for (qsizetype i = 0; i < episodes.size(); ++i)
        numbers.append({episodes.at(i).episodeNumber, offset + int(i) + 1, episodes.at(i).airDate});
    return numbers;
}

QList<CastMember> parseTmdbCast(const QJsonValue& cast)
{
    QList<CastMember> members;
    for (const QJsonValue& entry : arrayOrEmpty(cast, "cast")) {
        // Compares the accepted members, so entries skipped for lack of a name don't use up the
        // twelve places. The first twelve usable ones are taken in the order of the answer.
        if (members.size() >= kMaxCast)
            break;
        if (!entry.isObject())
            continue;
        const QJsonObject object = entry.toObject();
        const std::optional<QString> name = trimmedNonEmpty(optText(object, "name"));
        if (!name)
            continue;
        members.append({*name, trimmedNonEmpty(optText(object, "character")),
                        tmdbImageUrl(optText(object, "profile_path"), u"w185")});
    }
    return members;
}

QList<int> parseTmdbGenreIds(const QJsonValue& genres)
{
    QList<int> ids;
    for (const QJsonValue& entry : arrayOrEmpty(genres, "genres")) {
        const QJsonValue id = entry.toObject().value(QLatin1String("id"));
        // toObject gives an empty object for any other kind of value, so the lookup above is
        // harmless and the type is checked here.
        if (entry.isObject() && id.isDouble())
            ids.append(wholePart(id.toDouble()));
    }
    return ids;
}

QStringList parseTmdbGenreNames(const QJsonValue& genres)
{
    QStringList names;
    for (const QJsonValue& entry : arrayOrEmpty(genres, "genres")) {
        const QJsonValue name = entry.toObject().value(QLatin1String("name"));
        if (entry.isObject() && name.isString() && !name.toString().isEmpty())
            names.append(name.toString());
    }
    return names;
}

SeasonSummary parseTmdbSeason(const QJsonObject& season)
{
    // A season without a number counts as season 1, not 0, which would place it among the
    // specials.
    return {intOr(season, "season_number", "seasonNumber").value_or(1), optText(season, "name").value_or(QString()),
            intOr(season, "episode_count", "episodeCount").value_or(0)};
}

QList<SeasonSummary> parseTmdbSeasons(const QJsonObject& details, SeasonOrder order)
{
    QList<SeasonSummary> numbered;
    QList<SeasonSummary> specials;
    for (const QJsonValue& entry : optArray(details, "seasons")) {
        if (!entry.isObject())
            continue;
        const SeasonSummary season = parseTmdbSeason(entry.toObject());
        // In asAnswered order each season is taken as it comes, specials included. Otherwise
        // positive numbers and season 0 go to separate lists, and a negative number is dropped.
        if (order == SeasonOrder::asAnswered || season.seasonNumber > 0)
            numbered.append(season);
        else if (season.seasonNumber == 0)
            specials.append(season);
    }
    if (order == SeasonOrder::asAnswered)
        return numbered;
    // Stable, so seasons that share a number keep the order of the answer. Specials follow the
    // numbered seasons: 0, 2, 1 becomes 1, 2, 0.
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const SeasonSummary& a, const SeasonSummary& b) { return a.seasonNumber < b.seasonNumber; });
    return numbered + specials;
}

EpisodeDetails parseTmdbEpisode(const QJsonObject& episode)
{
    EpisodeDetails e;
    // The defaults differ: a missing season number reads as 1, a missing episode number as 0.
    // Runtime, still and air date stay empty optionals instead.
    e.seasonNumber = intOr(episode, "season_number", "seasonNumber").value_or(1);
    e.episodeNumber = intOr(episode, "episode_number", "episodeNumber").value_or(0);
    e.name = optText(episode, "name").value_or(QString());
    e.overview = optText(episode, "overview").value_or(QString());
    e.runtimeMinutes = optInt(episode, "runtime");
    e.stillUrl = tmdbImageUrl(textOr(episode, "still_path", "still"), u"w780");
    e.airDate = textOr(episode, "air_date", "airDate");
    return e;
}

SeasonDetails readSeasonDetails(const QJsonObject& season, int requestedSeason)
{
    SeasonDetails details;
    // The season that was asked for stands in when the answer doesn't name its own number.
    details.seasonNumber = intOr(season, "season_number", "seasonNumber").value_or(requestedSeason);
    for (const QJsonValue& entry : optArray(season, "episodes"))
        if (entry.isObject())
            details.episodes.append(parseTmdbEpisode(entry.toObject()));
    return details;
}

MovieDetails readMovieDetails(const QJsonObject& details, const QJsonObject& credits, const QJsonObject& externalIds)
{
    MovieDetails record;
    // A "tv:" id reads a series answer, which names its title "name".
    record.title = textOr(details, "title", "name").value_or(QStringLiteral("Untitled"));
    readCommon(record, details, credits, externalIds);
    record.runtimeMinutes = optInt(details, "runtime");
    record.releaseDate = textOr(details, "release_date", "releaseDate");
    return record;
}

SeriesDetails readSeriesDetails(const QJsonObject& details, const QJsonObject& credits, const QJsonObject& externalIds,
                                SeasonOrder order)
{
    SeriesDetails record;
    record.title = optText(details, "name").value_or(QStringLiteral("Untitled"));
    readCommon(record, details, credits, externalIds);
    // The order goes straight to parseTmdbSeasons, while seasonCount below is read from its own
    // field and may differ from the length of this list.
    record.seasons = parseTmdbSeasons(details, order);
    record.firstAirDate = textOr(details, "first_air_date", "firstAirDate");
    record.seasonCount = intOr(details, "number_of_seasons", "numberOfSeasons");
    return record;
}

std::optional<QString> chooseTitleLogo(const QJsonObject& answer, const QString& languageCode)
{
    const QJsonValue images = answer.value(QLatin1String("images"));
    // Accepts both shapes: the logos inside an "images" object, or directly in the answer.
    const QJsonObject holder = images.isObject() ? images.toObject() : answer;
    struct Candidate {
        QString path;
        // Lower is better; the rank decides before the vote does.
        int rank;
        double vote;
    };
    QList<Candidate> candidates;
    for (const QJsonValue& entry : optArray(holder, "logos")) {
        if (!entry.isObject())
            continue;
        const QJsonObject logo = entry.toObject();
        const QJsonValue path = logo.value(QLatin1String("file_path"));
        // SVG files are passed over whatever the case of their ending, even when that leaves no
        // logo.
        if (!path.isString() || path.toString().isEmpty() || path.toString().toLower().endsWith(QLatin1String(".svg")))
            continue;
        const std::optional<QString> language = optText(logo, "iso_639_1");
        // The requested language comes first, then English, then logos without a language, then
        // the rest. When English is requested it gets rank 0 and rank 1 goes unused.
        const int rank = !language || language->isEmpty()   ? 2
                         : *language == languageCode        ? 0
                         : *language == QLatin1String("en") ? 1
                                                            : 3;
        // A logo without a vote counts as 0, so it loses to a voted one of the same rank.
        candidates.append({path.toString(), rank, optNumber(logo, "vote_average").value_or(0)});
    }
    if (candidates.isEmpty())
        return std::nullopt;
    const Candidate best =
        *std::min_element(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            // With "fr" requested, a French logo with vote 2 beats an English one with vote 9. On
            // equal rank the higher vote wins, and on a full tie min_element returns the first in
            // the answer.
            return a.rank != b.rank ? a.rank < b.rank : a.vote > b.vote;
        });
    return tmdbImageUrl(best.path, u"w500");
}

void addAlternativeTitles(const QJsonObject& answer, QStringList& aliases)
{
    QStringList found;
    // Both lists are read when both are present; one that is missing adds nothing.
    for (const char* list : {"titles", "results"}) {
        for (const QJsonValue& entry : optArray(answer, list)) {
            if (!entry.isObject())
                continue;
            const QJsonObject object = entry.toObject();
            std::optional<QString> text = textOr(object, "title", "name");
            if (!text)
                text = optText(object, "iso_3166_1");
            if (std::optional<QString> trimmed = trimmedNonEmpty(std::move(text)))
                found.append(*trimmed);
        }
    }
    // Merged at the end, so aliases the caller already holds keep their places and new ones
    // follow.
    addDistinct(aliases, found);
}

void addTranslatedTitles(const QJsonObject& answer, QStringList& aliases)
{
    QStringList found;
    for (const QJsonValue& entry : optArray(answer, "translations")) {
        // The title sits one level down, in "data"; an entry without such an object is skipped.
        const QJsonValue data = entry.toObject().value(QLatin1String("data"));
        if (!entry.isObject() || !data.isObject())
            continue;
        const QJsonObject object = data.toObject();
        std::optional<QString> text = textOr(object, "title", "name");
        if (!text)
            text = optText(object, "overview");
        if (std::optional<QString> trimmed = trimmedNonEmpty(std::move(text)))
            found.append(*trimmed);
    }
    addDistinct(aliases, found);
}

} // namespace ostrel
