// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "support/qml_harness.h"

#include <gtest/gtest.h>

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

} // namespace
