// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "episodes/episode_streams.h"

#include <QList>
#include <QMap>

#include <functional>
#include <optional>
#include <utility>

namespace ostrel::test {

// Episode resolution's environment over members a test sets: the discovery and the ranking as
// functions (none finds nothing, and keeps the found order), the positions and texts as values.
class FakeEpisodeResolutionEnvironment final : public EpisodeResolutionEnvironment {
public:
    QCoro::Task<std::optional<StreamDiscoveryResult>> discover(EpisodeStreamQuery query, Millis limit) override
    {
        // Calling an empty std::function would throw, so an unset one is answered with no result,
        // which tryResolveEp treats as nothing found.
        if (discovery)
            return discovery(std::move(query), limit);
        return ready(std::optional<StreamDiscoveryResult>{});
    }
    QCoro::Task<RankedCandidates> rank(QList<PlaybackCandidate> candidates) override
    {
        if (ranking)
            return ranking(std::move(candidates));
        return ready(RankedCandidates{std::move(candidates)});
    }
    void rememberAlternatives(QString candidateId, QList<PlaybackCandidate> alternatives) override
    {
        // A second call with the same id replaces the first, so the size counts distinct candidate
        // ids and not calls.
        remembered.insert(candidateId, alternatives);
    }
    QCoro::Task<std::optional<Micros>> loadEpisodeProgress(WatchProgressKey key) override
    {
        // The whole key has to match, season and episode included; with duplicate keys the first
        // entry wins.
        for (const auto& [at, position] : std::as_const(positions))
            if (at == key)
                return ready(std::optional<Micros>(position));
        return ready(std::optional<Micros>{});
    }
    // The key is ignored: each episode gets the same texts, or none if they are unset.
    QCoro::Task<std::optional<EpisodeTexts>> lookUpEpisodeInfo(WatchProgressKey) override { return ready(texts); }
    Scheduler& scheduler() override { return *timers; }

    std::function<QCoro::Task<std::optional<StreamDiscoveryResult>>(EpisodeStreamQuery, Millis)> discovery;
    std::function<QCoro::Task<RankedCandidates>(QList<PlaybackCandidate>)> ranking;
    QMap<QString, QList<PlaybackCandidate>> remembered;
    QList<std::pair<WatchProgressKey, Micros>> positions;
    std::optional<EpisodeTexts> texts;
    // Not owned. A test that puts its own scheduler here must keep it alive as long as this
    // environment is used.
    Scheduler* timers = &Scheduler::system();

private:
    // The value is a parameter and so lives in the coroutine's frame, and no step in the body
    // suspends.
    template <typename T> static QCoro::Task<T> ready(T value) { co_return std::move(value); }
};

} // namespace ostrel::test
