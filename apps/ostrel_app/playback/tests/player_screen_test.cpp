// The "/player" page in a window over its own container: a film made by ffmpeg plays with its
// controls, a missing stream shows the error card, and leaving the page ends the playback.
#include "player_page.h"
#include "sessions/current_playback.h"
#include "support/media_fixtures.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

TEST(PlayerScreenPage, AFilmPlaysWithItsControlsWhichHideAfterThreeSeconds)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    PlayerPage page;
    ASSERT_TRUE(page.open(film(MediaFixtures::shared().mp4TwoAudio(4)))) << page.harness.errors().toStdString();
    ASSERT_NE(page.screen, nullptr);
    ASSERT_NE(page.screen->player(), nullptr);
    ASSERT_TRUE(page.waitUntil([&] {
        auto* player = page.screen->player();
        return player->hasStarted() && !player->isLoading() && page.screen->audioTracks().size() == 2;
    }));
    // Both audio tracks of the film are offered by language.
    const QVariantList audio = page.screen->audioTracks();
    EXPECT_EQ(audio[0].toMap().value("language").toString(), QStringLiteral("eng"));
    EXPECT_EQ(audio[1].toMap().value("language").toString(), QStringLiteral("fre"));

    page.screen->pointerActivity();
    page.harness.settle();
    EXPECT_TRUE(page.present("player:layer:controls"));
    EXPECT_TRUE(page.present("player:overlay-play-pause"));
    EXPECT_TRUE(page.present("player:overlay-audio"));
    EXPECT_TRUE(page.present("player:layer:desktop-back"));
    EXPECT_FALSE(page.present("player:layer:loading"));
    EXPECT_FALSE(page.present("player:overlay-live-label"));
    ASSERT_TRUE(page.waitUntil([&] { return litPoints(page.harness.grab()) > 500; }));
    // The controls fade in over 180 ms.
    ASSERT_TRUE(page.waitUntil([&] { return page.find("player:layer:controls")->opacity() == 1.0; }));
    page.shot("AFilmPlaysWithItsControls", "film-with-controls");

    page.clock.advance(0ms);
    page.scheduler.advance(3100ms);
    page.harness.settle(300);
    EXPECT_FALSE(page.screen->player()->controlsVisible());
    EXPECT_FALSE(page.find("player:layer:controls")->isEnabled());
    EXPECT_FALSE(page.find("player:layer:desktop-back")->isEnabled());

    // Space pauses; the page's keys reach the player.
    page.harness.sendKey(Qt::Key_Space);
    EXPECT_TRUE(page.waitUntil([&] { return !page.screen->playing(); }));
    EXPECT_TRUE(page.screen->player()->controlsVisible());
}

TEST(PlayerScreenPage, AMissingStreamShowsTheErrorCardWithRetry)
{
    FakeHttpServer server;
    server.route("GET", "/film.mp4", FakeResponse::text("no", 404));
    server.route("HEAD", "/film.mp4", FakeResponse::text("", 404));
    PlayerPage page;
    ASSERT_TRUE(page.open(film(server.url("/film.mp4").toString())));
    ASSERT_NE(page.screen, nullptr);
    ASSERT_TRUE(page.waitUntil([&] {
        page.scheduler.advance(500ms);
        return page.present("player:layer:error");
    }));
    EXPECT_TRUE(page.present("player:retry"));
    // The desktop card has no Close: the back layer is the way out.
    EXPECT_EQ(page.find("player:close"), nullptr);
    EXPECT_TRUE(page.present("player:layer:desktop-back"));
    EXPECT_FALSE(page.present("player:layer:loading"));
    page.shot("AMissingStreamShowsTheErrorCard", "error-card");
}

TEST(PlayerScreenPage, WithoutARequestThePageSaysSoAndLeavingEndsTheSession)
{
    {
        PlayerPage page;
        ASSERT_TRUE(page.open(QVariant()));
        EXPECT_TRUE(page.present("playback-missing"));
        EXPECT_EQ(page.screen, nullptr);
    }
    PlayerPage page;
    PlaybackRequest request;
    request.url = QStringLiteral("http://127.0.0.1:9/none.ts");
    request.title = QStringLiteral("Channel");
    request.isLive = true;
    openPlaybackSession(*page.container, request);
    ASSERT_TRUE(page.open(QVariant()));
    EXPECT_FALSE(page.present("playback-missing"));
    ASSERT_NE(page.screen, nullptr);
    ASSERT_NE(page.screen->player(), nullptr);
    EXPECT_EQ(page.screen->player()->currentRequest().url, request.url);
    EXPECT_TRUE(page.present("player:overlay-live-channels"));
    // A live stream without its guide data shows LIVE and no scrubber.
    page.screen->pointerActivity();
    ASSERT_TRUE(page.waitUntil([&] { return page.find("player:layer:controls")->opacity() == 1.0; }));
    EXPECT_TRUE(page.present("player:overlay-live-label"));
    EXPECT_FALSE(page.present("player:overlay-scrubber"));
    EXPECT_FALSE(page.present("player:layer:desktop-back"));
    page.shot("LiveControls", "live-controls");
    page.leave();
    EXPECT_FALSE(page.container->read(currentPlaybackState).has_value());
}

TEST(PlayerScreenPage, OnTvTheControlBarOffersTheFilmsTwoAudioTracksAndTheRemoteRevealsIt)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    PlayerPage page;
    ASSERT_TRUE(page.open(film(MediaFixtures::shared().mp4TwoAudio(4)), QStringLiteral("tv")))
        << page.harness.errors().toStdString();
    ASSERT_NE(page.screen, nullptr);
    ASSERT_TRUE(page.screen->isTv());
    ASSERT_TRUE(page.waitUntil([&] {
        return page.screen->player()->hasStarted() && !page.screen->player()->isLoading() &&
               page.screen->audioTracks().size() == 2;
    }));
    page.screen->player()->hidePlayerControlsNow();
    page.harness.settle();
    EXPECT_FALSE(page.present("player:layer:tv-controls"));
    // A remote key while the controls are hidden reveals them; there are no desktop controls.
    page.harness.sendKey(Qt::Key_Up);
    EXPECT_TRUE(page.present("player:layer:tv-controls"));
    EXPECT_EQ(page.find("player:layer:controls"), nullptr);
    EXPECT_TRUE(page.present("player:play-pause"));
    EXPECT_TRUE(page.present("player:seek-bar"));
    EXPECT_TRUE(page.present("player:audio-track"));
    EXPECT_FALSE(page.present("player:subtitles"));
    EXPECT_FALSE(page.present("player:live-channels"));
    EXPECT_EQ(page.find("player:headline-title")->property("text").toString(), QStringLiteral("Test film"));
    ASSERT_TRUE(page.waitUntil([&] { return litPoints(page.harness.grab()) > 500; }));
    page.shot("OnTvTheControlBar", "tv-bar");
}
