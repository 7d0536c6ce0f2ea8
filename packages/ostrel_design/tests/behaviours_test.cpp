// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "clock/fake_clock.h"
#include "design_context.h"
#include "frame_utilities.h"
#include "support/qml_harness.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest/QTest>

using namespace ostrel;

namespace {

// Loads small QML snippets through a harness and checks behaviour that depends on time or on
// earlier state: remembered scroll offsets, idle expiry, the eased way back to the top of a list
// and the cross-fade of a backdrop. Each test sets properties or sends keys, lets time pass, then
// reads the QML properties back. The idle test runs on a fake clock and scheduler, while the
// others let the harness or the Qt event loop run for a while. The remembered offsets outlive a
// harness, so the blocks of the scroll test build on one another and must keep their order.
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
        // The harness ends with this block, so the offset found by the next one cannot come from
        // the view itself. 340 is within reach, as content of 1000 in a view of 100 scrolls up to
        // 900.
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
    // Content that comes in parts: the view follows it down to where it was left, unless the
    // user moves it first.
    for (const bool moved : {false, true}) {
        // The pass without a move has to run first: it ends at 340 again, which the second pass
        // needs as its remembered offset. The pass with a move ends at 120.
        SCOPED_TRACE(moved);
        test::QmlHarness harness;
        // The replacement edits its array in place, so it works on a copy and leaves the text
        // whole for the second pass.
        ASSERT_TRUE(harness.loadData(QByteArray(qml).replace("contentHeight: 1000", "contentHeight: 0"),
                                     {{QStringLiteral("offsetKey"), QStringLiteral("rows")}}, QSize(200, 100)));
        QObject* view = harness.root();
        EXPECT_EQ(view->property("contentY").toDouble(), 0);
        view->setProperty("contentHeight", 300);
        harness.settle();
        // Content of 300 in a view of 100 scrolls no further than 200, so the view waits there,
        // short of the remembered 340, until more content arrives.
        EXPECT_EQ(view->property("contentY").toDouble(), 200);
        if (moved)
            view->setProperty("contentY", 120);
        view->setProperty("contentHeight", 1000);
        harness.settle();
        EXPECT_EQ(view->property("contentY").toDouble(), moved ? 120 : 340);
    }
}

TEST(IdleDismissWrapper, ExpiresAfterEightSecondsUnlessAKeyCancelsItForGood)
{
    for (const bool press : {false, true}) {
        // The clock and the scheduler are declared before the harness so that they outlive the QML
        // objects that use them.
        FakeClock clock;
        FakeScheduler scheduler(clock);
        test::QmlHarness harness;
        // The fake time has to be in place before the page loads, because the wrapper starts
        // counting once it is built.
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
        // One millisecond short of the eight seconds. The key goes in at this last moment, and the
        // step of 1 ms below then reaches exactly 8000.
        scheduler.advance(Millis(7999));
        if (press)
            harness.sendKey(Qt::Key_Down);
        scheduler.advance(Millis(1));
        EXPECT_EQ(harness.root()->property("expiries").toInt(), press ? 0 : 1) << press;
        // A further minute shows both halves of the rule: an expiry does not repeat, and a
        // cancelled wrapper does not start counting again.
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
    // The row has no focus yet, so the request is dropped and the list stays where it is.
    EXPECT_EQ(list->property("contentY").toDouble(), 0);
    row->forceActiveFocus();
    utilities.revealFocusedItem(row);
    // The row spans 1500 to 1540 and the list is 100 tall, so 1440 is the smallest offset that
    // shows the whole row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->property("contentY").toDouble() >= 1440; }, 3000))
        << list->property("contentY").toDouble();

    // The list eases up first and the hero takes the focus at the end, so the call returns while
    // the scroll is still running.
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

namespace {

// The backdrop has two slots and fades one in over the other. The image key, not the address,
// decides whether a picture is new.
TEST(AmbientBackdrop, ANewPictureCrossFadesIn420MsOverTheOldAndAnotherAddressUnderTheSameIdChangesNothing)
{
    QTemporaryDir dir;
    QStringList addresses;
    for (const QColor& colour : {QColor(120, 40, 30), QColor(30, 60, 140)}) {
        QImage art(160, 90, QImage::Format_RGB32);
        art.fill(colour);
        // The list's size numbers the files, giving art0.png and art1.png, so the two addresses
        // differ.
        const QString path = dir.filePath(QStringLiteral("art%1.png").arg(addresses.size()));
        ASSERT_TRUE(art.save(path));
        addresses << QUrl::fromLocalFile(path).toString();
    }
    test::QmlHarness harness;
    ASSERT_TRUE(harness.loadData(R"(
        import QtQuick
        import Ostrel.Design
        AmbientBackdrop { width: 320; height: 180 })",
                                 {{"source", addresses.at(0)}, {"imageKey", "film:1"}}, QSize(320, 180)))
        << harness.errors().toStdString();
    QObject* ambient = harness.root();
    // Finds the slot by the address it holds, since which of the two is in use is the backdrop's
    // own choice. Gives null when neither holds the address.
    const auto slotShowing = [&](const QString& address) -> QQuickItem* {
        for (const char* name : {"ambient:0", "ambient:1"}) {
            auto* slot = harness.find<QQuickItem>(QString::fromLatin1(name));
            if (slot && slot->property("source").toUrl().toString() == address)
                return slot;
        }
        return nullptr;
    };
    harness.settle(600);
    QQuickItem* first = slotShowing(addresses.at(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->opacity(), 1.0);
    EXPECT_EQ(ambient->property("key").toString(), QStringLiteral("film:1"));

    // The key changes before the source. The other way round, the new address would first arrive
    // under the old key and count as the same picture.
    ambient->setProperty("imageKey", QStringLiteral("film:2"));
    ambient->setProperty("source", addresses.at(1));
    // 200 ms is about halfway through the 420 ms fade, so both pictures are partly visible. The
    // 400 ms further down bring the total to 600, well past its end.
    harness.settle(200);
    QQuickItem* second = slotShowing(addresses.at(1));
    ASSERT_TRUE(second);
    EXPECT_GT(second->opacity(), 0.0);
    EXPECT_LT(second->opacity(), 1.0);
    EXPECT_GT(first->opacity(), 0.0);
    harness.settle(400);
    EXPECT_EQ(second->opacity(), 1.0);
    EXPECT_EQ(first->opacity(), 0.0);

    // Another address of the same picture: nothing moves.
    const int slot = ambient->property("slot").toInt();
    // The key is still film:2, so the changed address must neither switch slots nor start a fade.
    ambient->setProperty("source", addresses.at(1) + QStringLiteral("?w=1280"));
    harness.settle(100);
    EXPECT_EQ(ambient->property("slot").toInt(), slot);
    EXPECT_EQ(second->opacity(), 1.0);

    // No picture: the last one fades out.
    ambient->setProperty("imageKey", QString());
    ambient->setProperty("source", QString());
    harness.settle(600);
    // An empty key is reported under a name of its own, so having no picture counts as a change
    // like any other.
    EXPECT_EQ(ambient->property("key").toString(), QStringLiteral("ambient:none"));
    EXPECT_EQ(second->opacity(), 0.0);
}

} // namespace
