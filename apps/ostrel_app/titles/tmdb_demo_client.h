// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "titles/tmdb_client.h"
#include "titles/tmdb_proxy_client.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <memory>

namespace ostrel {

class AppErrorReporter;
class HttpClient;

// Where the demo client asks: TMDB itself when the build carries a token, else (and after any
// refusal) the makers' proxy.
struct TmdbDemoSettings {
    QString bearerToken; // a secret of the build; empty by default
    QString tmdbApiBase; // "https://<TMDB API host>/3"
    QString proxyBase; // the makers' API base address
};
// The build's values, with the makers' API base of the run.
TmdbDemoSettings tmdbDemoBuildSettings(const QString& makersApiBase);

// The metadata client of demo runs. Details are asked one request after the other and carry no
// external ids; a series keeps its seasons in the order of the answer.
class TmdbDemoClient final : public TmdbClient {
public:
    TmdbDemoClient(std::shared_ptr<HttpClient> http, TmdbDemoSettings settings, AppErrorReporter& reporter);

    QCoro::Task<std::optional<QString>> fetchTitleLogo(QString contentId, OstrelLocale language,
                                                       QString kindHint) override;
    QCoro::Task<QStringList> collectTitleAliases(QString contentId, OstrelLocale language, QString mediaType) override;
    QCoro::Task<SeriesDetails> fetchSeriesDetails(QString contentId, OstrelLocale language, QString kindHint) override;
    QCoro::Task<SeasonDetails> fetchSeasonDetails(QString contentId, OstrelLocale language, QString kindHint,
                                                  int seasonNumber) override;
    QCoro::Task<MovieDetails> fetchMovieDetails(QString contentId, OstrelLocale language, QString kindHint) override;

    // One logical GET: direct with the token, else or on a refusal through the proxy. A
    // transport failure of the direct request fails the call without asking the proxy.
    QCoro::Task<QJsonObject> tmdbDemoGet(QString path, TmdbQuery query);

    struct Transport;

private:
    std::shared_ptr<const Transport> m_transport;
};

} // namespace ostrel
