// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "addons/addon_stream.h"

#include "core/redaction.h"
#include "http/http_client.h"
#include "sources/address_scheme.h"
#include "sources/source_exception.h"
#include "sources/source_list_ops.h"
#include "sources/stremio/addon_errors.h"
#include "sources/stremio/addon_manifest.h"

#include <QCryptographicHash>
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace ostrel {

// Asks Stremio add-ons for the streams of a film or an episode and turns the playable ones into
// playback candidates. An episode first passes through the default metadata add-on, whose video
// list can give it another season and episode number; a film goes straight to the stream request.
// Add-on JSON is cached by address, and callers wanting the same address share one running
// request. Running calls point back to their cache or metadata client, which must therefore
// outlive them. Failed metadata leaves the numbering alone, while a failed stream request throws
// unless it was a 404.
const QString kDefaultMetaAddonBaseUrl = QStringLiteral(OSTREL_META_ADDON_URL);

namespace {

// Stream lists of real add-ons stay far below this; a larger answer is a fault, not a list.
constexpr qint64 kAddonBodyCap = 8 * 1024 * 1024;
// Bounds the metadata answer, a single body that carries the whole video list of a series.
constexpr qint64 kMetaBodyCap = 16 * 1024 * 1024;
// Labels reach lists and tiles; an add-on cannot fill them with pages of text.
constexpr qsizetype kLabelCap = 300;
// Larger counts are not file sizes (and would not convert exactly).
constexpr double kLargestSize = 9007199254740992.0; // 2^53

// A missing key and a blank value both come back empty, so callers need only test isEmpty().
QString configText(const SourceConfig& config, const QString& key) { return config.value(key).trimmed(); }

// Add-on addresses keep their settings (often a token) in the path: errors name them masked.
QString shownAddress(const QString& address) { return redactUrlParts(QUrl(address, QUrl::TolerantMode)); }

// Tells whether an address holds more than scheme, host and port. A path of slashes alone does not
// count, and an address that cannot be parsed counts as holding settings, so that it is digested
// rather than shown.
bool baseHoldsSettings(const QString& base)
{
    const QUrl url(base, QUrl::TolerantMode);
    QString path = url.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    return !url.isValid() || !path.isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment();
}

// Keeps the first 16 of the 32 digest bytes, so an id is "addon_" and 32 hex digits. The same text
// gives the same id on every run and device, which ids kept in watch progress and sync depend on.
QString digestId(const QString& text)
{
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("addon_") + QString::fromLatin1(digest.left(16).toHex());
}

// Candidate ids go into watch progress and the account's sync. An add-on's record id is made
// from its address, settings (often a token) included: such an id is named by a digest in
// them. Ids of addresses without settings, and ids made otherwise, stay as they always were.
QString candidateKeyOf(const QString& recordId, const QString& base)
{
    const bool settings = baseHoldsSettings(base);
    if (recordId.isEmpty())
        return settings ? digestId(base) : base;
    // Only an id that equals the one derived from this very address is replaced. An id made in
    // another way does not contain the address and passes through unchanged.
    if (settings && recordId == addonSourceId(base))
        return digestId(recordId);
    return recordId;
}

std::shared_ptr<HttpClient> ownHttp(std::shared_ptr<HttpClient> http)
{
    return http ? std::move(http) : std::make_shared<HttpClient>();
}

// Missing and null both give none; any other kind that is not text throws DataFormatError.
// fetchAddonStreams turns that into a request error that names the masked address.
std::optional<QString> optionalText(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw DataFormatError(QStringLiteral("stream field %1 is not a text").arg(QLatin1String(key)));
    return value.toString();
}

// Control characters other than line breaks come out; an overlong label is cut.
QString cleanLabel(QString text)
{
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control && c != u'\n')
            c = u' ';
    // The ellipsis takes the last place: a label of 301 characters becomes 299 of its own and one
    // ellipsis, exactly the cap.
    if (text.size() > kLabelCap)
        text = text.left(kLabelCap - 1) + QChar(0x2026);
    return text;
}

// Accepts absolute http and https addresses with a host. Streams without a url, such as those
// given only by infoHash, reach this as empty text and are refused.
bool isPlayableAddress(const QString& text)
{
    if (text.isEmpty())
        return false;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

StreamProtocol protocolOfAddress(const QString& address)
{
    // A guess from the address text alone, with the HLS marks tested first: a ".ts" address under
    // "/hls/" therefore counts as HLS, not as a plain transport stream.
    const QString lower = address.toLower();
    if (lower.contains(u".m3u8") || lower.contains(u"/hls/"))
        return StreamProtocol::hlsManifest;
    if (lower.contains(u".ts"))
        return StreamProtocol::mpegTs;
    return StreamProtocol::progressive;
}

// Numbers are cut toward zero, so 3.7 reads as 3. The bound of 1e9 keeps the conversion inside the
// range of int, where a larger double would be undefined behaviour.
std::optional<int> jsonInteger(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::abs(number) > 1e9)
        return std::nullopt;
    return int(std::trunc(number));
}

std::optional<QDateTime> jsonDateTime(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString().trimmed();
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

// Days since 1 January 1970, negative before it. Neighbouring dates differ by exactly 1 across
// month and year ends, which the day before and day after lookups in alignEpisodeNumbering rely
// on.
qint64 dayNumber(const QDate& date) { return date.toJulianDay() - QDate(1970, 1, 1).toJulianDay(); }

QCoro::Task<QList<PlaybackCandidate>> streamCandidates(SourceConfig config, QString id, QString type, MediaKind kind,
                                                       QString title, SourceRequestContext context,
                                                       AddonRequestServices services)
{
    const StremioAddonClient client = createStremioAddonClient(config, context, services.http, services.cache);
    QCoro::Task<QList<StremioStream>> fetching = fetchAddonStreams(client, id, type);
    const QList<StremioStream> streams = co_await std::move(fetching);
    co_return streamsToCandidates(config, streams, kind, title);
}

} // namespace

AddonResponseCache& AddonResponseCache::shared()
{
    // Never destroyed: requests may still end while the process winds down.
    static AddonResponseCache* cache = new AddonResponseCache();
    return *cache;
}

std::optional<QJsonObject> AddonResponseCache::fresh(const QString& address) const
{
    const auto found = m_responses.constFind(address);
    // An entry exactly kFreshFor old is already stale. store() drops entries by the same test, so
    // both agree on what has expired.
    if (found == m_responses.constEnd() || m_clock.now() - found->fetchedAt >= kFreshFor)
        return std::nullopt;
    return found->json;
}

void AddonResponseCache::store(const QString& address, QJsonObject json)
{
    const Micros now = m_clock.now();
    // This is where expired entries leave the map: reading one through fresh() does not remove it.
    // Sweeping at each store keeps addresses that are no longer asked for from piling up.
    m_responses.removeIf([&](const auto& entry) { return now - entry.value().fetchedAt >= kFreshFor; });
    m_responses.insert(address, Entry{now, std::move(json)});
}

StremioAddonClient createStremioAddonClient(const SourceConfig& config, const SourceRequestContext& context,
                                            std::shared_ptr<HttpClient> http, AddonResponseCache* cache)
{
    // The base is checked before it is changed, so a config without a usable address throws here
    // and no client is made for it.
    QString base = configText(config, QStringLiteral("baseUrl"));
    if (!addonClientBase(base))
        throw SourceException(QStringLiteral("INVALID_SOURCE"), QStringLiteral("Invalid source configuration."));
    // The address as written, not as re-encoded: add-ons keep their settings in the path.
    if (addressScheme(base) == AddressScheme::none)
        base.prepend(QStringLiteral("https://"));
    // The request paths added later begin with a slash, so one left at the end of the base would
    // be doubled.
    if (base.endsWith(u'/'))
        base.chop(1);
    return StremioAddonClient{base, context.userAgent, context.timeout, ownHttp(std::move(http)),
                              cache ? cache : &AddonResponseCache::shared()};
}

// Does one request without looking in the cache first. Only a 200 answer holding a JSON object is
// stored; failures are not, so the next call asks the add-on again.
QCoro::Task<QJsonObject> fetchAddonJson(StremioAddonClient client, QString address)
{
    HttpRequest request = HttpRequest::get(QUrl(address));
    request.withHeader("User-Agent", client.userAgent.toUtf8());
    request.deadline = client.timeout;
    request.maxBodyBytes = kAddonBodyCap;
    // Error statuses must come back as responses: a 404 is told apart below and later read as
    // "nothing here", while an exception from the client would turn it into a general request
    // failure.
    request.throwOnHttpError = false;
    HttpResponse response;
    try {
        QCoro::Task<HttpResponse> sending = client.http->send(std::move(request));
        response = co_await std::move(sending);
    } catch (const std::exception& failure) {
        throw StremioRequestException(
            QStringLiteral("Request failed for %1: %2").arg(shownAddress(address), QString::fromUtf8(failure.what())));
    }
    if (response.status == 404)
        throw AddonNotFoundException();
    if (response.status != 200)
        throw StremioRequestException(QStringLiteral("HTTP %1 for %2").arg(response.status).arg(shownAddress(address)));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw StremioRequestException(
            QStringLiteral("Request failed for %1: %2").arg(shownAddress(address), parseError.errorString()));
    if (!document.isObject())
        throw StremioRequestException(QStringLiteral("Unexpected response format for %1").arg(shownAddress(address)));
    client.cache->store(address, document.object());
    co_return document.object();
}

namespace {

// Not inside the coroutine: the lifetime check takes a copied closure's constructor there for a
// reference parameter of the coroutine.
std::shared_ptr<InFlightCall<QJsonObject>> startAddonFetch(const StremioAddonClient& client, const QString& address)
{
    // The closure that runs at the end holds the bare cache pointer, so a cache given by the
    // caller must live until the fetch is over.
    AddonResponseCache* cache = client.cache;
    QCoro::Task<QJsonObject> fetching = fetchAddonJson(client, address);
    return InFlightCall<QJsonObject>::start(std::move(fetching), [cache, address] { cache->endRunning(address); });
}

} // namespace

// Tries a fresh entry, then a running request, then a new one. The key is the address alone, so a
// caller that joins gets the result of a request made with the first caller's user agent and
// timeout, its failure included.
QCoro::Task<QJsonObject> getAddonJsonCached(StremioAddonClient client, QString address)
{
    AddonResponseCache* cache = client.cache;
    if (std::optional<QJsonObject> fresh = cache->fresh(address))
        co_return std::move(*fresh);
    std::shared_ptr<InFlightCall<QJsonObject>> call = cache->running(address);
    if (!call) {
        call = startAddonFetch(client, address);
        // A fetch can end before start() returns. Its closing callback has then already run, and
        // registering the call now would leave a finished one in the map with nothing to take it
        // out.
        if (!call->isDone())
            cache->setRunning(address, call);
    }
    QCoro::Task<QJsonObject> joining = InFlightCall<QJsonObject>::join(call);
    co_return co_await std::move(joining);
}

StremioStream parseStremioStream(const QJsonValue& value)
{
    if (!value.isObject())
        throw DataFormatError(QStringLiteral("a stream is not an object"));
    const QJsonObject object = value.toObject();
    StremioStream stream;
    stream.url = optionalText(object, "url");
    stream.title = optionalText(object, "title");
    stream.name = optionalText(object, "name");
    stream.description = optionalText(object, "description");
    // Read only for its check: an infoHash of the wrong kind fails the stream, but the value is
    // not kept. The fileIdx test below works the same way.
    optionalText(object, "infoHash");
    const QJsonValue fileIdx = object.value(u"fileIdx");
    if (!fileIdx.isUndefined() && !fileIdx.isNull() && !fileIdx.isDouble())
        throw DataFormatError(QStringLiteral("stream field fileIdx is not a number"));
    const QJsonValue hints = object.value(u"behaviorHints");
    if (hints.isObject())
        stream.behaviorHints = hints.toObject();
    else if (!hints.isUndefined() && !hints.isNull())
        throw DataFormatError(QStringLiteral("stream field behaviorHints is not an object"));
    return stream;
}

QCoro::Task<QList<StremioStream>> fetchAddonStreams(StremioAddonClient client, QString id, QString type)
{
    // Encoding the id turns the colons of an episode id into %3A, so "tt1:2:3" is sent as
    // "tt1%3A2%3A3". The type goes in as given; the callers here pass "series" or "movie".
    const QString address = client.baseUrl + QStringLiteral("/stream/") + type + QLatin1Char('/') +
                            QString::fromLatin1(QUrl::toPercentEncoding(id)) + QStringLiteral(".json");
    QJsonObject json;
    try {
        QCoro::Task<QJsonObject> getting = getAddonJsonCached(client, address);
        json = co_await std::move(getting);
    } catch (const AddonNotFoundException&) {
        co_return QList<StremioStream>{};
    }
    const QJsonValue list = json.value(u"streams");
    // An answer without "streams" means the add-on has none, but one of another kind is an error.
    // Callers can thus tell an empty result from a broken add-on.
    if (list.isUndefined() || list.isNull())
        co_return QList<StremioStream>{};
    if (!list.isArray())
        throw StremioRequestException(QStringLiteral("Unexpected response format for %1").arg(shownAddress(address)));
    QList<StremioStream> streams;
    try {
        // One malformed stream fails the whole list, since the exception leaves the loop and the
        // streams read so far are dropped.
        for (const QJsonValue element : list.toArray())
            streams.append(parseStremioStream(element));
    } catch (const DataFormatError& failure) {
        throw StremioRequestException(
            QStringLiteral("Unexpected response format for %1: %2").arg(shownAddress(address), failure.message()));
    }
    co_return streams;
}

// Joins name and title as "name - title", dropping the title when it repeats the name. With
// neither there is still a label, "Stream", so lists have no blank rows.
QString streamLabel(const StremioStream& stream)
{
    const QString name = stream.name.value_or(QString());
    const QString title = stream.title.value_or(QString());
    QStringList parts;
    if (!name.isEmpty())
        parts << name;
    if (!title.isEmpty() && title != name)
        parts << title;
    return parts.isEmpty() ? QStringLiteral("Stream") : cleanLabel(parts.join(QStringLiteral(" - ")));
}

// The highest quality is tested first, so a label holding both "2160" and "1080" gives "4K".
// Matching is by substring, without regard to case, and no match gives none rather than a default.
std::optional<QString> qualityLabelFromText(const QString& text)
{
    const QString lower = text.toLower();
    if (lower.contains(u"4k") || lower.contains(u"2160"))
        return QStringLiteral("4K");
    if (lower.contains(u"1080"))
        return QStringLiteral("1080p");
    if (lower.contains(u"720"))
        return QStringLiteral("720p");
    if (lower.contains(u"480"))
        return QStringLiteral("480p");
    return std::nullopt;
}

std::optional<qint64> streamSizeBytes(const StremioStream& stream)
{
    if (stream.behaviorHints) {
        const QJsonValue size = stream.behaviorHints->value(u"videoSize");
        // A size given by the add-on wins over one read from text. Zero, negative and oversized
        // values are passed over, and the text is then tried instead.
        if (size.isDouble() && size.toDouble() > 0 && size.toDouble() <= kLargestSize)
            return qint64(size.toDouble());
    }
    QStringList texts;
    for (const std::optional<QString>& text : {stream.title, stream.name, stream.description})
        if (text)
            texts << *text;
    static const QRegularExpression pattern(QStringLiteral("(\\d+(?:\\.\\d+)?)\\s*(GB|MB|gb|mb|Go|Mo)"));
    // The first match wins, in the order title, name, description, so a size in the title hides a
    // different one in the description.
    const QRegularExpressionMatch match = pattern.match(texts.join(QLatin1Char(' ')));
    if (!match.hasMatch())
        return std::nullopt;
    const double number = match.captured(1).toDouble();
    if (!(number > 0))
        return std::nullopt;
    const QString unit = match.captured(2);
    // Units count in steps of 1024, and Go and Mo are the French forms of GB and MB: "1.5 GB"
    // gives 1.5 * 1073741824 = 1610612736 bytes.
    const double scale = (unit == u"GB" || unit == u"gb" || unit == u"Go") ? 1024.0 * 1024.0 * 1024.0 : 1024.0 * 1024.0;
    const double bytes = std::round(number * scale);
    if (!std::isfinite(bytes) || bytes > kLargestSize)
        return std::nullopt;
    return qint64(bytes);
}

QList<PlaybackCandidate> streamsToCandidates(const SourceConfig& config, const QList<StremioStream>& streams,
                                             MediaKind mediaKind, const QString& title)
{
    QString recordId = configText(config, QStringLiteral("recordId"));
    const QString key = candidateKeyOf(recordId, configText(config, QStringLiteral("baseUrl")));
    // Without a record id the source id takes the candidate key, which is already a digest when
    // the address holds settings.
    if (recordId.isEmpty())
        recordId = key;
    QString sourceName = configText(config, QStringLiteral("name"));
    if (sourceName.isEmpty())
        sourceName = QStringLiteral("Stremio");
    QList<PlaybackCandidate> candidates;
    for (qsizetype i = 0; i < streams.size(); ++i) {
        const StremioStream& stream = streams.at(i);
        const QString url = stream.url.value_or(QString()).trimmed();
        if (!isPlayableAddress(url))
            continue;
        PlaybackCandidate c;
        // The number is the stream's place in the add-on's full list. Skipped streams leave gaps:
        // if stream 0 is not playable, the first candidate ends in ":1".
        c.candidateId = QStringLiteral("stremio:%1:%2").arg(key).arg(i);
        c.sourceId = recordId;
        c.sourceName = sourceName;
        c.label = streamLabel(stream);
        c.streamUri = url;
        c.title = title;
        c.mediaKind = mediaKind;
        c.protocol = protocolOfAddress(url);
        c.qualityLabel = qualityLabelFromText(c.label);
        c.sizeBytes = streamSizeBytes(stream);
        c.confidence = 0.95;
        c.matchKind = PlaybackMatchKind::tmdbExact;
        c.languageSignal = PlaybackLanguageSignal::neutral;
        candidates.append(std::move(c));
    }
    return candidates;
}

// Lenient where parseStremioStream is strict: a field of the wrong kind is simply left out, so one
// odd video does not cost the series its list. "number" and "firstAired" stand in only when the
// usual field gives no value.
StremioMetaVideo parseStremioMetaVideo(const QJsonObject& object)
{
    StremioMetaVideo video;
    const QJsonValue id = object.value(u"id");
    video.id = id.isString() ? id.toString() : QString();
    video.season = jsonInteger(object.value(u"season"));
    video.episode = jsonInteger(object.value(u"episode"));
    if (!video.episode)
        video.episode = jsonInteger(object.value(u"number"));
    video.released = jsonDateTime(object.value(u"released"));
    if (!video.released)
        video.released = jsonDateTime(object.value(u"firstAired"));
    return video;
}

DefaultMetaAddonClient::DefaultMetaAddonClient(QString baseUrl, std::shared_ptr<HttpClient> http, Clock& clock)
    : m_baseUrl(std::move(baseUrl))
    , m_http(ownHttp(std::move(http)))
    , m_clock(clock)
{
}

DefaultMetaAddonClient& DefaultMetaAddonClient::app()
{
    // Never destroyed, like the response cache.
    static DefaultMetaAddonClient* client = new DefaultMetaAddonClient(kDefaultMetaAddonBaseUrl, nullptr);
    return *client;
}

QCoro::Task<std::optional<QList<StremioMetaVideo>>> DefaultMetaAddonClient::videos(QString seriesImdbId,
                                                                                   QString userAgent)
{
    const auto cached = m_videos.constFind(seriesImdbId);
    // An unexpired entry may hold a failure, stored as none. It is returned like an answer, which
    // keeps a failing service from being asked again at every episode.
    if (cached != m_videos.constEnd() && cached->expiresAt > m_clock.now()) {
        std::optional<QList<StremioMetaVideo>> copy = cached->videos;
        co_return copy;
    }
    std::shared_ptr<Call> call = m_running.value(seriesImdbId);
    if (!call) {
        call = startVideosCall(seriesImdbId, userAgent);
        // As with the response cache, a call that has already ended must not be registered,
        // because the callback that removes it has run.
        if (!call->isDone())
            m_running.insert(seriesImdbId, call);
    }
    QCoro::Task<std::optional<QList<StremioMetaVideo>>> joining = Call::join(call);
    co_return co_await std::move(joining);
}

std::shared_ptr<DefaultMetaAddonClient::Call> DefaultMetaAddonClient::startVideosCall(const QString& seriesImdbId,
                                                                                      const QString& userAgent)
{
    QCoro::Task<std::optional<QList<StremioMetaVideo>>> fetching = fetch(seriesImdbId, userAgent);
    // The callback uses this, and so does the fetch itself, so the client must not be destroyed
    // while a call is running.
    return Call::start(std::move(fetching), [this, seriesImdbId] { m_running.remove(seriesImdbId); });
}

QCoro::Task<std::optional<QList<StremioMetaVideo>>> DefaultMetaAddonClient::fetch(QString seriesImdbId,
                                                                                  QString userAgent)
{
    std::optional<QList<StremioMetaVideo>> result;
    try {
        const QString address = m_baseUrl + QStringLiteral("/meta/series/") +
                                QString::fromLatin1(QUrl::toPercentEncoding(seriesImdbId)) + QStringLiteral(".json");
        HttpRequest request = HttpRequest::get(QUrl(address));
        request.withHeader("User-Agent", userAgent.toUtf8());
        request.deadline = kTimeout;
        request.maxBodyBytes = kMetaBodyCap;
        request.throwOnHttpError = false;
        QCoro::Task<HttpResponse> sending = m_http->send(std::move(request));
        const HttpResponse response = co_await std::move(sending);
        if (response.status == 200) {
            QJsonParseError parseError;
            const QJsonDocument document = QJsonDocument::fromJson(response.body, &parseError);
            if (parseError.error == QJsonParseError::NoError && document.isObject()) {
                QList<StremioMetaVideo> videos;
                const QJsonValue meta = document.object().value(u"meta");
                // A 200 object without a "meta" object or a "videos" list gives an empty list, not
                // a failure. It is kept for kKeepAnswer, and mapEpisodeToAddonNumbering treats it
                // like having no list.
                if (meta.isObject())
                    for (const QJsonValue element : meta.toObject().value(u"videos").toArray())
                        if (element.isObject())
                            videos.append(parseStremioMetaVideo(element.toObject()));
                result = std::move(videos);
            }
        }
    } catch (const std::exception&) {
        // Numbering then stays as the app has it.
    }
    const Millis keep = result ? kKeepAnswer : kKeepFailure;
    // Runs after failures too, since the exceptions caught above end up here. The time is counted
    // from the end of the request, so a slow answer still gets its full keeping time.
    m_videos.insert(seriesImdbId, Entry{result, m_clock.now() + std::chrono::duration_cast<Micros>(keep)});
    co_return result;
}

QCoro::Task<std::optional<QList<StremioMetaVideo>>> getDefaultMetaVideos(QString seriesImdbId, QString userAgent)
{
    QCoro::Task<std::optional<QList<StremioMetaVideo>>> asking =
        DefaultMetaAddonClient::app().videos(std::move(seriesImdbId), std::move(userAgent));
    co_return co_await std::move(asking);
}

// Finds the add-on's season and episode for one of the app's episodes. Air dates near the target
// vote on how far the two lists are shifted; if they give no usable place, the absolute number is
// tried as a position in the add-on's list. The given numbers come back unchanged when nothing
// fits.
std::pair<int, int> alignEpisodeNumbering(int episode, const QList<SeasonLayoutEntry>& layout, int season,
                                          const QList<StremioMetaVideo>& videos)
{
    // The search goes by episode number alone and takes the first match, so the layout must cover
    // a single season.
    const auto found = std::find_if(layout.cbegin(), layout.cend(),
                                    [&](const SeasonLayoutEntry& entry) { return entry.episodeNumber == episode; });
    if (found == layout.cend())
        return {season, episode};

    QList<StremioMetaVideo> list;
    QSet<std::pair<int, int>> seen;
    for (const StremioMetaVideo& video : videos) {
        // Specials (season 0) and videos without a number are left out, because they would shift
        // every later position in the list.
        if (video.season.value_or(0) < 1 || video.episode.value_or(0) < 1)
            continue;
        const std::pair<int, int> key{*video.season, *video.episode};
        if (seen.contains(key))
            continue;
        seen.insert(key);
        list.append(video);
    }
    if (list.isEmpty())
        return {season, episode};
    // Positions in this order serve as absolute numbers from here on: index 0 is absolute episode
    // 1, whatever order the add-on sent.
    std::stable_sort(list.begin(), list.end(), [](const StremioMetaVideo& a, const StremioMetaVideo& b) {
        return std::pair(*a.season, *a.episode) < std::pair(*b.season, *b.episode);
    });

    QHash<qint64, QList<int>> buckets;
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).released)
            buckets[dayNumber(list.at(i).released->date())].append(i);
    const auto positionOf = [&](const std::optional<QString>& airDate) -> std::optional<int> {
        if (!airDate || airDate->size() < 10)
            return std::nullopt;
        const QDate date = QDate::fromString(airDate->left(10), Qt::ISODate);
        if (!date.isValid())
            return std::nullopt;
        const qint64 day = dayNumber(date);
        // Several videos on the same day cannot be told apart, so that date casts no vote and the
        // neighbouring days are not tried.
        if (buckets.contains(day)) {
            const QList<int>& same = buckets[day];
            return same.size() == 1 ? std::optional<int>(same.first()) : std::nullopt;
        }
        // With nothing on the day itself, a video one day off is accepted, but only when the two
        // neighbouring days hold exactly one between them.
        const QList<int> near = buckets.value(day - 1) + buckets.value(day + 1);
        return near.size() == 1 ? std::optional<int>(near.first()) : std::nullopt;
    };

    // Weights 1/(distance + 1) for distances 0..6, scaled by 420 so that sums compare exactly.
    const int absolute = found->absoluteNumber;
    QList<std::pair<int, int>> votes; // offset, weight; in the order first met
    for (const SeasonLayoutEntry& entry : layout) {
        const int distance = std::abs(entry.absoluteNumber - absolute);
        if (distance > 6)
            continue;
        const std::optional<int> position = positionOf(entry.airDate);
        if (!position)
            continue;
        // The offset is 0 when both lists agree, as absolute numbers start at 1 and positions at
        // 0. Absolute 14 found at position 15 gives 15 - 14 + 1 = 2.
        const int offset = *position - entry.absoluteNumber + 1;
        // 420 divides evenly by 1 to 7, giving 420, 210, 140, 105, 84, 70 and 60. The target's own
        // date counts most, yet closer neighbours that agree can outvote it: 210 + 210 + 140 is
        // 560.
        const int weight = 420 / (distance + 1);
        const auto vote = std::find_if(votes.begin(), votes.end(), [&](const auto& v) { return v.first == offset; });
        if (vote == votes.end())
            votes.append({offset, weight});
        else
            vote->second += weight;
    }
    if (!votes.isEmpty()) {
        // The heaviest offset wins; at equal weight the smaller shift does, and after that the one
        // met first.
        std::pair<int, int> best = votes.first();
        for (const auto& vote : std::as_const(votes))
            if (vote.second > best.second ||
                (vote.second == best.second && std::abs(vote.first) < std::abs(best.first)))
                best = vote;
        // Reverses the offset formula: absolute 14 with offset 2 gives index 15. An index outside
        // the list is not clamped but falls through to the absolute number below.
        const int index = absolute - 1 + best.first;
        if (index >= 0 && index < list.size())
            return {*list.at(index).season, *list.at(index).episode};
    }

    const bool listed = std::any_of(list.cbegin(), list.cend(), [&](const StremioMetaVideo& v) {
        return *v.season == season && *v.episode == episode;
    });
    // Used when the add-on does not list the given pair, or when a later season's episode number
    // equals its absolute one and so seems to run on from earlier seasons. With two add-on seasons
    // of 12, absolute 14 takes index 13, which is season 2, episode 2.
    if ((!listed || (season > 1 && absolute == episode)) && absolute >= 1 && list.size() >= absolute)
        return {*list.at(absolute - 1).season, *list.at(absolute - 1).episode};
    return {season, episode};
}

QCoro::Task<std::pair<int, int>> mapEpisodeToAddonNumbering(QString imdbId, AddonEpisodeTarget target,
                                                            QString userAgent, AddonRequestServices services)
{
    const std::pair<int, int> own{target.season, target.episode};
    // Without a layout there is nothing to align, so the metadata add-on is not asked at all.
    if (target.seasonLayout.isEmpty())
        co_return own;
    DefaultMetaAddonClient& meta = services.meta ? *services.meta : DefaultMetaAddonClient::app();
    QCoro::Task<std::optional<QList<StremioMetaVideo>>> asking = meta.videos(imdbId, userAgent);
    const std::optional<QList<StremioMetaVideo>> videos = co_await std::move(asking);
    if (!videos || videos->isEmpty())
        co_return own;
    co_return alignEpisodeNumbering(target.episode, target.seasonLayout, target.season, *videos);
}

QCoro::Task<QList<PlaybackCandidate>> fetchAddonEpisodeCandidates(SourceConfig config, AddonEpisodeTarget target,
                                                                  SourceRequestContext context,
                                                                  AddonRequestServices services)
{
    // Add-ons are asked by IMDb id here, so a title without one gives no candidates, with no
    // request and no error.
    if (!target.imdbId || target.imdbId->isEmpty())
        co_return QList<PlaybackCandidate>{};
    const QString imdbId = *target.imdbId;
    // The numbering must be settled before the stream request, because season and episode are part
    // of the id sent: "tt1", 2 and 3 become "tt1:2:3".
    QCoro::Task<std::pair<int, int>> mapping = mapEpisodeToAddonNumbering(imdbId, target, context.userAgent, services);
    const auto [season, episode] = co_await std::move(mapping);
    QCoro::Task<QList<PlaybackCandidate>> asking =
        streamCandidates(config, QStringLiteral("%1:%2:%3").arg(imdbId).arg(season).arg(episode),
                         QStringLiteral("series"), MediaKind::episode, target.title, context, services);
    co_return co_await std::move(asking);
}

// A film's id needs no numbering, so the metadata add-on is not involved and the IMDb id is sent
// as it is.
QCoro::Task<QList<PlaybackCandidate>> fetchAddonMovieCandidates(SourceConfig config, QString title,
                                                                std::optional<QString> imdbId,
                                                                SourceRequestContext context,
                                                                AddonRequestServices services)
{
    if (!imdbId || imdbId->isEmpty())
        co_return QList<PlaybackCandidate>{};
    QCoro::Task<QList<PlaybackCandidate>> asking =
        streamCandidates(config, *imdbId, QStringLiteral("movie"), MediaKind::movie, title, context, services);
    co_return co_await std::move(asking);
}

} // namespace ostrel
