// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "tmdb_fixtures.h"

#include "support/fake_catalogue_titles.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace ostrel::tools {

using test::FakeResponse;
using test::RecordedRequest;

namespace {

using Titles = test::CatalogueTitles;
// Film ids form one run from kFirstFilm to kFirstFilm + kFilmCount - 1, and series ids do the same
// from kFirstSeries. listOf() walks those runs by offset, while single lookups go through isFilm()
// and isSeries().
constexpr int kFilmCount = Titles::filmCount;
constexpr int kSeriesCount = Titles::seriesCount;
constexpr int kFirstFilm = Titles::firstFilm;
constexpr int kFirstSeries = Titles::firstSeries;

// Character names of the cast.
const char* const kNouns[] = {"Harbour", "Lantern", "Orchard",  "Signal", "Meridian", "Glacier",
                              "Compass", "Archive", "Tideline", "Aviary", "Quarry",   "Lighthouse"};
// Both name tables have twelve entries, and credits() indexes them with % 12. Changing the length
// of either one means changing that divisor too, or the index can run past the end.
const char* const kPeople[] = {"Ada Brennan", "Tomas Ilves", "Mira Castell", "Jonah Vey",
                               "Lena Okafor", "Rafael Sund", "Ines Marlow",  "Oskar Threll",
                               "Nadia Kerem", "Pavel Drozd", "Clara Nyman",  "Emile Fauve"};
// The genre of a title is entry id % 3, so the French table must keep the same order and length.
// Otherwise the name would change meaning with the language of the request.
const QJsonArray kGenres{
    QJsonObject{{QStringLiteral("id"), 18}, {QStringLiteral("name"), QStringLiteral("Drama")}},
    QJsonObject{{QStringLiteral("id"), 35}, {QStringLiteral("name"), QStringLiteral("Comedy")}},
    QJsonObject{{QStringLiteral("id"), 878}, {QStringLiteral("name"), QStringLiteral("Science Fiction")}}};
// The names the service gives for a French request.
const QJsonArray kFrenchGenres{
    QJsonObject{{QStringLiteral("id"), 18}, {QStringLiteral("name"), QStringLiteral("Drame")}},
    QJsonObject{{QStringLiteral("id"), 35}, {QStringLiteral("name"), QStringLiteral("Comédie")}},
    QJsonObject{{QStringLiteral("id"), 878}, {QStringLiteral("name"), QStringLiteral("Science-Fiction")}}};

bool isFilm(int id) { return Titles::isFilm(id); }
bool isSeries(int id) { return Titles::isSeries(id); }
// The language is English unless asked for. Several callers pass true whatever the request says,
// because they need the French title itself.
QString titleOf(int id, bool french = false) { return Titles::title(id, french); }
int seasonsOf(int id) { return Titles::seasons(id); }
int episodesOf(int id, int season) { return Titles::episodes(id, season); }

// Builds names such as "/poster12-2.png" from ("poster", 12, 2); an extra of 0 leaves out the
// suffix. The result has to fit the file pattern in tmdbAnswer(), and the kind word also decides
// the shape that image() draws.
QString picture(const char* kind, int id, int extra = 0)
{
    return QStringLiteral("/%1%2%3.png")
        .arg(QLatin1String(kind))
        .arg(id)
        .arg(extra ? QStringLiteral("-%1").arg(extra) : QString());
}

// The fields that list entries and details share.
QJsonObject summary(int id, bool french)
{
    const bool film = isFilm(id);
    const QString title = titleOf(id, french);
    // The month runs from 1 to 12 and is padded to two digits, so an id with id % 12 == 4 gives
    // "05".
    const QString date = QStringLiteral("%1-%2-15").arg(Titles::year(id)).arg(1 + id % 12, 2, 10, QLatin1Char('0'));
    // The numbers are worked out from the id, so a title has the same values in each answer. Id
    // 1234, for example, gets a vote average of 5.0 + 34 / 10.0 = 8.4, a vote count of 100 + 334 =
    // 434, a popularity of 766 and genre entry 1. Dividing by 10.0 rather than 10 keeps the
    // decimals.
    QJsonObject out{
        {QStringLiteral("id"), id},
        {QStringLiteral("overview"), french ? QStringLiteral("Une histoire inventée pour essayer l’application.")
                                            : QStringLiteral("A story made up to try the app with.")},
        {QStringLiteral("poster_path"), picture("poster", id)},
        {QStringLiteral("backdrop_path"), picture("backdrop", id)},
        {QStringLiteral("vote_average"), 5.0 + (id % 40) / 10.0},
        {QStringLiteral("vote_count"), 100 + id % 900},
        {QStringLiteral("popularity"), 1000.0 - id % 1000},
        {QStringLiteral("genre_ids"), QJsonArray{kGenres[id % 3].toObject().value(QStringLiteral("id"))}},
        {QStringLiteral("original_language"), id % 4 == 0 ? QStringLiteral("fr") : QStringLiteral("en")},
        {QStringLiteral("adult"), false},
    };
    // Films and series use different keys for the same facts: title and release_date against name
    // and first_air_date. A client can tell the two apart by them even where media_type is absent.
    if (film) {
        out.insert(QStringLiteral("title"), title);
        // The original title ignores the request language. It uses the same id % 4 test as
        // original_language, so a title marked "fr" also has its French title here.
        out.insert(QStringLiteral("original_title"), titleOf(id, id % 4 == 0));
        out.insert(QStringLiteral("release_date"), date);
    } else {
        out.insert(QStringLiteral("name"), title);
        out.insert(QStringLiteral("original_name"), titleOf(id, id % 4 == 0));
        out.insert(QStringLiteral("first_air_date"), date);
    }
    return out;
}

// Starts from the list entry and adds what only a full record has, so lists and details cannot
// disagree on shared fields. Expects an id that the caller has already checked.
QJsonObject details(int id, bool french, bool withImages)
{
    QJsonObject out = summary(id, french);
    // A full record carries whole genre objects in place of bare ids. Both are picked with id % 3,
    // so they name the same genre.
    out.remove(QStringLiteral("genre_ids"));
    out.insert(QStringLiteral("genres"), QJsonArray{(french ? kFrenchGenres : kGenres)[id % 3]});
    out.insert(QStringLiteral("tagline"),
               french ? QStringLiteral("Rien n’est vrai.") : QStringLiteral("None of it is true."));
    out.insert(QStringLiteral("status"), QStringLiteral("Released"));
    if (isFilm(id)) {
        out.insert(QStringLiteral("runtime"), 85 + id % 60);
        // The find route cuts off the four characters "tt80" and reads the rest as the id. This
        // format, the one in external_ids and that parser must change together.
        out.insert(QStringLiteral("imdb_id"), QStringLiteral("tt80%1").arg(id));
    } else {
        QJsonArray seasons;
        // Seasons count from 1, with ids of id * 10 + s: season 2 of series 1234 is 12342.
        // season() repeats the formulas for the id and the year, so a season looks the same from
        // both places. Ids stay distinct between neighbouring series up to ten seasons.
        for (int s = 1; s <= seasonsOf(id); ++s)
            seasons.append(QJsonObject{
                {QStringLiteral("id"), id * 10 + s},
                {QStringLiteral("season_number"), s},
                {QStringLiteral("name"), (french ? QStringLiteral("Saison %1") : QStringLiteral("Season %1")).arg(s)},
                {QStringLiteral("episode_count"), episodesOf(id, s)},
                {QStringLiteral("air_date"), QStringLiteral("%1-09-01").arg(2010 + s + id % 8)},
                {QStringLiteral("poster_path"), picture("poster", id, s)}});
        out.insert(QStringLiteral("seasons"), seasons);
        out.insert(QStringLiteral("number_of_seasons"), seasonsOf(id));
        out.insert(QStringLiteral("episode_run_time"), QJsonArray{40 + id % 20});
    }
    // The two logos differ in language, votes and file name; the "-2" suffix gives the French one
    // its own picture. Posters and backdrops are present but empty, so a client must cope with
    // empty lists.
    if (withImages)
        out.insert(QStringLiteral("images"),
                   QJsonObject{{QStringLiteral("logos"),
                                QJsonArray{QJsonObject{{QStringLiteral("file_path"), picture("logo", id)},
                                                       {QStringLiteral("iso_639_1"), QStringLiteral("en")},
                                                       {QStringLiteral("vote_average"), 5.4},
                                                       {QStringLiteral("vote_count"), 4},
                                                       {QStringLiteral("width"), 500},
                                                       {QStringLiteral("height"), 200}},
                                           QJsonObject{{QStringLiteral("file_path"), picture("logo", id, 2)},
                                                       {QStringLiteral("iso_639_1"), QStringLiteral("fr")},
                                                       {QStringLiteral("vote_average"), 5.2},
                                                       {QStringLiteral("vote_count"), 2},
                                                       {QStringLiteral("width"), 500},
                                                       {QStringLiteral("height"), 200}}}},
                               {QStringLiteral("posters"), QJsonArray()},
                               {QStringLiteral("backdrops"), QJsonArray()}});
    return out;
}

QJsonObject credits(int id)
{
    QJsonArray cast;
    for (int i = 0; i < 5; ++i) {
        // Steps of 5 through 12 people never repeat within five turns, because 5 and 12 share no
        // factor. Id 1234 starts at 10 and picks 10, 3, 8, 1 and 6.
        const int person = (id + i * 5) % 12;
        cast.append(QJsonObject{
            {QStringLiteral("id"), 7000 + person},
            {QStringLiteral("name"), QLatin1String(kPeople[person])},
            {QStringLiteral("character"), QStringLiteral("%1 %2").arg(QLatin1String(kNouns[(id + i) % 12])).arg(i + 1)},
            {QStringLiteral("profile_path"), picture("person", 7000 + person)},
            {QStringLiteral("order"), i}});
    }
    // The director's id lies between 7100 and 7111, apart from the cast ids of 7000 to 7011, so a
    // lookup by id cannot mix the two.
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("cast"), cast},
        {QStringLiteral("crew"), QJsonArray{QJsonObject{{QStringLiteral("id"), 7100 + id % 12},
                                                        {QStringLiteral("name"), QLatin1String(kPeople[(id + 3) % 12])},
                                                        {QStringLiteral("job"), QStringLiteral("Director")},
                                                        {QStringLiteral("department"), QStringLiteral("Directing")}}}}};
}

// Does not check the number itself; tmdbAnswer() refuses seasons outside the series before
// calling.
QJsonObject season(int id, int number, bool french)
{
    QJsonArray episodes;
    // Episode 3 of season 2 of series 1234 gets the id 1234203, which also names its still
    // picture. The digits keep apart up to 99 episodes a season and nine seasons. The episode
    // number is also the day in September, so dates are real only up to episode 30.
    for (int e = 1; e <= episodesOf(id, number); ++e)
        episodes.append(QJsonObject{
            {QStringLiteral("id"), id * 1000 + number * 100 + e},
            {QStringLiteral("season_number"), number},
            {QStringLiteral("episode_number"), e},
            {QStringLiteral("name"), (french ? QStringLiteral("Épisode %1") : QStringLiteral("Chapter %1")).arg(e)},
            {QStringLiteral("overview"), french ? QStringLiteral("La suite.") : QStringLiteral("What happens next.")},
            {QStringLiteral("still_path"), picture("still", id * 1000 + number * 100 + e)},
            {QStringLiteral("air_date"),
             QStringLiteral("%1-09-%2").arg(2010 + number + id % 8).arg(e, 2, 10, QLatin1Char('0'))},
            {QStringLiteral("runtime"), 40 + e},
            {QStringLiteral("vote_average"), 7.0 + e / 10.0}});
    return {{QStringLiteral("id"), id * 10 + number},
            {QStringLiteral("season_number"), number},
            {QStringLiteral("name"), (french ? QStringLiteral("Saison %1") : QStringLiteral("Season %1")).arg(number)},
            {QStringLiteral("episodes"), episodes}};
}

// Puts the whole list on a single page, and total_pages stays 1 even when the list is empty.
QJsonObject page(const QJsonArray& results)
{
    return {{QStringLiteral("page"), 1},
            {QStringLiteral("results"), results},
            {QStringLiteral("total_pages"), 1},
            {QStringLiteral("total_results"), results.size()}};
}

// An empty search means no filter, so callers that got a blank search text must not pass it on.
QJsonArray listOf(bool films, bool series, bool french, const QString& search = {})
{
    QJsonArray out;
    const auto add = [&](int id, const char* type) {
        QJsonObject entry = summary(id, french);
        // Matches against both titles whatever the request language, so a French title is also
        // found by an English request. A hit in either one is enough.
        if (!search.isEmpty() && !titleOf(id).contains(search, Qt::CaseInsensitive) &&
            !titleOf(id, true).contains(search, Qt::CaseInsensitive))
            return;
        // media_type is added only here, so entries built straight from summary(), as in the find
        // route, do not have it.
        entry.insert(QStringLiteral("media_type"), QLatin1String(type));
        out.append(entry);
    };
    // Runs to the longer of the two counts and guards each kind by its own count. Films and series
    // therefore alternate until the shorter run ends, and no id beyond a run is used.
    for (int i = 0; i < std::max(kFilmCount, kSeriesCount); ++i) {
        if (films && i < kFilmCount)
            add(kFirstFilm + i, "movie");
        if (series && i < kSeriesCount)
            add(kFirstSeries + i, "tv");
    }
    return out;
}

FakeResponse answer(const QJsonObject& object)
{
    return FakeResponse::json(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The failure is told twice, in the JSON body and by HTTP status 404, for clients that read
// either.
FakeResponse notFound()
{
    return FakeResponse::json(
        R"({"success":false,"status_code":34,"status_message":"The resource you requested could not be found."})", 404);
}

// Draws the picture from its path alone, so the same path gives the same image on each request.
// The digest covers the size part too: one file asked for in two sizes gets other colours but the
// same pixel dimensions.
FakeResponse image(const QString& path)
{
    const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1);
    const bool tall = path.contains(QLatin1String("poster")) || path.contains(QLatin1String("person"));
    const bool logo = path.contains(QLatin1String("logo"));
    // Only logos need an alpha channel; without it the transparent fill below would be lost.
    QImage picture(tall   ? QSize(100, 150)
                   : logo ? QSize(250, 100)
                          : QSize(192, 108),
                   logo ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // The casts matter because char may be signed, and a negative value is not a valid colour
    // part. On a logo the band is all that shows: rows 33 to 65 and columns 31 to 217 of 250 by
    // 100.
    picture.fill(logo ? QColor(Qt::transparent) : QColor(quint8(digest[0]), quint8(digest[1]), quint8(digest[2])));
    // A band across the middle, so pictures read as something other than a flat fill.
    for (int y = picture.height() / 3; y < picture.height() * 2 / 3; ++y)
        for (int x = picture.width() / 8; x < picture.width() * 7 / 8; ++x)
            picture.setPixelColor(x, y, QColor(255 - quint8(digest[0]), 255 - quint8(digest[1]), 220));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix to tell it from.
    picture.save(&buffer, "PNG");
    return FakeResponse::text(png).withContentType("image/png");
}

} // namespace

// Tries pictures first, then the catalogue routes by first path segment and segment count. A
// request that fits no route falls through to the 404 at the end.
FakeResponse tmdbAnswer(const RecordedRequest& request, const QString&)
{
    if (request.path.startsWith(QLatin1String("/t/p/"))) {
        // Anchored at both ends: "/t/p/w500/poster12-2.png" passes, while another suffix or a
        // capital letter gets a plain text 404. Being static, it is compiled once.
        static const QRegularExpression file(QStringLiteral("^/t/p/(w\\d+|original)/[a-z]+\\d+(-\\d+)?\\.png$"));
        return file.match(request.path).hasMatch() ? image(request.path) : FakeResponse::text("not found", 404);
    }
    // Accepts "fr" as well as "fr-FR"; a request without a language gets English.
    const bool french = request.query.queryItemValue(QStringLiteral("language")).startsWith(QLatin1String("fr"));
    const bool images =
        request.query.queryItemValue(QStringLiteral("append_to_response")).contains(QLatin1String("images"));
    // Cuts six characters without checking them, so the path is taken to start with "/tmdb/".
    // "/tmdb/tv/7/season/2" becomes tv, 7, season, 2.
    const QStringList parts = request.path.mid(QStringLiteral("/tmdb/").size()).split(QLatin1Char('/'));
    const QString head = parts.value(0);

    // The third segment must be there but its value is not read.
    if (head == u"trending" && parts.size() == 3) {
        const QString kind = parts[1];
        // Each kind is left out only when the other is asked for by name, so a word such as "all"
        // gives both.
        return answer(page(listOf(kind != u"tv", kind != u"movie", french)));
    }
    if (head == u"search" && parts.size() == 2) {
        const QString words = request.queryValue(QStringLiteral("query")).trimmed();
        const QString kind = parts[1];
        // Stops here because listOf() would take empty words as no filter and return the whole
        // catalogue.
        if (words.isEmpty())
            return answer(page({}));
        QJsonArray results = listOf(kind != u"tv", kind != u"movie", french, words);
        return answer(page(results));
    }
    // The demo list: every title, public domain by the story of this server.
    if (head == u"list" && parts.size() == 2)
        return answer({{QStringLiteral("id"), parts[1]}, {QStringLiteral("items"), listOf(true, true, french)}});
    // Only IMDb ids are looked up; this server's are "tt80" followed by the title's id.
    if (head == u"find" && parts.size() == 2) {
        if (request.queryValue(QStringLiteral("external_source")) != u"imdb_id")
            return notFound();
        const QString imdb = parts[1];
        bool numeric = false;
        // "tt801234" gives 1234. With another prefix, or nothing after it, numeric stays false and
        // both lists come back empty, as a normal answer rather than a 404.
        const int id = imdb.startsWith(QLatin1String("tt80")) ? imdb.mid(4).toInt(&numeric) : 0;
        QJsonArray films;
        QJsonArray series;
        if (numeric && isFilm(id))
            films.append(summary(id, french));
        if (numeric && isSeries(id))
            series.append(summary(id, french));
        return answer({{QStringLiteral("movie_results"), films}, {QStringLiteral("tv_results"), series}});
    }
    if ((head == u"movie" || head == u"tv") && parts.size() >= 2) {
        const bool film = head == u"movie";
        // Has to come before the number check, which would refuse these words as ids. Both give
        // the same list in the same order.
        if (parts[1] == u"popular" || parts[1] == u"top_rated")
            return answer(page(listOf(film, !film, french)));
        bool numeric = false;
        const int id = parts[1].toInt(&numeric);
        // The id must belong to the kind in the path, so a film id under "tv" is not found. The
        // routes below rely on this check.
        if (!numeric || (film ? !isFilm(id) : !isSeries(id)))
            return notFound();
        const QString what = parts.value(2);
        if (parts.size() == 2)
            return answer(details(id, french, images));
        if (parts.size() == 3 && what == u"credits")
            return answer(credits(id));
        if (parts.size() == 3 && what == u"external_ids")
            return answer({{QStringLiteral("id"), id}, {QStringLiteral("imdb_id"), QStringLiteral("tt80%1").arg(id)}});
        // Takes the images out of a full record, so this route and append_to_response give the
        // same logos.
        if (parts.size() == 3 && what == u"images")
            return answer(details(id, french, true).value(QStringLiteral("images")).toObject());
        if (parts.size() == 3 && what == u"alternative_titles") {
            // The short title is the English one without its first four characters, which would
            // turn "The Lantern" into "Lantern".
            const QJsonArray titles{QJsonObject{{QStringLiteral("iso_3166_1"), QStringLiteral("FR")},
                                                {QStringLiteral("title"), titleOf(id, true)},
                                                {QStringLiteral("type"), QString()}},
                                    QJsonObject{{QStringLiteral("iso_3166_1"), QStringLiteral("US")},
                                                {QStringLiteral("title"), titleOf(id).mid(4)},
                                                {QStringLiteral("type"), QStringLiteral("short")}}};
            // The list is keyed "titles" for films and "results" for series.
            return answer(
                {{QStringLiteral("id"), id}, {film ? QStringLiteral("titles") : QStringLiteral("results"), titles}});
        }
        if (parts.size() == 3 && what == u"translations") {
            const QString nameKey = film ? QStringLiteral("title") : QStringLiteral("name");
            return answer(
                {{QStringLiteral("id"), id},
                 {QStringLiteral("translations"),
                  QJsonArray{QJsonObject{
                      {QStringLiteral("iso_639_1"), QStringLiteral("fr")},
                      {QStringLiteral("iso_3166_1"), QStringLiteral("FR")},
                      {QStringLiteral("name"), QStringLiteral("Français")},
                      {QStringLiteral("english_name"), QStringLiteral("French")},
                      {QStringLiteral("data"), QJsonObject{{nameKey, titleOf(id, true)},
                                                           {QStringLiteral("overview"),
                                                            summary(id, true).value(QStringLiteral("overview"))}}}}}}});
        }
        if (!film && parts.size() == 4 && what == u"season") {
            const int number = parts[3].toInt(&numeric);
            // Seasons start at 1, so 0 is refused like a number past the last season.
            if (!numeric || number < 1 || number > seasonsOf(id))
                return notFound();
            return answer(season(id, number, french));
        }
    }
    return notFound();
}

} // namespace ostrel::tools
