#pragma once

// Turning a wish to play an episode (the next, the previous, one picked in the player) into a
// ready request: its streams found and ranked, the previous source and language kept where
// possible, the other streams remembered for failover.

#include "addons/playback_candidate.h"
#include "addons/stream_discovery.h"
#include "clock/clock.h"
#include "model/playback_request.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace ostrel {

// The episode's own texts, for the request.
struct EpisodeTexts {
    QString name;
    std::optional<QString> overview;
};

// What episode resolution asks of the rest of the app.
struct EpisodeResolutionPorts {
    // The first complete discovery step of the query within the limit, else the last one seen.
    std::function<QCoro::Task<std::optional<StreamDiscoveryResult>>(EpisodeStreamQuery, Millis)> discover;
    // Every candidate in play order, by the user's criteria.
    std::function<QCoro::Task<RankedCandidates>(QList<PlaybackCandidate>)> rank;
    // Keeps the alternatives of the candidate that is to play, under its id.
    std::function<void(QString candidateId, QList<PlaybackCandidate>)> rememberAlternatives;
    // Where the episode resumes: its stored position unless it was finished.
    std::function<QCoro::Task<std::optional<Micros>>(WatchProgressKey)> savedPosition;
    // The episode's name and overview; failures and slow answers count as none.
    std::function<QCoro::Task<std::optional<EpisodeTexts>>(WatchProgressKey)> episodeTexts;
    Scheduler* scheduler = nullptr;
};

inline constexpr Millis kEpisodeDiscoveryLimit{25000};
inline constexpr Millis kEpisodeTextsLimit{1200};

// The request of an episode of the request's series, or none when no stream of it plays. The
// request must carry a progress key (ProgramError otherwise).
QCoro::Task<std::optional<PlaybackRequest>> tryResolveEp(EpisodeResolutionPorts ports, PlaybackRequest request,
                                                         int season, int episode);

// The request as an episode of its series: the queued episodes get their own keys, the title is
// the series title.
PlaybackRequest requestForEpisode(PlaybackRequest request, QString candidateId, WatchProgressKey key,
                                  std::optional<Micros> start, std::optional<ContentSnapshot> series);

} // namespace ostrel
