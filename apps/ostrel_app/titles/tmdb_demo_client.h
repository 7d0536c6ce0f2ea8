// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "titles/tmdb_client.h"
#include "titles/tmdb_proxy_client.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <memory>

namespace ostrel {

class AppErrorReporter;
class Clock;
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
// external ids; a series keeps its seasons in the order of the answer. Search looks in one fixed
// list of public-domain titles, shuffled in an order the seed fixes and kept 15 minutes per
// language.
class TmdbDemoClient final : public TmdbClient {
public:
    static constexpr int demoListId = 8146;
    static constexpr std::chrono::minutes cacheTtl{15};
    static constexpr qsizetype cacheCapacity = 8;

    // The clock dates the kept lists and must outlive the client.
    TmdbDemoClient(std::shared_ptr<HttpClient> http, TmdbDemoSettings settings, AppErrorReporter& reporter,
                   std::int64_t shuffleSeed, const Clock& clock);

    QCoro::Task<std::optional<QString>> fetchTitleLogo(QString contentId, OstrelLocale language,
                                                       QString kindHint) override;
    QCoro::Task<QStringList> collectTitleAliases(QString contentId, OstrelLocale language, QString mediaType) override;
    // One row "public-domain" of the whole demo list, its first title featured.
    QCoro::Task<HomeFeed> fetchHomeFeed(OstrelLocale language) override;
    QCoro::Task<SeriesDetails> fetchSeriesDetails(QString contentId, OstrelLocale language, QString kindHint) override;
    QCoro::Task<SeasonDetails> fetchSeasonDetails(QString contentId, OstrelLocale language, QString kindHint,
                                                  int seasonNumber) override;
    QCoro::Task<MovieDetails> fetchMovieDetails(QString contentId, OstrelLocale language, QString kindHint) override;
    // The demo list's items scoring at least 1 against the text, best first, at most 40.
    QCoro::Task<QList<CatalogItem>> searchTitles(OstrelLocale language, QString query) override;

    // The demo list in the session's order, from the kept copy while it is fresh.
    QCoro::Task<QList<CatalogItem>> fetchDemoList(OstrelLocale language);

    // One logical GET: direct with the token, else or on a refusal through the proxy. A
    // transport failure of the direct request fails the call without asking the proxy.
    QCoro::Task<QJsonObject> tmdbDemoGet(QString path, TmdbQuery query);

    struct Transport;

private:
    std::shared_ptr<const Transport> m_transport;
};

// A 31-bit FNV-1a over the id's UTF-16 units, started from the seed (an empty id gives the
// start itself): the demo list's order.
std::uint64_t seededIdHash(std::int64_t seed, const QString& id);
// A copy of the items ordered by seededIdHash of their ids, smallest first.
QList<CatalogItem> shuffleBySeed(std::int64_t seed, QList<CatalogItem> items);

} // namespace ostrel
