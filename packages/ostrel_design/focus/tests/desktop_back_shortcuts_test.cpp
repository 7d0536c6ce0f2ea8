// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The desktop frame's way back: Escape, Meta+[ (held keys included) and the mouse's back
// button, and the focus it takes when nothing holds it.

#include "focus_test_support.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QtTest/QTest>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// The frame over the whole window, a field inside it and a panel beside it (as a dialog
// stands beside the pages); `focusPanel` gives the panel the focus before the frame is built.
QByteArray frameScene(bool focusPanel)
{
    // The literal is cut inside the panel's handler so the C++ flag can complete its condition:
    // false yields `if (false) forceActiveFocus()`, and the panel then never asks for the focus.
    // The frame and the panel are siblings, so the panel's focus lies outside the frame.
    return QByteArray(R"(
import QtQuick
import Ostrel.Design.Focus
Item {
    id: root
    property int backs: 0
    property bool backEnabled: true
    width: 400; height: 300
    DesktopBackShortcuts {
        objectName: "frame"
        anchors.fill: parent
        backEnabled: root.backEnabled
        onBackRequested: root.backs += 1
        Item { objectName: "inside"; focus: true; width: 100; height: 40 }
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.LeftButton }
    }
    Item {
        objectName: "panel"
        x: 300; width: 100; height: 40
        Component.onCompleted: if ()") +
           (focusPanel ? "true" : "false") + R"() forceActiveFocus()
    }
})";
}

TEST(DesktopBackShortcuts, EscapeMetaBracketAndTheBackButtonGoBackOtherInputDoesNot)
{
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat;
        bool enabled;
        bool goesBack;
    };
    // Rows differ from an accepted one in a single input: `[` loses Meta, Escape gains Shift, or
    // Escape arrives while `backEnabled` is off. The held row carries the auto-repeat flag and
    // still counts as one back.
    const Case cases[] = {
        {"escape", Qt::Key_Escape, Qt::NoModifier, false, true, true},
        {"meta+[", Qt::Key_BracketLeft, Qt::MetaModifier, false, true, true},
        {"meta+[ held", Qt::Key_BracketLeft, Qt::MetaModifier, true, true, true},
        {"[ alone", Qt::Key_BracketLeft, Qt::NoModifier, false, true, false},
        {"shift+escape", Qt::Key_Escape, Qt::ShiftModifier, false, true, false},
        {"escape while off", Qt::Key_Escape, Qt::NoModifier, false, false, false},
    };
    // A new scene per row starts `backs` at 0, so an expected 1 cannot come from an earlier row.
    for (const Case& c : cases) {
        QmlHarness harness;
        ASSERT_TRUE(harness.loadData(frameScene(false), {}, QSize(400, 300))) << harness.errors().toStdString();
        harness.root()->setProperty("backEnabled", c.enabled);
        // The key goes to whatever holds the focus, so it waits until the frame has given it to
        // `inside`. The row with back off waits too; its 0 then means a refused key, not one that
        // had no receiver.
        ASSERT_TRUE(QTest::qWaitFor([&] { return harness.find(QStringLiteral("inside"))->hasActiveFocus(); }, 2000))
            << c.name;
        // No release follows, so the press alone must trigger the back.
        sendKeyEvent(harness.window(), QEvent::KeyPress, c.key, c.autoRepeat, c.modifiers);
        EXPECT_EQ(harness.root()->property("backs").toInt(), c.goesBack ? 1 : 0) << c.name;
    }

    QmlHarness harness;
    ASSERT_TRUE(harness.loadData(frameScene(false), {}, QSize(400, 300))) << harness.errors().toStdString();
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::BackButton}) {
        // The middle of the 400 x 300 window, clear of both small items, so the frame's MouseArea
        // lies under it. That area accepts the left button only.
        const QPointF at(200, 150);
        QMouseEvent press(QEvent::MouseButtonPress, at, harness.window()->mapToGlobal(at), button, button,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(harness.window(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, harness.window()->mapToGlobal(at), button, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(harness.window(), &release);
    }
    EXPECT_EQ(harness.root()->property("backs").toInt(), 1) << "the back button only";
}

TEST(DesktopBackShortcuts, TakesTheFocusWhenNothingHoldsItAndLeavesAPanelsFocusAlone)
{
    for (const bool focusPanel : {false, true}) {
        QmlHarness harness;
        ASSERT_TRUE(harness.loadData(frameScene(focusPanel), {}, QSize(400, 300))) << harness.errors().toStdString();
        auto* inside = harness.find(QStringLiteral("inside"));
        auto* panel = harness.find(QStringLiteral("panel"));
        waitFrames(harness.window());
        // Exactly one of the two holds the focus in each run.
        EXPECT_EQ(inside->hasActiveFocus(), !focusPanel) << focusPanel;
        EXPECT_EQ(panel->hasActiveFocus(), focusPanel) << focusPanel;
    }
}

} // namespace
