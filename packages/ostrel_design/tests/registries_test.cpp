// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "design_test_support.h"
#include "render_boxes.h"
#include "tv_background_registries.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace ostrel {
namespace {

// Exercises the background registries, the shell scope and two render-box items, through direct
// calls or small QML scenes. A signal spy or a QML counter tracks notifications, so most checks
// pair a state with a running total: each count builds on the steps before it, and steps can't be
// reordered alone. Registries are declared before the owners they hold, so on leaving a test the
// owners are destroyed while their registry still exists.
TEST(TvAmbientRegistry, TheFirstEntryNotLeavingIsSelected)
{
    TvAmbientRegistry registry;
    QSignalSpy notified(&registry, &TvAmbientRegistry::selectionChanged);
    QObject first, second;
    RouteAnimation leaving;
    leaving.setStatus(RouteAnimation::Reverse);
    registry.registerEntry(&first, QStringLiteral("film"), 1, &leaving);
    EXPECT_FALSE(registry.hasSelection()) << "a reversing entry is not active";
    EXPECT_EQ(notified.count(), 0) << "none to none";

    // Registered without an animation, this entry counts as active at once, so the selection goes
    // from none to "home".
    registry.registerEntry(&second, QStringLiteral("home"), 2);
    EXPECT_EQ(registry.currentKey(), QStringLiteral("home"));
    EXPECT_EQ(notified.count(), 1);

    // The first entry's page comes forward again: it leads, and its key differs.
    leaving.setStatus(RouteAnimation::Forward);
    // No registry call lies between: the status change alone moves the selection. Registration
    // order decides, so the older entry wins over the one selected meanwhile.
    EXPECT_EQ(registry.currentKey(), QStringLiteral("film"));
    EXPECT_EQ(notified.count(), 2);
    leaving.setStatus(RouteAnimation::Completed);
    EXPECT_EQ(notified.count(), 2) << "still the same key";

    // A new value under the same key is stored quietly.
    registry.registerEntry(&first, QStringLiteral("film"), 7, &leaving);
    // Registering an owner again replaces its entry in place: the first still leads the second,
    // now with 7 instead of 1.
    EXPECT_EQ(registry.currentValue(), 7);
    EXPECT_EQ(notified.count(), 2);

    // Same key from another owner: no notification when the selection moves to it.
    registry.registerEntry(&second, QStringLiteral("film"), 3);
    registry.unregisterEntry(&first);
    // The value going from 7 to 3 proves that the selection changed owner, while the count stays
    // at 2 because only keys are compared.
    EXPECT_EQ(registry.currentValue(), 3);
    EXPECT_EQ(notified.count(), 2);
}

TEST(TvAmbientRegistry, UnknownOwnersAndReleasedRegistriesChangeNothing)
{
    TvAmbientRegistry registry;
    QSignalSpy notified(&registry, &TvAmbientRegistry::selectionChanged);
    QObject owner, stranger;
    registry.registerEntry(&owner, QStringLiteral("a"), {});
    registry.unregisterEntry(&stranger);
    EXPECT_EQ(registry.entryCount(), 1);
    EXPECT_EQ(notified.count(), 1);

    // Release empties the registry silently: going from "a" to none would otherwise be a second
    // notification. Later calls are ignored, so the stranger's entry isn't stored either.
    registry.release();
    registry.unregisterEntry(&owner);
    registry.registerEntry(&stranger, QStringLiteral("b"), {});
    EXPECT_EQ(notified.count(), 1);
    EXPECT_EQ(registry.entryCount(), 0);

    // An owner that goes away is unregistered.
    TvAmbientRegistry other;
    {
        // The inner scope destroys the owner with no call to unregisterEntry, so the registry has
        // to notice the destruction itself.
        QObject shortLived;
        other.registerEntry(&shortLived, QStringLiteral("x"), {});
    }
    EXPECT_FALSE(other.hasSelection());
}

TEST(TvGlowRegistry, NotifiesOnlyWhenTheSetTurnsEmptyOrNonEmpty)
{
    TvGlowRegistry registry;
    QSignalSpy notified(&registry, &TvGlowRegistry::changed);
    QObject a, b, c;
    registry.add(&a);
    registry.add(&b);
    registry.add(&c);
    // A repeated add isn't counted twice. Were it counted, one removal of each owner would leave
    // the set non-empty and the second notification below would never come.
    registry.add(&a);
    EXPECT_EQ(notified.count(), 1);
    registry.remove(&a);
    registry.remove(&b);
    EXPECT_EQ(notified.count(), 1);
    registry.remove(&c);
    EXPECT_EQ(notified.count(), 2);
    EXPECT_FALSE(registry.nonEmpty());
    registry.remove(&c);
    EXPECT_EQ(notified.count(), 2);
    registry.release();
    registry.add(&a);
    EXPECT_FALSE(registry.nonEmpty());
}

// Lets a test decide when layout runs and when the frame ends: callbacks wait in pending until
// endFrame is called.
class FakeFramePhase : public FramePhase {
public:
    bool inFrame = false;
    std::vector<std::function<void()>> pending;
    bool inLayoutOrPaint() const override { return inFrame; }
    void afterFrame(std::function<void()> callback) override { pending.push_back(std::move(callback)); }
    void endFrame()
    {
        inFrame = false;
        // The list is moved out before the loop, so a callback that calls afterFrame adds to a
        // fresh list and waits for the next endFrame instead of invalidating the iteration.
        auto callbacks = std::move(pending);
        pending.clear();
        for (auto& callback : callbacks)
            callback();
    }
};

TEST(KeyedAnimationRegistry, UnregisteringDuringLayoutNotifiesAfterTheFrame)
{
    FakeFramePhase phase;
    KeyedAnimationRegistry registry;
    registry.setFramePhase(&phase);
    QSignalSpy notified(&registry, &KeyedAnimationRegistry::changed);
    QObject page, detail;
    // The last argument makes the page the base entry; the detail entry leaves it out and doesn't
    // replace the base.
    registry.registerEntry(&page, nullptr, QStringLiteral("page"), true);
    registry.registerEntry(&detail, nullptr, QStringLiteral("detail"));
    EXPECT_EQ(registry.baseOwner(), &page);
    EXPECT_EQ(notified.count(), 2);

    phase.inFrame = true;
    // With inFrame set, the notification goes to the pending list, and the count moves from 2 to 3
    // only in endFrame.
    registry.unregisterEntry(&detail);
    EXPECT_EQ(notified.count(), 2) << "not before the frame ends";
    phase.endFrame();
    EXPECT_EQ(notified.count(), 3);

    // Unregistering the base clears it; a stranger changes nothing.
    QObject stranger;
    registry.unregisterEntry(&stranger);
    EXPECT_EQ(notified.count(), 3);
    // endFrame has cleared inFrame, so this removal notifies at once.
    registry.unregisterEntry(&page);
    EXPECT_EQ(registry.baseOwner(), nullptr);
    EXPECT_FALSE(registry.baseBackdrop().isValid());
    EXPECT_EQ(notified.count(), 4);

    // Released meanwhile: the deferred notification is dropped.
    registry.registerEntry(&detail, nullptr, QStringLiteral("detail"));
    phase.inFrame = true;
    registry.unregisterEntry(&detail);
    registry.release();
    // Counted after the release, so the comparison sees only what the queued callback might still
    // emit.
    const int before = notified.count();
    phase.endFrame();
    EXPECT_EQ(notified.count(), before);
}

TEST(KeyedAnimationRegistry, ScrollOffsetsBelongToTheirOwner)
{
    KeyedAnimationRegistry registry;
    QObject strip;
    // The strip was never registered: asking for its offset creates one at 0 instead of returning
    // null.
    ScrollOffsetValue* offset = registry.scrollOffsetOf(&strip);
    ASSERT_TRUE(offset);
    EXPECT_EQ(offset->value(), 0);
    QSignalSpy moved(offset, &ScrollOffsetValue::valueChanged);
    registry.setScrollOffset(&strip, 120);
    EXPECT_EQ(offset->value(), 120);
    EXPECT_EQ(moved.count(), 1);
    // The same object is returned after a change, so a holder of the pointer keeps following the
    // offset.
    EXPECT_EQ(registry.scrollOffsetOf(&strip), offset);
    EXPECT_TRUE(registry.contains(&strip));
}

TEST(TvShellScope, ComponentsFindTheNearestRegistriesAndGlowRequestsFollowThem)
{
    test::DesignHarness h;
    ASSERT_TRUE(h.qml.loadData(R"(
        import QtQuick
        import Ostrel.Design
        Item {
            TvGlowRegistry { id: glow; objectName: "glow" }
            TvAmbientRegistry { id: ambient; objectName: "ambient" }
            property bool showRequest: true
            Item {
                objectName: "shell"
                TvShellScope.glow: glow
                TvShellScope.ambient: ambient
                Item {
                    objectName: "page"
                    property var foundAmbient: TvShellScope.ambient
                    Loader { active: showRequest; sourceComponent: TvGlowRequest { objectName: "request" } }
                }
            }
            Item { objectName: "outside"; property var foundAmbient: TvShellScope.ambient }
        })"))
        << h.qml.errors().toStdString();
    auto* glow = h.qml.find<TvGlowRegistry>(QStringLiteral("glow"));
    ASSERT_TRUE(glow);
    EXPECT_TRUE(glow->nonEmpty());
    // The page sets no registry itself; it gets the one attached to its parent, the shell.
    EXPECT_EQ(h.qml.find(QStringLiteral("page"))->property("foundAmbient").value<QObject*>(),
              h.qml.find<QObject>(QStringLiteral("ambient")));
    // This item is a sibling of the shell, so it finds nothing although the registry is declared
    // in the same scene.
    EXPECT_EQ(h.qml.find(QStringLiteral("outside"))->property("foundAmbient").value<QObject*>(), nullptr);
    h.qml.root()->setProperty("showRequest", false);
    // The Loader may delete its item later, so the request's withdrawal is checked only after
    // settling.
    h.qml.settle();
    EXPECT_FALSE(glow->nonEmpty());
}

TEST(RenderBoxes, RemainingHeightIsReportedOncePerChange)
{
    test::DesignHarness h;
    ASSERT_TRUE(h.qml.loadData(R"(
        import QtQuick
        import Ostrel.Design
        Item {
            id: page
            objectName: "page"
            width: 400; height: 600
            property real last: -1
            property int reports: 0
            Column {
                Item { objectName: "header"; width: 10; height: 150 }
                RemainingHeightReporter {
                    anchor: page
                    width: 10; height: 10
                    onReported: (remaining) => { page.last = remaining; page.reports += 1 }
                }
            }
            RemainingHeightReporter { objectName: "stray"; anchor: null; property int reports: 0; onReported: reports += 1 }
        })"))
        << h.qml.errors().toStdString();
    h.render();
    QObject* page = h.qml.root();
    // The page's 600 less the 150 of the header above the reporter.
    EXPECT_EQ(page->property("last").toDouble(), 450);
    EXPECT_EQ(page->property("reports").toInt(), 1);
    h.qml.find(QStringLiteral("header"))->setHeight(200);
    h.render();
    EXPECT_EQ(page->property("last").toDouble(), 400);
    // Only the anchor grows here, the reporter stays at 200: 700 − 200 = 500, the third report.
    page->setProperty("height", 700);
    h.render();
    EXPECT_EQ(page->property("last").toDouble(), 500);
    EXPECT_EQ(page->property("reports").toInt(), 3);
    h.render();
    EXPECT_EQ(page->property("reports").toInt(), 3) << "nothing changed";
    EXPECT_EQ(h.qml.find(QStringLiteral("stray"))->property("reports").toInt(), 0);
}

TEST(RenderBoxes, WheelRegionsAnswerHitsWithoutTakingEvents)
{
    test::DesignHarness h;
    ASSERT_TRUE(h.qml.loadData(R"(
        import QtQuick
        import Ostrel.Design
        Item {
            property bool embedded: true
            Loader {
                active: embedded
                sourceComponent: WheelPassThroughRegion { x: 100; y: 100; width: 200; height: 100 }
            }
        })"))
        << h.qml.errors().toStdString();
    WheelPassThroughRegistry& regions = h.context().wheelRegions();
    EXPECT_EQ(regions.count(), 1);
    // The region covers x 100 to 300 and y 100 to 200, so (150, 150) hits it and (50, 50) below
    // misses.
    WheelPassThroughRegion* region = regions.regionAt(h.qml.window(), QPointF(150, 150));
    ASSERT_TRUE(region);
    EXPECT_EQ(region->value(), 6.0);
    // Accepting no button leaves presses to the items beneath.
    EXPECT_EQ(region->acceptedMouseButtons(), Qt::NoButton);
    EXPECT_EQ(regions.regionAt(h.qml.window(), QPointF(50, 50)), nullptr);
    // Unloading destroys the region, so the pointer obtained above must not be used from here on.
    h.qml.root()->setProperty("embedded", false);
    h.qml.settle();
    EXPECT_EQ(regions.count(), 0);
}

} // namespace
} // namespace ostrel
