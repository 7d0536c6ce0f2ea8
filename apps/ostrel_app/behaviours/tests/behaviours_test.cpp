#include "behaviours/engagement_keeper.h"
#include "clock/fake_clock.h"
#include "design_context.h"
#include "support/qml_harness.h"

#include <gtest/gtest.h>

#include <QQuickItem>

using namespace ostrel;

namespace {

TEST(EngagementKeeper, PingsOnlyForActivityUnderFiveMinutesOldAndRestsWhenDisabled)
{
    FakeClock clock;
    FakeScheduler scheduler(clock);
    int pings = 0;
    EngagementKeeper keeper(clock, scheduler, [&pings] { ++pings; });

    // Activity exactly 5 minutes before the timer fires: no ping, the keeper rests.
    keeper.activity();
    EXPECT_TRUE(keeper.armed());
    scheduler.advance(Millis(300000));
    EXPECT_EQ(pings, 0);
    EXPECT_FALSE(keeper.armed());

    // One microsecond later: 299,999,999 µs old when it fires, so it pings and re-arms.
    keeper.activity();
    clock.advance(Micros(1));
    keeper.activity();
    scheduler.advance(Millis(300000));
    EXPECT_EQ(pings, 1);
    EXPECT_TRUE(keeper.armed());

    // Backgrounding cancels the timer; coming back arms nothing until the next activity.
    keeper.setEnabled(false);
    EXPECT_FALSE(keeper.armed());
    keeper.setEnabled(true);
    EXPECT_FALSE(keeper.armed());
    keeper.activity();
    EXPECT_TRUE(keeper.armed());
}

TEST(TopBarCount, TwoShellsCountTwoHidingOneCountsOneAndNeverBelowZero)
{
    TopBarCount count;
    TopBarRegistration first(&count);
    TopBarRegistration second(&count);
    first.evaluate(true, true);
    second.evaluate(true, true);
    first.evaluate(true, true);
    EXPECT_EQ(count.count(), 2);
    second.evaluate(false, true);
    EXPECT_EQ(count.count(), 1);
    first.evaluate(true, false);
    EXPECT_EQ(count.count(), 0);
    count.add(-1);
    EXPECT_EQ(count.count(), 0);

    EXPECT_EQ(scrollEdges(1, 0, 100), (ScrollEdges{false, true}));
    EXPECT_EQ(scrollEdges(1.5, 0, 100), (ScrollEdges{true, true}));
    EXPECT_EQ(scrollEdges(99, 0, 100), (ScrollEdges{true, false}));
    EXPECT_FALSE(heroScrolledAway(60, 100));
    EXPECT_TRUE(heroScrolledAway(60.5, 100));
}

TEST(RememberedScrollView, ComingBackWithTheSameKeyRestoresTheOffsetAnotherKeyStartsAtTop)
{
    const QByteArray qml = R"(
        import QtQuick
        import Ostrel.Behaviours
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

} // namespace

namespace {

TEST(IdleDismissWrapper, ExpiresAfterEightSecondsUnlessAKeyCancelsItForGood)
{
    for (const bool press : {false, true}) {
        FakeClock clock;
        FakeScheduler scheduler(clock);
        test::QmlHarness harness;
        DesignContext::of(&harness.engine())->useTime(clock, scheduler);
        const QByteArray qml = R"(
            import QtQuick
            import Ostrel.Behaviours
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

} // namespace
