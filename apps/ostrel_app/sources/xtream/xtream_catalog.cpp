// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/xtream/xtream_catalog.h"

#include "model/live_text_rules.h"
#include "model/web_address_parser.h"
#include "sources/distinct_entry_ids.h"
#include "sources/m3u/m3u_playlist.h"
#include "sources/xtream/xtream_client.h"
#include "sources/xtream/xtream_live_reader.h"
#include "titles/title_analysis.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

namespace ostrel {

namespace {

// A logo or poster is loaded by the image cache: only web addresses are kept.
bool isWebAddress(const QString& text)
{
    return text.startsWith(u"http://", Qt::CaseInsensitive) || text.startsWith(u"https://", Qt::CaseInsensitive);
}

std::optional<QUrl> webAddressOf(const std::optional<QString>& text)
{
    if (!text || !isWebAddress(*text))
        return std::nullopt;
    QUrl url(*text);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

// A channel logo, read by a parser that keeps the host of the previous logo: a panel serves
// its logos from one or two hosts.
std::optional<QUrl> logoAddressOf(const std::optional<QString>& text)
{
    if (!text || !isWebAddress(*text))
        return std::nullopt;
    // Each thread has its own parser, so the host it remembers needs no lock and carries over from
    // one channel to the next.
    thread_local WebAddressParser parser;
    QUrl url = parser.parse(*text);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

// The live stream address of a panel account: the text up to the stream id is the same for
// every channel, so it is built once per account and its host parsed once.
QUrl liveStreamAddress(const XtreamLiveContext& context, qint64 streamId)
{
    // The three values the prefix was built from are stored beside it, so a later call can tell
    // whether the prefix still fits its account.
    struct Account {
        QString baseUrl;
        QString username;
        QString password;
        QString prefix;
    };
    thread_local Account account;
    thread_local WebAddressParser parser;
    // An empty prefix marks the first call on this thread. After that all three values must match:
    // the same panel and user with a new password needs a new prefix, because the password is part
    // of the path.
    if (account.prefix.isEmpty() || account.baseUrl != context.baseUrl || account.username != context.username ||
        account.password != context.password) {
        account = {context.baseUrl, context.username, context.password, QString()};
        // The prefix reads base/live/user/password/ with a closing slash, so the stream id can
        // follow directly. Percent-encoding turns a "/" in a name or password into "%2F"; left as
        // it is, it would add a path segment and shift the parts behind it.
        account.prefix = context.baseUrl;
        account.prefix.append(u"/live/")
            .append(QString::fromLatin1(QUrl::toPercentEncoding(context.username)))
            .append(QLatin1Char('/'))
            .append(QString::fromLatin1(QUrl::toPercentEncoding(context.password)))
            .append(QLatin1Char('/'));
    }
    QString text;
    // 24 leaves room for the longest qint64 (20 characters with its sign) and ".ts" (3), so the
    // appends below need no second allocation.
    text.reserve(account.prefix.size() + 24);
    // This has the same layout as the address xtreamLiveStreamUri builds, so a change of path in
    // one has to be made in the other. Stream 42 gives base/live/user/password/42.ts.
    text.append(account.prefix).append(QString::number(streamId)).append(u".ts");
    return parser.parse(text);
}

// The address is parsed only to check it. What comes back is the text as it was given, not a form
// rewritten by QUrl.
std::optional<QString> webAddressTextOf(const std::optional<QString>& text)
{
    if (!webAddressOf(text))
        return std::nullopt;
    return text;
}

void report(const XtreamProgressSink& onProgress, double fraction)
{
    // An empty sink means that nobody follows the progress; the import runs the same without one.
    if (onProgress)
        onProgress(fraction);
}

LanguageDetection detectLanguageOf(const std::optional<QString>& group, const QString& title,
                                   const GroupLanguageTable* table)
{
    // A missing group is passed as an empty view, so the detection has the title and the table
    // left to go by.
    return detectLanguage(group ? QStringView(*group) : QStringView(), title, table);
}

void applyLanguage(CatalogEntry& entry, const LanguageDetection& language)
{
    entry.languageCodes = language.codes.toStringList();
    entry.languageMulti = language.multi;
    entry.languageSignal = language.signal;
}

// Each limit is the lowest height of its label: 2000 and up is 4K, 1080 to 1999 is 1080p, 720 to
// 1079 is 720p, 480 to 719 is 480p and 1 to 479 is SD. A height of 1440 is therefore labelled
// 1080p, and 576 is labelled 480p. Zero or less counts as unknown.
std::optional<QString> qualityLabelForHeight(qint64 height)
{
    if (height <= 0)
        return std::nullopt;
    if (height > 1999)
        return QStringLiteral("4K");
    if (height > 1079)
        return QStringLiteral("1080p");
    if (height > 719)
        return QStringLiteral("720p");
    // SD is tested before the last return, which leaves exactly 480 to 719 for the 480p label.
    if (height < 480)
        return QStringLiteral("SD");
    return QStringLiteral("480p");
}

// Reads a whole number written either as a JSON number or as a string; booleans, null, arrays,
// objects and missing values give none.
std::optional<qint64> jsonInt(const QJsonValue& value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return std::nullopt;
        // The cast drops the fraction, so 3.9 becomes 3.
        return qint64(number);
    }
    if (value.isString()) {
        bool ok = false;
        // The whole trimmed text has to be a number: " 12 " gives 12, while "12a", "1.5" and an
        // empty string give none.
        const qint64 parsed = value.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(parsed) : std::nullopt;
    }
    return std::nullopt;
}

// Numbers are written with up to 17 significant digits, enough to tell any two doubles apart. A
// whole number keeps no decimals, so a title given as 12 becomes "12".
std::optional<QString> jsonTrimmedText(const QJsonValue& value)
{
    QString text;
    if (value.isString())
        text = value.toString().trimmed();
    else if (value.isDouble())
        text = QString::number(value.toDouble(), 'g', 17);
    else if (value.isBool())
        text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    else
        return std::nullopt;
    // A blank string counts as absent, which lets xtreamEpisodesOf fall back to a title made from
    // the series name.
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<qint64> jsonEpisodeInt(const QJsonObject& element, const QString& key)
{
    return jsonInt(element.value(key));
}

} // namespace

// Gives a field as text whatever its JSON type is. A missing key, null and a text that is blank
// after trimming all give none, so callers need no separate test for an empty string.
std::optional<QString> readTrimmedText(const FlatJsonObject& object, std::string_view key)
{
    const std::optional<FlatJsonObject::Kind> kind = object.kind(key);
    if (!kind || *kind == FlatJsonObject::Kind::null)
        return std::nullopt;
    QString text;
    switch (*kind) {
    case FlatJsonObject::Kind::string:
    case FlatJsonObject::Kind::integer:
    case FlatJsonObject::Kind::real: {
        // ASCII blanks are cut from the bytes, so that most values make one text and no copy.
        // Other blanks are non-ASCII: an edge byte past ASCII lets QString decide.
        std::string_view bytes = object.textView(key).value_or(std::string_view());
        // The range from tab to carriage return also takes in line feed, vertical tab and form
        // feed.
        const auto isAsciiBlank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        while (!bytes.empty() && isAsciiBlank(bytes.front()))
            bytes.remove_prefix(1);
        while (!bytes.empty() && isAsciiBlank(bytes.back()))
            bytes.remove_suffix(1);
        text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        // A no-break space is the bytes C2 A0 in UTF-8, so the loops above leave it in place and
        // an edge byte of 0x80 or more brings in QString::trimmed. An ordinary letter such as "é"
        // at an edge takes the same path and stays as it is. The test for empty comes first
        // because front() and back() need at least one byte.
        if (!bytes.empty() &&
            (static_cast<unsigned char>(bytes.front()) >= 0x80 || static_cast<unsigned char>(bytes.back()) >= 0x80))
            text = std::move(text).trimmed();
        break;
    }
    case FlatJsonObject::Kind::boolean:
        text = *object.boolean(key) ? QStringLiteral("true") : QStringLiteral("false");
        break;
    // An array or object is kept as its JSON text instead of being dropped.
    default: {
        const std::optional<std::string> json = object.json(key);
        text = json ? QString::fromStdString(*json) : QString();
        break;
    }
    }
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// The FlatJsonObject counterpart of jsonInt: integers, finite reals and number strings are read,
// and other kinds give none.
std::optional<qint64> readIntField(const FlatJsonObject& object, std::string_view key)
{
    const std::optional<FlatJsonObject::Kind> kind = object.kind(key);
    if (!kind)
        return std::nullopt;
    switch (*kind) {
    case FlatJsonObject::Kind::integer:
        return object.integer(key);
    case FlatJsonObject::Kind::real: {
        const std::optional<double> number = object.number(key);
        // A qint64 ends near 9.22e18, and casting a larger double is undefined behaviour. The
        // limit of 9.0e18 stays below that, and what passes loses its fraction in the cast.
        if (!number || !std::isfinite(*number) || std::fabs(*number) > 9.0e18)
            return std::nullopt;
        return qint64(*number);
    }
    case FlatJsonObject::Kind::string: {
        bool ok = false;
        const qint64 parsed = object.text(key).value_or(QString()).trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(parsed) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Ids are kept as text and read with readTrimmedText on both sides, so a category id written as
// the number 5 in one list matches "5" in the other. A category without an id or a name is left
// out.
XtreamCategoryNames xtreamCategoryNames(const FlatJsonObjectList& categories)
{
    XtreamCategoryNames names;
    for (const FlatJsonObject& category : categories) {
        const std::optional<QString> id = readTrimmedText(category, "category_id");
        const std::optional<QString> name = readTrimmedText(category, "category_name");
        if (id && name)
            names.insert(*id, *name);
    }
    return names;
}

// Gives none both when the object has no category id and when the id is not among the names, so an
// entry with an unknown category simply has no group.
std::optional<QString> categoryNameOf(const FlatJsonObject& object, const XtreamCategoryNames& names)
{
    const std::optional<QString> id = readTrimmedText(object, "category_id");
    if (!id)
        return std::nullopt;
    const auto found = names.constFind(*id);
    if (found == names.constEnd())
        return std::nullopt;
    return *found;
}

// Brings a panel's file extension into a form that can end an address without escaping: one to
// eight characters from a-z and 0-9. ".MP4" becomes "mp4"; "mp4?x" holds a character outside that
// set and gives the fallback.
QString normaliseExtension(const std::optional<QString>& extension, const QString& fallback)
{
    if (!extension)
        return fallback;
    QString text = extension->trimmed();
    // Only the first dot goes, wherever it stands. A second one fails the character test below, so
    // ".a.b" ends as the fallback.
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        text.remove(dot, 1);
    text = text.toLower();
    if (text.isEmpty() || text.size() > 8)
        return fallback;
    for (const QChar c : text) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            return fallback;
    }
    return text;
}

// Expects the extension without its dot. Anything but "m3u8" and "ts" is taken as a plain file, an
// empty extension included.
StreamProtocol streamProtocolForExtension(const QString& extension)
{
    const QString lower = extension.toLower();
    if (lower == u"m3u8")
        return StreamProtocol::hlsManifest;
    if (lower == u"ts")
        return StreamProtocol::mpegTs;
    return StreamProtocol::progressive;
}

std::optional<QString> qualityLabelFromName(const FlatJsonObject& object)
{
    const std::optional<QString> name = object.text("name");
    if (!name)
        return std::nullopt;
    const QString lower = name->toLower();
    // The tests run from the highest quality to the lowest and the first match wins, so a name
    // with both "4K" and "1080p" is labelled 4K. These are plain substring searches, so a marker
    // inside a longer word matches too.
    if (lower.contains(u"2160p") || lower.contains(u"uhd") || lower.contains(u"4k"))
        return QStringLiteral("4K");
    if (lower.contains(u"1080p") || lower.contains(u"fhd"))
        return QStringLiteral("1080p");
    if (lower.contains(u"720p"))
        return QStringLiteral("720p");
    if (lower.contains(u"480p"))
        return QStringLiteral("480p");
    return std::nullopt;
}

std::optional<QString> qualityLabelFromInfo(const QJsonObject& object)
{
    // toObject() gives an empty object for a missing or differently typed value, so the chain
    // needs no check at each level: a gap anywhere ends as an undefined height, and jsonInt turns
    // that into none.
    const QJsonValue height = object.value(u"info").toObject().value(u"video").toObject().value(u"height");
    const std::optional<qint64> value = jsonInt(height);
    return value ? qualityLabelForHeight(*value) : std::nullopt;
}

// The one field "tmdb" may hold either kind of id, and its shape decides: "tt" with digits goes to
// the first member, digits alone go to the second. At most one of the two is set, and any other
// text sets neither.
XtreamExternalIds xtreamExternalIds(const FlatJsonObject& object)
{
    static const QRegularExpression imdb(QStringLiteral("^tt\\d+$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    const std::optional<QString> text = readTrimmedText(object, "tmdb");
    // "0" has to be turned away before the digits test, which would take it as a real id and give
    // unrelated titles the same one.
    if (!text || *text == u"0" || text->compare(u"n/a", Qt::CaseInsensitive) == 0)
        return {};
    // The pattern ignores case, so the id is lowered here: "TT123" and "tt123" end up equal.
    if (imdb.match(*text).hasMatch())
        return {text->toLower(), std::nullopt};
    if (digits.match(*text).hasMatch())
        return {std::nullopt, *text};
    return {};
}

std::optional<int> releaseYearOf(const FlatJsonObject& object, const QString& title)
{
    // The year has to open the date: "1999-03-31" gives 1999, while "31/03/1999" does not match
    // and leaves the year to the title.
    static const QRegularExpression year(QStringLiteral("^(19|20)\\d{2}"));
    std::optional<QString> date = readTrimmedText(object, "releaseDate");
    // The second spelling is read only when the first is missing or blank. A first date that is
    // present but has no leading year goes straight on to the title.
    if (!date)
        date = readTrimmedText(object, "release_date");
    if (date) {
        const QRegularExpressionMatch match = year.match(*date);
        if (match.hasMatch())
            return match.captured(0).toInt();
    }
    return extractReleaseYear(title);
}

// Builds base/kind/user/password/id.extension. The base should not end in a slash, since one is
// added here. The result holds the account's user name and password, so treat the address as a
// credential when it is shown or stored.
QUrl xtreamStreamUri(const QString& baseUrl, QStringView kind, const QString& username, const QString& password,
                     qint64 id, const QString& extension)
{
    // Both parts are encoded on their own, before they are joined, so that a "/" or "?" inside a
    // password cannot be read as part of the address structure.
    const QByteArray user = QUrl::toPercentEncoding(username);
    const QByteArray pass = QUrl::toPercentEncoding(password);
    QString text = baseUrl;
    text.append(QLatin1Char('/')).append(kind).append(QLatin1Char('/')).append(QString::fromLatin1(user));
    text.append(QLatin1Char('/')).append(QString::fromLatin1(pass)).append(QLatin1Char('/'));
    text.append(QString::number(id)).append(QLatin1Char('.')).append(extension);
    return QUrl(text, QUrl::TolerantMode);
}

QUrl xtreamLiveStreamUri(const QString& baseUrl, const QString& username, const QString& password, qint64 streamId)
{
    return xtreamStreamUri(baseUrl, u"live", username, password, streamId, QStringLiteral("ts"));
}

QUrl xtreamMovieUri(const XtreamClient& client, qint64 streamId, const std::optional<QString>& extension)
{
    // The fallback has to match the one in parseXtreamMovie, which stores the extension apart from
    // the address; otherwise an entry could name one container and point to another.
    return xtreamStreamUri(client.baseUrl(), u"movie", client.username(), client.password(), streamId,
                           normaliseExtension(extension, QStringLiteral("mp4")));
}

std::optional<int> xtreamCatchupDays(const FlatJsonObject& object)
{
    const std::optional<qint64> archive = readIntField(object, "tv_archive");
    if (!archive || *archive < 1)
        return std::nullopt;
    const std::optional<qint64> duration = readIntField(object, "tv_archive_duration");
    // A panel that offers an archive without giving its length is taken to keep one day.
    if (!duration)
        return 1;
    // Clamping comes before the cast, so the value fits an int. A duration of 0 or less becomes 1,
    // because the archive flag already says that there is something to replay.
    return int(std::clamp<qint64>(*duration, 1, 100000));
}

// A stream needs a readable id and a name; without either there is no entry. Other fields may be
// missing, and each then has its own default or stays unset.
std::optional<LiveChannelEntry> parseXtreamLiveStream(const FlatJsonObject& object,
                                                      const XtreamCategoryNames& categoryNames,
                                                      const XtreamLiveContext& context)
{
    const std::optional<qint64> streamId = readIntField(object, "stream_id");
    const std::optional<QString> rawName = readTrimmedText(object, "name");
    if (!streamId || !rawName)
        return std::nullopt;
    LiveChannelEntry live;
    live.categoryId = readTrimmedText(object, "category_id");
    std::optional<QString> group = readTrimmedText(object, "category_name");
    // A category name in the stream itself wins; the category list is asked only when there is
    // none.
    if (!group && live.categoryId) {
        const auto found = categoryNames.constFind(*live.categoryId);
        if (found != categoryNames.constEnd())
            group = *found;
    }
    // to_chars writes no closing zero, so the length is taken from the pointer it returns. The
    // longest qint64 takes 20 characters, so 24 are enough and the call cannot run out of room.
    char digits[24];
    const std::to_chars_result written = std::to_chars(std::begin(digits), std::end(digits), *streamId);
    // 12 is the length of "xtream_live_", and the extra 1 is for the colon. With the source id
    // "home", stream 42 becomes "home:xtream_live_42"; without a source id it is "xtream_live_42".
    live.id.reserve((context.sourceId ? context.sourceId->size() + 1 : 0) + 12 + (written.ptr - digits));
    if (context.sourceId)
        live.id.append(*context.sourceId).append(QLatin1Char(':'));
    live.id.append(u"xtream_live_").append(QLatin1StringView(digits, written.ptr - digits));
    live.name = cleanChannelName(*rawName);
    live.groupName = group ? group->trimmed() : QString();
    if (live.groupName.isEmpty())
        live.groupName = QStringLiteral("Ungrouped");
    live.logoUrl = logoAddressOf(readTrimmedText(object, "stream_icon"));
    live.epgChannelId = readTrimmedText(object, "epg_channel_id");
    // The guide name is the panel's own text, not the cleaned name shown to the user.
    live.epgChannelName = *rawName;
    live.streamUrl = liveStreamAddress(context, *streamId);
    const std::optional<qint64> number = readIntField(object, "num");
    // A number outside 1 to the largest int leaves the channel without one; a bare cast could turn
    // it into some unrelated number.
    if (number && *number >= 1 && *number <= std::numeric_limits<int>::max())
        live.channelNumber = int(*number);
    live.catchupDays = xtreamCatchupDays(object);
    const std::optional<qint64> adult = readIntField(object, "is_adult");
    // Any one of the three signs is enough. The group is tested as the panel gave it, before
    // "Ungrouped" takes the place of a missing one, and the name before cleaning.
    live.isAdult = (adult && *adult > 0) || isAdultLabel(group) || isAdultLabel(*rawName);
    // Fixed because liveStreamAddress ends its addresses in ".ts"; the two have to change
    // together.
    live.protocol = StreamProtocol::mpegTs;
    live.sourceId = context.sourceId;
    live.sourceName = context.sourceName;
    return live;
}

// Builds a catalog from complete lists and sorts it by group and then by name.
// importXtreamLiveChannels, which works in batches, hands channels on in the order they arrive.
QList<LiveChannelEntry> buildXtreamLiveCatalog(const FlatJsonObjectList& streams, const FlatJsonObjectList& categories,
                                               const XtreamLiveContext& context)
{
    const XtreamCategoryNames names = xtreamCategoryNames(categories);
    // The lowered sort keys are kept beside the entry, so they are made once for each channel and
    // not again in each comparison.
    struct Keyed {
        QString group;
        QString name;
        LiveChannelEntry entry;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(std::size_t(streams.size()));
    DistinctEntryIds ids;
    for (const FlatJsonObject& stream : streams) {
        std::optional<LiveChannelEntry> entry = parseXtreamLiveStream(stream, names, context);
        if (!entry)
            continue;
        // Ids are claimed in the panel's order, before the sort, so the sort order has no effect
        // on which id an entry gets.
        entry->id = ids.claim(entry->id);
        // Values in braces are evaluated from left to right, so both keys are read before the
        // entry is moved away. The move has to stay last.
        keyed.push_back({entry->groupName.toLower(), entry->name.toLower(), std::move(*entry)});
    }
    // The sort is stable: channels equal in group and name apart from letter case keep the panel's
    // order. compare() goes by character code, not by the rules of a language.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        const int byGroup = a.group.compare(b.group);
        if (byGroup != 0)
            return byGroup < 0;
        return a.name.compare(b.name) < 0;
    });
    QList<LiveChannelEntry> out;
    out.reserve(qsizetype(keyed.size()));
    for (Keyed& k : keyed)
        out.append(std::move(k.entry));
    return out;
}

std::optional<CatalogEntry> parseXtreamMovie(const XtreamClient& client, const FlatJsonObject& object,
                                             const QString& sourceId, const QDateTime& lastIndexedAt,
                                             const XtreamCategoryNames& categoryNames,
                                             const GroupLanguageTable& languageSummary)
{
    const std::optional<qint64> streamId = readIntField(object, "stream_id");
    const std::optional<QString> title = readTrimmedText(object, "name");
    if (!streamId || !title)
        return std::nullopt;
    CatalogEntry e;
    e.normalizedTitle = normalizeTitle(*title);
    // A title that normalises to nothing yields no entry, even with a valid stream id;
    // importStream counts it as skipped.
    if (e.normalizedTitle.isEmpty())
        return std::nullopt;
    // The raw extension is kept as well, because xtreamMovieUri normalises it itself.
    const std::optional<QString> rawExtension = readTrimmedText(object, "container_extension");
    const QString extension = normaliseExtension(rawExtension, QStringLiteral("mp4"));
    e.groupTitle = categoryNameOf(object, categoryNames);
    applyLanguage(e, detectLanguageOf(e.groupTitle, *title, &languageSummary));
    const XtreamExternalIds ids = xtreamExternalIds(object);
    e.imdbId = ids.imdbId;
    e.tmdbId = ids.tmdbId;
    e.id = QStringLiteral("xtream_movie_%1_%2").arg(sourceId).arg(*streamId);
    e.sourceId = sourceId;
    e.mediaKind = MediaKind::movie;
    e.title = *title;
    e.searchTextNormalized = buildNormalizedAliases(*title, e.normalizedTitle);
    e.streamId = *streamId;
    // The fully encoded form keeps the escapes in user name and password, so the stored text can
    // be parsed back into the same address.
    e.streamUrl = xtreamMovieUri(client, *streamId, rawExtension).toString(QUrl::FullyEncoded);
    e.protocol = streamProtocolForExtension(extension);
    e.containerExtension = extension;
    e.qualityHint = qualityLabelFromName(object);
    e.releaseYear = releaseYearOf(object, *title);
    e.posterUrl = webAddressTextOf(readTrimmedText(object, "stream_icon"));
    e.lastIndexedAt = lastIndexedAt;
    return e;
}

std::optional<CatalogEntry> parseXtreamSeries(const FlatJsonObject& object, const QString& sourceId,
                                              const QDateTime& lastIndexedAt, const XtreamCategoryNames& categoryNames,
                                              const GroupLanguageTable& languageSummary)
{
    const std::optional<qint64> seriesId = readIntField(object, "series_id");
    const std::optional<QString> title = readTrimmedText(object, "name");
    if (!seriesId || !title)
        return std::nullopt;
    CatalogEntry e;
    e.normalizedTitle = normalizeTitle(*title);
    if (e.normalizedTitle.isEmpty())
        return std::nullopt;
    e.groupTitle = categoryNameOf(object, categoryNames);
    applyLanguage(e, detectLanguageOf(e.groupTitle, *title, &languageSummary));
    const XtreamExternalIds ids = xtreamExternalIds(object);
    e.imdbId = ids.imdbId;
    e.tmdbId = ids.tmdbId;
    e.id = QStringLiteral("xtream_series_%1_%2").arg(sourceId).arg(*seriesId);
    e.sourceId = sourceId;
    e.mediaKind = MediaKind::series;
    e.title = *title;
    e.searchTextNormalized = buildNormalizedAliases(*title, e.normalizedTitle);
    // A series has no stream address of its own. This id is the one that fetching its episodes
    // starts from, which is also why the protocol below is unknown.
    e.seriesId = *seriesId;
    e.protocol = StreamProtocol::unknown;
    e.qualityHint = QStringLiteral("Series");
    e.releaseYear = releaseYearOf(object, *title);
    e.posterUrl = webAddressTextOf(readTrimmedText(object, "cover"));
    e.lastIndexedAt = lastIndexedAt;
    return e;
}

// Expects "episodes" to be an object with a season as each key and an array of episodes as its
// value. A series without id or usable name, or a document of another shape, gives an empty list
// and not an error.
QList<CatalogEntry> xtreamEpisodesOf(const XtreamClient& client, const FlatJsonObject& seriesObject,
                                     const QJsonObject& document, const QDateTime& lastIndexedAt,
                                     const QString& sourceId)
{
    QList<CatalogEntry> out;
    const std::optional<qint64> seriesId = readIntField(seriesObject, "series_id");
    const std::optional<QString> seriesName = readTrimmedText(seriesObject, "name");
    if (!seriesId || !seriesName)
        return out;
    const QString normalizedSeries = normalizeTitle(*seriesName);
    if (normalizedSeries.isEmpty())
        return out;
    const XtreamExternalIds ids = xtreamExternalIds(seriesObject);
    const QJsonValue episodes = document.value(u"episodes");
    if (!episodes.isObject())
        return out;
    const QJsonObject seasons = episodes.toObject();
    const std::optional<QString> seriesQuality = qualityLabelFromName(seriesObject);
    // The parsed document no longer knows its key order: seasons go by number, the others after.
    QStringList seasonKeys = seasons.keys();
    // Keys "10", "2" and "Specials" come out as "2", "10", "Specials": by value, not as text, with
    // the names last. Two names count as equal, so the stable sort leaves them in the order keys()
    // gave.
    std::stable_sort(seasonKeys.begin(), seasonKeys.end(), [](const QString& a, const QString& b) {
        bool aNumber = false;
        bool bNumber = false;
        const int x = a.trimmed().toInt(&aNumber);
        const int y = b.trimmed().toInt(&bNumber);
        if (aNumber != bNumber)
            return aNumber;
        return aNumber && x < y;
    });
    for (const QString& seasonKey : std::as_const(seasonKeys)) {
        const QJsonValue season = seasons.value(seasonKey);
        if (!season.isArray())
            continue;
        bool seasonOk = false;
        // A season key that is not a number still has its episodes listed; they just carry no
        // season number.
        const int seasonNumber = seasonKey.trimmed().toInt(&seasonOk);
        const QJsonArray list = season.toArray();
        for (const QJsonValue& value : list) {
            if (!value.isObject())
                continue;
            const QJsonObject element = value.toObject();
            const std::optional<qint64> episodeId = jsonEpisodeInt(element, QStringLiteral("id"));
            const std::optional<qint64> episodeNumber = jsonEpisodeInt(element, QStringLiteral("episode_num"));
            // An episode without a readable id or number is passed over, and the rest of the
            // season is still read.
            if (!episodeId || !episodeNumber)
                continue;
            CatalogEntry e;
            const std::optional<QString> title = jsonTrimmedText(element.value(u"title"));
            // Episode 5 without a title of its own becomes the series name followed by " E5".
            e.title = title ? *title : *seriesName + QStringLiteral(" E") + QString::number(*episodeNumber);
            std::optional<QString> rawExtension;
            // Only a string counts as an extension here; any other value leaves it unset, and the
            // address then ends in "mkv".
            if (const QJsonValue ext = element.value(u"container_extension"); ext.isString())
                rawExtension = ext.toString();
            const QString extension = normaliseExtension(rawExtension, QStringLiteral("mkv"));
            e.normalizedTitle = normalizeTitle(e.title);
            // The series name stands in for the group, and no table of group languages is used.
            applyLanguage(e, detectLanguage(*seriesName, e.title, nullptr));
            QStringList search;
            // The search text joins the episode's title and the series' title, so a search for the
            // series can find its episodes too. An empty episode title is left out, so the text
            // does not begin with a blank.
            if (!e.normalizedTitle.isEmpty())
                search.append(e.normalizedTitle);
            search.append(normalizedSeries);
            e.searchTextNormalized = search.join(QLatin1Char(' '));
            e.id = QStringLiteral("xtream_episode_%1_%2").arg(sourceId).arg(*episodeId);
            e.sourceId = sourceId;
            e.mediaKind = MediaKind::episode;
            if (seasonOk)
                e.seasonNumber = seasonNumber;
            e.episodeNumber = int(*episodeNumber);
            e.seriesId = *seriesId;
            e.episodeId = *episodeId;
            // The path says "series" but the id in it is the episode's, since that is what gets
            // played.
            e.streamUrl = xtreamStreamUri(client.baseUrl(), u"series", client.username(), client.password(), *episodeId,
                                          extension)
                              .toString(QUrl::FullyEncoded);
            e.protocol = streamProtocolForExtension(extension);
            e.containerExtension = extension;
            // The measured video height comes first; the label in the series name is used only
            // when the episode states no usable height.
            e.qualityHint = qualityLabelFromInfo(element);
            if (!e.qualityHint)
                e.qualityHint = seriesQuality;
            e.seriesTitle = *seriesName;
            e.normalizedSeriesTitle = normalizedSeries;
            // Both ids belong to the series as a whole, so its episodes share them.
            e.tmdbId = ids.tmdbId;
            e.imdbId = ids.imdbId;
            e.lastIndexedAt = lastIndexedAt;
            out.append(std::move(e));
        }
    }
    return out;
}

// The arguments are taken by value because the coroutine outlives the call and needs its own
// copies. The client is a bare pointer and has to live until the task is done.
QCoro::Task<QList<CatalogEntry>> fetchXtreamEpisodes(XtreamClient* client, FlatJsonObject seriesObject,
                                                     QDateTime lastIndexedAt, QString sourceId)
{
    const std::optional<qint64> seriesId = readIntField(seriesObject, "series_id");
    const std::optional<QString> seriesName = readTrimmedText(seriesObject, "name");
    // The same conditions as in xtreamEpisodesOf, tested here first so that no request is sent
    // when the answer could only be an empty list.
    if (!seriesId || !seriesName || normalizeTitle(*seriesName).isEmpty())
        co_return QList<CatalogEntry>{};
    QCoro::Task<QJsonObject> request = client->getSeriesInfo(*seriesId);
    const QJsonObject document = co_await std::move(request);
    co_return xtreamEpisodesOf(*client, seriesObject, document, lastIndexedAt, sourceId);
}

namespace {

// Closes the client on every way out of an import.
struct ClientCloser {
    XtreamClient* client;
    ~ClientCloser() { closeXtreamClient(*client); }
};

QCoro::Task<void> nothingToHandOn() { co_return; }

// Not a coroutine: the batch is taken now, and the sink's task keeps what it was given.
template <typename Entry> QCoro::Task<void> handOn(const XtreamBatchSink<Entry>& sink, QList<Entry>& batch)
{
    // The sink is never called with an empty batch, so an import that yields no entries does not
    // reach it at all.
    if (batch.isEmpty())
        return nothingToHandOn();
    QCoro::Task<void> handed = sink(std::exchange(batch, {}));
    // The exchange left a list without storage, so the room for the next batch is reserved anew.
    batch.reserve(kXtreamImportBatchSize);
    return handed;
}

// Called at once for each element, while the import's frame and what it points at are alive.
template <typename Entry> using XtreamEntryParser = std::function<std::optional<Entry>(const FlatJsonObject&)>;

// Channels mapped straight from the list's element texts, gathered until the import takes them.
JsonArrayObjectSplitter::ElementSink liveElementReader(XtreamLiveStreamReader* reader, DistinctEntryIds* ids,
                                                       QList<LiveChannelEntry>* read)
{
    // The lambda holds bare pointers: reader, ids and list have to stay alive while the stream
    // delivers elements. The import keeps all three in its own frame.
    return [reader, ids, read](std::string_view element) {
        std::optional<LiveChannelEntry> entry = reader->read(element);
        // An element that gives no channel is dropped without being counted, unlike in
        // importStream.
        if (!entry)
            return;
        entry->id = ids->claim(entry->id);
        read->append(std::move(*entry));
    };
}

// The same for an element read whole from the chunk it starts in.
JsonArrayObjectSplitter::ElementReader leadingLiveElementReader(XtreamLiveStreamReader* reader, DistinctEntryIds* ids,
                                                                QList<LiveChannelEntry>* read)
{
    return [reader, ids, read](std::string_view bytes) {
        std::optional<LiveChannelEntry> entry;
        const size_t taken = reader->readLeading(bytes, entry);
        if (entry) {
            entry->id = ids->claim(entry->id);
            read->append(std::move(*entry));
        }
        // The count goes back to the splitter whether or not a channel came out of the bytes.
        return taken;
    };
}

XtreamEntryParser<CatalogEntry> movieParser(const XtreamClient* client, QString sourceId, QDateTime lastIndexedAt,
                                            const XtreamCategoryNames* names, const GroupLanguageTable* summary)
{
    // The source id and the time are copied into the lambda, but client, names and summary are
    // bare pointers and have to outlive the parsing. importXtreamOnDemand awaits the import while
    // it still holds them.
    return [client, sourceId, lastIndexedAt, names, summary](const FlatJsonObject& object) {
        return parseXtreamMovie(*client, object, sourceId, lastIndexedAt, *names, *summary);
    };
}

XtreamEntryParser<CatalogEntry> seriesParser(QString sourceId, QDateTime lastIndexedAt,
                                             const XtreamCategoryNames* names, const GroupLanguageTable* summary)
{
    return [sourceId, lastIndexedAt, names, summary](const FlatJsonObject& object) {
        return parseXtreamSeries(object, sourceId, lastIndexedAt, *names, *summary);
    };
}

// Parses a streamed list as it arrives and hands the entries on in batches; answers how many
// elements did not parse.
template <typename Entry>
QCoro::Task<int> importStream(std::unique_ptr<JsonArrayObjectStream> stream, XtreamEntryParser<Entry> parse,
                              XtreamBatchSink<Entry> onBatch)
{
    int skipped = 0;
    QList<Entry> batch;
    batch.reserve(kXtreamImportBatchSize);
    while (true) {
        QCoro::Task<std::optional<FlatJsonObjectList>> reading = stream->next();
        std::optional<FlatJsonObjectList> objects = co_await std::move(reading);
        // No value means the end of the list. An empty list of objects does not end the loop; it
        // just adds nothing.
        if (!objects)
            break;
        for (const FlatJsonObject& object : *objects) {
            std::optional<Entry> entry = parse(object);
            if (!entry) {
                ++skipped;
                continue;
            }
            batch.append(std::move(*entry));
            // Awaiting the sink holds back further parsing and reading until the batch is dealt
            // with, so a slow receiver does not make batches pile up here.
            if (batch.size() >= kXtreamImportBatchSize)
                co_await handOn(onBatch, batch);
        }
    }
    // Hands on what is left after the last full batch. When the count came out even, the batch is
    // empty and handOn does nothing.
    co_await handOn(onBatch, batch);
    co_return skipped;
}

// The clock counts microseconds and QDateTime takes milliseconds, so the division drops anything
// finer.
QDateTime utcNow(const Clock& clock) { return QDateTime::fromMSecsSinceEpoch(clock.nowMicros() / 1000, Qt::UTC); }

} // namespace

// Reads the category names first, then the channel list as it arrives, and passes the channels on
// in batches. A failing category request ends this import, whereas importXtreamOnDemand carries on
// without the names.
QCoro::Task<void> importXtreamLiveChannels(XtreamImportTools tools, SourceConfig config, SourceFetchOptions options,
                                           XtreamBatchSink<LiveChannelEntry> onBatch, XtreamProgressSink onProgress)
{
    std::unique_ptr<XtreamClient> client = createXtreamClient(config, options, tools.context, tools.http);
    // Declared after the client and therefore destroyed before it, so the client still exists when
    // it is closed, also when an exception leaves the function.
    ClientCloser closer{client.get()};
    report(onProgress, 0.05);
    QCoro::Task<FlatJsonObjectList> categoriesRequest = client->fetchLiveCategories();
    const XtreamCategoryNames names = xtreamCategoryNames(co_await std::move(categoriesRequest));
    report(onProgress, 0.15);
    const XtreamLiveContext context{client->baseUrl(), client->username(), client->password(), options.sourceId,
                                    options.sourceName};
    QCoro::Task<std::unique_ptr<JsonArrayObjectStream>> opening = client->streamLiveStreams();
    std::unique_ptr<JsonArrayObjectStream> stream = co_await std::move(opening);
    // A panel may list one stream in two categories.
    DistinctEntryIds ids;
    XtreamLiveStreamReader reader(names, context);
    QList<LiveChannelEntry> read;
    // Set before the first nextElements, which delivers through these two. Both add to the same
    // list and claim from the same ids, so it makes no difference to the result which of them
    // reads an element.
    stream->readElementsWith(liveElementReader(&reader, &ids, &read), leadingLiveElementReader(&reader, &ids, &read));
    QList<LiveChannelEntry> batch;
    batch.reserve(kXtreamImportBatchSize);
    while (true) {
        QCoro::Task<bool> reading = stream->nextElements();
        // Each round fills the list through the two readers above; false means that the stream has
        // ended.
        if (!co_await std::move(reading))
            break;
        for (LiveChannelEntry& entry : read) {
            batch.append(std::move(entry));
            if (batch.size() >= kXtreamImportBatchSize)
                co_await handOn(onBatch, batch);
        }
        // The entries were moved out but still take up places in the list. Without the clear, the
        // next round would hand these emptied entries on as channels.
        read.clear();
    }
    co_await handOn(onBatch, batch);
    report(onProgress, 1.0);
}

QCoro::Task<int> importXtreamOnDemand(XtreamImportTools tools, SourceConfig config, SourceFetchOptions options,
                                      XtreamBatchSink<CatalogEntry> onBatch, XtreamProgressSink onProgress,
                                      QString sourceId)
{
    std::unique_ptr<XtreamClient> client = createXtreamClient(config, options, tools.context, tools.http);
    ClientCloser closer{client.get()};
    // Taken once, so the films and series of one import share the same time.
    const QDateTime lastIndexedAt = utcNow(tools.context.clock());
    // A category list that fails only loses the group titles.
    XtreamCategoryNames filmNames;
    XtreamCategoryNames seriesNames;
    // Each request has its own try block, so a failure of one list leaves the names of the other
    // in use. The film and series lists further down are not guarded: a failure there ends the
    // import.
    try {
        QCoro::Task<FlatJsonObjectList> request = client->fetchVodCategories();
        filmNames = xtreamCategoryNames(co_await std::move(request));
    } catch (...) {
    }
    try {
        QCoro::Task<FlatJsonObjectList> request = client->fetchSeriesCategories();
        seriesNames = xtreamCategoryNames(co_await std::move(request));
    } catch (...) {
    }
    QStringList groupNames;
    groupNames.reserve(filmNames.size() + seriesNames.size());
    for (const QString& name : std::as_const(filmNames))
        groupNames.append(name);
    for (const QString& name : std::as_const(seriesNames))
        groupNames.append(name);
    // Built from film and series groups together, before either list is parsed, because both
    // parsers use it to judge an entry's language.
    const GroupLanguageTable summary = pickDominantLanguage(groupNames);
    report(onProgress, 0.05);

    int skipped = 0;
    {
        QCoro::Task<std::unique_ptr<JsonArrayObjectStream>> opening = client->streamVodStreams();
        std::unique_ptr<JsonArrayObjectStream> stream = co_await std::move(opening);
        // The sink is copied here because the series need it again; the second import is its last
        // use and may move it.
        QCoro::Task<int> importing = importStream(
            std::move(stream), movieParser(client.get(), sourceId, lastIndexedAt, &filmNames, &summary), onBatch);
        skipped += co_await std::move(importing);
    }
    report(onProgress, 0.55);
    {
        QCoro::Task<std::unique_ptr<JsonArrayObjectStream>> opening = client->streamSeries();
        std::unique_ptr<JsonArrayObjectStream> stream = co_await std::move(opening);
        QCoro::Task<int> importing = importStream(
            std::move(stream), seriesParser(sourceId, lastIndexedAt, &seriesNames, &summary), std::move(onBatch));
        // The answer counts films and series together, and films have been read to the end before
        // the series list is opened.
        skipped += co_await std::move(importing);
    }
    report(onProgress, 1.0);
    co_return skipped;
}

} // namespace ostrel
