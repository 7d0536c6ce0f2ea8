// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "support/fake_xtream_catalog.h"

#include <QString>

namespace ostrel::test {

namespace {

// JSON text of a UTF-8 string; with `escapeNonAscii` letters past ASCII are written \uXXXX.
void appendJsonText(QByteArray& out, const QByteArray& utf8, bool escapeNonAscii = false)
{
    out += '"';
    // Bytes are copied as they come here, so a UTF-8 letter such as é stays two bytes. Quotes and
    // backslashes get a backslash in front, because either one would otherwise end the string
    // early or change the character after it.
    if (!escapeNonAscii) {
        for (const char c : utf8) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
    } else {
        const QString text = QString::fromUtf8(utf8);
        for (const QChar c : text) {
            if (c == u'"' || c == u'\\') {
                out += '\\';
                out += char(c.unicode());
            } else if (c.unicode() < 0x80) {
                out += char(c.unicode());
            } else {
                // The escape needs exactly four hex digits: é is 0xe9, and the padding turns "e9"
                // into "00e9".
                out += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
            }
        }
    }
    out += '"';
}

// Callers pass `swapped` for fields that are normally numbers and `!swapped` for fields that are
// normally texts, so one flag flips both kinds: 5 becomes "5" in the first and "5" becomes 5 in
// the second.
void appendNumber(QByteArray& out, long long value, bool asText)
{
    if (asText)
        out += '"' + QByteArray::number(value) + '"';
    else
        out += QByteArray::number(value);
}

// The callback writes straight into the growing buffer, which spares a temporary array per element
// in very long lists. A count of zero or less gives "[]".
template <typename Append> QByteArray list(int count, Append append)
{
    QByteArray out("[");
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out += ',';
        append(out, i);
    }
    out += ']';
    return out;
}

} // namespace

// The seed acts through mix() alone, so it changes the category and the word drawn for an element.
// Ids, counts and the punctuation added to names depend on the index and the shape.
FakeXtreamCatalog::FakeXtreamCatalog(FakeXtreamCatalogShape shape, unsigned seed)
    : m_shape(shape)
    , m_seed(seed)
{
}

// Unsigned arithmetic wraps by definition, so overflow in these products is well defined and
// repeatable. The salt keeps draws for the same index apart: 1, 2 and 3 pick live, film and series
// categories, 7 picks the word in a name.
unsigned FakeXtreamCatalog::mix(unsigned index, unsigned salt) const
{
    unsigned x = index * 2654435761u ^ (m_seed + salt) * 40503u;
    // The shifts carry high bits down into the low ones. Callers reduce the result by a small
    // modulus, where low bits count most.
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    return x;
}

QByteArray FakeXtreamCatalog::nameFor(const char* prefix, int index) const
{
    // The word count must agree with the `% 8` below.
    static const char* const kWords[] = {"Info", "Sport", "Cinéma", "Kids", "Musique", "Nature", "Actu", "Série"};
    const unsigned pick = mix(unsigned(index), 7);
    // The number is index + 1 padded to five digits, so index 0 ends in 00001. It keeps names
    // distinct even when two elements draw the same word.
    QByteArray name =
        QByteArray(prefix) + ": " + kWords[pick % 8] + ' ' + QByteArray::number(index + 1).rightJustified(5, '0');
    // The three additions follow separate cycles of 7, 11 and 13, so they can also meet in one
    // name: index 38 leaves 3 when divided by 7 and 5 when divided by 11, and gets both "Live" in
    // quotes and the {HD} [backup] suffix.
    if (index % 7 == 3)
        name += " \"Live\"";
    if (index % 11 == 5)
        name += " {HD} [backup]";
    // This is a single backslash in the name itself; appendJsonText doubles it in the JSON.
    if (index % 13 == 9)
        name += " \\ é";
    return name;
}

QByteArray FakeXtreamCatalog::liveStreamName(int index) const { return nameFor("FR", index); }

void FakeXtreamCatalog::appendLiveStream(QByteArray& out, int index, bool swapped) const
{
    const long long id = liveStreamId(index);
    // The max() avoids a division by zero when the shape has no categories. Otherwise the result
    // runs from 1 to liveCategories, the same ids that liveCategories() lists.
    const int category = int(mix(unsigned(index), 1) % unsigned(std::max(1, m_shape.liveCategories))) + 1;
    out += "{\"num\":";
    appendNumber(out, index + 1, swapped);
    out += ",\"name\":";
    appendJsonText(out, liveStreamName(index), index % 17 == 4);
    out += ",\"stream_type\":\"live\",\"stream_id\":";
    appendNumber(out, id, swapped);
    out += ",\"stream_icon\":\"http://logos.example/" + QByteArray::number(category) + '/' + QByteArray::number(id) +
           ".png\",\"epg_channel_id\":\"channel-" + QByteArray::number(id) + ".fr\",\"added\":";
    appendNumber(out, 1700000000 + index, !swapped);
    out += ",\"is_adult\":";
    // Category 4 is the adult one, so a shape with fewer than four live categories has no adult
    // streams.
    appendNumber(out, category == 4 ? 1 : 0, !swapped);
    out += ",\"category_id\":";
    appendNumber(out, category, !swapped);
    out += ",\"category_ids\":[" + QByteArray::number(category) + "],\"custom_sid\":\"\",\"tv_archive\":";
    // Every fifth stream, from index 0, has an archive. The duration below tests the same
    // condition, so the flag and the seven days agree.
    appendNumber(out, index % 5 == 0 ? 1 : 0, swapped);
    out += ",\"direct_source\":\"\",\"tv_archive_duration\":";
    appendNumber(out, index % 5 == 0 ? 7 : 0, swapped);
    out += ",\"thumbnail\":\"\"}";
}

void FakeXtreamCatalog::appendVodStream(QByteArray& out, int index, bool swapped) const
{
    const long long id = vodStreamId(index);
    // Film categories start at 101, which must match the first id given in vodCategories().
    const int category = int(mix(unsigned(index), 2) % unsigned(std::max(1, m_shape.vodCategories))) + 101;
    out += "{\"num\":";
    appendNumber(out, index + 1, swapped);
    out += ",\"name\":";
    // Titles replace generated names from index 0 on but add no elements: with 8 films in the
    // shape, a ninth title is never listed.
    const FakeNamedTitle* named = index < m_shape.namedFilms.size() ? &m_shape.namedFilms[index] : nullptr;
    // The tag brings its own leading space, giving for example "Name (1999) 720p", or nothing
    // after the year when it is empty.
    if (named)
        appendJsonText(out, named->name + " (" + QByteArray::number(named->year) + ')' + fakeTitleTag(*named));
    else if (swapped && index % 3 == 0)
        out += QByteArray::number(1900 + index); // a film named by a number
    else
        appendJsonText(out, nameFor("Film", index) + " (" + QByteArray::number(1990 + index % 30) + ')');
    out += ",\"stream_type\":\"movie\",\"stream_id\":";
    appendNumber(out, id, swapped);
    // The ratings run from "5.5" to "9.5" and from 2.75 to 4.75. Neither they nor `added` and
    // `is_adult` follow `swapped` for films.
    out += ",\"stream_icon\":\"http://posters.example/" + QByteArray::number(id) + ".jpg\",\"rating\":\"" +
           QByteArray::number(5 + index % 5) + ".5\",\"rating_5based\":" + QByteArray::number(2 + index % 3) +
           ".75,\"added\":\"" + QByteArray::number(1700000000 + index) + "\",\"is_adult\":\"0\",\"category_id\":";
    appendNumber(out, category, !swapped);
    out += ",\"category_ids\":[" + QByteArray::number(category) + "],\"container_extension\":\"" +
           (index % 2 ? "mp4" : "mkv") + "\",\"custom_sid\":\"\",\"direct_source\":\"\"";
    // Generated films leave the key out altogether rather than sending it empty.
    if (named)
        out += ",\"tmdb\":\"" + QByteArray::number(named->tmdbId) + '"';
    out += '}';
}

void FakeXtreamCatalog::appendSeries(QByteArray& out, int index, bool swapped) const
{
    const long long id = seriesId(index);
    // Series categories start at 201, as in seriesCategories().
    const int category = int(mix(unsigned(index), 3) % unsigned(std::max(1, m_shape.seriesCategories))) + 201;
    out += "{\"num\":";
    appendNumber(out, index + 1, swapped);
    const FakeNamedTitle* named = index < m_shape.namedSeries.size() ? &m_shape.namedSeries[index] : nullptr;
    out += ",\"name\":";
    // Unlike a film, a named series shows neither year nor tag in its name; the year goes into
    // releaseDate below.
    appendJsonText(out, named ? named->name : nameFor("Série", index));
    if (named)
        out += ",\"tmdb\":\"" + QByteArray::number(named->tmdbId) + '"';
    out += ",\"series_id\":";
    appendNumber(out, id, swapped);
    out += ",\"cover\":\"http://posters.example/s" + QByteArray::number(id) + ".jpg\",\"plot\":\"Episode guide {1}\"," +
           "\"cast\":\"\",\"director\":\"\",\"genre\":\"Drama\",\"releaseDate\":\"" +
           QByteArray::number(named ? named->year : 2000 + index % 20) + "-01-01\",\"last_modified\":\"" +
           QByteArray::number(1700000000 + index) + "\",\"rating\":\"8\"," +
           "\"rating_5based\":4,\"backdrop_path\":[\"http://posters.example/b" + QByteArray::number(id) +
           ".jpg\"],\"youtube_trailer\":\"\",\"episode_run_time\":\"45\",\"category_id\":";
    appendNumber(out, category, !swapped);
    out += ",\"category_ids\":[" + QByteArray::number(category) + "]}";
}

QByteArray FakeXtreamCatalog::liveStreams(bool swapped) const
{
    QByteArray out = list(m_shape.liveStreams, [&](QByteArray& o, int i) { appendLiveStream(o, i, swapped); });
    return out;
}

QByteArray FakeXtreamCatalog::vodStreams(bool swapped) const
{
    return list(m_shape.vodStreams, [&](QByteArray& o, int i) { appendVodStream(o, i, swapped); });
}

QByteArray FakeXtreamCatalog::series(bool swapped) const
{
    return list(m_shape.series, [&](QByteArray& o, int i) { appendSeries(o, i, swapped); });
}

// `firstId` must equal the offset used when elements pick their category. With 101, the second
// entry has id "102" and the name "Films 2". The prefix is not escaped, so it has to be plain
// text.
static QByteArray categories(int count, int firstId, const char* prefix)
{
    return list(count, [&](QByteArray& out, int i) {
        out += "{\"category_id\":\"" + QByteArray::number(firstId + i) + "\",\"category_name\":\"" + prefix + ' ' +
               QByteArray::number(i + 1) + "\",\"parent_id\":0}";
    });
}

QByteArray FakeXtreamCatalog::liveCategories() const { return categories(m_shape.liveCategories, 1, "Live"); }

QByteArray FakeXtreamCatalog::vodCategories() const { return categories(m_shape.vodCategories, 101, "Films"); }

QByteArray FakeXtreamCatalog::seriesCategories() const { return categories(m_shape.seriesCategories, 201, "Series"); }

QByteArray FakeXtreamCatalog::seriesInfo(long long id, bool infoAsList, bool episodesAsList) const
{
    // Reverses seriesId(): 300003 gives index 2. An id that was not a number and was read as 0
    // gives a negative index and so the empty object.
    const long long index = id - seriesId(0);
    if (index < 0 || index >= m_shape.series)
        return "{}";
    QByteArray seasons("[");
    QByteArray episodes(episodesAsList ? "[" : "{");
    bool firstEpisode = true;
    for (int season = 1; season <= m_shape.seasonsPerSeries; ++season) {
        if (season > 1)
            seasons += ',';
        seasons += "{\"season_number\":" + QByteArray::number(season) + ",\"name\":\"Season " +
                   QByteArray::number(season) +
                   "\",\"episode_count\":" + QByteArray::number(m_shape.episodesPerSeason) + "}";
        QByteArray seasonEpisodes;
        for (int episode = 1; episode <= m_shape.episodesPerSeason; ++episode) {
            if (!seasonEpisodes.isEmpty())
                seasonEpisodes += ',';
            // Index 2, season 1, episode 3 gives 402103. Ids stay distinct as long as there are at
            // most 9 seasons and 99 episodes in each.
            const long long episodeId = 400000 + index * 1000 + season * 100 + episode;
            seasonEpisodes += "{\"id\":\"" + QByteArray::number(episodeId) +
                              "\",\"episode_num\":" + QByteArray::number(episode) + ",\"title\":\"Episode " +
                              QByteArray::number(episode) +
                              "\",\"container_extension\":\"mp4\",\"season\":" + QByteArray::number(season) +
                              ",\"info\":{\"duration_secs\":2700}}";
        }
        // In the flat array, the "season" field of an episode is all that tells its season. In the
        // object form the season is also the key, written as text because JSON keys must be
        // strings.
        if (episodesAsList) {
            if (!firstEpisode)
                episodes += ',';
            episodes += seasonEpisodes;
        } else {
            if (!firstEpisode)
                episodes += ',';
            episodes += '"' + QByteArray::number(season) + "\":[" + seasonEpisodes + ']';
        }
        firstEpisode = false;
    }
    seasons += ']';
    episodes += episodesAsList ? ']' : '}';
    QByteArray info;
    if (infoAsList) {
        info = "[]";
    } else {
        info = "{\"name\":";
        // The same choice of name as in appendSeries(), so the list and the details agree. The
        // cast cannot lose anything, as the index was checked against an int above.
        appendJsonText(info, index < m_shape.namedSeries.size() ? m_shape.namedSeries[index].name
                                                                : nameFor("Série", int(index)));
        info += ",\"cover\":\"http://posters.example/s" + QByteArray::number(id) + ".jpg\",\"genre\":\"Drama\"}";
    }
    return "{\"seasons\":" + seasons + ",\"info\":" + info + ",\"episodes\":" + episodes + '}';
}

QByteArray FakeXtreamCatalog::accountInfo(const QString& username, const QString& password, const QByteArray& status,
                                          int auth) const
{
    QByteArray out = "{\"user_info\":{\"username\":";
    // Credentials are escaped because a test may choose ones with quotes or backslashes. `status`
    // is pasted in as it is and must need no escaping.
    appendJsonText(out, username.toUtf8());
    out += ",\"password\":";
    appendJsonText(out, password.toUtf8());
    // The clock is fixed so that the answer does not vary between runs; time_now is timestamp_now
    // written out in UTC, and the two must change together.
    out +=
        ",\"message\":\"\",\"auth\":" + QByteArray::number(auth) + ",\"status\":\"" + status +
        "\",\"exp_date\":\"1900000000\",\"is_trial\":\"0\",\"active_cons\":\"1\",\"created_at\":\"1600000000\"," +
        "\"max_connections\":\"2\",\"allowed_output_formats\":[\"m3u8\",\"ts\"]}," +
        "\"server_info\":{\"url\":\"127.0.0.1\",\"port\":\"80\",\"https_port\":\"443\",\"server_protocol\":\"http\"," +
        "\"rtmp_port\":\"\",\"timezone\":\"UTC\",\"timestamp_now\":1700000000,\"time_now\":\"2023-11-14 22:13:20\"}}";
    return out;
}

} // namespace ostrel::test
