// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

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
    // A local path, so no server is needed. The fake clock is never moved in this test; the engine
    // plays in real time by itself.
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

    // Declared after the player, so the QML scene with its bindings to the player is destroyed
    // first.
    QmlHarness harness;
    // Both bindings allow for a null player, since the property may still be empty when they are
    // first evaluated. The item follows the player's own engine and goes inactive through
    // tornDown, without a call from the test.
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
    // Same object, not just an equal one: the item must draw the engine that this player made.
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
    // Needs both the start of playback and a bright picture, for at most five seconds. The loop
    // itself does not fail; the two checks after it tell which half was missing.
    while ((!player.hasStarted() || litPoints() <= 100) && timer.elapsed() < 5000) {
        harness.window()->update();
        harness.settle(10);
    }
    EXPECT_TRUE(player.hasStarted());
    EXPECT_GT(litPoints(), 100);
    // The binding turns the item inactive once the player reports itself torn down, and settle()
    // lets that change arrive. The item must have let go before the player is disposed of below.
    player.deactivate();
    harness.settle();
    EXPECT_FALSE(video->isActive());
    player.disposePlayerScaffold();
}

TEST(UpNextCardQml, EachModeHasItsHeadingNoteAndButtonsAndTheEpisodeLineFallsBack)
{
    struct Case {
        int mode;
        const char* code;
        const char* title;
        bool busy;
        const char* heading;
        const char* line;
        const char* note; // empty: no note
        const char* primary;
        const char* secondary;
    };
    // Mode 0 counts down, 1 offers the next episode and 2 asks whether to continue. The episode
    // line joins code and title with a dot when both are there, uses the one that is not blank
    // otherwise, and falls back to "Next episode" when both are empty. A title of two spaces
    // counts as blank.
    const Case cases[] = {
        {0, "S1 E2", "The Second", false, "Up next", "S1 E2 · The Second", "Autoplay in 12s.", "Play now", "Cancel"},
        {1, "S2 E3", "  ", false, "Up next", "S2 E3", "", "Next episode", "Hide"},
        {1, "", "Finale", false, "Up next", "Finale", "", "Next episode", "Hide"},
        {2, "", "", false, "Still watching?", "Next episode", "The next episode won't start on its own.", "Continue",
         "Stop"},
        // While an episode loads both buttons rest and the primary one spins instead of its label.
        {0, "S1 E2", "", true, "Up next", "S1 E2", "Autoplay in 12s.", "", "Cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        QmlHarness harness;
        ASSERT_TRUE(harness.loadData(R"(
import QtQuick
import Ostrel.Playback
Item {
    UpNextCard {
        upNext: QtObject {
            property int mode
            property bool busy
            property string cardCode
            property string cardTitle
            property string cardImage
            property int secondsLeft: 12
            property real countdownProgress: 0.5
        }
    }
})",
                                     {}, QSize(480, 320)))
            << harness.errors().toStdString();
        auto* card = harness.find<QQuickItem>(QStringLiteral("player:up-next"));
        ASSERT_NE(card, nullptr);
        // The card's data object, made in the QML above. Setting its properties afterwards drives
        // the card through its bindings, as changes in a running player would.
        QObject* data = card->property("upNext").value<QObject*>();
        ASSERT_NE(data, nullptr);
        data->setProperty("mode", c.mode);
        data->setProperty("busy", c.busy);
        data->setProperty("cardCode", QString::fromUtf8(c.code));
        data->setProperty("cardTitle", QString::fromUtf8(c.title));
        harness.settle();
        // Gives an empty string for a missing or hidden item as well as for one without text. An
        // empty expected note therefore accepts all three, and so does the primary label of the
        // busy row.
        const auto text = [&](const char* name) {
            QQuickItem* item = harness.find<QQuickItem>(QString::fromLatin1(name));
            return item && item->isVisible() ? item->property("text").toString() : QString();
        };
        EXPECT_EQ(text("player:up-next-heading"), QString::fromUtf8(c.heading));
        EXPECT_EQ(text("player:up-next-episode"), QString::fromUtf8(c.line));
        EXPECT_EQ(text("player:up-next-note"), QString::fromUtf8(c.note));
        EXPECT_EQ(text("player:up-next-primary"), QString::fromUtf8(c.primary));
        EXPECT_EQ(text("player:up-next-secondary"), QString::fromUtf8(c.secondary));
        // The progress display belongs to the countdown only, and it stays visible there while an
        // episode loads.
        EXPECT_EQ(harness.find<QQuickItem>(QStringLiteral("player:up-next-progress"))->isVisible(), c.mode == 0);
        EXPECT_EQ(harness.find<QQuickItem>(QStringLiteral("player:up-next-primary"))->isEnabled(), !c.busy);
        EXPECT_EQ(harness.find<QQuickItem>(QStringLiteral("player:up-next-secondary"))->isEnabled(), !c.busy);
    }
}

TEST(UpNextCardQml, AButtonLabelTooLongForItsButtonIsScaledDownToOneLine)
{
    QmlHarness harness;
    ASSERT_TRUE(harness.loadData(R"(
import QtQuick
import Ostrel.Playback
Item {
    property real cardWidth: 360
    UpNextCard {
        width: parent.cardWidth
        upNext: QtObject {
            property int mode: 1
            property bool busy: false
            property string cardCode: "S1 E2"
            property string cardTitle
            property string cardImage
            property int secondsLeft: 0
            property real countdownProgress: 0
        }
    }
})",
                                 {}, QSize(480, 320)))
        << harness.errors().toStdString();
    auto* primary = harness.find<QQuickItem>(QStringLiteral("player:up-next-primary"));
    ASSERT_NE(primary, nullptr);
    // The font size at a card width of 360 is the yardstick. The test compares sizes and does not
    // fix one, so a change of design does not break it.
    const int roomy = primary->property("font").value<QFont>().pixelSize();
    // The card's width is bound to this property, so the change narrows the card and its buttons
    // on the next layout.
    harness.root()->setProperty("cardWidth", 200);
    harness.settle();
    const int narrow = primary->property("font").value<QFont>().pixelSize();
    EXPECT_LT(narrow, roomy);
    // QFont::pixelSize() gives -1 for a font sized in points, which would pass the comparison
    // above. This check rules that out, along with a label shrunk to nothing.
    EXPECT_GT(narrow, 0);
}
