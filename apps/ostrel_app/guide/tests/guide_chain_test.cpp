// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The guide as a user meets it: a source's guide served on 127.0.0.1 (an XMLTV address of the
// playlist, or the panel's xmltv.php) is downloaded by "Refresh EPG", stored, matched to the
// channels of a real catalogue, and the open picker's rows and the theatre's player show the
// programme on air and the next one.
#include "live/tests/live_screens_fixture.h"

#include "launcher/player_launcher.h"
#include "launcher/tests/live_hls_playlist.h"
#include "live/live_actions.h"

#include "guide/guide_refresh_state.h"
#include "guide/guide_store_state.h"
#include "guide/now_next_state.h"
#include "live/channel_picker_model.h"
#include "playback/player_scaffold.h"
#include "sources/source_ops_state.h"
#include "sources/tests/source_state_overrides.h"

#include "support/fake_xtream_panel.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// Runs the live page through one pass per way of finding a guide, with a stub navigator in place
// of the app's. The HTTP servers serve all passes, while the stores, the guide folder and the
// fixture are made anew for each. Within a pass the overrides must be complete before the fixture
// is built, and the source stored before the refresh is asked for. From then on the test only
// watches the picker's rows and the player's display, polling until they change or time runs out.
const QByteArray kLivePage = R"(
import QtQuick
import Ostrel.Design.Focus
import Ostrel.Live
Item {
    id: root
    property string surface
    QtObject {
        id: navigator
        objectName: "navigator"
        readonly property string surface: root.surface
        property string searchText: ""
        property string path: "/live"
        function push(location) { path = location }
        function leaveLiveToStoredLocation() {}
        function setLiveFullScreen(on) {}
        function clearSearch() {}
    }
    TvFocusShell {
        anchors.fill: parent
        tv: root.surface === "tv"
        RegionFocusGroup {
            anchors.fill: parent
            LiveScreen { objectName: "page"; anchors.fill: parent; route: ({ navigator: navigator }) }
        }
    }
}
)";

// Programmes around the real time: the guide reader keeps a week either side of the download.
QByteArray guideAroundNow()
{
    // Read once, so that all times share one base and a programme ends exactly where the next one
    // starts.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto at = [&now](int minutes) {
        return now.addSecs(minutes * 60).toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(" +0000");
    };
    // The four values go in through a single arg call, so a percent sign in a title would not be
    // taken for a placeholder. Titles are not escaped and must be free of XML special characters.
    const auto programme = [&at](const char* channel, int from, int to, const QString& title) {
        return QStringLiteral("<programme channel=\"%1\" start=\"%2\" stop=\"%3\"><title>%4</title></programme>")
            .arg(QLatin1String(channel), at(from), at(to), title);
    };
    // When this is built, alpha is 30 minutes into its first programme with 30 left, and beta 10
    // minutes in with 50 left. The titles the test expects therefore hold for half an hour, for
    // all passes together.
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>"
                           "<channel id=\"alpha\"><display-name>Alpha</display-name></channel>"
                           "<channel id=\"beta\"><display-name>Beta</display-name></channel>") +
            programme("alpha", -30, 30, QStringLiteral("Le Journal")) +
            programme("alpha", 30, 90, QStringLiteral("Météo des régions")) +
            programme("beta", -10, 50, QStringLiteral("Late Film")) +
            programme("beta", 50, 120, QStringLiteral("Night News")) + QStringLiteral("</tv>"))
        .toUtf8();
}

// A named coroutine rather than a coroutine lambda: the list is a parameter and lives in the
// frame, whatever happens to the caller's closure.
QCoro::Task<SourceRecordList> recordsOf(SourceRecordList records) { co_return records; }

QString rowText(QAbstractItemModel* rows, int row, int role)
{
    return rows->data(rows->index(row, 0), role).toString();
}

// Real time for the engine and the servers, fake time for the app's timers.
bool waitPlaying(LiveScreensFixture& f, LiveHlsPlaylist& p, const std::function<bool()>& condition)
{
    // The 30 seconds are real time, since the engine and servers run on it. Each turn also moves
    // the fake clock by 20 ms, without which the app's own timers would not fire, and asks the
    // window for another frame.
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 30000)
            return false;
        p.slideWindows();
        f.scheduler.advance(Millis(20));
        if (f.harness.window())
            f.harness.window()->update();
        f.harness.settle(5);
    }
    return true;
}

// Gives null while the loader, its item or the screen does not exist yet. Callers look it up again
// on each poll instead of keeping the pointer.
PlayerScreenModel* theaterScreen(LiveScreensFixture& f)
{
    QQuickItem* loader = f.find(QStringLiteral("live:theater-player"));
    QObject* screen = loader ? loader->property("item").value<QObject*>() : nullptr;
    return screen ? screen->property("screen").value<PlayerScreenModel*>() : nullptr;
}

// One pass of the test. nextLine is the full UTF-8 text expected in the picker, so it checks the
// translated label along with the title.
struct Case {
    const char* name;
    bool panel; // the panel's own guide rather than the playlist's guide address
    OstrelLocale language;
    const char* nextLine;
};

} // namespace

TEST(GuideChain, RefreshEpgBringsTheProgrammesToTheOpenPickerAndThePlayer)
{
    SourceFetchOptions options;
    options.userAgent = QStringLiteral("Ostrel-test");
    LiveHlsPlaylist playlist(options);
    ASSERT_EQ(playlist.channels.size(), 2);
    playlist.media.route("GET", QStringLiteral("/guide.xml"), FakeResponse::text(guideAroundNow()));
    FakeHttpServer panelServer;
    FakeXtreamPanel panel(panelServer);
    panel.setGuide(guideAroundNow());

    // The playlist pass has to come first: the panel and its request count are shared, and the
    // check below expects no xmltv.php request in that pass. After a panel pass the count would
    // already be above zero.
    for (const Case& c : {Case{"playlist", false, OstrelLocale::en, "Next: Météo des régions"},
                          Case{"panel", true, OstrelLocale::fr, "Ensuite : Météo des régions"}}) {
        SCOPED_TRACE(c.name);
        SourceRecord record = liveSource(playlist.sourceId, QStringLiteral("Home playlist"));
        if (c.panel) {
            record.configValues = panel.config();
        } else {
            // A guide address stored with the source (as an M3U header gives it) comes first.
            record.epgUrl = playlist.media.url("/guide.xml").toString();
        }
        // The overrides below refer to sources and guideDir, so both are declared before the
        // fixture and outlive it.
        SourceStoreHarness sources;
        const std::shared_ptr<MemorySecureStore> keychain = std::make_shared<MemorySecureStore>();
        TempDir guideDir;
        std::vector<Override> overrides = sourceStateOverrides(sources, keychain);
        // The refresh reads the stored sources.
        overrides.push_back(sourceRecordsStoreHolder.overrideWith([&sources, keychain](Ref&) {
            return std::make_shared<SourceRecordsStore>(
                sources.store(false, std::make_shared<SourceSecretKeeper>(keychain)));
        }));
        for (Override& guide : guideAppOverrides())
            overrides.push_back(std::move(guide));
        // The system clock is needed because the programmes lie around the real time. A folder of
        // its own for each pass means the second starts without the first one's guide.
        overrides.push_back(guideMetaReaderState.overrideWith([&guideDir](Ref&) {
            return std::make_shared<GuideStore>(
                GuideStore::Options{.http = nullptr,
                                    .reporter = nullptr,
                                    .clock = &Clock::system(),
                                    .supportDirectory = CatalogStoreBase::fixedDirectory(guideDir.path())});
        }));
        // The app's players, whose live display asks the guide.
        const PlayerLauncher launcher = [](StateContainer& container, const PlayerLaunchPage& page,
                                           PlayerLaunchHooks hooks) {
            return buildPlayerScaffold(container, page, std::make_shared<AppLiveActions>(container, page.surface),
                                       std::move(hooks));
        };
        overrides.push_back(playerLauncherSource.overrideWithValue(launcher));
        LiveScreensFixture f(
            AppSurface::desktop, playlist.catalog, [record] { return recordsOf({record}); }, std::move(overrides));
        AppLanguage::of(f.harness.engine()).setLanguage(c.language);
        // The fixture hands the record to the screens, but the refresh looks in the store, so it
        // has to be written there too.
        test::waitFor(f.container->read(sourceRecordsStoreHolder)->upsertSourceRecord(record));
        ASSERT_TRUE(
            f.harness.loadData(kLivePage, {{QStringLiteral("surface"), QStringLiteral("desktop")}}, QSize(960, 540)))
            << qPrintable(f.harness.errors());

        // First run: the picker opens on the group, without programmes while no guide is stored.
        ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:channel-picker")); }));
        auto* picker = qobject_cast<ChannelPickerModel*>(
            f.find(QStringLiteral("live:channel-picker"))->property("model").value<QObject*>());
        auto* rows = qobject_cast<QAbstractItemModel*>(picker->channels());
        // Waiting for both rows first makes the next check meaningful: the text is empty for lack
        // of a programme, not for lack of a row.
        ASSERT_TRUE(f.waitUntil([&] { return rows->rowCount() == 2; }));
        EXPECT_TRUE(rowText(rows, 0, PickerChannelList::ProgrammeRole).isEmpty());

        // "Refresh EPG" on the source's page; the open rows follow.
        f.container->read(guideControlSource)->requestGuideRefresh(record.id, true);
        ASSERT_TRUE(f.waitUntil([&] {
            return rowText(rows, 0, PickerChannelList::ProgrammeRole) == QStringLiteral("Le Journal") &&
                   rowText(rows, 1, PickerChannelList::ProgrammeRole) == QStringLiteral("Late Film");
        })) << rowText(rows, 0, PickerChannelList::ProgrammeRole).toStdString();
        EXPECT_EQ(rowText(rows, 0, PickerChannelList::NextRole), QString::fromUtf8(c.nextLine));
        EXPECT_EQ(panel.requestCount(QStringLiteral("xmltv.php")) > 0, c.panel);
        QQuickItem* panelItem = f.find(QStringLiteral("live:picker-panel"));
        // Waits until the panel has reached its resting place, so the picture does not catch it on
        // the way.
        ASSERT_TRUE(f.waitUntil([&] { return panelItem->x() == 0; }));
        f.shot(QStringLiteral("GuideChain"), QString::fromLatin1(c.name) + QStringLiteral("-picker"));

        // The chosen channel plays in the theatre, whose player shows its programmes.
        QMetaObject::invokeMethod(
            f.find(QStringLiteral("player:live-channel-picker:channel:") + playlist.channels[0].id), "activated");
        ASSERT_TRUE(waitPlaying(f, playlist, [&] {
            // Screen, player and engine appear one after another once the channel is chosen, so
            // each is checked on every turn. The title is compared at the end of the text, which
            // leaves room for something before it.
            PlayerScreenModel* screen = theaterScreen(f);
            PlayerScaffoldState* player = screen ? screen->player() : nullptr;
            return player && player->engine() && player->engine()->isPlaying() &&
                   screen->liveOsd().value(QStringLiteral("programme")).toString().endsWith(u"Le Journal");
        }));
        // Here the title stands alone in both languages, unlike the picker's line with its label.
        EXPECT_EQ(theaterScreen(f)->liveOsd().value(QStringLiteral("next")).toString(),
                  QStringLiteral("Météo des régions"));
        f.shot(QStringLiteral("GuideChain"), QString::fromLatin1(c.name) + QStringLiteral("-playing"));
        // Done while the container and the guide folder still exist; at the end of the pass the
        // fixture goes first, then the folder.
        test::waitFor(f.container->read(guideMetaReaderState)->resetGuideStore());
    }
}
