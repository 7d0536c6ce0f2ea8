// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "support/qml_harness.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QtTest/QTest>

using namespace ostrel;

namespace {

// Loads small QML scenes into a harness, drives them with keys, mouse moves and property writes,
// and reads the result back from the items and the window. The scenes keep counters and lists on
// their root item, so a test sees how often something was reported and in what order. These
// records add up as a test goes on, and later checks count on the earlier steps. The helper here
// maps an item's middle to scene coordinates, which the mouse calls take as window positions.
QPoint centreOf(QQuickItem* item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(); }

// The same scene runs twice with activatable as the one difference, so what both passes expect
// alike (hover, highlight reports) must work without an action too.
TEST(FocusWrappers, APressableSurfaceTellsItsStatesAndOnlyOneWithAnActionTakesFocusClicksAndKeys)
{
    for (const bool activatable : {true, false}) {
        SCOPED_TRACE(activatable ? "with an action" : "without an action");
        test::QmlHarness harness;
        // The item named before holds the focus at the start, which gives Tab a known place to
        // leave from and later gives the focus a place to go that is not the surface.
        ASSERT_TRUE(harness.loadData(R"(
            import QtQuick
            import Ostrel.Design
            Item {
                id: root
                property bool activatable
                property int activations: 0
                property var highlights: []
                Item { objectName: "before"; width: 10; height: 10; activeFocusOnTab: true; focus: true }
                PressableSurface {
                    id: surface
                    objectName: "surface"
                    x: 100; y: 100; width: 120; height: 80
                    activatable: root.activatable
                    semanticLabel: "Card"
                    onActivate: root.activations += 1
                    onHighlightChanged: (lit) => root.highlights = root.highlights.concat([lit])
                    Rectangle { objectName: "content"; anchors.fill: parent; color: surface.pressed ? "red" : "grey" }
                }
                ClickableCard {
                    objectName: "clickable"
                    x: 300; y: 100; width: 60; height: 60
                    Rectangle { anchors.fill: parent }
                }
            })",
                                     {{"activatable", activatable}}, QSize(400, 300)))
            << harness.errors().toStdString();
        QObject* root = harness.root();
        auto* surface = harness.find<QQuickItem>(QStringLiteral("surface"));
        auto* clickable = harness.find<QQuickItem>(QStringLiteral("clickable"));
        ASSERT_TRUE(surface && clickable);

        // Tab reaches it only with an action; Return then activates it.
        harness.sendKey(Qt::Key_Tab);
        EXPECT_EQ(surface->hasActiveFocus(), activatable);
        // Asks for the focus directly, since Tab does not bring it to a surface without an action;
        // the keys below then test more than the tab order.
        surface->forceActiveFocus();
        harness.sendKey(Qt::Key_Return);
        harness.sendKey(Qt::Key_Space);
        // Return and Space count one activation each, so 2; the count is not reset, and the click
        // further down makes it 3.
        EXPECT_EQ(root->property("activations").toInt(), activatable ? 2 : 0);

        // From nothing lit: hover, then focus, is one report; leaving while focused is none;
        // losing both is one more.
        harness.find<QQuickItem>(QStringLiteral("before"))->forceActiveFocus();
        // Emptied after the focus has gone back, because the focus steps above may have added
        // reports of their own.
        root->setProperty("highlights", QVariantList{});
        QTest::mouseMove(harness.window(), centreOf(surface));
        harness.settle();
        EXPECT_TRUE(surface->property("hovered").toBool());
        EXPECT_EQ(harness.window()->cursor().shape(), activatable ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // The card drawn on it reads the same flags from its states.
        QObject* states = surface->property("cardStates").value<QObject*>();
        ASSERT_TRUE(states);
        EXPECT_TRUE(states->property("hovered").toBool());
        EXPECT_FALSE(states->property("focused").toBool());
        surface->forceActiveFocus();
        // Compared with the item's own focus and not with true, so the check fits both passes.
        EXPECT_EQ(states->property("focused").toBool(), surface->hasActiveFocus());
        QTest::mouseMove(harness.window(), QPoint(5, 280));
        harness.settle();
        harness.find<QQuickItem>(QStringLiteral("before"))->forceActiveFocus();
        harness.settle();
        // With an action, hover adds true, focus adds nothing, the pointer leaving adds nothing as
        // the focus still lights the surface, and the focus leaving adds false. The pass without
        // an action must end with the same two entries.
        EXPECT_EQ(root->property("highlights").toList(), (QVariantList{true, false}));

        // A click activates (and focuses) only with an action.
        QTest::mouseClick(harness.window(), Qt::LeftButton, {}, centreOf(surface));
        harness.settle();
        EXPECT_EQ(root->property("activations").toInt(), activatable ? 3 : 0);
        // The focus was moved to the other item before the click, so finding it here shows that
        // the click brought it.
        EXPECT_EQ(surface->hasActiveFocus(), activatable);

        QTest::mouseMove(harness.window(), centreOf(clickable));
        harness.settle();
        EXPECT_TRUE(clickable->property("hovered").toBool());
        EXPECT_EQ(harness.window()->cursor().shape(), Qt::PointingHandCursor);
    }
}

// Each key gets a scene of its own, as the first arrow moves the focus into the grid and the
// unhandled count must start from 0.
TEST(FocusWrappers, ADesktopGridEntryStepsIntoItsGridOnlyWhileItHoldsTheFocusItself)
{
    // lands is the objectName of the card that must have the focus after the key: Left goes to the
    // end of the top row (2), Up to the start of the bottom row (3).
    struct Case {
        Qt::Key key;
        const char* lands;
    };
    // Cards 0 1 2 above 3 4 5.
    for (const Case& c : {Case{Qt::Key_Right, "card:0"}, Case{Qt::Key_Down, "card:0"}, Case{Qt::Key_Left, "card:2"},
                          Case{Qt::Key_Up, "card:3"}}) {
        SCOPED_TRACE(c.lands);
        test::QmlHarness harness;
        ASSERT_TRUE(harness.loadData(R"(
            import QtQuick
            import Ostrel.Design
            FocusScope {
                id: root
                property int unhandled: 0
                Keys.onPressed: (event) => root.unhandled += 1
                DesktopGridEntry {
                    objectName: "entry"
                    x: 20; y: 20; width: grid.width; height: grid.height
                    focus: true
                    Grid {
                        id: grid
                        columns: 3
                        spacing: 10
                        Repeater {
                            model: 6
                            delegate: Rectangle {
                                required property int index
                                objectName: "card:" + index
                                width: 80; height: 120
                                activeFocusOnTab: true
                                color: activeFocus ? "white" : "grey"
                            }
                        }
                    }
                }
            })",
                                     {}, QSize(400, 400)))
            << harness.errors().toStdString();
        QObject* root = harness.root();
        auto* entry = harness.find<QQuickItem>(QStringLiteral("entry"));
        ASSERT_TRUE(entry);
        entry->forceActiveFocus();
        ASSERT_TRUE(entry->hasActiveFocus());

        harness.sendKey(c.key);
        auto* landed = harness.find<QQuickItem>(QString::fromLatin1(c.lands));
        ASSERT_TRUE(landed);
        EXPECT_TRUE(landed->hasActiveFocus());
        EXPECT_EQ(root->property("unhandled").toInt(), 0);

        // With a card focused, the arrow is not the entry's: it travels on unhandled.
        harness.sendKey(Qt::Key_Right);
        EXPECT_TRUE(landed->hasActiveFocus());
        EXPECT_EQ(root->property("unhandled").toInt(), 1);
        // Other keys are never the entry's.
        entry->forceActiveFocus();
        harness.sendKey(Qt::Key_A);
        EXPECT_TRUE(entry->hasActiveFocus());
        EXPECT_EQ(root->property("unhandled").toInt(), 2);

        // Switched off, the entry leaves every key alone.
        entry->setProperty("enabled", false);
        harness.sendKey(c.key);
        // Switching off ends the key handling but not the focus, so the same arrow that went into
        // the grid before now reaches the root, as the third key counted there.
        EXPECT_TRUE(entry->hasActiveFocus());
        EXPECT_EQ(root->property("unhandled").toInt(), 3);
    }
}

// One scene serves both parts, and the scroll steps depend on their order: a step starts from the
// positions and the relayed offset that the one before it left.
TEST(FocusWrappers, TheScrollRelayPassesOnlyThePagesOwnScrollAndHoldsItWhileCoveredAndTheFocusBuilderReportsChanges)
{
    // The offset starts at -1, which no step expects, so the first match must come from the relay.
    // The aliases let the test reach page and row, whose ids C++ cannot look up by name.
    test::QmlHarness harness;
    ASSERT_TRUE(harness.loadData(R"(
        import QtQuick
        import Ostrel.Design
        Item {
            id: root
            property real offset: -1
            property QtObject cover: QtObject { property real value: 0 }
            property var changes: []
            property alias page: page
            property alias row: row
            ScrollOffsetRelay {
                flickable: page
                hold: root.cover
                onOffsetChanged: root.offset = offset
            }
            Flickable {
                id: page
                width: 300; height: 200
                contentWidth: 300; contentHeight: 2000
                Flickable {
                    id: row
                    width: 300; height: 100
                    contentWidth: 3000; contentHeight: 100
                }
            }
            FocusAwareBuilder {
                id: builder
                objectName: "builder"
                y: 220; width: 50; height: 50
                onFocusChange: (focused) => root.changes = root.changes.concat([focused])
                Rectangle { objectName: "inside"; anchors.fill: parent; activeFocusOnTab: true
                            color: builder.focused ? "white" : "grey" }
            }
            Item { objectName: "outside"; activeFocusOnTab: true }
        })",
                                 {}, QSize(300, 300)))
        << harness.errors().toStdString();
    QObject* root = harness.root();
    auto* page = root->property("page").value<QQuickItem*>();
    auto* row = root->property("row").value<QQuickItem*>();

    struct Step {
        const char* what;
        QQuickItem* item;
        const char* property;
        double value;
        double cover;
        double offset;
    };
    // The third step moves the page to 60 while cover is 0.4, and the root keeps 180; the fourth
    // scrolls nothing, and cover going back to 0 is enough to bring the 60.
    for (const Step& s : {Step{"the page scrolls", page, "contentY", 180, 0, 180},
                          Step{"a row inside scrolls sideways", row, "contentX", 400, 0, 180},
                          Step{"covered, the page scrolls", page, "contentY", 60, 0.4, 180},
                          Step{"uncovered, the last offset comes", nullptr, "", 0, 0, 60},
                          Step{"the page scrolls back", page, "contentY", 0, 0, 0}}) {
        SCOPED_TRACE(s.what);
        // Set before the scroll: in the other order the third step would move the page while still
        // uncovered, and 60 would come through at once.
        root->property("cover").value<QObject*>()->setProperty("value", s.cover);
        if (s.item)
            s.item->setProperty(s.property, s.value);
        harness.settle();
        EXPECT_EQ(root->property("offset").toDouble(), s.offset);
    }

    // Focus coming into the builder and leaving it: one report each, none while hidden.
    auto* builder = harness.find<QQuickItem>(QStringLiteral("builder"));
    harness.find<QQuickItem>(QStringLiteral("inside"))->forceActiveFocus();
    // The focus is on the rectangle inside, and the builder counts that as its own.
    EXPECT_TRUE(builder->property("focused").toBool());
    harness.find<QQuickItem>(QStringLiteral("outside"))->forceActiveFocus();
    EXPECT_FALSE(builder->property("focused").toBool());
    builder->setVisible(false);
    harness.find<QQuickItem>(QStringLiteral("inside"))->forceActiveFocus();
    // The list still ends with the earlier false: a request for focus inside the hidden builder
    // adds no entry.
    EXPECT_EQ(root->property("changes").toList(), (QVariantList{true, false}));
}

} // namespace
