/*
 * Tests the plain C++ rules directly and the QML types through a harness that loads a small inline
 * document. Cases about deadlines hand a FakeClock and a FakeScheduler built on it to the code, so
 * they can step to either side of a limit without waiting. Cases about animation or focus run in
 * real time and poll with QTest::qWaitFor for at most two or three seconds. Tests build their own
 * objects, but remembered scroll offsets outlive a harness and FrameUtilities is one shared
 * instance, so those two reach state beyond their locals.
 */
#include "behaviours/engagement_keeper.h"
#include "behaviours/frame_utilities.h"
#include "behaviours/sorting_rules_editor.h"
#include "behaviours/version_label.h"
#include "clock/fake_clock.h"
#include "design_context.h"
#include "support/qml_harness.h"
#include "tv_background_registries.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QtTest/QTest>

using namespace ostrel;

namespace {

// Walks one keeper through three phases on the same fake time: a lone activity that is too old, a
// pair that is just young enough, then disabling and enabling. Each phase starts from the state
// the previous one left, so their order matters.
TEST(EngagementKeeper, PingsOnlyForActivityUnderFiveMinutesOldAndRestsWhenDisabled)
{
    FakeClock clock;
    FakeScheduler scheduler(clock);
    int pings = 0;
    // The keeper holds references to the clock and the scheduler, and its ping refers to the
    // counter, so all three are declared before it and destroyed after it.
    EngagementKeeper keeper(clock, scheduler, [&pings] { ++pings; });

    // Activity exactly 5 minutes before the timer fires: no ping, the keeper rests.
    keeper.activity();
    EXPECT_TRUE(keeper.armed());
    // 300,000 ms is EngagementKeeper::period, so the timer fires within this advance. The age
    // limit is strict: an age equal to the period counts as idle.
    scheduler.advance(Millis(300000));
    EXPECT_EQ(pings, 0);
    EXPECT_FALSE(keeper.armed());

    // One microsecond later: 299,999,999 µs old when it fires, so it pings and re-arms.
    keeper.activity();
    // Moves the second activity to 1 µs after the one that armed the timer, which must keep its
    // first deadline. Armed at 300,000,000 µs it fires at 600,000,000, when the activity at
    // 300,000,001 is 299,999,999 old. If the second activity restarted the timer, the age would be
    // a full period again and no ping would come.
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

// Checks that registrations change the shared count only when their own state changes, then the
// limits of the two scroll helpers declared beside them.
TEST(TopBarCount, TwoShellsCountTwoHidingOneCountsOneAndNeverBelowZero)
{
    TopBarCount count;
    // A registration keeps a plain pointer to the count and releases itself in its destructor, so
    // the count must be declared first to be destroyed last.
    TopBarRegistration first(&count);
    TopBarRegistration second(&count);
    first.evaluate(true, true);
    second.evaluate(true, true);
    // Repeats a state that already holds. A registered shell must not add itself again, or the
    // count would be 3.
    first.evaluate(true, true);
    EXPECT_EQ(count.count(), 2);
    second.evaluate(false, true);
    EXPECT_EQ(count.count(), 1);
    // Being registered takes both conditions, so leaving the stage gives the place back even
    // though the bar is still shown.
    first.evaluate(true, false);
    EXPECT_EQ(count.count(), 0);
    // Takes one away from an empty count: max(0, 0 - 1) stays 0.
    count.add(-1);
    EXPECT_EQ(count.count(), 0);

    // Over the extent 0 to 100, position 1 is not yet more than 1 pixel from the start, while 1.5
    // is. Position 99 leaves exactly 1 pixel at the end, which is too little to scroll forward.
    EXPECT_EQ(scrollEdges(1, 0, 100), (ScrollEdges{false, true}));
    EXPECT_EQ(scrollEdges(1.5, 0, 100), (ScrollEdges{true, true}));
    EXPECT_EQ(scrollEdges(99, 0, 100), (ScrollEdges{true, false}));
    // 60 is exactly 60 % of 100 and the comparison is strict, so the hero still counts as in view;
    // 60.5 is past it.
    EXPECT_FALSE(heroScrolledAway(60, 100));
    EXPECT_TRUE(heroScrolledAway(60.5, 100));
}

// Each block has a harness of its own, destroyed at its closing brace. An offset that shows up in
// the next block must therefore have been kept outside the view, under its offsetKey.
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
        // The content is 1000 high in a view of 100, so offsets run from 0 to 900 and 340 is a
        // position the view can really hold.
        harness.root()->setProperty("contentY", 340);
        // The offset has to be recorded by the time this block ends, because the view goes away
        // with its harness.
        harness.settle();
    }
    {
        test::QmlHarness harness;
        ASSERT_TRUE(harness.loadData(qml, {{QStringLiteral("offsetKey"), QStringLiteral("rows")}}, QSize(200, 100)));
        EXPECT_EQ(harness.root()->property("contentY").toDouble(), 340);
    }
    {
        // Runs while 340 is still remembered for "rows", so reading 0 here shows that the keys are
        // kept apart.
        test::QmlHarness harness;
        ASSERT_TRUE(harness.loadData(qml, {{QStringLiteral("offsetKey"), QStringLiteral("other")}}, QSize(200, 100)));
        EXPECT_EQ(harness.root()->property("contentY").toDouble(), 0);
    }
}

} // namespace

namespace {

// Runs the same scene twice, without and with a key press, each time with a new clock, scheduler
// and harness so that no timer carries over.
TEST(IdleDismissWrapper, ExpiresAfterEightSecondsUnlessAKeyCancelsItForGood)
{
    for (const bool press : {false, true}) {
        FakeClock clock;
        FakeScheduler scheduler(clock);
        test::QmlHarness harness;
        // Set before the document loads, so that a countdown started while the item is created
        // already runs on the fake scheduler.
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
        // Stops 1 ms short of eight seconds, so the key of the second pass arrives at the last
        // moment that can still cancel the expiry.
        scheduler.advance(Millis(7999));
        if (press)
            harness.sendKey(Qt::Key_Down);
        scheduler.advance(Millis(1));
        EXPECT_EQ(harness.root()->property("expiries").toInt(), press ? 0 : 1) << press;
        // A further minute proves two things: the expiry does not repeat, and the key ended the
        // countdown instead of starting another eight seconds.
        scheduler.advance(Millis(60000));
        EXPECT_EQ(harness.root()->property("expiries").toInt(), press ? 0 : 1) << press;
    }
}

} // namespace

namespace {

// Checks the title text just before and exactly at the 600 ms limit, for a logo that is absent,
// awaited or failing to load.
TEST(TitleLogo, WithoutALogoTheTitleShowsAtOnceOrAfter600msWhenTheLogoIsAwaited)
{
    // The last three flags are the expected visibility of the text after 0, 599 and 600 ms of fake
    // time.
    struct Case {
        bool wait;
        const char* logo;
        bool textAt0;
        bool textAt599;
        bool textAt600;
    } cases[] = {
        {false, "", true, true, true},
        {true, "", false, false, true},
        // A logo that cannot load falls back to the text.
        {true, "file:///nonexistent/logo.png", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.logo) + (c.wait ? " waiting" : ""));
        FakeClock clock;
        FakeScheduler scheduler(clock);
        test::QmlHarness harness;
        DesignContext::of(&harness.engine())->useTime(clock, scheduler);
        ASSERT_TRUE(harness.loadData(R"(
            import QtQuick
            import Ostrel.Behaviours
            TitleLogo { width: 400; height: 80; title: "The Long Title" })",
                                     {{"waitForLogo", c.wait}, {"source", QString::fromLatin1(c.logo)}},
                                     QSize(400, 80)))
            << harness.errors().toStdString();
        auto* text = harness.find<QQuickItem>(QStringLiteral("title-logo:text"));
        ASSERT_TRUE(text);
        // True only for the row that names a logo file. Its failure is awaited in real time, which
        // does not move the fake scheduler, so the check that follows still happens at 0 ms.
        if (*c.logo)
            ASSERT_TRUE(QTest::qWaitFor([&] { return text->isVisible(); }, 2000));
        EXPECT_EQ(text->isVisible(), c.textAt0);
        scheduler.advance(Millis(599));
        EXPECT_EQ(text->isVisible(), c.textAt599);
        scheduler.advance(Millis(1));
        EXPECT_EQ(text->isVisible(), c.textAt600);
        // A new title waits again.
        if (c.wait && !*c.logo) {
            // The text is visible here because the first wait has run out. It must hide at once
            // and take a full 600 ms again, so the finished wait may not count for the new title.
            harness.root()->setProperty("title", QStringLiteral("Another"));
            EXPECT_FALSE(text->isVisible());
            scheduler.advance(Millis(600));
            EXPECT_TRUE(text->isVisible());
        }
    }
}

// Loads one scene twice, with root.reduce bound to FocusMotion.reduceMotion. The passes differ
// only in how the row gets to full reveal; the end values of all three behaviours must be the
// same.
TEST(RevealBehaviours, RowsEntrancesAndFocusEmphasisRunOnlyWhenMotionIsAllowed)
{
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduced motion" : "motion");
        test::QmlHarness harness;
        ASSERT_TRUE(harness.loadData(R"(
            import QtQuick
            import Ostrel.Behaviours
            import Ostrel.Design.Focus
            Item {
                id: root
                property bool reduce: false
                property alias row: row
                property alias entrance: entrance
                property alias emphasis: emphasis
                property QtObject page: QtObject { property real progress: 0.5; property bool moving: true }
                Binding { target: FocusMotion; property: "reduceMotion"; value: root.reduce }
                HomeRow { id: row }
                RouteEntrance { id: entrance; routePage: root.page }
                Item { id: target; objectName: "target"; focus: true }
                FocusEmphasis { id: emphasis; node: target }
            })",
                                     {{"reduce", reduce}}, QSize(100, 100)))
            << harness.errors().toStdString();
        QObject* root = harness.root();
        // The root's alias properties make the objects reachable from here. They belong to this
        // pass's harness, so the pointers are not valid beyond it.
        auto* row = root->property("row").value<QObject*>();
        auto* entrance = root->property("entrance").value<QObject*>();
        auto* emphasis = root->property("emphasis").value<QObject*>();
        auto* page = root->property("page").value<QObject*>();

        // The row reveals itself: animated from 0, or shown at once.
        row->setProperty("revealed", true);
        // The next check must land while the reveal is still running. A longer wait could let the
        // animation reach 1.0 and fail the pass with motion.
        harness.settle();
        if (reduce)
            EXPECT_EQ(row->property("reveal").toDouble(), 1.0);
        else
            EXPECT_LT(row->property("reveal").toDouble(), 1.0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return row->property("reveal").toDouble() == 1.0; }, 2000));

        // The entrance waits for the route to come in.
        harness.settle(50);
        EXPECT_FALSE(entrance->property("started").toBool());
        // The page starts at progress 0.5 and moving. Both properties get their arrived values
        // before the next check, so the test does not tell which of them lets the entrance start.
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

// Follows one editor through edit, save and outside change. Each step relies on the dirty state
// left by the one before.
TEST(SortingRulesEditor, EditsStayUntilTheirOwnSaveComesBackAndRulesWithoutValueStoreOnlyTheCriterion)
{
    SortingRulesEditor editor;
    const QVariantList saved{QVariantMap{{"criterion", "language"}, {"value", "fr"}},
                             QVariantMap{{"criterion", "quality"}, {"value", "1080p"}}};
    editor.setSavedRules(saved);
    EXPECT_EQ(editor.rules(), saved);
    EXPECT_FALSE(editor.dirty());

    // Takes the rule at index 1 to index 0, giving quality, language. The rule added next goes to
    // the end and has no value, so its JSON entry has no "value" key either.
    editor.move(1, 0);
    editor.add(QVariantMap{{"criterion", "confidence"}});
    EXPECT_TRUE(editor.dirty());
    const QString json = editor.toJson();
    EXPECT_EQ(json, QStringLiteral(R"([{"criterion":"quality","value":"1080p"},{"criterion":"language","value":"fr"},)"
                                   R"({"criterion":"confidence"}])"));
    // The editor's own save comes back: the copy stays, the dirty flag clears.
    const QVariantList edited = editor.rules();
    // The incoming list equals the working copy, so the dirty flag can clear without any rule
    // changing.
    editor.setSavedRules(edited);
    EXPECT_FALSE(editor.dirty());
    EXPECT_EQ(editor.rules(), edited);
    // Rules saved elsewhere replace a clean copy.
    editor.setSavedRules(saved);
    EXPECT_EQ(editor.rules(), saved);
    // Unknown criteria are not taken.
    editor.add(QVariantMap{{"criterion", "colour"}});
    EXPECT_EQ(editor.rules(), saved);
}

// What follows the plus sign becomes the build in brackets. A blank build is dropped with its
// brackets, and an empty version gives an empty label instead of a lone "v".
TEST(VersionLabel, VersionWithItsBuildOrAlone)
{
    EXPECT_EQ(versionLabelText(QStringLiteral("1.4.0+57")), QStringLiteral("v1.4.0 (57)"));
    EXPECT_EQ(versionLabelText(QStringLiteral("1.4.0+ ")), QStringLiteral("v1.4.0"));
    EXPECT_EQ(versionLabelText(QStringLiteral("1.4.0")), QStringLiteral("v1.4.0"));
    EXPECT_EQ(versionLabelText(QString()), QString());
}

} // namespace

namespace {

TEST(FocusBehaviours, HighlightFollowsKeysAndTouchAndTheUpdateDialogTakesFocusBack)
{
    test::QmlHarness harness;
    ASSERT_TRUE(harness.loadData(R"(
        import QtQuick
        import Ostrel.Behaviours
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
    // The temporary touch sequence sends its event when it is destroyed at the end of the
    // statement, so the press and the release reach the window as two events in this order.
    QTest::touchEvent(harness.window(), touch).press(0, QPoint(20, 20));
    QTest::touchEvent(harness.window(), touch).release(0, QPoint(20, 20));
    harness.settle();
    EXPECT_FALSE(highlight->property("keyboardHighlight").toBool());
    harness.sendKey(Qt::Key_Down);
    EXPECT_TRUE(highlight->property("keyboardHighlight").toBool());

    auto* inside = harness.find<QQuickItem>(QStringLiteral("inside"));
    auto* outside = harness.find<QQuickItem>(QStringLiteral("outside"));
    inside->forceActiveFocus();
    // Confirms that the scope's item held the focus first, so the wait at the end observes focus
    // coming back and not arriving for the first time.
    ASSERT_TRUE(inside->hasActiveFocus());
    outside->forceActiveFocus();
    // Polled because the focus may return only after the call that moved it outside has finished.
    EXPECT_TRUE(QTest::qWaitFor([&] { return inside->hasActiveFocus(); }, 2000));
}

} // namespace

namespace {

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
    // Gives a wrongly started scroll time to move the list before the offset is checked.
    harness.settle(50);
    EXPECT_EQ(list->property("contentY").toDouble(), 0);
    row->forceActiveFocus();
    utilities.revealFocusedItem(row);
    // The row spans 1500 to 1540 and the view is 100 high, so the row is fully in view from offset
    // 1540 - 100 = 1440.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->property("contentY").toDouble() >= 1440; }, 3000))
        << list->property("contentY").toDouble();

    utilities.scrollToTopAndRefresh(list, hero);
    EXPECT_TRUE(utilities.scrollingToTop(list));
    // Asked again while it runs: nothing more.
    utilities.scrollToTopAndRefresh(list, hero);
    // Focus on the hero is the last step of the sequence. Once it is seen, the list must already
    // be at 0 and the running flag cleared, so the next two checks do not wait.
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

// The strip is given a page as its backdropOwner, and its offset is looked up in the registry by
// that page, not by the strip.
TEST(SeasonStrip, ItsOffsetIsKeptWithThePagesBackdropEntry)
{
    test::QmlHarness harness;
    ASSERT_TRUE(harness.loadData(R"(
        import QtQuick
        import Ostrel.Design
        import Ostrel.Behaviours
        Item {
            id: root
            property alias registry: registry
            property alias page: page
            KeyedAnimationRegistry { id: registry }
            TvShellScope.backdrop: registry
            QtObject { id: page }
            SeasonStrip {
                objectName: "strip"
                width: 200; height: 100
                backdropOwner: page
                model: 50
                delegate: Item { width: 200; height: 40 }
            }
        })",
                                 {}, QSize(200, 100)))
        << harness.errors().toStdString();
    auto* registry = harness.root()->property("registry").value<KeyedAnimationRegistry*>();
    auto* page = harness.root()->property("page").value<QObject*>();
    ASSERT_TRUE(registry && page);
    // Fifty rows of 40 make 2000 of content in a view of 100, so 240 is well inside the range.
    harness.find<QQuickItem>(QStringLiteral("strip"))->setProperty("contentY", 240);
    // Read straight after the change with no settling, so the strip has to pass its offset on as
    // contentY changes.
    EXPECT_EQ(registry->scrollOffsetOf(page)->value(), 240);
}

} // namespace
