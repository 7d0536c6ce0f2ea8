// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "titles/tmdb_demo_client.h"

#include "core/app_error_reporter.h"
#include "http/http_client.h"

#include <QUrl>

namespace ostrel {

struct TmdbDemoClient::Transport {
    std::shared_ptr<HttpClient> http;
    TmdbDemoSettings settings;
    AppErrorReporter* reporter;
};

namespace {

using Transport = TmdbDemoClient::Transport;

QUrl addressOf(const QString& base, const QString& path, const TmdbQuery& query)
{
    QUrl url(base + path);
    if (!query.isEmpty())
        url.setQuery(QString::fromLatin1(encodeTmdbQuery(query)), QUrl::StrictMode);
    return url;
}

QCoro::Task<QJsonObject> demoGet(std::shared_ptr<const Transport> transport, QString path, TmdbQuery query)
{
    const TmdbDemoSettings& settings = transport->settings;
    if (!settings.bearerToken.isEmpty()) {
        HttpRequest direct = HttpRequest::get(addressOf(settings.tmdbApiBase + QLatin1Char('/'), path, query));
        direct.withHeader("Authorization", "Bearer " + settings.bearerToken.toUtf8())
            .withHeader("Accept", "application/json");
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
    co_return tmdbAnswerObject(answer);
}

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
    const QString path = QStringLiteral("tv/") + splitContentId(contentId, kindHint).second;
    QCoro::Task<DetailAnswers> fetching = detailsThenCredits(transport, path, tmdbLanguageTag(language));
    const DetailAnswers answers = co_await std::move(fetching);
    co_return readSeriesDetails(answers.details, answers.credits, {}, SeasonOrder::asAnswered);
}

QCoro::Task<MovieDetails> movieDetails(std::shared_ptr<const Transport> transport, QString contentId,
                                       OstrelLocale language, QString kindHint)
{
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

} // namespace

TmdbDemoSettings tmdbDemoBuildSettings(const QString& makersApiBase)
{
    return {QStringLiteral(OSTREL_TMDB_BEARER_TOKEN).trimmed(), QStringLiteral("https://" OSTREL_TMDB_API_HOST "/3"),
            makersApiBase.trimmed()};
}

TmdbDemoClient::TmdbDemoClient(std::shared_ptr<HttpClient> http, TmdbDemoSettings settings, AppErrorReporter& reporter)
    : m_transport(std::make_shared<const Transport>(Transport{std::move(http), std::move(settings), &reporter}))
{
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

QCoro::Task<QJsonObject> TmdbDemoClient::tmdbDemoGet(QString path, TmdbQuery query)
{
    return demoGet(m_transport, std::move(path), std::move(query));
}

} // namespace ostrel
