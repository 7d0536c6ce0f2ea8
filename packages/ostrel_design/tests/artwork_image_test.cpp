// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// ArtworkImage in an offscreen window against a local image server: placeholder while
// loading, the image once there, the error look on failure, and the cache on a second use.

#include "artwork_image.h"
#include "design_test_support.h"
#include "design_theme.h"
#include "image_cache/image_cache.h"

#include "support/fake_http_server.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

namespace ostrel {
namespace {

using namespace std::chrono_literals;
using test::FakeResponse;

// The part of a 1000 × 500 picture that a 400 × 400 box shows in cover fit (the picture's
// middle 500 × 500 when centred), and a 200 × 100 picture in a 400 × 400 box in contain fit.
TEST(ArtworkAlignment, FlagsAndAPointPlaceThePictureInItsBox)
{
    // In cover fit the function gets the whole picture as its outer rectangle and a 500 × 500
    // window to place in it, which leaves 500 of slack across and none down. In contain fit it
    // gets the box and a 400 × 200 picture, which leaves 200 of slack down and none across.
    const QRectF picture(0, 0, 1000, 500);
    const QSizeF shown(500, 500);
    const QRectF box(0, 0, 400, 400);
    struct Case {
        const char* name;
        int flags;
        std::optional<QPointF> point;
        QPointF coverAt;
        QPointF containAt;
    };
    // A point runs from -1 to 1 on each axis and takes (p + 1) / 2 of the slack. For (0.2, -0.35)
    // that is 0.6 × 500 = 300 across in cover and 0.325 × 200 = 65 down in contain. The point (3,
    // -2) is held to (1, -1), so it gives 500 across and 0 down.
    const Case cases[] = {
        {"centred", Qt::AlignCenter, std::nullopt, {250, 0}, {0, 100}},
        {"top left", Qt::AlignLeft | Qt::AlignTop, std::nullopt, {0, 0}, {0, 0}},
        {"bottom right", Qt::AlignRight | Qt::AlignBottom, std::nullopt, {500, 0}, {0, 200}},
        // The point wins over the flags.
        {"a point right of centre and up", Qt::AlignLeft, QPointF(0.2, -0.35), {300, 0}, {0, 65}},
        {"a point past the edge stays at it", Qt::AlignCenter, QPointF(3, -2), {500, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(artworkAlignedRect(shown, picture, c.flags, c.point), QRectF(c.coverAt, shown));
        const QSizeF fitted(400, 200);
        EXPECT_EQ(artworkAlignedRect(fitted, box, c.flags, c.point), QRectF(c.containAt, fitted));
    }
}

// A decode side of 0 is left open, so for cover and contain just the smaller side of the box is
// set, while fill sets both. A 200 × 300 box at ratio 2 gives width 400 in cover, and 400 by 600
// in fill.
TEST(ArtworkPlan, DecodesAtTheSmallerSideOfTheBoxTimesThePixelFactor)
{
    // A fixedWidth of 0 means there is none. When it is set it wins over the limits: 150 at ratio
    // 2 gives 300, and the 400 × 400 limits play no part, not even in the last value of the plan.
    struct Case {
        double fixedWidth, maxWidth, maxHeight, ratio, scale;
        ArtworkFit fit;
        ArtworkPlan expected;
    };
    // An unbounded side drops out of the choice: with only the width known, 200 × 1.06 gives 212.
    // With both sides unbounded no size can be worked out, so both decode sides stay 0 and the
    // last value is empty.
    const double inf = std::numeric_limits<double>::infinity();
    for (const Case& c : {
             Case{0, 200, 300, 2, 1, ArtworkFit::cover, {400, 0, 600}},
             Case{0, 200, 300, 2, 1, ArtworkFit::fill, {400, 600, 600}},
             Case{0, 300, 200, 1, 1, ArtworkFit::contain, {0, 200, 300}},
             Case{0, 200, 200, 1, 1, ArtworkFit::cover, {200, 0, 200}},
             Case{0, 200, inf, 1, 1.06, ArtworkFit::cover, {212, 0, 212}},
             Case{0, inf, inf, 1, 1, ArtworkFit::cover, {0, 0, std::nullopt}},
             Case{150, 400, 400, 2, 1, ArtworkFit::cover, {300, 0, 300}},
         }) {
        EXPECT_EQ(artworkPlan(c.fixedWidth, c.maxWidth, c.maxHeight, c.ratio, c.scale, c.fit), c.expected)
            << c.maxWidth << "x" << c.maxHeight << " at " << c.ratio;
    }
}

// The members depend on their order. The cache is built from the client and the folder, so both
// stand before it, and the harness comes last so that it is destroyed first, while the cache its
// context uses still exists.
class Artwork : public ::testing::Test {
protected:
    // The picture is a flat green PNG of 300 × 450, the same 2:3 shape as the 200 × 300 item, so
    // one pixel in the middle is enough to tell that it was drawn.
    Artwork()
    {
        QImage image(300, 450, QImage::Format_ARGB32);
        image.fill(QColor(0, 200, 0));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // The gate holds the answer back until a test releases it by name. Without it the loading
        // state could be over before a test had looked at it.
        server.route("GET", "/poster.png",
                     FakeResponse::text(bytes).withContentType("image/png").withHeadGate("poster"));
        h.context().useImageCache(cache);
    }
    // The second image sits in an inactive Loader and is built only when a test sets the root's
    // "second" property. A failed ASSERT in this helper ends the helper, not the test that called
    // it.
    void load(const QString& address)
    {
        const QByteArray qml = R"(
            import QtQuick
            import Ostrel.Design
            Item {
                property url address
                property bool second: false
                ArtworkImage {
                    objectName: "first"; width: 200; height: 300; source: parent.address
                    error: Component { Rectangle { objectName: "failed"; color: "red" } }
                }
                Loader {
                    active: parent.second
                    sourceComponent: ArtworkImage { objectName: "again"; width: 200; height: 300; source: address }
                }
            }
        )";
        ASSERT_TRUE(h.qml.loadData(qml, {{"address", address}}, {400, 400})) << h.qml.errors().toStdString();
        h.qml.settle();
    }
    int statusOf(const char* name) { return h.qml.find(QString::fromLatin1(name))->property("status").toInt(); }
    // Gives up after 500 rounds of settling instead of hanging, and reads the status once more for
    // the result, so a change during the last round still counts.
    bool waitStatus(const char* name, int status)
    {
        for (int i = 0; i < 500 && statusOf(name) != status; ++i)
            h.qml.settle(10);
        return statusOf(name) == status;
    }

    test::FakeHttpServer server;
    test::TempDir folder;
    HttpClient http;
    ImageCache cache{http, folder.path()};
    test::DesignHarness h;
};

TEST_F(Artwork, ShowsThePlaceholderThenTheImageAndHitsTheCacheNextTime)
{
    // The fade-in is immediate, so the frame shows the image as soon as it is there.
    h.context().theme()->setReduceMotion(true);
    load(server.url("/poster.png").toString());
    QQuickItem* first = h.qml.find("first");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(statusOf("first"), ArtworkImageItem::Loading);
    // The placeholder lives in a loader-like object whose "item" is set while it is shown and null
    // once it has been dropped. The check after the release relies on the same property.
    EXPECT_NE(
        test::QmlHarness::findVisual(first, QStringLiteral("artwork:placeholder"))->property("item").value<QObject*>(),
        nullptr);
    ASSERT_TRUE(server.waitForHeld("poster"));
    server.release("poster");
    ASSERT_TRUE(waitStatus("first", ArtworkImageItem::Ready));
    // The item is 200 × 300 in cover fit, so the plan sets the smaller side, 200, and leaves the
    // height open.
    EXPECT_EQ(first->property("decodeWidth").toInt(), 200);
    EXPECT_EQ(first->property("decodeHeight").toInt(), 0);
    h.advance(200ms);
    const QImage frame = h.render();
    EXPECT_EQ(frame.pixelColor(100, 150), QColor(0, 200, 0));
    EXPECT_EQ(
        test::QmlHarness::findVisual(first, QStringLiteral("artwork:placeholder"))->property("item").value<QObject*>(),
        nullptr);

    h.qml.root()->setProperty("second", true);
    h.qml.settle();
    ASSERT_TRUE(waitStatus("again", ArtworkImageItem::Ready));
    // One request for two images shows that the second one was served by the cache.
    EXPECT_EQ(server.requestCount("/poster.png"), 1);
}

// With corners, the placeholder while it loads and then the picture both take them.
TEST_F(Artwork, ARoundedPictureRoundsItsPlaceholderAndItsCorners)
{
    h.context().theme()->setReduceMotion(true);
    load(server.url("/poster.png").toString());
    QQuickItem* first = h.qml.find("first");
    ASSERT_NE(first, nullptr);
    first->setProperty("radius", 14);
    h.qml.settle();
    ASSERT_EQ(statusOf("first"), ArtworkImageItem::Loading);
    QObject* placeholder =
        test::QmlHarness::findVisual(first, QStringLiteral("artwork:placeholder"))->property("item").value<QObject*>();
    ASSERT_NE(placeholder, nullptr);
    // The radius was set after the load had begun, so this also shows that a placeholder already
    // on screen follows a later change.
    EXPECT_DOUBLE_EQ(placeholder->property("radius").toDouble(), 14);
    ASSERT_TRUE(server.waitForHeld("poster"));
    server.release("poster");
    ASSERT_TRUE(waitStatus("first", ArtworkImageItem::Ready));
    h.advance(200ms);
    const QImage frame = h.render();
    EXPECT_EQ(frame.pixelColor(100, 150), QColor(0, 200, 0));
    // With a radius of 14 the arc's centre is at (14, 14). The middle of pixel (1, 1) lies about
    // 17.7 from it, outside the rounding, and (198, 298) mirrors it in the opposite corner.
    EXPECT_NE(frame.pixelColor(1, 1), QColor(0, 200, 0));
    EXPECT_NE(frame.pixelColor(198, 298), QColor(0, 200, 0));
}

TEST_F(Artwork, AFailedLoadShowsTheErrorLook)
{
    // The fixture registers no route for this path, so the load has no picture to end with.
    load(server.url("/missing.png").toString());
    ASSERT_TRUE(waitStatus("first", ArtworkImageItem::Error));
    EXPECT_NE(h.qml.find("failed"), nullptr);
}

} // namespace
} // namespace ostrel
