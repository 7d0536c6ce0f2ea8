// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "titles/tmdb_proxy_client.h"

#include "core/app_error.h"
#include "core/app_error_reporter.h"
#include "http/http_client.h"
#include "http/http_exception.h"
#include "http/media_type.h"
#include "titles/tmdb_results.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>
#include <QUrl>

namespace ostrel {

// Fetches titles, logos, aliases and searches through the proxy and hands the JSON answers to the
// shared readers. The client's requests go through proxyGet, which turns a response into an object
// or throws. Calls that need several answers start them together: required ones are wrapped by
// settle so that a failure waits for the others, optional ones end in an empty object. The
// constant transport is shared by pointer, so a running request keeps it alive after the client is
// gone, but the reporter is a plain pointer and must outlive both. The functions ending in "With"
// take the getter as an argument, so they work over another transport too.
struct TmdbProxyClient::Transport {
    std::shared_ptr<HttpClient> http;
    QString apiBase;
    AppErrorReporter* reporter;
};

namespace {

using Transport = TmdbProxyClient::Transport;

// The arguments are taken by value because the coroutine's frame must own them across the await;
// references could dangle once the caller has moved on.
QCoro::Task<QJsonObject> proxyGet(std::shared_ptr<const Transport> transport, QString path, TmdbQuery query)
{
    QUrl url(transport->apiBase + QStringLiteral("/tmdb/") + path);
    // encodeTmdbQuery has already escaped the text, so StrictMode takes it as it is instead of
    // trying to repair it.
    if (!query.isEmpty())
        url.setQuery(QString::fromLatin1(encodeTmdbQuery(query)), QUrl::StrictMode);
    HttpRequest request = HttpRequest::get(url);
    // One bound for the whole answer; the server may think for most of it.
    request.deadline = TmdbProxyClient::timeout;
    request.inactivity = std::chrono::milliseconds::zero();
    // A refusal must come back as a response, so that tmdbAnswerObject can turn its status into a
    // TmdbError.
    request.throwOnHttpError = false;
    QCoro::Task<HttpResponse> sending = transport->http->send(std::move(request));
    const HttpResponse response = co_await std::move(sending);
    co_return tmdbAnswerObject(response);
}

// Call it from inside a catch block only: it reads the exception being handled, and outside a
// handler there is none.
void reportBestEffort(const Transport& transport, const QString& operation, const QString& path)
{
    reportQuietly(*transport.reporter, std::current_exception(), operation,
                  {{QStringLiteral("path"), path}, {QStringLiteral("best_effort"), true}});
}

// External ids are an extra: a failure is reported and becomes an empty object, so the details can
// still be shown without them.
QCoro::Task<QJsonObject> fetchExternalIds(std::shared_ptr<const Transport> transport, QString path)
{
    try {
        QCoro::Task<QJsonObject> getting = proxyGet(transport, path + QStringLiteral("/external_ids"), {});
        co_return co_await std::move(getting);
    } catch (...) {
        reportBestEffort(*transport, QStringLiteral("tmdb_external_ids"), path);
    }
    co_return QJsonObject();
}

// A required request's answer, or its failure kept for when every request of the call has ended.
struct Settled {
    QJsonObject value;
    // Null means success; `value` counts only then.
    std::exception_ptr failure;
};

// QCoro tasks run as soon as they are created, so the request is already under way here. This only
// waits for its end and turns an exception into a value the caller can look at later.
QCoro::Task<Settled> settle(QCoro::Task<QJsonObject> task)
{
    Settled settled;
    try {
        settled.value = co_await std::move(task);
    } catch (...) {
        settled.failure = std::current_exception();
    }
    co_return settled;
}

// Handed out only when details and credits both succeeded; `externalIds` may be an empty object.
struct DetailAnswers {
    QJsonObject details;
    QJsonObject credits;
    QJsonObject externalIds;
};

// All three requests are started before the first await, so the wait is that of the slowest: 200,
// 500 and 300 ms take about 500, not 1000. Awaiting each one right after its creation would put
// them in a row.
QCoro::Task<DetailAnswers> fetchDetailAnswers(std::shared_ptr<const Transport> transport, QString path,
                                              QString language)
{
    QCoro::Task<QJsonObject> details = proxyGet(transport, path, {{QStringLiteral("language"), language}});
    QCoro::Task<QJsonObject> credits =
        proxyGet(transport, path + QStringLiteral("/credits"), {{QStringLiteral("language"), language}});
    QCoro::Task<QJsonObject> ids = fetchExternalIds(transport, path);
    DetailAnswers answers;
    // Settled rather than awaited directly: a throw here would leave the function while the
    // credits and external ids are still being fetched.
    Settled settledDetails = co_await settle(std::move(details));
    answers.details = std::move(settledDetails.value);
    Settled settledCredits = co_await settle(std::move(credits));
    answers.credits = std::move(settledCredits.value);
    answers.externalIds = co_await std::move(ids);
    // Thrown only now that all three have ended. If both required requests failed, the caller sees
    // the failure of the details and that of the credits is dropped.
    if (const std::exception_ptr failure = settledDetails.failure ? settledDetails.failure : settledCredits.failure)
        std::rethrow_exception(failure);
    co_return answers;
}

QCoro::Task<SeriesDetails> seriesDetails(std::shared_ptr<const Transport> transport, QString contentId,
                                         OstrelLocale language, QString kindHint)
{
    // Only the id part is used and the kind is fixed, so "tv:42" asks for "tv/42" whatever the
    // hint says.
    const QString path = QStringLiteral("tv/") + splitContentId(contentId, kindHint).second;
    QCoro::Task<DetailAnswers> fetching = fetchDetailAnswers(transport, path, tmdbLanguageTag(language));
    const DetailAnswers answers = co_await std::move(fetching);
    co_return readSeriesDetails(answers.details, answers.credits, answers.externalIds);
}

QCoro::Task<MovieDetails> movieDetails(std::shared_ptr<const Transport> transport, QString contentId,
                                       OstrelLocale language, QString kindHint)
{
    // Here the kind found by the split becomes the first part of the path, so the hint can matter,
    // unlike for a series.
    const auto [kind, id] = splitContentId(contentId, kindHint);
    const QString path = kind + QLatin1Char('/') + id;
    QCoro::Task<DetailAnswers> fetching = fetchDetailAnswers(transport, path, tmdbLanguageTag(language));
    const DetailAnswers answers = co_await std::move(fetching);
    co_return readMovieDetails(answers.details, answers.credits, answers.externalIds);
}

QCoro::Task<SeasonDetails> seasonDetails(std::shared_ptr<const Transport> transport, QString contentId,
                                         OstrelLocale language, QString kindHint, int seasonNumber)
{
    // Id 42 and season 1 give "tv/42/season/1". It is a single required request, so its failure
    // goes straight to the caller.
    const QString path =
        QStringLiteral("tv/%1/season/%2").arg(splitContentId(contentId, kindHint).second).arg(seasonNumber);
    const TmdbQuery query{{QStringLiteral("language"), tmdbLanguageTag(language)}};
    QCoro::Task<QJsonObject> getting = proxyGet(transport, path, query);
    const QJsonObject answer = co_await std::move(getting);
    co_return readSeasonDetails(answer, seasonNumber);
}

// A second page: a time-out or a lost connection gives nothing quietly, any other failure is
// reported; the feed is built from the rest.
QCoro::Task<QJsonObject> fetchOptionalPage(std::shared_ptr<const Transport> transport, QString path, TmdbQuery query)
{
    try {
        QCoro::Task<QJsonObject> getting = proxyGet(transport, path, query);
        co_return co_await std::move(getting);
    } catch (const HttpException&) {
    } catch (...) {
        reportBestEffort(*transport, QStringLiteral("tmdb_optional_page"), path);
    }
    co_return QJsonObject();
}

// Six requests run at once. The three first pages are required and any failure among them fails
// the feed; the second pages only add titles and are empty when they fail.
QCoro::Task<HomeFeed> homeFeed(std::shared_ptr<const Transport> transport, OstrelLocale language)
{
    const QString lang = tmdbLanguageTag(language);
    const TmdbQuery first{{QStringLiteral("language"), lang}};
    const TmdbQuery second{{QStringLiteral("language"), lang}, {QStringLiteral("page"), QStringLiteral("2")}};
    const QString all = QStringLiteral("trending/all/week");
    const QString movies = QStringLiteral("trending/movie/week");
    const QString series = QStringLiteral("trending/tv/week");
    QCoro::Task<Settled> allTask = settle(proxyGet(transport, all, first));
    QCoro::Task<Settled> moviesTask = settle(proxyGet(transport, movies, first));
    QCoro::Task<Settled> seriesTask = settle(proxyGet(transport, series, first));
    QCoro::Task<QJsonObject> allPage2 = fetchOptionalPage(transport, all, second);
    QCoro::Task<QJsonObject> moviesPage2 = fetchOptionalPage(transport, movies, second);
    QCoro::Task<QJsonObject> seriesPage2 = fetchOptionalPage(transport, series, second);
    const Settled allAnswer = co_await std::move(allTask);
    const Settled moviesAnswer = co_await std::move(moviesTask);
    const Settled seriesAnswer = co_await std::move(seriesTask);
    TrendingAnswers answers;
    // These awaits come before the failure check below, so that no page is still loading when the
    // call throws.
    answers.allPage2 = co_await std::move(allPage2);
    answers.moviesPage2 = co_await std::move(moviesPage2);
    answers.seriesPage2 = co_await std::move(seriesPage2);
    // With several failures the first in this order is thrown: all, then movies, then series.
    for (const Settled* settled : {&allAnswer, &moviesAnswer, &seriesAnswer})
        if (settled->failure)
            std::rethrow_exception(settled->failure);
    answers.all = allAnswer.value;
    answers.movies = moviesAnswer.value;
    answers.series = seriesAnswer.value;
    co_return assembleTrendingFeed(answers);
}

// One branch of the alias search: adds what its answer holds once it arrives.
QCoro::Task<void> aliasBranch(TmdbGet get, TmdbAliasFailure failed, QString path, TmdbQuery query, bool translations,
                              std::shared_ptr<QStringList> aliases)
{
    try {
        QCoro::Task<QJsonObject> getting = get(path, query);
        const QJsonObject answer = co_await std::move(getting);
        // Both branches add to the same list, so the order of the aliases follows the order in
        // which the answers arrive.
        if (translations)
            addTranslatedTitles(answer, *aliases);
        else
            addAlternativeTitles(answer, *aliases);
    } catch (...) {
        // Called inside the handler because the callback may read the current exception, as
        // reportBestEffort does. The failure ends here, so the other branch's aliases are still
        // returned.
        failed(translations ? QStringLiteral("tmdb_collect_translations") : QStringLiteral("tmdb_collect_aliases"),
               path);
    }
}

} // namespace

// Only the reporter's address is kept; it must stay valid while the client or any of its requests
// lives.
TmdbProxyClient::TmdbProxyClient(std::shared_ptr<HttpClient> http, QString apiBase, AppErrorReporter& reporter)
    : m_transport(std::make_shared<const Transport>(Transport{std::move(http), std::move(apiBase), &reporter}))
{
}

QCoro::Task<QStringList> TmdbProxyClient::collectTitleAliases(QString contentId, OstrelLocale language,
                                                              QString mediaType)
{
    const std::shared_ptr<const Transport> transport = m_transport;
    // Captures the transport, not `this`, so the call can outlast the client. The lambda is no
    // coroutine itself: proxyGet copies the pointer into its own frame, so the request does not
    // depend on the lambda staying alive.
    const TmdbGet get = [transport](QString path, TmdbQuery query) {
        return proxyGet(transport, std::move(path), std::move(query));
    };
    const TmdbAliasFailure failed = [transport](const QString& operation, const QString& path) {
        reportBestEffort(*transport, operation, path);
    };
    return collectTitleAliasesWith(get, failed, std::move(contentId), language, std::move(mediaType));
}

// A logo is optional, so a failure in any step is reported and gives no logo instead of an
// exception. The content id is not moved from, because the report still needs it.
QCoro::Task<std::optional<QString>> fetchTitleLogoWith(TmdbGet get, AppErrorReporter* reporter, QString contentId,
                                                       OstrelLocale language, QString kindHint)
{
    try {
        const auto [kind, id] = splitContentId(contentId, kindHint);
        const QString code = tmdbLogoLanguage(language);
        // The images come inside the details answer, which saves a second request. With the code
        // "de" the filter is "de,en,null": the wanted language, English, and pictures without a
        // language.
        const TmdbQuery query{{QStringLiteral("append_to_response"), QStringLiteral("images")},
                              {QStringLiteral("include_image_language"), code + QStringLiteral(",en,null")}};
        QCoro::Task<QJsonObject> getting = get(kind + QLatin1Char('/') + id, query);
        const QJsonObject answer = co_await std::move(getting);
        co_return chooseTitleLogo(answer, code);
    } catch (...) {
        reportQuietly(*reporter, std::current_exception(), QStringLiteral("tmdb_title_logo"),
                      {{QStringLiteral("content_id"), contentId}, {QStringLiteral("best_effort"), true}});
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> TmdbProxyClient::fetchTitleLogo(QString contentId, OstrelLocale language,
                                                                    QString kindHint)
{
    const std::shared_ptr<const Transport> transport = m_transport;
    const TmdbGet get = [transport](QString path, TmdbQuery query) {
        return proxyGet(transport, std::move(path), std::move(query));
    };
    return fetchTitleLogoWith(get, transport->reporter, std::move(contentId), language, std::move(kindHint));
}

QCoro::Task<QStringList> collectTitleAliasesWith(TmdbGet get, TmdbAliasFailure failed, QString contentId,
                                                 OstrelLocale language, QString mediaType)
{
    const QString id = splitContentId(contentId, QStringLiteral("tmdb")).second;
    // Anything but "tv", an empty type included, is looked up as a movie.
    const QString base = (mediaType == QLatin1String("tv") ? QStringLiteral("tv/") : QStringLiteral("movie/")) + id;
    // Shared because each branch holds its own reference across its await and writes into the one
    // list.
    auto aliases = std::make_shared<QStringList>();
    QCoro::Task<void> alternatives =
        aliasBranch(get, failed, base + QStringLiteral("/alternative_titles"),
                    {{QStringLiteral("language"), tmdbLanguageTag(language)}}, false, aliases);
    QCoro::Task<void> translated = aliasBranch(get, failed, base + QStringLiteral("/translations"), {}, true, aliases);
    // Both branches are already running. They must both be awaited before the list is read, or
    // titles of the slower answer would be missing.
    co_await std::move(alternatives);
    co_await std::move(translated);
    const QStringList found = *aliases;
    co_return found;
}

// The status is checked before the body is touched, so a 404 gives "HTTP_404" even if its body is
// no JSON. The body goes through QString and back because QJsonDocument reads UTF-8 only, while
// the answer may be in another charset.
QJsonObject tmdbAnswerObject(const HttpResponse& response)
{
    if (!response.isSuccess())
        throw TmdbError(QStringLiteral("HTTP_%1").arg(response.status));
    return normalizeTmdbResponse(decodeTmdbBody(response.body, response.header("Content-Type")).toUtf8());
}

// Passes a copy of the shared pointer into the coroutine, as the detail calls below do, so the
// returned task does not refer to the client.
QCoro::Task<HomeFeed> TmdbProxyClient::fetchHomeFeed(OstrelLocale language) { return homeFeed(m_transport, language); }

QCoro::Task<SeriesDetails> TmdbProxyClient::fetchSeriesDetails(QString contentId, OstrelLocale language,
                                                               QString kindHint)
{
    return seriesDetails(m_transport, std::move(contentId), language, std::move(kindHint));
}

QCoro::Task<SeasonDetails> TmdbProxyClient::fetchSeasonDetails(QString contentId, OstrelLocale language,
                                                               QString kindHint, int seasonNumber)
{
    return seasonDetails(m_transport, std::move(contentId), language, std::move(kindHint), seasonNumber);
}

QCoro::Task<MovieDetails> TmdbProxyClient::fetchMovieDetails(QString contentId, OstrelLocale language, QString kindHint)
{
    return movieDetails(m_transport, std::move(contentId), language, std::move(kindHint));
}

QCoro::Task<QList<CatalogItem>> TmdbProxyClient::searchTitles(OstrelLocale language, QString query)
{
    const std::shared_ptr<const Transport> transport = m_transport;
    const TmdbGet get = [transport](QString path, TmdbQuery q) {
        return proxyGet(transport, std::move(path), std::move(q));
    };
    return searchTitlesWith(get, language, std::move(query));
}

// An IMDb id is looked up directly, any other text goes to the general search. Both ways end in
// parseTmdbResults with the same limit, and failures of the getter reach the caller.
QCoro::Task<QList<CatalogItem>> searchTitlesWith(TmdbGet get, OstrelLocale language, QString query)
{
    const QString text = query.trimmed();
    // Blank text gives an empty list without a request.
    if (text.isEmpty())
        co_return {};
    const QString lang = tmdbLanguageTag(language);
    if (isImdbIdQuery(text)) {
        // Only "tt" and digits reach the path.
        QCoro::Task<QJsonObject> finding =
            get(QStringLiteral("find/") + text,
                {{QStringLiteral("external_source"), QStringLiteral("imdb_id")}, {QStringLiteral("language"), lang}});
        const QJsonObject answer = co_await std::move(finding);
        QJsonArray results;
        // Movies are collected before series, and this order is the one handed to the parser. The
        // first letter of the list's name is enough to tell the two apart below.
        for (const char* list : {"movie_results", "tv_results"}) {
            const QJsonValue found = answer.value(QLatin1String(list));
            if (found.isUndefined() || found.isNull())
                continue;
            if (!found.isArray())
                throw DataFormatError(QStringLiteral("%1 is not a list").arg(QLatin1String(list)));
            const QString kind = list[0] == 'm' ? QStringLiteral("movie") : QStringLiteral("tv");
            // The element is a copy, so it can be replaced without changing the answer. One that
            // already names its media type keeps it, and one that is no object goes on to the
            // parser unchanged.
            for (QJsonValue element : found.toArray()) {
                // The lists say their kind by where they stand, not always in each element.
                if (element.isObject() && !element.toObject().contains(QLatin1String("media_type"))) {
                    QJsonObject object = element.toObject();
                    object.insert(QStringLiteral("media_type"), kind);
                    element = object;
                }
                results.append(element);
            }
        }
        // Wrapped under "results" so that the parser of ordinary searches can read the joined
        // list. Without the kinds set above, a series lacking its own would take the "movie"
        // default.
        co_return parseTmdbResults(QJsonObject{{QStringLiteral("results"), results}}, QStringLiteral("movie"),
                                   kMaxTitleSearchResults);
    }
    QCoro::Task<QJsonObject> searching =
        get(QStringLiteral("search/multi"), {{QStringLiteral("language"), lang},
                                             {QStringLiteral("include_adult"), QStringLiteral("false")},
                                             {QStringLiteral("query"), text}});
    const QJsonObject answer = co_await std::move(searching);
    co_return parseTmdbResults(answer, QStringLiteral("movie"), kMaxTitleSearchResults);
}

QCoro::Task<QJsonObject> TmdbProxyClient::tmdbProxyGet(QString path, TmdbQuery query)
{
    return proxyGet(m_transport, std::move(path), std::move(query));
}

// Callers can count on an object: a top-level list such as [1, 2] becomes {"items": [1, 2]}. Text
// that does not parse, an empty body included, is an INVALID_RESPONSE.
QJsonObject normalizeTmdbResponse(const QByteArray& text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        throw TmdbError(QStringLiteral("INVALID_RESPONSE"));
    if (document.isObject())
        return document.object();
    if (document.isArray())
        return QJsonObject{{QStringLiteral("items"), document.array()}};
    throw TmdbError(QStringLiteral("INVALID_RESPONSE"));
}

QString decodeTmdbBody(const QByteArray& body, const QByteArray& contentType)
{
    const MediaType type = MediaType::parse(contentType);
    const QByteArray charset = type.parameter("charset");
    // Without a charset, JSON is read as UTF-8, its standard encoding, and any other type as
    // Latin-1, which maps each byte to one character and so cannot fail.
    if (charset.isEmpty())
        return type.essence == "application/json" ? QString::fromUtf8(body) : QString::fromLatin1(body);
    QStringDecoder decoder(charset.constData());
    // A charset name that Qt does not know falls back to UTF-8 instead of failing the answer.
    if (!decoder.isValid())
        return QString::fromUtf8(body);
    return decoder.decode(body);
}

QByteArray encodeTmdbQuery(const TmdbQuery& query)
{
    // Form style: "tom & jerry" becomes "tom+%26+jerry". A plus sign in the text is already "%2B"
    // when the spaces are replaced, so the two cannot be confused.
    const auto encode = [](const QString& text) { return QUrl::toPercentEncoding(text).replace("%20", "+"); };
    QByteArray encoded;
    // The pairs keep the order of the query, so equal queries give equal addresses.
    for (const auto& [name, value] : query) {
        if (!encoded.isEmpty())
            encoded += '&';
        encoded += encode(name) + '=' + encode(value);
    }
    return encoded;
}

} // namespace ostrel
