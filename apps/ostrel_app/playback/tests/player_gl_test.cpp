// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The "/player" page drawn by OpenGL under an X server (xvfb with Mesa's software renderer): a
// film made by ffmpeg plays through the OpenGL video item, the right way up, under its controls,
// and the item's render context goes with the page.
#include "playback/engine/mpv_video_items.h"
#include "player_page.h"
#include "support/log_capture.h"
#include "support/media_fixtures.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// Software OpenGL on a loaded machine draws slowly: the waits are generous, never the asserts.
constexpr int glWaitMs = 60'000;

bool near(QRgb pixel, int red, int green, int blue)
{
    return std::abs(qRed(pixel) - red) < 60 && std::abs(qGreen(pixel) - green) < 60 &&
           std::abs(qBlue(pixel) - blue) < 60;
}

} // namespace

TEST(PlayerOpenGl, AFilmPlaysThroughTheOpenGlVideoItemUnderItsControls)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "needs an X server (the test runs under xvfb-run)";
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    // As the program does before its first window.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    const QString film = MediaFixtures::shared().mp4RedOverBlue(30);
    LogCapture log;

    auto page = std::make_unique<PlayerPage>();
    ASSERT_TRUE(page->open(ostrel::test::film(film))) << page->harness.errors().toStdString();
    ASSERT_EQ(page->harness.window()->rendererInterface()->graphicsApi(), QSGRendererInterface::OpenGL);
    ASSERT_NE(page->screen, nullptr);
    // The OpenGL item, not the software one, draws the picture.
    QPointer<MpvVideoItem> video;
    ASSERT_TRUE(page->waitUntil(
        [&] {
            video = qobject_cast<MpvVideoItem*>(page->find("player:video"));
            return video && video->framesDrawn() >= 5 && !page->screen->player()->isLoading();
        },
        glWaitMs))
        << "frames drawn: " << (video ? video->framesDrawn() : -1);
    EXPECT_EQ(page->find("player:video")->metaObject()->className(), std::string("ostrel::MpvVideoItem"));

    page->screen->pointerActivity();
    ASSERT_TRUE(page->waitUntil([&] { return page->find("player:layer:controls")->opacity() == 1.0; }, glWaitMs));
    EXPECT_TRUE(page->present("player:overlay-play-pause"));
    EXPECT_TRUE(page->present("player:overlay-scrubber"));
    EXPECT_TRUE(page->present("player:layer:desktop-back"));

    // A 4:3 picture fitted in 960x540: red above, blue below, black bars at the sides. Points
    // clear of the controls and of the scrim.
    QImage frame;
    ASSERT_TRUE(page->waitUntil(
        [&] {
            frame = page->harness.grab().convertToFormat(QImage::Format_RGB32);
            return !frame.isNull() && near(frame.pixel(240, 200), 255, 0, 0) && near(frame.pixel(720, 340), 0, 0, 255);
        },
        glWaitMs))
        << "top " << std::hex << frame.pixel(240, 200) << " bottom " << frame.pixel(720, 340);
    EXPECT_TRUE(near(frame.pixel(40, 270), 0, 0, 0));
    EXPECT_TRUE(near(frame.pixel(920, 270), 0, 0, 0));
    page->shot("PlayerOpenGl", "film-with-controls");

    // Leaving the page takes the item and its render context with it, on the render thread.
    page->leave();
    EXPECT_TRUE(page->waitUntil([&] { return video.isNull(); }, glWaitMs));
    page.reset();
    EXPECT_FALSE(log.contains(QStringLiteral("video renderer could not start")));
}
