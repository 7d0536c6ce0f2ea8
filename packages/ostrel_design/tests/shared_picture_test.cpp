// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The soft shadow and the rounded border drawn from their shared pictures, against the
// Rectangles they stand for, with and without the part an opaque box hides.

#include "design_test_support.h"
#include "rounded_border.h"
#include "shared_picture.h"
#include "soft_shadow.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ostrel {
namespace {

struct Look {
    double radius;
    double blur;
    double offsetY;
    const char* color;
};

// Three 160 × 240 boxes on a blue page: the shadow whole under the box, the shadow told the box
// is opaque, and six Rectangles growing as the shadow's shapes do.
QByteArray scene(const Look& look)
{
    return QStringLiteral(R"(
import QtQuick
import Ostrel.Design
Rectangle {
    width: 640; height: 400; color: "#336699"
    component Box: Rectangle { anchors.fill: parent; radius: %1; color: "#12141D" }
    Item {
        x: 40; y: 60; width: 160; height: 240
        SoftShadow { anchors.fill: parent; radius: %1; blur: %2; offsetY: %3; color: "%4" }
        Box {}
    }
    Item {
        x: 240; y: 60; width: 160; height: 240
        SoftShadow { anchors.fill: parent; radius: %1; blur: %2; offsetY: %3; color: "%4"; underOpaqueBox: true }
        Box {}
    }
    Item {
        id: stacked
        x: 440; y: 60; width: 160; height: 240
        Repeater {
            model: 6
            Rectangle {
                required property int index
                readonly property real grow: %2 * (index + 1) / 12
                readonly property color shade: "%4"
                x: -grow; y: %3 - grow
                width: stacked.width + 2 * grow; height: stacked.height + 2 * grow
                radius: %1 + grow
                color: Qt.rgba(shade.r, shade.g, shade.b, shade.a / 6)
            }
        }
        Box {}
    }
}
)")
        .arg(look.radius)
        .arg(look.blur)
        .arg(look.offsetY)
        .arg(QString::fromLatin1(look.color))
        .toUtf8();
}

// The largest difference of any channel between the 200 × 320 areas around two boxes.
int largestDifference(const QImage& frame, int leftA, int leftB)
{
    int largest = 0;
    for (int y = 20; y < 340; ++y)
        for (int x = 0; x < 200; ++x) {
            const QColor a = frame.pixelColor(leftA + x, y);
            const QColor b = frame.pixelColor(leftB + x, y);
            largest = std::max(
                {largest, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
        }
    return largest;
}

TEST(SoftShadow, LooksAsItsStackedShapesAndTheHiddenPartLeftOutChangesNoPixel)
{
    const Look looks[] = {
        {12, 14, 6, "#40000000"}, // a card at rest
        {12, 28, 12, "#99000000"}, // a card lifted
        {0, 24, 0, "#66000000"}, // square corners, no offset
        {200, 24, 8, "#66E50914"}, // a pill: the corners are as round as the sides allow
        {14, 0, 4, "#99000000"}, // no blur at all
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(testing::Message() << "radius " << look.radius << ", blur " << look.blur << ", offset "
                                        << look.offsetY);
        test::DesignHarness h;
        ASSERT_TRUE(h.qml.loadData(scene(look), {}, {640, 400})) << h.qml.errors().toStdString();
        const QImage frame = h.render();
        frame.save(test::screenshotFolder(QStringLiteral("SoftShadow")) +
                   QStringLiteral("/radius-%1-blur-%2.png").arg(look.radius).arg(look.blur));
        // The box's corners leave the shadow showing, so the hidden part's edge runs where it
        // must not cut anything.
        EXPECT_EQ(largestDifference(frame, 20, 220), 0);
        // Painted with anti-aliasing where the Rectangles snap their edges to whole pixels: at
        // an edge a pixel may differ by one shape's share of the shade over the page's brightest
        // channel, and by no more.
        const int oneShape = int(std::ceil(QColor(QString::fromLatin1(look.color)).alphaF() / 6 * 0x99));
        EXPECT_LE(largestDifference(frame, 20, 420), oneShape);
        // Below the box, inside its reach, the page is darker; beyond, untouched.
        const int below = 60 + 240 + int(look.offsetY);
        if (look.blur > 0)
            EXPECT_NE(frame.pixelColor(120, below + int(softShadowReach(look.blur)) - 2), QColor("#336699"));
        EXPECT_EQ(frame.pixelColor(120, below + int(softShadowReach(look.blur)) + 2), QColor("#336699"));
    }
}

// A Rectangle's border over a striped page and the rounded border beside it, for a few looks.
TEST(RoundedBorder, LooksAsARectanglesBorder)
{
    struct Border {
        double radius;
        double width;
        const char* color;
    };
    const Border borders[] = {
        {12, 1, "#0FFFFFFF"}, // a card at rest
        {12, 1, "#52FFFFFF"}, // a hovered card
        {0, 2, "#FFE50914"}, // square corners
        {300, 3, "#80FFFFFF"}, // a pill
    };
    for (const Border& border : borders) {
        SCOPED_TRACE(testing::Message() << "radius " << border.radius << ", width " << border.width);
        const QByteArray qml = QStringLiteral(R"(
import QtQuick
import Ostrel.Design
Rectangle {
    width: 440; height: 360; color: "#336699"
    Repeater {
        model: 18
        Rectangle { required property int index; y: index * 20; width: 440; height: 10; color: "#224466" }
    }
    Rectangle {
        x: 20; y: 40; width: 176; height: 264; radius: %1; color: "transparent"
        border.width: %2; border.color: "%3"
    }
    RoundedBorder { x: 240; y: 40; width: 176; height: 264; radius: %1; borderWidth: %2; color: "%3" }
}
)")
                                   .arg(border.radius)
                                   .arg(border.width)
                                   .arg(QString::fromLatin1(border.color))
                                   .toUtf8();
        test::DesignHarness h;
        ASSERT_TRUE(h.qml.loadData(qml, {}, {440, 360})) << h.qml.errors().toStdString();
        const QImage frame = h.render();
        int largest = 0;
        for (int y = 30; y < 320; ++y)
            for (int x = 10; x < 210; ++x) {
                const QColor a = frame.pixelColor(x, y);
                const QColor b = frame.pixelColor(x + 220, y);
                largest = std::max({largest, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                    std::abs(a.blue() - b.blue())});
            }
        // Anti-aliased alike, up to a few levels of the two painters' rounding along the curves.
        EXPECT_LE(largest, 6);
        // Its inside is the page's.
        EXPECT_EQ(frame.pixelColor(240 + 88, 40 + 130), frame.pixelColor(20 + 88, 40 + 130));
    }
}

TEST(SharedPicture, TheHiddenPartLeavesOutAllButARimAroundTheBox)
{
    const QRect whole(0, 0, 100, 200);
    EXPECT_EQ(picturePieces(whole, QRect()), std::vector<QRect>{whole});
    EXPECT_EQ(picturePieces(whole, QRect(200, 0, 10, 10)), std::vector<QRect>{whole});
    EXPECT_TRUE(picturePieces(whole, QRect(-5, -5, 110, 210)).empty());
    const std::vector<QRect> rim = picturePieces(whole, QRect(10, 20, 80, 150));
    int area = 0;
    for (const QRect& piece : rim) {
        EXPECT_TRUE(whole.contains(piece)) << piece.x() << "," << piece.y();
        EXPECT_FALSE(piece.intersects(QRect(10, 20, 80, 150)));
        area += piece.width() * piece.height();
    }
    EXPECT_EQ(area, 100 * 200 - 80 * 150);
}

} // namespace
} // namespace ostrel
