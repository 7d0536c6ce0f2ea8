// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/xtream/xtream_client.h"

#include "http/http_client.h"
#include "sources/source_errors.h"
#include "sources/source_exception.h"
#include "sources/sources_log.h"
#include "sources/xtream/xtream_response.h"
#include "worker/worker.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace ostrel {

namespace {

// Three attempts leave room for two waits. The doubling alone reaches 600 ms at most, so the 5000
// ms ceiling matters only for a wait that the panel itself asks for.
constexpr int kMaxAttempts = 3;
constexpr Millis kFirstThrottleWait{300};
constexpr Millis kLongestThrottleWait{5000};
// 4 MiB, for the account document that player_api.php gives when no action is named.
constexpr qint64 kUserInfoByteCap = 4194304;

const QString kGetLiveStreams = QStringLiteral("get_live_streams");
const QString kGetLiveCategories = QStringLiteral("get_live_categories");
const QString kGetVodStreams = QStringLiteral("get_vod_streams");
const QString kGetVodCategories = QStringLiteral("get_vod_categories");
const QString kGetSeriesCategories = QStringLiteral("get_series_categories");
const QString kGetSeriesInfo = QStringLiteral("get_series_info");

// Tells an HTML or XML page from JSON by the first character that is not JSON whitespace: "\n
// <html>" gives true. Empty or blank text gives false and is left to the decoder, which reports it
// in its own words.
bool startsWithMarkup(QByteArrayView text)
{
    for (const char c : withoutByteOrderMark(text)) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        return c == '<';
    }
    return false;
}

bool hasHttpScheme(const QString& address)
{
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// Turns the HTTP layer's "too large" into the source error that names the cap, and passes any
// other failure on as an HttpException. Neither is a SourceHttpStatusException, so retryOnThrottle
// does not try again after them.
[[noreturn]] void rethrowWithCap(const HttpException& failure, qint64 byteCap)
{
    if (failure.kind() == HttpErrorKind::tooLarge)
        throw SourcePayloadTooLargeException(xtreamPayloadLimitMessage(byteCap));
    throw failure;
}

void logXtream(const QString& message) { logLine(lcSources(), message); }

// Tries again after a 429 or 503, at most three attempts in all.
template <typename T, typename Attempt>
QCoro::Task<T> retryOnThrottle(Scheduler* scheduler, QString action, Attempt attempt)
{
    // Counts failures rather than attempts: the first failure sees 1, and the third ends the loop
    // by rethrowing. An exception of another type is not caught here and leaves at once.
    for (int failures = 1;; ++failures) {
        Millis wait{0};
        try {
            // Each round calls attempt() anew, because a task that has failed cannot be awaited
            // again for a fresh result. The callable lives in this coroutine's frame, so its
            // captures last through all the rounds.
            T value = co_await attempt();
            co_return value;
        } catch (const SourceHttpStatusException& failure) {
            if (failures >= kMaxAttempts || (failure.status() != 429 && failure.status() != 503))
                throw;
            // The panel's own Retry-After wins over the doubling, and both are cut to the ceiling.
            // Without the header the waits are 300 * 1 = 300 ms and 300 * 2 = 600 ms; a requested
            // 60 s becomes 5000 ms.
            wait = std::min(failure.retryAfter().value_or(kFirstThrottleWait * (1 << (failures - 1))),
                            kLongestThrottleWait);
            logXtream(QStringLiteral("Xtream %1 throttled (%2); attempt %3 of %4 in %5 ms")
                          .arg(action, failure.message())
                          .arg(failures + 1)
                          .arg(kMaxAttempts)
                          .arg(wait.count()));
        }
        // The sleep stands outside the handler because C++ does not allow co_await inside a catch
        // block; that is also why the wait is declared before the try.
        co_await scheduler->sleep(wait);
    }
}

// Runs on a worker, so it touches nothing but its argument. Objects are gathered as the parser
// finds them, and the kind of the document decides afterwards whether they are a list or an error
// answer.
FlatJsonObjectList decodeXtreamListText(const QByteArray& text)
{
    FlatJsonParser parser;
    FlatJsonObjectList out;
    // A view into text, not a copy, so text must stay unchanged until the parser is done and the
    // switch has looked at the body.
    const QByteArrayView body = withoutByteOrderMark(text);
    const auto kind = parser.parseDocument(std::string_view(body.data(), size_t(body.size())),
                                           [&out](FlatJsonObject&& object) { out.append(std::move(object)); });
    switch (kind) {
    case FlatJsonParser::DocumentKind::array:
        return out;
    // A lone top-level object arrives through the same callback as list elements do, so it is the
    // first entry of out. Panels answer with such an object instead of a list to report a problem,
    // and its fields choose the exception.
    case FlatJsonParser::DocumentKind::object:
        throwForXtreamObjectResponse(out.front());
    case FlatJsonParser::DocumentKind::invalid:
        // An empty or blank body is not valid JSON either, but it gets a message of its own.
        if (body.trimmed().isEmpty())
            throw SourceInvalidResponseException(xtreamEmptyResponseMessage());
        throw SourceInvalidResponseException(QStringLiteral("Xtream response is not valid JSON."));
    default:
        throw SourceInvalidResponseException(xtreamExpectedArrayMessage(kind));
    }
}

// Series details are one nested object, so they need the full Qt parser and not the flat one.
// Blank text, broken JSON and a top-level array all end in the same exception.
QJsonObject decodeSeriesText(const QByteArray& text)
{
    const QByteArrayView body = withoutByteOrderMark(text);
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(body.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !parsed.isObject())
        throw SourceInvalidResponseException(QStringLiteral("Invalid response format."));
    return parsed.object();
}

// The workers' bodies, made outside the coroutines that start the workers.
template <typename T> auto decodeJob(T (*decode)(const QByteArray&), QByteArray text)
{
    // The text is moved into the closure, so the worker owns its bytes and does not depend on the
    // frame of the coroutine that started it.
    return [decode, text = std::move(text)](WorkerContext<NoProgress>&) { return decode(text); };
}

QCoro::Task<FlatJsonObjectList> decodeXtreamList(QByteArray text)
{
    // The job is a local of this coroutine and so stays alive across the wait for its result. An
    // exception thrown by the decoder is meant to surface at that co_await.
    Worker<FlatJsonObjectList> job(QStringLiteral("xtream-json-decode"),
                                   decodeJob(&decodeXtreamListText, std::move(text)));
    FlatJsonObjectList objects = co_await job.result();
    co_return objects;
}

QCoro::Task<QJsonObject> decodeSeriesDocument(QByteArray text)
{
    Worker<QJsonObject> job(QStringLiteral("xtream-json-decode"), decodeJob(&decodeSeriesText, std::move(text)));
    QJsonObject document = co_await job.result();
    co_return document;
}

// Lets a cache key depend on the password without containing it: the first 32 hex digits, or 128
// bits, of a SHA-256. The newline keeps pairs apart, since "ab" with "c" and "a" with "bc" would
// otherwise hash the same bytes.
QString credentialDigest(const QString& username, const QString& password)
{
    const QByteArray credentials = username.toUtf8() + '\n' + password.toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(credentials, QCryptographicHash::Sha256).toHex().left(32));
}

} // namespace

namespace detail {

// What a request needs of its client, copied so that a shared load outlives the client that
// started it.
struct XtreamRequestTarget {
    // Borrowed, not owned: the context must outlive every load started with this target, whatever
    // happens to the client.
    XtreamClientContext* context;
    QString baseUrl;
    QString username;
    QString password;
    QString userAgent;
    Millis timeout;
    // A share of its own, so a running load keeps the HTTP client alive after
    // XtreamClient::close() has dropped the client's share. It is null in the target that
    // buildPlayerApiUri makes, which serves for addresses alone.
    std::shared_ptr<HttpClient> http;

    QUrl uri(const QString& action, const XtreamExtras& extras = {}) const
    {
        // Credentials come first, then the action, then the extras in the order given. For series
        // 42 the query reads "username=..&password=..&action=get_series_info&series_id=42".
        XtreamExtras parameters{{QStringLiteral("username"), username}, {QStringLiteral("password"), password}};
        // Leaving the action out is how the account document is requested.
        if (!action.isEmpty())
            parameters.append({QStringLiteral("action"), action});
        for (const auto& extra : extras) {
            // An extra with the name of an earlier parameter replaces its value in place, so no
            // name set above appears twice in the query.
            const auto same = std::find_if(parameters.begin(), parameters.end(),
                                           [&](const auto& parameter) { return parameter.first == extra.first; });
            if (same != parameters.end())
                same->second = extra.second;
            else
                parameters.append(extra);
        }
        // Every reserved character is escaped by hand: a "+" or "&" in a password must reach
        // the panel as itself.
        QByteArray query;
        for (const auto& [key, value] : parameters) {
            if (!query.isEmpty())
                query += '&';
            // A password "a+b&c" becomes "a%2Bb%26c" here.
            query += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
        }
        QUrl url(baseUrl);
        url.setPath(url.path(QUrl::FullyEncoded) + QStringLiteral("/player_api.php"), QUrl::TolerantMode);
        // Strict mode takes the query as already encoded. This also replaces a query the base
        // address may carry, and the next line drops its fragment.
        url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
        url.setFragment(QString());
        return url;
    }

    HttpRequest request(const QUrl& address, qint64 byteCap) const
    {
        HttpRequest get = HttpRequest::get(address);
        get.withHeader("User-Agent", userAgent.toUtf8());
        // The same timeout bounds the whole request and each silence within it.
        get.deadline = timeout;
        get.inactivity = timeout;
        get.maxBodyBytes = byteCap;
        // A bad status must come back as a response and not as an HttpException: the callers read
        // it themselves, and fetchPlayerApiText needs the Retry-After header for the retry.
        get.throwOnHttpError = false;
        return get;
    }
};

} // namespace detail

namespace {

using Target = detail::XtreamRequestTarget;

// The body of one player_api.php request, within its cap and strictly UTF-8.
QCoro::Task<QByteArray> fetchPlayerApiText(Target target, QString action, XtreamExtras extras, qint64 byteCap,
                                           bool direct)
{
    const QUrl address = target.uri(action, extras);
    HttpRequest get = target.request(address, byteCap);
    if (direct)
        get.withHeader("Accept-Encoding", "gzip");
    std::unique_ptr<HttpStream> stream;
    try {
        // The target is held by value in this frame, so the HTTP client outlives the stream that
        // is read below.
        stream = co_await target.http->openStream(std::move(get));
    } catch (const HttpException& failure) {
        rethrowWithCap(failure, byteCap);
    }
    const HttpResponse& head = stream->head();
    // The status is checked before any of the body is read. This exception type is the one
    // retryOnThrottle looks for, and it carries the wait the panel asked for.
    if (!head.isSuccess())
        throw SourceHttpStatusException(head.status, address, parseXtreamRetryAfter(head.header("Retry-After")));
    QByteArray text;
    // The request already has the same cap in maxBodyBytes; the sink applies it to the bytes that
    // really arrive here, before they are added to the text.
    ResponseSizeLimitSink sink(byteCap,
                               [&text](std::string_view bytes) { text.append(bytes.data(), qsizetype(bytes.size())); });
    for (;;) {
        std::optional<QByteArray> chunk;
        try {
            chunk = co_await stream->next();
        } catch (const HttpException& failure) {
            // A body can outgrow the cap, or the connection fail, in the middle of reading, so
            // this needs the same translation as opening the stream.
            rethrowWithCap(failure, byteCap);
        }
        if (!chunk)
            break;
        sink.add(std::string_view(chunk->constData(), size_t(chunk->size())));
    }
    // Checked on the whole text and not per chunk, because a chunk may end in the middle of a
    // multi-byte character.
    if (!isValidUtf8(std::string_view(text.constData(), size_t(text.size()))))
        throw SourceInvalidResponseException(QStringLiteral("Xtream response is not valid UTF-8."));
    co_return text;
}

QCoro::Task<FlatJsonObjectList> requestXtreamList(Target target, QString action, qint64 byteCap, bool streamed)
{
    // The streamed way parses the list while it downloads. It keeps to the context's listLimits
    // and not to byteCap, which applies to the whole-body request below.
    if (streamed) {
        JsonListRequest request;
        request.address = target.uri(action);
        request.userAgent = target.userAgent;
        request.timeout = target.timeout;
        request.totalDeadline = target.timeout;
        request.limits = target.context->listLimits;
        std::optional<FlatJsonObjectList> list = co_await streamXtreamListInBackground(std::move(request));
        // No list means that streaming gave no answer to use, and the list is requested again as
        // one body. A failure thrown by the streamed request skips this second way.
        if (list)
            co_return std::move(*list);
    }
    const QByteArray text = co_await fetchPlayerApiText(target, action, XtreamExtras{}, byteCap, streamed);
    // Catches a login or error page before a worker is started for it.
    if (startsWithMarkup(text))
        throw SourceInvalidResponseException(QStringLiteral("Invalid response format."));
    FlatJsonObjectList objects = co_await decodeXtreamList(text);
    co_return objects;
}

auto listAttempt(Target target, QString action, qint64 byteCap, bool streamed)
{
    // Captures copies and is not itself a coroutine: each call copies them into the parameters of
    // a new requestXtreamList, so no task refers back to the closure.
    return [target, action, byteCap, streamed] { return requestXtreamList(target, action, byteCap, streamed); };
}

// The body of one shared list load: the retries, the optional store and the log line happen once,
// however many callers wait for the result.
QCoro::Task<FlatJsonObjectList> loadXtreamList(Target target, QString action, qint64 byteCap,
                                               std::optional<Millis> maxAge, bool streamed, QString key)
{
    XtreamClientContext& context = *target.context;
    try {
        FlatJsonObjectList items = co_await retryOnThrottle<FlatJsonObjectList>(
            &context.scheduler(), action, listAttempt(target, action, byteCap, streamed));
        // Without a maximum age the list is handed out but not kept, so a later call asks the
        // panel again.
        if (maxAge)
            context.storeXtreamList(key, items);
        co_return items;
    } catch (...) {
        // Logged once, after the retries are used up, and then passed on unchanged to the callers
        // waiting for it.
        logXtream(QStringLiteral("Xtream %1 failed: %2").arg(action, sourceErrorMessage(std::current_exception())));
        throw;
    }
}

QCoro::Task<QJsonObject> seriesInfoAttempt(Target target, XtreamExtras extras)
{
    const QByteArray text =
        co_await fetchPlayerApiText(target, kGetSeriesInfo, extras, XtreamClient::kSeriesInfoByteCap, true);
    if (startsWithMarkup(text))
        throw SourceInvalidResponseException(QStringLiteral("Invalid response format."));
    QJsonObject document = co_await decodeSeriesDocument(text);
    co_return document;
}

// An ordinary function that hands on the retry's task. The closure owns copies of the target and
// the extras, so nothing depends on these parameters once it returns. Unlike a list, the document
// is not stored.
QCoro::Task<QJsonObject> fetchSeriesInfoOnce(Target target, XtreamExtras extras)
{
    Scheduler& scheduler = target.context->scheduler();
    return retryOnThrottle<QJsonObject>(&scheduler, kGetSeriesInfo,
                                        [target, extras] { return seriesInfoAttempt(target, extras); });
}

} // namespace

// --- XtreamClientContext ------------------------------------------------------------------------

XtreamClientContext::XtreamClientContext(Clock& clock, Scheduler& scheduler)
    : m_clock(clock)
    , m_scheduler(scheduler)
{
}

void XtreamClientContext::storeXtreamList(const QString& key, FlatJsonObjectList items)
{
    // Stored before pruning, so that the count stays within its bound after the store too.
    m_lists[key] = CachedList{m_clock.now(), std::move(items)};
    pruneXtreamListCache();
}

// Works in two steps: entries past their lifetime go first, and the oldest of the rest go only if
// there are still too many.
void XtreamClientContext::pruneXtreamListCache()
{
    const Micros now = m_clock.now();
    std::erase_if(m_lists, [&](const auto& entry) { return now - entry.second.fetchedAt > kCacheLifetime; });
    if (m_lists.size() <= size_t(kMaxCachedLists))
        return;
    // Pairs sort by time and then by key, so entries of the same age leave in a fixed order. The
    // keys are copied because erasing from the map would invalidate references into it.
    std::vector<std::pair<Micros, QString>> byAge;
    for (const auto& [key, entry] : m_lists)
        byAge.emplace_back(entry.fetchedAt, key);
    std::sort(byAge.begin(), byAge.end());
    // The early return above guarantees more entries than the bound, so this unsigned subtraction
    // cannot wrap. With two too many, the two oldest are erased.
    for (size_t i = 0; i < byAge.size() - size_t(kMaxCachedLists); ++i)
        m_lists.erase(byAge[i].second);
}

// --- XtreamClient -------------------------------------------------------------------------------

XtreamClient::XtreamClient(XtreamClientContext& context, QString baseUrl, QString username, QString password,
                           const SourceFetchOptions& options, std::shared_ptr<HttpClient> http, bool ownsHttpClient)
    : m_context(context)
    , m_baseUrl(std::move(baseUrl))
    , m_username(std::move(username))
    , m_password(std::move(password))
    , m_userAgent(options.userAgent)
    , m_timeout(options.timeout)
    , m_http(std::move(http))
    , m_ownsHttpClient(ownsHttpClient)
    , m_stop(options.stop)
{
}

XtreamClient::~XtreamClient() = default;

// Copies everything a load needs, so the load never refers to the client. It throws once close()
// has released an owned HTTP client. The stop handle is not copied, so loads made from a target
// run without it.
detail::XtreamRequestTarget XtreamClient::target() const
{
    if (!m_http)
        throw SourceConfigException(QStringLiteral("The Xtream client is closed."));
    return detail::XtreamRequestTarget{&m_context, m_baseUrl, m_username, m_password, m_userAgent, m_timeout, m_http};
}

// Fills in the target by hand, with no HTTP client, so that an address can still be built after
// close(), when target() would throw.
QUrl XtreamClient::buildPlayerApiUri(const QString& action, const XtreamExtras& extras) const
{
    return detail::XtreamRequestTarget{&m_context, m_baseUrl, m_username, m_password, m_userAgent, m_timeout, nullptr}
        .uri(action, extras);
}

QString XtreamClient::xtreamCacheKey(const QString& action, const XtreamExtras& extras) const
{
    XtreamExtras sorted = extras;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList parts;
    for (const auto& [key, value] : sorted)
        parts.append(key + u'=' + value);
    return QStringList{m_baseUrl, m_username, credentialDigest(m_username, m_password), action, parts.join(u'&')}.join(
        u'|');
}

// Tries a fresh cached list, then a load already running under the same key, and starts a load
// last. Whoever joins a running load takes it as it was started, with the first caller's cap,
// timeout and choice of caching.
QCoro::Task<FlatJsonObjectList> XtreamClient::fetchXtreamList(QString action, qint64 byteCap,
                                                              std::optional<Millis> maxAge, bool streamed)
{
    const QString key = xtreamCacheKey(action);
    XtreamClientContext& context = m_context;
    if (const auto cached = context.m_lists.find(key); cached != context.m_lists.end()) {
        const Micros age = context.clock().now() - cached->second.fetchedAt;
        if (maxAge && age <= *maxAge) {
            // Copied before the coroutine ends, so the caller's list does not depend on the entry,
            // which a later prune may erase.
            FlatJsonObjectList items = cached->second.items;
            co_return items;
        }
        // With no maximum age, anything older than zero is dropped, so a forced refresh also
        // discards the old list. If that refresh then fails, no cached copy remains to fall back
        // on.
        if (age > maxAge.value_or(Millis(0)))
            context.m_lists.erase(cached);
    }
    std::shared_ptr<InFlightCall<FlatJsonObjectList>> call;
    // Nothing is awaited between the look-up and the registration in startListCall, so no other
    // coroutine of this thread can slip in between and start the same load twice.
    if (const auto running = context.m_listCalls.find(key); running != context.m_listCalls.end())
        call = running->second;
    else
        call = startListCall(action, byteCap, maxAge, streamed, key);
    FlatJsonObjectList items = co_await InFlightCall<FlatJsonObjectList>::join(call);
    co_return items;
}

std::shared_ptr<InFlightCall<FlatJsonObjectList>>
XtreamClient::startListCall(QString action, qint64 byteCap, std::optional<Millis> maxAge, bool streamed, QString key)
{
    XtreamClientContext& context = m_context;
    // The completion callback captures the context and the key but not the client, which may be
    // gone by the time the load ends.
    auto call = InFlightCall<FlatJsonObjectList>::start(
        loadXtreamList(target(), action, byteCap, maxAge, streamed, key), [&context, key] {
            const auto entry = context.m_listCalls.find(key);
            // An entry that is not done belongs to a newer load under the same key and must stay.
            if (entry != context.m_listCalls.end() && entry->second->isDone())
                context.m_listCalls.erase(entry);
        });
    // A load can finish before start() returns. Its callback has then already run, so registering
    // it now would leave a finished call in the map for later callers to join.
    if (!call->isDone())
        context.m_listCalls[key] = call;
    return call;
}

// Passing false skips the cache in both directions: no cached list is used, and the new one is not
// stored.
QCoro::Task<FlatJsonObjectList> XtreamClient::fetchLiveStreamsList(bool useCache)
{
    return fetchXtreamList(kGetLiveStreams, kLiveStreamsByteCap,
                           useCache ? std::optional<Millis>(kLiveListMaxAge) : std::nullopt, true);
}

QCoro::Task<FlatJsonObjectList> XtreamClient::fetchLiveCategories()
{
    return fetchXtreamList(kGetLiveCategories, kCategoriesByteCap, kLiveListMaxAge, true);
}

// Not cached, since a film list can be very long, but callers that overlap still share one
// download.
QCoro::Task<FlatJsonObjectList> XtreamClient::fetchVodStreamsList()
{
    return fetchXtreamList(kGetVodStreams, kVodStreamsByteCap, std::nullopt, true);
}

QCoro::Task<FlatJsonObjectList> XtreamClient::fetchVodCategories()
{
    return fetchXtreamList(kGetVodCategories, kCategoriesByteCap, std::nullopt, false);
}

QCoro::Task<FlatJsonObjectList> XtreamClient::fetchSeriesCategories()
{
    return fetchXtreamList(kGetSeriesCategories, kCategoriesByteCap, std::nullopt, false);
}

// Documents are shared between overlapping callers only; once a load has ended, the next call for
// the same series asks the panel again.
QCoro::Task<QJsonObject> XtreamClient::getSeriesInfo(qint64 seriesId)
{
    const XtreamExtras extras{{QStringLiteral("series_id"), QString::number(seriesId)}};
    const QString key = xtreamCacheKey(kGetSeriesInfo, extras);
    XtreamClientContext& context = m_context;
    std::shared_ptr<InFlightCall<QJsonObject>> call;
    if (const auto running = context.m_seriesCalls.find(key); running != context.m_seriesCalls.end())
        call = running->second;
    else
        call = startSeriesCall(extras, key);
    QJsonObject document = co_await InFlightCall<QJsonObject>::join(call);
    co_return document;
}

std::shared_ptr<InFlightCall<QJsonObject>> XtreamClient::startSeriesCall(XtreamExtras extras, QString key)
{
    XtreamClientContext& context = m_context;
    // The same pattern as for the lists: the callback removes only a finished call, and a call
    // that is done before start() returns is not registered.
    auto call = InFlightCall<QJsonObject>::start(fetchSeriesInfoOnce(target(), std::move(extras)), [&context, key] {
        const auto entry = context.m_seriesCalls.find(key);
        if (entry != context.m_seriesCalls.end() && entry->second->isDone())
            context.m_seriesCalls.erase(entry);
    });
    if (!call->isDone())
        context.m_seriesCalls[key] = call;
    return call;
}

// Answers none for every failure, a closed client included, because target() is called inside the
// try. The callers treat the account document as extra knowledge and must not fail for want of it.
QCoro::Task<std::optional<QJsonObject>> XtreamClient::fetchUserInfoDocument()
{
    try {
        const detail::XtreamRequestTarget request = target();
        HttpRequest get = request.request(request.uri(QString()), kUserInfoByteCap);
        const HttpResponse response = co_await request.http->send(std::move(get));
        if (!response.isSuccess())
            co_return std::nullopt;
        QByteArray utf8 = response.body;
        const QByteArray charset = response.mediaType().parameter("charset").trimmed().toLower();
        // QJsonDocument reads UTF-8, so a body declared as, say, ISO-8859-1 is converted first.
        // With a charset that Qt does not know, the bytes are parsed as they came.
        if (!charset.isEmpty() && charset != "utf-8" && charset != "utf8") {
            QStringDecoder decoder(charset.constData());
            if (decoder.isValid())
                utf8 = QString(decoder(response.body)).toUtf8();
        }
        const QJsonDocument document = QJsonDocument::fromJson(withoutByteOrderMark(utf8).toByteArray());
        if (!document.isObject())
            co_return std::nullopt;
        std::optional<QJsonObject> object = document.object();
        co_return object;
    } catch (...) {
        co_return std::nullopt;
    }
}

// Both numbers stay unset when the document or its user_info is missing, and each is read on its
// own, so one unusable field does not cost the other.
QCoro::Task<XtreamConnectionInfo> XtreamClient::fetchXtreamConnectionInfo()
{
    const std::optional<QJsonObject> document = co_await fetchUserInfoDocument();
    XtreamConnectionInfo info;
    if (!document || !document->value(QStringLiteral("user_info")).isObject())
        co_return info;
    const QJsonObject userInfo = document->value(QStringLiteral("user_info")).toObject();
    info.maxConnections = parseNonNegativeInt(userInfo.value(QStringLiteral("max_connections")));
    info.activeConnections = parseNonNegativeInt(userInfo.value(QStringLiteral("active_cons")));
    co_return info;
}

// False also means "not known": without a readable document the account is not reported as
// expired. The comparison ignores case and outer spaces, so " Expired " counts.
QCoro::Task<bool> XtreamClient::isXtreamAccountExpired()
{
    const std::optional<QJsonObject> document = co_await fetchUserInfoDocument();
    if (!document || !document->value(QStringLiteral("user_info")).isObject())
        co_return false;
    const QJsonValue status = document->value(QStringLiteral("user_info")).toObject().value(QStringLiteral("status"));
    co_return status.isString() && status.toString().trimmed().toLower() == u"expired";
}

// Goes straight to the panel: no cache, no shared call and no retry after a throttle. Unlike the
// list loads, it passes the stop handle on, so this download can be cancelled.
QCoro::Task<std::unique_ptr<JsonArrayObjectStream>> XtreamClient::streamXtreamAction(QString action)
{
    const detail::XtreamRequestTarget request = target();
    JsonListRequest list;
    list.address = request.uri(action);
    list.userAgent = m_userAgent;
    list.timeout = m_timeout;
    // A whole catalogue may take long on a slow line, but a panel that never stops dripping
    // would hold the import for ever.
    list.totalDeadline = SourceFetchOptions::kLongestDownload;
    list.limits = m_context.listLimits;
    list.stop = m_stop;
    // open() gets a plain pointer, so this frame holds a share of the HTTP client while the stream
    // is being opened.
    std::shared_ptr<HttpClient> http = request.http;
    std::unique_ptr<JsonArrayObjectStream> stream = co_await JsonArrayObjectStream::open(http.get(), std::move(list));
    co_return stream;
}

// Releases the client's share only if it made the HTTP client itself; one passed in stays usable.
// Loads already running hold their own share and go on, and a second call does nothing more.
void XtreamClient::close()
{
    if (m_ownsHttpClient)
        m_http.reset();
}

// --- Building and testing -----------------------------------------------------------------------

std::unique_ptr<XtreamClient> createXtreamClient(const SourceConfig& config, const SourceFetchOptions& options,
                                                 XtreamClientContext& context, std::shared_ptr<HttpClient> httpClient)
{
    QString baseUrl = config.value(QStringLiteral("baseUrl")).trimmed();
    if (baseUrl.endsWith(u'/'))
        baseUrl.chop(1);
    // An empty address is left empty, so that the check below refuses it; with the scheme added it
    // would pass as filled in.
    if (!baseUrl.isEmpty() && !hasHttpScheme(baseUrl))
        baseUrl.prepend(QStringLiteral("http://"));
    QString username = config.value(QStringLiteral("username")).trimmed();
    QString password = config.value(QStringLiteral("password")).trimmed();
    if (baseUrl.isEmpty() || username.isEmpty() || password.isEmpty())
        throw SourceConfigException(QStringLiteral("Invalid source configuration."));
    // Decided before the pointer is filled in, since afterwards it can no longer be told who made
    // the HTTP client.
    const bool owns = !httpClient;
    if (owns)
        httpClient = std::make_shared<HttpClient>(context.clock(), context.scheduler());
    return std::unique_ptr<XtreamClient>(new XtreamClient(context, std::move(baseUrl), std::move(username),
                                                          std::move(password), options, std::move(httpClient), owns));
}

void closeXtreamClient(XtreamClient& client) { client.close(); }

namespace {

// Rounds down to whole milliseconds: 1999 microseconds give 1.
qint64 millisSince(const Clock& clock, Micros started)
{
    return qint64(std::chrono::duration_cast<Millis>(clock.now() - started).count());
}

} // namespace

// Asks for the live channels, then the films, then the account document, whose use depends on
// whether either list had entries. Failures become fields of the result. The context is a plain
// pointer and must outlive the task.
QCoro::Task<SourceValidationResult> validateXtreamSource(SourceConfig config, SourceFetchOptions options,
                                                         XtreamClientContext* context,
                                                         std::shared_ptr<HttpClient> httpClient)
{
    SourceValidationResult result;
    // Collects the names of all empty fields, so one answer can read "Missing Xtream fields:
    // username, password." The panel is not contacted in that case.
    QStringList missing;
    for (const char* field : {"baseUrl", "username", "password"}) {
        if (config.value(QString::fromLatin1(field)).trimmed().isEmpty())
            missing.append(QString::fromLatin1(field));
    }
    if (!missing.isEmpty()) {
        result.message = QStringLiteral("Missing Xtream fields: ") + missing.join(QStringLiteral(", ")) + u'.';
        result.errorCode = QStringLiteral("INVALID_SOURCE");
        co_return result;
    }

    Clock& clock = context->clock();
    const Micros started = clock.now();
    std::unique_ptr<XtreamClient> client;
    FlatJsonObjectList live;
    std::exception_ptr failure;
    try {
        client = createXtreamClient(config, options, *context, std::move(httpClient));
        // The cache is bypassed, so the verdict rests on what the panel answers and not on a list
        // fetched earlier.
        live = co_await client->fetchLiveStreamsList(false);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        result.message = sourceErrorMessage(failure);
        result.errorCode = sourceErrorCode(failure);
        result.latencyMs = millisSince(clock, started);
        result.channelCount = 0;
        result.hasVod = false;
        // The client is still null when createXtreamClient itself threw.
        if (client)
            client->close();
        co_return result;
    }

    FlatJsonObjectList films;
    try {
        films = co_await client->fetchVodStreamsList();
    } catch (...) {
        // A panel without films, or one that fails them, still serves its channels.
    }
    // Measured after both lists and before the account request, so the latency covers two
    // downloads and not a single round trip.
    result.latencyMs = millisSince(clock, started);

    // Film requests that failed count as empty here. An account without any content may be expired
    // or refused, and only the account document can tell the two apart.
    if (live.isEmpty() && films.isEmpty()) {
        const bool expired = co_await client->isXtreamAccountExpired();
        result.channelCount = 0;
        result.hasVod = false;
        if (expired) {
            result.message = QStringLiteral("Xtream account has expired.");
            result.errorCode = QStringLiteral("ACCOUNT_EXPIRED");
        } else {
            result.message = QStringLiteral("Xtream authentication failed or no live/VOD content returned.");
            result.errorCode = QStringLiteral("AUTH_FAILED");
        }
    } else {
        const XtreamConnectionInfo info = co_await client->fetchXtreamConnectionInfo();
        result.ok = true;
        result.channelCount = int(live.size());
        // Also false when the film request failed, although the source as a whole is accepted.
        result.hasVod = !films.isEmpty();
        result.maxConnections = info.maxConnections;
        result.activeConnections = info.activeConnections;
    }
    client->close();
    co_return result;
}

// Panels send counts as numbers or as text, so 3 and " 3 " both give 3. Text must be a whole
// number: "3.0" gives none, while the number 3.0 gives 3. Null, 2.5, -1 and 2147483648 give none.
std::optional<int> parseNonNegativeInt(const QJsonValue& value)
{
    std::optional<double> number;
    if (value.isDouble()) {
        number = value.toDouble();
    } else if (value.isString()) {
        bool ok = false;
        const qlonglong parsed = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            number = double(parsed);
    }
    // The range is checked before the cast, because converting a double that does not fit into an
    // int is undefined behaviour.
    if (!number || !std::isfinite(*number) || std::trunc(*number) != *number || *number < 0 ||
        *number > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(*number);
}

} // namespace ostrel
