// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// A film's details page in a window, on the metadata the makers' server answers and a real
// search index: its texts on each surface, the play button finding the film in the user's
// playlist, the real player playing it, and the page offering "Resume" once it was stopped.
#include "addons/stream_discovery.h"
#include "addons/tests/fake_stream_discovery_environment.h"
#include "launcher/playback_progress.h"
#include "launcher/tests/live_channels_run.h"

#include "sources/source_modules.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

const char* kFilm = R"({"title": "Red Over Blue", "overview": "Two colours share one frame for thirty seconds.",
    "runtime": 95, "release_date": "1999-03-31", "vote_average": 7.84,
    "genres": [{"id": 18, "name": "Drama"}, {"id": 878, "name": "Science Fiction"}, {"id": 53, "name": "Thriller"}],
    "images": {"logos": []}})";
const char* kCredits =
    R"({"cast": [{"name": "Ada Lane", "character": "Red"}, {"name": "Bo Fisk", "character": "Blue"}]})";

QCoro::Task<void> writeEntries(QList<CatalogEntry> entries, BatchWriter<CatalogEntry> write)
{
    QCoro::Task<void> written = write(entries);
    co_await std::move(written);
}

CatalogEntry filmRow(const QString& source, const QString& path)
{
    CatalogEntry e;
    e.id = source + QStringLiteral(":film:603");
    e.sourceId = source;
    e.mediaKind = MediaKind::movie;
    e.title = QStringLiteral("Red Over Blue (1999)");
    e.normalizedTitle = QStringLiteral("red over blue");
    e.searchTextNormalized = e.normalizedTitle;
    e.tmdbId = QStringLiteral("603");
    e.streamUrl = QUrl::fromLocalFile(path).toString();
    e.protocol = StreamProtocol::progressive;
    e.lastIndexedAt = QDateTime::currentDateTimeUtc();
    return e;
}

// A playlist that holds the film, in a real index file, with the user's progress in a real
// user-data file.
class FilmRun : public LiveChannelsRun {
public:
    FilmRun(const TempDir& files, std::shared_ptr<SourceSearchIndexStore> store)
        : LiveChannelsRun(MpvEngine::headlessOptions(), overridesFor(files, store))
        , index(std::move(store))
    {
        run.server.script("GET", "/tmdb/movie/603", FakeResponse::json(kFilm));
        run.server.script("GET", "/tmdb/movie/603/credits", FakeResponse::json(kCredits));
        run.server.script("GET", "/tmdb/movie/603/external_ids", FakeResponse::json(R"({"imdb_id": "tt0133093"})"));
        run.server.script("GET", "/tmdb/movie/603/alternative_titles", FakeResponse::json(R"({"titles": []})"));
        run.server.script("GET", "/tmdb/movie/603/translations", FakeResponse::json(R"({"translations": []})"));
    }

    static std::vector<Override> overridesFor(const TempDir& files, std::shared_ptr<SourceSearchIndexStore> index)
    {
        SourceRecord playlist;
        playlist.id = QStringLiteral("m3u:films");
        playlist.name = QStringLiteral("Films");
        playlist.type = SourceKind::m3u();
        playlist.isActive = true;
        return {userDataDatabasePath.overrideWithValue(files.file(QStringLiteral("ostrel_sync.db"))),
                streamDiscoveryEnvironment.overrideWith(
                    [playlist, index](Ref& ref) -> std::shared_ptr<const StreamDiscoveryEnvironment> {
                        auto env = std::make_shared<FakeStreamDiscoveryEnvironment>();
                        env->sourceList = {playlist};
                        env->searchIndex = index;
                        env->sourceModules = sourceModulesByKindOf(buildIptvSourceModules(nullptr));
                        env->errorReporter = &appServicesOf(ref).reporter;
                        return env;
                    })};
    }

    // The details page, its route's navigator swapping it for the player page and back.
    bool openDetails(const QString& surface, QSize size)
    {
        if (!harness.loadData(R"(
import QtQuick
import Ostrel.Design.Focus
import Ostrel.Playback
Item {
    id: root
    property string surface
    property string shown: "details"
    property var pushed: []
    readonly property QtObject navigator: QtObject {
        readonly property string surface: root.surface
        function push(location) { root.pushed = root.pushed.concat([location]); if (location === "/player") root.shown = "player" }
        function goOrPushShellRoute(location) { root.pushed = root.pushed.concat([location]) }
        function go(location) { root.pushed = root.pushed.concat([location]) }
        function back() { if (root.shown === "player") { root.shown = "details"; return true } return false }
    }
    TvFocusShell {
        anchors.fill: parent
        tv: root.surface === "tv"
        RegionFocusGroup {
            anchors.fill: parent
            Loader {
                objectName: "page-loader"
                anchors.fill: parent
                focus: true
                active: root.shown === "details"
                source: "qrc:/Ostrel/Launcher/qml/MovieDetailsScreen.qml"
                onLoaded: { item.route = { navigator: root.navigator, id: "603", provider: "tmdb" }; forceActiveFocus() }
            }
        }
    }
    Loader {
        objectName: "player-loader"
        anchors.fill: parent
        active: root.shown === "player"
        source: "qrc:/Ostrel/Shell/qml/PlayerRoutePage.qml"
        onLoaded: { item.route = { navigator: root.navigator }; forceActiveFocus() }
    }
    ModalRouteLayer { anchors.fill: parent; z: 4 }
})",
                              {{QStringLiteral("surface"), surface}}, size))
            return false;
        harness.settle();
        QObject* loader = harness.find<QObject>(QStringLiteral("page-loader"));
        return loader && loader->property("status").toInt() == 1;
    }
    QString textOf(const QString& name)
    {
        QQuickItem* item = harness.find<QQuickItem>(name);
        return item ? item->property("text").toString() : QString();
    }
    bool click(const QString& name)
    {
        QQuickItem* item = harness.find<QQuickItem>(name);
        if (!item || !item->isVisible())
            return false;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(harness.window(), Qt::LeftButton, {}, centre.toPoint());
        harness.settle();
        return true;
    }
    bool focused(const QString& name)
    {
        QQuickItem* item = harness.find<QQuickItem>(name);
        return item && item->property("focused").toBool();
    }
    // The player page goes, and with it the playback and its lease.
    void leavePlayer()
    {
        harness.root()->setProperty("shown", QStringLiteral("details"));
        screen = nullptr;
        waitUntil([this] { return !run.container->read(currentPlaybackState) && run.server.liveLeases().isEmpty(); },
                  5000);
    }
    bool filmPlays()
    {
        QQuickItem* player = harness.find<QQuickItem>(QStringLiteral("player-route:screen"));
        screen = player ? player->property("screen").value<PlayerScreenModel*>() : nullptr;
        PlayerScaffoldState* state = screen ? screen->player() : nullptr;
        return state && state->engine() && state->engine()->isPlaying() && !state->isLoading();
    }

    std::shared_ptr<SourceSearchIndexStore> index;
};

TEST(DetailsPage, AFilmFoundInThePlaylistPlaysFromItsPageAndResumesWhereItStopped)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    const QString path = MediaFixtures::shared().mp4RedOverBlue(30);
    TempDir files;
    FilmRun run(files, std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
    SwapProducer<CatalogEntry> producer =
        [row = filmRow(QStringLiteral("m3u:films"), path)](BatchWriter<CatalogEntry> write) {
            return writeEntries({row}, std::move(write));
        };
    ostrel::test::waitFor(run.index->swapSourceSearchEntries(producer, QStringLiteral("m3u:films")));

    ASSERT_TRUE(run.openDetails(QStringLiteral("desktop"), QSize(1280, 760))) << qPrintable(run.harness.errors());
    ASSERT_TRUE(run.waitUntil([&] { return run.textOf(QStringLiteral("detail:play")) == QStringLiteral("Play"); }))
        << run.textOf(QStringLiteral("detail:play")).toStdString();
    ASSERT_TRUE(run.waitUntil(
        [&] { return !run.harness.find<QQuickItem>(QStringLiteral("detail:play"))->property("busy").toBool(); }));
    EXPECT_EQ(run.textOf(QStringLiteral("detail:play-caption")), QStringLiteral("Films"));
    EXPECT_EQ(run.textOf(QStringLiteral("detail:overview")),
              QStringLiteral("Two colours share one frame for thirty seconds."));
    EXPECT_TRUE(run.harness.find<QQuickItem>(QStringLiteral("cast:Ada Lane")));
    // The page's entrance has run its 1.04 s.
    QTest::qWait(1100);
    run.shot(QStringLiteral("DetailsPage"), QStringLiteral("desktop-ready"));

    // Play: the real player opens on the film's file.
    ASSERT_TRUE(run.click(QStringLiteral("detail:play")));
    ASSERT_TRUE(run.waitUntil([&] { return run.filmPlays(); })) << run.playerState();
    const PlaybackRequest playing = run.screen->player()->currentRequest();
    EXPECT_EQ(playing.url, QUrl::fromLocalFile(path).toString());
    EXPECT_EQ(playing.title, QStringLiteral("Red Over Blue"));
    ASSERT_TRUE(playing.progressKey);
    EXPECT_EQ(playing.progressKey->contentId, QStringLiteral("603"));
    EXPECT_EQ(playing.progressKey->mediaType, QStringLiteral("movie"));

    // Stopped at 12 s: back on the page, the film resumes there.
    run.screen->seekToSeconds(12);
    run.screen->togglePlay();
    ASSERT_TRUE(run.waitUntil([&] {
        return std::abs(run.screen->positionSeconds() - 12) < 1.0 && !run.screen->player()->engine()->isPlaying();
    })) << run.screen->positionSeconds();
    run.leavePlayer();
    ASSERT_TRUE(run.waitUntil([&] { return run.textOf(QStringLiteral("detail:play")) == QStringLiteral("Resume"); }))
        << run.textOf(QStringLiteral("detail:play")).toStdString();
    EXPECT_TRUE(run.harness.find<QQuickItem>(QStringLiteral("detail:clearProgress"))->isVisible());
    run.shot(QStringLiteral("DetailsPage"), QStringLiteral("desktop-resume"));

    ASSERT_TRUE(run.click(QStringLiteral("detail:play")));
    ASSERT_TRUE(run.waitUntil([&] { return run.filmPlays(); })) << run.playerState();
    EXPECT_GE(run.screen->positionSeconds(), 11.0) << "the film starts where it stopped";
    run.leavePlayer();

    // Clearing the progress takes "Resume" away.
    ASSERT_TRUE(run.waitUntil([&] { return run.textOf(QStringLiteral("detail:play")) == QStringLiteral("Resume"); }));
    ASSERT_TRUE(run.click(QStringLiteral("detail:clearProgress")));
    ASSERT_TRUE(run.waitUntil([&] { return run.textOf(QStringLiteral("detail:play")) == QStringLiteral("Play"); }));
    EXPECT_FALSE(run.harness.find<QQuickItem>(QStringLiteral("detail:clearProgress"))->isVisible());
}

// A watched film's "Watch again from the start" makes it unwatched at its beginning, and the
// rewound row is what the other devices are sent.
TEST(DetailsPage, WatchingAWatchedFilmAgainFromTheStartRewindsItsRow)
{
    TempDir files;
    FilmRun run(files, std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
    const std::shared_ptr<LauncherProgress> progress = run.run.container->read(launcherProgressSource);
    ASSERT_TRUE(progress && progress->store);
    ProgressWrite watched;
    watched.completed = true;
    watched.key = WatchProgressKey{QStringLiteral("tmdb"), QStringLiteral("movie"), QStringLiteral("603"), std::nullopt,
                                   std::nullopt};
    watched.position = Micros(5'600'000'000);
    watched.duration = Micros(5'700'000'000);
    watched.snapshot.title = QStringLiteral("Red Over Blue");
    watched.sourceId = QStringLiteral("m3u:films");
    ostrel::test::waitFor(progress->store->savePlaybackProgress(watched));
    const std::optional<WatchProgressRecord> before = ostrel::test::waitFor(progress->store->findProgress(watched.key));
    ASSERT_TRUE(before && before->completed);

    ASSERT_TRUE(run.openDetails(QStringLiteral("desktop"), QSize(1280, 760))) << qPrintable(run.harness.errors());
    ASSERT_TRUE(run.waitUntil([&] {
        QQuickItem* restart = run.harness.find<QQuickItem>(QStringLiteral("detail:restart"));
        return restart && restart->isVisible();
    }));
    ASSERT_TRUE(run.click(QStringLiteral("detail:restart")));
    ASSERT_TRUE(run.waitUntil([&] {
        return !run.harness.find<QQuickItem>(QStringLiteral("detail:restart"))->isVisible();
    })) << "the film is no longer watched";
    run.shot(QStringLiteral("DetailsPage"), QStringLiteral("desktop-watched-again"));

    const std::optional<WatchProgressRecord> after = ostrel::test::waitFor(progress->store->findProgress(watched.key));
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->completed);
    EXPECT_FALSE(after->completedAt);
    EXPECT_EQ(after->position, Micros(0));
    EXPECT_EQ(after->duration, watched.duration);
    EXPECT_EQ(after->generation, before->generation + 1);
    EXPECT_EQ(after->syncState, SyncState::pendingUpsert);
    EXPECT_EQ(after->lastSourceId, watched.sourceId);
}

TEST(DetailsPage, OnTvTheActionRowIsWalkedByArrowKeysFromThePlayButton)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    const QString path = MediaFixtures::shared().mp4RedOverBlue(30);
    TempDir files;
    FilmRun run(files, std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
    SwapProducer<CatalogEntry> producer =
        [row = filmRow(QStringLiteral("m3u:films"), path)](BatchWriter<CatalogEntry> write) {
            return writeEntries({row}, std::move(write));
        };
    ostrel::test::waitFor(run.index->swapSourceSearchEntries(producer, QStringLiteral("m3u:films")));

    ASSERT_TRUE(run.openDetails(QStringLiteral("tv"), QSize(1280, 720))) << qPrintable(run.harness.errors());
    ASSERT_TRUE(run.waitUntil([&] {
        return run.textOf(QStringLiteral("detail:play")) == QStringLiteral("Play") &&
               !run.harness.find<QQuickItem>(QStringLiteral("detail:play"))->property("busy").toBool();
    }));
    ASSERT_TRUE(run.waitUntil([&] { return run.focused(QStringLiteral("detail:play")); }))
        << "the play button takes the focus";
    run.shot(QStringLiteral("DetailsPage"), QStringLiteral("tv-ready"));

    // Right: "Where to watch", then the favourite; OK on it makes the film a favourite.
    run.harness.sendKey(Qt::Key_Right);
    EXPECT_TRUE(run.focused(QStringLiteral("detail:sources")));
    run.harness.sendKey(Qt::Key_Right);
    ASSERT_TRUE(run.focused(QStringLiteral("detail:favorite")));
    EXPECT_EQ(run.textOf(QStringLiteral("detail:favorite")), QStringLiteral("Add to favorites"));
    run.harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(run.waitUntil(
        [&] { return run.textOf(QStringLiteral("detail:favorite")) == QStringLiteral("Remove favorite"); }));

    // "Where to watch" lists the film's stream; OK on it plays it.
    run.harness.sendKey(Qt::Key_Left);
    ASSERT_TRUE(run.focused(QStringLiteral("detail:sources")));
    run.harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(
        run.waitUntil([&] { return run.harness.find<QQuickItem>(QStringLiteral("detail:source:0")) != nullptr; }));
    run.harness.settle();
    run.shot(QStringLiteral("DetailsPage"), QStringLiteral("tv-where-to-watch"));
    run.harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(run.waitUntil([&] { return run.filmPlays(); })) << run.playerState();
    EXPECT_EQ(run.screen->player()->currentRequest().url, QUrl::fromLocalFile(path).toString());
}

TEST(DetailsPage, OnMobileTheHeaderLineAndTheButtonSpeakTheAppLanguage)
{
    TempDir files;
    FilmRun run(files, std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
    ASSERT_TRUE(run.openDetails(QStringLiteral("mobile"), QSize(412, 860))) << qPrintable(run.harness.errors());
    // Nothing in the index, and no source of the user's to search by the title.
    ASSERT_TRUE(run.waitUntil([&] {
        return run.textOf(QStringLiteral("detail:play")) == QStringLiteral("No source configured");
    })) << run.textOf(QStringLiteral("detail:play")).toStdString();
    QString line = run.textOf(QStringLiteral("detail:metadata-line"));
    line.replace(QChar(0x00a0), QLatin1Char(' '));
    line.remove(QChar(0x2060));
    EXPECT_EQ(line, QStringLiteral("1999  \u00b7  1h35  \u00b7  Drama  \u00b7  Science Fiction"));
    run.shot(QStringLiteral("DetailsPage"), QStringLiteral("mobile-not-found"));
    // The strip is tall enough for a card's last line, the character.
    QQuickItem* strip = run.harness.find<QQuickItem>(QStringLiteral("detail:cast-strip"));
    QQuickItem* character = run.harness.find<QQuickItem>(QStringLiteral("cast-character:Ada Lane"));
    ASSERT_TRUE(strip && character);
    EXPECT_LE(character->mapToItem(strip, QPointF(0, character->height())).y(), strip->height());
    ASSERT_TRUE(run.click(QStringLiteral("detail:play")));
    EXPECT_TRUE(run.harness.root()->property("pushed").toStringList().isEmpty()) << "a disabled button goes nowhere";

    AppLanguage::of(run.harness.engine()).setLanguage(OstrelLocale::fr);
    run.harness.settle();
    EXPECT_EQ(run.textOf(QStringLiteral("detail:play")), QStringLiteral("Aucune source configurée"));
    EXPECT_EQ(run.textOf(QStringLiteral("detail:sources")), QStringLiteral("Où regarder"));
    run.shot(QStringLiteral("DetailsPage"), QStringLiteral("mobile-french"));
}

} // namespace
