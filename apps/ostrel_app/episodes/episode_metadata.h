// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "episodes/episode_resolution.h"
#include "state/state_container.h"
#include "titles/tmdb_client.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace ostrel {

// The series and seasons of the episodes that play, read through the metadata client. The
// provider is the client's kind hint; "fr" asks in French, anything else in English.
class TmdbSeriesMetadataSource final : public SeriesMetadataSource {
public:
    explicit TmdbSeriesMetadataSource(std::shared_ptr<TmdbClient> client);

    QCoro::Task<SeriesDetails> fetchSeriesDetails(QString provider, QString contentId, QString language) override;
    QCoro::Task<SeasonDetails> fetchSeasonDetails(QString provider, QString contentId, int season,
                                                  QString language) override;

private:
    std::shared_ptr<TmdbClient> m_client;
};

// The player's episode metadata: the source over the run's client and its 15-minute cache.
// Rebuilt, cache and all, when the client changes.
struct EpisodeMetadata {
    std::unique_ptr<TmdbSeriesMetadataSource> source;
    std::unique_ptr<EpisodeMetadataResolver> resolver;
    Clock* clock = nullptr;
};
std::shared_ptr<EpisodeMetadata> buildEpisodeMetadata(Ref& ref);
inline const ComputedHolder<std::shared_ptr<EpisodeMetadata>> episodeMetadataSource{"episodeMetadata",
                                                                                    buildEpisodeMetadata};

// The episode's name and still image for the up-next card; none when the season or the
// episode is unknown. The metadata stays alive until the answer is in.
QCoro::Task<std::optional<std::pair<QString, std::optional<QString>>>>
episodeTitleAndStillOf(std::shared_ptr<EpisodeMetadata> metadata, WatchProgressKey key, QString language);

} // namespace ostrel
