/*
 * Drives the live page and the groups settings page through their real QML, each in a fixture that
 * gets a surface, a catalogue and a coroutine giving the sources. The suite shares one large
 * catalogue, while every fixture is new, so playback and stored choices start afresh. Since pages
 * load and save asynchronously, the tests poll with waitUntil for a state to arrive, and step the
 * clock with advance where an exact delay matters. Checks made without polling expect the change
 * to be there as soon as the call before them returns.
 */
#include "live_screens/tests/live_screens_fixture.h"

#include "core/app_toasts.h"
#include "live_screens/channel_picker_model.h"
#include "live_screens/live_groups_editor_model.h"
#include "live_screens/live_screen_model.h"
#include "live_state/live_user_state.h"
#include "sessions/current_playback.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQmlProperty>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// Stands in for the source store with a single source. Its id "a" comes back in the channel ids
// ("a:0:40"), in the counter's object name and in the lookup of the stored group preferences, so
// the three must change together.
QCoro::Task<SourceRecordList> oneSource(SourceIndexState state)
{
    co_return SourceRecordList{liveSource(QStringLiteral("a"), QStringLiteral("Panel"), state)};
}
QCoro::Task<SourceRecordList> noSources() { co_return SourceRecordList{}; }
// Fails inside the task, as an unreadable store would: the exception is kept by the coroutine and
// comes out where the task is awaited.
QCoro::Task<SourceRecordList> brokenSources()
{
    throw std::runtime_error("source store unreadable");
    // Never reached, but needed: a function is a coroutine only if its body holds a co_ keyword.
    // Without this line the throw would leave the call itself, before there is a task to await.
    co_return SourceRecordList{};
}

// 25 groups of 2,000 channels: 50,000 channels, built once for the whole suite.
class LiveScreensTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new TempDir;
        s_catalog = std::make_shared<LiveCatalogStore>(CatalogStoreBase::fixedDirectory(s_dir->path()));
        fillCatalog(*s_catalog, 25, 2000);
    }
    // Reverse of the set-up: the suite lets go of the catalogue before the directory it was opened
    // on is deleted.
    static void TearDownTestSuite()
    {
        s_catalog.reset();
        delete s_dir;
    }
    static inline TempDir* s_dir = nullptr;
    // One instance serves all the tests, so a test that changed its content would change what the
    // later ones see.
    static inline std::shared_ptr<LiveCatalogStore> s_catalog;
};

// Looks the model up anew at each call, so it can be polled. A root whose model is not a
// LiveScreenModel gives an empty text, which equals none of the expected panels, and the wait goes
// on.
QString panelOf(LiveScreensFixture& f)
{
    auto* model = qobject_cast<LiveScreenModel*>(f.harness.root()->property("model").value<QObject*>());
    return model ? model->panel() : QString();
}

TEST_F(LiveScreensTest, PanelsComeInTheirOrder)
{
    // Declared before the catalogue and the cases that share it: locals are destroyed in reverse
    // order, so the directory outlives both.
    TempDir emptyDir;
    auto emptyCatalog = std::make_shared<LiveCatalogStore>(CatalogStoreBase::fixedDirectory(emptyDir.path()));
    struct Case {
        const char* name;
        std::shared_ptr<LiveCatalogStore> catalog;
        LiveScreensFixture::SourcesBuild sources;
        const char* panel;
        const char* shown;
    };
    // The first four cases share the empty catalogue, so the sources alone decide the panel: with
    // the same single source, idle gives "indexing" and ready gives "emptyGroups". The last case
    // differs from "no-channel" only by its filled catalogue.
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
        // A failed ASSERT returns from the whole test, so the cases after it do not run; the trace
        // above tells which one stopped it.
        ASSERT_TRUE(f.load("LiveScreen")) << qPrintable(f.harness.errors());
        // The model settles on its panel first; the QML item for it may become visible later and
        // is waited for separately.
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
    ASSERT_TRUE(f.waitUntil([&] { return qobject_cast<QAbstractItemModel*>(picker->channels())->rowCount() == 2000; }));
    EXPECT_EQ(picker->shownGroup(), QStringLiteral("Group 000"));
    EXPECT_EQ(picker->countLine(), QStringLiteral("2000 channels"));
    QQuickItem* panel = f.find(QStringLiteral("live:picker-panel"));
    // Waits until the panel rests at x 0, so that the picture does not catch it on its way in.
    ASSERT_TRUE(f.waitUntil([&] { return panel->x() == 0; }));
    f.shot(QStringLiteral("LiveScreensTest.PickerSearchesTheGroupAndZapsToTheChannel"), QStringLiteral("picker-open"));

    // The search narrows the group once the typing pauses for 180 ms.
    picker->editSearch(QStringLiteral("chan 000-004"));
    // Tests both sides of the delay: after 179 ms the list still holds all 2,000 rows, and the
    // next millisecond completes the 180.
    f.advance(179);
    EXPECT_EQ(qobject_cast<QAbstractItemModel*>(picker->channels())->rowCount(), 2000);
    f.advance(1);
    // The channel part of a name has four digits, as in "Chan 000-0000". Typing 004 fixes the
    // first three and leaves the last one open, hence ten rows. No polling here: the list must be
    // narrowed when advance returns.
    ASSERT_EQ(qobject_cast<QAbstractItemModel*>(picker->channels())->rowCount(), 10); // 0040..0049
    f.shot(QStringLiteral("LiveScreensTest.PickerSearchesTheGroupAndZapsToTheChannel"),
           QStringLiteral("picker-search"));

    // Down into the list and select its first row: that channel plays in the theatre.
    QQuickItem* list = f.find(QStringLiteral("live:picker-channels"));
    ASSERT_TRUE(list);
    list->forceActiveFocus();
    f.harness.sendKey(Qt::Key_Down);
    // The first Down enters the list on row 0 instead of skipping to row 1.
    EXPECT_EQ(list->property("currentIndex").toInt(), 0);
    f.harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(f.waitUntil([&] { return f.container->read(currentPlaybackState).has_value(); }));
    const PlaybackRequest request = *f.container->read(currentPlaybackState);
    // Row 0 of the narrowed list is channel 40 of group 0 in source "a", which gives the id
    // "a:0:40" at the end of the address. A picker that took row 0 of the full group would play
    // "a:0:0" here.
    EXPECT_EQ(request.url, QStringLiteral("http://127.0.0.1:9/live/user/pass/a:0:40.ts"));
    EXPECT_TRUE(request.isLive);
    EXPECT_EQ(request.headers.value(QStringLiteral("User-Agent")), QStringLiteral("Ostrel-test"));
    ASSERT_TRUE(f.container->read(currentLiveChannelState));
    EXPECT_EQ(f.container->read(currentLiveChannelState)->channel.id, QStringLiteral("a:0:40"));
    EXPECT_FALSE(f.visible(QStringLiteral("live:channel-picker")));
    // The channel is remembered for the next visit.
    ASSERT_TRUE(f.waitUntil([&] {
        // The record is read again at each poll, as it may be written after playback has begun;
        // until then there may be none, which the test on last covers.
        const auto last = test::waitFor(readLastLiveChannel(f.container->read(lastLiveChannelStore)));
        return last && last->channelId == QStringLiteral("a:0:40");
    }));
    EXPECT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:theater-player")); }));
}

TEST_F(LiveScreensTest, EachSurfaceLaysOutTheLivePage)
{
    // The same catalogue and sources on each surface, so that the differences below come from the
    // surface alone. Nothing is picked beforehand.
    for (const AppSurface surface : {AppSurface::tv, AppSurface::desktop, AppSurface::mobile}) {
        LiveScreensFixture f(surface, s_catalog, [] { return oneSource(SourceIndexState::ready); });
        ASSERT_TRUE(f.load("LiveScreen")) << qPrintable(f.harness.errors());
        ASSERT_TRUE(f.waitUntil([&] { return panelOf(f) == QStringLiteral("ready"); }));
        const QString name = surface == AppSurface::tv        ? QStringLiteral("tv")
                             : surface == AppSurface::desktop ? QStringLiteral("desktop")
                                                              : QStringLiteral("mobile");
        if (surface == AppSurface::tv) {
            ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:tv-resume")); }));
            // Left opens the channels in the player, right its controls.
            EXPECT_EQ(
                QQmlProperty::read(f.find(QStringLiteral("live:tv-hint")), QStringLiteral("text")).toString(),
                QStringLiteral("In the player: up and down to zap, left for channels and guide, right for the menu."));
            // With no channel watched yet, the page offers the first channel of the first group.
            EXPECT_EQ(
                QQmlProperty::read(f.find(QStringLiteral("live:tv-channel-name")), QStringLiteral("text")).toString(),
                QStringLiteral("Chan 000-0000"));
        } else if (surface == AppSurface::mobile) {
            ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:theater-idle")); }));
        } else {
            ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:channel-picker")); }));
        }
        // Lets 400 ms pass on the fixture's clock, so that transitions shorter than that are over
        // before the picture is taken.
        f.advance(400);
        f.shot(QStringLiteral("LiveScreensTest.EachSurfaceLaysOutTheLivePage"), name);
    }
}

} // namespace

namespace {

// An item that is not found reads as an empty text, so a comparison fails with a message instead
// of following a null pointer.
QString textOf(LiveScreensFixture& f, const QString& name)
{
    QQuickItem* item = f.find(name);
    return item ? QQmlProperty::read(item, QStringLiteral("text")).toString() : QString();
}

// Takes the store by value: the coroutine keeps its own copy, which lasts as long as the read even
// if the caller's goes away.
QCoro::Task<QJsonObject> storedGroupPreferences(LiveUserStateStore store)
{
    QCoro::Task<QJsonObject> reading = readLiveGroupPreferences(store, QStringLiteral("a"));
    co_return co_await std::move(reading);
}

// The steps build on each other in one fixture: the preferences written by one are the starting
// point of the next. The damaged record comes last, since the saves before it need a readable one.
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
    const LiveUserStateStore store = f.container->read(liveGroupPreferencesStore);

    // Hiding one group writes false for that key alone.
    editor->toggle(0, QStringLiteral("Group 001"));
    EXPECT_EQ(textOf(f, counter), QStringLiteral("24 of 25 shown"));
    ASSERT_TRUE(f.waitUntil([&] {
        return test::waitFor(storedGroupPreferences(store)).value(QStringLiteral("Group 001")) == QJsonValue(false);
    }));
    // A single key: the 24 untouched groups are not written, and no order is stored before a group
    // is moved.
    EXPECT_EQ(test::waitFor(storedGroupPreferences(store)).size(), 1);
    f.shot(QStringLiteral("LiveScreensTest.GroupsEditorShowsHidesReordersAndTakesBackAFailedSave"),
           QStringLiteral("hidden"));

    // The first group dropped after the last row lands last, and the order is stored whole.
    editor->moveGroup(0, 0, 25);
    EXPECT_EQ(editor->rowsOf(0).last().toMap().value(QStringLiteral("key")).toString(), QStringLiteral("Group 000"));
    ASSERT_TRUE(f.waitUntil([&] {
        const QJsonArray order =
            test::waitFor(storedGroupPreferences(store)).value(QStringLiteral("__order__")).toArray();
        // Group 001 leads the stored order although it is still hidden: hiding a group does not
        // take it out of the order.
        return order.size() == 25 && order.last().toString() == QStringLiteral("Group 000") &&
               order.first().toString() == QStringLiteral("Group 001");
    }));

    // "Show all" brings every group back.
    editor->showAll(0);
    EXPECT_EQ(textOf(f, counter), QStringLiteral("25 of 25 shown"));
    // Showing again stores true for the key that held false; the key is not removed.
    ASSERT_TRUE(f.waitUntil([&] {
        return test::waitFor(storedGroupPreferences(store)).value(QStringLiteral("Group 001")) == QJsonValue(true);
    }));

    // A save that fails is taken back on screen and a notice says so.
    const QString key = test::waitFor(liveGroupPreferencesKey(store, QStringLiteral("a")));
    // Puts text that is not JSON under the source's key, beneath the store, to make the next save
    // fail.
    f.preferences.setText(key, QStringLiteral("{not json"));
    editor->toggle(0, QStringLiteral("Group 002"));
    // The notice has to be awaited first: the counter also read 25 before the toggle, so checking
    // it at once could not tell a change taken back from one not yet made.
    ASSERT_TRUE(f.waitUntil([&] { return !f.container->read(appToastsSource).empty(); }));
    EXPECT_EQ(f.container->read(appToastsSource).front().id, QStringLiteral("live-groups:save-failed"));
    EXPECT_EQ(textOf(f, counter), QStringLiteral("25 of 25 shown"));
    // Starts as false, so a missing row fails the test just as a hidden one does.
    bool shown = false;
    for (const QVariant& row : editor->rowsOf(0))
        if (row.toMap().value(QStringLiteral("key")).toString() == QStringLiteral("Group 002"))
            shown = row.toMap().value(QStringLiteral("visible")).toBool();
    EXPECT_TRUE(shown);
}

} // namespace
