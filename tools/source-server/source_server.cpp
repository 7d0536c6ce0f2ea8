// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "source_server.h"

#include "support/fake_catalogue_titles.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>

namespace ostrel::tools {

using test::FakeResponse;
using test::RecordedRequest;

namespace {

// Serves a made-up IPTV panel, M3U playlist, XMLTV guide and add-on over one HTTP server. The
// constructor writes film and series names into the shared shape, builds the guide and playlist
// texts once from it, then registers routes whose handlers answer from those texts, from media or
// from small drawn pictures. Clips are made on first need and kept in m_media, so prepareMedia
// only moves that wait ahead of the first request. The playlist and the add-on lead to paths that
// streamAnswer serves without credentials, while the panel's own paths need the user name and
// password.
constexpr int kSegmentCount = 6;
constexpr int kHlsWindow = 3;
constexpr int kAddonTitles = 20;

QByteArray xmlEscaped(const QByteArray& text) { return QString::fromUtf8(text).toHtmlEscaped().toUtf8(); }

// The time is moved to UTC before formatting, which is what makes the fixed +0000 offset true for
// a time in any zone.
QByteArray xmltvTime(const QDateTime& time)
{
    return time.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + " +0000";
}

FakeResponse jsonAnswer(const QJsonObject& object, int status = 200)
{
    return FakeResponse::json(QJsonDocument(object).toJson(QJsonDocument::Compact), status);
}

// Answers a byte range when one is asked for, so players can seek in films.
FakeResponse rangeAnswer(const QByteArray& bytes, const QByteArray& contentType, const RecordedRequest& request)
{
    // The whole file with status 200 is the starting point, and it goes out unchanged when no
    // usable range was asked for.
    FakeResponse response = FakeResponse::text(bytes).withContentType(contentType).withHeader("Accept-Ranges", "bytes");
    // Only a single range fits this pattern. A list such as "bytes=0-1,5-6" does not match and
    // gets the whole file.
    static const QRegularExpression range(QStringLiteral("^bytes=(\\d*)-(\\d*)$"));
    const QRegularExpressionMatch match = range.match(QString::fromLatin1(request.header("Range")).trimmed());
    // "bytes=-" fits the pattern with both numbers missing, so it has to be caught here and
    // treated as no range.
    if (!match.hasMatch() || (match.captured(1).isEmpty() && match.captured(2).isEmpty()))
        return response;
    const qint64 size = bytes.size();
    qint64 first = 0;
    qint64 last = size - 1;
    // A missing first number asks for the end of the file: with 1000 bytes, "bytes=-200" gives 800
    // to 999. Asking for more than the file holds starts at 0.
    if (match.captured(1).isEmpty()) {
        first = std::max<qint64>(0, size - match.captured(2).toLongLong()); // the last n bytes
    } else {
        // An end past the file is cut to the last byte: "bytes=900-5000" of 1000 bytes gives 900
        // to 999.
        first = match.captured(1).toLongLong();
        if (!match.captured(2).isEmpty())
            last = std::min(last, match.captured(2).toLongLong());
    }
    // This also catches "bytes=-0", where first equals size, and an empty file, where last is -1.
    // The 416 answer names the real size so that the client can ask again.
    if (first >= size || first > last) {
        FakeResponse refused = FakeResponse::text({}, 416);
        refused.contentType.clear();
        return refused.withHeader("Content-Range", "bytes */" + QByteArray::number(size));
    }
    // Both ends of the range are inclusive, hence the + 1 in the length: 900 to 999 is 100 bytes.
    response.status = 206;
    response.body = bytes.mid(first, last - first + 1);
    return response.withHeader("Content-Range", "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) +
                                                    '/' + QByteArray::number(size));
}

using Titles = test::CatalogueTitles;

// The first films and series carry the titles of the local metadata catalogue, so that a title
// found there plays from the panel and the playlist.
void nameAsCatalogue(test::FakeXtreamCatalogShape& shape, const QString& filmTag)
{
    const auto named = [](int id) { return test::FakeNamedTitle{Titles::title(id).toUtf8(), Titles::year(id), id}; };
    // A list already filled by the caller is kept as it is, and then the film tag is not applied
    // either.
    if (shape.namedFilms.isEmpty())
        for (int i = 0; i < std::min(shape.vodStreams, Titles::filmCount); ++i) {
            // The loop stops at the smaller of the panel's film count and the catalogue's. Films
            // past that point have no entry here, and makePlaylist falls back to "Film N" for
            // them.
            shape.namedFilms.append(named(Titles::firstFilm + i));
            shape.namedFilms.last().tag = filmTag.toUtf8();
        }
    if (shape.namedSeries.isEmpty())
        for (int i = 0; i < std::min(shape.series, Titles::seriesCount); ++i)
            shape.namedSeries.append(named(Titles::firstSeries + i));
}

// The add-on offers the catalogue's first films and series under the IMDb ids the local
// metadata catalogue knows them by ("tt80" and its id), so that its cards open their titles.
int addonFilms() { return std::min(kAddonTitles, Titles::filmCount); }
int addonSeries() { return std::min(kAddonTitles, Titles::seriesCount); }
// n counts from 1, so n = 1 gives the id of the catalogue's first film. addonNumber does the
// reverse and must change together with this.
QString addonFilmId(int n) { return QStringLiteral("tt80%1").arg(Titles::firstFilm + n - 1); }
QString addonSeriesId(int n) { return QStringLiteral("tt80%1").arg(Titles::firstSeries + n - 1); }
// The number n of an add-on title by its IMDb id, 0 when it offers none.
int addonNumber(const QString& imdb, bool film)
{
    // Stays false when the prefix is missing, and toInt leaves it false when the rest is not a
    // number, so both cases end in the same return of 0.
    bool numeric = false;
    const int id = imdb.startsWith(QLatin1String("tt80")) ? imdb.mid(4).toInt(&numeric) : 0;
    if (!numeric || (film ? !Titles::isFilm(id) : !Titles::isSeries(id)))
        return 0;
    // Catalogue titles past the add-on's own limit are real ids but not on offer, so they give 0
    // as well.
    const int n = id - (film ? Titles::firstFilm : Titles::firstSeries) + 1;
    return n <= (film ? addonFilms() : addonSeries()) ? n : 0;
}

} // namespace

// m_fixtures reads the folder from m_options because the parameter has been moved from by then.
// Members are initialised in the order the class declares them, so m_options has to be declared
// before m_fixtures.
SourceServer::SourceServer(SourceServerOptions options)
    : m_options(std::move(options))
    , m_fixtures(m_options.mediaFolder)
    , m_started(QDateTime::currentDateTimeUtc())
{
    // The port has to be settled before makePlaylist runs, because the playlist text stores full
    // addresses taken from origin().
    if (m_options.port != 0)
        m_http.listenOn(m_options.port);
    // Has to run before the panel is given the shape and before makePlaylist reads the names.
    // Otherwise the titles would differ between them or be missing.
    nameAsCatalogue(m_options.shape, m_options.filmTag);
    m_panel = std::make_unique<test::FakeXtreamPanel>(m_http, m_options.shape, m_options.username, m_options.password);
    m_guide = makeGuide();
    m_playlist = makePlaylist();
    // The panel gets the same text that /guide.xml serves, so both sources show the same
    // programmes.
    m_panel->setGuide(m_guide);

    // These handlers hold a pointer to this object, as do those below, so it must stay at the same
    // address while m_http can still call them.
    for (const char* kind : {"live", "movie", "series", "timeshift"})
        m_http.route("GET", QStringLiteral("/%1/*").arg(QLatin1String(kind)),
                     [this](const RecordedRequest& r) { return streamAnswer(r, true); });
    // The false turns off the credentials check and with it the id checks for films and episodes,
    // since playlist paths carry plain numbers instead of panel ids.
    m_http.route("GET", QStringLiteral("/m3u/*"), [this](const RecordedRequest& r) { return streamAnswer(r, false); });
    m_http.route("GET", QStringLiteral("/catchup/*"),
                 [this](const RecordedRequest& r) { return streamAnswer(r, false); });
    m_http.route("GET", QStringLiteral("/hls/*"), [this](const RecordedRequest& r) { return hlsSegment(r); });
    m_http.route("GET", QStringLiteral("/playlist.m3u"),
                 [this](const RecordedRequest& r) { return playlistAnswer(r); });
    m_http.route("GET", QStringLiteral("/guide.xml"), [this](const RecordedRequest&) {
        return FakeResponse::text(m_guide).withContentType("application/xml; charset=utf-8");
    });
    // Here the compressed file is itself the content, whatever the client accepts. The playlist,
    // in contrast, is compressed only for clients that ask for it.
    m_http.route("GET", QStringLiteral("/guide.xml.gz"), [this](const RecordedRequest&) {
        return FakeResponse::text(test::gzipBytes(m_guide)).withContentType("application/gzip");
    });
    m_http.route("GET", QStringLiteral("/addon/*"), [this](const RecordedRequest& r) { return addonAnswer(r); });
    m_http.route("POST", QStringLiteral("/api/*"), [this](const RecordedRequest& r) { return accountAnswer(r); });
    m_http.route("GET", QStringLiteral("/images/*"), [this](const RecordedRequest& r) { return imageAnswer(r); });
}

// Not needed for correct answers: media() and hlsSegment() make whatever is missing. Calling it
// first keeps the first player from waiting while clips are made.
void SourceServer::prepareMedia()
{
    for (const QString& name : {QStringLiteral("ts"), QStringLiteral("film"), QStringLiteral("episode")})
        media(name);
    if (m_segments.isEmpty())
        m_segments = m_fixtures.hlsSegments(kSegmentCount);
}

// Makes the clip on the first call for a name and returns the stored one after that. Any name
// other than "ts" and "film" gives the episode clip. The reference points into m_media, so use it
// before anything else is inserted there.
const SourceServer::Media& SourceServer::media(const QString& name)
{
    if (const auto it = m_media.constFind(name); it != m_media.constEnd())
        return *it;
    const int seconds = m_options.mediaSeconds;
    Media made;
    if (name == u"ts") {
        made = {test::MediaFixtures::read(m_fixtures.mpegTs(seconds)), "video/mp2t"};
    } else if (name == u"film") {
        // A length of 0 or less means the film takes the common clip length. Episodes below follow
        // the same rule.
        const int film = m_options.filmSeconds > 0 ? m_options.filmSeconds : seconds;
        // English then French audio, so the preferred audio language has a track to pick.
        made = {test::MediaFixtures::read(m_fixtures.mp4TwoAudio(film)), "video/mp4"};
    } else {
        const int episode = m_options.episodeSeconds > 0 ? m_options.episodeSeconds : seconds;
        made = {test::MediaFixtures::read(m_fixtures.episodeWithSubtitles(episode)), "video/mp4"};
    }
    return *m_media.insert(name, made);
}

// /live|movie|series/<user>/<password>/<id>.<ext>, /timeshift/<user>/<password>/<minutes>/<start>/<id>.ts,
// and the playlist's own /m3u/<kind>/<name> and /catchup/<id>.ts without credentials.
FakeResponse SourceServer::streamAnswer(const RecordedRequest& request, bool checkCredentials)
{
    // Dropping the leading slash keeps the first part from being empty: "/live/demo/pw/5.ts"
    // becomes live, demo, pw and 5.ts.
    const QStringList parts = request.path.mid(1).split(QLatin1Char('/'));
    // Playlist paths carry the kind one step later, so "/m3u/movie/3.mp4" gives "movie" and then
    // shares the code for panel films. value() gives an empty string for a missing part, which
    // ends in the 404 at the bottom.
    const QString kind = parts.value(0) == u"m3u" ? parts.value(1) : parts.value(0);
    if (checkCredentials) {
        // Timeshift paths have two more parts, the minutes and the start. They are counted but not
        // used: the same clip is sent for any moment. This size check also makes the indexing of
        // parts below valid.
        const qsizetype expected = kind == u"timeshift" ? 6 : 4;
        if (parts.size() != expected)
            return FakeResponse::text("not found", 404);
        if (parts[1] != m_options.username || parts[2] != m_options.password)
            return FakeResponse::text("Forbidden", 403);
    }
    const QString file = parts.last();
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? file : file.left(dot);
    const QString extension = dot < 0 ? QString() : file.mid(dot + 1);
    const auto& shape = m_options.shape;
    bool numeric = false;
    // Text that is not a number gives 0 here, so numeric has to be tested along with the range
    // wherever the id matters.
    const long long id = stem.toLongLong(&numeric);

    if (kind == u"live" || kind == u"timeshift" || kind == u"catchup") {
        // Channel ids are turned into an index by subtracting the id of channel 0, which relies on
        // the ids being consecutive.
        const long long index = id - test::FakeXtreamCatalog::liveStreamId(0);
        if (!numeric || index < 0 || index >= shape.liveStreams)
            return FakeResponse::text("not found", 404);
        // Only live channels have an HLS form. Timeshift and catch-up go on to the next test,
        // which accepts nothing but .ts.
        if (extension == u"m3u8" && kind == u"live")
            return hlsPlaylist();
        if (extension != u"ts")
            return FakeResponse::text("not found", 404);
        const Media& ts = media(QStringLiteral("ts"));
        return rangeAnswer(ts.bytes, ts.contentType, request);
    }
    if (kind == u"movie") {
        const long long index = id - test::FakeXtreamCatalog::vodStreamId(0);
        // Without credentials the name is not checked, because the playlist and the add-on put a
        // film number counted from 1 here and not a panel id. The extension is not checked in
        // either case.
        if (checkCredentials && (!numeric || index < 0 || index >= shape.vodStreams))
            return FakeResponse::text("not found", 404);
        const Media& film = media(QStringLiteral("film"));
        return rangeAnswer(film.bytes, film.contentType, request);
    }
    if (kind == u"series") {
        if (checkCredentials) {
            // Episode ids are 400000 + series index * 1000 + season * 100 + episode.
            const long long series = (id - 400000) / 1000;
            // For id 401203, the series index is 1203 / 1000 = 1, the remainder 203 gives season
            // 2, and the last two digits give episode 3.
            const int season = int((id % 1000) / 100);
            const int episode = int(id % 100);
            // The test against 400000 is needed because integer division rounds towards zero: for
            // 399101, -899 / 1000 is 0, which would pass as series 0, season 1, episode 1.
            if (!numeric || id < 400000 || series >= shape.series || season < 1 || season > shape.seasonsPerSeries ||
                episode < 1 || episode > shape.episodesPerSeason)
                return FakeResponse::text("not found", 404);
        }
        const Media& episode = media(QStringLiteral("episode"));
        return rangeAnswer(episode.bytes, episode.contentType, request);
    }
    return FakeResponse::text("not found", 404);
}

// A live window that moves one segment a second, so players keep playing as on a real channel.
FakeResponse SourceServer::hlsPlaylist() const
{
    // Each segment lasts one second, so the seconds since the start serve directly as the sequence
    // number: after 10 seconds the window lists 10, 11 and 12. No end tag is written, which is
    // what makes players load the list again.
    const qint64 sequence = m_started.secsTo(QDateTime::currentDateTimeUtc());
    QByteArray text = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n";
    text += "#EXT-X-MEDIA-SEQUENCE:" + QByteArray::number(sequence) + "\n";
    for (qint64 n = sequence; n < sequence + kHlsWindow; ++n) {
        // The numbers keep growing while the segments repeat, so timestamps jump back at each
        // multiple of kSegmentCount. With sequence 5 the list holds 5, 6 and 7, and the mark goes
        // before 6, which hlsSegment maps to the first segment again.
        if (n > 0 && n % kSegmentCount == 0)
            text += "#EXT-X-DISCONTINUITY\n"; // the cut loops back to its start
        text += "#EXTINF:1.000000,\n" + origin().toLatin1() + "/hls/seg" + QByteArray::number(n) + ".ts\n";
    }
    return FakeResponse::text(text).withContentType("application/vnd.apple.mpegurl");
}

FakeResponse SourceServer::hlsSegment(const RecordedRequest& request)
{
    static const QRegularExpression name(QStringLiteral("^/hls/seg(\\d+)\\.ts$"));
    const QRegularExpressionMatch match = name.match(request.path);
    if (!match.hasMatch())
        return FakeResponse::text("not found", 404);
    // Covers a request that comes before prepareMedia has run.
    if (m_segments.isEmpty())
        m_segments = m_fixtures.hlsSegments(kSegmentCount);
    // Besides reporting the failure, this keeps the modulo below from dividing by zero.
    if (m_segments.isEmpty())
        return FakeResponse::text("no segments", 500);
    // With six segments, number 13 gives 13 % 6 = 1, the second file. Numbers that have left the
    // window are still answered, so a slow player does not fail.
    const QString& path = m_segments[qsizetype(match.captured(1).toLongLong() % m_segments.size())];
    // Looking up a new path adds an empty entry, and empty bytes mean the file has not been read
    // yet. The map is shared with media(), whose keys are short names and not paths.
    Media& segment = m_media[path];
    if (segment.bytes.isEmpty())
        segment = {test::MediaFixtures::read(path), "video/mp2t"};
    return FakeResponse::text(segment.bytes).withContentType(segment.contentType);
}

QByteArray SourceServer::makeGuide() const
{
    // m_started is in UTC, so its date and hour can be reused with Qt::UTC. Cutting it to the full
    // hour makes programmes start on the hour and half hour.
    const QDateTime hour = QDateTime(m_started.date(), QTime(m_started.time().hour(), 0), Qt::UTC);
    // Channels past this limit stay in the playlist but have no entry in the guide.
    const int channels = std::min(m_options.guideChannels, m_options.shape.liveStreams);
    static const char* const kShows[] = {"Journal", "Météo", "Documentaire", "Film du soir", "Magazine", "Sport"};
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv generator-info-name=\"source-server\">\n";
    for (int i = 0; i < channels; ++i) {
        // makePlaylist writes the same id as tvg-id. If the two spellings differ, players can no
        // longer match a channel with its programmes.
        const QByteArray id = "channel-" + QByteArray::number(test::FakeXtreamCatalog::liveStreamId(i)) + ".fr";
        out += "<channel id=\"" + id + "\"><display-name>" + xmlEscaped(catalog().liveStreamName(i)) +
               "</display-name></channel>\n";
    }
    for (int i = 0; i < channels; ++i) {
        const QByteArray id = "channel-" + QByteArray::number(test::FakeXtreamCatalog::liveStreamId(i)) + ".fr";
        // The 24 half-hour slots run from two hours before the starting hour to ten hours after
        // it. For a start at 14:20, that is 12:00 to midnight. The past slots give catch-up
        // something to offer.
        for (int slot = -4; slot < 20; ++slot) {
            const QDateTime start = hour.addSecs(qint64(slot) * 1800);
            // Adding 4 keeps the index from going below zero for the earliest slot. Adding i
            // shifts the list by one show per channel: channel 0 begins with "Journal" and channel
            // 1 with "Météo".
            const QByteArray show = kShows[unsigned(i + slot + 4) % 6];
            out += "<programme start=\"" + xmltvTime(start) + "\" stop=\"" + xmltvTime(start.addSecs(1800)) +
                   "\" channel=\"" + id + "\"><title lang=\"fr\">" + xmlEscaped(show) + "</title><desc lang=\"fr\">" +
                   xmlEscaped(show + " sur la chaîne " + QByteArray::number(i + 1)) + "</desc></programme>\n";
        }
    }
    out += "</tv>\n";
    return out;
}

// Channels (every fifth with catch-up, one style after another), films and numbered episodes,
// with the guide named in the header.
QByteArray SourceServer::makePlaylist() const
{
    const QByteArray base = origin().toLatin1();
    const auto& shape = m_options.shape;
    QByteArray out = "#EXTM3U url-tvg=\"" + base + "/guide.xml.gz\"\n";
    for (int i = 0; i < shape.liveStreams; ++i) {
        const QByteArray id = QByteArray::number(test::FakeXtreamCatalog::liveStreamId(i));
        // Channels are dealt out to the groups in turn: with 40 categories, index 41 goes to "Live
        // 2". The max with 1 avoids a modulo by zero when the shape has no categories.
        out += "#EXTINF:-1 tvg-id=\"channel-" + id + ".fr\" tvg-name=\"Channel " + QByteArray::number(i + 1) +
               "\" tvg-logo=\"" + base + "/images/logo-" + id + ".png\" tvg-chno=\"" + QByteArray::number(i + 1) +
               "\" group-title=\"Live " + QByteArray::number(i % std::max(1, shape.liveCategories) + 1) + '"';
        // Indexes 0, 5 and 10 get an address template whose {utc} and {lutc} the player fills in,
        // while 2, 7 and 12 get the "xc" style. Two channels in five therefore have catch-up.
        if (i % 5 == 0)
            out += " catchup=\"default\" catchup-days=\"7\" catchup-source=\"" + base + "/catchup/" + id +
                   ".ts?utc={utc}&lutc={lutc}\"";
        else if (i % 5 == 2)
            out += " catchup=\"xc\" timeshift=\"3\"";
        out += ',' + catalog().liveStreamName(i) + '\n';
        // Odd indexes point to HLS and even ones to a plain transport stream, so the list
        // exercises both. streamAnswer picks between them by this extension.
        out += base + "/m3u/live/" + id + (i % 2 ? ".m3u8" : ".ts") + '\n';
    }
    for (int i = 0; i < shape.vodStreams; ++i) {
        // Films without a catalogue name get a year that repeats every 30: film 1 and film 31 are
        // both from 1990.
        const QByteArray name =
            i < shape.namedFilms.size()
                ? shape.namedFilms[i].name + " (" + QByteArray::number(shape.namedFilms[i].year) + ')' +
                      test::fakeTitleTag(shape.namedFilms[i])
                : "Film " + QByteArray::number(i + 1) + " (" + QByteArray::number(1990 + i % 30) + ')';
        out += "#EXTINF:-1 group-title=\"Movies\" tvg-logo=\"" + base + "/images/poster-film-" +
               QByteArray::number(i + 1) + ".png\"," + name + '\n' + base + "/m3u/movie/" + QByteArray::number(i + 1) +
               ".mp4\n";
    }
    for (int s = 0; s < shape.series; ++s) {
        for (int season = 1; season <= shape.seasonsPerSeries; ++season) {
            for (int episode = 1; episode <= shape.episodesPerSeason; ++episode) {
                // Season 1, episode 3 gives "01E03". The title puts " S" before it, and the
                // address becomes "/m3u/series/1-01E03.mp4" for the first series.
                const QByteArray number = QByteArray::number(season).rightJustified(2, '0') + 'E' +
                                          QByteArray::number(episode).rightJustified(2, '0');
                const QByteArray name =
                    s < shape.namedSeries.size() ? shape.namedSeries[s].name : "Serie " + QByteArray::number(s + 1);
                out += "#EXTINF:-1 group-title=\"Series\"," + name + " S" + number + '\n' + base + "/m3u/series/" +
                       QByteArray::number(s + 1) + '-' + number + ".mp4\n";
            }
        }
    }
    return out;
}

FakeResponse SourceServer::playlistAnswer(const RecordedRequest& request) const
{
    FakeResponse response = FakeResponse::text(m_playlist).withContentType("audio/x-mpegurl; charset=utf-8");
    const QList<QByteArray> encodings = request.header("Accept-Encoding").toLower().split(',');
    // Each entry has to be exactly "gzip" after trimming. One with a weight, such as "gzip;q=0.5",
    // does not count, and neither does a missing header: both get the plain text.
    const bool gzip =
        std::any_of(encodings.begin(), encodings.end(), [](const QByteArray& e) { return e.trimmed() == "gzip"; });
    return gzip ? response.withGzip() : response;
}

// Used both for /addon/manifest.json and inside the account's collection, so an import by either
// way gives the same add-on.
QByteArray SourceServer::addonManifest() const
{
    const QJsonObject manifest{
        {QStringLiteral("id"), QStringLiteral("org.ostrel.local")},
        {QStringLiteral("version"), QStringLiteral("1.0.0")},
        {QStringLiteral("name"), QStringLiteral("Ostrel local add-on")},
        {QStringLiteral("description"), QStringLiteral("Films and series served on this machine")},
        {QStringLiteral("resources"), QJsonArray{QStringLiteral("catalog"), QStringLiteral("stream")}},
        {QStringLiteral("types"), QJsonArray{QStringLiteral("movie"), QStringLiteral("series")}},
        {QStringLiteral("idPrefixes"), QJsonArray{QStringLiteral("tt")}},
        {QStringLiteral("catalogs"), QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("movie")},
                                                            {QStringLiteral("id"), QStringLiteral("local-films")},
                                                            {QStringLiteral("name"), QStringLiteral("Local films")}},
                                                QJsonObject{{QStringLiteral("type"), QStringLiteral("series")},
                                                            {QStringLiteral("id"), QStringLiteral("local-series")},
                                                            {QStringLiteral("name"), QStringLiteral("Local series")}}}},
    };
    return QJsonDocument(manifest).toJson(QJsonDocument::Compact);
}

// /addon/manifest.json, /addon/catalog/<type>/<id>.json and /addon/stream/<type>/<id>.json.
FakeResponse SourceServer::addonAnswer(const RecordedRequest& request) const
{
    const QString base = origin();
    const QStringList parts = request.path.mid(QStringLiteral("/addon/").size()).split(QLatin1Char('/'));
    if (parts == QStringList{QStringLiteral("manifest.json")})
        return FakeResponse::json(addonManifest());
    if (parts.size() != 3 || !parts[2].endsWith(QLatin1String(".json")))
        return FakeResponse::text("not found", 404);
    const QString type = parts[1];
    // The test above has made sure of the ".json" ending, so exactly those five characters go.
    const QString id = parts[2].chopped(5);
    if (parts[0] == u"catalog") {
        const bool films = type == u"movie" && id == u"local-films";
        // Type and id have to belong together: "movie" with "local-series" is a 404.
        if (!films && !(type == u"series" && id == u"local-series"))
            return FakeResponse::text("not found", 404);
        QJsonArray metas;
        for (int n = 1; n <= (films ? addonFilms() : addonSeries()); ++n) {
            const QString metaId = films ? addonFilmId(n) : addonSeriesId(n);
            // Inside this loop id is the catalogue's number and hides the text id taken from the
            // path.
            const int id = (films ? Titles::firstFilm : Titles::firstSeries) + n - 1;
            // The rating is made from n and lies between 5.0 and 8.9: n = 7 gives 8.7 and n = 20
            // gives 5.0. The poster address contains "poster", which is what makes imageAnswer
            // draw it upright.
            metas.append(QJsonObject{
                {QStringLiteral("id"), metaId},
                {QStringLiteral("type"), type},
                {QStringLiteral("name"), Titles::title(id)},
                {QStringLiteral("poster"), base + QStringLiteral("/images/poster-%1.png").arg(metaId)},
                {QStringLiteral("description"), QStringLiteral("Made on this machine.")},
                {QStringLiteral("year"), Titles::year(id)},
                {QStringLiteral("imdbRating"), QStringLiteral("%1.%2").arg(5 + n % 4).arg(n % 10)},
            });
        }
        return jsonAnswer({{QStringLiteral("metas"), metas}});
    }
    if (parts[0] != u"stream")
        return FakeResponse::text("not found", 404);
    // Film ids stand alone; episodes are "<series id>:<season>:<episode>".
    const QStringList pieces = id.split(QLatin1Char(':'));
    const bool film = type == u"movie";
    // split() gives at least one piece even for an empty id, so pieces[0] exists. A type other
    // than "movie" is looked up as a series here, and the branches below then check the type
    // itself.
    const int n = addonNumber(pieces[0], film);
    QJsonArray streams;
    if (film && pieces.size() == 1 && n > 0) {
        const QString url = base + QStringLiteral("/m3u/movie/%1.mp4").arg(n);
        streams.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("Local 1080p")},
                                   {QStringLiteral("title"), QStringLiteral("Local film %1\n1.2 GB").arg(n)},
                                   {QStringLiteral("url"), url}});
        // Both entries lead to the same file. Only the labels differ, so there is a choice of
        // quality to show without making a second clip.
        streams.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("Local 720p")},
                                   {QStringLiteral("title"), QStringLiteral("Local film %1\n700 MB").arg(n)},
                                   {QStringLiteral("url"), url}});
    } else if (type == u"series" && pieces.size() == 3 && n > 0) {
        // Season and episode are copied from the request without a check: ":1:2" after the series
        // id gives "S1E2" and a path ending in "-1-2.mp4". streamAnswer sends the episode clip for
        // any such name.
        streams.append(QJsonObject{
            {QStringLiteral("name"), QStringLiteral("Local 1080p")},
            {QStringLiteral("title"), QStringLiteral("S%1E%2").arg(pieces[1], pieces[2])},
            {QStringLiteral("url"), base + QStringLiteral("/m3u/series/%1-%2-%3.mp4").arg(n).arg(pieces[1], pieces[2])},
        });
    }
    // An unknown title gives status 200 with an empty list, not an error.
    return jsonAnswer({{QStringLiteral("streams"), streams}});
}

// The add-on account service: POST /api/login and /api/addonCollectionGet.
FakeResponse SourceServer::accountAnswer(const RecordedRequest& request)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
    // The body is checked before the path, so a bad body sent to an unknown address gets 400 and
    // not 404.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return jsonAnswer({{QStringLiteral("error"), QStringLiteral("Bad request body")}}, 400);
    const QJsonObject body = document.object();
    if (request.path == u"/api/login") {
        // A refused login has status 200 with an "error" field, so a client has to look in the
        // body and not only at the status.
        if (body.value(QStringLiteral("email")).toString() != m_options.addonAccountEmail ||
            body.value(QStringLiteral("password")).toString() != m_options.password)
            return jsonAnswer({{QStringLiteral("error"), QStringLiteral("Wrong email or password")}});
        const QString key = QString::fromLatin1(QByteArray::number(QRandomGenerator::system()->generate64(), 16) +
                                                QByteArray::number(QRandomGenerator::system()->generate64(), 16));
        // Another login adds a key and leaves earlier ones in place, so several clients can hold a
        // session at once.
        m_authKeys.insert(key, m_options.addonAccountEmail);
        return jsonAnswer({{QStringLiteral("result"),
                            QJsonObject{{QStringLiteral("authKey"), key},
                                        {QStringLiteral("user"),
                                         QJsonObject{{QStringLiteral("email"), m_options.addonAccountEmail}}}}}});
    }
    if (request.path == u"/api/addonCollectionGet") {
        if (!m_authKeys.contains(body.value(QStringLiteral("authKey")).toString()))
            return jsonAnswer({{QStringLiteral("error"), QStringLiteral("Session not found")}});
        const QJsonObject manifest = QJsonDocument::fromJson(addonManifest()).object();
        const QJsonArray addons{
            QJsonObject{{QStringLiteral("transportUrl"), addonUrl()}, {QStringLiteral("manifest"), manifest}},
            // An address the app cannot use: it leaves it out of the import.
            QJsonObject{
                {QStringLiteral("transportUrl"), QStringLiteral("ftp://127.0.0.1/manifest.json")},
                {QStringLiteral("manifest"), QJsonObject{{QStringLiteral("id"), QStringLiteral("org.ostrel.ftp")},
                                                         {QStringLiteral("name"), QStringLiteral("Unusable")}}}},
        };
        return jsonAnswer({{QStringLiteral("result"), QJsonObject{{QStringLiteral("addons"), addons}}}});
    }
    return FakeResponse::text("not found", 404);
}

// Small pictures, one plain colour per name, for logos and posters.
FakeResponse SourceServer::imageAnswer(const RecordedRequest& request) const
{
    if (!request.path.endsWith(QLatin1String(".png")))
        return FakeResponse::text("not found", 404);
    // The hash only serves to turn a path into a colour: the same path gives the same colour in
    // every run, with nothing to store.
    const QByteArray digest = QCryptographicHash::hash(request.path.toUtf8(), QCryptographicHash::Sha1);
    const bool poster = request.path.contains(QLatin1String("poster"));
    QImage image(poster ? QSize(120, 180) : QSize(96, 96), QImage::Format_RGB32);
    // A plain char may be signed, and QColor needs values from 0 to 255, so each byte is cast to
    // quint8 first.
    image.fill(QColor(quint8(digest[0]), quint8(digest[1]), quint8(digest[2])));
    // A white band fills the top quarter: 45 of 180 rows on a poster and 24 of 96 on a logo.
    for (int y = 0; y < image.height() / 4; ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return FakeResponse::text(png).withContentType("image/png");
}

} // namespace ostrel::tools
