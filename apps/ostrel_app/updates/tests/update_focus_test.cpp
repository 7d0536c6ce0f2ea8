// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "support/qml_harness.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QtTest/QTest>

using namespace ostrel;

namespace {

// Loads one small QML scene and drives it with touch, key and focus events. The first part checks
// that the highlight flag follows the latest kind of input: on at the start, off after a touch, on
// again after a key. The second part checks that the dialog's focus scope pulls active focus back
// once an item outside it has taken it.
TEST(FocusBehaviours, HighlightFollowsKeysAndTouchAndTheUpdateDialogTakesFocusBack)
{
    test::QmlHarness harness;
    ASSERT_TRUE(harness.loadData(R"(
        import QtQuick
        import Ostrel.Design
        import Ostrel.Updates
        Item {
            property alias highlight: highlight
            KeyboardHighlightListener { id: highlight }
            Item { objectName: "outside"; width: 10; height: 10 }
            UpdateDialogFocusScope {
                y: 50; width: 100; height: 50
                Item { objectName: "inside"; focus: true; width: 10; height: 10 }
            }
        })",
                                 {}, QSize(200, 200)))
        << harness.errors().toStdString();
    auto* highlight = harness.root()->property("highlight").value<QObject*>();
    // Before any input focus rings show.
    EXPECT_TRUE(highlight->property("keyboardHighlight").toBool());
    QPointingDevice* touch = QTest::createTouchDevice();
    // The point (20, 20) hits neither item: the outside one ends at 10 and the scope starts at y
    // 50. The listener must therefore notice touches anywhere in the window.
    QTest::touchEvent(harness.window(), touch).press(0, QPoint(20, 20));
    QTest::touchEvent(harness.window(), touch).release(0, QPoint(20, 20));
    harness.settle();
    EXPECT_FALSE(highlight->property("keyboardHighlight").toBool());
    harness.sendKey(Qt::Key_Down);
    EXPECT_TRUE(highlight->property("keyboardHighlight").toBool());

    auto* inside = harness.find<QQuickItem>(QStringLiteral("inside"));
    auto* outside = harness.find<QQuickItem>(QStringLiteral("outside"));
    inside->forceActiveFocus();
    ASSERT_TRUE(inside->hasActiveFocus());
    outside->forceActiveFocus();
    // Focus may come back only after the event loop has run, so this polls for up to two seconds
    // instead of checking at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return inside->hasActiveFocus(); }, 2000));
}

} // namespace
