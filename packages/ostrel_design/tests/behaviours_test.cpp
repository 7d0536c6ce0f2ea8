// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "clock/fake_clock.h"
#include "design_context.h"
#include "frame_utilities.h"
#include "support/qml_harness.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QtTest/QTest>

using namespace ostrel;

namespace {

TEST(RememberedScrollView, ComingBackWithTheSameKeyRestoresTheOffsetAnotherKeyStartsAtTop)
{
    const QByteArray qml = R"(
        import QtQuick
        import Ostrel.Design
        RememberedScrollView {
            objectName: "view"
            width: 200; height: 100
            contentHeight: 1000
        })";
    {
        test::QmlHarness harness;
        ASSERT_TRUE(harness.loadData(qml, {{QStringLiteral("offsetKey"), QStringLiteral("rows")}}, QSize(200, 100)))
            << harness.errors().toStdString();
        harness.root()->setProperty("contentY", 340);
        harness.settle();
    }
    {
        test::QmlHarness harness;
        ASSERT_TRUE(harness.loadData(qml, {{QStringLiteral("offsetKey"), QStringLiteral("rows")}}, QSize(200, 100)));
        EXPECT_EQ(harness.root()->property("contentY").toDouble(), 340);
    }
    {
        test::QmlHarness harness;
        ASSERT_TRUE(harness.loadData(qml, {{QStringLiteral("offsetKey"), QStringLiteral("other")}}, QSize(200, 100)));
        EXPECT_EQ(harness.root()->property("contentY").toDouble(), 0);
    }
}

TEST(IdleDismissWrapper, ExpiresAfterEightSecondsUnlessAKeyCancelsItForGood)
{
    for (const bool press : {false, true}) {
        FakeClock clock;
        FakeScheduler scheduler(clock);
        test::QmlHarness harness;
        DesignContext::of(&harness.engine())->useTime(clock, scheduler);
        const QByteArray qml = R"(
            import QtQuick
            import Ostrel.Design
            Item {
                id: root
                property int expiries: 0
                // Away from where the pointer rests, which would cancel it.
                IdleDismissWrapper {
                    x: 300; y: 150; width: 80; height: 40
                    onExpired: root.expiries += 1
                }
            })";
        ASSERT_TRUE(harness.loadData(qml, {}, QSize(400, 200))) << harness.errors().toStdString();
        scheduler.advance(Millis(7999));
        if (press)
            harness.sendKey(Qt::Key_Down);
        scheduler.advance(Millis(1));
        EXPECT_EQ(harness.root()->property("expiries").toInt(), press ? 0 : 1) << press;
        scheduler.advance(Millis(60000));
        EXPECT_EQ(harness.root()->property("expiries").toInt(), press ? 0 : 1) << press;
    }
}

TEST(FrameUtilities, BackToTheTopEasesTheListUpThenFocusesTheHeroAndAtTheTopOnlyFocuses)
{
    test::QmlHarness harness;
    ASSERT_TRUE(harness.loadData(R"(
        import QtQuick
        Item {
            Flickable {
                objectName: "list"
                width: 200; height: 100
                contentHeight: 2000
                Item { objectName: "hero"; width: 10; height: 10 }
                Item { objectName: "row"; y: 1500; width: 10; height: 40 }
            }
        })",
                                 {}, QSize(200, 200)))
        << harness.errors().toStdString();
    auto* list = harness.find<QQuickItem>(QStringLiteral("list"));
    auto* hero = harness.find<QQuickItem>(QStringLiteral("hero"));
    auto* row = harness.find<QQuickItem>(QStringLiteral("row"));
    FrameUtilities& utilities = FrameUtilities::instance();

    // A focused row far down is brought into view; one without focus is not.
    utilities.revealFocusedItem(row);
    harness.settle(50);
    EXPECT_EQ(list->property("contentY").toDouble(), 0);
    row->forceActiveFocus();
    utilities.revealFocusedItem(row);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->property("contentY").toDouble() >= 1440; }, 3000))
        << list->property("contentY").toDouble();

    utilities.scrollToTopAndRefresh(list, hero);
    EXPECT_TRUE(utilities.scrollingToTop(list));
    // Asked again while it runs: nothing more.
    utilities.scrollToTopAndRefresh(list, hero);
    EXPECT_TRUE(QTest::qWaitFor([&] { return hero->hasActiveFocus(); }, 3000));
    EXPECT_EQ(list->property("contentY").toDouble(), 0);
    EXPECT_FALSE(utilities.scrollingToTop(list));

    // At the top only the focus moves.
    row->forceActiveFocus();
    utilities.scrollToTopAndRefresh(list, hero);
    EXPECT_EQ(list->property("contentY").toDouble(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return hero->hasActiveFocus(); }, 3000));
}

} // namespace
