// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "episodes/episode_metadata.h"

#include "core/app_services.h"
#include "titles_state/metadata_holders.h"

namespace ostrel {

namespace {

OstrelLocale localeOfLanguage(const QString& language)
{
    return language.startsWith(QLatin1String("fr"), Qt::CaseInsensitive) ? OstrelLocale::fr : OstrelLocale::en;
}

QCoro::Task<SeriesDetails> seriesOf(std::shared_ptr<TmdbClient> client, QString provider, QString contentId,
                                    QString language)
{
    QCoro::Task<SeriesDetails> loading = client->fetchSeriesDetails(contentId, localeOfLanguage(language), provider);
    co_return co_await std::move(loading);
}

QCoro::Task<SeasonDetails> seasonOf(std::shared_ptr<TmdbClient> client, QString provider, QString contentId, int season,
                                    QString language)
{
    QCoro::Task<SeasonDetails> loading =
        client->fetchSeasonDetails(contentId, localeOfLanguage(language), provider, season);
    co_return co_await std::move(loading);
}

} // namespace

TmdbSeriesMetadataSource::TmdbSeriesMetadataSource(std::shared_ptr<TmdbClient> client)
    : m_client(std::move(client))
{
}

QCoro::Task<SeriesDetails> TmdbSeriesMetadataSource::fetchSeriesDetails(QString provider, QString contentId,
                                                                        QString language)
{
    return seriesOf(m_client, std::move(provider), std::move(contentId), std::move(language));
}

QCoro::Task<SeasonDetails> TmdbSeriesMetadataSource::fetchSeasonDetails(QString provider, QString contentId, int season,
                                                                        QString language)
{
    return seasonOf(m_client, std::move(provider), std::move(contentId), season, std::move(language));
}

std::shared_ptr<EpisodeMetadata> buildEpisodeMetadata(Ref& ref)
{
    Clock& clock = ref.container().allServices().has<AppServices>() ? appServicesOf(ref).clock : Clock::system();
    auto metadata = std::make_shared<EpisodeMetadata>();
    metadata->source = std::make_unique<TmdbSeriesMetadataSource>(ref.watch(tmdbClientHolder));
    metadata->resolver = std::make_unique<EpisodeMetadataResolver>(*metadata->source, clock);
    metadata->clock = &clock;
    return metadata;
}

QCoro::Task<std::optional<std::pair<QString, std::optional<QString>>>>
episodeTitleAndStillOf(std::shared_ptr<EpisodeMetadata> metadata, WatchProgressKey key, QString language)
{
    EpisodeResolution resolution(*metadata->resolver, *metadata->clock, {});
    QCoro::Task<std::optional<std::pair<QString, std::optional<QString>>>> looking =
        resolution.episodeTitleAndStill(std::move(key), std::move(language));
    co_return co_await std::move(looking);
}

} // namespace ostrel
