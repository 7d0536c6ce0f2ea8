// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The episode panel's picks: one resolution at a time, the error shown when nothing plays, the
// request handed back when one does, and nothing touched once the panel is gone.
#include "episodes/episode_panel.h"

#include "episodes/tests/fake_episode_panel_environment.h"
#include "playback/pending_answer.h"
#include "support/wait_for.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace ostrel;

namespace {

using Answer = PendingAnswer<std::optional<PlaybackRequest>>;

// Episodes 1 and 2 sit at list positions 0 and 1, so playing(2) is expected at playingIndex 1, and
// pick(0) asks for S1E1.
SeasonDetails seasonOne()
{
    SeasonDetails season;
    season.seasonNumber = 1;
    for (int n = 1; n <= 2; ++n) {
        EpisodeDetails e;
        e.seasonNumber = 1;
        e.episodeNumber = n;
        e.name = QStringLiteral("E%1").arg(n);
        season.episodes.append(e);
    }
    return season;
}

// The shared pointer is taken by value, so the coroutine's frame keeps the answer alive for as
// long as it waits.
QCoro::Task<std::optional<PlaybackRequest>> answerOf(std::shared_ptr<Answer> answer)
{
    QCoro::Task<std::optional<PlaybackRequest>> waiting = answer->wait();
    co_return co_await std::move(waiting);
}

// Each pick waits on an answer the test gives.
struct Picks {
    // Both lists grow by one for each resolution started, so a pick that is ignored shows as a
    // missing entry.
    QList<std::pair<int, int>> asked;
    QList<std::shared_ptr<Answer>> answers;

    std::shared_ptr<test::FakeEpisodePanelEnvironment> environment()
    {
        auto env = std::make_shared<test::FakeEpisodePanelEnvironment>();
        env->seasons = {seasonOne()};
        // The function captures this, so a Picks object must outlive the panel that uses its
        // environment; the tests declare it first.
        env->resolve = [this](int season, int episode) {
            asked.append({season, episode});
            answers.append(std::make_shared<Answer>());
            return answerOf(answers.last());
        };
        return env;
    }
};

PlaybackRequest playing(int episode)
{
    PlaybackRequest request;
    request.title = QStringLiteral("Ostrel Show");
    request.progressKey =
        WatchProgressKey{QStringLiteral("tmdb"), QStringLiteral("episode"), QStringLiteral("tv:1399"), 1, episode};
    return request;
}

} // namespace

TEST(EpisodePanel, OnePickAtATimeAnErrorWhenNothingPlaysAndTheRequestWhenOneDoes)
{
    Picks picks;
    EpisodePanelModel panel(playing(2), picks.environment());
    QSignalSpy resolved(&panel, &EpisodePanelModel::resolved);
    panel.load();
    // Loading is asynchronous, and picks go by list position, so the episodes have to be there
    // first.
    ASSERT_TRUE(test::spinUntil([&] { return panel.episodes().size() == 2; }));
    EXPECT_EQ(panel.playingIndex(), 1);

    panel.pick(0);
    panel.pick(1); // while the first resolves: ignored
    EXPECT_TRUE(panel.isBusy());
    ASSERT_EQ(picks.asked, (QList<std::pair<int, int>>{{1, 1}}));
    // An answer of none without an exception means that nothing plays: the panel must show the
    // error and not emit resolved.
    picks.answers.last()->finish(std::optional<PlaybackRequest>(std::nullopt), nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return !panel.isBusy(); }));
    EXPECT_TRUE(panel.hasFailed());
    EXPECT_EQ(resolved.count(), 0);

    // Starts a second resolution with an answer of its own, so answers.last() below is no longer
    // the one finished above.
    panel.pick(0);
    EXPECT_FALSE(panel.hasFailed()) << "a new pick clears the error";
    picks.answers.last()->finish(std::optional<PlaybackRequest>(playing(1)), nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return resolved.count() == 1; }));
    EXPECT_EQ(panel.resolvedRequest(), playing(1));
    EXPECT_FALSE(panel.hasFailed());
}

TEST(EpisodePanel, APanelClosedWhileItsPickResolvesIsLeftAlone)
{
    Picks picks;
    auto panel = std::make_unique<EpisodePanelModel>(playing(2), picks.environment());
    panel->load();
    ASSERT_TRUE(test::spinUntil([&] { return panel->episodes().size() == 2; }));
    panel->pick(0);
    // Makes sure that the resolution is really under way before the panel goes.
    ASSERT_EQ(picks.answers.size(), 1);
    panel.reset();
    // The answer arrives after the panel's destruction. No expectation follows: the test passes if
    // resuming the waiting pick touches nothing of the panel.
    picks.answers.last()->finish(std::optional<PlaybackRequest>(std::nullopt), nullptr);
}
