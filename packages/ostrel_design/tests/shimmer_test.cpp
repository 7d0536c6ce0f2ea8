// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "design_test_support.h"
#include "design_theme.h"
#include "frame_clock.h"
#include "shimmer.h"

#include <gtest/gtest.h>

#include <QImage>

namespace ostrel {
namespace {

using namespace std::chrono_literals;

class Shimmer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two 200-wide posters side by side on a 1280-wide screen: sweep width 2048.
        ASSERT_TRUE(h.qml.loadData(R"(
            import QtQuick
            import Ostrel.Design
            Rectangle {
                color: "black"
                property bool shown: true
                Row {
                    visible: true
                    Loader {
                        active: parent.parent.shown
                        sourceComponent: Row {
                            RoundedBox { objectName: "left"; width: 200; height: 100; radius: 14 }
                            RoundedBox { objectName: "right"; width: 200; height: 100; radius: 14 }
                        }
                    }
                }
            })",
                                   {}, QSize(1280, 200)))
            << h.qml.errors().toStdString();
    }
    ShimmerClock& clock() { return h.context().shimmerClock(); }
    ShimmerPlaceholderPainter* painter(const char* name)
    {
        QQuickItem* box = h.qml.find(QString::fromLatin1(name));
        return box ? box->findChild<ShimmerPlaceholderPainter*>() : nullptr;
    }
    // Brightness (0..255 of white over black) along the row of posters.
    int grey(const QImage& image, int x) { return image.pixelColor(x, 50).red(); }

    test::DesignHarness h;
};

TEST_F(Shimmer, OneBandCrossesNeighboursInStepWithTheSharedClock)
{
    ASSERT_TRUE(painter("left") && painter("right"));
    EXPECT_DOUBLE_EQ(painter("left")->bandWidth(), 2048);
    EXPECT_TRUE(painter("left")->registered());
    EXPECT_EQ(clock().count(), 2);
    EXPECT_TRUE(clock().ticking());

    // Move the clock until the band's bright centre (half a sweep after the phase) reaches
    // x = 300, inside the right poster: phase = 300 − 1024 mod 2048 = 1324.
    const auto target = std::chrono::microseconds(1'800'000LL * 1324 / 2048);
    h.advance(std::chrono::duration_cast<Millis>(target));
    const double phase = double(clock().elapsed().count() % 1'800'000) / 1'800'000 * 2048;
    const int bright = int(std::fmod(phase + 1024, 2048));
    ASSERT_GT(bright, 210);
    ASSERT_LT(bright, 390);
    QImage image = h.qml.grab();
    EXPECT_NEAR(grey(image, bright), 31, 3) << "bright centre at x " << bright;
    // The band is 0.28 of the sweep (±287 px) wide; the left poster's left edge is outside it.
    EXPECT_NEAR(grey(image, 5), 10, 3) << "outside the band";
    EXPECT_GT(grey(image, 150), grey(image, 60)) << "the left poster shows the band's rising edge";
    // One continuous band: the brightness falls off the same way on both sides of the centre,
    // also across the edge between the two posters.
    EXPECT_NEAR(grey(image, bright - 60), grey(image, bright + 60), 2);

    // 0.9 s later the band has moved half a sweep: x = 300 is back to the base brightness.
    h.advance(900ms);
    image = h.qml.grab();
    EXPECT_NEAR(grey(image, bright), 10, 3);
}

TEST_F(Shimmer, LastPlaceholderGoneStopsTheClockAndTheNextStartsFromZero)
{
    h.advance(500ms);
    EXPECT_GT(clock().elapsed().count(), 0);
    h.qml.root()->setProperty("shown", false);
    h.qml.settle();
    EXPECT_EQ(clock().count(), 0);
    EXPECT_FALSE(clock().ticking());
    EXPECT_EQ(clock().elapsed().count(), 0);
    EXPECT_FALSE(h.context().frameClock().running());

    h.qml.root()->setProperty("shown", true);
    h.qml.settle();
    EXPECT_EQ(clock().count(), 2);
    EXPECT_EQ(clock().elapsed().count(), 0);
    h.advance(32ms);
    EXPECT_EQ(clock().elapsed(), std::chrono::microseconds(32'000));
}

TEST_F(Shimmer, TvAndReduceMotionKeepPlaceholdersStill)
{
    DesignTheme* theme = h.context().theme();
    theme->setSurface(QStringLiteral("tv"));
    h.qml.settle();
    EXPECT_FALSE(painter("left")->active());
    EXPECT_FALSE(painter("left")->registered());
    EXPECT_EQ(clock().count(), 0);
    const QImage image = h.qml.grab();
    EXPECT_NEAR(grey(image, 100), 17, 2) << "the still colour";
    EXPECT_NEAR(grey(image, 300), 17, 2);
    EXPECT_EQ(ShimmerPlaceholderPainter::stillColor().alpha(), 17);

    theme->setSurface(QStringLiteral("mobile"));
    theme->setReduceMotion(true);
    h.qml.settle();
    EXPECT_FALSE(painter("right")->active());
    theme->setReduceMotion(false);
    h.qml.settle();
    EXPECT_TRUE(painter("right")->registered());
}

TEST(ShimmerBox, ActiveWhileDetachedRegistersOnlyOnAttach)
{
    test::DesignHarness h;
    ASSERT_TRUE(h.qml.loadData("import QtQuick\nItem {}"));
    ShimmerClock& clock = h.context().shimmerClock();
    ShimmerPlaceholderPainter box;
    box.setClock(&clock);
    box.setActive(true);
    EXPECT_FALSE(box.registered());
    EXPECT_EQ(clock.count(), 0);
    box.setParentItem(h.qml.window()->contentItem());
    EXPECT_TRUE(box.registered());
    EXPECT_EQ(clock.count(), 1);
    box.setActive(false); // attached: leaves at once
    EXPECT_FALSE(box.registered());
    EXPECT_EQ(clock.count(), 0);
    box.setParentItem(nullptr);
    box.setActive(true);
    EXPECT_FALSE(box.registered());
}

TEST(ShimmerBox, NarrowScreensSweepAtLeast768)
{
    test::DesignHarness h;
    ASSERT_TRUE(h.qml.loadData(R"(
        import QtQuick
        import Ostrel.Design
        RoundedBox { objectName: "box"; width: 100; height: 40 })",
                               {}, QSize(360, 200)));
    auto* painter = h.qml.find(QStringLiteral("box"))->findChild<ShimmerPlaceholderPainter*>();
    ASSERT_TRUE(painter);
    EXPECT_DOUBLE_EQ(painter->bandWidth(), 768);
}

} // namespace
} // namespace ostrel
