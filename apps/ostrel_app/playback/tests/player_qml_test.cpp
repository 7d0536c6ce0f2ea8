// The player's video as a screen declares it: the module's item bound to a player's engine.
#include "playback/engine/mpv_engine.h"
#include "playback/engine/mpv_video_items.h"
#include "playback/player_scaffold.h"

#include "clock/fake_clock.h"
#include "support/media_fixtures.h"
#include "support/qml_harness.h"
#include "support/recording_reporter.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

TEST(PlayerVideoQml, TheVideoItemDrawsThePlayersEngineUntilThePlayerIsTornDown)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    FakeClock clock;
    FakeScheduler scheduler{clock};
    RecordingReporter reporter;
    PlayerFullScreenMark mark;
    PlayerScaffoldConfig config;
    config.request.url = MediaFixtures::shared().mpegTs(3);
    config.request.title = QStringLiteral("Film");
    PlayerScaffoldServices services{clock, scheduler, reporter,
                                    []() -> std::unique_ptr<PlaybackEngine> {
                                        MpvOptions options = MpvEngine::appOptions();
                                        options.append({{"ao", "null"}});
                                        return std::make_unique<MpvEngine>(options);
                                    },
                                    mark};
    PlayerScaffoldState player(std::move(config), std::move(services));
    player.initPlayerScaffold();

    QmlHarness harness;
    ASSERT_TRUE(harness.loadData(R"(
import QtQuick
import Ostrel.Playback
Item {
    property QtObject player
    MpvSoftwareVideoItem {
        objectName: "video"
        anchors.fill: parent
        engine: player ? player.engine : null
        active: player ? !player.tornDown : false
    }
})",
                                 {{QStringLiteral("player"), QVariant::fromValue<QObject*>(&player)}}, QSize(320, 240)))
        << harness.errors().toStdString();
    auto* video = harness.find<MpvSoftwareVideoItem>(QStringLiteral("video"));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->engineObject(), player.engine());
    // The test picture's colour bars, far from black, once the media plays.
    const auto litPoints = [&] {
        const QImage frame = video->lastFrame();
        int lit = 0;
        for (int y = 0; y < frame.height(); y += 8)
            for (int x = 0; x < frame.width(); x += 8)
                lit += qGray(frame.pixel(x, y)) > 40;
        return lit;
    };
    QElapsedTimer timer;
    timer.start();
    while ((!player.hasStarted() || litPoints() <= 100) && timer.elapsed() < 5000) {
        harness.window()->update();
        harness.settle(10);
    }
    EXPECT_TRUE(player.hasStarted());
    EXPECT_GT(litPoints(), 100);
    player.deactivate();
    harness.settle();
    EXPECT_FALSE(video->isActive());
    player.disposePlayerScaffold();
}
