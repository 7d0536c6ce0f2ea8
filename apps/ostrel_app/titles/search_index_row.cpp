// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "titles/search_index_row.h"

#include "titles/language_detection.h"
#include "titles/text_scan.h"
#include "titles/title_analysis.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace ostrel {

using namespace titles_detail;

// A name's position here is its index in SearchIndexRow::values. searchIndexRow fills v[0] to
// v[27] by bare number, so moving or inserting a name means renumbering there and adjusting
// columnCount. One name too many fails to compile, but one too few leaves an empty last name.
const std::array<QString, SearchIndexRow::columnCount>& SearchIndexRow::columns()
{
    static const std::array<QString, columnCount> names = {
        QStringLiteral("id"),
        QStringLiteral("source_id"),
        QStringLiteral("media_kind"),
        QStringLiteral("title"),
        QStringLiteral("normalized_title"),
        QStringLiteral("normalized_aliases"),
        QStringLiteral("search_text_normalized"),
        QStringLiteral("tmdb_id"),
        QStringLiteral("imdb_id"),
        QStringLiteral("series_title"),
        QStringLiteral("normalized_series_title"),
        QStringLiteral("season_number"),
        QStringLiteral("episode_number"),
        QStringLiteral("stream_id"),
        QStringLiteral("series_id"),
        QStringLiteral("episode_id"),
        QStringLiteral("stream_url"),
        QStringLiteral("protocol"),
        QStringLiteral("container_extension"),
        QStringLiteral("quality_hint"),
        QStringLiteral("group_title"),
        QStringLiteral("release_year"),
        QStringLiteral("poster_url"),
        QStringLiteral("language_code"),
        QStringLiteral("language_codes"),
        QStringLiteral("language_multi"),
        QStringLiteral("language_signal"),
        QStringLiteral("last_indexed_at"),
    };
    return names;
}

int SearchIndexRow::columnIndex(QStringView column)
{
    const auto& names = columns();
    for (int i = 0; i < columnCount; ++i)
        if (names[i] == column)
            return i;
    return -1;
}

// An unknown column gives an invalid QVariant, the same answer as a column that holds null. Use
// columnIndex to tell the two apart.
QVariant SearchIndexRow::value(QStringView column) const
{
    const int i = columnIndex(column);
    return i < 0 ? QVariant() : values[i];
}

// QVariantMap sorts by key, so column order is lost here; positional binding has to use values.
// Null columns keep their key.
QVariantMap SearchIndexRow::toMap() const
{
    QVariantMap map;
    const auto& names = columns();
    for (int i = 0; i < columnCount; ++i)
        map.insert(names[i], values[i]);
    return map;
}

namespace {

// Only an absent optional becomes null. A present zero or empty string is kept, so season 0 stays
// distinct from no season.
template <typename T> QVariant orNull(const std::optional<T>& v) { return v ? QVariant::fromValue(*v) : QVariant(); }

// No aliases still gives JSON text, never null, so the column can be parsed in every row.
QString aliasesJson(const QStringList& aliases)
{
    if (aliases.isEmpty())
        return QStringLiteral("[]");
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(aliases)).toJson(QJsonDocument::Compact));
}

// A position outside the text counts as no word character, which lets a quality word end the
// title.
bool isTagChar(QStringView s, qsizetype i) { return i >= 0 && i < s.size() && isWordCp(codePointAt(s, i).value); }

bool wordCharBefore(QStringView s, qsizetype i)
{
    if (i <= 0)
        return false;
    const char16_t c = s[i - 1].unicode();
    // Going backwards, the unit before i may be the second half of a surrogate pair. Both halves
    // are joined so that a letter outside the basic plane is judged as one character.
    if (QChar::isLowSurrogate(c) && i >= 2 && QChar::isHighSurrogate(s[i - 2].unicode()))
        return isWordCp(QChar::surrogateToUcs4(s[i - 2].unicode(), c));
    return isWordCp(c);
}

// Only s is folded to lower case, so word must already be lower case: "WEB-DL" matches "web-dl",
// but an upper-case word would never match.
bool matchesAt(QStringView s, qsizetype i, QLatin1StringView word)
{
    if (i + word.size() > s.size())
        return false;
    for (qsizetype k = 0; k < word.size(); ++k) {
        char16_t c = s[i + k].unicode();
        if (c >= u'A' && c <= u'Z')
            c += 32;
        if (c != char16_t(word[k].unicode()))
            return false;
    }
    return true;
}

// Length of the quality word at i ("1080p", "web-dl", ...), 0 when none ends cleanly there.
qsizetype qualityWordAt(QStringView s, qsizetype i)
{
    auto ends = [&](qsizetype len) { return !isTagChar(s, i + len); };
    // \d{3,4}p
    qsizetype d = 0;
    while (d < 4 && i + d < s.size() && s[i + d].unicode() >= u'0' && s[i + d].unicode() <= u'9')
        ++d;
    // The p must directly follow three or four digits. For "720p", d is 3, the p sits at i + 3 and
    // the result is 4. "10800p" fails because the fifth character is a digit, and "1080px" fails
    // the ends test.
    for (qsizetype n = d; n >= 3; --n)
        if (i + n < s.size() && (s[i + n] == u'p' || s[i + n] == u'P') && ends(n + 1))
            return n + 1;
    static const QLatin1StringView words[] = {
        QLatin1StringView("uhd"),    QLatin1StringView("4k"),      QLatin1StringView("hdr"),
        QLatin1StringView("bluray"), QLatin1StringView("blu-ray"), QLatin1StringView("web-rip"),
        QLatin1StringView("webrip"), QLatin1StringView("web-dl"),  QLatin1StringView("webdl"),
        QLatin1StringView("hdrip"),  QLatin1StringView("brrip"),   QLatin1StringView("dvdrip"),
        QLatin1StringView("remux"),
    };
    // The ends test keeps short words from hiding longer ones: in "HDRip", "hdr" is followed by a
    // word character and is rejected, so the search goes on to "hdrip".
    for (const auto& w : words)
        if (matchesAt(s, i, w) && ends(w.size()))
            return w.size();
    return 0;
}

} // namespace

std::optional<QString> playlistQualityHint(QStringView title)
{
    for (qsizetype i = 0; i < title.size(); ++i) {
        const char16_t c = title[i].unicode();
        // A match may start only at an ASCII letter or digit with no word character before it, so
        // "x1080p" gives nothing. The leftmost match wins, whatever the order of the word list:
        // "Film HDR 1080p" gives "HDR".
        if (c >= 0x80 || !isAsciiAlnum(c) || wordCharBefore(title, i))
            continue;
        if (const qsizetype n = qualityWordAt(title, i))
            return title.mid(i, n).toString();
    }
    return std::nullopt;
}

QString streamAddressKey(QStringView url)
{
    const QByteArray digest = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256);
    // Keeps the first 16 of the 32 digest bytes, giving 32 hex digits. Changing the hash, the cut
    // or the text encoding would change the id of every playlist entry.
    return QString::fromLatin1(digest.left(16).toHex());
}

std::optional<CatalogEntry> indexEntryFromM3u(const M3uEntry& m3u, const QString& sourceId, const QDateTime& indexedAt)
{
    QString normalized = normalizeTitle(m3u.title);
    if (normalized.isEmpty())
        return std::nullopt;

    // An empty table: ambiguous two-letter tags never count for playlist entries.
    static const GroupLanguageTable emptyTable;
    const LanguageDetection language =
        detectLanguage(m3u.groupTitle ? QStringView(*m3u.groupTitle) : QStringView(), m3u.title, &emptyTable);

    CatalogEntry e;
    const auto se = parseSeasonEpisode(m3u.title);
    // The title alone decides this, not m3u.kind, so a live or movie entry with a season and
    // episode in its title gets the series fields too.
    if (se) {
        e.seriesTitle = seasonEpisodeSeriesTitle(m3u.title, normalized);
        e.seasonNumber = se->season;
        e.episodeNumber = se->episode;
    }
    // The same address in two sources gives two ids, while two entries of one source that share an
    // address share an id.
    e.id = sourceId + QLatin1Char('_') + streamAddressKey(m3u.url);
    e.sourceId = sourceId;
    e.mediaKind = m3u.kind;
    e.title = m3u.title;
    e.searchTextNormalized = buildNormalizedAliases(m3u.title, normalized);
    // The series name joins the search text, with a space only when there is text before it. If it
    // normalises to nothing, the search text stays as it was and normalizedSeriesTitle is set to
    // an empty string, not left null.
    if (e.seriesTitle) {
        QString series = normalizeTitle(*e.seriesTitle);
        if (!series.isEmpty()) {
            if (!e.searchTextNormalized.isEmpty())
                e.searchTextNormalized += QLatin1Char(' ');
            e.searchTextNormalized += series;
        }
        e.normalizedSeriesTitle = std::move(series);
    }
    // normalized is moved from here, so the steps that read it, the series title and the search
    // text, must stay above.
    e.normalizedTitle = std::move(normalized);
    e.streamUrl = m3u.url;
    e.protocol = detectStreamProtocol(m3u.url);
    e.qualityHint = playlistQualityHint(m3u.title);
    // Without a quality word in the title the whole group title stands in, so this field can hold
    // any group name and not just a quality.
    if (!e.qualityHint)
        e.qualityHint = m3u.groupTitle;
    e.groupTitle = m3u.groupTitle;
    e.releaseYear = extractReleaseYear(m3u.title);
    e.posterUrl = m3u.tvgLogo;
    e.languageCodes = language.codes.toStringList();
    e.languageMulti = language.multi;
    e.languageSignal = language.signal;
    e.lastIndexedAt = indexedAt;
    return e;
}

// The prefix changes only the id and the override only source_id, so overriding the source leaves
// the source part inside the id as it was. An override that holds an empty string still replaces
// the source.
SearchIndexRow searchIndexRow(const CatalogEntry& entry, QStringView idPrefix,
                              const std::optional<QString>& sourceIdOverride)
{
    SearchIndexRow row;
    auto& v = row.values;
    v[0] = idPrefix.isEmpty() ? entry.id : idPrefix.toString() + entry.id;
    v[1] = sourceIdOverride ? *sourceIdOverride : entry.sourceId;
    v[2] = mediaKindName(entry.mediaKind);
    v[3] = entry.title;
    v[4] = entry.normalizedTitle;
    v[5] = aliasesJson(entry.normalizedAliases);
    v[6] = entry.searchTextNormalized;
    v[7] = orNull(entry.tmdbId);
    v[8] = orNull(entry.imdbId);
    v[9] = orNull(entry.seriesTitle);
    v[10] = orNull(entry.normalizedSeriesTitle);
    v[11] = orNull(entry.seasonNumber);
    v[12] = orNull(entry.episodeNumber);
    v[13] = orNull(entry.streamId);
    v[14] = orNull(entry.seriesId);
    v[15] = orNull(entry.episodeId);
    v[16] = orNull(entry.streamUrl);
    v[17] = streamProtocolName(entry.protocol);
    v[18] = orNull(entry.containerExtension);
    v[19] = orNull(entry.qualityHint);
    v[20] = orNull(entry.groupTitle);
    v[21] = orNull(entry.releaseYear);
    v[22] = orNull(entry.posterUrl);
    // Codes sorted and unique whatever order they were detected in.
    QStringList codes = entry.languageCodes;
    // Empty codes must go before the count and the join below; otherwise one real code plus an
    // empty one would count as two.
    codes.removeAll(QString());
    codes.sort();
    codes.removeDuplicates();
    // language_code is set only when exactly one code remains. Codes fr, en, fr become "en,fr" in
    // language_codes with a null language_code; a lone fr fills both columns.
    v[23] = codes.size() == 1 ? QVariant(codes.first()) : QVariant();
    v[24] = codes.isEmpty() ? QVariant() : QVariant(codes.join(QLatin1Char(',')));
    v[25] = entry.languageMulti ? 1 : 0;
    v[26] = playbackLanguageSignalName(entry.languageSignal);
    // Converting to UTC first gives rows from different time zones one text form that can be
    // compared.
    v[27] = entry.lastIndexedAt.toUTC().toString(Qt::ISODateWithMs);
    return row;
}

} // namespace ostrel
