// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "live/tests/live_screens_fixture.h"

#include "focus/focus_item_core.h"
#include "live/live_screen_model.h"
#include "live/live_state_holders.h"
#include "playback/current_playback.h"

#include <QQmlProperty>
#include <QQuickWindow>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// Runs the TV live page and the live groups settings page as real QML scenes and checks them
// through focus ids, item properties and the shared playback states. Each test builds a fixture
// around one suite-wide catalog, loads a scene whose stub navigator records the page's calls in
// plain properties, then polls until the expected state appears. Driving the page therefore means
// reading or writing those navigator properties, or sending keys. Waiting for a scene to reach a
// state has to come before the checks and keys that rely on it.
QCoro::Task<SourceRecordList> readySource()
{
    // The id "a" comes back in the channel ids ("a:0:0") and in the counter name
    // "live-groups:counter:a", so changing it here breaks those lookups.
    co_return SourceRecordList{liveSource(QStringLiteral("a"), QStringLiteral("Panel"))};
}

QString focusedId(QQuickWindow* window)
{
    QQuickItem* item = window->activeFocusItem();
    for (QQuickItem* at = item; at; at = at->parentItem())
        if (auto* core = qobject_cast<FocusItemCore*>(at))
            return core->node() == item ? core->focusId() : QStringLiteral("<none>");
    return QStringLiteral("<none>");
}

// The TV live page inside a focus shell, with the few navigator calls the page makes.
const QByteArray kTvScene = R"(
import QtQuick
import Ostrel.Design.Focus
import Ostrel.Live
Item {
    id: scene
    QtObject {
        id: navigator
        objectName: "navigator"
        property string surface: "tv"
        property string searchText: ""
        property string path: "/live"
        property int leftLive: 0
        function push(location) { path = location }
        function leaveLiveToStoredLocation() { leftLive += 1 }
        function setLiveFullScreen(on) {}
        function clearSearch() {}
    }
    Rectangle { anchors.fill: parent; color: "#0b0c10" }
    TvFocusShell {
        anchors.fill: parent
        tv: true
        RegionFocusGroup {
            anchors.fill: parent
            LiveScreen { objectName: "page"; anchors.fill: parent; route: ({ navigator: navigator }) }
        }
    }
}
)";

// The same frame around the live groups settings page.
QByteArray tvScene(const QByteArray& page)
{
    // Works on a copy, since replace() edits in place. Only the type name changes: the new page
    // keeps the objectName "page", the anchors and the route, so it must accept a route property.
    // The search text has to match kTvScene exactly, otherwise the scene stays a LiveScreen.
    QByteArray scene = kTvScene;
    return scene.replace("LiveScreen { objectName", page + " { objectName");
}

class LiveScreensTvTest : public ::testing::Test {
protected:
    // Filled once and shared by the tests of this suite. The expectations depend on the sizes
    // given here: three groups are what makes "2 of 3 shown" come out after one is hidden.
    static void SetUpTestSuite()
    {
        s_dir = new TempDir;
        s_catalog = std::make_shared<LiveCatalogStore>(CatalogStoreBase::fixedDirectory(s_dir->path()));
        fillCatalog(*s_catalog, 3, 20);
    }
    static void TearDownTestSuite()
    {
        // The suite drops its hold on the store before the directory underneath it goes away.
        s_catalog.reset();
        delete s_dir;
    }
    static inline TempDir* s_dir = nullptr;
    static inline std::shared_ptr<LiveCatalogStore> s_catalog;
};

TEST_F(LiveScreensTvTest, EntryResumesTheChannelInThePlayerAndLeavesLiveWhenItCloses)
{
    const QString test = QStringLiteral("LiveScreensTvTest.EntryResumesTheChannelInThePlayerAndLeavesLiveWhenItCloses");
    LiveScreensFixture f(AppSurface::tv, s_catalog, readySource);
    ASSERT_TRUE(f.harness.loadData(kTvScene, {}, QSize(1280, 720))) << qPrintable(f.harness.errors());
    QObject* navigator = f.harness.find<QObject>(QStringLiteral("navigator"));
    ASSERT_TRUE(navigator);

    // Nothing plays: the first channel starts, and the player opens once 300 ms have passed.
    ASSERT_TRUE(f.waitUntil([&] { return f.container->read(currentPlaybackState).has_value(); }));
    EXPECT_EQ(f.container->read(currentLiveChannelState)->channel.id, QStringLiteral("a:0:0"));
    EXPECT_TRUE(f.visible(QStringLiteral("live:tuning-placeholder")));
    // Gives a push that comes too early the chance to show up, so the next check proves that the
    // page really holds the player back.
    f.harness.settle(20);
    EXPECT_EQ(navigator->property("path").toString(), QStringLiteral("/live"));
    ASSERT_TRUE(
        f.waitAdvancing(300, [&] { return navigator->property("path").toString() == QStringLiteral("/player"); }));
    // The player closed: Live is left for where the user came from.
    navigator->setProperty("path", QStringLiteral("/live"));
    // No player exists in this scene; setting the path back to "/live" by hand plays the part of
    // its closing, and the stub's counter goes from 0 to 1.
    ASSERT_TRUE(f.waitUntil([&] { return navigator->property("leftLive").toInt() == 1; }));
    EXPECT_TRUE(f.visible(QStringLiteral("live:tuning-placeholder")));

    // Entering again while the channel plays: the launcher shows it, its card holds the focus.
    ASSERT_TRUE(f.harness.loadData(kTvScene, {}, QSize(1280, 720))) << qPrintable(f.harness.errors());
    // The second load uses the same fixture, so its container still has the channel playing, which
    // is what leads to the card instead of a new start. The navigator pointer was looked up in the
    // first scene and must be fetched again before any further use.
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:tv-resume")); }));
    EXPECT_FALSE(f.visible(QStringLiteral("live:tuning-placeholder")));
    EXPECT_EQ(QQmlProperty::read(f.find(QStringLiteral("live:tv-channel-name")), QStringLiteral("text")).toString(),
              QStringLiteral("Chan 000-0000"));
    // Left opens the channels in the player, right its controls.
    EXPECT_EQ(QQmlProperty::read(f.find(QStringLiteral("live:tv-hint")), QStringLiteral("text")).toString(),
              QStringLiteral("In the player: up and down to zap, left for channels and guide, right for the menu."));
    EXPECT_TRUE(f.waitUntil([&] { return focusedId(f.harness.window()) == QStringLiteral("live:tv-resume"); }))
        << qPrintable(focusedId(f.harness.window()));
    // Its focus frame is drawn once the ring has grown in.
    QQuickItem* ring = nullptr;
    for (QQuickItem* child : f.find(QStringLiteral("live:tv-resume"))->findChildren<QQuickItem*>())
        if (child->objectName() == QStringLiteral("focus-ring"))
            ring = child;
    ASSERT_TRUE(ring);
    // The width is polled because it grows over time; waiting for 2 also keeps the screenshot
    // below from catching a half-drawn frame.
    EXPECT_TRUE(f.waitUntil([&] { return QQmlProperty::read(ring, QStringLiteral("border.width")).toReal() >= 2; }));
    f.shot(test, QStringLiteral("resume-card-focused"));
}

TEST_F(LiveScreensTvTest, TheResumedRequestIsMarkedOnlyWhenItsChannelFailedLastTime)
{
    struct Case {
        const char* name;
        std::optional<QString> failed;
        bool marked;
    };
    const Case cases[] = {
        {"resumed-channel-failed", QStringLiteral("a:0:0"), true},
        {"another-channel-failed", QStringLiteral("a:1:3"), false},
        {"nothing-failed", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case starts with nothing playing; a channel left over from the
        // previous case would bring up the card instead of the automatic start.
        LiveScreensFixture f(AppSurface::tv, s_catalog, readySource);
        // Set before the scene loads, so the value is already in place when the page starts its
        // channel.
        f.container->notifier(lastFailedLiveChannelId).setState(c.failed);
        ASSERT_TRUE(f.harness.loadData(kTvScene, {}, QSize(1280, 720))) << qPrintable(f.harness.errors());
        QObject* navigator = f.harness.find<QObject>(QStringLiteral("navigator"));
        ASSERT_TRUE(f.waitUntil([&] { return f.container->read(currentPlaybackState).has_value(); }));
        ASSERT_TRUE(
            f.waitAdvancing(300, [&] { return navigator->property("path").toString() == QStringLiteral("/player"); }));
        const PlaybackRequest request = *f.container->read(currentPlaybackState);
        // The same channel starts in all three cases, so only the mark differs: a stored "a:0:0"
        // equals the started id and gives true, while "a:1:3" or no value gives false.
        EXPECT_EQ(request.url, QStringLiteral("http://127.0.0.1:9/live/user/pass/a:0:0.ts"));
        EXPECT_EQ(request.autoResumed, c.marked);
    }
}

TEST_F(LiveScreensTvTest, APageLeftBeforeItsResumedPlayerOpensLeavesNothingPlaying)
{
    LiveScreensFixture f(AppSurface::tv, s_catalog, readySource);
    ASSERT_TRUE(f.harness.loadData(kTvScene, {}, QSize(1280, 720))) << qPrintable(f.harness.errors());
    // The channel started; the page goes while the player still waits for the page's 300 ms.
    ASSERT_TRUE(f.waitUntil([&] { return f.container->read(currentPlaybackState).has_value(); }));
    // A direct delete destroys the page at once, without waiting for the event loop, so it is gone
    // before the 300 ms are advanced. The container belongs to the fixture and can still be read
    // afterwards.
    delete f.harness.find<QQuickItem>(QStringLiteral("page"));
    // The start goes on once the page's moment has passed, and finds the page gone.
    EXPECT_TRUE(f.waitAdvancing(
        300, [&] { return !f.container->read(currentPlaybackState) && !f.container->read(currentLiveChannelState); }));
}

TEST_F(LiveScreensTvTest, GroupsPageStartsOnShowAllAndTogglesAGroupByItsRow)
{
    LiveScreensFixture f(AppSurface::tv, s_catalog, readySource);
    ASSERT_TRUE(f.harness.loadData(tvScene("LiveGroupsSettingsPage"), {}, QSize(1280, 720)))
        << qPrintable(f.harness.errors());
    // Waiting for a row first gives the handle check below its meaning: on a page without rows it
    // would pass for nothing.
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live-groups:Group 001")); }));
    // No search field and no drag handles on TV; the first focus is on "Show all".
    EXPECT_FALSE(f.visible(QStringLiteral("live-groups:handle:Group 001")));
    ASSERT_TRUE(f.waitUntil([&] {
        return focusedId(f.harness.window()) == QStringLiteral("live-groups:action:Show all");
    })) << qPrintable(focusedId(f.harness.window()));
    // Down to "Group 000", down again to "Group 001", and select hides it.
    f.harness.sendKey(Qt::Key_Down);
    f.harness.sendKey(Qt::Key_Down);
    // Stops the test if focus landed elsewhere, because Return would then act on another item.
    ASSERT_EQ(focusedId(f.harness.window()), QStringLiteral("live-groups:Group 001"));
    f.harness.sendKey(Qt::Key_Return);
    // A hidden group keeps its row, which can still be found by id; only its "shown" property
    // turns false.
    EXPECT_TRUE(
        f.waitUntil([&] { return !f.find(QStringLiteral("live-groups:Group 001"))->property("shown").toBool(); }));
    EXPECT_EQ(QQmlProperty::read(f.find(QStringLiteral("live-groups:counter:a")), QStringLiteral("text")).toString(),
              QStringLiteral("2 of 3 shown"));
    f.harness.settle(20);
    f.shot(QStringLiteral("LiveScreensTvTest.GroupsPageStartsOnShowAllAndTogglesAGroupByItsRow"),
           QStringLiteral("hidden-one"));
}

} // namespace
