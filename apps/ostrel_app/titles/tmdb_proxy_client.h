// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "http/http_client.h"
#include "titles/tmdb_client.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace ostrel {

class AppErrorReporter;

// Query parameters of a metadata request, in order.
using TmdbQuery = QList<QPair<QString, QString>>;

// The metadata client of normal runs: every request goes to the makers' server under
// "/tmdb/<path>", which forwards it with its parameters. Plain GETs without the account's
// headers or token. Keeps no state: a call in flight holds what it needs, so the client may go
// before its calls end.
class TmdbProxyClient final : public TmdbClient {
public:
    static constexpr std::chrono::seconds timeout{20};

    // `apiBase`: scheme and host of the makers' server, no trailing "/". The reporter receives
    // the failures of best-effort requests and must outlive the calls.
    TmdbProxyClient(std::shared_ptr<HttpClient> http, QString apiBase, AppErrorReporter& reporter);

    QCoro::Task<std::optional<QString>> fetchTitleLogo(QString contentId, OstrelLocale language,
                                                       QString kindHint) override;
    QCoro::Task<QStringList> collectTitleAliases(QString contentId, OstrelLocale language, QString mediaType) override;
    QCoro::Task<HomeFeed> fetchHomeFeed(OstrelLocale language) override;
    QCoro::Task<SeriesDetails> fetchSeriesDetails(QString contentId, OstrelLocale language, QString kindHint) override;
    QCoro::Task<SeasonDetails> fetchSeasonDetails(QString contentId, OstrelLocale language, QString kindHint,
                                                  int seasonNumber) override;
    QCoro::Task<MovieDetails> fetchMovieDetails(QString contentId, OstrelLocale language, QString kindHint) override;
    QCoro::Task<QList<CatalogItem>> searchTitles(OstrelLocale language, QString query) override;

    // One GET of "<apiBase>/tmdb/<path>?<query>"; the answer as an object.
    QCoro::Task<QJsonObject> tmdbProxyGet(QString path, TmdbQuery query);

    struct Transport;

private:
    std::shared_ptr<const Transport> m_transport;
};

// The answer as an object; "HTTP_<status>" outside 200..299.
QJsonObject tmdbAnswerObject(const HttpResponse& response);
// The body as an object: an array becomes {"items": [...]}; anything else is INVALID_RESPONSE.
QJsonObject normalizeTmdbResponse(const QByteArray& text);
// The body's text by the charset of its content type: UTF-8 for JSON without one, Latin-1
// when nothing is declared.
QString decodeTmdbBody(const QByteArray& body, const QByteArray& contentType);
// Form encoding of the query: a blank becomes "+", a "+" "%2B".
QByteArray encodeTmdbQuery(const TmdbQuery& query);

// The GET a client's operations go through.
using TmdbGet = std::function<QCoro::Task<QJsonObject>(QString path, TmdbQuery query)>;
// Called inside the handler of a failed alias branch with its operation name and path.
using TmdbAliasFailure = std::function<void(const QString& operation, const QString& path)>;
// The title's logo through `get`; any failure is reported as "tmdb_title_logo" and gives none.
QCoro::Task<std::optional<QString>> fetchTitleLogoWith(TmdbGet get, AppErrorReporter* reporter, QString contentId,
                                                       OstrelLocale language, QString kindHint);
// The alternative titles and translations of a title, asked together through `get`; each
// answer adds its titles as it arrives.
QCoro::Task<QStringList> collectTitleAliasesWith(TmdbGet get, TmdbAliasFailure failed, QString contentId,
                                                 OstrelLocale language, QString mediaType);

// The metadata service's search through `get`: "find/<IMDb id>" for an IMDb id (its films,
// then its series), else "search/multi".
QCoro::Task<QList<CatalogItem>> searchTitlesWith(TmdbGet get, OstrelLocale language, QString query);

} // namespace ostrel
