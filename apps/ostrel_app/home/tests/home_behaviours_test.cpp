// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "design_context.h"
#include "design_theme.h"
#include "http/http_client.h"
#include "image_cache/image_cache.h"
#include "support/fake_http_server.h"
#include "support/qml_harness.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QtTest/QTest>

using namespace ostrel;

namespace {

TEST(RevealBehaviours, RowsEntrancesAndFocusEmphasisRunOnlyWhenMotionIsAllowed)
{
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduced motion" : "motion");
        test::QmlHarness harness;
        ASSERT_TRUE(harness.loadData(R"(
            import QtQuick
            import Ostrel.Design
            import Ostrel.Design.Focus
            import Ostrel.Home
            Item {
                id: root
                property bool reduce: false
                property alias row: row
                property alias entrance: entrance
                property alias emphasis: emphasis
                property QtObject page: QtObject { property real progress: 0.5; property bool moving: true }
                Binding { target: FocusMotion; property: "reduceMotion"; value: root.reduce }
                HomeRowState { id: row }
                RouteEntrance { id: entrance; routePage: root.page }
                Item { id: target; objectName: "target"; focus: true }
                FocusEmphasis { id: emphasis; node: target }
            })",
                                     {{"reduce", reduce}}, QSize(100, 100)))
            << harness.errors().toStdString();
        QObject* root = harness.root();
        auto* row = root->property("row").value<QObject*>();
        auto* entrance = root->property("entrance").value<QObject*>();
        auto* emphasis = root->property("emphasis").value<QObject*>();
        auto* page = root->property("page").value<QObject*>();

        // The row reveals itself: animated from 0, or shown at once.
        row->setProperty("revealed", true);
        harness.settle();
        if (reduce)
            EXPECT_EQ(row->property("reveal").toDouble(), 1.0);
        else
            EXPECT_LT(row->property("reveal").toDouble(), 1.0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return row->property("reveal").toDouble() == 1.0; }, 2000));

        // The entrance waits for the route to come in.
        harness.settle(50);
        EXPECT_FALSE(entrance->property("started").toBool());
        page->setProperty("progress", 1.0);
        page->setProperty("moving", false);
        harness.settle();
        EXPECT_TRUE(entrance->property("started").toBool());
        EXPECT_TRUE(QTest::qWaitFor([&] { return entrance->property("value").toDouble() == 1.0; }, 2000));

        // Emphasis follows the node's focus both ways.
        harness.find<QQuickItem>(QStringLiteral("target"))->forceActiveFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return emphasis->property("value").toDouble() == 1.0; }, 2000));
        harness.find<QQuickItem>(QStringLiteral("target"))->setFocus(false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return emphasis->property("value").toDouble() == 0.0; }, 2000));
    }
}

// The billboard's copy: the overview takes the whole lines of 17 × 1.5 its room holds (none to
// three), each piece rises in at its own stretch of the entrance, and the title waits for a
// pending logo before it shows the name.
TEST(HeroCopyBlock, TheOverviewTakesTheWholeLinesItsRoomHoldsAndEachSlotFollowsTheEntrance)
{
    test::QmlHarness harness;
    ASSERT_TRUE(harness.loadData(R"(
        import QtQuick
        import Ostrel.Launcher
        Item {
            property alias block: block
            HeroCopyBlock {
                id: block
                objectName: "block"
                namePrefix: "copy:"
                width: 620
                anchors.bottom: parent.bottom
                availableHeight: 400
                entrance: 1
                logoPending: true
                item: ({ id: "movie:1", title: "A Lighthouse Keeper", mediaType: "movie", year: "2021",
                         rating: 7.25,
                         tagline: "A keeper finds a map in the tide pools below the cliffs, and with it the story of a ship that never came home. Each night the lamp shows her a little more of the coast as it was." })
            }
        })",
                                 {}, QSize(900, 500)))
        << harness.errors().toStdString();
    auto* block = harness.find<QQuickItem>(QStringLiteral("block"));
    auto* overview = harness.find<QQuickItem>(QStringLiteral("copy:overview"));
    ASSERT_TRUE(block && overview);
    harness.settle();
    // What the logo, the kind line and their spaces take before the overview's room.
    const double above = block->property("availableHeight").toDouble() - block->property("overviewRoom").toDouble();
    EXPECT_NEAR(above, 96 + 14 + harness.find<QQuickItem>(QStringLiteral("copy:meta"))->height() + 12, 0.5);

    struct Case {
        double room;
        int lines;
    };
    for (const Case& c : {Case{60, 2}, Case{20, 0}, Case{25.5, 1}, Case{0, 0}, Case{200, 3}}) {
        SCOPED_TRACE(c.room);
        block->setProperty("availableHeight", above + c.room);
        harness.settle();
        EXPECT_EQ(block->property("overviewLines").toInt(), c.lines);
        EXPECT_EQ(overview->isVisible(), c.lines > 0);
        if (c.lines > 0) {
            EXPECT_EQ(overview->property("lineCount").toInt(), c.lines);
            EXPECT_NEAR(overview->height(), c.lines * 17 * 1.5, 1);
        }
    }

    // Mid-entrance, slot s is where the ease-out cubic over [0.1 s, 0.1 s + 0.55] puts it.
    const auto slotOf = [&](const char* name) {
        return harness.find<QQuickItem>(QString::fromLatin1(name))->parentItem()->parentItem();
    };
    block->setProperty("entrance", 0.3);
    harness.settle();
    const char* pieces[] = {"copy:title", "copy:meta", "copy:overview"};
    double previous = 2;
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(pieces[s]);
        QQuickItem* slot = slotOf(pieces[s]);
        EXPECT_EQ(slot->property("slotIndex").toInt(), s);
        EXPECT_GT(slot->opacity(), 0);
        EXPECT_LT(slot->opacity(), previous);
        previous = slot->opacity();
    }
    // 0.3 of [0, 0.55]: the curve at 0.545 lies well past half.
    EXPECT_GT(slotOf("copy:title")->opacity(), 0.7);
    block->setProperty("entrance", 0.0);
    harness.settle();
    EXPECT_EQ(slotOf("copy:meta")->opacity(), 0);

    // The logo is still looked up: no name for the first 600 ms, then the name.
    block->setProperty("entrance", 1.0);
    auto text = [&] { return harness.find<QQuickItem>(QStringLiteral("title-logo:text")); };
    ASSERT_TRUE(text());
    EXPECT_FALSE(text()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return text()->isVisible(); }, 2000));
    // The billboard sets the name wider than its 460 logo box.
    EXPECT_EQ(harness.find<QQuickItem>(QStringLiteral("copy:title"))->width(), 460);
    EXPECT_EQ(text()->width(), 580);

    // Without an item there is no copy at all.
    block->setProperty("item", QVariant());
    harness.settle();
    EXPECT_FALSE(block->isVisible());
}

// The phone hero's parts: the play pill turns a ring in place of its glyph while the start is
// under way and takes no press then; a round button takes none while disabled; the picture
// shared with the title's page is decoded at 420, and a tap on it opens.
TEST(HeroButtons, ThePillTurnsItsRingWhileBusyTheRoundButtonIsOffWhenDisabledAndTheSharedPictureIs420)
{
    test::QmlHarness harness;
    ASSERT_TRUE(harness.loadData(R"(
        import QtQuick
        import Ostrel.Launcher
        Item {
            id: root
            property int plays: 0
            property int favorites: 0
            property int taps: 0
            Column {
                spacing: 20
                HeroTextButton { objectName: "play"; label: "Play"; onClicked: root.plays++ }
                HeroIconButton { objectName: "favorite"; icon: "icon.add"; label: "Favorites"; onClicked: root.favorites++ }
                HeroArtwork {
                    objectName: "artwork"
                    width: 300
                    height: 450
                    source: "file:///nowhere/poster.jpg"
                    onTapped: root.taps++
                }
            }
        })",
                                 {}, QSize(400, 700)))
        << harness.errors().toStdString();
    QObject* root = harness.root();
    auto* play = harness.find<QQuickItem>(QStringLiteral("play"));
    auto* favorite = harness.find<QQuickItem>(QStringLiteral("favorite"));
    auto* artwork = harness.find<QQuickItem>(QStringLiteral("artwork"));
    auto* ring = harness.find<QQuickItem>(QStringLiteral("hero-text-button:ring"));
    ASSERT_TRUE(play && favorite && artwork && ring);
    harness.settle();
    const auto clickOn = [&](QQuickItem* item) {
        QTest::mouseClick(harness.window(), Qt::LeftButton, Qt::NoModifier,
                          item->mapToScene(QPointF(item->width() / 2, 22)).toPoint());
        harness.settle();
    };

    struct Case {
        bool busy;
        int plays;
    };
    for (const Case& c : {Case{false, 2}, Case{true, 2}}) {
        SCOPED_TRACE(c.busy ? "busy" : "ready");
        play->setProperty("busy", c.busy);
        harness.settle();
        EXPECT_EQ(ring->isVisible(), c.busy);
        play->forceActiveFocus();
        harness.sendKey(Qt::Key_Return);
        harness.settle();
        clickOn(play);
        EXPECT_EQ(root->property("plays").toInt(), c.plays);
    }

    // The round button: its label under a 44 circle; disabled, neither a click nor a key runs it.
    auto* circle = favorite->findChild<QQuickItem*>(QStringLiteral("hero-icon-button:circle"));
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->width(), 44);
    EXPECT_GT(favorite->height(), 44 + 6);
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        favorite->setProperty("enabled", enabled);
        harness.settle();
        const int before = root->property("favorites").toInt();
        clickOn(favorite);
        favorite->forceActiveFocus();
        harness.sendKey(Qt::Key_Return);
        harness.settle();
        EXPECT_EQ(root->property("favorites").toInt(), before + (enabled ? 2 : 0));
        EXPECT_NEAR(circle->property("color").value<QColor>().alphaF(), enabled ? 0.08 : 0.04, 0.01);
    }

    // Untagged, the picture is decoded for its box; tagged, at the 420 the title's page asks for.
    const int untagged = artwork->property("decodeWidth").toInt();
    EXPECT_NE(untagged, 420);
    artwork->setProperty("tag", QStringLiteral("ostrel-hero-billboard-movie:1"));
    harness.settle();
    EXPECT_EQ(artwork->property("decodeWidth").toInt(), int(420 * harness.window()->effectiveDevicePixelRatio()));
    QTest::mouseClick(harness.window(), Qt::LeftButton, Qt::NoModifier, artwork->mapToScene({150, 300}).toPoint());
    harness.settle();
    EXPECT_EQ(root->property("taps").toInt(), 1);
}

// The details hero's backdrop: without a picture a diagonal, lightest at its slate top-right
// corner; with one, the picture keeps its upper right in view and settles from 1.08 to 1 once
// it has loaded, at once when motion is reduced.
TEST(ZoomingBackdrop, WithoutAPictureASlateDiagonalWithOneItSettlesFromItsZoom)
{
    QImage picture(640, 360, QImage::Format_RGB32);
    picture.fill(QColor("#3060A0"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    test::FakeHttpServer server;
    server.route("GET", "/backdrop.png", test::FakeResponse::text(bytes).withContentType("image/png"));
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduced motion" : "motion");
        test::TempDir files;
        HttpClient http;
        ImageCache cache{http, files.path()};
        test::QmlHarness harness;
        DesignContext::of(&harness.engine())->theme()->setReduceMotion(reduce);
        DesignContext::of(&harness.engine())->useImageCache(cache);
        ASSERT_TRUE(harness.loadData(R"(
            import QtQuick
            import Ostrel.Launcher
            Item {
                ZoomingBackdrop { objectName: "backdrop"; width: 400; height: 300 }
            })",
                                     {}, QSize(400, 300)))
            << harness.errors().toStdString();
        auto* backdrop = harness.find<QQuickItem>(QStringLiteral("backdrop"));
        ASSERT_TRUE(backdrop);
        harness.settle(50);
        const QImage empty = harness.grab();
        const qreal ratio = empty.width() / 400.0;
        const auto at = [&](const QImage& shot, qreal x, qreal y) {
            return shot.pixelColor(QPoint(int(x * ratio), int(y * ratio)));
        };
        EXPECT_NEAR(at(empty, 398, 2).blue(), 0x23, 3);
        EXPECT_NEAR(at(empty, 2, 298).blue(), 0x11, 3);
        EXPECT_GT(at(empty, 398, 2).blue(), at(empty, 200, 150).blue());
        EXPECT_GT(at(empty, 200, 150).blue(), at(empty, 2, 298).blue());
        if (!reduce) {
            const QString shots = QStringLiteral(OSTREL_SCREENSHOT_DIR "/ZoomingBackdrop");
            QDir().mkpath(shots);
            empty.save(shots + QStringLiteral("/no_picture.png"));
        }

        backdrop->setProperty("source", server.url("/backdrop.png").toString());
        auto* image = harness.find<QQuickItem>(QStringLiteral("detail:backdrop"));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->property("alignmentPoint").toPointF(), QPointF(0.2, -0.35));
        EXPECT_EQ(image->property("fit").toString(), QStringLiteral("cover"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return image->property("status").toInt() == 2; }, 3000));
        if (!reduce) {
            harness.settle(100);
            EXPECT_GT(image->scale(), 1.0);
            EXPECT_LT(image->scale(), 1.08);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return image->scale() == 1.0; }, 3000));
    }
}

// A page hands its route over only after the entrance is made: until the first frame the
// entrance waits, so a route that then turns out to be still moving holds it back.
TEST(RevealBehaviours, AnEntranceWhoseRouteArrivesAfterItIsMadeWaitsForThatRoute)
{
    test::QmlHarness harness;
    ASSERT_TRUE(harness.loadData(R"(
        import QtQuick
        import Ostrel.Design
        Item {
            id: root
            property var route: ({})
            property alias entrance: entrance
            property QtObject page: QtObject { property real progress: 1; property bool moving: false }
            RouteEntrance { id: entrance; routePage: root.route.page || null }
            Component.onCompleted: {
                root.route = { page: root.page }
                root.page.progress = 0
                root.page.moving = true
            }
        })",
                                 {}, QSize(100, 100)))
        << harness.errors().toStdString();
    auto* entrance = harness.root()->property("entrance").value<QObject*>();
    auto* page = harness.root()->property("page").value<QObject*>();
    harness.settle(50);
    EXPECT_FALSE(entrance->property("started").toBool());
    page->setProperty("progress", 1.0);
    page->setProperty("moving", false);
    harness.settle();
    EXPECT_TRUE(entrance->property("started").toBool());
}

} // namespace
