// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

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

#include <memory>
#include <optional>

namespace ostrel {

// The episode's own texts, for the request.
struct EpisodeTexts {
    QString name;
    std::optional<QString> overview;
};

// What episode resolution asks of the rest of the app; the launcher gives the app's one
// implementation, tests a fake.
class EpisodeResolutionEnvironment {
public:
    virtual ~EpisodeResolutionEnvironment() = default;

    // The first complete discovery step of the query within the limit, else the last one seen.
    virtual QCoro::Task<std::optional<StreamDiscoveryResult>> discover(EpisodeStreamQuery query, Millis limit) = 0;
    // Every candidate in play order, by the user's criteria.
    virtual QCoro::Task<RankedCandidates> rank(QList<PlaybackCandidate> candidates) = 0;
    // Keeps the alternatives of the candidate that is to play, under its id.
    virtual void rememberAlternatives(QString candidateId, QList<PlaybackCandidate> alternatives) = 0;

    // Where the episode resumes: its stored position unless it was finished.
    virtual QCoro::Task<std::optional<Micros>> loadEpisodeProgress(WatchProgressKey key) = 0;
    // The episode's name and overview; failures and slow answers count as none.
    virtual QCoro::Task<std::optional<EpisodeTexts>> lookUpEpisodeInfo(WatchProgressKey key) = 0;
    // Where the texts' time limit runs.
    virtual Scheduler& scheduler() = 0;
};

inline constexpr Millis kEpisodeDiscoveryLimit{25000};
inline constexpr Millis kEpisodeTextsLimit{1200};

// The request of an episode of the request's series, or none when no stream of it plays. The
// request must carry a progress key (ProgramError otherwise).
QCoro::Task<std::optional<PlaybackRequest>> tryResolveEp(std::shared_ptr<EpisodeResolutionEnvironment> env,
                                                         PlaybackRequest request, int season, int episode);

// The request as an episode of its series: the queued episodes get their own keys, the title is
// the series title.
PlaybackRequest requestForEpisode(PlaybackRequest request, QString candidateId, WatchProgressKey key,
                                  std::optional<Micros> start, std::optional<ContentSnapshot> series);

} // namespace ostrel
