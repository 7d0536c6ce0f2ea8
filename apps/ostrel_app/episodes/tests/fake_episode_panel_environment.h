// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "episodes/episode_panel.h"

#include <QList>

#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

namespace ostrel::test {

// The episode panel's environment over members a test sets: the series, its seasons and the
// progress rows as values (a season not listed fails to load), the picks through a function
// (none resolves nothing).
class FakeEpisodePanelEnvironment final : public EpisodePanelEnvironment {
public:
    QCoro::Task<SeriesDetails> seriesDetails() override { return ready(series); }
    QCoro::Task<SeasonDetails> seasonDetails(int season) override
    {
        for (const SeasonDetails& listed : std::as_const(seasons))
            if (listed.seasonNumber == season)
                return ready(listed);
        return missingSeason();
    }
    QCoro::Task<QList<WatchProgressRecord>> progressRows() override { return ready(progress); }
    QCoro::Task<std::optional<PlaybackRequest>> resolveEpisode(int season, int episode) override
    {
        if (resolve)
            return resolve(season, episode);
        return ready(std::optional<PlaybackRequest>{});
    }
    Scheduler& scheduler() override { return *timers; }

    SeriesDetails series;
    QList<SeasonDetails> seasons;
    QList<WatchProgressRecord> progress;
    std::function<QCoro::Task<std::optional<PlaybackRequest>>(int season, int episode)> resolve;
    Scheduler* timers = &Scheduler::system();

private:
    template <typename T> static QCoro::Task<T> ready(T value) { co_return std::move(value); }
    static QCoro::Task<SeasonDetails> missingSeason()
    {
        throw std::runtime_error("no such season");
        co_return SeasonDetails{};
    }
};

} // namespace ostrel::test
