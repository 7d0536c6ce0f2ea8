// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "titles_state/metadata_holders.h"

#include "account/api_client.h"
#include "account/api_client_sources.h"
#include "core/app_services.h"
#include "settings/app_language_state.h"
#include "sources/source_state.h"
#include "titles/tmdb_demo_client.h"
#include "titles/tmdb_proxy_client.h"
#include "titles_state/titles_state_log.h"

#include <QRandomGenerator>

namespace ostrel {

// Builds the values behind the app's title state: a shuffle seed, the metadata client, and the
// details, logo and aliases of single titles. The client is a demo or a proxy one, and the loaders
// use it through the common interface without knowing which. Each loader reads language and client
// from its Ref first and then awaits one client call. The season layout step instead goes through
// the state container and turns a failed season fetch into a partial result.
std::int64_t buildShuffleSeed(Ref& ref)
{
    // The random part is below 2^31, so it alters only the low 31 bits of the clock value; two
    // seeds taken in the same microsecond will still most likely differ.
    return appServicesOf(ref).clock.nowMicros() ^ std::int64_t(QRandomGenerator::global()->bounded(1u << 31));
}

std::shared_ptr<TmdbClient> buildTmdbClient(Ref& ref)
{
    AppServices& services = appServicesOf(ref);
    std::shared_ptr<HttpClient> http = ref.watch(httpClientSource);
    if (!http)
        http = std::make_shared<HttpClient>();
    // The same server as the account's: one address to configure.
    QString base = services.serverClient ? services.serverClient->baseAddress() : makersApiBaseAddress();
    // TmdbProxyClient wants a base without a trailing "/"; the loop also removes several in a row.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // The shuffle seed is watched on this branch only; the proxy client has no use for it.
    if (ref.watch(demoModeFlag))
        return std::make_shared<TmdbDemoClient>(std::move(http), tmdbDemoBuildSettings(base), services.reporter,
                                                ref.watch(shuffleSeedState), services.clock);
    return std::make_shared<TmdbProxyClient>(std::move(http), std::move(base), services.reporter);
}

// Key and Ref are taken by value because a coroutine may outlive its caller's arguments. The local
// shared pointer keeps the client alive until the answer is in.
QCoro::Task<std::optional<QString>> loadTitleLogo(Ref ref, TitleDetailsKey key)
{
    const OstrelLocale language = ref.watch(appLanguageState);
    const std::shared_ptr<TmdbClient> client = ref.watch(tmdbClientHolder);
    QCoro::Task<std::optional<QString>> loading = client->fetchTitleLogo(key.contentId, language, key.kind);
    co_return co_await std::move(loading);
}

// Nothing is caught here, so an exception from the client reaches whoever awaits the details.
QCoro::Task<SeriesDetails> loadSeriesDetails(Ref ref, TitleDetailsKey key)
{
    const OstrelLocale language = ref.watch(appLanguageState);
    const std::shared_ptr<TmdbClient> client = ref.watch(tmdbClientHolder);
    QCoro::Task<SeriesDetails> loading = client->fetchSeriesDetails(key.contentId, language, key.kind);
    co_return co_await std::move(loading);
}

QCoro::Task<MovieDetails> loadMovieDetails(Ref ref, TitleDetailsKey key)
{
    const OstrelLocale language = ref.watch(appLanguageState);
    const std::shared_ptr<TmdbClient> client = ref.watch(tmdbClientHolder);
    QCoro::Task<MovieDetails> loading = client->fetchMovieDetails(key.contentId, language, key.kind);
    co_return co_await std::move(loading);
}

QCoro::Task<SeasonDetails> loadSeasonDetails(Ref ref, SeasonDetailsKey key)
{
    const OstrelLocale language = ref.watch(appLanguageState);
    const std::shared_ptr<TmdbClient> client = ref.watch(tmdbClientHolder);
    QCoro::Task<SeasonDetails> loading =
        client->fetchSeasonDetails(key.contentId, language, key.kind, key.seasonNumber);
    co_return co_await std::move(loading);
}

QCoro::Task<QStringList> loadTitleAliases(Ref ref, TitleAliasQuery query)
{
    const OstrelLocale language = ref.watch(appLanguageState);
    const std::shared_ptr<TmdbClient> client = ref.watch(tmdbClientHolder);
    QCoro::Task<QStringList> loading = client->collectTitleAliases(query.contentId, language, query.mediaType);
    co_return co_await std::move(loading);
}

// The series is held by value because its seasons are needed after the wait.
QCoro::Task<SeasonLayout> seasonLayoutStep(StateContainer* container, SeriesDetails series, QString seriesContentId,
                                           int seasonNumber, bool hasAddonSource)
{
    SeasonLayout layout;
    // Set before anything can fail, so the IMDb id is returned even when no episodes are.
    layout.imdbId = series.imdbId;
    if (!hasAddonSource)
        co_return layout;
    try {
        // Asks the container's season state rather than a client, with "tmdb" as the key's kind.
        auto waiting = container->future(seasonDetailsState({seriesContentId, QStringLiteral("tmdb"), seasonNumber}));
        const SeasonDetails season = co_await std::move(waiting);
        layout.episodes = absoluteEpisodeNumbers(season, series.seasons);
    } catch (const std::exception& error) {
        // A failure in the fetch or in the numbering ends here: it is logged, and the layout goes
        // back with its episodes left at their default.
        logLine(lcTitlesState(), QStringLiteral("season layout fetch failed: ") + QString::fromUtf8(error.what()));
    }
    co_return layout;
}

} // namespace ostrel
