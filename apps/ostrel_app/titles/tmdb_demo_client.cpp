// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "titles/tmdb_demo_client.h"

#include "clock/clock.h"
#include "core/app_error_reporter.h"
#include "core/enum_text.h"
#include "http/http_client.h"
#include "titles/tmdb_results.h"

#include <QMap>
#include <QUrl>

#include <algorithm>

namespace ostrel {

namespace {

// Serves home, search and detail requests from one fixed list and per-title calls. Each public
// method hands the shared Transport to a coroutine, which holds it by value and so can finish
// after the client is gone. Requests go through demoGet, which tries the direct address when a
// token is set and the proxy otherwise or after a refusal. The list is shuffled once by seed and
// kept per language with its arrival time; the home feed and search both read that kept list,
// while details are fetched each time.
struct CachedResponse {
    Micros storedAt{0};
    QList<CatalogItem> items;
};

} // namespace

// Shared as const between the client and its running tasks; the map stays writable because it sits
// behind a pointer. http is owned jointly, but reporter and clock are plain pointers, so both
// objects must outlive the client and every task still running.
struct TmdbDemoClient::Transport {
    std::shared_ptr<HttpClient> http;
    TmdbDemoSettings settings;
    AppErrorReporter* reporter;
    std::int64_t shuffleSeed = 0;
    const Clock* clock = nullptr;
    // Kept lists by "<list id>_<language>"; the one mutable part, on the UI thread only.
    std::shared_ptr<QMap<QString, CachedResponse>> cache = std::make_shared<QMap<QString, CachedResponse>>();
};

namespace {

using Transport = TmdbDemoClient::Transport;

// Joins base and path as they are, so the base has to end with a slash.
QUrl addressOf(const QString& base, const QString& path, const TmdbQuery& query)
{
    QUrl url(base + path);
    // An empty query is left out, as setting it can leave a bare question mark. The text arrives
    // already encoded, so strict mode takes it without tolerant mode's repairs.
    if (!query.isEmpty())
        url.setQuery(QString::fromLatin1(encodeTmdbQuery(query)), QUrl::StrictMode);
    return url;
}

// Sends at most two requests. Only an answer outside the success range leads from the direct
// address to the proxy; an exception thrown by the first send leaves the coroutine at once. The
// parameters are taken by value because they must live in the coroutine's frame across each wait.
QCoro::Task<QJsonObject> demoGet(std::shared_ptr<const Transport> transport, QString path, TmdbQuery query)
{
    const TmdbDemoSettings& settings = transport->settings;
    if (!settings.bearerToken.isEmpty()) {
        HttpRequest direct = HttpRequest::get(addressOf(settings.tmdbApiBase + QLatin1Char('/'), path, query));
        direct.withHeader("Authorization", "Bearer " + settings.bearerToken.toUtf8())
            .withHeader("Accept", "application/json");
        // A refused status has to come back as an answer instead of an exception, or the proxy
        // below would not be reached.
        direct.throwOnHttpError = false;
        QCoro::Task<HttpResponse> asking = transport->http->send(std::move(direct));
        const HttpResponse answer = co_await std::move(asking);
        if (answer.isSuccess())
            co_return tmdbAnswerObject(answer);
    }
    HttpRequest proxied = HttpRequest::get(addressOf(settings.proxyBase + QStringLiteral("/tmdb/"), path, query));
    proxied.throwOnHttpError = false;
    QCoro::Task<HttpResponse> asking = transport->http->send(std::move(proxied));
    const HttpResponse answer = co_await std::move(asking);
    // The proxy's answer is passed on whatever its status, so tmdbAnswerObject is what judges a
    // failure.
    co_return tmdbAnswerObject(answer);
}

// The lambda is no coroutine itself: it passes its transport on by value, so a request keeps
// running even if the getter is destroyed meanwhile.
TmdbGet getterOf(const std::shared_ptr<const Transport>& transport)
{
    return [transport](QString path, TmdbQuery query) { return demoGet(transport, std::move(path), std::move(query)); };
}

struct DetailAnswers {
    QJsonObject details;
    QJsonObject credits;
};

// The details, then their credits; no credits are asked when the details fail.
QCoro::Task<DetailAnswers> detailsThenCredits(std::shared_ptr<const Transport> transport, QString path,
                                              QString language)
{
    DetailAnswers answers;
    QCoro::Task<QJsonObject> details = demoGet(transport, path, {{QStringLiteral("language"), language}});
    answers.details = co_await std::move(details);
    QCoro::Task<QJsonObject> credits =
        demoGet(transport, path + QStringLiteral("/credits"), {{QStringLiteral("language"), language}});
    answers.credits = co_await std::move(credits);
    co_return answers;
}

QCoro::Task<SeriesDetails> seriesDetails(std::shared_ptr<const Transport> transport, QString contentId,
                                         OstrelLocale language, QString kindHint)
{
    // Only the id is used, so the request goes to the series address whatever kind the content id
    // names.
    const QString path = QStringLiteral("tv/") + splitContentId(contentId, kindHint).second;
    QCoro::Task<DetailAnswers> fetching = detailsThenCredits(transport, path, tmdbLanguageTag(language));
    const DetailAnswers answers = co_await std::move(fetching);
    co_return readSeriesDetails(answers.details, answers.credits, {}, SeasonOrder::asAnswered);
}

QCoro::Task<MovieDetails> movieDetails(std::shared_ptr<const Transport> transport, QString contentId,
                                       OstrelLocale language, QString kindHint)
{
    // The kind becomes part of the address: "tv:1399" asks "tv/1399" and then "tv/1399/credits",
    // while a bare "1399" without "tv" in the hint asks "movie/1399".
    const auto [kind, id] = splitContentId(contentId, kindHint);
    QCoro::Task<DetailAnswers> fetching =
        detailsThenCredits(transport, kind + QLatin1Char('/') + id, tmdbLanguageTag(language));
    const DetailAnswers answers = co_await std::move(fetching);
    co_return readMovieDetails(answers.details, answers.credits, {});
}

QCoro::Task<SeasonDetails> seasonDetails(std::shared_ptr<const Transport> transport, QString contentId,
                                         OstrelLocale language, QString kindHint, int seasonNumber)
{
    const QString path =
        QStringLiteral("tv/%1/season/%2").arg(splitContentId(contentId, kindHint).second).arg(seasonNumber);
    QCoro::Task<QJsonObject> getting =
        demoGet(transport, path, {{QStringLiteral("language"), tmdbLanguageTag(language)}});
    const QJsonObject answer = co_await std::move(getting);
    co_return readSeasonDetails(answer, seasonNumber);
}

// An entry whose age equals cacheTtl is already expired. erase returns the next position, which is
// why the loop has no step of its own.
void purgeExpiredResponses(QMap<QString, CachedResponse>& cache, Micros now)
{
    for (auto it = cache.begin(); it != cache.end();)
        it = now - it->storedAt >= TmdbDemoClient::cacheTtl ? cache.erase(it) : std::next(it);
}

// Drops the oldest entries until the map is back at its capacity. Each round scans the whole map,
// and on equal times the smallest key goes first.
void trimResponseCache(QMap<QString, CachedResponse>& cache)
{
    while (cache.size() > TmdbDemoClient::cacheCapacity) {
        auto oldest =
            std::min_element(cache.begin(), cache.end(),
                             [](const CachedResponse& a, const CachedResponse& b) { return a.storedAt < b.storedAt; });
        cache.erase(oldest);
    }
}

// Returns the shuffled list of a language, from the cache when possible. A request that throws
// stores nothing, so the next call asks again. Calls that miss at the same time each send a
// request, and the later answer replaces the earlier one.
QCoro::Task<QList<CatalogItem>> demoList(std::shared_ptr<const Transport> transport, OstrelLocale language)
{
    const QString key = QStringLiteral("%1_%2").arg(TmdbDemoClient::demoListId).arg(enumName(language));
    // Expired entries go before the lookup, so whatever is found below needs no check of its age.
    purgeExpiredResponses(*transport->cache, transport->clock->now());
    if (const auto kept = transport->cache->constFind(key); kept != transport->cache->constEnd()) {
        const QList<CatalogItem> items = kept->items;
        co_return items;
    }
    QCoro::Task<QJsonObject> getting = demoGet(transport, QStringLiteral("list/%1").arg(TmdbDemoClient::demoListId),
                                               {{QStringLiteral("language"), tmdbLanguageTag(language)}});
    const QJsonObject answer = co_await std::move(getting);
    // The shuffled order is what gets stored, so home and search see the same order on every hit.
    QList<CatalogItem> items = shuffleBySeed(transport->shuffleSeed, parseTmdbListItems(answer));
    // Dated when it arrives, so a slow answer still lives its whole time.
    transport->cache->insert(key, CachedResponse{transport->clock->now(), items});
    trimResponseCache(*transport->cache);
    co_return items;
}

// The items scoring at least 1, best first (equal scores keep the list's order), at most 40.
QList<CatalogItem> bestMatches(const QList<CatalogItem>& items, const QString& normalizedQuery)
{
    QList<std::pair<int, CatalogItem>> scored;
    for (const CatalogItem& item : items)
        if (const int score = titleQueryScore(item, normalizedQuery); score >= 1)
            scored.append({score, item});
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<CatalogItem> found;
    // The limit is applied after sorting, so it cuts the lowest scores and not the last items of
    // the list.
    for (qsizetype i = 0; i < scored.size() && i < kMaxTitleSearchResults; ++i)
        found.append(scored[i].second);
    return found;
}

QCoro::Task<QList<CatalogItem>> searchDemoList(std::shared_ptr<const Transport> transport, OstrelLocale language,
                                               QString query)
{
    const QString text = query.trimmed();
    // A text of signs alone matches nothing rather than every title.
    const QString normalized = normalizeForMatch(text);
    // Leaving here, before the list is asked for, means such a text costs no request.
    if (normalized.isEmpty())
        co_return {};
    QCoro::Task<QList<CatalogItem>> listing = demoList(transport, language);
    const QList<CatalogItem> items = co_await std::move(listing);
    co_return bestMatches(items, normalized);
}

} // namespace

// Folds the seed and each UTF-16 unit of the id into a number below 2^31; seed 0 and id "1" give
// 0x340CA71C. The product wraps at 32 bits, and from the first unit on only the low 32 bits of the
// seed count. An empty id skips the loop and returns the full 64-bit start value.
std::uint64_t seededIdHash(std::int64_t seed, const QString& id)
{
    std::uint64_t h = std::uint64_t(seed) ^ 0x811C9DC5u;
    for (const QChar unit : id) {
        const std::uint32_t low = std::uint32_t(h) ^ unit.unicode();
        h = (low * 16777619u) & 0x7FFFFFFFu;
    }
    return h;
}

// Sorting by hash gives the same order for the same seed and ids, however the list arrives; only
// items with equal hashes keep their incoming order. The list is taken by value, so the caller's
// own stays unchanged.
QList<CatalogItem> shuffleBySeed(std::int64_t seed, QList<CatalogItem> items)
{
    std::stable_sort(items.begin(), items.end(), [seed](const CatalogItem& a, const CatalogItem& b) {
        return seededIdHash(seed, a.id) < seededIdHash(seed, b.id);
    });
    return items;
}

// Trimming makes a token of blanks count as empty, and an empty token makes demoGet go straight to
// the proxy. The API base carries no final slash because demoGet adds it.
TmdbDemoSettings tmdbDemoBuildSettings(const QString& makersApiBase)
{
    return {QStringLiteral(OSTREL_TMDB_BEARER_TOKEN).trimmed(), QStringLiteral("https://" OSTREL_TMDB_API_HOST "/3"),
            makersApiBase.trimmed()};
}

// The braces follow the field order of Transport and stop before cache, so each client starts with
// an empty map of its own.
TmdbDemoClient::TmdbDemoClient(std::shared_ptr<HttpClient> http, TmdbDemoSettings settings, AppErrorReporter& reporter,
                               std::int64_t shuffleSeed, const Clock& clock)
    : m_transport(std::make_shared<const Transport>(
          Transport{std::move(http), std::move(settings), &reporter, shuffleSeed, &clock}))
{
}

namespace {

QCoro::Task<HomeFeed> fetchDemoHomeFeed(std::shared_ptr<const TmdbDemoClient::Transport> transport,
                                        OstrelLocale language)
{
    QCoro::Task<QList<CatalogItem>> listing = demoList(transport, language);
    const QList<CatalogItem> items = co_await std::move(listing);
    HomeFeed feed;
    // An empty list leaves featured unset, yet the row below is still added, without items.
    // Otherwise the featured title is also the first of the row.
    if (!items.isEmpty())
        feed.featured = items.first();
    feed.rows.append({QStringLiteral("public-domain"),
                      language == OstrelLocale::fr ? QStringLiteral("Domaine public") : QStringLiteral("Public domain"),
                      items});
    co_return feed;
}

} // namespace

QCoro::Task<HomeFeed> TmdbDemoClient::fetchHomeFeed(OstrelLocale language)
{
    return fetchDemoHomeFeed(m_transport, language);
}

QCoro::Task<QList<CatalogItem>> TmdbDemoClient::searchTitles(OstrelLocale language, QString query)
{
    return searchDemoList(m_transport, language, std::move(query));
}

QCoro::Task<QList<CatalogItem>> TmdbDemoClient::fetchDemoList(OstrelLocale language)
{
    return demoList(m_transport, language);
}

QCoro::Task<std::optional<QString>> TmdbDemoClient::fetchTitleLogo(QString contentId, OstrelLocale language,
                                                                   QString kindHint)
{
    return fetchTitleLogoWith(getterOf(m_transport), m_transport->reporter, std::move(contentId), language,
                              std::move(kindHint));
}

QCoro::Task<QStringList> TmdbDemoClient::collectTitleAliases(QString contentId, OstrelLocale language,
                                                             QString mediaType)
{
    AppErrorReporter* reporter = m_transport->reporter;
    // std::current_exception yields something only while an exception is being handled, so this
    // has to be called from within a catch block. It holds the reporter pointer and not the
    // client, so it doesn't depend on the client's lifetime.
    const TmdbAliasFailure failed = [reporter](const QString&, const QString&) {
        reportQuietly(*reporter, std::current_exception(), QStringLiteral("tmdb_demo_catalog_collect"),
                      {{QStringLiteral("best_effort"), true}});
    };
    return collectTitleAliasesWith(getterOf(m_transport), failed, std::move(contentId), language, std::move(mediaType));
}

QCoro::Task<SeriesDetails> TmdbDemoClient::fetchSeriesDetails(QString contentId, OstrelLocale language,
                                                              QString kindHint)
{
    return seriesDetails(m_transport, std::move(contentId), language, std::move(kindHint));
}

QCoro::Task<SeasonDetails> TmdbDemoClient::fetchSeasonDetails(QString contentId, OstrelLocale language,
                                                              QString kindHint, int seasonNumber)
{
    return seasonDetails(m_transport, std::move(contentId), language, std::move(kindHint), seasonNumber);
}

QCoro::Task<MovieDetails> TmdbDemoClient::fetchMovieDetails(QString contentId, OstrelLocale language, QString kindHint)
{
    return movieDetails(m_transport, std::move(contentId), language, std::move(kindHint));
}

// Gives the raw answer by the same direct-then-proxy way, without touching the cache.
QCoro::Task<QJsonObject> TmdbDemoClient::tmdbDemoGet(QString path, TmdbQuery query)
{
    return demoGet(m_transport, std::move(path), std::move(query));
}

} // namespace ostrel
