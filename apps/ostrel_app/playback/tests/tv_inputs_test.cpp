// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The TV keyboard and the cast strip in a TV focus shell, driven by keys.
#include "focus/focus_item_core.h"
#include "support/qml_harness.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// Loads small QML scenes into a harness and checks the on-screen keyboard and the cast strip by
// the focus, sizes and texts they end up with. Each body is wrapped in the same TV focus shell, so
// the keyboard test can move with arrow keys and then read which item holds the focus. Focus is
// read only after some frames have been waited for, and typed characters gather in a property of
// the scene's root. Both tests also save a screenshot, whose result is not checked.
void waitFrames(QQuickWindow* window, int count = 3)
{
    for (int i = 0; i < count; ++i) {
        // The spy exists before the update is asked for, so a quick swap still counts. The wait
        // ends after 500 ms with its result ignored: a window that swaps no frame slows the test
        // but does not hang it.
        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        window->update();
        swapped.wait(500);
        QCoreApplication::processEvents();
    }
}

QString focusedId(QQuickWindow* window)
{
    QQuickItem* item = window->activeFocusItem();
    for (QQuickItem* at = item; at; at = at->parentItem())
        if (auto* core = qobject_cast<FocusItemCore*>(at))
            return core->node() == item ? core->focusId() : QStringLiteral("<none>");
    return QStringLiteral("<none>");
}

// The body sits three levels below the root Item, inside the region group and the shell, which is
// why handlers reach "typed" through parent.parent.parent. Changing the nesting here breaks those
// handlers.
QByteArray scene(const QByteArray& body)
{
    return "import QtQuick\nimport Ostrel.Design.Focus\nimport Ostrel.Account\nimport Ostrel.Search\nimport "
           "Ostrel.Titles\nItem {\n"
           " property var typed: []\n Rectangle { anchors.fill: parent; color: \"#0b0c10\" }\n"
           " TvFocusShell {\n  anchors.fill: parent; tv: true\n  RegionFocusGroup {\n   anchors.fill: parent\n" +
           body + "\n  }\n }\n}\n";
}

} // namespace

TEST(TvOnScreenKeyboard, KeysSizeToTheHeightAndHandLowerCaseCharacters)
{
    struct Case {
        const char* height;
        double keySize;
    };
    // The height is pasted in as QML text, so "NaN" becomes the JavaScript value. 500 and NaN both
    // expect 54, while 300 and 400 expect smaller keys.
    for (const Case c : {Case{"400", 50}, Case{"300", 38}, Case{"500", 54}, Case{"NaN", 54}}) {
        QmlHarness harness;
        ASSERT_TRUE(harness.loadData(
            scene(QByteArray("TvOnScreenKeyboard { objectName: \"kb\"; availableHeight: ") + c.height + " }")))
            << harness.errors().toStdString();
        EXPECT_DOUBLE_EQ(harness.find("kb")->property("keySize").toDouble(), c.keySize) << c.height;
        EXPECT_DOUBLE_EQ(harness.find("kb:A")->width(), c.keySize);
    }

    QmlHarness harness;
    ASSERT_TRUE(harness.loadData(scene(R"(
    TvOnScreenKeyboard {
        availableHeight: 400
        onCharacter: function(text) { parent.parent.parent.typed = parent.parent.parent.typed.concat([text]) }
        onBackspace: parent.parent.parent.typed = parent.parent.parent.typed.concat(["<back>"])
    })")))
        << harness.errors().toStdString();
    waitFrames(harness.window());
    // The first key takes the focus when the keyboard shows.
    EXPECT_EQ(focusedId(harness.window()), QStringLiteral("kb:A"));
    // Q is the fifth key of the third row; 7 the second of the last.
    harness.sendKey(Qt::Key_Down);
    harness.sendKey(Qt::Key_Down);
    for (int i = 0; i < 4; ++i)
        harness.sendKey(Qt::Key_Right);
    waitFrames(harness.window(), 1);
    EXPECT_EQ(focusedId(harness.window()), QStringLiteral("kb:Q"));
    harness.sendKey(Qt::Key_Return);
    // The last row is entered from the fifth key of the third; the three Downs and one Left
    // together must end on its second key.
    for (int i = 0; i < 3; ++i)
        harness.sendKey(Qt::Key_Down);
    harness.sendKey(Qt::Key_Left);
    waitFrames(harness.window(), 1);
    EXPECT_EQ(focusedId(harness.window()), QStringLiteral("kb:7"));
    harness.sendKey(Qt::Key_Return);
    harness.settle();
    // The key's id is "kb:Q" but the character sent is "q". The exact list also proves that no
    // backspace was signalled.
    EXPECT_EQ(harness.root()->property("typed").toStringList(), (QStringList{"q", "7"}));
    QDir().mkpath(QStringLiteral(OSTREL_SCREENSHOT_DIR "/TvOnScreenKeyboard"));
    harness.savePng(QStringLiteral(OSTREL_SCREENSHOT_DIR "/TvOnScreenKeyboard/keyboard-on-7.png"));
}

TEST(CastStrip, NoCastTakesNoRoomAndAPersonWithoutPhotoShowsTheInitial)
{
    QmlHarness empty;
    ASSERT_TRUE(empty.loadData(scene("CastStrip { objectName: \"strip\"; entries: [] }")))
        << empty.errors().toStdString();
    EXPECT_EQ(empty.find("strip")->implicitHeight(), 0);
    EXPECT_FALSE(empty.find("strip")->isVisible());

    QmlHarness harness;
    ASSERT_TRUE(harness.loadData(scene(R"(
    CastStrip {
        objectName: "strip"
        y: 40
        width: 900
        entries: [{ name: "élodie Martin", character: "The detective" },
                  { name: "A very long name that surely needs two lines or more", character: "Someone with a long part" }]
    })")))
        << harness.errors().toStdString();
    waitFrames(harness.window());
    // The photo, two lines of name and the character line, with the card's two gaps between them.
    EXPECT_EQ(harness.find("strip")->implicitHeight(), std::ceil(14 * 1.2 * 2 + 20 + 12 * 1.3 * 1.25) + 132);
    // The initial in upper case, accents kept.
    QQuickItem* card = harness.find("cast:élodie Martin");
    ASSERT_NE(card, nullptr);
    bool initialShown = false;
    // Searched by the "text" property, whatever the item's type; an item without one reads as an
    // empty string and does not match.
    for (QQuickItem* item : card->findChildren<QQuickItem*>())
        if (item->property("text").toString() == QStringLiteral("É") && item->isVisible())
            initialShown = true;
    EXPECT_TRUE(initialShown);
    QDir().mkpath(QStringLiteral(OSTREL_SCREENSHOT_DIR "/CastStrip"));
    harness.savePng(QStringLiteral(OSTREL_SCREENSHOT_DIR "/CastStrip/cast.png"));
}
