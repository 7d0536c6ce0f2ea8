// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "live/tests/live_screens_fixture.h"

#include "core/app_toasts.h"
#include "design_theme.h"
#include "live/channel_picker_model.h"
#include "live/live_channel_start.h"
#include "live/live_groups_editor_model.h"
#include "live/live_player_picker.h"
#include "live/live_screen_model.h"
#include "live/live_screen_text.h"
#include "live/live_search_model.h"
#include "live/live_theater_model.h"
#include "live/live_user_state.h"
#include "live/mobile_live_browser_model.h"
#include "playback/current_playback.h"
#include "shell/app_shell_state.h"
#include "shell/smooth_wheel.h"
#include "support/log_capture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQmlProperty>
#include <QRegularExpression>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// Drives the Live pages, the search page, the shell's suggestions and the player's channel picker
// offscreen, through their models, key presses and clicks. Most tests share one large catalogue on
// disk, but each screen gets its own LiveScreensFixture and with it a new container and fake
// clock. A typical test loads a scene, waits for the stores with waitUntil, acts, and then reads
// container state, a model or a named item. waitUntil lets only real time pass, so work that waits
// on the app's scheduler also needs the fake clock moved by hand.
QCoro::Task<SourceRecordList> oneSource(SourceIndexState state)
{
    co_return SourceRecordList{liveSource(QStringLiteral("a"), QStringLiteral("Panel"), state)};
}
QCoro::Task<SourceRecordList> noSources() { co_return SourceRecordList{}; }
QCoro::Task<SourceRecordList> brokenSources()
{
    throw std::runtime_error("source store unreadable");
    // This unreachable co_return makes the function a coroutine. Without it the throw would leave
    // the plain call itself, instead of being kept in the task and raised where the source list is
    // awaited.
    co_return SourceRecordList{};
}

// 25 groups of 2,000 channels: 50,000 channels, built once for the whole suite.
class LiveScreensTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. Filling 50,000 channels is the slow part, so
    // tests must leave this catalogue's channels as they are: the row counts they expect, such as
    // 2,000 per group, rest on it.
    static void SetUpTestSuite()
    {
        s_dir = new TempDir;
        s_catalog = std::make_shared<LiveCatalogStore>(CatalogStoreBase::fixedDirectory(s_dir->path()));
        fillCatalog(*s_catalog, 25, 2000);
    }
    static void TearDownTestSuite()
    {
        // The store is let go before its directory is deleted, because its database file lies in
        // that directory.
        s_catalog.reset();
        delete s_dir;
    }
    static inline TempDir* s_dir = nullptr;
    // Every fixture that gets this store closes its database when it is destroyed, and the next
    // test reads through the same object again. The store therefore has to open its file anew on
    // demand.
    static inline std::shared_ptr<LiveCatalogStore> s_catalog;
};

// Declared early because the surface layout test uses it before its definition. Unnamed namespaces
// reopened in one source file are the same namespace, so the later definition is this function.
QStringList rowIdsOf(MobileLiveBrowserModel* browser);

// Gives an empty string when the root's model is not a LiveScreenModel, so a wait on a panel name
// goes on waiting instead of failing on a null pointer. The scene must have loaded, since the root
// is used unchecked.
QString panelOf(LiveScreensFixture& f)
{
    auto* model = qobject_cast<LiveScreenModel*>(f.harness.root()->property("model").value<QObject*>());
    return model ? model->panel() : QString();
}

// True when `item` lies under the root that marks a subtree drawn for the TV surface.
bool underTvSurfaceRoot(const QQuickItem* item)
{
    // The walk starts at the parent, so a mark on the item itself does not count. A null item
    // skips the loop and gives false.
    for (const QQuickItem* at = item ? item->parentItem() : nullptr; at; at = at->parentItem())
        if (at->property("tvSurfaceRoot").toBool())
            return true;
    return false;
}

TEST_F(LiveScreensTest, PanelsComeInTheirOrder)
{
    TempDir emptyDir;
    // Four of the five cases share this empty catalogue, so what tells them apart is the source
    // list and its index state, not the channels.
    auto emptyCatalog = std::make_shared<LiveCatalogStore>(CatalogStoreBase::fixedDirectory(emptyDir.path()));
    struct Case {
        const char* name;
        std::shared_ptr<LiveCatalogStore> catalog;
        LiveScreensFixture::SourcesBuild sources;
        const char* panel;
        const char* shown;
    };
    // The rows follow the page's order of checks. A failed source list wins over an empty one; a
    // source that is still idle shows "indexing", and the same source in the ready state, still
    // without channels, shows "emptyGroups". Only the last case has channels to play.
    const std::vector<Case> cases = {
        {"sources-failed", emptyCatalog, brokenSources, "sourcesError", "live:retry-sources"},
        {"no-sources", emptyCatalog, noSources, "noSources", "live:add-source"},
        {"indexing", emptyCatalog, [] { return oneSource(SourceIndexState::idle); }, "indexing", "live:panel-indexing"},
        {"no-channel", emptyCatalog, [] { return oneSource(SourceIndexState::ready); }, "emptyGroups",
         "live:panel-empty-groups"},
        {"ready", s_catalog, [] { return oneSource(SourceIndexState::ready); }, "ready", "live:theater"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveScreensFixture f(AppSurface::desktop, c.catalog, c.sources);
        ASSERT_TRUE(f.load("LiveScreen")) << qPrintable(f.harness.errors());
        // Panels passed on the way, while the sources load, are tolerated: the test waits for the
        // expected name and prints the last one seen if it does not come.
        ASSERT_TRUE(f.waitUntil([&] { return panelOf(f) == QLatin1String(c.panel); })) << qPrintable(panelOf(f));
        EXPECT_TRUE(f.waitUntil([&] { return f.visible(QString::fromLatin1(c.shown)); }));
        f.shot(QStringLiteral("LiveScreensTest.PanelsComeInTheirOrder"), QString::fromLatin1(c.name));
    }
}

TEST_F(LiveScreensTest, PickerSearchesTheGroupAndZapsToTheChannel)
{
    LiveScreensFixture f(AppSurface::desktop, s_catalog, [] { return oneSource(SourceIndexState::ready); });
    ASSERT_TRUE(f.load("LiveScreen")) << qPrintable(f.harness.errors());
    // No last channel: the first run opens the picker on the first group by itself.
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:channel-picker")); }));
    auto* picker = qobject_cast<ChannelPickerModel*>(
        f.find(QStringLiteral("live:channel-picker"))->property("model").value<QObject*>());
    ASSERT_TRUE(picker);
    // The model holds the whole group, not just the rows on screen, so its row count equals the
    // 2,000 channels that fillCatalog gave each group.
    ASSERT_TRUE(f.waitUntil([&] { return qobject_cast<QAbstractItemModel*>(picker->channels())->rowCount() == 2000; }));
    EXPECT_EQ(picker->shownGroup(), QStringLiteral("Group 000"));
    EXPECT_EQ(picker->countLine(), QStringLiteral("2,000 channels"));
    QQuickItem* panel = f.find(QStringLiteral("live:picker-panel"));
    // The panel slides in from the side and rests at x = 0. Waiting for that keeps the picture
    // from catching it half way.
    ASSERT_TRUE(f.waitUntil([&] { return panel->x() == 0; }));
    f.shot(QStringLiteral("LiveScreensTest.PickerSearchesTheGroupAndZapsToTheChannel"), QStringLiteral("picker-open"));

    // The search narrows the group once the typing pauses for 180 ms.
    picker->editSearch(QStringLiteral("chan 000-004"));
    // The typing delay runs on the fake clock, so 179 ms and then 1 ms more hit its edge exactly:
    // after the first step all 2,000 rows are still there, after the second the list is narrowed.
    f.advance(179);
    EXPECT_EQ(qobject_cast<QAbstractItemModel*>(picker->channels())->rowCount(), 2000);
    f.advance(1);
    // The search ignores case and matches inside the name: "chan 000-004" fits "Chan 000-0040" to
    // "Chan 000-0049", ten channels. No waitUntil is needed, as the rows are already in place when
    // the delay has run out.
    ASSERT_EQ(qobject_cast<QAbstractItemModel*>(picker->channels())->rowCount(), 10); // 0040..0049
    // The count line counts what the search found.
    EXPECT_EQ(picker->countLine(), QStringLiteral("10 channels"));
    f.shot(QStringLiteral("LiveScreensTest.PickerSearchesTheGroupAndZapsToTheChannel"),
           QStringLiteral("picker-search"));

    // Down into the list and select its first row: that channel plays in the theatre.
    QQuickItem* list = f.find(QStringLiteral("live:picker-channels"));
    ASSERT_TRUE(list);
    // The key events go to the item with the focus, so the list takes it first. Down then lands on
    // index 0, which after the search is channel 0040, and that is why the request below ends in
    // "a:0:40.ts".
    list->forceActiveFocus();
    f.harness.sendKey(Qt::Key_Down);
    EXPECT_EQ(list->property("currentIndex").toInt(), 0);
    f.harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(f.waitUntil([&] { return f.container->read(currentPlaybackState).has_value(); }));
    const PlaybackRequest request = *f.container->read(currentPlaybackState);
    EXPECT_EQ(request.url, QStringLiteral("http://127.0.0.1:9/live/user/pass/a:0:40.ts"));
    EXPECT_TRUE(request.isLive);
    // The header comes from the fetch options that the fixture puts in the container, which shows
    // that the source's request settings reach the player's request.
    EXPECT_EQ(request.headers.value(QStringLiteral("User-Agent")), QStringLiteral("Ostrel-test"));
    ASSERT_TRUE(f.container->read(currentLiveChannelState));
    EXPECT_EQ(f.container->read(currentLiveChannelState)->channel.id, QStringLiteral("a:0:40"));
    EXPECT_FALSE(f.visible(QStringLiteral("live:channel-picker")));
    // The channel is remembered for the next visit.
    ASSERT_TRUE(f.waitUntil([&] {
        // The last channel is written to the store on its own time after playback begins, so the
        // store is read again on each turn until the id appears.
        const auto last = test::waitFor(readLastLiveChannel(f.container->read(lastLiveChannelStore)));
        return last && last->channelId == QStringLiteral("a:0:40");
    }));
    EXPECT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:theater-player")); }));

    // Opened again over the playing channel, the picker keeps the player from its taps until
    // it closes.
    QQuickItem* playerArea = f.find(QStringLiteral("live:theater-player-area"));
    // The same item is kept across the opening and closing below, so the three checks follow its
    // enabled state from true to false and back to true.
    EXPECT_TRUE(playerArea->isEnabled());
    // A QML function with untyped parameters is seen by invokeMethod as taking QVariant, so the
    // empty group name is wrapped in one; a plain QString argument would not match the method.
    QMetaObject::invokeMethod(f.find(QStringLiteral("live:theater")), "openPicker", Q_ARG(QVariant, QString()));
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:channel-picker")); }));
    EXPECT_FALSE(playerArea->isEnabled());
    QMetaObject::invokeMethod(f.find(QStringLiteral("live:channel-picker")), "close");
    // The wait is for the picker to be gone from the scene, not just hidden: find() has to return
    // null.
    ASSERT_TRUE(f.waitUntil([&] { return !f.find(QStringLiteral("live:channel-picker")); }));
    EXPECT_TRUE(playerArea->isEnabled());
}

TEST_F(LiveScreensTest, PickerRowsNameChannelsAsThePlayersCardDoes)
{
    // Names as panels send them: a country prefix and a quality tag around the name.
    TempDir dir;
    // This test needs untidy names, so it fills a catalogue of its own and leaves the suite's
    // shared one untouched.
    auto catalog = std::make_shared<LiveCatalogStore>(CatalogStoreBase::fixedDirectory(dir.path()));
    QList<LiveChannelEntry> channels;
    // Each name shows another wrapping: "FR| TF1 HD" has to lose its prefix and tag and become
    // "TF1", "FR: France 2 FHD" becomes "France 2", and "[VIP] Arte 4K" becomes "Arte".
    const QStringList raw = {QStringLiteral("FR| TF1 HD"), QStringLiteral("FR: France 2 FHD"),
                             QStringLiteral("[VIP] Arte 4K")};
    for (int i = 0; i < raw.size(); ++i) {
        LiveChannelEntry e =
            liveChannel(QStringLiteral("a:0:%1").arg(i), raw[i], QStringLiteral("FR | Généralistes"), i + 1);
        e.sourceId = QStringLiteral("a");
        e.sourceName = QStringLiteral("Panel");
        channels.append(std::move(e));
    }
    SwapProducer<LiveChannelEntry> producer = [channels](BatchWriter<LiveChannelEntry> write) {
        return write(channels);
    };
    // The fill is waited for before the page loads, so the picker finds the three channels on its
    // first read.
    test::waitFor(catalog->swapLiveChannels(std::move(producer), QStringLiteral("a")));
    // Declared after the directory and the catalogue, the fixture is destroyed before them, so its
    // destructor closes the database while the directory still exists.
    LiveScreensFixture f(AppSurface::desktop, catalog, [] { return oneSource(SourceIndexState::ready); });
    ASSERT_TRUE(f.load("LiveScreen")) << qPrintable(f.harness.errors());
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:channel-picker")); }));
    auto* picker = qobject_cast<ChannelPickerModel*>(
        f.find(QStringLiteral("live:channel-picker"))->property("model").value<QObject*>());
    auto* rows = qobject_cast<QAbstractItemModel*>(picker->channels());
    // Waiting for the exact count matters because the loop below reads whatever rows are there; an
    // early read would compare a shorter list of names.
    ASSERT_TRUE(f.waitUntil([&] { return rows->rowCount() == 3; }));
    QStringList names;
    for (int i = 0; i < rows->rowCount(); ++i)
        names << rows->data(rows->index(i, 0), PickerChannelList::NameRole).toString();
    EXPECT_EQ(names, (QStringList{"TF1", "France 2", "Arte"}));
    QQuickItem* panel = f.find(QStringLiteral("live:picker-panel"));
    ASSERT_TRUE(f.waitUntil([&] { return panel->x() == 0; }));
    EXPECT_FALSE(underTvSurfaceRoot(panel)) << "off TV the panel is left as it is";
    f.harness.settle(20);
    f.shot(QStringLiteral("LiveScreensTest.PickerRowsNameChannelsAsThePlayersCardDoes"), QStringLiteral("rows"));
}

TEST_F(LiveScreensTest, TheMouseWheelScrollsThePickersGroupsAndChannels)
{
    LiveScreensFixture f(AppSurface::desktop, s_catalog, [] { return oneSource(SourceIndexState::ready); });
    ASSERT_TRUE(f.load("LiveScreen")) << qPrintable(f.harness.errors());
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:channel-picker")); }));
    QQuickItem* panel = f.find(QStringLiteral("live:picker-panel"));
    // The wheel events are aimed at scene positions taken from the lists, and those move with the
    // panel until it has come to rest.
    ASSERT_TRUE(f.waitUntil([&] { return panel->x() == 0; }));
    // The desktop's wheel smoothing, one frame of its own clock per frame drawn.
    QQuickWindow* window = f.harness.window();
    FakeClock frames;
    // Frames the window draws after this scope must not reach the clock.
    QObject ticks;
    // One drawn frame moves the smoothing's clock by one WheelSmoother::frame, so the scroll's
    // progress depends on the frames drawn and not on the speed of the machine.
    QObject::connect(window, &QQuickWindow::afterAnimating, &ticks, [&] { frames.advance(WheelSmoother::frame); });
    const auto filter = std::make_unique<SmoothWheelFilter>(window, frames);
    qint64 timestamp = 1000;
    // Sends wheel notches to the middle of a list, one at a time, and lets each scroll come to
    // rest before the next. The distances then add up plainly instead of running into one another.
    const auto notches = [&](QQuickItem* list, int count) {
        const QPointF at = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
        for (int i = 0; i < count; ++i) {
            // In Qt an angle delta of 120 is one step of an ordinary mouse wheel, and the negative
            // sign scrolls down. The pixel delta stays empty, as it does for a wheel that reports
            // steps only.
            QWheelEvent event(at, window->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            // Timestamps grow by 150 ms per notch, so the events look like separate turns of the
            // wheel and not like one burst at a single moment.
            event.setTimestamp(quint64(timestamp += 150));
            QCoreApplication::sendEvent(window, &event);
            // A failed ASSERT in a lambda leaves the lambda and not the test, so the distance
            // check after the call still runs and reports too.
            ASSERT_TRUE(f.waitUntil([&] {
                // A new frame is asked for on each turn. The smoothing's clock advances only with
                // drawn frames, so in a window with nothing to redraw the wait would not end.
                window->update();
                return !filter->isSmoothing() && !list->property("moving").toBool();
            }));
        }
    };
    for (const char* name : {"live:picker-channels", "live:picker-groups"}) {
        SCOPED_TRACE(name);
        QQuickItem* list = f.find(QString::fromLatin1(name));
        ASSERT_NE(list, nullptr);
        const qreal before = list->property("contentY").toReal();
        notches(list, 3);
        // Both lists must move by the same distance per notch, within one pixel for three notches.
        // The start position is subtracted, so a list need not begin at zero.
        EXPECT_NEAR(list->property("contentY").toReal() - before, 3 * SmoothWheelFilter::pixelsPerNotch(), 1);
    }
    f.shot(QStringLiteral("LiveScreensTest.TheMouseWheelScrollsThePickersGroupsAndChannels"),
           QStringLiteral("scrolled"));
}

TEST_F(LiveScreensTest, ThePickerKeepsPointerPressesFromThePlayerBelow)
{
    // The probe stands where the theatre's player takes its taps (a tap pauses it).
    LiveScreensFixture f(AppSurface::desktop, s_catalog, [] { return oneSource(SourceIndexState::ready); });
    // The picker is declared after the probe and so lies on top of it; a press it fails to take
    // would reach the probe's TapHandler. Nothing removes the picker on closed, so one scene can
    // count several closings.
    ASSERT_TRUE(f.harness.loadData(R"(
import QtQuick
import Ostrel.Live
Item {
    Item {
        objectName: "under"
        property int taps: 0
        anchors.fill: parent
        TapHandler { onTapped: parent.taps += 1 }
    }
    LiveChannelPicker {
        objectName: "picker"
        property int closings: 0
        anchors.fill: parent
        initialGroup: "Group 000"
        onClosed: closings += 1
    }
}
)",
                                   {}, QSize(1280, 720)))
        << qPrintable(f.harness.errors());
    auto* picker =
        qobject_cast<ChannelPickerModel*>(f.find(QStringLiteral("picker"))->property("model").value<QObject*>());
    ASSERT_TRUE(f.waitUntil([&] { return qobject_cast<QAbstractItemModel*>(picker->channels())->rowCount() == 2000; }));
    QQuickItem* panel = f.find(QStringLiteral("live:picker-panel"));
    ASSERT_TRUE(f.waitUntil([&] { return panel->x() == 0; })) << panel->x();
    f.harness.settle(5);
    // A missing item gives (-1, -1), which the check on x below turns into a failure before a
    // click is sent outside the window.
    const auto centreOf = [&](const QString& name) {
        QQuickItem* item = f.find(name);
        return item ? item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint() : QPoint(-1, -1);
    };
    struct Click {
        const char* what;
        QPoint at;
        int closings;
    };
    // The positions are worked out once, after the panel has come to rest. The closings add up
    // over the clicks: the header closes nothing, the close button makes it 1, and the click
    // beside the panel makes it 2.
    const Click clicks[] = {
        {"the panel's empty header", QPoint(int(panel->width()) / 2, 70), 0},
        {"the close button", centreOf(QStringLiteral("live:picker-close")), 1},
        {"beside the panel", QPoint(int(panel->width()) + 100, 360), 2},
    };
    for (const Click& click : clicks) {
        SCOPED_TRACE(click.what);
        ASSERT_GE(click.at.x(), 0);
        QTest::mouseClick(f.harness.window(), Qt::LeftButton, {}, click.at);
        f.harness.settle(2);
        // This holds after every click, including the one beside the panel: the press that
        // dismisses the picker must not also pause the player underneath.
        EXPECT_EQ(f.find(QStringLiteral("under"))->property("taps").toInt(), 0);
        EXPECT_EQ(f.find(QStringLiteral("picker"))->property("closings").toInt(), click.closings);
    }
}

// Qt's own warnings among the captured lines (the app's lines begin with its tag).
QStringList qtWarnings(const LogCapture& log)
{
    QStringList out;
    for (const QString& line : log.messages("", QtWarningMsg))
        if (!line.startsWith(QStringLiteral("[Ostrel]")))
            out << line;
    return out;
}

TEST_F(LiveScreensTest, EachSurfaceLaysOutTheLivePage)
{
    for (const AppSurface surface : {AppSurface::tv, AppSurface::desktop, AppSurface::mobile}) {
        // The capture starts before the fixture is built, so it also records warnings given while
        // the engine, the container and the page are set up.
        LogCapture log;
        LiveScreensFixture f(surface, s_catalog, [] { return oneSource(SourceIndexState::ready); });
        // The app's theme follows its surface.
        DesignContext::of(&f.harness.engine())->theme()->setSurface(f.surfaceName);
        ASSERT_TRUE(f.load("LiveScreen")) << qPrintable(f.harness.errors());
        ASSERT_TRUE(f.waitUntil([&] { return panelOf(f) == QStringLiteral("ready"); }));
        const QString name = surface == AppSurface::tv        ? QStringLiteral("tv")
                             : surface == AppSurface::desktop ? QStringLiteral("desktop")
                                                              : QStringLiteral("mobile");
        if (surface == AppSurface::tv) {
            // Nothing plays: the initial channel resumes behind the tuning placeholder.
            ASSERT_TRUE(f.waitUntil([&] { return f.container->read(currentPlaybackState).has_value(); }));
            // The fixture's streams point at a local port that serves no channel here, so playback
            // has been requested but shows no picture, and the placeholder has to cover that time.
            EXPECT_TRUE(f.visible(QStringLiteral("live:tuning-placeholder")));
        } else if (surface == AppSurface::mobile) {
            ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:theater-idle")); }));
            // The picture shows the browser's rows, not its loader.
            auto* browser = qobject_cast<MobileLiveBrowserModel*>(
                f.find(QStringLiteral("live:mobile-browser"))->property("model").value<QObject*>());
            ASSERT_TRUE(browser);
            // Both the model's rows and the first drawn row are waited for, since the list creates
            // its items some time after the model has been filled.
            ASSERT_TRUE(f.waitUntil([&] { return rowIdsOf(browser).size() == 2000; }));
            EXPECT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:mobile-row:a:0:0")); }));
            // Scrolled to its end, the list keeps 16 px clear under its last row.
            QQuickItem* list = f.find(QStringLiteral("live:mobile-list"));
            ASSERT_TRUE(list);
            // The furthest a list can scroll is its content height plus its bottom margin less its
            // own height. Setting contentY to that jumps to the end without playing a flick.
            list->setProperty("contentY", list->property("contentHeight").toReal() +
                                              list->property("bottomMargin").toReal() - list->height());
            QQuickItem* last = nullptr;
            // The list creates row items as they come near the view, so row 1999 can be found only
            // after the jump. The pointer is looked up anew on each turn.
            ASSERT_TRUE(f.waitUntil([&] {
                last = f.find(QStringLiteral("live:mobile-row:a:0:1999"));
                return last && last->isVisible();
            }));
            const qreal listBottom = list->mapToScene(QPointF(0, list->height())).y();
            // Both edges are mapped to the scene before they are subtracted, because the row lives
            // in the scrolled content and the list does not. The difference is the clear space
            // under the last row.
            EXPECT_EQ(listBottom - last->mapToScene(QPointF(0, last->height())).y(), 16);
        } else {
            ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:channel-picker")); }));
        }
        // Moves the fake clock on by 400 ms, so that delayed work in the app is done before the
        // picture is taken.
        f.advance(400);
        f.shot(QStringLiteral("LiveScreensTest.EachSurfaceLaysOutTheLivePage"), name);
        // "Manage groups": on TV the editor is drawn for TV, in a box 760 wide; elsewhere as it is.
        QMetaObject::invokeMethod(f.harness.root(), "openGroupsManager");
        // The editor has a different container on mobile, so the name waited for depends on the
        // surface.
        const QString box =
            surface == AppSurface::mobile ? QStringLiteral("live:groups-sheet") : QStringLiteral("live:groups-box");
        ASSERT_TRUE(f.waitUntil([&] { return f.visible(box); })) << qPrintable(name);
        // The sheet on mobile has no fixed width and is left out here; the landscape test checks
        // that it spans the window.
        if (surface != AppSurface::mobile)
            EXPECT_EQ(f.find(box)->width(), surface == AppSurface::tv ? 760 : 600) << qPrintable(name);
        ASSERT_TRUE(f.waitUntil([&] { return f.find(QStringLiteral("live-groups:editor")) != nullptr; }));
        // The answer must equal "is this TV", so the check fails both when the TV drawing is
        // missing on TV and when it appears on another surface.
        EXPECT_EQ(underTvSurfaceRoot(f.find(QStringLiteral("live-groups:editor"))), surface == AppSurface::tv)
            << qPrintable(name);
        // Comparing with an empty list, and not just asking whether the list is empty, makes a
        // failure print the warnings themselves.
        EXPECT_EQ(qtWarnings(log), QStringList()) << qPrintable(name);
    }
}

} // namespace

namespace {

// Gives an empty string for an item that is not in the scene, so a missing label fails the
// comparison with its expected text and does not crash the test.
QString textOf(LiveScreensFixture& f, const QString& name)
{
    QQuickItem* item = f.find(name);
    return item ? QQmlProperty::read(item, QStringLiteral("text")).toString() : QString();
}

// Reads back what was stored for source "a", going round the editor's own view of it. The store is
// taken by value: the coroutine keeps its own copy while the read is pending, so it does not
// depend on the caller's object.
QCoro::Task<QJsonObject> storedGroupPreferences(LiveUserStateStore store)
{
    QCoro::Task<QJsonObject> reading = readLiveGroupPreferences(store, QStringLiteral("a"));
    co_return co_await std::move(reading);
}

// Neither call names an index state, so both sources take liveSource's default, ready, and the
// page can list their groups at once.
QCoro::Task<SourceRecordList> twoSources()
{
    co_return SourceRecordList{liveSource(QStringLiteral("a"), QStringLiteral("Panel")),
                               liveSource(QStringLiteral("b"), QStringLiteral("Second panel with a long name"))};
}

TEST(LiveGroupsTabsTest, EachSourceHasItsTabAndTheSelectedOneIsMarked)
{
    TempDir dir;
    auto catalog = std::make_shared<LiveCatalogStore>(CatalogStoreBase::fixedDirectory(dir.path()));
    fillCatalog(*catalog, 3, 2);
    QList<LiveChannelEntry> second;
    for (int g = 0; g < 2; ++g) {
        // Source "b" gets two groups, "Films 0" and "Films 1", of one channel each. The editor's
        // counter counts groups, which is where "2 of 2 shown" comes from further down.
        LiveChannelEntry e = liveChannel(QStringLiteral("b:%1").arg(g), QStringLiteral("Other %1").arg(g),
                                         QStringLiteral("Films %1").arg(g), g + 1);
        e.sourceId = QStringLiteral("b");
        second.append(e);
    }
    SwapProducer<LiveChannelEntry> producer = [second](BatchWriter<LiveChannelEntry> write) { return write(second); };
    test::waitFor(catalog->swapLiveChannels(std::move(producer), QStringLiteral("b")), std::chrono::seconds(60));

    const QString test = QStringLiteral("LiveGroupsTabsTest.EachSourceHasItsTabAndTheSelectedOneIsMarked");
    struct Case {
        const char* name;
        OstrelLocale language;
        QSize size;
    } cases[] = {{"en-720x480", OstrelLocale::en, QSize(720, 480)}, {"fr-720x480", OstrelLocale::fr, QSize(720, 480)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveScreensFixture f(AppSurface::desktop, catalog, twoSources);
        // The fixture's constructor sets English, so the case's language is set after it and
        // before the page is loaded.
        AppLanguage::of(f.harness.engine()).setLanguage(c.language);
        ASSERT_TRUE(f.load("LiveGroupsSettingsPage", c.size)) << qPrintable(f.harness.errors());
        auto* editor = qobject_cast<LiveGroupsEditorModel*>(
            f.find(QStringLiteral("live-groups:editor"))->property("model").value<QObject*>());
        // Two waits follow each other because the model can have its groups before the tabs have
        // been created from them.
        ASSERT_TRUE(f.waitUntil([&] { return editor->loaded(); }));
        ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live-groups:tab:b")); }));
        EXPECT_TRUE(f.visible(QStringLiteral("live-groups:tabs")));
        EXPECT_TRUE(f.visible(QStringLiteral("live-groups:tab-mark:a")));
        EXPECT_FALSE(f.visible(QStringLiteral("live-groups:tab-mark:b")));
        // The tabs start at the left edge, the first before the second.
        QQuickItem* first = f.find(QStringLiteral("live-groups:tab:a"));
        QQuickItem* other = f.find(QStringLiteral("live-groups:tab:b"));
        EXPECT_EQ(first->x(), 0);
        EXPECT_GT(other->x(), first->x());
        EXPECT_TRUE(f.visible(QStringLiteral("live-groups:counter:a")));
        f.harness.settle(10);
        f.shot(test, QString::fromLatin1(c.name) + QStringLiteral("-first"));

        // A tap on the second tab shows that source's page and moves the mark.
        QTest::mouseClick(f.harness.window(), Qt::LeftButton, {},
                          other->mapToScene(QPointF(other->width() / 2, other->height() / 2)).toPoint());
        // The click takes effect through the event loop, so the test waits for the model to name
        // the second source, index 1, before it looks at the mark and the counter.
        ASSERT_TRUE(f.waitUntil([&] { return editor->currentSource() == 1; }));
        EXPECT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live-groups:tab-mark:b")); }));
        EXPECT_FALSE(f.visible(QStringLiteral("live-groups:tab-mark:a")));
        EXPECT_EQ(textOf(f, QStringLiteral("live-groups:counter:b")),
                  c.language == OstrelLocale::en ? QStringLiteral("2 of 2 shown") : QStringLiteral("2 affichés sur 2"));
        f.harness.settle(10);
        f.shot(test, QString::fromLatin1(c.name) + QStringLiteral("-second"));
    }
}

TEST_F(LiveScreensTest, GroupsEditorShowsHidesReordersAndTakesBackAFailedSave)
{
    LiveScreensFixture f(AppSurface::desktop, s_catalog, [] { return oneSource(SourceIndexState::ready); });
    ASSERT_TRUE(f.load("LiveGroupsSettingsPage")) << qPrintable(f.harness.errors());
    auto* editor = qobject_cast<LiveGroupsEditorModel*>(
        f.find(QStringLiteral("live-groups:editor"))->property("model").value<QObject*>());
    ASSERT_TRUE(editor);
    ASSERT_TRUE(f.waitUntil([&] { return editor->loaded(); }));
    const QString counter = QStringLiteral("live-groups:counter:a");
    EXPECT_EQ(textOf(f, counter), QStringLiteral("25 of 25 shown"));
    // A handle to the same store that the editor writes to. The stored preferences can thus be
    // compared separately from what the page shows.
    const LiveUserStateStore store = f.container->read(liveGroupPreferencesStore);

    // Hiding one group writes false for that key alone.
    editor->toggle(0, QStringLiteral("Group 001"));
    // The counter is read straight after the toggle, without a wait: the page changes at once, and
    // the write to the store follows in its own time. The wait below is for that write.
    EXPECT_EQ(textOf(f, counter), QStringLiteral("24 of 25 shown"));
    ASSERT_TRUE(f.waitUntil([&] {
        return test::waitFor(storedGroupPreferences(store)).value(QStringLiteral("Group 001")) == QJsonValue(false);
    }));
    // A single key proves that the 24 groups left alone were not written out as visible; a group
    // without a key counts as shown.
    EXPECT_EQ(test::waitFor(storedGroupPreferences(store)).size(), 1);
    f.shot(QStringLiteral("LiveScreensTest.GroupsEditorShowsHidesReordersAndTakesBackAFailedSave"),
           QStringLiteral("hidden"));

    // The first group dropped after the last row lands last, and the order is stored whole.
    editor->moveGroup(0, 0, 25);
    // The third argument is a gap between rows, counted before the row is taken out: with 25 rows,
    // gap 25 lies after the last one. "Group 000" moves there and "Group 001" becomes the first.
    EXPECT_EQ(editor->rowsOf(0).last().toMap().value(QStringLiteral("key")).toString(), QStringLiteral("Group 000"));
    ASSERT_TRUE(f.waitUntil([&] {
        const QJsonArray order =
            test::waitFor(storedGroupPreferences(store)).value(QStringLiteral("__order__")).toArray();
        // The stored order names all 25 groups, including "Group 001", which is hidden at this
        // point: hiding a group does not take it out of the order.
        return order.size() == 25 && order.last().toString() == QStringLiteral("Group 000") &&
               order.first().toString() == QStringLiteral("Group 001");
    }));

    // "Show all" brings every group back.
    editor->showAll(0);
    EXPECT_EQ(textOf(f, counter), QStringLiteral("25 of 25 shown"));
    ASSERT_TRUE(f.waitUntil([&] {
        // Showing everything writes true for the group that was hidden, where false stood before,
        // instead of removing its key.
        return test::waitFor(storedGroupPreferences(store)).value(QStringLiteral("Group 001")) == QJsonValue(true);
    }));

    // Dragging the first row's handle two rows down drops the group in third place.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f.harness.settle(5);
    // Deferred deletions have been delivered by now, so the name finds the row on screen and not
    // an older one still waiting to be deleted.
    QQuickItem* handle = f.find(QStringLiteral("live-groups:handle:Group 001"));
    ASSERT_TRUE(handle && handle->isVisible());
    // One step of the drag is a row's height plus the 6 px between rows.
    const qreal step = f.find(QStringLiteral("live-groups:Group 001"))->height() + 6;
    const QPoint from = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
    QTest::mousePress(f.harness.window(), Qt::LeftButton, {}, from);
    // Ten small moves let the handle recognise a drag, where a single jump might not. They end 2.1
    // steps down: with a step of 60 px the offsets would be 12, 25, 37 and so on up to 126, just
    // past the middle of the third place.
    for (int i = 1; i <= 10; ++i)
        QTest::mouseMove(f.harness.window(), from + QPoint(0, int(i * 2.1 * step / 10)));
    QTest::mouseRelease(f.harness.window(), Qt::LeftButton, {}, from + QPoint(0, int(2.1 * step)));
    ASSERT_TRUE(f.waitUntil([&] {
        const QJsonArray order =
            test::waitFor(storedGroupPreferences(store)).value(QStringLiteral("__order__")).toArray();
        // The order before the drag was 001, 002, 003 and so on; after it 002 and 003 have moved
        // up and 001 stands third, at index 2.
        return order.size() == 25 && order.at(2).toString() == QStringLiteral("Group 001") &&
               order.at(0).toString() == QStringLiteral("Group 002");
    }));
    f.shot(QStringLiteral("LiveScreensTest.GroupsEditorShowsHidesReordersAndTakesBackAFailedSave"),
           QStringLiteral("dragged"));

    // A save that fails is taken back on screen and a notice says so.
    const QString key = test::waitFor(liveGroupPreferencesKey(store, QStringLiteral("a")));
    // Text that cannot be parsed now stands where the preferences were, which makes the next save
    // fail. The key is asked of the store's helper, so the test hits the very entry that the
    // editor uses.
    f.preferences.setText(key, QStringLiteral("{not json"));
    editor->toggle(0, QStringLiteral("Group 002"));
    ASSERT_TRUE(f.waitUntil([&] { return !f.container->read(appToastsSource).empty(); }));
    EXPECT_EQ(f.container->read(appToastsSource).front().id, QStringLiteral("live-groups:save-failed"));
    // The wait above ended on the notice, so by now the failed toggle has been taken back: the
    // counter must again show the 25 groups, not 24.
    EXPECT_EQ(textOf(f, counter), QStringLiteral("25 of 25 shown"));
    // Starts as false, so a group that has vanished from the rows fails the check just like one
    // that is still hidden.
    bool shown = false;
    for (const QVariant& row : editor->rowsOf(0))
        if (row.toMap().value(QStringLiteral("key")).toString() == QStringLiteral("Group 002"))
            shown = row.toMap().value(QStringLiteral("visible")).toBool();
    EXPECT_TRUE(shown);
}

} // namespace

namespace {

// Reads the ids from the model and not from the drawn rows, so it returns the complete list in its
// order, although the view creates items for a small part of it.
QStringList rowIdsOf(MobileLiveBrowserModel* browser)
{
    auto* rows = qobject_cast<QAbstractItemModel*>(browser->rows());
    QStringList ids;
    for (int i = 0; i < rows->rowCount(); ++i)
        ids << rows->data(rows->index(i, 0), MobileLiveRowList::ChannelIdRole).toString();
    return ids;
}

// An empty string stands for "nothing plays", so waits can compare with a channel id without
// testing for a missing value first.
QString playingId(LiveScreensFixture& f)
{
    const auto current = f.container->read(currentLiveChannelState);
    return current ? current->channel.id : QString();
}

TEST_F(LiveScreensTest, MobileBrowserPicksChannelsByChipAndSearch)
{
    const QString test = QStringLiteral("LiveScreensTest.MobileBrowserPicksChannelsByChipAndSearch");
    LiveScreensFixture f(AppSurface::mobile, s_catalog, [] { return oneSource(SourceIndexState::ready); });
    ASSERT_TRUE(f.load("LiveScreen", QSize(390, 844))) << qPrintable(f.harness.errors());
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:mobile-browser")); }));
    auto* browser = qobject_cast<MobileLiveBrowserModel*>(
        f.find(QStringLiteral("live:mobile-browser"))->property("model").value<QObject*>());
    ASSERT_TRUE(browser);
    // No history and no favourites: the groups alone, the first one shown.
    ASSERT_TRUE(f.waitUntil([&] { return rowIdsOf(browser).size() == 2000; }));
    // One chip per group and nothing else. Later in this test the number rises to 27, when
    // "Recent" and "My channels" have joined the 25 groups.
    EXPECT_EQ(browser->chips().size(), 25);
    EXPECT_EQ(browser->shownChip(), QStringLiteral("Group 000"));
    EXPECT_TRUE(f.visible(QStringLiteral("live:theater-idle")));
    f.advance(400);
    f.shot(test, QStringLiteral("portrait"));

    // Typing then clearing within 180 ms stores no search.
    browser->editSearch(QStringLiteral("0013"));
    // The clearing comes 100 ms after the typing. The next 200 ms take the clock past the moment
    // when the first text's delay would have run out, so a timer left running would show itself as
    // a search.
    f.advance(100);
    browser->editSearch(QString());
    f.advance(200);
    EXPECT_FALSE(browser->searching());
    EXPECT_EQ(browser->pageKey(), QStringLiteral("live-mobile:Group 000"));

    // A search reaches every shown group.
    browser->editSearch(QStringLiteral("0007"));
    f.advance(180);
    // "0007" fits one channel in each group, such as "Chan 012-0007", so the 25 groups give 25
    // rows.
    ASSERT_TRUE(f.waitUntil([&] { return rowIdsOf(browser).size() == 25; }));
    EXPECT_EQ(browser->pageKey(), QStringLiteral("live-mobile:search"));
    EXPECT_TRUE(f.visible(QStringLiteral("live:mobile-search-expanded")));
    // The result of this wait is not checked: it only lets the search field finish fading in for
    // the picture.
    f.waitUntil([&] { return f.find(QStringLiteral("live:mobile-search-expanded"))->opacity() == 1; });
    f.shot(test, QStringLiteral("search"));
    // A tap plays the channel in the theatre above the list.
    browser->pick(5);
    ASSERT_TRUE(f.waitUntil([&] { return playingId(f) == QStringLiteral("a:5:7"); }));
    // A pick made from a search carries no zap context. The pick from "Recent" further down does
    // hand over its list.
    EXPECT_FALSE(f.container->read(currentLiveChannelState)->zapContext.has_value());

    // Back on a group whose list holds the current channel at index 7: it opens as the third
    // row, five rows of 68 down.
    browser->clearSearch();
    browser->selectChip(QStringLiteral("Group 005"));
    QQuickItem* list = f.find(QStringLiteral("live:mobile-list"));
    ASSERT_TRUE(f.waitUntil([&] { return list->property("contentY").toReal() == 5 * 68; }))
        << list->property("contentY").toReal();
    EXPECT_TRUE(f.visible(QStringLiteral("live:mobile-current-indicator:a:5:7")));

    browser->pick(3);
    ASSERT_TRUE(f.waitUntil([&] { return playingId(f) == QStringLiteral("a:5:3"); }));
    // "Recent" comes first once channels were watched, newest first.
    ASSERT_TRUE(f.waitUntil([&] {
        return !browser->chips().isEmpty() && browser->chips().first().toMap().value(QStringLiteral("key")) ==
                                                  QStringLiteral("__live_picker_recents__");
    }));
    browser->selectChip(QStringLiteral("__live_picker_recents__"));
    ASSERT_TRUE(f.waitUntil([&] {
        // Channel 7 was played first and channel 3 after it, so newest first gives "a:5:3" and
        // then "a:5:7".
        return rowIdsOf(browser) == QStringList({"a:5:3", "a:5:7"});
    })) << qPrintable(rowIdsOf(browser).join(QLatin1Char(',')));
    // Zapping from "Recent" keeps the rows where they are, and hands the list as zap context.
    browser->pick(1);
    ASSERT_TRUE(f.waitUntil([&] { return playingId(f) == QStringLiteral("a:5:7"); }));
    EXPECT_EQ(f.container->read(currentLiveChannelState)->zapContext, QStringList({"a:5:3", "a:5:7"}));
    // The pick has just made "a:5:7" the newest entry. These turns give a wrongly timed reorder
    // the chance to appear before the rows are compared.
    f.harness.settle(20);
    EXPECT_EQ(rowIdsOf(browser), QStringList({"a:5:3", "a:5:7"}));
    // Another chip and back: newest first again.
    browser->selectChip(QStringLiteral("Group 000"));
    browser->selectChip(QStringLiteral("__live_picker_recents__"));
    EXPECT_TRUE(f.waitUntil([&] { return rowIdsOf(browser) == QStringList({"a:5:7", "a:5:3"}); }));

    // The star adds to "My channels" silently; taking one out offers to undo it. Choosing a
    // profile starts the browser afresh: back to "Recent".
    f.signIn();
    // The chip is chosen again because the sign-in has started the browser afresh, and the star
    // below addresses its row by index: row 0 must be "a:5:7".
    browser->selectChip(QStringLiteral("__live_picker_recents__"));
    ASSERT_TRUE(f.waitUntil([&] { return rowIdsOf(browser) == QStringList({"a:5:7", "a:5:3"}); }));
    browser->toggleStar(0);
    ASSERT_TRUE(f.waitUntil([&] { return f.isFavourite(QStringLiteral("a:5:7")); }));
    // "Recent", "My channels" and the 25 groups make 27 chips; the favourites chip appears once
    // there is a favourite to put in it.
    ASSERT_TRUE(f.waitUntil([&] { return browser->chips().size() == 27; }));
    EXPECT_TRUE(browser->noticeText().isEmpty());
    browser->toggleStar(0);
    ASSERT_TRUE(f.waitUntil([&] { return !browser->noticeText().isEmpty(); }));
    EXPECT_EQ(browser->noticeText(), QStringLiteral("Removed Chan 005-0007 from your channels"));
    // The removal has already reached the store while the notice is still up. Undoing it therefore
    // has to add the channel again, which the wait below checks.
    EXPECT_FALSE(f.isFavourite(QStringLiteral("a:5:7")));
    f.shot(test, QStringLiteral("removed-notice"));
    browser->undoRemoval();
    EXPECT_TRUE(f.waitUntil([&] { return f.isFavourite(QStringLiteral("a:5:7")); }));
    EXPECT_TRUE(browser->noticeText().isEmpty());
}

TEST_F(LiveScreensTest, MobileBrowserSitsBesideThePlayerInAWideWindow)
{
    LiveScreensFixture f(AppSurface::mobile, s_catalog, [] { return oneSource(SourceIndexState::ready); });
    ASSERT_TRUE(f.load("LiveScreen", QSize(1280, 720))) << qPrintable(f.harness.errors());
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:mobile-browser")); }));
    auto* model = qobject_cast<MobileLiveBrowserModel*>(
        f.find(QStringLiteral("live:mobile-browser"))->property("model").value<QObject*>());
    ASSERT_TRUE(f.waitUntil([&] { return rowIdsOf(model).size() == 2000; }));
    QQuickItem* browser = f.find(QStringLiteral("live:theater-browser"));
    EXPECT_EQ(browser->width(), 409.6); // 32 % of the width
    EXPECT_EQ(browser->height(), 720);
    // The browser's 409.6 px leave 870.4 px of the window for the stage. A 16:9 box of that width
    // is 489.6 px high, which is what the idle view is compared with.
    EXPECT_EQ(f.find(QStringLiteral("live:theater-stage"))->width(), 1280 - 409.6);
    // The compact idle sits in a 16:9 box of the theatre area.
    EXPECT_EQ(f.find(QStringLiteral("live:theater-idle"))->height(), (1280 - 409.6) * 9 / 16);
    // "Manage groups" on mobile: the editor in a sheet along the bottom edge.
    QMetaObject::invokeMethod(f.harness.root(), "openGroupsManager");
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:groups-sheet")); }));
    QQuickItem* sheet = f.find(QStringLiteral("live:groups-sheet"));
    EXPECT_EQ(sheet->width(), 1280);
    // Top edge plus height equals the window's height, so the sheet touches the bottom whatever
    // its own height is.
    EXPECT_EQ(sheet->y() + sheet->height(), 720);
    f.advance(400);
    f.shot(QStringLiteral("LiveScreensTest.MobileBrowserSitsBesideThePlayerInAWideWindow"),
           QStringLiteral("landscape"));
}

TEST(LiveRowTextTest, DuplicateLabelsTakeTheirQualityTag)
{
    struct Case {
        QStringList names;
        QStringList labels;
    };
    // Names lose their quality tag unless two of them then read the same. "TF1 HD" and "TF1 FHD"
    // would both be "TF1", so they keep their tags. "Canal HD" twice stays "Canal", since the same
    // tag tells nothing apart. "M6 hd" gets its tag back in capitals, and the untagged "M6" has
    // none to add.
    const std::vector<Case> cases = {
        {{"TF1 HD", "TF1 FHD", "France 2"}, {"TF1 HD", "TF1 FHD", "France 2"}},
        {{"Canal HD", "Canal HD"}, {"Canal", "Canal"}},
        {{"Arte", "Arte"}, {"Arte", "Arte"}},
        {{"M6 hd", "M6 4k", "M6"}, {"M6 HD", "M6 4K", "M6"}},
    };
    for (const Case& c : cases) {
        QList<LiveChannelEntry> channels;
        for (const QString& name : c.names)
            channels.append(liveChannel(name, name, QStringLiteral("G"), 0));
        EXPECT_EQ(disambiguateChannelLabels(channels), c.labels) << qPrintable(c.names.join(','));
    }
}

} // namespace

namespace {

// The root is used unchecked, so a scene must have been loaded. The result is null when the root's
// model is of another type.
LiveScreenModel* screenOf(LiveScreensFixture& f)
{
    return qobject_cast<LiveScreenModel*>(f.harness.root()->property("model").value<QObject*>());
}

// Lists the channels that were really started, in the order the store returns them. Like
// storedGroupPreferences it takes the store by value, so the pending read has its own copy.
QCoro::Task<QStringList> zapHistoryIds(LiveUserStateStore store)
{
    QCoro::Task<QList<ZapHistoryEntry>> loading = loadZapHistory(store);
    const QList<ZapHistoryEntry> entries = co_await std::move(loading);
    QStringList ids;
    for (const ZapHistoryEntry& entry : entries)
        ids << entry.channelId;
    co_return ids;
}

TEST_F(LiveScreensTest, DesktopSearchResultsCoverTheTheatreAndPlayTheChosenChannel)
{
    const QString test = QStringLiteral("LiveScreensTest.DesktopSearchResultsCoverTheTheatreAndPlayTheChosenChannel");
    LiveScreensFixture f(AppSurface::desktop, s_catalog, [] { return oneSource(SourceIndexState::ready); });
    ASSERT_TRUE(f.load("LiveScreen")) << qPrintable(f.harness.errors());
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:channel-picker")); }));
    // The first visit opens the picker by itself. It is closed here so that the search overlay is
    // first tested over the bare theatre.
    QMetaObject::invokeMethod(f.find(QStringLiteral("live:channel-picker")), "close");
    ASSERT_TRUE(f.waitUntil([&] { return !f.visible(QStringLiteral("live:channel-picker")); }));

    // Stands in for the shell's search field. The results come without moving the fake clock,
    // unlike the picker's own search with its typing delay.
    screenOf(f)->setShellSearchText(QStringLiteral("0013"));
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:search-overlay")); }));
    auto* search = qobject_cast<LiveSearchModel*>(
        f.find(QStringLiteral("live:search-overlay"))->property("model").value<QObject*>());
    ASSERT_TRUE(search);
    // "0013" fits one channel per group, hence 25 cards, ordered by group: card 1 is "a:1:13" and
    // card 2 is "a:2:13", which the indices below rely on.
    ASSERT_TRUE(f.waitUntil([&] { return qobject_cast<QAbstractItemModel*>(search->cards())->rowCount() == 25; }));
    EXPECT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:discovery:a:0:13")); }));
    // Without guide data a card shows its name and the empty progress bar, no "Next:" line.
    auto* cards = qobject_cast<QAbstractItemModel*>(search->cards());
    EXPECT_EQ(cards->data(cards->index(0, 0), LiveCardList::NameRole).toString(), QStringLiteral("Chan 000-0013"));
    EXPECT_TRUE(cards->data(cards->index(0, 0), LiveCardList::NextRole).toString().isEmpty());
    f.advance(400);
    f.shot(test, QStringLiteral("results"));

    // The secondary action adds the channel to "My channels": its badge shows at once.
    f.signIn();
    // A favourite needs a chosen profile, which is why the sign-in comes just before this call.
    search->toggleFavourite(1);
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:discovery-favourite:a:1:13")); }));
    // With an account, playback asks a server for a lease, and the fixture has none. The session
    // is therefore dropped again before a card is chosen.
    f.signOut();

    // Choosing a card empties the search and plays the channel in the theatre.
    search->pick(2);
    ASSERT_TRUE(f.waitUntil([&] { return playingId(f) == QStringLiteral("a:2:13"); }));
    // The query is already empty when the channel plays; the overlay follows it and may take a few
    // more turns to go.
    EXPECT_TRUE(screenOf(f)->searchQuery().isEmpty());
    EXPECT_TRUE(f.waitUntil([&] { return !f.visible(QStringLiteral("live:search-overlay")); }));

    // A query nothing matches says so.
    screenOf(f)->setShellSearchText(QStringLiteral("zzzz"));
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:search-empty")); }));

    // Typed while the picker is open, the results take its place instead of staying under it.
    screenOf(f)->setShellSearchText(QString());
    // The overlay from the query without matches must be gone first, or the picker would open over
    // it and the order being tested would be lost.
    ASSERT_TRUE(f.waitUntil([&] { return !f.visible(QStringLiteral("live:search-overlay")); }));
    QMetaObject::invokeMethod(f.find(QStringLiteral("live:theater")), "openPicker", Q_ARG(QVariant, QVariant()));
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:channel-picker")); }));
    screenOf(f)->setShellSearchText(QStringLiteral("0013"));
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:discovery:a:0:13")); }));
    // Visibility is checked, not existence: the picker has made room for the results, and the test
    // does not ask whether its item still exists.
    EXPECT_FALSE(f.visible(QStringLiteral("live:channel-picker")));
    f.advance(400);
    f.shot(test, QStringLiteral("results-after-picker"));
}

// The search page with the few navigator calls its channel section makes.
QByteArray searchScene(const char* surface, const char* query)
{
    // SURFACE and QUERY are replaced as plain text within the QML source, so a query must not
    // contain a double quote or a backslash, which would end or alter the string literal there.
    return QByteArray(R"(
import QtQuick
import Ostrel.Search
Item {
    QtObject {
        id: navigator
        objectName: "navigator"
        property string surface: "SURFACE"
        property string path: "/search"
        property string typed: ""
        function goToLocation(location) { path = location }
        function push(location) { path = location }
        function goOrPushShellRoute(location) { path = location }
        function typeSearchText(text) { typed = text }
    }
    Rectangle { anchors.fill: parent; color: "#0b0c10" }
    SearchScreen { anchors.fill: parent; route: ({ query: "QUERY", navigator: navigator }) }
}
)")
        .replace("SURFACE", surface)
        .replace("QUERY", query);
}

TEST_F(LiveScreensTest, TheSearchPageShowsTheMatchingChannelsAndPlaysOne)
{
    const QString test = QStringLiteral("LiveScreensTest.TheSearchPageShowsTheMatchingChannelsAndPlaysOne");
    struct Case {
        const char* name;
        AppSurface surface;
        const char* surfaceName;
        QSize size;
        OstrelLocale language;
        int tiles;
        int perRow;
    } cases[] = {
        {"desktop-en-1280", AppSurface::desktop, "desktop", QSize(1280, 720), OstrelLocale::en, 4, 4},
        {"desktop-fr-720x480", AppSurface::desktop, "desktop", QSize(720, 480), OstrelLocale::fr, 4, 2},
        {"mobile-en-360", AppSurface::mobile, "mobile", QSize(360, 740), OstrelLocale::en, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the fixture, so it is destroyed after it: the container holds a client
        // that uses this object's reporter and must be gone before that is.
        QuietCatalogSearch quiet;
        LiveScreensFixture f(
            c.surface, s_catalog, [] { return oneSource(SourceIndexState::ready); }, quiet.overrides());
        AppLanguage::of(f.harness.engine()).setLanguage(c.language);
        ASSERT_TRUE(f.harness.loadData(searchScene(c.surfaceName, "0013"), {}, c.size))
            << qPrintable(f.harness.errors());
        // 25 channels match: the first ones as tiles, and "Show all".
        ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("search:channels")); }))
            << qPrintable(f.harness.errors());
        ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:channel:a:0:13")); }));
        // Counts the matching channels that have a visible tile, one possible match per group. 25
        // match, but the page shows 4 on desktop and 2 on mobile and leaves the rest to "Show
        // all".
        int tiles = 0;
        for (int g = 0; g < 25; ++g)
            tiles += f.visible(QStringLiteral("live:channel:a:%1:13").arg(g)) ? 1 : 0;
        EXPECT_EQ(tiles, c.tiles);
        QQuickItem* first = f.find(QStringLiteral("live:channel:a:0:13"));
        QQuickItem* second = f.find(QStringLiteral("live:channel:a:1:13"));
        EXPECT_EQ(first->height(), 84);
        // Two tiles share a row exactly when the case allows more than one per row: at 1280 and
        // 720 px wide they stand side by side, at 360 px the second lies below the first.
        EXPECT_EQ(second->y() == first->y(), c.perRow > 1);
        EXPECT_EQ(QQmlProperty::read(first, QStringLiteral("subtitle")).toString(),
                  QStringLiteral("Group 000 • Panel"));
        EXPECT_TRUE(f.visible(QStringLiteral("search:channels-show-all")));
        f.harness.settle(10);
        f.shot(test, QString::fromLatin1(c.name));

        // "Show all" opens Live on the same search.
        QObject* navigator = f.harness.find<QObject>(QStringLiteral("navigator"));
        QQuickItem* showAll = f.find(QStringLiteral("search:channels-show-all"));
        // The click goes through the window to the centre of the item, so it also shows that
        // nothing covers it.
        QTest::mouseClick(f.harness.window(), Qt::LeftButton, {},
                          showAll->mapToScene(QPointF(showAll->width() / 2, showAll->height() / 2)).toPoint());
        EXPECT_EQ(navigator->property("path").toString(), QStringLiteral("/live"));
        EXPECT_EQ(navigator->property("typed").toString(), QStringLiteral("0013"));

        // A tile plays its channel, and the page goes to Live where the theatre shows it.
        navigator->setProperty("path", QStringLiteral("/search"));
        QTest::mouseClick(f.harness.window(), Qt::LeftButton, {},
                          second->mapToScene(QPointF(second->width() / 2, second->height() / 2)).toPoint());
        ASSERT_TRUE(f.waitUntil([&] { return playingId(f) == QStringLiteral("a:1:13"); }));
        EXPECT_TRUE(f.waitUntil([&] { return navigator->property("path").toString() == QStringLiteral("/live"); }));
    }
}

// As one types in the shell's field, the matching channels are suggested with their group and
// source: two beside the titles away from Live, six on Live; choosing one plays it on Live.
TEST_F(LiveScreensTest, TheShellSuggestsTheMatchingChannelsAsOneTypesAndPlaysTheChosenOne)
{
    // Built before the fixture so that it outlives the container that uses its client and search
    // index. Its service finds no titles, which leaves the channels as the only suggestions here.
    QuietCatalogSearch quiet;
    LiveScreensFixture f(
        AppSurface::desktop, s_catalog, [] { return oneSource(SourceIndexState::ready); }, quiet.overrides());
    AppShellState shell;
    shell.attach(*f.container);
    // Moves the fake clock 320 ms past the typing and then waits in real time for the answers. The
    // count is tested together with the loading flag, so the list of an earlier text is not taken
    // for the new one while loading goes on.
    const auto suggested = [&](qsizetype count) {
        f.advance(320);
        return f.waitUntil([&] { return !shell.suggestionsLoading() && shell.suggestions().size() == count; });
    };
    shell.typeSearchText(QStringLiteral("chan 000-001"));
    // Ten channels fit the text, 0010 to 0019 of the first group, so the two shown are a limit and
    // not the number found.
    ASSERT_TRUE(suggested(2)) << shell.suggestions().size();
    for (const QVariant& row : shell.suggestions()) {
        const QString subtitle = row.toMap().value(QStringLiteral("subtitle")).toString();
        EXPECT_TRUE(subtitle.startsWith(u"Group ") && subtitle.endsWith(u" · Panel")) << qPrintable(subtitle);
    }

    // The same kind of text gives more rows from here on: on Live up to six of the ten matches are
    // suggested.
    shell.router()->go(QStringLiteral("/live"));
    shell.typeSearchText(QStringLiteral("chan 000-002"));
    ASSERT_TRUE(suggested(6)) << shell.suggestions().size();
    // The id is kept before the choice is made, because choosing empties the field and closes the
    // suggestions.
    const QString chosen = shell.suggestions().at(1).toMap().value(QStringLiteral("id")).toString();
    // A search submitted on Live filters its list; a picked channel empties it before it plays.
    f.container->notifier(liveSearchText).setState(QStringLiteral("chan"));
    shell.chooseSuggestion(1);
    // Read straight after the choice, without a wait: the filter is emptied within the call,
    // before the channel has started.
    EXPECT_TRUE(f.container->read(liveSearchText).isEmpty());
    ASSERT_TRUE(f.waitUntil([&] { return playingId(f) == chosen; })) << qPrintable(playingId(f));
    EXPECT_EQ(shell.router()->path(), QStringLiteral("/live"));
    EXPECT_TRUE(shell.searchText().isEmpty());
    EXPECT_FALSE(shell.suggestionsOpen());
}

// Away from Live the type-ahead offers the first four titles of the metadata search, then two
// channels; one letter asks nothing, and a chosen title opens its page.
TEST_F(LiveScreensTest, TheShellSuggestsFourTitlesThenTwoChannelsAndOpensAChosenTitle)
{
    QuietCatalogSearch quiet;
    QByteArray titles = R"({"results": [)";
    // Builds ten results by hand. Odd ids are films and even ids are series, and only the first
    // has a release date, which is why the expected subtitles are "Movie · 2019", "Series" and
    // "Movie". The route is set before the fixture's container can ask for it.
    for (int i = 1; i <= 10; ++i)
        titles += QByteArray(i > 1 ? "," : "") + R"({"media_type": ")" + (i % 2 ? "movie" : "tv") + R"(", "id": )" +
                  QByteArray::number(i) + R"(, "title": "Chan film )" + QByteArray::number(i) +
                  R"(", "name": "Chan show )" + QByteArray::number(i) + R"(")" +
                  (i == 1 ? R"(, "release_date": "2019-05-01")" : "") + "}";
    quiet.server.route("GET", "/tmdb/search/multi", FakeResponse::json(titles + "]}"));
    LiveScreensFixture f(
        AppSurface::desktop, s_catalog, [] { return oneSource(SourceIndexState::ready); }, quiet.overrides());
    AppShellState shell;
    shell.attach(*f.container);
    shell.typeSearchText(QStringLiteral("c"));
    f.advance(320);
    // Gives a request that should not have been sent the time to reach the server, so that the
    // count of 0 means something.
    f.harness.settle(20);
    EXPECT_TRUE(shell.suggestions().isEmpty());
    EXPECT_EQ(quiet.server.requestCount(), 0);

    shell.typeSearchText(QStringLiteral("chan 000-00"));
    f.advance(320);
    // Ten titles and a hundred channels fit this text. Four titles and two channels are kept, six
    // rows in all.
    ASSERT_TRUE(f.waitUntil([&] { return !shell.suggestionsLoading() && shell.suggestions().size() == 6; }))
        << shell.suggestions().size();
    QStringList kinds;
    QStringList subtitles;
    for (const QVariant& row : shell.suggestions()) {
        kinds << row.toMap().value(QStringLiteral("kind")).toString();
        subtitles << row.toMap().value(QStringLiteral("subtitle")).toString();
    }
    EXPECT_EQ(kinds, (QStringList{"catalog", "catalog", "catalog", "catalog", "live", "live"}));
    EXPECT_EQ(subtitles.mid(0, 3), (QStringList{"Movie · 2019", "Series", "Movie"}));
    EXPECT_EQ(shell.suggestions().at(0).toMap().value(QStringLiteral("icon")).toString(), "icon.film");
    EXPECT_EQ(shell.suggestions().at(1).toMap().value(QStringLiteral("icon")).toString(), "icon.live");

    shell.chooseSuggestion(1);
    // The second suggestion is the series with id 2. Its key "tv:2" is percent-encoded in the
    // path, where the colon becomes %3A.
    EXPECT_EQ(shell.router()->location(), QStringLiteral("/series/tv%3A2?provider=tmdb"));
    EXPECT_FALSE(shell.suggestionsOpen());

    // A failing title search shows no suggestions at all.
    quiet.server.route("GET", "/tmdb/search/multi", FakeResponse::json("{}", 500));
    // A new text is typed so that a new search is made. Channels 0100 to 0199 fit it, so the empty
    // list shows that the channel matches are dropped too when the title search fails.
    shell.typeSearchText(QStringLiteral("chan 000-01"));
    f.advance(320);
    ASSERT_TRUE(f.waitUntil([&] { return !shell.suggestionsLoading(); }));
    EXPECT_TRUE(shell.suggestions().isEmpty());
}

// The search page says what it found: an invitation for a blank query, else its results under
// "Results for", and "No results" when nothing matched, never the query alone.
TEST_F(LiveScreensTest, TheSearchPageSaysWhatItFoundForTheQuery)
{
    const QString test = QStringLiteral("LiveScreensTest.TheSearchPageSaysWhatItFoundForTheQuery");
    struct Case {
        const char* name;
        const char* query;
        OstrelLocale language;
        const char* shown;
        const char* title;
    } cases[] = {
        {"blank", "  ", OstrelLocale::en, "search:empty", "Search"},
        {"no-match", "zzzz", OstrelLocale::en, "search:no-results", "Results for \"zzzz\""},
        {"no-match-fr", "zzzz", OstrelLocale::fr, "search:no-results", "Résultats pour \"zzzz\""},
        {"channels", "0013", OstrelLocale::en, "search:channels", "Results for \"0013\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The metadata service here finds nothing, so what each case shows depends on the channels
        // alone: none for "zzzz", 25 for "0013".
        QuietCatalogSearch quiet;
        LiveScreensFixture f(
            AppSurface::desktop, s_catalog, [] { return oneSource(SourceIndexState::ready); }, quiet.overrides());
        AppLanguage::of(f.harness.engine()).setLanguage(c.language);
        ASSERT_TRUE(f.harness.loadData(searchScene("desktop", c.query), {}, QSize(1280, 720)))
            << qPrintable(f.harness.errors());
        ASSERT_TRUE(f.waitUntil([&] { return f.visible(QString::fromLatin1(c.shown)); }))
            << qPrintable(f.harness.errors());
        // The query of two spaces counts as blank. Its heading belongs to a different item than
        // the heading over results, so the name to read is chosen by the same trimming rule.
        const bool blank = QByteArray(c.query).trimmed().isEmpty();
        EXPECT_EQ(textOf(f, blank ? QStringLiteral("search:empty-title") : QStringLiteral("search:title")),
                  QString::fromUtf8(c.title));
        // Checked in every case, so the "no results" panel must also be absent when channels were
        // found or the query was blank.
        EXPECT_EQ(f.visible(QStringLiteral("search:no-results")), QLatin1String(c.shown) == "search:no-results");
        if (QLatin1String(c.shown) == "search:no-results") {
            QQuickItem* panel = f.find(QStringLiteral("search:no-results"));
            EXPECT_EQ(QQmlProperty::read(panel, QStringLiteral("title")).toString(),
                      c.language == OstrelLocale::fr ? QStringLiteral("Aucun résultat") : QStringLiteral("No results"));
        }
        f.harness.settle(10);
        f.shot(test, QString::fromLatin1(c.name));
    }
}

// The search page starts a channel and then opens Live: the theatre takes over the channel
// on air instead of ending it.
TEST_F(LiveScreensTest, AChannelOnAirWhenTheLivePageOpensKeepsPlayingInTheTheatre)
{
    LiveScreensFixture f(AppSurface::desktop, s_catalog, [] { return oneSource(SourceIndexState::ready); });
    // A visit before: the page's states are known when it opens again.
    ASSERT_TRUE(f.load("LiveScreen")) << qPrintable(f.harness.errors());
    // The first visit has to reach "ready", because the later load is meant to find the page's
    // states already known in the container.
    ASSERT_TRUE(f.waitUntil([&] { return panelOf(f) == QStringLiteral("ready"); }));
    QMetaObject::invokeMethod(f.find(QStringLiteral("live:channel-picker")), "close");
    // An empty scene takes the page away while the container lives on, as when the user moves to
    // another page. The channel below is started while no Live page exists.
    ASSERT_TRUE(f.harness.loadData("import QtQuick\nItem {}")) << qPrintable(f.harness.errors());
    // The entry matches what fillCatalog stored: channel 7 of group 3 has the number 3 * 2000 + 7
    // + 1 = 6008.
    LiveChannelEntry channel =
        liveChannel(QStringLiteral("a:3:7"), QStringLiteral("Chan 003-0007"), QStringLiteral("Group 003"), 6008);
    channel.sourceId = QStringLiteral("a");
    channel.sourceName = QStringLiteral("Panel");
    // Starts the channel the way another page would, without the theatre. An empty failure means
    // that playback was really opened, so the checks after the load test the takeover and nothing
    // else.
    ASSERT_FALSE(test::waitFor(playLiveChannel(f.container.get(), {}, channel)).failure);
    ASSERT_EQ(playingId(f), QStringLiteral("a:3:7"));
    ASSERT_TRUE(f.load("LiveScreen")) << qPrintable(f.harness.errors());
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:theater-player")); }));
    // Clock and event loop both move on, so a page that ended the channel shortly after opening
    // would be caught by the checks below.
    f.advance(400);
    f.harness.settle(20);
    EXPECT_EQ(playingId(f), QStringLiteral("a:3:7"));
    EXPECT_TRUE(f.container->read(currentPlaybackState).has_value());
    EXPECT_FALSE(f.visible(QStringLiteral("live:theater-idle")));
}

// The request settings arrive half a second late, so that a start is still running when the
// next ones are asked for.
QCoro::Task<SourceFetchOptions> lateFetchOptions(std::shared_ptr<Scheduler*> scheduler)
{
    // The sleep is on the fixture's fake scheduler, so it ends only when a test advances that
    // clock by 500 ms in total.
    co_await (*scheduler)->sleep(Millis(500));
    SourceFetchOptions options;
    options.userAgent = QStringLiteral("Ostrel-test");
    co_return options;
}

TEST_F(LiveScreensTest, QuickStartsRunOnlyTheLatestAfterTheRunningOne)
{
    // The override has to be passed to the constructor that creates the scheduler it needs. It
    // therefore captures this shared slot, which is filled right after the construction; the
    // request settings must not be asked for before that. The final false leaves out the fixture's
    // own immediate settings.
    auto scheduler = std::make_shared<Scheduler*>(nullptr);
    LiveScreensFixture f(
        AppSurface::mobile, s_catalog, [] { return oneSource(SourceIndexState::ready); },
        {sourceFetchOptionsHolder.overrideWith([scheduler](Ref&) { return lateFetchOptions(scheduler); })}, false);
    *scheduler = &f.scheduler;
    ASSERT_TRUE(f.load("LiveScreen", QSize(390, 844))) << qPrintable(f.harness.errors());
    // The clock is moved inside the condition because the page may ask for the late settings at
    // some point while it loads; their 500 ms then pass in steps of 100.
    ASSERT_TRUE(f.waitUntil([&] {
        f.scheduler.advance(Millis(100));
        return f.visible(QStringLiteral("live:mobile-browser"));
    }));
    auto* theater =
        qobject_cast<LiveTheaterModel*>(f.find(QStringLiteral("live:theater"))->property("model").value<QObject*>());
    ASSERT_TRUE(theater);
    // The cases must begin with no start running, or their first channel would wait behind it and
    // could be replaced.
    ASSERT_TRUE(f.waitUntil([&] { return !theater->starting(); }));
    // Fetches the complete stored entry for channel n of group 3, with its address and source, so
    // that the start gets what a tap on a row would give it.
    auto channel = [&](int n) {
        return test::waitFor(f.catalog->liveChannelsByIds({QStringLiteral("a:3:%1").arg(n)})).first();
    };
    struct Case {
        const char* name;
        QList<int> asked;
        QList<int> ran;
        QList<int> dropped;
    };
    // While the first start runs, only the latest request waits; the ones it replaced never run.
    const std::vector<Case> cases = {
        {"two", {1, 2}, {1, 2}, {}},
        {"three", {4, 5, 6}, {4, 6}, {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Throws away the settings already loaded, so the first start of the case waits for its
        // 500 ms again. With the old value at hand it could finish before the next request came
        // in.
        f.container->invalidateState(sourceFetchOptionsHolder);
        for (const int n : c.asked)
            theater->startInTheater(channel(n));
        EXPECT_TRUE(theater->starting());
        const QString last = QStringLiteral("a:3:%1").arg(c.asked.last());
        // Both conditions are needed: the id alone could appear before the running start has
        // finished, and an idle moment alone might show another channel. For 4, 5, 6 the start of
        // 4 runs, 5 waits and is replaced by 6, and 6 plays last.
        ASSERT_TRUE(f.waitUntil([&] {
            f.scheduler.advance(Millis(100));
            return !theater->starting() && playingId(f) == last;
        }));
        // The zap history shows which starts really ran. The cases use different channel numbers,
        // so entries left by the first cannot satisfy or spoil the second.
        const QStringList history = test::waitFor(zapHistoryIds(f.container->read(zapHistoryStore)));
        for (const int n : c.ran)
            EXPECT_TRUE(history.contains(QStringLiteral("a:3:%1").arg(n))) << n;
        for (const int n : c.dropped)
            EXPECT_FALSE(history.contains(QStringLiteral("a:3:%1").arg(n))) << n;
    }
}

} // namespace

namespace {

// "Le Journal" is on air on the second channel of every group, and the one after it is
// "Émission spéciale", stored as its UTF-8 bytes read as Latin-1.
QCoro::Task<QHash<QString, LiveNowNext>> guideOnAir(QList<LiveGuideChannel> channels)
{
    // The programme on air runs from half an hour before this moment to half an hour after it,
    // which puts its progress at about one half.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A channel without a programme is left out of the result instead of getting an empty entry.
    // The test on ":1" fits "a:0:1" but not "a:0:11", so one channel per group is on air.
    QHash<QString, LiveNowNext> found;
    for (const LiveGuideChannel& channel : channels)
        if (channel.id.endsWith(QStringLiteral(":1")))
            found.insert(
                channel.id,
                LiveNowNext{LiveGuideProgramme{QStringLiteral("Le Journal"), now.addSecs(-1800), now.addSecs(1800)},
                            LiveGuideProgramme{QString::fromLatin1(QStringLiteral("Émission spéciale").toUtf8()),
                                               now.addSecs(1800), now.addSecs(3600)}});
    co_return found;
}

TEST_F(LiveScreensTest, PickerRowsShowTheProgrammeOnAirAndItsSheetPlaysTheChannel)
{
    LiveGuideAccess guide;
    // The guide is answered by a plain function, so the test needs no guide data on disk.
    guide.nowNextForChannels = [](QList<LiveGuideChannel> channels) { return guideOnAir(std::move(channels)); };
    LiveScreensFixture f(AppSurface::desktop, s_catalog, [] { return oneSource(SourceIndexState::ready); },
                         {liveGuideAccess.overrideWithValue(guide)});
    ASSERT_TRUE(f.load("LiveScreen")) << qPrintable(f.harness.errors());
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:channel-picker")); }));
    auto* picker = qobject_cast<ChannelPickerModel*>(
        f.find(QStringLiteral("live:channel-picker"))->property("model").value<QObject*>());
    auto* rows = qobject_cast<QAbstractItemModel*>(picker->channels());
    // The rows arrive first and the programmes are filled in after them, so the wait covers both
    // the count and the title on row 1.
    ASSERT_TRUE(f.waitUntil([&] {
        return rows->rowCount() == 2000 && rows->data(rows->index(1, 0), PickerChannelList::ProgrammeRole).toString() ==
                                               QStringLiteral("Le Journal");
    }));
    // The guide's text is garbled, with "É" as two characters because its UTF-8 form has two
    // bytes. The row has to show it repaired.
    EXPECT_EQ(rows->data(rows->index(1, 0), PickerChannelList::NextRole).toString(),
              QStringLiteral("Next: Émission spéciale"));
    // The programme lasts an hour, so a tolerance of 0.05 leaves three minutes for the test to get
    // here.
    EXPECT_NEAR(rows->data(rows->index(1, 0), PickerChannelList::ProgressRole).toDouble(), 0.5, 0.05);
    // A channel the guide does not know has no programme lines, and its secondary press opens nothing.
    EXPECT_TRUE(rows->data(rows->index(0, 0), PickerChannelList::ProgrammeRole).toString().isEmpty());
    picker->showProgramme(0);
    EXPECT_FALSE(f.visible(QStringLiteral("live:picker-programme")));
    QQuickItem* panel = f.find(QStringLiteral("live:picker-panel"));
    ASSERT_TRUE(f.waitUntil([&] { return panel->x() == 0; }));
    f.shot(QStringLiteral("LiveScreensTest.PickerRowsShowTheProgrammeOnAirAndItsSheetPlaysTheChannel"),
           QStringLiteral("rows"));

    // Row 1 has a programme, so the same call that did nothing for row 0 opens the sheet.
    picker->showProgramme(1);
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:picker-programme")); }));
    EXPECT_EQ(textOf(f, QStringLiteral("live:programme-title")), QStringLiteral("Le Journal"));
    EXPECT_TRUE(textOf(f, QStringLiteral("live:programme-time")).contains(QStringLiteral(" - ")));
    EXPECT_TRUE(f.visible(QStringLiteral("live:programme-progress")));
    f.shot(QStringLiteral("LiveScreensTest.PickerRowsShowTheProgrammeOnAirAndItsSheetPlaysTheChannel"),
           QStringLiteral("sheet"));
    // "Watch channel" closes the sheet and plays the channel.
    picker->watchProgrammeChannel();
    // Row 1 of the first group is "a:0:1", so this also shows that the sheet remembered which row
    // it was opened for.
    ASSERT_TRUE(f.waitUntil([&] { return playingId(f) == QStringLiteral("a:0:1"); }));
}

TEST_F(LiveScreensTest, MobileRowsGrowForTheProgrammeOnAirAndItsSheetPlaysTheChannel)
{
    LiveGuideAccess guide;
    guide.nowNextForChannels = [](QList<LiveGuideChannel> channels) { return guideOnAir(std::move(channels)); };
    LiveScreensFixture f(AppSurface::mobile, s_catalog, [] { return oneSource(SourceIndexState::ready); },
                         {liveGuideAccess.overrideWithValue(guide)});
    ASSERT_TRUE(f.load("LiveScreen", QSize(390, 844))) << qPrintable(f.harness.errors());
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:mobile-browser")); }));
    auto* browser = qobject_cast<MobileLiveBrowserModel*>(
        f.find(QStringLiteral("live:mobile-browser"))->property("model").value<QObject*>());
    auto* rows = qobject_cast<QAbstractItemModel*>(browser->rows());
    // The height of row 1 serves as the sign that the guide has answered: it grows from 68 to 92
    // px when a programme is on air, while row 0 stays at 68.
    ASSERT_TRUE(f.waitUntil([&] {
        return rows->rowCount() == 2000 && rows->data(rows->index(1, 0), MobileLiveRowList::ExtentRole).toReal() == 92;
    }));
    // A row with a programme on air: its times and title, its progress, the next one.
    EXPECT_EQ(rows->data(rows->index(0, 0), MobileLiveRowList::ExtentRole).toReal(), 68);
    EXPECT_TRUE(rows->data(rows->index(1, 0), MobileLiveRowList::ProgrammeRole)
                    .toString()
                    .endsWith(QStringLiteral(" · Le Journal")));
    // The times follow the platform's clock in the English UI too, as the player's channel card
    // does on a 24-hour platform: hours and minutes only.
    const bool twelveHour =
        QLocale::system().timeFormat(QLocale::ShortFormat).contains(QLatin1String("ap"), Qt::CaseInsensitive);
    const QString programme = rows->data(rows->index(1, 0), MobileLiveRowList::ProgrammeRole).toString();
    // The test has to pass on machines with either clock: "9:05 AM–10:05 AM · Le Journal" fits the
    // first pattern and "09:05–10:05 · Le Journal" the second. Both are anchored at the ends, so
    // seconds or a date would fail.
    const QRegularExpression times(twelveHour
                                       ? QStringLiteral("^\\d{1,2}:\\d\\d [AP]M–\\d{1,2}:\\d\\d [AP]M · Le Journal$")
                                       : QStringLiteral("^\\d\\d:\\d\\d–\\d\\d:\\d\\d · Le Journal$"));
    EXPECT_TRUE(times.match(programme).hasMatch()) << qPrintable(programme);
    EXPECT_EQ(rows->data(rows->index(1, 0), MobileLiveRowList::NextRole).toString(),
              QStringLiteral("Next: Émission spéciale"));
    f.harness.settle(10);
    f.shot(QStringLiteral("LiveScreensTest.MobileRowsGrowForTheProgrammeOnAirAndItsSheetPlaysTheChannel"),
           QStringLiteral("rows"));
    browser->showProgramme(1);
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:mobile-programme")); }));
    browser->watchProgrammeChannel();
    ASSERT_TRUE(f.waitUntil([&] { return playingId(f) == QStringLiteral("a:0:1"); }));
    // Checked without a further wait: the sheet must already be gone by the time the channel is
    // the current one.
    EXPECT_FALSE(f.visible(QStringLiteral("live:mobile-programme")));
}

TEST_F(LiveScreensTest, OnMobileThePlayersChannelChoiceIsTheBrowserInASheet)
{
    LiveScreensFixture f(AppSurface::mobile, s_catalog, [] { return oneSource(SourceIndexState::ready); });
    // The host is a property of the scene's root, from which the test takes it as a C++ object,
    // and the route layer beside it gives the sheet a place to appear.
    ASSERT_TRUE(f.harness.loadData(R"(
import QtQuick
import Ostrel.Playback
import Ostrel.Live
Item {
    objectName: "layer"
    width: 390
    height: 844
    readonly property LivePlayerPickerHost host: LivePlayerPickerHost { surface: "mobile" }
    ModalRouteLayer { anchors.fill: parent }
}
)",
                                   {}, QSize(390, 844)))
        << qPrintable(f.harness.errors());
    auto* host =
        qobject_cast<LivePlayerPickerHost*>(f.find(QStringLiteral("layer"))->property("host").value<QObject*>());
    ASSERT_TRUE(host);
    LivePickerOpening opening;
    opening.groupKey = QStringLiteral("Group 000");
    // A QCoro task starts running when it is called, so the sheet opens without an await. The task
    // stays pending while the test drags and resizes, and finishes with the pick.
    QCoro::Task<std::optional<PickedLiveChannel>> answer = host->present(opening, {});
    // Taller than wide: a bottom sheet at 70 % of the height.
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:mobile-bottom-sheet")); }));
    EXPECT_EQ(f.find(QStringLiteral("live:mobile-bottom-sheet"))->height(), 0.7 * 844);
    auto* browser = qobject_cast<MobileLiveBrowserModel*>(
        f.find(QStringLiteral("live:mobile-browser"))->property("model").value<QObject*>());
    ASSERT_TRUE(f.waitUntil([&] { return qobject_cast<QAbstractItemModel*>(browser->rows())->rowCount() == 2000; }));
    f.harness.settle(10);
    f.shot(QStringLiteral("LiveScreensTest.OnMobileThePlayersChannelChoiceIsTheBrowserInASheet"),
           QStringLiteral("sheet"));

    // The grip drags the sheet anywhere between 40 % and 95 % of the height, without snapping.
    QQuickItem* sheet = f.find(QStringLiteral("live:mobile-bottom-sheet"));
    // Drags the grip by the given distance in ten moves, negative being upwards. It looks the grip
    // up each time, because the sheet's edge has moved since the last drag.
    const auto dragGrip = [&](int by) {
        QQuickItem* grip = f.find(QStringLiteral("live:mobile-sheet-grip"));
        const QPoint from = grip->mapToScene(QPointF(grip->width() / 2, 12)).toPoint();
        QTest::mousePress(f.harness.window(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(f.harness.window(), from + QPoint(0, by * step / 10));
        QTest::mouseRelease(f.harness.window(), Qt::LeftButton, {}, from + QPoint(0, by));
        f.harness.settle(2);
    };
    // Each drag starts where the last one ended. The sheet opens at 590.8 px: 100 up gives 690.8,
    // 400 more would pass the upper limit and stops at 801.8, 900 down stops at the lower limit of
    // 337.6, and 80 up gives 417.6.
    struct Drag {
        int by;
        qreal height;
    } drags[] = {{-100, 0.7 * 844 + 100}, {-400, 0.95 * 844}, {900, 0.4 * 844}, {-80, 0.4 * 844 + 80}};
    for (const Drag& drag : drags) {
        SCOPED_TRACE(drag.by);
        dragGrip(drag.by);
        // The drag threshold holds back the first few pixels.
        EXPECT_NEAR(sheet->height(), drag.height, 12);
        EXPECT_GE(sheet->height(), 0.4 * 844 - 0.01);
        EXPECT_LE(sheet->height(), 0.95 * 844 + 0.01);
        // The bottom edge must stay at the window's bottom, so a drag changes the height and does
        // not move the sheet.
        EXPECT_EQ(sheet->y() + sheet->height(), 844);
    }
    f.harness.settle(5);
    f.shot(QStringLiteral("LiveScreensTest.OnMobileThePlayersChannelChoiceIsTheBrowserInASheet"),
           QStringLiteral("sheet-dragged"));

    // A larger type scale makes the rows taller by what it adds to the name line.
    auto* rows = qobject_cast<QAbstractItemModel*>(browser->rows());
    EXPECT_EQ(rows->data(rows->index(0, 0), MobileLiveRowList::ExtentRole).toReal(), 68);
    f.find(QStringLiteral("live:mobile-browser"))->setProperty("textScale", 1.5);
    ASSERT_TRUE(
        f.waitUntil([&] { return rows->data(rows->index(0, 0), MobileLiveRowList::ExtentRole).toReal() > 68; }));
    // 7.5 * 1.2 is 9, so the row grows from 68 to 77 px. The drawn row is compared separately
    // below, since the model and the item could disagree.
    EXPECT_DOUBLE_EQ(rows->data(rows->index(0, 0), MobileLiveRowList::ExtentRole).toReal(), 68 + 7.5 * 1.2);
    EXPECT_TRUE(f.waitUntil([&] {
        QQuickItem* row = f.find(QStringLiteral("live:mobile-row:a:0:0"));
        return row && row->height() == 68 + 7.5 * 1.2;
    }));
    f.harness.settle(5);
    f.shot(QStringLiteral("LiveScreensTest.OnMobileThePlayersChannelChoiceIsTheBrowserInASheet"),
           QStringLiteral("sheet-larger-type"));

    // A tap answers the player with that channel and closes the sheet.
    browser->pick(4);
    // The pending task is moved into the wait and used up here; the second presentation below
    // needs a task of its own.
    const std::optional<PickedLiveChannel> picked = test::waitFor(std::move(answer));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->channel.id, QStringLiteral("a:0:4"));
    EXPECT_TRUE(f.waitUntil([&] { return !f.visible(QStringLiteral("live:mobile-bottom-sheet")); }));

    // Held sideways, the browser comes in a side panel that slides in from the left.
    f.harness.window()->resize(844, 390);
    // The layer has its own width and height in the scene and does not follow the window, so it is
    // resized as well; its shape would otherwise still be upright.
    f.find(QStringLiteral("layer"))->setSize(QSizeF(844, 390));
    QCoro::Task<std::optional<PickedLiveChannel>> sideways = host->present(opening, {});
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:mobile-side-panel")); }));
    QQuickItem* side = f.find(QStringLiteral("live:mobile-side-panel"));
    // 45 % of 844 is 379.8 px, below the limit of 420, so here the share of the width decides.
    EXPECT_EQ(side->width(), std::min(0.45 * 844, 420.0));
    EXPECT_EQ(side->height(), 390);
    // Read as soon as the panel is visible and before further turns of the event loop: a negative
    // x shows that it begins beyond the left edge and really slides in.
    EXPECT_LT(side->x(), 0);
    ASSERT_TRUE(f.waitUntil([&] { return side->x() == 0; })) << side->x();
    f.harness.settle(5);
    f.shot(QStringLiteral("LiveScreensTest.OnMobileThePlayersChannelChoiceIsTheBrowserInASheet"),
           QStringLiteral("side-panel"));
    QMetaObject::invokeMethod(f.find(QStringLiteral("live:mobile-picker")), "close");
    // Closing without a choice still finishes the task, with an empty answer, so the player that
    // waits for it is not left hanging.
    EXPECT_FALSE(test::waitFor(std::move(sideways)).has_value());
}

TEST_F(LiveScreensTest, OnTvThePlayersPickerWalksBetweenItsColumnsByKeysAndGivesFocusBack)
{
    // As the app root lays them out: the player inside the TV focus root, the modal layer above it.
    LiveScreensFixture f(AppSurface::tv, s_catalog, [] { return oneSource(SourceIndexState::ready); });
    DesignContext::of(&f.harness.engine())->theme()->setSurface(QStringLiteral("tv"));
    ASSERT_TRUE(f.harness.loadData(R"(
import QtQuick
import Ostrel.Design.Focus
import Ostrel.Playback
import Ostrel.Live
Item {
    objectName: "layer"
    readonly property LivePlayerPickerHost host: LivePlayerPickerHost { surface: "tv" }
    TvFocusShell {
        anchors.fill: parent
        tv: true
        focus: true
        FocusableTile {
            objectName: "player:channels"
            focusId: "player:channels"
            region: "tv-player-controls"
            width: 200
            height: 60
            focus: true
        }
    }
    ModalRouteLayer { anchors.fill: parent; z: 4 }
}
)",
                                   {}, QSize(1280, 720)))
        << qPrintable(f.harness.errors());
    QQuickItem* player = f.find(QStringLiteral("player:channels"));
    // Gives the player's tile the focus before the picker opens. This is the place the focus must
    // return to at the end.
    player->forceActiveFocus();
    auto* host =
        qobject_cast<LivePlayerPickerHost*>(f.find(QStringLiteral("layer"))->property("host").value<QObject*>());
    ASSERT_TRUE(host);
    LivePickerOpening opening;
    opening.groupKey = QStringLiteral("Group 000");
    // The channel playing is named, and its row gets the first focus instead of the top of the
    // list.
    opening.currentChannelId = QStringLiteral("a:0:5");
    QCoro::Task<std::optional<PickedLiveChannel>> answer = host->present(opening, {});
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:channel-picker")); }));
    auto* picker = qobject_cast<ChannelPickerModel*>(
        f.find(QStringLiteral("live:channel-picker"))->property("model").value<QObject*>());
    ASSERT_TRUE(picker);
    ASSERT_TRUE(f.waitUntil([&] { return qobject_cast<QAbstractItemModel*>(picker->channels())->rowCount() == 2000; }));
    QQuickItem* panel = f.find(QStringLiteral("live:picker-panel"));
    ASSERT_TRUE(f.waitUntil([&] { return panel->x() == 0; }));
    EXPECT_TRUE(underTvSurfaceRoot(panel)) << "on TV the panel is drawn for TV";

    // An empty name stands for "nothing has the focus", so a lost focus fails the comparison with
    // a readable message.
    const auto focusedName = [&] {
        QQuickItem* item = f.harness.window()->activeFocusItem();
        return item ? item->objectName() : QString();
    };
    const QString channel = QStringLiteral("player:live-channel-picker:channel:");
    const QString group = QStringLiteral("player:live-channel-picker:group:");
    // Focus opens on the channel playing; left reaches the groups, right comes back to that row.
    struct Step {
        Qt::Key key;
        QString focused;
    } steps[] = {{Qt::Key_Right, channel + "a:0:5"},    {Qt::Key_Down, channel + "a:0:6"},
                 {Qt::Key_Left, group + "Group 000"},   {Qt::Key_Right, channel + "a:0:6"},
                 {Qt::Key_Left, group + "Group 000"},   {Qt::Key_Down, group + "Group 001"},
                 {Qt::Key_Return, group + "Group 001"}, {Qt::Key_Right, channel + "a:1:0"},
                 {Qt::Key_Down, channel + "a:1:1"},     {Qt::Key_Left, group + "Group 001"}};
    EXPECT_EQ(focusedName(), channel + "a:0:5");
    // The first Right finds no column further right, so the focus stays. After Left from "a:0:6"
    // the next Right returns to that same row. Choosing "Group 001" loads another list, so Right
    // then enters at its first row, "a:1:0".
    for (const Step& step : steps) {
        f.harness.sendKey(step.key);
        f.harness.settle(2);
        // An ASSERT and not an EXPECT: each key starts from where the last one left the focus, so
        // after one wrong step the rest would say nothing.
        ASSERT_EQ(focusedName(), step.focused) << "after key " << step.key;
        if (step.key == Qt::Key_Return) {
            // The group's channels come from the catalogue before the list can take the focus.
            EXPECT_EQ(picker->shownGroup(), QStringLiteral("Group 001"));
            ASSERT_TRUE(f.waitUntil([&] { return !picker->loading() && !picker->empty(); }));
        }
    }
    f.shot(QStringLiteral("LiveScreensTest.OnTvThePlayersPickerWalksBetweenItsColumnsByKeysAndGivesFocusBack"),
           QStringLiteral("groups"));

    // Back closes the picker with no pick and the player has the keys again.
    f.harness.sendKey(Qt::Key_Back);
    EXPECT_FALSE(test::waitFor(std::move(answer)).has_value());
    // The answer can arrive before the picker has left the scene, and the focus is checked only
    // once it has gone.
    ASSERT_TRUE(f.waitUntil([&] { return !f.find(QStringLiteral("live:channel-picker")); }));
    EXPECT_TRUE(f.waitUntil([&] { return player->hasActiveFocus(); })) << qPrintable(focusedName());
}

} // namespace
