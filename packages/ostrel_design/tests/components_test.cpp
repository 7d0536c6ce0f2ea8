// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// State panels, loaders and interaction primitives loaded in an offscreen window and driven by
// keys and the pointer.

#include "cubic_curve.h"
#include "design_test_support.h"
#include "design_text.h"
#include "design_theme.h"
#include "focus/focus_regions.h"
#include "focus/tv_focus_shell.h"
#include "interaction_sets.h"
#include "page_insets.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

namespace ostrel {
namespace {

using namespace std::chrono_literals;

// Loads pieces of QML into a window, works them with clicks, keys and property changes, and checks
// what they show and report. The fixture wraps each snippet in a root item with a log; handlers in
// the snippet add words to it, and a test compares the whole list, so a missing, repeated or
// unwanted call shows up as well as a wrong one. A test that needs a certain surface, language or
// motion setting from the start sets it on the theme before loading. The last two tests use plain
// C++ objects without a window and count their signals.
class Components : public ::testing::Test {
protected:
    // The body goes inside the root item, so a snippet can declare properties and functions on the
    // root as well as children. The log is replaced by a longer copy on each note, because pushing
    // into the array would not tell QML that the property had changed. Loading again gives a new
    // root with an empty log.
    void load(const QByteArray& body, QSize size = {900, 900})
    {
        const QByteArray qml = "import QtQuick\nimport Ostrel.Design\nimport Ostrel.Design.Focus\nItem {\n id: root\n "
                               "property var log: []\n"
                               " function note(t) { log = log.concat([t]) }\n" +
                               body + "\n}\n";
        ASSERT_TRUE(h.qml.loadData(qml, {}, size)) << h.qml.errors().toStdString();
        h.advance(50ms);
    }
    QQuickItem* find(const char* name) const { return h.qml.find(QString::fromLatin1(name)); }
    QStringList log() const { return h.qml.root()->property("log").toStringList(); }
    // Sends a real mouse event to the window at the item's centre instead of calling a handler. A
    // disabled item or one covered by another is therefore passed over just as it would be for a
    // user.
    void click(QQuickItem* item)
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(h.qml.window(), Qt::LeftButton, {}, centre.toPoint());
        h.qml.settle();
    }

    // GoogleTest builds a new fixture for each test, so theme changes made in one do not carry
    // over to the next.
    test::DesignHarness h;
};

TEST_F(Components, CompactPanelShowsOnlyItsPrimaryActionAndNoAreaWithoutOne)
{
    load(R"(
        Column {
            StatePanel {
                width: 320; height: 300; density: "compact"; title: "Nothing"
                primaryAction: ({ label: "Retry", key: "c:primary", handler: () => root.note("retry") })
                actions: [({ label: "Other", key: "c:other" })]
            }
            StatePanel { objectName: "bare"; width: 320; height: 300; density: "compact"; title: "Empty" }
            StatePanel {
                width: 320; height: 200; density: "banner"; heightBounded: false; title: "Banner"
                actions: [({ label: "One", key: "b:one" }), ({ label: "Two", key: "b:two" })]
            }
        }
    )");
    ASSERT_NE(find("c:primary"), nullptr);
    // The compact panel drops its extra actions, while the banner panel below shows both of its
    // own, so the limit belongs to the density and not to the list.
    EXPECT_EQ(find("c:other"), nullptr);
    EXPECT_NE(find("b:one"), nullptr);
    EXPECT_NE(find("b:two"), nullptr);
    QQuickItem* bare = find("bare");
    ASSERT_NE(bare, nullptr);
    // Several panels on the page have an actions area of this name, so the search starts at the
    // bare panel. The area exists even without actions and must be hidden, not absent.
    auto* bareActions = bare->findChild<QQuickItem*>(QStringLiteral("state-panel:actions"));
    ASSERT_NE(bareActions, nullptr);
    EXPECT_FALSE(bareActions->isVisible());

    click(find("c:primary"));
    EXPECT_EQ(log(), QStringList{"retry"});
}

TEST_F(Components, APanelHiddenWithItsPageShowsItsActionsAgainWhenThePageComesBack)
{
    load(R"(
        Item {
            objectName: "page"
            width: 1280; height: 900
            Column {
                StatePanel {
                    width: 600; height: 400; title: "Settings"
                    primaryAction: ({ label: "Sources", key: "p:primary" })
                }
                StatePanel {
                    width: 600; height: 200; density: "section"; heightBounded: false; title: "Section"
                    primaryAction: ({ label: "Fix", key: "s:primary" })
                }
                StatePanel {
                    width: 600; height: 200; density: "banner"; heightBounded: false; title: "Banner"
                    primaryAction: ({ label: "Go", key: "b:primary" })
                }
            }
        }
    )");
    QQuickItem* page = find("page");
    ASSERT_NE(page, nullptr);
    // A page covered by another one is hidden, then shown again when the other one goes.
    page->setVisible(false);
    h.qml.settle();
    page->setVisible(true);
    h.qml.settle();
    // Visibility here includes that of the parents, so a button under a container that stayed
    // hidden fails. The height check catches one that is visible but was left collapsed to
    // nothing.
    for (const char* key : {"p:primary", "s:primary", "b:primary"}) {
        QQuickItem* button = find(key);
        ASSERT_NE(button, nullptr) << key;
        EXPECT_TRUE(button->isVisible()) << key;
        EXPECT_GT(button->height(), 0) << key;
    }
}

TEST_F(Components, PagePanelIsTightBelow620AndItsTvPrimaryActionTakesFocus)
{
    // The surface comes first because the autofocus checked below is decided for TV.
    h.context().theme()->setSurface(QStringLiteral("tv"));
    load(R"(
        Row {
            StatePanel {
                objectName: "page"; width: 440; height: 600; title: "No channels"
                message: "Add a source."
                primaryAction: ({ label: "Add", key: "p:primary", focusId: "live:add-source", region: "tv-page" })
            }
            StatePanel {
                objectName: "section"; width: 440; density: "section"; heightBounded: false; title: "Section"
                primaryAction: ({ label: "Fix", key: "s:primary", focusId: "s:fix" })
            }
        }
    )");
    h.advance(50ms);
    QQuickItem* page = find("page");
    ASSERT_NE(page, nullptr);
    // The panel is 600 high, under the limit of 620 at which the roomy layout begins.
    EXPECT_TRUE(page->property("tight").toBool());
    auto* icon = page->findChild<QQuickItem*>(QStringLiteral("state-panel:icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width(), 30);
    auto* card = page->findChild<QQuickItem*>(QStringLiteral("state-panel:card"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->property("pad").toDouble(), 16);

    // A phone-wide page keeps a gutter on both sides of the card.
    const qreal roomyWidth = page->width();
    page->setWidth(360);
    h.qml.settle();
    // 360 less a gutter of 16 on each side leaves 328 for the card.
    EXPECT_EQ(card->x(), 16);
    EXPECT_EQ(card->width(), 328);
    // The width goes back to 440 so that the height is the only thing that differs in the last
    // check.
    page->setWidth(roomyWidth);
    h.qml.settle();

    QQuickItem* primary = find("p:primary");
    ASSERT_NE(primary, nullptr);
    EXPECT_TRUE(primary->property("autofocus").toBool());
    EXPECT_TRUE(primary->hasActiveFocus());
    QQuickItem* sectionPrimary = find("s:primary");
    ASSERT_NE(sectionPrimary, nullptr);
    // Both panels give their action a focus id, but only the one filling a page claims the focus.
    // A section sits among other content and must not pull the focus to itself.
    EXPECT_FALSE(sectionPrimary->property("autofocus").toBool());

    // Taller than 620: the roomy card.
    page->setHeight(700);
    h.qml.settle();
    EXPECT_FALSE(page->property("tight").toBool());
    EXPECT_EQ(icon->width(), 40);
}

TEST_F(Components, DetailsOpenAndCloseAtOnceWithReduceMotion)
{
    h.context().theme()->setReduceMotion(true);
    load(R"(
        StatePanel {
            width: 520; height: 700; title: "Failed"; tone: "error"; details: "HTTP 502 from the panel"
        }
    )");
    QQuickItem* header = find("state:details");
    QQuickItem* box = find("state:details-box");
    ASSERT_TRUE(header && box);
    // The box exists while closed and is only flat, so its height tells the states apart.
    EXPECT_EQ(box->height(), 0);
    header->forceActiveFocus();
    h.qml.sendKey(Qt::Key_Return);
    // The height is read straight after the key without letting time pass, which is what shows
    // that the box opened without an animation.
    EXPECT_GT(box->height(), 20);
    h.qml.sendKey(Qt::Key_Return);
    EXPECT_EQ(box->height(), 0);
    // With motion the box grows over 240 ms.
    h.context().theme()->setReduceMotion(false);
    h.qml.settle();
    h.qml.sendKey(Qt::Key_Return);
    // Right after the key only a few of the 240 ms have gone by, so the box is still nearly flat.
    EXPECT_LT(box->height(), 20);
}

TEST_F(Components, BackButtonRunsItsHandlerAndIsInertWithoutOne)
{
    load(R"(
        Row {
            BackButtonControl { objectName: "live"; label: "Settings"; onClicked: root.note("back") }
            BackButtonControl { objectName: "dead"; label: ""; enabled: false }
        }
    )");
    QQuickItem* live = find("live");
    QQuickItem* dead = find("dead");
    ASSERT_TRUE(live && dead);
    EXPECT_DOUBLE_EQ(dead->opacity(), 0.4);
    EXPECT_FALSE(dead->isEnabled());
    // The click lands on the disabled button and must leave the log empty. It comes before the
    // click on the live one so that the log can only hold a mistake at this point.
    click(dead);
    EXPECT_TRUE(log().isEmpty());
    click(live);
    // The pointer was used last, so giving the button focus in code must not bring up the ring.
    live->forceActiveFocus();
    h.qml.settle();
    // The ring is the keyboard's: focus after a click leaves it off, a key turns it on.
    QQuickItem* ring = live->findChild<QQuickItem*>(QStringLiteral("focus-ring"));
    ASSERT_TRUE(ring);
    EXPECT_FALSE(ring->isVisible());
    h.qml.sendKey(Qt::Key_Return);
    EXPECT_EQ(log(), (QStringList{"back", "back"}));
    EXPECT_DOUBLE_EQ(live->opacity(), 1);
    EXPECT_TRUE(ring->isVisible());
    // The ring stands 2.5 outside the button on every side, so 49 is 44 + 2 × 2.5, and its radius
    // of 24.5 is the round button's 22 plus the same 2.5.
    EXPECT_EQ(ring->mapRectToItem(live, ring->boundingRect()), QRectF(-2.5, -2.5, 49, 49));
    EXPECT_DOUBLE_EQ(ring->property("radius").toReal(), 24.5);
}

// The ring stands outside the content's edge, following its corners 2.5 further out, or on
// the edge itself when drawn inside; unfocused it draws nothing.
TEST_F(Components, AFocusRingFramesItsContentOutsideOrInsideItsEdge)
{
    load(R"(
        Row {
            spacing: 20
            FocusRing { objectName: "outside"; focused: true; radius: 10; width: 60; height: 36 }
            FocusRing { objectName: "inside"; focused: true; inside: true; radius: 10; width: 60; height: 36 }
            FocusRing { objectName: "square"; focused: true; width: 60; height: 36 }
            FocusRing { objectName: "idle"; radius: 10; width: 60; height: 36 }
        }
    )");
    // Drawn outside, the ring measures 60 + 5 by 36 + 5 and its radius grows from 10 to 12.5. A
    // square content keeps a radius of 0 instead of gaining 2.5, so its ring stays square. The
    // idle ring has its full geometry and is merely hidden.
    struct Case {
        const char* name;
        QRectF rect;
        qreal radius;
        bool shown;
    };
    for (const Case& c :
         {Case{"outside", QRectF(-2.5, -2.5, 65, 41), 12.5, true}, Case{"inside", QRectF(0, 0, 60, 36), 10, true},
          Case{"square", QRectF(-2.5, -2.5, 65, 41), 0, true}, Case{"idle", QRectF(-2.5, -2.5, 65, 41), 12.5, false}}) {
        SCOPED_TRACE(c.name);
        QQuickItem* frame = find(c.name);
        ASSERT_TRUE(frame);
        // Every frame holds a part of the same name, so the search goes through the frame and not
        // through the page.
        QQuickItem* ring = frame->findChild<QQuickItem*>(QStringLiteral("focus-ring"));
        ASSERT_TRUE(ring);
        EXPECT_EQ(ring->mapRectToItem(frame, ring->boundingRect()), c.rect);
        EXPECT_DOUBLE_EQ(ring->property("radius").toReal(), c.radius);
        EXPECT_EQ(ring->isVisible(), c.shown);
    }
}

// A deferred child shows unless it is pending and not yet revealed; while held back the box is empty.
TEST_F(Components, ADeferredRevealHoldsItsChildOnlyWhilePendingAndNotYetRevealed)
{
    load(R"(
        DeferredReveal {
            objectName: "reveal"
            Rectangle { objectName: "child"; width: 120; height: 40 }
        }
    )");
    // The four rows cover both flags completely. The child is held back in just one of them,
    // pending without revealed.
    struct Case {
        bool pending;
        bool revealed;
        bool shown;
    };
    for (const Case& c :
         {Case{false, false, true}, Case{true, false, false}, Case{true, true, true}, Case{false, true, true}}) {
        SCOPED_TRACE(testing::Message() << "pending " << c.pending << " revealed " << c.revealed);
        QQuickItem* reveal = find("reveal");
        reveal->setProperty("pending", c.pending);
        reveal->setProperty("revealed", c.revealed);
        h.qml.settle();
        EXPECT_EQ(find("child")->isVisible(), c.shown);
        // An implicit size of 0 while held back means the box takes no room in a layout, so
        // nothing around it reserves space for a child that is not shown.
        EXPECT_EQ(reveal->implicitWidth(), c.shown ? 120 : 0);
        EXPECT_EQ(reveal->implicitHeight(), c.shown ? 40 : 0);
    }
}

TEST_F(Components, EntranceShowsAtOnceWhenItsRouteHadArrivedAndFollowsOneThatRuns)
{
    load(R"(
        property RouteAnimation done: RouteAnimation { status: RouteAnimation.Completed; value: 1 }
        property RouteAnimation running: RouteAnimation { status: RouteAnimation.Forward; value: 0.1 }
        EntranceTransition { objectName: "settled"; animation: root.done; startOffset: 24; Rectangle { width: 10; height: 10 } }
        EntranceTransition { objectName: "coming"; animation: root.running; startOffset: 24; Rectangle { width: 10; height: 10 } }
        EntranceTransition { objectName: "own"; startScale: 0.9; Rectangle { width: 10; height: 10 } }
    )");
    QQuickItem* settled = find("settled");
    QQuickItem* coming = find("coming");
    ASSERT_TRUE(settled && coming);
    // The route was already completed when this item was built, so there is nothing left to follow
    // and it starts at its end.
    EXPECT_DOUBLE_EQ(settled->property("eased").toDouble(), 1);
    const double early = coming->property("eased").toDouble();
    // The route stands at 0.1, early enough for the content to be faint, and the blocker keeps the
    // pointer off it until it is clearer.
    EXPECT_LT(early, 0.35);
    EXPECT_TRUE(coming->findChild<QQuickItem*>(QStringLiteral("entrance:blocker"))->isVisible());
    auto* animation = qvariant_cast<RouteAnimation*>(h.qml.root()->property("running"));
    // The test moves the route by hand. The item reaches its end from the value alone, as the
    // status still says Forward.
    animation->setValue(1);
    h.qml.settle();
    EXPECT_DOUBLE_EQ(coming->property("eased").toDouble(), 1);
    EXPECT_FALSE(coming->findChild<QQuickItem*>(QStringLiteral("entrance:blocker"))->isVisible());
    // Without a route the item plays its own entrance, which is still under way after the 50 ms
    // that loading lets pass.
    EXPECT_LT(find("own")->property("eased").toDouble(), 1);
}

TEST_F(Components, EntranceJumpsToItsEndWithReduceMotion)
{
    // Set before loading, because the entrance begins as soon as the item is built.
    h.context().theme()->setReduceMotion(true);
    load(R"(EntranceTransition { objectName: "own"; startOffset: 30; Rectangle { width: 10; height: 10 } })");
    EXPECT_DOUBLE_EQ(find("own")->property("eased").toDouble(), 1);
}

// A page's content that waits for its route: it follows the route's progress from 0.3 to 0.92
// (ease-out cubic) and takes no pointer while faint; built once the route had come in, or with
// no route, it shows plainly, and stays so when the route later moves.
TEST_F(Components, APageFadeInFollowsItsRouteFrom30To92PercentUnlessTheRouteHadArrived)
{
    load(R"(
        property RouteAnimation done: RouteAnimation { status: RouteAnimation.Completed; value: 1 }
        property RouteAnimation running: RouteAnimation { status: RouteAnimation.Forward; value: 0 }
        PageFadeIn { objectName: "settled"; animation: root.done; width: 10; height: 10; Rectangle { objectName: "settled:child"; width: 10; height: 10 } }
        PageFadeIn { objectName: "coming"; animation: root.running; width: 10; height: 10; Rectangle { objectName: "coming:child"; width: 10; height: 10 } }
        PageFadeIn { objectName: "alone"; width: 10; height: 10; Rectangle { width: 10; height: 10 } }
    )");
    QQuickItem* coming = find("coming");
    QQuickItem* settled = find("settled");
    ASSERT_TRUE(coming && settled && find("alone"));
    auto* running = qvariant_cast<RouteAnimation*>(h.qml.root()->property("running"));
    auto* done = qvariant_cast<RouteAnimation*>(h.qml.root()->property("done"));
    // The same easing worked out in C++, so the expected opacities come from the curve and not
    // from copied figures.
    const CubicCurve easeOut{0.215, 0.61, 0.355, 1.0};
    const auto blocked = [](QQuickItem* item) {
        return item->findChild<QQuickItem*>(QStringLiteral("page-fade-in:blocker"))->isVisible();
    };
    // The route's progress p becomes (p - 0.3) / 0.62, held between 0 and 1, before the curve is
    // applied. At 0.61 that is 0.31 / 0.62 = 0.5, the middle of the curve; 0.3 gives 0 and 0.92
    // gives 1, and beyond those the ends hold.
    const struct {
        double progress;
        double opacity;
    } cases[] = {{0, 0},
                 {0.3, 0},
                 {0.45, easeOut.transform(0.15 / 0.62)},
                 {0.61, easeOut.transform(0.5)},
                 {0.8, easeOut.transform(0.5 / 0.62)},
                 {0.92, 1},
                 {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        running->setValue(c.progress);
        h.qml.settle();
        EXPECT_NEAR(coming->property("t").toDouble(), c.opacity, 1e-9);
        // The opacity sits on the item that wraps the child, not on the child, so a page's own
        // opacity settings stay untouched.
        EXPECT_NEAR(find("coming:child")->parentItem()->opacity(), c.opacity, 1e-9);
        // The blocker goes at an opacity of 0.35, not at a given progress. At 0.45 the curve is
        // already past that, so the pointer gets through well before the fade has ended.
        EXPECT_EQ(blocked(coming), c.opacity < 0.35);
    }
    // The page going back takes it along.
    running->setStatus(RouteAnimation::Reverse);
    running->setValue(0.35);
    h.qml.settle();
    EXPECT_NEAR(coming->property("t").toDouble(), easeOut.transform(0.05 / 0.62), 1e-9);
    EXPECT_TRUE(blocked(coming));

    // One was built after its route had come in and the other has no route at all. Both must be
    // plainly visible whatever the running route does.
    for (const char* plain : {"settled", "alone"}) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(find(plain)->property("t").toDouble(), 1.0);
        EXPECT_FALSE(blocked(find(plain)));
    }
    // Shown for good: the route's later moves leave it alone.
    done->setStatus(RouteAnimation::Forward);
    done->setValue(0);
    h.qml.settle();
    EXPECT_EQ(settled->property("t").toDouble(), 1.0);
    EXPECT_EQ(find("settled:child")->parentItem()->opacity(), 1.0);

    // With motion reduced the content shows at once, whatever the route's progress.
    h.context().theme()->setReduceMotion(true);
    running->setValue(0.1);
    h.qml.settle();
    EXPECT_EQ(coming->property("t").toDouble(), 1.0);
    EXPECT_FALSE(blocked(coming));
}

TEST_F(Components, PageHeaderPlacesItsTitleAndBackLabelByTheRoomLeft)
{
    // The spoken name of the back button is checked in French first and then in English on the
    // same page.
    h.context().theme()->setLanguage(QStringLiteral("fr"));
    load(R"(
        Column {
            width: 600
            PageHeader { objectName: "short"; width: 600; title: "Sources"; backLabel: "Réglages" }
            PageHeader {
                objectName: "long"; width: 600; backLabel: "Réglages"
                title: "Une liste de lecture au titre vraiment très long qui ne tient pas sur la ligne du haut"
            }
            PageHeader {
                objectName: "crowded"; width: 600; title: "Sources"
                backLabel: "Une page parente au nom beaucoup trop long pour la moitié de la place"
            }
        }
    )");
    QQuickItem* shortHeader = find("short");
    QQuickItem* longHeader = find("long");
    QQuickItem* crowded = find("crowded");
    ASSERT_TRUE(shortHeader && longHeader && crowded);
    EXPECT_TRUE(shortHeader->property("titleInline").toBool());
    EXPECT_TRUE(shortHeader->property("labelShown").toBool());
    // 52 is the height of a header with everything on one line. The long title moves to a line of
    // its own, which adds more than 20.
    EXPECT_EQ(shortHeader->height(), 52);
    EXPECT_FALSE(longHeader->property("titleInline").toBool());
    EXPECT_GT(longHeader->height(), 52 + 20);
    // The label is dropped when the parent's name needs too much of the row. The button's name
    // keeps it in full, so the destination is still announced.
    EXPECT_FALSE(crowded->property("labelShown").toBool());
    EXPECT_TRUE(crowded->property("backName").toString().startsWith(u"Retour à Une page parente"));
    // The language changes while the page is open, so the name has to be a live binding and not a
    // text set once at load.
    h.context().theme()->setLanguage(QStringLiteral("en"));
    h.qml.settle();
    EXPECT_TRUE(crowded->property("backName").toString().startsWith(u"Back to Une page parente"));
}

TEST_F(Components, CountsAreGroupedByThreeFrom1000)
{
    load(R"(
        Column {
            ContentCountChip { objectName: "small"; label: "Channels"; count: 999 }
            ContentCountChip { objectName: "large"; label: "Channels"; count: 1000 }
        }
    )");
    // Both chips contain a text of this name, so the lookup starts from the chip asked for.
    auto countOf = [&](const char* chip) {
        return find(chip)->findChild<QQuickItem*>(QStringLiteral("count-chip:count"))->property("text").toString();
    };
    EXPECT_EQ(countOf("small"), "999");
    // The separator is U+202F, the narrow no-break space, written as an escape because it cannot
    // be told from an ordinary space in the source. It keeps the number from breaking across two
    // lines.
    EXPECT_EQ(countOf("large"), QStringLiteral("1\u202F000"));
}

TEST_F(Components, DialogActionsConfirmCancelAndTheirFocusChoice)
{
    load(R"(
        Column {
            width: 600
            TvOverlayScope {
                width: 600; height: 80
                DialogActions {
                    objectName: "overlay"; width: 600; confirmLabel: "Delete"; cancelLabel: "Cancel"
                    tone: "destructive"; confirmKey: "o:confirm"; cancelKey: "o:cancel"
                    onConfirmed: root.note("confirm"); onCancelled: root.note("cancel")
                }
            }
            DialogActions {
                objectName: "page"; width: 600; confirmLabel: "Save"; cancelLabel: "Cancel"
                confirmKey: "p:confirm"; cancelKey: "p:cancel"
            }
            DialogActions {
                objectName: "narrow"; width: 120; confirmLabel: "Install now"; cancelLabel: "Remind me later"
                confirmKey: "n:confirm"; cancelKey: "n:cancel"; busy: true
            }
        }
    )");
    QQuickItem* cancel = find("o:cancel");
    QQuickItem* confirm = find("o:confirm");
    ASSERT_TRUE(cancel && confirm);
    // Inside an overlay scope Cancel gets the first focus, so a stray press of Return does not
    // delete anything. The same row on a plain page leaves the focus alone.
    EXPECT_TRUE(cancel->property("autofocus").toBool());
    EXPECT_TRUE(cancel->hasActiveFocus());
    EXPECT_FALSE(find("p:cancel")->property("autofocus").toBool());
    // Cancel stands before confirm, both at the end of the row.
    EXPECT_LT(cancel->x(), confirm->x());
    // The two buttons may differ in height, so Cancel is centred on Confirm: its top lies half the
    // difference lower.
    EXPECT_EQ(cancel->y(), confirm->y() + (confirm->height() - cancel->height()) / 2);
    // The key goes to Cancel because it holds the focus, and the click then goes to Confirm. The
    // log shows that each ran its own handler once.
    h.qml.sendKey(Qt::Key_Return);
    click(confirm);
    EXPECT_EQ(log(), (QStringList{"cancel", "confirm"}));

    // Too narrow: stacked, confirm on top; busy turns both off.
    QQuickItem* narrowConfirm = find("n:confirm");
    QQuickItem* narrowCancel = find("n:cancel");
    // 120 is too little for the two labels side by side, so Cancel drops below Confirm.
    EXPECT_GT(narrowCancel->y(), narrowConfirm->y());
    EXPECT_FALSE(narrowConfirm->isEnabled());
    EXPECT_FALSE(narrowCancel->isEnabled());
}

TEST_F(Components, ChoicesSwitchesAndActionRows)
{
    load(R"(
        Column {
            width: 400
            ChoiceList {
                width: 400; keyPrefix: "lang"; selectedValue: "fr"
                options: [({ value: "", label: "System" }), ({ value: "fr", label: "Français" }), ({ value: "en", label: "English" })]
                onSelected: value => root.note("pick:" + value)
            }
            SettingsSwitchRow { objectName: "switch"; width: 400; title: "Adult content"; value: false; onToggled: v => root.note("switch:" + v) }
            SettingsActionRow { objectName: "busy"; width: 400; title: "Rebuild"; busy: true; onTriggered: root.note("rebuild") }
            SettingsActionRow { objectName: "reset"; width: 400; title: "Reset"; destructive: true; onTriggered: root.note("reset") }
        }
    )");
    // This value is already selected, so the click must not be reported; the log below has no
    // entry for it.
    click(find("lang:option:fr"));
    // An option with an empty value is found under the key ending "none", yet its handler receives
    // the empty value itself, hence the bare "pick:" in the log.
    click(find("lang:option:none"));
    find("lang:option:en")->forceActiveFocus();
    h.qml.sendKey(Qt::Key_Return);
    // The handler receives the value being switched to, true here, as the row starts at false.
    click(find("switch"));
    // A busy row is disabled, so its click leaves no trace in the log.
    click(find("busy"));
    click(find("reset"));
    // Comparing the whole list in order covers the clicks that must do nothing as well as those
    // that must report.
    EXPECT_EQ(log(), (QStringList{"pick:", "pick:en", "switch:true", "reset"}));
    EXPECT_NE(find("busy")->findChild<QQuickItem*>(QStringLiteral("settings-action:busy")), nullptr);
    EXPECT_FALSE(find("busy")->isEnabled());
}

TEST_F(Components, PasswordFieldHidesUntilRevealed)
{
    load(R"(
        DesignTextField {
            objectName: "field"; width: 360; fieldKey: "login:password"; label: "Password"; password: true
            hint: "At least 8 characters"; text: "secret"
        }
    )");
    QQuickItem* input = find("login:password");
    QQuickItem* reveal = find("login:password:reveal");
    ASSERT_TRUE(input && reveal);
    const int passwordMode = 2; // TextInput.Password
    EXPECT_EQ(input->property("echoMode").toInt(), passwordMode);
    EXPECT_EQ(reveal->property("tip").toString(), "Show password");
    click(reveal);
    // 0 is TextInput.Normal, where the text is readable.
    EXPECT_EQ(input->property("echoMode").toInt(), 0);
    EXPECT_EQ(reveal->property("tip").toString(), "Hide password");
    // The tip has to follow both the revealed state and the language, so it is read again after
    // the switch to French.
    h.context().theme()->setLanguage(QStringLiteral("fr"));
    h.qml.settle();
    EXPECT_EQ(reveal->property("tip").toString(), "Masquer le mot de passe");
    EXPECT_EQ(find("login:password:below")->property("text").toString(), "At least 8 characters");
    // The hint and the error share the one line below the field, and an error takes the place of
    // the hint.
    find("field")->setProperty("errorText", QStringLiteral("Wrong password"));
    h.qml.settle();
    EXPECT_EQ(find("login:password:below")->property("text").toString(), "Wrong password");
}

TEST_F(Components, SourceFilterBarChipsAndTheirSelection)
{
    load(R"(
        Column {
            SourceFilterBar { objectName: "empty"; width: 600; allLabel: "All sources" }
            SourceFilterBar {
                objectName: "bar"; width: 600; allLabel: "All sources"; selectedId: "b"
                sources: [({ id: "a", label: "Panel" }), ({ id: "b", label: "Panel" })]
                onSelected: id => { root.note("pick:" + id); selectedId = id }
            }
        }
    )");
    // The chip is looked up among the QObject children first and then with findVisual, since items
    // made from a model need not be QObject children of the bar.
    QQuickItem* all = find("empty")->findChild<QQuickItem*>(QStringLiteral("source_filter_all"));
    if (!all)
        all = test::QmlHarness::findVisual(find("empty"), QStringLiteral("source_filter_all"));
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(all->property("selected").toBool());
    // Without sources the bar still offers its chip for all of them, and with no id chosen that
    // chip is the selected one.
    EXPECT_EQ(find("empty")->property("count").toInt(), 1);

    QQuickItem* bar = find("bar");
    // The two sources share a label on purpose, so only their ids can tell the chips apart.
    QQuickItem* a = test::QmlHarness::findVisual(bar, QStringLiteral("source_filter_a"));
    QQuickItem* b = test::QmlHarness::findVisual(bar, QStringLiteral("source_filter_b"));
    QQuickItem* barAll = test::QmlHarness::findVisual(bar, QStringLiteral("source_filter_all"));
    ASSERT_TRUE(a && b && barAll);
    EXPECT_FALSE(a->property("selected").toBool());
    EXPECT_TRUE(b->property("selected").toBool());
    // The bar reports the id, and the page's handler writes it back to selectedId. The chip lights
    // up through that round trip.
    click(a);
    EXPECT_TRUE(a->property("selected").toBool());
    EXPECT_FALSE(b->property("selected").toBool());
    click(barAll);
    EXPECT_TRUE(barAll->property("selected").toBool());
    // The chip for all sources reports null and not an empty text, which is why the log reads
    // "pick:null".
    EXPECT_EQ(log(), (QStringList{"pick:a", "pick:null"}));
    // An id that is not in the list selects no chip.
    bar->setProperty("selectedId", QStringLiteral("gone"));
    h.qml.settle();
    EXPECT_FALSE(a->property("selected").toBool() || b->property("selected").toBool() ||
                 barAll->property("selected").toBool());
}

TEST_F(Components, WideContentIsLimitedOnlyWhenTheScreensShortSideIsAtLeast600)
{
    const QByteArray body =
        R"(WideContentLimit { objectName: "limit"; width: 1024; Rectangle { width: parent.width; height: 10 } })";
    load(body, {1024, 768});
    // The window's shorter side is 768, so the limit applies and the content gets 720 of the 1024
    // offered.
    EXPECT_EQ(h.qml.find(QStringLiteral("wide-content-limit:box"))->width(), 720);
    // The rule looks at the window, so the other case needs a second harness. At 1024 × 560 the
    // width is unchanged, but the shorter side is under 600 and the content keeps its full 1024.
    test::DesignHarness small;
    ASSERT_TRUE(small.qml.loadData("import QtQuick\nimport Ostrel.Design\nItem {\n" + body + "\n}\n", {}, {1024, 560}));
    small.qml.settle();
    EXPECT_EQ(small.qml.find(QStringLiteral("wide-content-limit:box"))->width(), 1024);
}

TEST_F(Components, NoticeLinesIndicatorsAndTheArrowUpWrapper)
{
    load(R"(
        Column {
            width: 500
            HomeSourceBanner { objectName: "plain"; width: 500; message: "No source configured" }
            HomeSourceBanner { objectName: "action"; width: 500; message: "Offline. Trying again shortly."; actionLabel: "Retry"; onActivated: root.note("retry") }
            HomeSourceBanner { objectName: "centred"; width: 500; centred: true; message: "Check"; actionLabel: "Check" }
            HomeSourceBanner {
                objectName: "long"; width: 300
                message: "A source needs your attention because its playlist could not be read the last three times we tried to refresh it tonight"
            }
            ProgressBarThin { objectName: "over"; width: 100; value: 1.4 }
            ProgressBarThin { objectName: "under"; width: 100; value: -0.2 }
            FirstRowUpKeyWrapper {
                objectName: "wrapper"; onUpPressed: root.note("up")
                Keys.onReleased: event => root.note("released")
                Rectangle { objectName: "inside"; width: 10; height: 10; focus: true }
            }
        }
    )");
    // Each banner has a tile of this name, so the search is kept to the banner asked for.
    auto tileOf = [&](const char* banner) {
        return test::QmlHarness::findVisual(find(banner), QStringLiteral("home-source-banner:tile"));
    };
    EXPECT_FALSE(tileOf("plain")->isVisible());
    // Without an action there is nothing to press. The tile is disabled as well as hidden, so
    // neither keys nor the pointer can reach it.
    EXPECT_FALSE(tileOf("plain")->isEnabled());
    EXPECT_TRUE(tileOf("action")->isVisible());
    // The row holding the tile starts 8 to the left of the banner's edge. A centred banner must
    // not carry that shift.
    EXPECT_EQ(tileOf("action")->parentItem()->x(), -8);
    EXPECT_NE(tileOf("centred")->parentItem()->x(), -8);
    click(tileOf("action"));
    EXPECT_EQ(log(), QStringList{"retry"});
    // At a width of 300 the long message does not fit and is cut short, which the text reports
    // about itself.
    EXPECT_TRUE(test::QmlHarness::findVisual(find("long"), QStringLiteral("home-source-banner:message"))
                    ->property("truncated")
                    .toBool());

    auto fillOf = [&](const char* bar) {
        return test::QmlHarness::findVisual(find(bar), QStringLiteral("progress-bar:fill"))->width();
    };
    // The fill stays within the bar: 1.4 is drawn as 1, the full 100, and -0.2 as 0.
    EXPECT_EQ(fillOf("over"), 100);
    EXPECT_EQ(fillOf("under"), 0);

    find("inside")->forceActiveFocus();
    // The last argument marks the press as an auto-repeat, as when the key is held down. The event
    // is built by hand because sendKey stands for a fresh press.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(h.qml.window(), &repeat);
    h.qml.sendKey(Qt::Key_Up);
    // Turning the wrapper off stops its own reaction but not the passing of keys, so the release
    // is still noted.
    find("wrapper")->setProperty("enabled", false);
    h.qml.sendKey(Qt::Key_Up);
    // The repeated press adds nothing, the fresh one gives "up" and "released", and the one sent
    // to the disabled wrapper gives only "released".
    EXPECT_EQ(log(), (QStringList{"retry", "up", "released", "released"}));
}

TEST_F(Components, VersionChipShowsTheBuildAndCopiesItsLabel)
{
    // A build made of blanks counts as none, so "1.4.0" with " " gives plain "v1.4.0". Without a
    // version the label is empty even when there is a build.
    for (const auto& [version, build, label] :
         {std::tuple{"1.2.3", "", "v1.2.3"}, {"1.2.3", "45", "v1.2.3 (45)"}, {"1.4.0", " ", "v1.4.0"}, {"", "57", ""}})
        EXPECT_EQ(DesignText::versionLabel(QString::fromLatin1(version), QString::fromLatin1(build)),
                  QString::fromLatin1(label))
            << version << "+" << build;
    h.context().theme()->setLanguage(QStringLiteral("fr"));
    load(R"(
        AppVersionChip { objectName: "chip"; compact: true }
        StatusNotice { anchors.fill: parent }
    )");
    QQuickItem* chip = find("chip");
    const QString label = chip->property("label").toString();
    // The version shown depends on the build under test, so only the leading v is checked.
    ASSERT_TRUE(label.startsWith(u'v'));
    click(find("version-chip"));
    // The click on the chip is confirmed by the page's notice presenter, in the language set
    // above.
    EXPECT_TRUE(find("status-notice:card")->isVisible());
    EXPECT_EQ(find("status-notice:text")->property("text").toString(), "Version copiée");
}

// A screen's notice goes to the presenter nearest to it, else to the app's; a new one replaces
// the one shown, and one with an action stays 6 s where a plain one stays 4 s.
TEST_F(Components, StatusNoticesGoToTheNearestPresenterAndStayByTheirAction)
{
    // One sender lies deep inside the page, next to a presenter of that page. The other lies
    // outside it and can only reach the one marked for the whole app.
    load(R"(
        Item {
            id: page
            anchors.fill: parent
            Item { id: deep; objectName: "deep"; Item { id: inner } }
            StatusNotice { id: pageNotices; objectName: "status-notice"; anchors.fill: parent }
        }
        Item { id: other }
        StatusNotice { id: appNotices; appWide: true; anchors.fill: parent }
        function notify(where, message, action) {
            ScreenHelpers.showStatusNotice(where === "page" ? inner : other, message,
                                           action ? "Retry" : "", action ? () => root.note("retry") : null,
                                           "k:" + message)
        }
        function shown(where) {
            const p = where === "page" ? pageNotices : appNotices
            return p.shown ? p.message + "|" + p.actionLabel + "|" + p.key + "|" + p.shownFor : ""
        }
    )");
    // Functions written in QML take their arguments as QVariant when they are called by name, so
    // each one is wrapped.
    auto notify = [&](const char* where, const char* message, bool action) {
        QMetaObject::invokeMethod(h.qml.root(), "notify", Q_ARG(QVariant, where), Q_ARG(QVariant, message),
                                  Q_ARG(QVariant, action));
    };
    // Puts the message, action, key and duration into one text, so that a single comparison covers
    // the whole notice. The text is empty when no notice is shown.
    auto shown = [&](const char* where) {
        QVariant out;
        QMetaObject::invokeMethod(h.qml.root(), "shown", Q_RETURN_ARG(QVariant, out), Q_ARG(QVariant, where));
        return out.toString();
    };
    notify("page", "Saved", false);
    // The page's own presenter took the notice, so the app's one must not show it too.
    EXPECT_EQ(shown("app"), "");
    notify("other", "Offline", true);
    // The second notice went to the other presenter and left this one as it was.
    EXPECT_EQ(shown("page"), "Saved||k:Saved|4000");
    EXPECT_EQ(shown("app"), "Offline|Retry|k:Offline|6000");
    notify("other", "Copied", false);
    // The action and its longer stay must go with the notice they belonged to, so the replacement
    // has an empty action and 4000 again.
    EXPECT_EQ(shown("app"), "Copied||k:Copied|4000");
}

TEST_F(Components, ValuePickerChoosesDismissesAndIgnoresTheCurrentValue)
{
    load(R"(
        property var picker: null
        function show() {
            picker = ScreenHelpers.openValuePickerSheet({
                title: "Audio language", value: "fr", noneLabel: "Automatic",
                entries: [{ value: "fr", label: "Français" }, { value: "en", label: "English" }],
                chosen: value => root.note("chose:" + value) }, root)
        }
    )");
    // Opens the sheet and waits until it is fully up, since its options are clicked right
    // afterwards.
    auto open = [&] {
        QMetaObject::invokeMethod(h.qml.root(), "show");
        h.advance(400ms);
        return h.qml.root()->property("picker").value<QObject*>();
    };
    // A QPointer turns null when its object is deleted, which is how the test can tell that a
    // closed picker is really gone.
    QPointer<QObject> picker = open();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->property("opened").toBool());
    click(find("value-picker:option:fr"));
    h.advance(400ms);
    // Choosing the value already in use is no choice: the sheet stays open and nothing is
    // reported.
    EXPECT_TRUE(picker->property("visible").toBool());
    click(find("value-picker:option:none"));
    h.advance(400ms);
    // Closed with the empty value, which the opener hears; the picker is gone.
    EXPECT_EQ(log(), QStringList{"chose:"});
    // Objects scheduled with deleteLater go when their deferred event is handled, so that event is
    // pushed through here before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(picker.isNull());
    picker = open();
    ASSERT_NE(picker, nullptr);
    h.qml.sendKey(Qt::Key_Escape);
    h.advance(400ms);
    // By now the picker may be deleted or only hidden, and both count as closed. The pointer is
    // tested first so that a deleted picker is not read.
    EXPECT_FALSE(picker && picker->property("visible").toBool());
    // Dismissing with Escape reports nothing, so the log still holds only the earlier choice.
    EXPECT_EQ(log(), QStringList{"chose:"});
}

// A tap on a sheet's entry is the sheet's only: the tile under it stays still, and taps it once
// the sheet is gone.
TEST_F(Components, ATapOnAModalSheetDoesNotActivateTheTileBelow)
{
    // The tile fills the whole 900 × 900 window, so wherever the sheet puts its entry, the tile
    // lies under the tap.
    load(R"(
        FocusableTile {
            objectName: "below"
            width: 900
            height: 900
            onActivated: root.note("below")
        }
        ValuePickerSheet {
            id: picker
            objectName: "picker"
            onChosen: value => root.note("chose:" + value)
        }
        function show() {
            picker.present({ title: "Video quality", value: null, noneLabel: "Best available",
                             entries: [{ value: "720p", label: "720p" }] })
        }
    )");
    QMetaObject::invokeMethod(h.qml.root(), "show");
    h.advance(400ms);
    click(find("value-picker:option:720p"));
    h.advance(400ms);
    QObject* picker = h.qml.root()->findChild<QObject*>(QStringLiteral("picker"));
    ASSERT_NE(picker, nullptr);
    // The sheet has to be gone before the next click, or that click would land on it instead of
    // the tile.
    EXPECT_FALSE(picker->property("visible").toBool());
    EXPECT_EQ(log(), QStringList{"chose:720p"});
    // This second click shows that the tile does work, so its silence before was the sheet's
    // doing.
    click(find("below"));
    EXPECT_EQ(log(), (QStringList{"chose:720p", "below"}));
}

TEST_F(Components, BrandSlotSwapsToTheLoaderWhileItsScopeLoads)
{
    load(R"(
        BrandSlotScope {
            id: scope
            objectName: "scope"
            width: 200; height: 100
            BrandSlot { objectName: "slot"; mode: "wordmark"; size: 20 }
            BrandSlot { objectName: "big"; size: 40; tone: "mono" }
        }
    )");
    QQuickItem* slot = find("slot");
    ASSERT_NE(slot, nullptr);
    // The size sets the height, and the wordmark's proportions give the width, here about 40.84
    // for a size of 20.
    EXPECT_DOUBLE_EQ(slot->width(), 20 * 2.042016806722689);
    EXPECT_EQ(slot->property("loaderSize").toString(), "sm");
    // The loader comes in named steps and not in pixels: a slot of 20 takes "sm" and one of 40
    // takes "xl".
    EXPECT_EQ(find("big")->property("loaderSize").toString(), "xl");
    EXPECT_FALSE(slot->property("loading").toBool());
    QObject* scope = find("scope");
    // The loading state is set on the scope alone. The slot inside must pick it up without being
    // told.
    scope->setProperty("loading", true);
    scope->setProperty("statusLines", QStringList{"Indexing Home panel", "Guide refresh"});
    h.qml.settle();
    EXPECT_TRUE(slot->property("loading").toBool());
    // Several status lines become a list with bullets, one to a line. A single line is shown as it
    // is, without a bullet.
    EXPECT_EQ(slot->property("tooltipText").toString(), QStringLiteral("• Indexing Home panel\n• Guide refresh"));
    scope->setProperty("statusLines", QStringList{"Indexing Home panel"});
    h.qml.settle();
    EXPECT_EQ(slot->property("tooltipText").toString(), "Indexing Home panel");
}

TEST_F(Components, OnTvTheFilterChipsAreTilesThatArrowsWalkAlong)
{
    // The chips take another form on TV, so the surface is set before they are built.
    h.context().theme()->setSurface(QStringLiteral("tv"));
    load(R"(
        TvFocusShell {
            id: shell
            objectName: "shell"
            width: 900; height: 200
            tv: true
            SourceFilterBar {
                objectName: "bar"; y: 40; width: 900; surface: "tv"; allLabel: "All sources"
                sources: [({ id: "a", label: "Home panel" }), ({ id: "b", label: "Films M3U" })]
                onSelected: id => root.note("pick:" + id)
            }
        }
    )");
    QQuickItem* all = test::QmlHarness::findVisual(find("bar"), QStringLiteral("source_filter_all"));
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(all->property("tvSurface").toBool());
    // The walk needs a known start, and the later steps count from this first chip.
    all->forceActiveFocus();
    h.qml.settle();
    // Reads the focus from the window, since that is what the next key goes to. Gives an empty
    // name when nothing has focus, so a lost focus fails the comparison without a crash.
    auto focusedName = [&] {
        QQuickItem* item = h.qml.window()->activeFocusItem();
        return item ? item->objectName() : QString();
    };
    h.qml.sendKey(Qt::Key_Right);
    h.qml.settle();
    EXPECT_EQ(focusedName(), "source_filter_a");
    h.qml.sendKey(Qt::Key_Right);
    h.qml.settle();
    EXPECT_EQ(focusedName(), "source_filter_b");
    // The step back shows that the walk works in both directions and leaves the first source
    // focused for the Return key below.
    h.qml.sendKey(Qt::Key_Left);
    h.qml.settle();
    EXPECT_EQ(focusedName(), "source_filter_a");
    h.qml.sendKey(Qt::Key_Return);
    // The arrows moved only the focus. The one report comes from Return, so walking along the
    // chips does not select them.
    EXPECT_EQ(log(), QStringList{"pick:a"});
}

TEST_F(Components, ProgressIsRegisteredOnceTheEntranceHasFinished)
{
    load(R"(
        property RouteAnimation entrance: RouteAnimation { status: RouteAnimation.Forward; value: 0.2 }
        property KeyedProgressRegistry registry: KeyedProgressRegistry {}
        property ProgressRegistration row: ProgressRegistration {
            registry: root.registry; key: "continue"; recordId: "movie:42"; recordValue: 0.5; animation: root.entrance
        }
    )");
    auto* registry = qvariant_cast<KeyedProgressRegistry*>(h.qml.root()->property("registry"));
    auto* entrance = qvariant_cast<RouteAnimation*>(h.qml.root()->property("entrance"));
    ASSERT_TRUE(registry && entrance);
    h.qml.settle();
    // The route is still coming in at 0.2, so the row waits and the registry does not know the key
    // yet.
    EXPECT_FALSE(registry->contains(QStringLiteral("continue")));
    // Only the status changes and the value stays at 0.2, so it is the status that lets the
    // registration through.
    entrance->setStatus(RouteAnimation::Completed);
    h.qml.settle();
    ASSERT_TRUE(registry->contains(QStringLiteral("continue")));
    EXPECT_EQ(registry->entry(QStringLiteral("continue"))->record->id, "movie:42");
}

TEST_F(Components, TheLoadingAnchorIsThePageEntryWhileTheSkeletonShows)
{
    // The anchor and the focus regions matter on TV, so the surface is set before the shell is
    // built.
    h.context().theme()->setSurface(QStringLiteral("tv"));
    load(R"(
        TvFocusShell {
            id: shell
            objectName: "shell"
            width: 900; height: 400
            tv: true
            FocusableTile { objectName: "rail"; region: "tv-rail"; isEntryPoint: true; width: 100; height: 40 }
            FocusableTile { objectName: "card"; region: "tv-page"; isEntryPoint: true; x: 200; width: 100; height: 40 }
            LoadingAnchorLayer {
                objectName: "layer"; x: 200; y: 100; width: 600; height: 300
                Rectangle { anchors.fill: parent; color: "#222" }
            }
        }
    )");
    auto* shell = h.qml.find<TvFocusShell>(QStringLiteral("shell"));
    ASSERT_NE(shell, nullptr);
    // The card and the loading layer both offer an entry for this region, and the layer's wins
    // while it exists. The rail belongs to another region and plays no part.
    QQuickItem* entry = shell->registry()->regionEntryNode(QStringLiteral("tv-page"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->objectName(), "home:loading-anchor");
    // The anchor also holds the focus, so the remote has somewhere to stand while the real content
    // is not there yet.
    EXPECT_EQ(h.qml.window()->activeFocusItem(), entry);
    // When the skeleton goes, the page's own entry takes over.
    delete find("layer");
    h.qml.settle();
    EXPECT_EQ(shell->registry()->regionEntryNode(QStringLiteral("tv-page"))->objectName(), "card");
}

// The back button of a settings-like page keeps the page's side margin less 8 and 82 from the top.
TEST_F(Components, TheBackButtonBarStandsAtTheSettingsPageInsetsOfItsWidth)
{
    load(R"(
        Repeater {
            model: [1700, 1600, 1300, 1199]
            BackButtonBar {
                required property int modelData
                width: modelData; height: 300
                Rectangle { objectName: "back:" + parent.parent.modelData; width: 44; height: 44 }
            }
        }
    )",
         {1800, 400});
    // Each left edge is the page margin for that width less 8: 64 gives 56, 52 gives 44 and 32
    // gives 24. 1199 belongs to the narrowest of the three margins here.
    for (const auto& [width, left] : {std::pair{1700, 56}, {1600, 56}, {1300, 44}, {1199, 24}}) {
        QQuickItem* button = find(QStringLiteral("back:%1").arg(width).toLatin1().constData());
        ASSERT_NE(button, nullptr) << width;
        // The button's position is measured from the bar two levels up, the same step its own name
        // takes in the QML, so the bar's place in the window does not matter.
        const QPointF at = button->mapToItem(button->parentItem()->parentItem(), QPointF(0, 0));
        EXPECT_EQ(at, QPointF(left, 82)) << width;
    }
    PageInsets insets;
    // The second argument is taken off the top inset of 82: 82 - 30 leaves 52. With 120 the result
    // would be negative and is held at 0.
    EXPECT_EQ(insets.settingsPageInsets(800, 30).value(QStringLiteral("top")).toReal(), 52);
    EXPECT_EQ(insets.settingsPageInsets(800, 120).value(QStringLiteral("top")).toReal(), 0);
}

TEST_F(Components, OnlyTheTvSurfaceWrapsASubtreeAndOnlyTheDesktopLimitsItsWidth)
{
    // The same page is loaded again for each surface, so every check runs against freshly built
    // items.
    for (const char* surface : {"tv", "desktop", "mobile"}) {
        SCOPED_TRACE(surface);
        h.context().theme()->setSurface(QString::fromLatin1(surface));
        load(R"(
            property Item wrapped
            property Item wrappedAgain
            Item {
                id: place
                objectName: "place"
                width: 1400; height: 300
                Rectangle { objectName: "under"; anchors.fill: parent }
                Rectangle { id: child; objectName: "child"; width: 100; height: 50; anchors.centerIn: parent }
                Rectangle { objectName: "over"; anchors.fill: parent }
                Item { id: wide; objectName: "wide"; width: parent.width; height: 10 }
            }
            Component.onCompleted: {
                root.wrapped = SurfaceHelpers.wrapForTvSurface(root, child)
                root.wrappedAgain = SurfaceHelpers.wrapForTvSurface(root, child)
                ScreenHelpers.constrainDesktopWidth(Theme.surface, wide, 720)
            }
        )",
             {1400, 300});
        const bool tv = std::string_view(surface) == "tv";
        QQuickItem* place = find("place");
        QQuickItem* child = find("child");
        auto* wrapped = h.qml.root()->property("wrapped").value<QQuickItem*>();
        ASSERT_TRUE(place && child && wrapped);
        // Wrapping the same child twice gives back the first wrapper instead of nesting a second
        // one around it.
        EXPECT_EQ(h.qml.root()->property("wrappedAgain").value<QQuickItem*>(), wrapped);
        // Off TV the helper returns the child itself, so callers can use the result in the same
        // way on every surface.
        EXPECT_EQ(wrapped == child, !tv);
        EXPECT_EQ(wrapped->property("tvSurfaceRoot").toBool(), tv);
        EXPECT_EQ(wrapped->parentItem(), place);
        // It keeps the child's place: same spot on screen, same order among its siblings.
        EXPECT_EQ(child->mapToScene(QPointF(0, 0)), QPointF(650, 125));
        // Siblings are painted in the order of this list, so the wrapper must take the child's old
        // position. At the end of the list it would cover the item that is meant to lie on top.
        const QList<QQuickItem*> order = place->childItems();
        EXPECT_LT(order.indexOf(find("under")), order.indexOf(wrapped));
        EXPECT_LT(order.indexOf(wrapped), order.indexOf(find("over")));

        QQuickItem* wide = find("wide");
        const bool desktop = std::string_view(surface) == "desktop";
        EXPECT_EQ(wide->width(), desktop ? 720 : 1400);
        // The limited item is centred: (1400 - 720) / 2 = 340.
        EXPECT_EQ(wide->x(), desktop ? 340 : 0);
        // Below the limit the item fills its place again from the left edge. The width changes
        // after the helper has run, so the limit has to follow the parent and not be worked out
        // once.
        place->setWidth(600);
        EXPECT_EQ(wide->width(), 600);
        EXPECT_EQ(wide->x(), 0);
    }
}

TEST_F(Components, TheTvFocusFrameRunsItsActionAndTakesTheFirstFocusOnlyOnTv)
{
    for (const char* surface : {"tv", "desktop"}) {
        SCOPED_TRACE(surface);
        const bool tv = std::string_view(surface) == "tv";
        h.context().theme()->setSurface(QString::fromLatin1(surface));
        load(R"(
            DesignButton {
                id: first; objectName: "first"; text: "Continue"; y: 10
                Component.onCompleted: ScreenHelpers.tvFocusFrame(first, () => root.note("continue"), Theme.surface, true, true)
            }
            DesignButton {
                id: second; objectName: "second"; text: "Terms"; y: 80
                Component.onCompleted: ScreenHelpers.tvFocusFrame(second, () => root.note("terms"), Theme.surface)
            }
        )");
        QQuickItem* first = find("first");
        QQuickItem* second = find("second");
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->property("autofocus").toBool(), tv);
        // Only the first button asks for the focus, and on TV it also gets an entry priority of
        // 100. Elsewhere the same call leaves both properties at their defaults.
        EXPECT_EQ(first->property("entryPriority").toInt(), tv ? 100 : 0);
        EXPECT_FALSE(second->property("autofocus").toBool());
        EXPECT_EQ(second->property("entryPriority").toInt(), 0);
        for (QQuickItem* button : {first, second}) {
            button->forceActiveFocus();
            h.qml.sendKey(Qt::Key_Return);
        }
        // Off TV the frame adds no action, so Return on the buttons logs nothing: the snippet
        // gives them no other handler.
        EXPECT_EQ(log(), tv ? (QStringList{"continue", "terms"}) : QStringList{});
    }
}

TEST(PresenceSet, NotifiesForTheFirstHolderAndWhenTheLastLeaves)
{
    PresenceSet set;
    QSignalSpy filled(&set, &PresenceSet::becameNonEmpty);
    QSignalSpy emptied(&set, &PresenceSet::becameEmpty);
    QObject a, b;
    // This holder is on the heap so that it can be destroyed in the middle of the test.
    auto c = std::make_unique<QObject>();
    set.join(&a);
    set.join(&b);
    set.join(c.get());
    // Joining twice counts once. Otherwise the single leave below would not remove this holder and
    // the set could not become empty.
    set.join(&a);
    EXPECT_EQ(filled.count(), 1);
    set.leave(&a);
    c.reset(); // a holder that goes leaves by itself
    // One holder has left and one was destroyed, but the third is still in, so the set must stay
    // silent.
    EXPECT_EQ(emptied.count(), 0);
    set.leave(&b);
    EXPECT_EQ(emptied.count(), 1);
    EXPECT_TRUE(set.empty());

    // A membership moves between sets; disposed sets ignore everything.
    PresenceSet other;
    {
        Presence presence;
        presence.setSet(&set);
        EXPECT_EQ(set.count(), 1);
        // Giving the membership another set takes it out of the first one, so it is not counted in
        // both.
        presence.setSet(&other);
        EXPECT_EQ(set.count(), 0);
        EXPECT_EQ(other.count(), 1);
    }
    // The membership ended with its block and left its set by itself.
    EXPECT_EQ(other.count(), 0);
    set.dispose();
    // The join after disposal is ignored, so the set stays empty.
    set.join(&a);
    EXPECT_TRUE(set.empty());
}

TEST(KeyedProgressRegistry, SettledFirstEntryIsMarkedAndEqualRecordsStayQuiet)
{
    KeyedProgressRegistry registry;
    QSignalSpy changed(&registry, &KeyedProgressRegistry::changed);
    // A route animation left at its defaults counts as finished, which the settled mark below
    // relies on.
    RouteAnimation done;
    RouteAnimation running;
    running.setStatus(RouteAnimation::Forward);
    QObject holder;
    registry.registerEntry(QStringLiteral("hero"), &holder, ProgressRecord{"a", 0.5}, &done);
    EXPECT_TRUE(registry.settledAtRegistration(QStringLiteral("hero")));
    registry.registerEntry(QStringLiteral("row"), &holder, ProgressRecord{"b", 0}, &running);
    // This route was still running at the time of registration, so the entry is not marked as
    // settled.
    EXPECT_FALSE(registry.settledAtRegistration(QStringLiteral("row")));
    EXPECT_EQ(changed.count(), 2);
    // The same key, holder, record and route again: nothing has changed, so no signal is sent and
    // listeners have no needless work.
    registry.registerEntry(QStringLiteral("hero"), &holder, ProgressRecord{"a", 0.5}, &done);
    EXPECT_EQ(changed.count(), 2);
    // The record is equal but the route is another one, which is a change and is announced.
    registry.registerEntry(QStringLiteral("hero"), &holder, ProgressRecord{"a", 0.5}, &running);
    EXPECT_EQ(changed.count(), 3);
    // A registry that is switched off takes no new entries, so the key must stay unknown
    // afterwards.
    registry.setEnabled(false);
    registry.registerEntry(QStringLiteral("late"), &holder, ProgressRecord{"c", 1}, nullptr);
    EXPECT_FALSE(registry.contains(QStringLiteral("late")));
}

} // namespace
} // namespace ostrel
