// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// A focused tile of a vertical list is brought into view: its centre to 45 % of the viewport
// unless it already sits between the 18 % margin and 75 %, and near the top of a settings
// section the list keeps its start.

#include "focus_test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPropertyAnimation>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// Thirty 60 px tiles in a 540 px list; `section` marks the tiles as one settings section.
QByteArray listScene(bool section)
{
    return QByteArray(R"(
import QtQuick
import Ostrel.Design.Focus
Item {
    width: 400; height: 540
    TvFocusShell {
        anchors.fill: parent
        tv: true
        RegionFocusGroup {
            anchors.fill: parent
            Flickable {
                objectName: "list"
                anchors.fill: parent
                contentHeight: column.height
                Column {
                    id: column
                    width: parent.width
                    property bool settingsSection: )") +
           (section ? "true" : "false") + R"(
                    Repeater {
                        model: 30
                        delegate: FocusableTile {
                            required property int index
                            focusId: "row:" + index
                            width: 400; height: 60
                            autofocus: index === 0
                            isEntryPoint: index === 0
                        }
                    }
                }
            }
        }
    }
}
)";
}

// Waits until no reveal animation runs on the list.
void settle(QmlHarness& harness, QQuickItem* list)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        auto* running = list->findChild<QPropertyAnimation*>(QStringLiteral("ostrel-reveal-y"));
        if (!running || running->state() != QAbstractAnimation::Running || timer.elapsed() > 10000)
            return;
        waitFrames(harness.window());
    }
}

bool settlesAt(QmlHarness& harness, QQuickItem* list, qreal y)
{
    QElapsedTimer timer;
    timer.start();
    while (std::abs(list->property("contentY").toReal() - y) > 0.5) {
        if (timer.elapsed() > 10000)
            return false;
        waitFrames(harness.window());
    }
    return true;
}

TEST(FocusReveal, TheFocusedTileComesToTheComfortableBandOfItsList)
{
    struct Case {
        const char* name;
        bool section;
        int downs;
        qreal contentY;
    };
    const std::vector<Case> cases = {
        // Row 5 (300..360) lies between 97.2 and 405: the list stays.
        {"comfortable", false, 5, 0},
        // Row 6 ends at 420, past 75 % (405): its centre (390) goes to 243.
        {"below", false, 6, 147},
        // In a section near the top, row 7 only rises until 16 above the bottom: 480 - 524.
        {"section-start", true, 7, 0},
        // Row 8 ends at 540: it rises by 540 - 524 = 16.
        {"section-bottom", true, 8, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QmlHarness harness;
        ASSERT_TRUE(harness.loadData(listScene(c.section), {}, QSize(400, 540))) << harness.errors().toStdString();
        waitFrames(harness.window(), 3);
        ASSERT_EQ(focusedId(harness.window()), QStringLiteral("row:0"));
        QQuickItem* list = harness.find<QQuickItem>(QStringLiteral("list"));
        for (int i = 0; i < c.downs; ++i) {
            sendKeyEvent(harness.window(), QEvent::KeyPress, Qt::Key_Down);
            sendKeyEvent(harness.window(), QEvent::KeyRelease, Qt::Key_Down);
            waitFrames(harness.window(), 4);
            settle(harness, list);
        }
        ASSERT_EQ(focusedId(harness.window()), QStringLiteral("row:%1").arg(c.downs));
        EXPECT_TRUE(settlesAt(harness, list, c.contentY)) << list->property("contentY").toReal();
    }
}

} // namespace
