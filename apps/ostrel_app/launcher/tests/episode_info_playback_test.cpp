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

const char* kSeasonOne = R"({"season_number": 1, "episodes": [
    {"episode_number": 1, "name": "L'hiver vient", "still_path": "/s1e1.jpg"},
    {"episode_number": 2, "name": "La Route royale", "still_path": "/s1e2.jpg"}]})";

} // namespace

TEST(LauncherEpisodeInfo, TheUpNextCardShowsTheQueuedEpisodesTitleAndStillFromTheMetadataServer)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    const QString path = MediaFixtures::shared().mp4RedOverBlue(62);
    TempDir files;
    LiveChannelsRun run(LiveChannelsRun::silentEngineOptions(),
                        {userDataDatabasePath.overrideWithValue(files.file(QStringLiteral("ostrel_sync.db")))});
    run.run.server.script("GET", "/tmdb/tv/1399/season/1", FakeResponse::json(kSeasonOne));

    PlaybackRequest request;
    request.url = QUrl::fromLocalFile(path).toString();
    request.title = QStringLiteral("Le Trône de fer");
    request.protocol = StreamProtocol::progressive;
    request.progressKey =
        WatchProgressKey{QStringLiteral("tmdb"), QStringLiteral("episode"), QStringLiteral("tv:1399"), 1, 1};
    PlaybackFollowUp next;
    next.url = request.url;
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
