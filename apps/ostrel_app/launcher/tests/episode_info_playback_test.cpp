// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The episode's title and still through the player page, the real engine and the metadata client
// against the fake makers' server: the current episode takes its name, and the up-next card
// shows the queued episode's.
#include "launcher/playback_progress.h"
#include "launcher/tests/live_channels_run.h"

#include "playback/player_up_next.h"
#include "support/temp_dir.h"

#include <QUrl>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// The names and still paths sit only in this reply, so seeing them in the player proves they were
// fetched. Episode 1 feeds the playing request and episode 2 the up-next card.
const char* kSeasonOne = R"({"season_number": 1, "episodes": [
    {"episode_number": 1, "name": "L'hiver vient", "still_path": "/s1e1.jpg"},
    {"episode_number": 2, "name": "La Route royale", "still_path": "/s1e2.jpg"}]})";

} // namespace

TEST(LauncherEpisodeInfo, TheUpNextCardShowsTheQueuedEpisodesTitleAndStillFromTheMetadataServer)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    // The seek to 45 further down leaves 17 s of this 62 s clip, well inside the 30 s window in
    // which the card appears.
    const QString path = MediaFixtures::shared().mp4RedOverBlue(62);
    TempDir files;
    // Locals are destroyed in reverse order, so declaring the directory first keeps it in place
    // until the run that uses the database file is gone.
    LiveChannelsRun run(MpvEngine::headlessOptions(),
                        {userDataDatabasePath.overrideWithValue(files.file(QStringLiteral("ostrel_sync.db")))});
    run.run.server.script("GET", "/tmdb/tv/1399/season/1", FakeResponse::json(kSeasonOne));
    // No profile: no progress is written, so nothing outlives the run.
    run.run.container->notifier(activeProfileState).setState(std::nullopt);

    PlaybackRequest request;
    request.url = QUrl::fromLocalFile(path).toString();
    request.title = QStringLiteral("Le Trône de fer");
    request.protocol = StreamProtocol::progressive;
    // Season 1, episode 1 of series 1399 matches the scripted route and its first entry. The
    // request's episode title stays unset, so the name awaited below has to come from the lookup.
    request.progressKey =
        WatchProgressKey{QStringLiteral("tmdb"), QStringLiteral("episode"), QStringLiteral("tv:1399"), 1, 1};
    PlaybackFollowUp next;
    next.url = request.url;
    // A placeholder that differs from the server's name: the card wait below can't pass until the
    // fetched title has replaced it.
    next.title = QStringLiteral("Episode 2");
    next.mediaKind = MediaKind::episode;
    next.protocol = StreamProtocol::progressive;
    next.seasonNumber = 1;
    next.episodeNumber = 2;
    request.followUps = {next};
    openPlaybackSession(*run.run.container, request);
    ASSERT_TRUE(run.openPage());

    PlayerUpNext* upNext = run.screen->upNext();
    ASSERT_NE(upNext, nullptr);
    // The lookup finishes some time after the page opens, so the title is polled. The image is
    // then checked without a wait of its own, which relies on it arriving no later than the title.
    ASSERT_TRUE(run.waitUntil([&] { return upNext->cardTitle() == QStringLiteral("La Route royale"); }))
        << upNext->cardTitle().toStdString() << "; " << run.playerState();
    EXPECT_EQ(upNext->cardImage(), "https://image.tmdb.org/t/p/w780/s1e2.jpg");
    ASSERT_TRUE(run.waitUntil(
        [&] { return run.screen->player()->currentRequest().episodeTitle == QStringLiteral("L'hiver vient"); }));
    EXPECT_EQ(run.screen->player()->currentRequest().artworkUrl, "https://image.tmdb.org/t/p/w780/s1e1.jpg");

    // Within the last 30 s the card comes up with the fetched title.
    run.screen->seekToSeconds(45);
    run.screen->togglePlay();
    ASSERT_TRUE(run.waitUntil([&] { return upNext->isCardShown(); })) << run.playerState();
    run.harness.settle();
    QQuickItem* line = run.harness.find<QQuickItem>(QStringLiteral("player:up-next-episode"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->property("text").toString(), QStringLiteral("S1 E2 · La Route royale"));
    run.shot(QStringLiteral("LauncherEpisodeInfo"), QStringLiteral("up_next_card"));
    // One season request served both lookups.
    EXPECT_EQ(run.run.server.http().requestCount(QStringLiteral("/tmdb/tv/1399/season/1")), 1);
}

// No follow-up is queued here, so the next episode has to be worked out from the series: season 1
// counts two episodes and the second is playing, which leads to season 2, episode 1. The outcome
// is read back from the database, not from the page.
TEST(LauncherEpisodeInfo, FinishingASeasonsLastEpisodePreparesTheNextSeasonsFirstFromTheSeriesDetails)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    const QString path = MediaFixtures::shared().mp4RedOverBlue(62);
    TempDir files;
    const QString database = files.file(QStringLiteral("ostrel_sync.db"));
    LiveChannelsRun run(MpvEngine::headlessOptions(), {userDataDatabasePath.overrideWithValue(database)});
    run.run.server.script("GET", "/tmdb/tv/1399", FakeResponse::json(R"({"name": "Le Trône de fer", "seasons": [
                              {"season_number": 1, "episode_count": 2}, {"season_number": 2, "episode_count": 10}]})"));
    run.run.server.script("GET", "/tmdb/tv/1399/credits", FakeResponse::json("{}"));
    run.run.server.script("GET", "/tmdb/tv/1399/external_ids", FakeResponse::json("{}"));
    run.run.server.script("GET", "/tmdb/tv/1399/season/1",
                          FakeResponse::json(R"({"episodes": [{"season_number": 1, "episode_number": 1},
                              {"season_number": 1, "episode_number": 2}]})"));
    run.run.server.script(
        "GET", "/tmdb/tv/1399/season/2",
        FakeResponse::json(R"({"episodes": [{"season_number": 2, "episode_number": 1, "air_date": "2012-04-01"}]})"));

    PlaybackRequest request;
    request.url = QUrl::fromLocalFile(path).toString();
    request.title = QStringLiteral("Le Trône de fer");
    request.episodeTitle = QStringLiteral("Le Nord se souvient");
    request.protocol = StreamProtocol::progressive;
    const WatchProgressKey last{QStringLiteral("tmdb"), QStringLiteral("episode"), QStringLiteral("tv:1399"), 1, 2};
    request.progressKey = last;
    openPlaybackSession(*run.run.container, request);
    ASSERT_TRUE(run.openPage());
    // Playback must really be running before the toggle below, which would otherwise start the
    // clip instead of pausing it. The player and engine are checked for null because this polls
    // while the page is still coming up.
    ASSERT_TRUE(run.waitUntil([&] {
        PlayerScaffoldState* player = run.screen->player();
        return player && player->engine() && player->engine()->isPlaying() && !player->isLoading();
    })) << run.playerState();
    // Paused near the end and left: the episode is finished.
    run.screen->seekToSeconds(60);
    run.screen->togglePlay();
    // Seek and pause take effect later, so both are awaited before the page closes; leaving
    // earlier could record another position. Anything from just above 59 to just below 61 counts
    // as arrived.
    ASSERT_TRUE(run.waitUntil([&] {
        return std::abs(run.screen->positionSeconds() - 60) < 1.0 && !run.screen->player()->engine()->isPlaying();
    })) << run.screen->positionSeconds();
    run.closePage();

    // A second store on the same file sees what was really written. Its account and profile must
    // match those the run saves under, or the lookups would find nothing.
    PlaybackProgressStore reader(
        database,
        [] {
            return std::optional(UserDataScope{QStringLiteral("acc-1"), QStringLiteral("prof-1")});
        },
        {}, {}, run.run.clock);
    // Copying the finished key keeps the same series and changes only the numbers, from season 1,
    // episode 2 to season 2, episode 1.
    WatchProgressKey first = last;
    first.seasonNumber = 2;
    first.episodeNumber = 1;
    std::optional<WatchProgressRecord> next;
    // The result of this wait is deliberately left unchecked here: a failed assertion would return
    // at once and skip closing the run's store. The check follows after the close.
    run.waitUntil([&] {
        next = ostrel::test::waitFor(reader.findProgress(first));
        return next.has_value();
    });
    // The save queues its sync write with the run's clock: it ends before the run goes.
    ostrel::test::waitFor(run.run.container->read(launcherProgressSource)->store->closeDatabase());
    ASSERT_TRUE(next.has_value());
    // The prepared episode is stored as not yet started: position zero and not completed.
    EXPECT_EQ(next->position, Micros(0));
    EXPECT_FALSE(next->completed);
    // Stopping at 60 of 62 s is enough to count as completed, without playing to the very end.
    const std::optional<WatchProgressRecord> finished = ostrel::test::waitFor(reader.findProgress(last));
    ASSERT_TRUE(finished.has_value());
    EXPECT_TRUE(finished->completed);
}
