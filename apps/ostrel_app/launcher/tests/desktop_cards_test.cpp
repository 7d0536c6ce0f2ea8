// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "support/qml_harness.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>
#include <QtTest/QTest>

using namespace ostrel;

namespace {

// Drives the launcher's cards and buttons as small QML scenes and checks how they answer to
// pointer, keys and focus. Each test loads inline QML into its own harness, finds items by object
// name, sends input to the harness window, lets the scene settle, then reads properties back and
// often saves a picture. The order inside a test matters: the pointer or focus is first put
// somewhere neutral, so that the next change comes from the input under test. The helpers here
// turn an item into a point to click, save the picture, and decide whether an item can really be
// seen. A failed ASSERT leaves the whole test, so later cases of its loop do not run.
QPoint centreOf(QQuickItem* item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(); }

// The name becomes the file's base name, so "episode-begun" is written as
// DesktopCards/episode-begun.png under the screenshot directory. Names are kept distinct between
// cases, as a second picture of the same name would go to the same path.
void shot(test::QmlHarness& harness, const QString& name)
{
    // The macro has to expand to a plain string literal: it is joined with the folder's name when
    // compiled, not when run.
    const QString folder = QStringLiteral(OSTREL_SCREENSHOT_DIR "/DesktopCards");
    QDir().mkpath(folder);
    harness.savePng(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Answers whether an item can be seen at all, however faintly: an opacity of 0.01 still counts. A
// null item skips the loop and gives true, so a lookup that may fail needs its own null check.
bool shown(QQuickItem* item)
{
    // The walk up to the root is needed for opacity: isVisible() already takes the ancestors into
    // account, but opacity() is the item's own value, so a child at 1 inside a parent at 0 would
    // otherwise pass as shown.
    for (const QQuickItem* at = item; at; at = at->parentItem())
        if (!at->isVisible() || at->opacity() <= 0)
            return false;
    return true;
}

// Runs the same input twice, with and without an action, so that everything the action governs is
// compared with a surface that differs in that one property.
TEST(DesktopCards, TheSurfaceActivatesOnlyWithAnActionAndTellsItsStatesByPointerAndKey)
{
    for (const bool activatable : {true, false}) {
        SCOPED_TRACE(activatable ? "with an action" : "without an action");
        test::QmlHarness harness;
        // The "before" item exists to hold the focus while the surface does not have it. The
        // handlers write into the root's properties, which is where the test reads the count, the
        // log of active changes and the secondary point.
        ASSERT_TRUE(harness.loadData(R"(
            import QtQuick
            import Ostrel.Design
            Item {
                id: root
                property bool activatable
                property int activations: 0
                property var actives: []
                property var secondary: null
                Item { objectName: "before"; width: 10; height: 10; focus: true }
                HeaderActionButton {
                    id: surface
                    objectName: "surface"
                    x: 100; y: 100; width: 120; height: 80
                    activatable: root.activatable
                    hasSecondaryAction: true
                    semanticLabel: "Card"
                    onActivate: root.activations += 1
                    onActiveChanged: root.actives = root.actives.concat([surface.active])
                    onSecondaryAction: (x, y) => root.secondary = Qt.point(x, y)
                    Rectangle { anchors.fill: parent; color: surface.cardStates.pressed ? "red" : "grey" }
                }
            })",
                                     {{"activatable", activatable}}, QSize(400, 300)))
            << harness.errors().toStdString();
        QObject* root = harness.root();
        auto* surface = harness.find<QQuickItem>(QStringLiteral("surface"));
        auto* before = harness.find<QQuickItem>(QStringLiteral("before"));
        ASSERT_TRUE(surface && before);
        QObject* states = surface->property("cardStates").value<QObject*>();
        ASSERT_TRUE(states);

        // A click and the activation keys activate it, only with an action; a held key presses it.
        QTest::mouseClick(harness.window(), Qt::LeftButton, {}, centreOf(surface));
        // Keys go to the item with active focus, so the surface takes it explicitly and the key
        // checks do not depend on what the click did to the focus.
        surface->forceActiveFocus();
        // Press and release are sent apart because the pressed state has to be read between them;
        // a full key stroke would be over before the check.
        QTest::keyPress(harness.window(), Qt::Key_Return);
        EXPECT_EQ(states->property("pressed").toBool(), activatable);
        QTest::keyRelease(harness.window(), Qt::Key_Return);
        EXPECT_FALSE(states->property("pressed").toBool());
        harness.sendKey(Qt::Key_Space);
        harness.settle();
        // Three activations are one each from the click, Return and Space. Without an action the
        // same three inputs must leave the count at 0.
        EXPECT_EQ(root->property("activations").toInt(), activatable ? 3 : 0);
        // The pointer still rests on the surface after the click, so the window's cursor is the
        // one the surface asks for.
        EXPECT_EQ(harness.window()->cursor().shape(), activatable ? Qt::PointingHandCursor : Qt::ArrowCursor);

        // The secondary button gives where it was pressed, in the surface.
        QTest::mouseClick(harness.window(), Qt::RightButton, {}, QPoint(130, 150));
        harness.settle();
        // The surface stands at (100, 100), so a press at (130, 150) in the window is (30, 50) in
        // its own coordinates. This holds in both runs, as the secondary action does not depend on
        // activatable.
        EXPECT_EQ(root->property("secondary").toPointF(), QPointF(30, 50));

        // From nothing active: hover then focus reports once; leaving while focused reports
        // nothing; losing both reports the end.
        QTest::mouseMove(harness.window(), QPoint(5, 290));
        before->forceActiveFocus();
        harness.settle();
        // The log is emptied after pointer and focus have both left and settled; earlier, the
        // changes caused by the clicks and keys above would be counted too.
        root->setProperty("actives", QVariantList{});
        QTest::mouseMove(harness.window(), centreOf(surface));
        harness.settle();
        EXPECT_TRUE(states->property("hovered").toBool());
        surface->forceActiveFocus();
        EXPECT_TRUE(states->property("focused").toBool());
        QTest::mouseMove(harness.window(), QPoint(5, 290));
        harness.settle();
        before->forceActiveFocus();
        harness.settle();
        // Traced: the hover turns active on and logs true; the focus finds it on already; the
        // pointer leaving keeps it on through the focus; the focus leaving logs false. An extra
        // entry would mean active dropped and came back in between.
        EXPECT_EQ(root->property("actives").toList(), (QVariantList{true, false}));
    }
}

// Checks which marks lie over an episode's picture for each mix of watched, progress and hover,
// with the other texts and the up-next mark held constant.
TEST(DesktopCards, AnEpisodeCardShowsItsVeilCheckPlayMarkAndProgressByItsState)
{
    // The first fields are what goes into the card, and the last four booleans are which parts
    // must then be seen.
    struct Case {
        const char* name;
        bool watched;
        double progress;
        bool hovered;
        bool veil, check, play, bar;
    };
    // Watched wins over progress: with 0.4 in both, the unwatched card shows the bar and the
    // watched one the veil and check instead. Hovering the watched card keeps the veil but swaps
    // the check for the play mark.
    for (const Case& c : {Case{"begun", false, 0.4, false, false, false, false, true},
                          Case{"watched-with-progress", true, 0.4, false, true, true, false, false},
                          Case{"watched-hovered", true, 0.4, true, true, false, true, false},
                          Case{"new-hovered", false, 0, true, false, false, true, false}}) {
        SCOPED_TRACE(c.name);
        test::QmlHarness harness;
        ASSERT_TRUE(harness.loadData(R"(
            import QtQuick
            import Ostrel.Design
            import Ostrel.Launcher
            Rectangle {
                id: root
                property bool watched
                property real progress
                color: Theme.backdrop
                EpisodeCard {
                    objectName: "card"
                    x: 40; y: 40; width: 320; height: 290
                    episode: 3
                    metaText: "E3 · 42 min"
                    title: "The Third"
                    overview: "Something happens, and then something else does."
                    watched: root.watched
                    progress: root.progress
                    upNext: true
                    upNextText: "Up next"
                    optionsLabel: "Episode options"
                }
            })",
                                     {{"watched", c.watched}, {"progress", c.progress}}, QSize(400, 380)))
            << harness.errors().toStdString();
        auto* card = harness.find<QQuickItem>(QStringLiteral("card"));
        ASSERT_TRUE(card);
        // Away first: a move to where the last window's pointer was is not news.
        QTest::mouseMove(harness.window(), QPoint(2, 370));
        // The parked pointer at (2, 370) is outside the card, which spans 40 to 360 across and 40
        // to 330 down, so the cases without hover really start and stay unhovered.
        if (c.hovered)
            QTest::mouseMove(harness.window(), centreOf(card));
        // The wait comes before the reads because shown() accepts any opacity above zero: a part
        // still fading out would be taken for one that is there.
        harness.settle(250);
        // Part names end in the episode's number, here ":3". A part that is not found records a
        // failure as well as giving false, so a renamed item cannot satisfy an expectation that it
        // is hidden.
        const auto part = [&](const char* name) {
            QQuickItem* item = harness.find<QQuickItem>(QString::fromLatin1(name) + QStringLiteral(":3"));
            EXPECT_TRUE(item) << name;
            return item && shown(item);
        };
        EXPECT_EQ(part("episode-watched"), c.veil);
        EXPECT_EQ(part("episode-check"), c.check);
        EXPECT_EQ(part("episode-play"), c.play);
        EXPECT_EQ(part("episode-progress"), c.bar);
        EXPECT_EQ(part("episode-options"), c.hovered) << "the options show only while the card is active";
        EXPECT_TRUE(part("episode-upnext"));
        // The label is the meta text and the title joined by a dot, so the "E3 · 42 min" given
        // above reappears in it unchanged.
        EXPECT_EQ(card->property("semanticLabel").toString(), QStringLiteral("E3 · 42 min · The Third"));
        shot(harness, QStringLiteral("episode-") + QLatin1String(c.name));
    }
}

// Compares rank 1 with rank 10 side by side, first at rest and then with the pointer on the first
// card, the second serving as the one that must not change.
TEST(DesktopCards, ATopTenCardWidensWithItsRankAndBrightensItsOutlineWhileActive)
{
    test::QmlHarness harness;
    ASSERT_TRUE(harness.loadData(R"(
        import QtQuick
        import Ostrel.Design
        import Ostrel.Launcher
        Rectangle {
            color: Theme.backdrop
            Row {
                x: 40; y: 40
                spacing: 8
                TopTenCard { objectName: "first"; rank: 1; title: "One" }
                TopTenCard { objectName: "tenth"; rank: 10; title: "Ten" }
            }
        })",
                                 {}, QSize(900, 340)))
        << harness.errors().toStdString();
    auto* first = harness.find<QQuickItem>(QStringLiteral("first"));
    auto* tenth = harness.find<QQuickItem>(QStringLiteral("tenth"));
    ASSERT_TRUE(first && tenth);
    // This point is below the row, whose cards end at 40 + 252 = 292, so both cards are at rest
    // for the measurements.
    QTest::mouseMove(harness.window(), QPoint(2, 335));
    harness.settle(250);

    for (QQuickItem* card : {first, tenth}) {
        EXPECT_DOUBLE_EQ(card->height(), 252);
        // The width follows the numeral's own. Together with the 168 wide poster ending at the
        // right edge, this puts the poster's left edge at numeralWidth + 161.056 - 168, that is
        // 6.944 short of numeralWidth: the two overlap slightly.
        EXPECT_NEAR(card->width(), card->property("numeralWidth").toDouble() + 7.056 + 154, 0.01);
        auto* poster = card->property("posterItem").value<QQuickItem*>();
        ASSERT_TRUE(poster);
        EXPECT_EQ(poster->size(), QSizeF(168, 252));
        EXPECT_NEAR(poster->x() + poster->width(), card->width(), 0.01) << "the poster stands at the right edge";
    }
    EXPECT_LT(first->width(), tenth->width()) << "rank 1 is narrower than rank 10";
    EXPECT_EQ(first->property("semanticLabel").toString(), QStringLiteral("1. One"));

    // Reads the colour afresh at each call, so the same lambda serves before and after the hover.
    // If the rank is not found the invalid colour returned has an alpha of 1, which fails the 0.42
    // and 0.9 checks instead of slipping through.
    const auto outline = [&](QQuickItem* card) {
        for (QQuickItem* child : card->findChildren<QQuickItem*>())
            if (child->objectName() == QLatin1String("top-ten:rank"))
                return child->property("outlineColor").value<QColor>();
        return QColor();
    };
    EXPECT_NEAR(outline(first).alphaF(), 0.42, 0.01);
    auto* poster = first->property("posterItem").value<QQuickItem*>();
    // The resting scale is pinned here so that the 1.05 found below is known to come from the
    // hover.
    EXPECT_DOUBLE_EQ(poster->scale(), 1.0);
    shot(harness, QStringLiteral("top-ten-rest"));

    // Under the pointer the outline brightens and the poster grows; the other card stays dim.
    QTest::mouseMove(harness.window(), centreOf(poster));
    // The outline's alpha and the poster's scale are compared with tight tolerances, so they must
    // have reached their end values before being read.
    harness.settle(300);
    EXPECT_NEAR(outline(first).alphaF(), 0.9, 0.01);
    EXPECT_NEAR(outline(tenth).alphaF(), 0.42, 0.01);
    EXPECT_NEAR(poster->scale(), 1.05, 0.001);
    // The rank's outline shows left of the poster: bright pixels there, none in the middle of a
    // figure (it is cut out).
    const QImage picture = harness.grab();
    // The area is what remains of the card left of the unscaled poster, in scene coordinates. They
    // are used directly as pixel positions below, which needs a picture with one pixel per scene
    // unit.
    const QRectF numeralArea = first->mapRectToScene(QRectF(0, 0, first->width() - 168, first->height()));
    int bright = 0;
    for (int y = int(numeralArea.top()); y < int(numeralArea.bottom()); ++y)
        for (int x = int(numeralArea.left()); x < int(numeralArea.right()); ++x)
            bright += qGray(picture.pixel(x, y)) > 150;
    // Each pixel whose grey value is above 150 of 255 adds one to the count. The threshold asks
    // for a clearly drawn outline, not for an exact shape, so small differences in how the glyph
    // is rasterised do not matter.
    EXPECT_GT(bright, 200) << "the active rank is plainly visible";
    shot(harness, QStringLiteral("top-ten-hovered"));
}

// Sends the same click and Return to an idle and a busy button; the counter on the root tells
// whether they got through.
TEST(DesktopCards, ALabeledActionButtonWhileBusyShowsItsSpinnerAndIgnoresActivation)
{
    for (const bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "busy" : "idle");
        test::QmlHarness harness;
        ASSERT_TRUE(harness.loadData(R"(
            import QtQuick
            import Ostrel.Design
            import Ostrel.Launcher
            Rectangle {
                id: root
                property bool busy
                property int clicks: 0
                color: Theme.backdrop
                LabeledActionButton {
                    objectName: "button"
                    x: 40; y: 40
                    key: "test:sources"
                    icon: "icon.source"
                    label: "Where to watch"
                    busy: root.busy
                    onClicked: root.clicks += 1
                }
            })",
                                     {{"busy", busy}}, QSize(320, 140)))
            << harness.errors().toStdString();
        auto* button = harness.find<QQuickItem>(QStringLiteral("button"));
        ASSERT_TRUE(button);
        EXPECT_DOUBLE_EQ(button->height(), 48);
        QTest::mouseClick(harness.window(), Qt::LeftButton, {}, centreOf(button));
        // The focus is taken for two reasons: Return must reach the button, and the ring checked
        // further down depends on it.
        button->forceActiveFocus();
        harness.sendKey(Qt::Key_Return);
        harness.settle(200);
        // Idle, the click and Return make 2. Busy, both are swallowed, although the button can
        // still hold the focus and show its ring.
        EXPECT_EQ(harness.root()->property("clicks").toInt(), busy ? 0 : 2);
        // The spinner's name is built from the button's key. It has to exist while idle too,
        // merely hidden, because shown() would answer true for a null item and fail the idle case.
        EXPECT_EQ(shown(harness.find<QQuickItem>(QStringLiteral("test:sources:busy"))), busy);
        // Keyboard focus rings it outside its edge.
        QQuickItem* ring = nullptr;
        for (QQuickItem* child : button->findChildren<QQuickItem*>())
            if (child->objectName() == QLatin1String("focus-ring"))
                ring = child;
        ASSERT_TRUE(ring);
        EXPECT_TRUE(shown(ring));
        // The ring's corner is mapped into the button's coordinates, so a left edge of -2.5 means
        // it begins 2.5 outside the button, whatever item it is nested in.
        EXPECT_NEAR(ring->mapRectToItem(button, QRectF(0, 0, ring->width(), ring->height())).left(), -2.5, 0.01);
        shot(harness, busy ? QStringLiteral("labeled-busy") : QStringLiteral("labeled-focused"));
    }
}

// Checks the card at rest, then hovered, then clicked in three places, for an idle and a busy
// card.
TEST(DesktopCards, ADesktopContinueCardOffersItsTwoSmallActionsWhileActiveAndRestsWhileBusy)
{
    for (const bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "busy" : "idle");
        test::QmlHarness harness;
        // Each handler appends its own word to one list, so the list gives both which signals came
        // and in what order.
        ASSERT_TRUE(harness.loadData(R"(
            import QtQuick
            import Ostrel.Design
            import Ostrel.Launcher
            Rectangle {
                id: root
                property bool busy
                property var calls: []
                color: Theme.backdrop
                ContinueCard {
                    objectName: "card"
                    x: 40; y: 40
                    entry: ({ contentId: "movie:7", title: "Red Over Blue", subtitle: "40 min left",
                              meta: "Movie · 1999", image: "", progress: 0.4 })
                    busy: root.busy
                    onActivated: root.calls = root.calls.concat(["resume"])
                    onMoreInfo: root.calls = root.calls.concat(["info"])
                    onClearProgress: root.calls = root.calls.concat(["clear"])
                }
            })",
                                     {{"busy", busy}}, QSize(400, 320)))
            << harness.errors().toStdString();
        auto* card = harness.find<QQuickItem>(QStringLiteral("card"));
        ASSERT_TRUE(card);
        const auto part = [&](const char* name) { return harness.find<QQuickItem>(QString::fromLatin1(name)); };
        QTest::mouseMove(harness.window(), QPoint(2, 310));
        harness.settle(250);
        EXPECT_FALSE(shown(part("continue-actions"))) << "the small actions wait for the card to be active";
        EXPECT_EQ(shown(part("continue-busy")), busy);

        // The hover has to come before the clicks: the small actions are hidden until the card is
        // active, and the check just after stops the test if they did not appear.
        QTest::mouseMove(harness.window(), centreOf(part("continue-thumb")));
        harness.settle(250);
        ASSERT_TRUE(shown(part("continue-actions")));
        EXPECT_EQ(shown(part("continue-play-mark")), !busy) << "the spinner takes the play mark's place";
        EXPECT_NEAR(part("continue-thumb")->scale(), 1.04, 0.001);
        shot(harness, busy ? QStringLiteral("continue-busy") : QStringLiteral("continue-active"));

        // A small action is its own, and the card's click resumes only while it is not busy.
        QTest::mouseClick(harness.window(), Qt::LeftButton, {}, centreOf(part("continue-action:clear")));
        QTest::mouseClick(harness.window(), Qt::LeftButton, {}, centreOf(part("continue-action:info")));
        QTest::mouseClick(harness.window(), Qt::LeftButton, {}, centreOf(part("continue-thumb")));
        harness.settle();
        // The order follows the three clicks. A click on a small action that also reached the card
        // would put a "resume" between "clear" and "info" when idle; when busy, the last click on
        // the picture adds nothing.
        const QStringList expected =
            busy ? QStringList{QStringLiteral("clear"), QStringLiteral("info")}
                 : QStringList{QStringLiteral("clear"), QStringLiteral("info"), QStringLiteral("resume")};
        EXPECT_EQ(harness.root()->property("calls").toStringList(), expected);
    }
}

// Activates the second poster of a strip by pointer or by focus and checks growth, caption, ring
// and opening; the byFocus field selects the way in.
TEST(DesktopCards, APosterCardGrowsInItsFrameWhileActiveAndItsCaptionLights)
{
    struct Case {
        const char* name;
        bool tv;
        bool byFocus;
        double scale;
    };
    // On desktop both ways in lead to the same 1.05, while the TV case, by focus, grows to 1.08.
    // The ring and the opening depend on the way in, not on the surface.
    for (const Case& c : {Case{"desktop-hovered", false, false, 1.05}, Case{"desktop-focused", false, true, 1.05},
                          Case{"tv-focused", true, true, 1.08}}) {
        SCOPED_TRACE(c.name);
        test::QmlHarness harness;
        ASSERT_TRUE(harness.loadData(R"(
            import QtQuick
            import Ostrel.Design
            import Ostrel.Launcher
            Rectangle {
                id: root
                property bool tv
                property var opened: []
                color: Theme.backdrop
                PosterStrip {
                    objectName: "strip"
                    x: 40; y: 30
                    width: 560
                    tv: root.tv
                    items: [{ id: "movie:1", title: "Red Over Blue", posterUrl: "" },
                            { id: "movie:2", title: "Blue Over Red", posterUrl: "" }]
                    onOpened: (item) => root.opened = root.opened.concat([item.id])
                }
            })",
                                     {{"tv", c.tv}}, QSize(640, 360)))
            << harness.errors().toStdString();
        auto* card = harness.find<QQuickItem>(QStringLiteral("similar:movie:2"));
        ASSERT_TRUE(card);
        QQuickItem* frame = nullptr;
        QQuickItem* title = nullptr;
        for (QQuickItem* child : card->findChildren<QQuickItem*>()) {
            // An undeclared property reads as an invalid QVariant, so this picks the first
            // descendant that declares activeScale, whatever its object name. The caption is found
            // by name instead.
            if (!frame && child->property("activeScale").isValid())
                frame = child;
            if (child->objectName() == QLatin1String("card-caption:title"))
                title = child;
        }
        ASSERT_TRUE(frame && title);
        // The size stays 176 by 264 in all cases, since scale does not alter an item's width and
        // height; the growth is checked separately through scale().
        EXPECT_EQ(frame->size(), QSizeF(176, 264));
        EXPECT_NEAR(title->property("color").value<QColor>().alphaF(), 0.7, 0.01);
        // The corner is outside the strip, so in the focus cases nothing is hovered and the growth
        // can be put down to the focus alone.
        QTest::mouseMove(harness.window(), QPoint(2, 2));
        if (c.byFocus)
            card->forceActiveFocus();
        else
            QTest::mouseMove(harness.window(), centreOf(card));
        harness.settle(300);
        EXPECT_NEAR(frame->scale(), c.scale, 0.001);
        EXPECT_NEAR(title->property("color").value<QColor>().alphaF(), 1.0, 0.01);
        QQuickItem* ring = nullptr;
        for (QQuickItem* child : card->findChildren<QQuickItem*>())
            if (child->objectName() == QLatin1String("focus-ring"))
                ring = child;
        ASSERT_TRUE(ring);
        // The ring item must exist in the hovered case as well, where it is found but not seen.
        EXPECT_EQ(shown(ring), c.byFocus) << "only the keyboard rings a card";
        shot(harness, QStringLiteral("poster-") + QLatin1String(c.name));
        harness.sendKey(Qt::Key_Return);
        harness.settle();
        // Return goes to whatever holds the active focus. A card that is merely hovered does not,
        // so nothing opens; the focused one reports its own id, "movie:2".
        EXPECT_EQ(harness.root()->property("opened").toStringList(),
                  c.byFocus ? QStringList{QStringLiteral("movie:2")} : QStringList{});
    }
}

// The TV's ranked card beside the desktop's: its rank fills a 72 (122 from 10 on) by 148.5 box at
// its bottom left, 38 % white at rest and 88 % while its tile holds the focus.
TEST(DesktopCards, ATvTopTenCardsRankFillsItsBoxAndBrightensWithItsTilesFocus)
{
    test::QmlHarness harness;
    ASSERT_TRUE(harness.loadData(R"(
        import QtQuick
        import Ostrel.Design
        import Ostrel.Launcher
        Rectangle {
            color: Theme.backdrop
            Row {
                x: 40; y: 20
                spacing: 16
                Top10Card { objectName: "third"; rank: 3; posterHeight: 201; item: ({ id: "movie:3", title: "Three" }) }
                Top10Card { objectName: "tenth"; rank: 10; posterHeight: 201; item: ({ id: "movie:10", title: "Ten" }) }
            }
        })",
                                 {}, QSize(700, 320)))
        << harness.errors().toStdString();
    // Both cards name their rank item alike, so the search starts from the card instead of the
    // whole scene. The null is cast because a lambda's returns must agree on one type.
    const auto rankOf = [&](const char* card) {
        for (QQuickItem* child : harness.find<QQuickItem>(QString::fromLatin1(card))->findChildren<QQuickItem*>())
            if (child->objectName() == QLatin1String("top10-card:rank"))
                return child;
        return static_cast<QQuickItem*>(nullptr);
    };
    for (const auto& [name, boxWidth] : {std::pair{"third", 72.0}, std::pair{"tenth", 122.0}}) {
        SCOPED_TRACE(name);
        QQuickItem* numeral = rankOf(name);
        ASSERT_TRUE(numeral);
        QQuickItem* box = numeral->parentItem();
        EXPECT_EQ(box->size(), QSizeF(boxWidth, 148.5));
        // Mapping the rectangle into the box takes the numeral's own transforms into account, so
        // these are the bounds it covers when drawn, not its plain width and height.
        const QRectF drawn = numeral->mapRectToItem(box, QRectF(0, 0, numeral->width(), numeral->height()));
        // Width and height are upper bounds while right and bottom are exact: a glyph of other
        // proportions may leave room at the left or the top, but must stay anchored in that
        // corner.
        EXPECT_LE(drawn.width(), boxWidth + 0.01);
        EXPECT_LE(drawn.height(), 148.5 + 0.01);
        EXPECT_NEAR(drawn.right(), boxWidth, 0.01) << "it stands at the box's bottom right";
        EXPECT_NEAR(drawn.bottom(), 148.5, 0.01);
        EXPECT_NEAR(numeral->property("outlineColor").value<QColor>().alphaF(), 0.38, 0.01);
    }
    // The property is set directly rather than by moving the focus, and on one card alone, so the
    // other shows that the brightening does not spread.
    harness.find<QQuickItem>(QStringLiteral("third"))->setProperty("tileFocused", true);
    harness.settle(250);
    EXPECT_NEAR(rankOf("third")->property("outlineColor").value<QColor>().alphaF(), 0.88, 0.01);
    EXPECT_NEAR(rankOf("tenth")->property("outlineColor").value<QColor>().alphaF(), 0.38, 0.01);
    shot(harness, QStringLiteral("tv-top-ten"));
}

// Focuses two cards in turn and checks that the row scrolls each to its middle. Both have cards on
// either side among the twelve, so neither end of the row stands in the way.
TEST(DesktopCards, ACardThatTakesTheFocusComesToTheMiddleOfItsRow)
{
    test::QmlHarness harness;
    ASSERT_TRUE(harness.loadData(R"(
        import QtQuick
        import Ostrel.Design
        import Ostrel.Launcher
        Rectangle {
            color: Theme.backdrop
            PosterStrip {
                objectName: "strip"
                x: 20; y: 20
                width: 600
                items: Array.from({ length: 12 }, (_, i) => ({ id: "movie:" + i, title: "Film " + i, posterUrl: "" }))
            }
        })",
                                 {}, QSize(640, 360)))
        << harness.errors().toStdString();
    auto* strip = harness.find<QQuickItem>(QStringLiteral("strip"));
    ASSERT_TRUE(strip);
    harness.settle(50);
    // One partly in view, then one beyond it that the list made once it had moved.
    for (const int index : {3, 5}) {
        SCOPED_TRACE(index);
        auto* card = harness.find<QQuickItem>(QStringLiteral("similar:movie:%1").arg(index));
        ASSERT_TRUE(card);
        card->forceActiveFocus();
        harness.settle(600);
        // Measured in the strip's coordinates, the card's place includes the scrolling. With a
        // strip 600 wide its centre must come to 300, give or take 2.
        const QRectF seen = card->mapRectToItem(strip, QRectF(0, 0, card->width(), card->height()));
        EXPECT_NEAR(seen.center().x(), strip->width() / 2, 2) << "contentX " << strip->property("contentX").toDouble();
    }
}

} // namespace
