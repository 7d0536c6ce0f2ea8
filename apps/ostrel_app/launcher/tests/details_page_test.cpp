// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// A film's details page in a window, on the metadata the makers' server answers and a real
// search index: its texts on each surface, the play button finding the film in the user's
// playlist, the real player playing it, and the page offering "Resume" once it was stopped.
#include "design_context.h"
#include "design_theme.h"
#include "launcher/tests/film_run.h"
#include "launcher/title_page_support.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QScopeGuard>

#include <functional>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// The film in the playlist "m3u:films"; answers its file.
QString writeFilm(FilmRun& run)
{
    const QString path = MediaFixtures::shared().mp4RedOverBlue(30);
    SwapProducer<CatalogEntry> producer =
        [row = filmRow(QStringLiteral("m3u:films"), path)](BatchWriter<CatalogEntry> write) {
            return writeEntries({row}, std::move(write));
        };
    ostrel::test::waitFor(run.index->swapSourceSearchEntries(producer, QStringLiteral("m3u:films")));
    return path;
}

TEST(FilmDiscovery, EverySourceHoldingTheFilmIsOfferedWhetherFoundByIdOrByName)
{
    TempDir files;
    auto index = std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path()));
    // A panel names the film's id; a playlist only its title and year.
    CatalogEntry byId = filmRow(QStringLiteral("xtream:panel"), QStringLiteral("/tmp/panel.mp4"));
    CatalogEntry byName = filmRow(QStringLiteral("m3u:films"), QStringLiteral("/tmp/playlist.mp4"));
    byName.tmdbId.reset();
    for (const CatalogEntry& row : {byId, byName}) {
        SwapProducer<CatalogEntry> producer = [row](BatchWriter<CatalogEntry> write) {
            return writeEntries({row}, std::move(write));
        };
        ostrel::test::waitFor(index->swapSourceSearchEntries(producer, row.sourceId));
    }
    auto env = std::make_shared<FakeStreamDiscoveryEnvironment>();
    for (const auto& [id, name, kind] : {std::tuple{"xtream:panel", "Panel", SourceKind::xtream()},
                                         std::tuple{"m3u:films", "Films", SourceKind::m3u()}}) {
        SourceRecord source;
        source.id = QString::fromLatin1(id);
        source.name = QString::fromLatin1(name);
        source.type = kind;
        source.isActive = true;
        env->sourceList.append(source);
    }
    env->searchIndex = index;
    env->sourceModules = sourceModulesByKindOf(buildIptvSourceModules(nullptr));

    StreamDiscoveryResult last;
    ostrel::test::waitFor(
        discoverMovieStreams(env, MovieStreamQuery{QStringLiteral("movie:603"), QStringLiteral("Red Over Blue")},
                             [&](StreamDiscoveryResult result) { last = std::move(result); }));
    ASSERT_TRUE(last.complete);
    QStringList names;
    for (const SourceCandidateGroup& group : last.groups)
        names << group.sourceName;
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Films"), QStringLiteral("Panel")}));
}

TEST(DetailsPage, AFilmFoundInThePlaylistPlaysFromItsPageAndResumesWhereItStopped)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    TempDir files;
    FilmRun run(files, std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
    const QString path = writeFilm(run);

    ASSERT_TRUE(run.openDetails(QStringLiteral("desktop"), QSize(1280, 760))) << qPrintable(run.harness.errors());
    ASSERT_TRUE(run.waitUntil([&] { return run.textOf(QStringLiteral("detail:play")) == QStringLiteral("Play"); }))
        << run.textOf(QStringLiteral("detail:play")).toStdString();
    ASSERT_TRUE(run.waitUntil(
        [&] { return !run.harness.find<QQuickItem>(QStringLiteral("detail:play"))->property("busy").toBool(); }));
    EXPECT_EQ(run.textOf(QStringLiteral("detail:play-caption")), QStringLiteral("Films"));
    // The player's engine started once the page had its stream, before any press.
    EXPECT_EQ(run.preparedWhile, QStringList{QStringLiteral("no player")});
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
    // The rows and whether any is left are two reads that land one after the other: each check
    // waits for both.
    const auto clearShown = [&] {
        return run.harness.find<QQuickItem>(QStringLiteral("detail:clearProgress"))->isVisible();
    };
    ASSERT_TRUE(run.waitUntil([&] {
        return run.textOf(QStringLiteral("detail:play")) == QStringLiteral("Resume") && clearShown();
    })) << run.textOf(QStringLiteral("detail:play")).toStdString()
        << " " << clearShown();
    // The page is drawn again on the way back: its picture once every part has entered.
    ASSERT_TRUE(run.waitUntil([&] {
        for (const char* name : {"detail:logo", "desktop-detail:meta", "detail:overview", "detail:play"})
            if (!QmlHarness::drawnWhole(run.harness.find<QQuickItem>(QString::fromLatin1(name))))
                return false;
        return true;
    }));
    run.shot(QStringLiteral("DetailsPage"), QStringLiteral("desktop-resume"));
    // "Resume" carries the bar of where the film stopped.
    EXPECT_TRUE(run.visible(QStringLiteral("detail:play-resume-bar")));

    ASSERT_TRUE(run.click(QStringLiteral("detail:play")));
    ASSERT_TRUE(run.waitUntil([&] { return run.filmPlays(); })) << run.playerState();
    EXPECT_GE(run.screen->positionSeconds(), 11.0) << "the film starts where it stopped";
    // Stopped there again: with no sound to keep time the short film would otherwise run on
    // to its end, and a finished film offers "Play".
    run.screen->seekToSeconds(12);
    if (run.screen->player()->engine()->isPlaying())
        run.screen->togglePlay();
    ASSERT_TRUE(run.waitUntil([&] {
        return std::abs(run.screen->positionSeconds() - 12) < 1.0 && !run.screen->player()->engine()->isPlaying();
    })) << run.screen->positionSeconds();
    run.leavePlayer();

    // Clearing the progress takes "Resume" away.
    ASSERT_TRUE(run.waitUntil([&] {
        return run.textOf(QStringLiteral("detail:play")) == QStringLiteral("Resume") && clearShown();
    })) << run.textOf(QStringLiteral("detail:play")).toStdString()
        << " " << clearShown();
    ASSERT_TRUE(run.click(QStringLiteral("detail:clearProgress")));
    EXPECT_TRUE(run.waitUntil([&] {
        return run.textOf(QStringLiteral("detail:play")) == QStringLiteral("Play") && !clearShown();
    })) << run.textOf(QStringLiteral("detail:play")).toStdString()
        << " " << clearShown();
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
    // The page's entrance has run its 1.04 s.
    QTest::qWait(1100);
    run.shot(QStringLiteral("DetailsPage"), QStringLiteral("desktop-watched"));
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

// On TV a watched film's row reads Play, "Where to watch", the favourite, "Watch again from the
// start" and "Clear progress", walked by Right in that order; OK on the restart rewinds the film,
// which is then part-way at its start: the restart goes and "Clear progress" stays.
TEST(DetailsPage, OnTvAWatchedFilmIsWatchedAgainFromTheStartByTheRemote)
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
    ostrel::test::waitFor(progress->store->savePlaybackProgress(watched));

    AppLanguage::of(run.harness.engine()).setLanguage(OstrelLocale::fr);
    ASSERT_TRUE(run.openDetails(QStringLiteral("tv"), QSize(1280, 720), true)) << qPrintable(run.harness.errors());
    ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("detail:restart")); }));
    ASSERT_TRUE(run.waitUntil([&] { return run.focused(QStringLiteral("detail:play")); }));
    QTest::qWait(1100); // the page's entrance
    const QStringList order = {QStringLiteral("detail:sources"), QStringLiteral("detail:favorite"),
                               QStringLiteral("detail:restart"), QStringLiteral("detail:clearProgress")};
    for (const QString& next : order) {
        run.harness.sendKey(Qt::Key_Right);
        EXPECT_TRUE(run.focused(next)) << qPrintable(next);
    }
    EXPECT_EQ(run.textOf(QStringLiteral("detail:restart")), QStringLiteral("Revoir depuis le début"));
    EXPECT_EQ(run.textOf(QStringLiteral("detail:clearProgress")), QStringLiteral("Effacer la progression"));
    run.harness.sendKey(Qt::Key_Left);
    ASSERT_TRUE(run.focused(QStringLiteral("detail:restart")));
    run.shot(QStringLiteral("DetailsPage"), QStringLiteral("tv-watched"));
    run.harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(run.waitUntil([&] { return !run.visible(QStringLiteral("detail:restart")); }));
    EXPECT_TRUE(run.visible(QStringLiteral("detail:clearProgress"))) << "the rewound row is still progress";
    const std::optional<WatchProgressRecord> after = ostrel::test::waitFor(progress->store->findProgress(watched.key));
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->completed);
    EXPECT_EQ(after->position, Micros(0));
}

// A film left part-way offers "Clear progress": on the phone under "More options", on the
// desktop as its round button, and both clear at once, with no question; the row is gone and the
// action with it. A film not finished offers no "Watch again from the start", and a Play that
// finds no stream shows no resume mark.
TEST(DetailsPage, OnThePhoneAndTheDesktopClearProgressClearsAtOnce)
{
    struct Case {
        QString surface;
        QSize size;
        // What is pressed, in order.
        QStringList presses;
        // What shows the action while there is progress.
        QString offered;
    };
    const QList<Case> cases = {
        {QStringLiteral("mobile"),
         QSize(412, 860),
         {QStringLiteral("detail:more-options"), QStringLiteral("detail:more-option:clearProgress")},
         QStringLiteral("detail:more-options")},
        {QStringLiteral("desktop"),
         QSize(1280, 760),
         {QStringLiteral("detail:clearProgress")},
         QStringLiteral("detail:clearProgress")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surface.toStdString());
        TempDir files;
        FilmRun run(files,
                    std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
        const std::shared_ptr<LauncherProgress> progress = run.run.container->read(launcherProgressSource);
        ASSERT_TRUE(progress && progress->store);
        ProgressWrite partWay;
        partWay.key = WatchProgressKey{QStringLiteral("tmdb"), QStringLiteral("movie"), QStringLiteral("603"),
                                       std::nullopt, std::nullopt};
        partWay.position = Micros(1'200'000'000);
        partWay.duration = Micros(5'700'000'000);
        partWay.snapshot.title = QStringLiteral("Red Over Blue");
        ostrel::test::waitFor(progress->store->savePlaybackProgress(partWay));

        ASSERT_TRUE(run.openDetails(c.surface, c.size, true)) << qPrintable(run.harness.errors());
        ASSERT_TRUE(run.waitUntil([&] { return run.visible(c.offered); }));
        QTest::qWait(1200); // the page's entrance
        EXPECT_FALSE(run.visible(QStringLiteral("detail:restart"))) << "nothing finished to watch again";
        // No stream to resume it with: the button that cannot play shows no resume mark.
        EXPECT_EQ(run.textOf(QStringLiteral("detail:play")), QStringLiteral("No source configured"));
        EXPECT_FALSE(run.visible(QStringLiteral("detail:play-resume-bar")));
        EXPECT_FALSE(run.visible(QStringLiteral("detail:play-resume-veil")));
        for (const QString& press : c.presses) {
            ASSERT_TRUE(run.waitUntil([&] { return run.visible(press); })) << qPrintable(press);
            if (press == c.presses.constLast())
                run.shot(QStringLiteral("DetailsPage"), c.surface + QStringLiteral("-clear-offered"));
            ASSERT_TRUE(run.click(press)) << qPrintable(press);
        }
        EXPECT_FALSE(run.visible(QStringLiteral("detail:clear-dialog"))) << "no question asked";
        ASSERT_TRUE(run.waitUntil([&] { return !run.visible(c.offered); })) << "the action goes with the row";
        const std::optional<WatchProgressRecord> after =
            ostrel::test::waitFor(progress->store->findProgress(partWay.key));
        EXPECT_TRUE(!after || after->syncState == SyncState::pendingDelete) << "the row is cleared";
    }
}

TEST(DetailsPage, OnTvTheActionRowIsWalkedByArrowKeysFromThePlayButton)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    TempDir files;
    FilmRun run(files, std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
    const QString path = writeFilm(run);

    ASSERT_TRUE(run.openDetails(QStringLiteral("tv"), QSize(1280, 720), false, 80)) << qPrintable(run.harness.errors());
    ASSERT_TRUE(run.waitUntil([&] {
        return run.textOf(QStringLiteral("detail:play")) == QStringLiteral("Play") &&
               !run.harness.find<QQuickItem>(QStringLiteral("detail:play"))->property("busy").toBool();
    }));
    ASSERT_TRUE(run.waitUntil([&] { return run.focused(QStringLiteral("detail:play")); }))
        << "the play button takes the focus";
    // The picture once the page has come in, not while the loading view fades out.
    ASSERT_TRUE(run.waitUntil(
        [&] { return QmlHarness::drawnWhole(run.harness.find<QQuickItem>(QStringLiteral("detail:play"))); }));
    run.shot(QStringLiteral("DetailsPage"), QStringLiteral("tv-ready"));
    // Play's label is as large as the other actions'.
    const auto labelSize = [&](const QString& name) {
        return run.harness.find<QQuickItem>(name)->property("font").value<QFont>().pixelSize();
    };
    EXPECT_EQ(labelSize(QStringLiteral("detail:play")), labelSize(QStringLiteral("detail:sources")));
    // "Where to watch" is the TV page's own pill, as high as Play.
    QQuickItem* sourcesChip = run.harness.find<QQuickItem>(QStringLiteral("detail:sources"));
    EXPECT_TRUE(QString::fromLatin1(sourcesChip->metaObject()->className()).startsWith(QStringLiteral("TvActionChip")))
        << sourcesChip->metaObject()->className();
    EXPECT_EQ(sourcesChip->height(), 52);
    QTest::qWait(1100);
    run.shot(QStringLiteral("DetailsPage"), QStringLiteral("tv-actions"));

    // Right: "Where to watch", then the favourite; OK on it makes the film a favourite.
    run.harness.sendKey(Qt::Key_Right);
    EXPECT_TRUE(run.focused(QStringLiteral("detail:sources")));
    run.harness.sendKey(Qt::Key_Right);
    ASSERT_TRUE(run.focused(QStringLiteral("detail:favorite")));
    EXPECT_EQ(run.textOf(QStringLiteral("detail:favorite")), QStringLiteral("Add to favorites"));
    run.harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(run.waitUntil(
        [&] { return run.textOf(QStringLiteral("detail:favorite")) == QStringLiteral("Remove favorite"); }));
    // A favourite is drawn selected with the filled heart, its label still white: no red on the grey fill.
    QQuickItem* favorite = run.harness.find<QQuickItem>(QStringLiteral("detail:favorite"));
    EXPECT_EQ(favorite->property("icon").toString(), QStringLiteral("icon.favorite-filled"));
    run.harness.settle();
    run.shot(QStringLiteral("DetailsPage"), QStringLiteral("tv-favorite"));
    const QImage favoriteShot =
        run.harness.grab().copy(favorite->mapRectToScene(QRectF(0, 0, favorite->width(), favorite->height())).toRect());
    int redPixels = 0;
    for (int y = 0; y < favoriteShot.height(); ++y)
        for (int x = 0; x < favoriteShot.width(); ++x) {
            const QColor c = favoriteShot.pixelColor(x, y);
            redPixels += c.red() > 150 && c.green() < 100 && c.blue() < 100;
        }
    EXPECT_EQ(redPixels, 0) << "the selected favourite is drawn in red";

    // "Where to watch" is a page of its own listing the film's stream, the current one
    // focused; Back leaves it for the chip, and OK on the row plays it.
    run.harness.sendKey(Qt::Key_Left);
    ASSERT_TRUE(run.focused(QStringLiteral("detail:sources")));
    run.harness.sendKey(Qt::Key_Return);
    // The page fades in over 220 ms.
    QQuickItem* sourcesPage = run.harness.find<QQuickItem>(QStringLiteral("tv-sources:page"));
    ASSERT_TRUE(sourcesPage && sourcesPage->isVisible());
    EXPECT_LT(sourcesPage->opacity(), 1.0);
    ASSERT_TRUE(run.waitUntil([&] { return run.harness.find<QQuickItem>(QStringLiteral("tv-source-label:0")); }));
    EXPECT_TRUE(run.waitUntil([&] { return sourcesPage->opacity() == 1.0; }));
    run.harness.settle();
    EXPECT_TRUE(sourcesPage->isVisible());
    EXPECT_EQ(run.textOf(QStringLiteral("tv-sources:title")), QStringLiteral("Red Over Blue"));
    EXPECT_EQ(run.textOf(QStringLiteral("tv-sources:hint")),
              QStringLiteral("Choose from one of your configured sources."));
    EXPECT_TRUE(run.textOf(QStringLiteral("tv-source-detail:0")).startsWith(QStringLiteral("Films")))
        << run.textOf(QStringLiteral("tv-source-detail:0")).toStdString();
    EXPECT_TRUE(run.textOf(QStringLiteral("tv-source-detail:0"))
                    .contains(QRegularExpression(QStringLiteral(" • Match \\d+%$"))))
        << run.textOf(QStringLiteral("tv-source-detail:0")).toStdString();
    EXPECT_TRUE(run.harness.find<QQuickItem>(QStringLiteral("tv-source-current:0"))->isVisible());
    EXPECT_EQ(run.textOf(QStringLiteral("tv-source-current:0")), QStringLiteral("Play"));
    EXPECT_TRUE(run.focusedRow().startsWith(QStringLiteral("tv-source:"))) << run.focusedRow().toStdString();
    // A full-screen page: over the rail too, the title's column and the sources' 6 to 5, 44 apart.
    EXPECT_EQ(sourcesPage->mapRectToScene(sourcesPage->boundingRect()), QRectF(0, 0, 1280, 720));
    const QImage picture = run.harness.grab();
    EXPECT_NE(picture.pixelColor(40, 360), QColor(0, 255, 0)) << "the rail shows beside the page";
    QQuickItem* titleColumn = run.harness.find<QQuickItem>(QStringLiteral("tv-sources:header"));
    QQuickItem* list = run.harness.find<QQuickItem>(QStringLiteral("tv-sources:list"));
    ASSERT_TRUE(titleColumn && list);
    EXPECT_NEAR(titleColumn->width() / list->width(), 6.0 / 5.0, 0.01);
    EXPECT_DOUBLE_EQ(list->x() - titleColumn->x() - titleColumn->width(), 44);
    run.shot(QStringLiteral("DetailsPage"), QStringLiteral("tv-where-to-watch"));
    run.harness.sendKey(Qt::Key_Escape);
    EXPECT_FALSE(run.harness.find<QQuickItem>(QStringLiteral("tv-sources:page"))->isVisible());
    EXPECT_TRUE(run.focused(QStringLiteral("detail:sources")));
    run.harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(run.waitUntil([&] { return run.focusedRow().startsWith(QStringLiteral("tv-source:")); }));
    run.harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(run.waitUntil([&] { return run.filmPlays(); })) << run.playerState();
    EXPECT_EQ(run.screen->player()->currentRequest().url, QUrl::fromLocalFile(path).toString());
}

// On desktop the hero's line reads the kind, the year and the runtime, the rating after its
// star, then the first two genres as words, a dot between each two pieces; the rating in the
// app's language.
TEST(DetailsPage, OnDesktopTheMetadataLineSeparatesEveryPieceByADot)
{
    struct Case {
        OstrelLocale language;
        QString line;
    };
    const QList<Case> cases = {
        {OstrelLocale::en, QStringLiteral("Movie · 1999 · 1h35 · ★ 7.8 · Drama · Science Fiction")},
        {OstrelLocale::fr, QStringLiteral("Film · 1999 · 1h35 · ★ 7,8 · Drama · Science Fiction")},
    };
    for (const Case& c : cases) {
        const QString name = c.language == OstrelLocale::fr ? QStringLiteral("fr") : QStringLiteral("en");
        SCOPED_TRACE(name.toStdString());
        TempDir files;
        FilmRun run(files,
                    std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
        AppLanguage::of(run.harness.engine()).setLanguage(c.language);
        ASSERT_TRUE(run.openDetails(QStringLiteral("desktop"), QSize(1920, 1080))) << qPrintable(run.harness.errors());
        ASSERT_TRUE(run.waitUntil([&] { return !run.textOf(QStringLiteral("desktop-detail:meta")).isEmpty(); }));
        EXPECT_EQ(run.textOf(QStringLiteral("desktop-detail:meta")), c.line);
        QQuickItem* line = run.harness.find<QQuickItem>(QStringLiteral("desktop-detail:meta"));
        int dots = 0;
        int boxes = 0;
        const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (!item->isVisible())
                return;
            dots += item->objectName() == u"detail:meta-dot" && item->width() > 0 ? 1 : 0;
            // A genre drawn as a chip would be a box wider than a dot.
            boxes += item->inherits("QQuickRectangle") && item->width() > 3 ? 1 : 0;
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(line);
        EXPECT_EQ(dots, 5);
        EXPECT_EQ(boxes, 0);
        // The overview's lines are 1.5 of its 16.5 size, up to four of them.
        QQuickItem* overview = run.harness.find<QQuickItem>(QStringLiteral("detail:overview"));
        ASSERT_TRUE(overview);
        const int lines = overview->property("lineCount").toInt();
        ASSERT_GT(lines, 0);
        EXPECT_NEAR(overview->height() / lines, 16.5 * 1.5, 0.5);
        EXPECT_EQ(overview->property("maximumLineCount").toInt(), 4);
        QTest::qWait(1100);
        run.shot(QStringLiteral("DetailsPage"), QStringLiteral("desktop-meta-") + name);
    }
}

// A person's photo fills the round frame of their card and no more: its corners are cut away,
// on each surface. On desktop the cards are 116 wide in a 202 high rail, the name centred.
TEST(DetailsPage, ACastPhotoIsCutToItsCircle)
{
    QImage square(185, 278, QImage::Format_RGB32);
    square.fill(QColor(0, 200, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    square.save(&buffer, "PNG");
    struct Case {
        QString surface;
        QSize size;
        qreal card;
        qreal rail;
        Qt::Alignment name;
    };
    const QList<Case> cases = {{QStringLiteral("desktop"), QSize(1280, 760), 116, 202, Qt::AlignHCenter},
                               {QStringLiteral("mobile"), QSize(412, 860), 92, 168, Qt::AlignLeft}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surface.toStdString());
        TempDir files;
        FilmRun run(files,
                    std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
        const QByteArray before = qgetenv("OSTREL_IMAGE_BASE");
        qputenv("OSTREL_IMAGE_BASE", run.run.server.http().origin());
        const auto restore = qScopeGuard([&] {
            if (before.isEmpty())
                qunsetenv("OSTREL_IMAGE_BASE");
            else
                qputenv("OSTREL_IMAGE_BASE", before);
        });
        run.run.server.script("GET", "/tmdb/movie/603/credits",
                              FakeResponse::json(R"({"cast": [{"name": "Ada Lane", "character": "Red",
                                  "profile_path": "/ada.png"}]})"));
        run.run.server.script("GET", "/t/p/w185/ada.png", FakeResponse::text(png).withContentType("image/png"));
        ASSERT_TRUE(run.openDetails(c.surface, c.size)) << qPrintable(run.harness.errors());
        QQuickItem* tile = nullptr;
        ASSERT_TRUE(run.waitUntil([&] {
            tile = run.harness.find<QQuickItem>(QStringLiteral("cast:Ada Lane"));
            return tile && !run.harness.find<QQuickItem>(QStringLiteral("cast-initial:Ada Lane"))->isVisible();
        })) << "the photo came";
        QTest::qWait(1300);
        QQuickItem* scroll = run.harness.find<QQuickItem>(
            c.surface == u"mobile" ? QStringLiteral("mobile-detail:scroll") : QStringLiteral("desktop-detail:scroll"));
        ASSERT_TRUE(scroll);
        scroll->setProperty("contentY",
                            std::max(0.0, tile->mapToItem(scroll->childItems().first(), QPointF()).y() - 200));
        run.harness.settle();
        const QRectF box = tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()));
        const QImage picture = run.harness.grab();
        const QColor centre = picture.pixelColor(box.center().toPoint());
        const QColor corner = picture.pixelColor((box.topLeft() + QPointF(3, 3)).toPoint());
        EXPECT_GT(centre.green(), 150) << "the photo shows";
        EXPECT_LT(corner.green(), 100) << "the photo's corner is cut away";
        EXPECT_DOUBLE_EQ(tile->width(), c.card);
        // The desktop's cast is a paged rail whose band is `rail` high; the phone's a strip of that height.
        if (c.surface == u"desktop") {
            QQuickItem* rail = run.harness.find<QQuickItem>(QStringLiteral("detail:cast-rail"));
            ASSERT_TRUE(rail);
            EXPECT_DOUBLE_EQ(rail->property("listHeight").toDouble(), c.rail);
            EXPECT_DOUBLE_EQ(rail->property("gap").toDouble(), 20);
            EXPECT_DOUBLE_EQ(tile->mapToItem(rail, QPointF()).x(), 52) << "the first card stands at the page's margin";
        } else {
            EXPECT_DOUBLE_EQ(run.harness.find<QQuickItem>(QStringLiteral("detail:cast-strip"))->height(), c.rail);
        }
        EXPECT_EQ(
            run.harness.find<QQuickItem>(QStringLiteral("cast-name:Ada Lane"))->property("horizontalAlignment").toInt(),
            int(c.name));
        run.shot(QStringLiteral("DetailsPage"), QStringLiteral("cast-photo-") + c.surface);
    }
}

// A cast wider than the page: the pointer over the rail shows "Next", whose click pages the rail on.
TEST(DetailsPage, OnTheDesktopTheCastRailPagesByItsNextControl)
{
    TempDir files;
    FilmRun run(files, std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
    QStringList people;
    for (int n = 1; n <= 14; ++n)
        people << QStringLiteral(R"({"name": "Person %1", "character": "Role %1"})").arg(n);
    run.run.server.script("GET", "/tmdb/movie/603/credits",
                          FakeResponse::json(("{\"cast\": [" + people.join(u',') + "]}").toUtf8()));
    ASSERT_TRUE(run.openDetails(QStringLiteral("desktop"), QSize(1280, 760))) << qPrintable(run.harness.errors());
    ASSERT_TRUE(run.waitUntil([&] { return run.harness.find<QQuickItem>(QStringLiteral("cast:Person 1")); }));
    QQuickItem* rail = run.harness.find<QQuickItem>(QStringLiteral("detail:cast-rail"));
    QQuickItem* scroll = run.harness.find<QQuickItem>(QStringLiteral("desktop-detail:scroll"));
    ASSERT_TRUE(rail && scroll);
    auto* list = rail->property("list").value<QQuickItem*>();
    QQuickItem* next = run.harness.find<QQuickItem>(QStringLiteral("home:row:cast:next"));
    ASSERT_TRUE(list && next);
    QTest::qWait(1300);
    scroll->setProperty("contentY", std::max(0.0, rail->mapToItem(scroll->childItems().first(), QPointF()).y() - 200));
    run.harness.settle();
    const double start = list->property("contentX").toDouble();
    EXPECT_FALSE(next->property("shown").toBool());
    QTest::mouseMove(run.harness.window(), list->mapToScene({400, list->height() / 2}).toPoint());
    ASSERT_TRUE(run.waitUntil([&] { return next->property("shown").toBool() && next->opacity() >= 1.0; }));
    const QPoint onNext = next->mapToScene({next->width() / 2, next->height() / 2}).toPoint();
    QTest::mouseMove(run.harness.window(), onNext);
    run.harness.settle();
    run.shot(QStringLiteral("DetailsPage"), QStringLiteral("desktop-cast-next-hovered"));
    QTest::mouseClick(run.harness.window(), Qt::LeftButton, Qt::NoModifier, onNext);
    // The page keeps the first twelve: cards 136 apart less the last gap, between two margins of 52.
    ASSERT_EQ(rail->property("itemCount").toInt(), 12);
    const double end = 12 * 136 - 20 + 2 * 52 - list->width();
    const double wanted = std::min(0.82 * list->width(), end);
    EXPECT_TRUE(run.waitUntil([&] { return std::abs(list->property("contentX").toDouble() - start - wanted) < 0.5; }))
        << list->property("contentX").toDouble() - start << " " << wanted;
    run.harness.settle();
    run.shot(QStringLiteral("DetailsPage"), QStringLiteral("desktop-cast-paged"));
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
    // The page in French has come in whole before it is pictured.
    QQuickItem* body = run.harness.find<QQuickItem>(QStringLiteral("mobile-detail:body"));
    ASSERT_TRUE(body);
    ASSERT_TRUE(run.waitUntil([&] { return body->isVisible() && body->opacity() >= 1.0; }));
    run.shot(QStringLiteral("DetailsPage"), QStringLiteral("mobile-french"));
}

// The rating on the phone's header and on TV's title line is written with the app language's decimal mark.
TEST(DetailsPage, OnMobileAndTvTheRatingIsWrittenInTheAppLanguage)
{
    struct Case {
        QString surface;
        QSize size;
        QString rating;
    };
    const QList<Case> cases = {
        {QStringLiteral("mobile"), QSize(412, 860), QStringLiteral("detail:rating-value")},
        {QStringLiteral("tv"), QSize(1280, 720), QStringLiteral("detail:rating")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surface.toStdString());
        TempDir files;
        FilmRun run(files,
                    std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
        ASSERT_TRUE(run.openDetails(c.surface, c.size)) << qPrintable(run.harness.errors());
        ASSERT_TRUE(run.waitUntil([&] { return run.textOf(c.rating).contains(QStringLiteral("7.8")); }))
            << run.textOf(c.rating).toStdString();
        AppLanguage::of(run.harness.engine()).setLanguage(OstrelLocale::fr);
        ASSERT_TRUE(run.waitUntil([&] { return run.textOf(c.rating).contains(QStringLiteral("7,8")); }))
            << run.textOf(c.rating).toStdString();
    }
}

// The home's rows: eight films that share the page's drama, for its "More like this".
HomeFeed similarDramas()
{
    HomeFeed feed;
    CatalogRow row{QStringLiteral("trending"), QStringLiteral("Trending"), {}};
    for (int i = 1; i <= 8; ++i) {
        CatalogItem item;
        item.id = QStringLiteral("movie:70%1").arg(i);
        item.title = QStringLiteral("Similar %1").arg(i);
        item.source = QStringLiteral("tmdb");
        item.mediaType = QStringLiteral("movie");
        item.genreIds = {18};
        row.items.append(item);
    }
    feed.rows.append(row);
    return feed;
}

// On TV "More like this" is a titled row of posters as high as a row of poster cards: Down
// reaches it, Right walks it with the row sliding after the focus, and OK opens the title.
TEST(DetailsPage, OnTvMoreLikeThisIsARowOfPostersWalkedByTheArrowsAndOkOpensOne)
{
    const HomeFeed feed = similarDramas();
    TempDir files;
    FilmRun run(files, std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())),
                std::nullopt, false,
                {moreLikeThisRows.overrideWith([feed](Ref&) -> std::optional<HomeFeed> { return feed; })});
    ASSERT_TRUE(run.openDetails(QStringLiteral("tv"), QSize(1280, 720))) << qPrintable(run.harness.errors());
    ASSERT_TRUE(run.waitUntil([&] { return run.focused(QStringLiteral("detail:play")); }));
    QQuickItem* similar = run.harness.find<QQuickItem>(QStringLiteral("detail:more-like-this-row"));
    QQuickItem* rail = run.harness.find<QQuickItem>(QStringLiteral("detail:more-like-this-row-rail"));
    ASSERT_TRUE(similar && rail);
    EXPECT_EQ(run.textOf(QStringLiteral("detail:more-like-this-row-title")), QStringLiteral("More like this"));
    QTest::qWait(1200);
    for (int i = 0; i < 6 && !run.focused(QStringLiteral("similar:movie:701")); ++i)
        run.harness.sendKey(Qt::Key_Down);
    ASSERT_TRUE(run.focused(QStringLiteral("similar:movie:701")));
    QQuickItem* first = run.harness.find<QQuickItem>(QStringLiteral("similar:movie:701"));
    // Each card is 170 wide and as high as the row's items; the row holds them with room for
    // the focused one's growth.
    EXPECT_DOUBLE_EQ(first->width(), 170);
    EXPECT_DOUBLE_EQ(first->height(), similar->property("itemHeight").toDouble());
    EXPECT_DOUBLE_EQ(rail->height(), first->height() + 28);
    for (int i = 2; i <= 8; ++i) {
        run.harness.sendKey(Qt::Key_Right);
        ASSERT_TRUE(run.focused(QStringLiteral("similar:movie:70%1").arg(i))) << i;
    }
    QTest::qWait(400);
    QQuickItem* last = run.harness.find<QQuickItem>(QStringLiteral("similar:movie:708"));
    const QRectF shown = rail->mapRectToScene(rail->boundingRect());
    EXPECT_TRUE(shown.contains(last->mapRectToScene(last->boundingRect())))
        << "the row slid after the focus to show the last card";
    EXPECT_GT(rail->property("contentX").toDouble(), 0);
    run.shot(QStringLiteral("DetailsPage"), QStringLiteral("tv-more-like-this"));
    run.harness.sendKey(Qt::Key_Return);
    EXPECT_TRUE(run.waitUntil([&] {
        return run.harness.root()
            ->property("pushed")
            .toStringList()
            .join(QLatin1Char(' '))
            .contains(QStringLiteral("open:movie:708"));
    })) << run.harness.root()->property("pushed").toStringList().join(QLatin1Char(' ')).toStdString();
}

// On the desktop "More like this" is the home's catalogue rail: it spans the page with its
// cards inside the page's side margin, and a click opens the title.
TEST(DetailsPage, OnTheDesktopMoreLikeThisIsACatalogRailInsideThePagesMargin)
{
    const HomeFeed feed = similarDramas();
    TempDir files;
    FilmRun run(files, std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())),
                std::nullopt, false,
                {moreLikeThisRows.overrideWith([feed](Ref&) -> std::optional<HomeFeed> { return feed; })});
    ASSERT_TRUE(run.openDetails(QStringLiteral("desktop"), QSize(1280, 900))) << qPrintable(run.harness.errors());
    ASSERT_TRUE(run.waitUntil([&] { return run.harness.find<QQuickItem>(QStringLiteral("home:row:more-like-this")); }));
    QQuickItem* rail = run.harness.find<QQuickItem>(QStringLiteral("home:row:more-like-this"));
    EXPECT_EQ(run.textOf(QStringLiteral("home:row:more-like-this:title")), QStringLiteral("More like this"));
    // 1280 wide: a margin of 52 on both sides of the rail's heading and cards.
    EXPECT_DOUBLE_EQ(rail->property("edgeInset").toDouble(), 52);
    EXPECT_DOUBLE_EQ(rail->mapToScene({0, 0}).x(), 0);
    EXPECT_DOUBLE_EQ(rail->width(), 1280);
    QQuickItem* scroll = run.harness.find<QQuickItem>(QStringLiteral("desktop-detail:scroll"));
    ASSERT_TRUE(scroll);
    scroll->setProperty("contentY", scroll->property("contentHeight").toDouble() - scroll->height());
    QTest::qWait(1200);
    QQuickItem* first = run.harness.find<QQuickItem>(QStringLiteral("home-card:movie:701"));
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->mapToScene({0, 0}).x(), 52, 0.5);
    run.shot(QStringLiteral("DetailsPage"), QStringLiteral("desktop-more-like-this"));
    ASSERT_TRUE(run.click(QStringLiteral("home-card:movie:701")));
    EXPECT_TRUE(run.waitUntil([&] {
        return run.harness.root()->property("pushed").toStringList().contains(QStringLiteral("open:movie:701"));
    }));
}

TEST(DetailsPage, OnMobileAndTvTheFilmPageEntersOnceItsDetailsAreIn)
{
    struct Case {
        QString surface;
        QSize size;
        // Two parts that enter after the details come.
        QString part;
        QString section;
    };
    const QList<Case> cases = {
        {QStringLiteral("mobile"), QSize(412, 860), QStringLiteral("mobile-detail:body"),
         QStringLiteral("detail:title")},
        {QStringLiteral("tv"), QSize(1280, 720), QStringLiteral("tv-detail:actions"), QStringLiteral("detail:cast")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surface.toStdString());
        TempDir files;
        FilmRun run(files,
                    std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
        ASSERT_TRUE(run.openDetails(c.surface, c.size)) << qPrintable(run.harness.errors());
        ASSERT_TRUE(run.waitUntil([&] { return !run.textOf(QStringLiteral("detail:overview")).isEmpty(); }));
        QQuickItem* part = run.harness.find<QQuickItem>(c.part);
        QQuickItem* section = run.harness.find<QQuickItem>(c.section);
        ASSERT_TRUE(part && section);
        EXPECT_LT(part->opacity(), 0.5) << "the details just came: the part has not entered yet";
        EXPECT_LT(section->opacity(), 0.5);
        QTest::qWait(1200);
        EXPECT_DOUBLE_EQ(part->opacity(), 1.0);
        EXPECT_DOUBLE_EQ(section->opacity(), 1.0);
        run.shot(QStringLiteral("DetailsPage"), c.surface + QStringLiteral("-entered"));
    }
}

// On TV the film's page waits for its details behind placeholders laid out like the page: the
// title area's blocks at the bottom of its hero height, then a row of cards.
TEST(DetailsPage, OnTvTheFilmPageLoadsBehindPlaceholdersInThePagesShape)
{
    TempDir files;
    FilmRun run(files, std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
    run.run.server.script("GET", "/tmdb/movie/603",
                          FakeResponse::json(kFilm).withHeadDelay(std::chrono::milliseconds(1500)));
    ASSERT_TRUE(run.openDetails(QStringLiteral("tv"), QSize(1280, 720))) << qPrintable(run.harness.errors());
    QQuickItem* skeleton = run.harness.find<QQuickItem>(QStringLiteral("tv-detail:skeleton"));
    QQuickItem* header = run.harness.find<QQuickItem>(QStringLiteral("tv-detail:skeleton-header"));
    ASSERT_TRUE(skeleton && header);
    EXPECT_TRUE(skeleton->isVisible());
    EXPECT_NEAR(header->height(), 0.63 * 720, 0.01);
    int cards = 0;
    const std::function<void(QQuickItem*)> count = [&](QQuickItem* item) {
        if (item->objectName() == QLatin1String("tv-detail:skeleton-card") && item->width() == 300 &&
            item->height() == 169)
            ++cards;
        for (QQuickItem* child : item->childItems())
            count(child);
    };
    count(skeleton);
    EXPECT_EQ(cards, 8);
    run.shot(QStringLiteral("DetailsPage"), QStringLiteral("tv-loading"));
    ASSERT_TRUE(run.waitUntil([&] { return !run.textOf(QStringLiteral("detail:overview")).isEmpty(); }));
    // The placeholders give way to the page in a 220 ms cross-fade.
    EXPECT_TRUE(run.waitUntil([&] { return !skeleton->isVisible(); }));
}

// Signed out, the desktop's and the phone's favourite asks to sign in first and its "Log in"
// opens the account's settings; TV shows no favourite at all; no surface offers "More options",
// "Watch again from the start" or "Clear progress".
TEST(DetailsPage, SignedOutTheFavouriteAsksToSignInAndNoProgressActionShows)
{
    struct Case {
        QString surface;
        QSize size;
        OstrelLocale language;
        QString favorite;
        QString notice;
        QString action;
    };
    const QList<Case> cases = {
        {QStringLiteral("desktop"), QSize(1280, 760), OstrelLocale::en, QStringLiteral("detail:favorite"),
         QStringLiteral("Sign in to keep a list of your own."), QStringLiteral("Log in")},
        {QStringLiteral("mobile"), QSize(412, 860), OstrelLocale::fr, QStringLiteral("detail:favorite-mobile"),
         QStringLiteral("Connecte-toi pour garder ta propre liste."), QStringLiteral("Se connecter")},
        {QStringLiteral("tv"), QSize(1280, 720), OstrelLocale::en, QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surface.toStdString());
        TempDir files;
        FilmRun run(files,
                    std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
        run.run.container->notifier(accountSessionState).setSession(std::nullopt);
        AppLanguage::of(run.harness.engine()).setLanguage(c.language);
        ASSERT_TRUE(run.openDetails(c.surface, c.size, true)) << qPrintable(run.harness.errors());
        ASSERT_TRUE(run.waitUntil([&] { return !run.textOf(QStringLiteral("detail:overview")).isEmpty(); }));
        QTest::qWait(1200); // the page's entrance
        for (const char* absent : {"detail:restart", "detail:clearProgress", "detail:more-options"})
            EXPECT_FALSE(run.visible(QString::fromLatin1(absent))) << absent;
        if (c.favorite.isEmpty()) {
            EXPECT_FALSE(run.visible(QStringLiteral("detail:favorite"))) << "no favourite signed out on TV";
            ASSERT_TRUE(run.waitUntil([&] { return run.focused(QStringLiteral("detail:play")); }));
            run.harness.sendKey(Qt::Key_Right);
            EXPECT_TRUE(run.focused(QStringLiteral("detail:sources")));
            run.harness.sendKey(Qt::Key_Right);
            EXPECT_TRUE(run.focused(QStringLiteral("detail:sources"))) << "nothing after Where to watch";
            run.shot(QStringLiteral("DetailsPage"), QStringLiteral("signed-out-tv"));
            continue;
        }
        ASSERT_TRUE(run.visible(c.favorite));
        ASSERT_TRUE(run.click(c.favorite));
        ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("status-notice:card")); }));
        EXPECT_EQ(run.textOf(QStringLiteral("status-notice:text")), c.notice);
        EXPECT_EQ(run.textOf(QStringLiteral("status-notice:action")), c.action);
        run.shot(QStringLiteral("DetailsPage"), QStringLiteral("signed-out-") + c.surface);
        ASSERT_TRUE(run.click(QStringLiteral("status-notice:action")));
        EXPECT_EQ(run.harness.root()->property("pushed").toStringList(),
                  QStringList{QStringLiteral("/settings/account")});
        EXPECT_FALSE(run.visible(QStringLiteral("status-notice:card")));
    }
}

// Signed in, the favourite of the desktop and of the phone makes the film a favourite and undoes
// it: its label says what a press does, and a favourite wears the filled heart.
TEST(DetailsPage, OnDesktopAndMobileTheFavouriteIsSetAndClearedAndWearsTheFilledHeart)
{
    struct Case {
        QString surface;
        QSize size;
        QString favorite;
        // The shown glyph: the round button's, or the header action's own icon.
        QString iconProperty;
    };
    const QList<Case> cases = {
        {QStringLiteral("desktop"), QSize(1280, 760), QStringLiteral("detail:favorite"), QStringLiteral("shownIcon")},
        {QStringLiteral("mobile"), QSize(412, 860), QStringLiteral("detail:favorite-mobile"), QStringLiteral("icon")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surface.toStdString());
        TempDir files;
        FilmRun run(files,
                    std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
        ASSERT_TRUE(run.openDetails(c.surface, c.size, true)) << qPrintable(run.harness.errors());
        ASSERT_TRUE(run.waitUntil([&] { return !run.textOf(QStringLiteral("detail:overview")).isEmpty(); }));
        QTest::qWait(1200); // the page's entrance
        QQuickItem* favorite = run.harness.find<QQuickItem>(c.favorite);
        ASSERT_TRUE(favorite && favorite->isVisible());
        const auto label = [&] { return favorite->property("label").toString(); };
        const auto glyph = [&] { return favorite->property(qPrintable(c.iconProperty)).toString(); };
        EXPECT_EQ(label(), QStringLiteral("Add to favorites"));
        EXPECT_EQ(glyph(), QStringLiteral("icon.favorite"));
        ASSERT_TRUE(run.click(c.favorite));
        ASSERT_TRUE(run.waitUntil([&] { return label() == QStringLiteral("Remove favorite"); }));
        EXPECT_EQ(glyph(), QStringLiteral("icon.favorite-filled"));
        run.harness.settle();
        run.shot(QStringLiteral("DetailsPage"), c.surface + QStringLiteral("-favorite"));
        ASSERT_TRUE(run.click(c.favorite));
        ASSERT_TRUE(run.waitUntil([&] { return label() == QStringLiteral("Add to favorites"); }));
        EXPECT_EQ(glyph(), QStringLiteral("icon.favorite"));
    }
}

// Nothing found with a source of the user's switched on: Play turns into "Search my sources",
// enabled with its search glyph and the caption "Not found automatically.", and a press (OK on
// TV) opens the search of the sources by the film's title; no source on, the button reads
// "No source configured" and is off, its fill white at 6 %.
TEST(DetailsPage, NothingFoundThePlayButtonOffersToSearchTheSourcesByTheTitle)
{
    SourceRecord playlist;
    playlist.id = QStringLiteral("m3u:salon");
    playlist.name = QStringLiteral("Salon");
    playlist.type = SourceKind::m3u();
    playlist.isActive = true;
    playlist.indexState = SourceIndexState::ready;
    playlist.health = QStringLiteral("healthy");
    SourceRecord off = playlist;
    off.isActive = false;
    struct Case {
        QString surface;
        QSize size;
        OstrelLocale language;
        SourceRecordList sources;
        QString label;
        QString caption;
    };
    const QList<Case> cases = {
        {QStringLiteral("desktop"),
         QSize(1280, 760),
         OstrelLocale::en,
         {playlist},
         QStringLiteral("Search my sources"),
         QStringLiteral("Not found automatically.")},
        {QStringLiteral("mobile"),
         QSize(412, 860),
         OstrelLocale::fr,
         {playlist},
         QStringLiteral("Chercher dans mes sources"),
         QStringLiteral("Pas trouvé automatiquement.")},
        {QStringLiteral("tv"),
         QSize(1280, 720),
         OstrelLocale::en,
         {playlist},
         QStringLiteral("Search my sources"),
         QStringLiteral("Not found automatically.")},
        {QStringLiteral("desktop"),
         QSize(1280, 760),
         OstrelLocale::en,
         {off},
         QStringLiteral("No source configured"),
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.surface + QStringLiteral(" ") + c.label).toStdString());
        TempDir files;
        FilmRun run(files,
                    std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())),
                    c.sources);
        AppLanguage::of(run.harness.engine()).setLanguage(c.language);
        ASSERT_TRUE(run.openDetails(c.surface, c.size, true)) << qPrintable(run.harness.errors());
        ASSERT_TRUE(run.waitUntil([&] { return run.textOf(QStringLiteral("detail:play")) == c.label; }))
            << run.textOf(QStringLiteral("detail:play")).toStdString();
        QTest::qWait(1200); // the page's entrance
        QQuickItem* play = run.harness.find<QQuickItem>(QStringLiteral("detail:play"));
        if (c.caption.isEmpty()) {
            EXPECT_EQ(play->property("fill").value<QColor>(), QColor::fromRgbF(1, 1, 1, 0.06));
            EXPECT_FALSE(run.visible(QStringLiteral("detail:play-caption")));
            ASSERT_TRUE(run.click(QStringLiteral("detail:play")));
            EXPECT_TRUE(run.harness.root()->property("pushed").toStringList().isEmpty())
                << "an off button goes nowhere";
            continue;
        }
        EXPECT_EQ(play->property("icon").toString(), QStringLiteral("icon.search"));
        EXPECT_TRUE(run.visible(QStringLiteral("detail:play-caption")));
        EXPECT_EQ(run.textOf(QStringLiteral("detail:play-caption")), c.caption);
        EXPECT_FALSE(run.visible(QStringLiteral("detail:source-line")));
        run.shot(QStringLiteral("DetailsPage"), QStringLiteral("search-my-sources-") + c.surface);
        if (c.surface == u"tv") {
            ASSERT_TRUE(run.waitUntil([&] { return run.focused(QStringLiteral("detail:play")); }));
            run.harness.sendKey(Qt::Key_Return);
        } else {
            ASSERT_TRUE(run.click(QStringLiteral("detail:play")));
        }
        EXPECT_EQ(run.harness.root()->property("pushed").toStringList(),
                  QStringList{QStringLiteral("/search?q=Red+Over+Blue")});
    }
}

// On every surface the page's words are set in the design's face, never in the system's own:
// the title, the line of facts, the rating, the overview and the cast.
TEST(DetailsPage, OnEverySurfaceTheFilmPagesWordsAreSetInTheDesignsFace)
{
    struct Case {
        QString surface;
        QSize size;
        QStringList texts;
    };
    const QList<Case> cases = {
        {QStringLiteral("desktop"), QSize(1280, 760), {"detail:overview", "cast-name:Ada Lane"}},
        {QStringLiteral("tv"), QSize(1280, 720), {"detail:overview", "detail:rating", "cast-name:Ada Lane"}},
        {QStringLiteral("mobile"),
         QSize(412, 900),
         {"detail:title", "detail:rating-value", "detail:overview", "cast-name:Ada Lane", "cast-character:Ada Lane"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surface.toStdString());
        TempDir files;
        FilmRun run(files,
                    std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
        ASSERT_TRUE(run.openDetails(c.surface, c.size, true)) << qPrintable(run.harness.errors());
        ASSERT_TRUE(run.waitUntil([&] { return !run.textOf(QStringLiteral("detail:overview")).isEmpty(); }));
        const QString face = DesignContext::of(&run.harness.engine())->theme()->body1().family;
        ASSERT_FALSE(face.isEmpty());
        for (const QString& name : c.texts) {
            QQuickItem* text = run.harness.find<QQuickItem>(name);
            ASSERT_TRUE(text) << qPrintable(name);
            EXPECT_EQ(text->property("font").value<QFont>().family(), face) << qPrintable(name);
        }
    }
}

// On the desktop the film's page waits for its details in its frame: the picture it was opened
// from, the back control and, in the header's place, the skeleton's blocks, 420 × 72, 300 × 16,
// 620 × 15, 560 × 15 and a 200 × 48 pill, 18, 16, 8 and 28 apart; no section shows.
TEST(DetailsPage, OnTheDesktopTheFilmPageLoadsBehindTheSkeletonOverThePictureItWasOpenedFrom)
{
    TempDir files;
    FilmRun run(files, std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
    run.run.server.script("GET", "/tmdb/movie/603", FakeResponse::json(kFilm).withHeadGate("film"));
    const QString picture = run.run.server.http().url(QStringLiteral("/t/p/w780/opened-from.jpg")).toString();
    ASSERT_TRUE(
        run.openDetails(QStringLiteral("desktop"), QSize(1280, 760), true, 0, {{QStringLiteral("image"), picture}}))
        << qPrintable(run.harness.errors());
    ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("desktop-detail:skeleton")); }));
    QQuickItem* skeleton = run.harness.find<QQuickItem>(QStringLiteral("desktop-detail:skeleton"));
    QList<QSizeF> blocks;
    for (QQuickItem* child : skeleton->childItems())
        blocks.append(child->size());
    const QList<QSizeF> expected = {{420, 72}, {1, 18},   {300, 16}, {1, 16},  {620, 15},
                                    {1, 8},    {560, 15}, {1, 28},   {200, 48}};
    EXPECT_EQ(blocks, expected);
    EXPECT_DOUBLE_EQ(skeleton->childItems().constLast()->property("radius").toDouble(), 24) << "a pill";
    EXPECT_DOUBLE_EQ(skeleton->mapToScene({0, 0}).x(), 52);
    QQuickItem* backdrop = run.harness.find<QQuickItem>(QStringLiteral("detail:backdrop"));
    ASSERT_TRUE(backdrop);
    EXPECT_EQ(backdrop->property("source").toString(), picture);
    EXPECT_TRUE(run.visible(QStringLiteral("desktop-detail:back")));
    EXPECT_FALSE(run.visible(QStringLiteral("desktop-detail:header")));
    EXPECT_FALSE(run.visible(QStringLiteral("detail:play")));
    EXPECT_FALSE(run.visible(QStringLiteral("detail:cast")));
    run.shot(QStringLiteral("DetailsPage"), QStringLiteral("desktop-loading"));
    run.run.server.http().release("film");
    ASSERT_TRUE(run.waitUntil([&] { return !run.textOf(QStringLiteral("detail:overview")).isEmpty(); }));
    EXPECT_FALSE(skeleton->isVisible());
    EXPECT_EQ(backdrop->property("source").toString(), picture) << "the picture it was opened from stays";
}

// A film whose details cannot be read: each surface shows "Details unavailable" with the
// failure's text and its retry, a section inside the desktop's frame under its back control and
// a page elsewhere, padded as the surface asks; the retry brings the film in.
TEST(DetailsPage, AFilmThatCannotBeReadShowsItsErrorOnEachSurfaceAndItsRetryBringsItIn)
{
    struct Case {
        QString surface;
        QSize size;
        OstrelLocale language;
        QString title;
        QString density;
        // The panel's box in the page.
        QRectF box;
    };
    const QList<Case> cases = {
        {QStringLiteral("desktop"), QSize(1280, 760), OstrelLocale::en, QStringLiteral("Details unavailable"),
         QStringLiteral("section"), QRectF()},
        {QStringLiteral("tv"), QSize(1280, 720), OstrelLocale::fr, QStringLiteral("Détails indisponibles"),
         QStringLiteral("page"), QRectF(30, 32, 1280 - 30 - 48, 720 - 32 - 32)},
        {QStringLiteral("mobile"), QSize(412, 860), OstrelLocale::en, QStringLiteral("Details unavailable"),
         QStringLiteral("page"), QRectF(16, 0, 412 - 32, 860 - 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surface.toStdString());
        TempDir files;
        FilmRun run(files,
                    std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
        AppLanguage::of(run.harness.engine()).setLanguage(c.language);
        run.run.server.script("GET", "/tmdb/movie/603", FakeResponse::json("{}", 500));
        ASSERT_TRUE(run.openDetails(c.surface, c.size, true)) << qPrintable(run.harness.errors());
        ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("movie:retry-details")); }));
        QTest::qWait(400);
        QQuickItem* error = run.harness.find<QQuickItem>(QStringLiteral("detail:error"));
        ASSERT_TRUE(error && error->isVisible());
        EXPECT_TRUE(run.shownTexts(QStringLiteral("detail:error")).contains(c.title))
            << run.shownTexts(QStringLiteral("detail:error")).join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(error->property("density").toString(), c.density);
        if (!c.box.isNull())
            EXPECT_EQ(error->mapRectToScene(QRectF(0, 0, error->width(), error->height())), c.box);
        EXPECT_FALSE(run.visible(QStringLiteral("detail:play")));
        EXPECT_FALSE(run.visible(QStringLiteral("detail:sources")));
        if (c.surface == u"desktop")
            EXPECT_TRUE(run.visible(QStringLiteral("desktop-detail:back"))) << "inside the frame";
        run.shot(QStringLiteral("DetailsPage"), QStringLiteral("details-failed-") + c.surface);

        run.run.server.script("GET", "/tmdb/movie/603", FakeResponse::json(kFilm));
        if (c.surface == u"tv") {
            ASSERT_TRUE(run.waitUntil([&] { return run.focused(QStringLiteral("movie:retry-details")); }))
                << "the retry is the page's way in";
            run.harness.sendKey(Qt::Key_Return);
        } else {
            ASSERT_TRUE(run.click(QStringLiteral("movie:retry-details")));
        }
        ASSERT_TRUE(run.waitUntil([&] { return !run.textOf(QStringLiteral("detail:overview")).isEmpty(); }));
        EXPECT_TRUE(run.waitUntil([&] { return !run.visible(QStringLiteral("detail:error")); }));
        EXPECT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("detail:play")); }));
    }
}

// On TV the backdrop layer is handed the film's backdrop, else its poster, else its fallback key.
TEST(DetailsPage, OnTvTheBackdropLayerHoldsTheBackdropOrItsFallbackKey)
{
    struct Case {
        QByteArray film;
        QString key;
    };
    QByteArray withBackdrop(kFilm);
    withBackdrop.replace("\"runtime\"", "\"backdrop_path\": \"/wide.jpg\", \"runtime\"");
    // Without a backdrop the poster stands in.
    QByteArray withPoster(kFilm);
    withPoster.replace("\"runtime\"", "\"poster_path\": \"/tall.jpg\", \"runtime\"");
    QByteArray withBoth(withBackdrop);
    withBoth.replace("\"runtime\"", "\"poster_path\": \"/tall.jpg\", \"runtime\"");
    const QList<Case> cases = {{QByteArray(kFilm), QStringLiteral("detail:art:none")},
                               {withBackdrop, QStringLiteral("/wide.jpg")},
                               {withPoster, QStringLiteral("/tall.jpg")},
                               {withBoth, QStringLiteral("/wide.jpg")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        TempDir files;
        FilmRun run(files,
                    std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
        run.run.server.script("GET", "/tmdb/movie/603", FakeResponse::json(c.film));
        ASSERT_TRUE(run.openDetails(QStringLiteral("tv"), QSize(1280, 720))) << qPrintable(run.harness.errors());
        ASSERT_TRUE(run.waitUntil([&] { return !run.textOf(QStringLiteral("detail:overview")).isEmpty(); }));
        QQuickItem* layer = run.harness.find<QQuickItem>(QStringLiteral("tv-detail:backdrop-layer"));
        ASSERT_TRUE(layer);
        EXPECT_TRUE(layer->property("artKey").toString().endsWith(c.key))
            << layer->property("artKey").toString().toStdString();
        EXPECT_NEAR(layer->property("heroHeight").toDouble(), 0.63 * 720, 0.01);
    }
}

// On a phone the header's poster, 132 × 198 with corners 14, stands left of the title only when
// the film has one; without it the title block starts at the side margin.
TEST(DetailsPage, OnAPhoneTheHeaderShowsThePosterOnlyWhenThereIsOne)
{
    QByteArray withPoster(kFilm);
    withPoster.replace("\"runtime\"", "\"poster_path\": \"/tall.jpg\", \"runtime\"");
    const struct {
        QByteArray film;
        bool poster;
        double titleX;
    } cases[] = {{QByteArray(kFilm), false, 16}, {withPoster, true, 16 + 132 + 14}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.poster ? "with a poster" : "without a poster");
        TempDir files;
        FilmRun run(files,
                    std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
        run.run.server.script("GET", "/tmdb/movie/603", FakeResponse::json(c.film));
        ASSERT_TRUE(run.openDetails(QStringLiteral("mobile"), QSize(412, 860))) << qPrintable(run.harness.errors());
        ASSERT_TRUE(run.waitUntil([&] { return !run.textOf(QStringLiteral("detail:overview")).isEmpty(); }));
        QQuickItem* poster = run.harness.find<QQuickItem>(QStringLiteral("detail:poster"));
        QQuickItem* block = run.harness.find<QQuickItem>(QStringLiteral("mobile-detail:title-block"));
        ASSERT_TRUE(poster && block);
        EXPECT_EQ(poster->isVisible(), c.poster);
        EXPECT_DOUBLE_EQ(poster->width(), 132);
        EXPECT_DOUBLE_EQ(poster->height(), 198);
        EXPECT_DOUBLE_EQ(block->mapToScene({0, 0}).x(), c.titleX);
        QQuickItem* title = run.harness.find<QQuickItem>(QStringLiteral("detail:title"));
        ASSERT_TRUE(title);
        EXPECT_TRUE(run.waitUntil([&] { return block->opacity() == 1.0 && title->opacity() == 1.0; }));
        run.shot(QStringLiteral("DetailsPage"),
                 c.poster ? QStringLiteral("mobile-poster") : QStringLiteral("mobile-no-poster"));
    }
}

// A search that ended with nothing says why, from the user's active sources, in the app's
// language and on each surface; its action searches again or opens the sources' settings.
TEST(DetailsPage, WhereToWatchSaysWhyNothingWasFoundAndItsActionLeadsOn)
{
    const auto source = [](const QString& id, SourceKind kind, SourceIndexState state, const QString& health) {
        SourceRecord record;
        record.id = id;
        record.name = id == u"m3u:salon" ? QStringLiteral("Salon") : QStringLiteral("Panel");
        record.type = kind;
        record.isActive = true;
        record.indexState = state;
        record.health = health;
        return record;
    };
    using S = SourceIndexState;
    const SourceRecord indexing = source(QStringLiteral("xtream:panel"), SourceKind::xtream(), S::syncing, "healthy");
    const SourceRecord broken = source(QStringLiteral("m3u:salon"), SourceKind::m3u(), S::ready, "unhealthy");
    const SourceRecord playlist = source(QStringLiteral("m3u:salon"), SourceKind::m3u(), S::ready, "healthy");
    const SourceRecord failedPanel = source(QStringLiteral("xtream:panel"), SourceKind::xtream(), S::error, "healthy");
    SourceRecord off = playlist;
    off.id = QStringLiteral("m3u:off");
    off.isActive = false;
    struct Case {
        QString surface;
        OstrelLocale language;
        SourceRecordList sources;
        QString title;
        QString message;
        QString note;
        // The action's key ("" for none) and the location it opens ("" when it searches again).
        QString action;
        QString location;
    };
    const QList<Case> cases = {
        {"desktop",
         OstrelLocale::en,
         {indexing},
         "Indexing your source…",
         "Your source is still building its index. Try again in a moment.",
         "",
         "discovery:retry-indexing",
         ""},
        {"mobile",
         OstrelLocale::fr,
         {broken},
         "Ta source ne semble pas fonctionner",
         "« Salon » n'a pas de contenu utilisable pour le moment, ou a rencontré une erreur.",
         "",
         "discovery:check-source",
         "/settings/sources/m3u%3Asalon"},
        // A source switched off is not counted.
        {"tv",
         OstrelLocale::en,
         {playlist, off},
         "No stream found",
         "No result currently matches in the configured sources.",
         "M3U playlists rely on title matching, which can fail for some content.",
         "",
         ""},
        {"tv",
         OstrelLocale::fr,
         {failedPanel, broken},
         "Ta source ne semble pas fonctionner",
         "Aucune de tes 2 sources actives n'a de contenu utilisable pour le moment.",
         "",
         "discovery:check-source",
         "/settings/sources"},
        // No source at all: TV invites to add one.
        {"tv",
         OstrelLocale::fr,
         {},
         "Aucune source configurée",
         "Configure une source dans les paramètres pour afficher les options de lecture.",
         "",
         "tv-picker:add-source",
         "/settings/sources/add"},
        // And so do the sheets.
        {"desktop",
         OstrelLocale::en,
         {},
         "No configured source",
         "Configure a source in the settings to display playback options.",
         "",
         "discovery:add-source",
         "/settings/sources/add"},
        {"mobile",
         OstrelLocale::fr,
         {},
         "Aucune source configurée",
         "Configure une source dans les paramètres pour afficher les options de lecture.",
         "",
         "discovery:add-source",
         "/settings/sources/add"},
        {"desktop",
         OstrelLocale::fr,
         {failedPanel, playlist},
         "Aucun flux trouvé",
         "Aucun résultat ne correspond pour le moment dans les sources configurées.",
         "",
         "",
         ""},
    };
    for (const Case& c : cases) {
        const QString name = c.surface +
                             (c.language == OstrelLocale::fr ? QStringLiteral("-fr") : QStringLiteral("-en")) +
                             QStringLiteral("-") + QString::number(c.sources.size());
        SCOPED_TRACE(name.toStdString());
        const bool tv = c.surface == u"tv";
        TempDir files;
        FilmRun run(files,
                    std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())),
                    c.sources);
        AppLanguage::of(run.harness.engine()).setLanguage(c.language);
        // With the theme of the surface, as the shell sets it: TV draws its focus ring.
        ASSERT_TRUE(run.openDetails(c.surface,
                                    tv                       ? QSize(1280, 720)
                                    : c.surface == u"mobile" ? QSize(412, 860)
                                                             : QSize(1280, 760),
                                    true))
            << qPrintable(run.harness.errors());
        ASSERT_TRUE(run.waitUntil([&] { return !run.textOf(QStringLiteral("detail:overview")).isEmpty(); }));
        // The search of the empty index ends with nothing.
        ASSERT_TRUE(run.waitUntil(
            [&] { return !run.harness.find<QQuickItem>(QStringLiteral("detail:play"))->property("busy").toBool(); }));
        if (tv) {
            ASSERT_TRUE(run.waitUntil([&] { return run.focused(QStringLiteral("detail:play")); }));
            run.harness.sendKey(Qt::Key_Right);
            ASSERT_TRUE(run.focused(QStringLiteral("detail:sources")));
            run.harness.sendKey(Qt::Key_Return);
        } else {
            ASSERT_TRUE(run.click(QStringLiteral("detail:sources")));
        }
        const QString panelName = c.sources.isEmpty() ? (tv ? QStringLiteral("tv-sources:no-source")
                                                            : QStringLiteral("detail:where-to-watch-no-source"))
                                  : tv                ? QStringLiteral("tv-sources:empty")
                                                      : QStringLiteral("detail:where-to-watch-empty");
        ASSERT_TRUE(run.waitUntil([&] {
            QQuickItem* panel = run.harness.find<QQuickItem>(panelName);
            return panel && panel->isVisible();
        }));
        run.harness.settle();
        QQuickItem* panel = run.harness.find<QQuickItem>(panelName);
        const auto inPanel = [&](const QString& part) {
            QQuickItem* item = panel->findChild<QQuickItem*>(part);
            return item && item->isVisible() ? item->property("text").toString() : QString();
        };
        EXPECT_EQ(inPanel(QStringLiteral("state-panel:title")), c.title);
        QStringList texts;
        for (QQuickItem* item : panel->findChildren<QQuickItem*>())
            if (item->isVisible() && item->inherits("QQuickText"))
                texts.append(item->property("text").toString());
        EXPECT_TRUE(texts.contains(c.message)) << texts.join(QStringLiteral(" | ")).toStdString();
        if (!c.note.isEmpty())
            EXPECT_TRUE(texts.contains(c.note)) << texts.join(QStringLiteral(" | ")).toStdString();
        const auto shown = [&](const QString& key) {
            QQuickItem* item = run.harness.find<QQuickItem>(key);
            return item && item->isVisible() ? item : nullptr;
        };
        if (c.sources.isEmpty() && !tv) {
            EXPECT_FALSE(shown(QStringLiteral("detail:where-to-watch-empty"))) << "not also \"No stream found\"";
            EXPECT_FALSE(shown(QStringLiteral("detail:where-to-watch-progress")));
        }
        if (c.action.isEmpty()) {
            run.shot(QStringLiteral("DetailsPage"), QStringLiteral("no-stream-") + name);
            EXPECT_FALSE(shown(QStringLiteral("discovery:retry-indexing")));
            EXPECT_FALSE(shown(QStringLiteral("discovery:check-source")));
            continue;
        }
        QQuickItem* action = shown(c.action);
        ASSERT_TRUE(action);
        // On TV the action holds the focus, shows it by its white ring, and OK runs it.
        if (tv) {
            ASSERT_TRUE(run.waitUntil([&] { return action->property("focused").toBool(); }));
            run.harness.settle();
            run.shot(QStringLiteral("DetailsPage"), QStringLiteral("no-stream-") + name);
            EXPECT_EQ(action->property("borderWidth").toDouble(), 2.5);
            EXPECT_EQ(action->property("borderColor").value<QColor>(), QColor(Qt::white));
            run.harness.sendKey(Qt::Key_Return);
        } else {
            run.shot(QStringLiteral("DetailsPage"), QStringLiteral("no-stream-") + name);
            ASSERT_TRUE(run.click(c.action));
        }
        run.harness.settle();
        const QStringList pushed = run.harness.root()->property("pushed").toStringList();
        if (c.location.isEmpty()) {
            EXPECT_TRUE(pushed.isEmpty()) << pushed.join(QStringLiteral(", ")).toStdString();
            // Searched again, and ended empty again: the panel comes back.
            EXPECT_TRUE(run.waitUntil([&] {
                QQuickItem* again = run.harness.find<QQuickItem>(panelName);
                return again && again->isVisible();
            }));
        } else {
            EXPECT_EQ(pushed, QStringList{c.location});
            const QString sheet = tv ? QStringLiteral("tv-sources:page") : QStringLiteral("detail:where-to-watch");
            EXPECT_FALSE(run.harness.find<QQuickItem>(sheet)->isVisible()) << "the sheet closes first";
        }
    }
}

} // namespace

// On TV a search for the film's streams that fails as a whole says so on "Where to watch", where
// it would otherwise go on "Looking for sources…", and its Retry holds the focus and searches again.
TEST(DetailsPage, OnTvASearchThatFailedSaysSoAndItsRetryHoldsTheFocus)
{
    TempDir files;
    FilmRun run(files, std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())),
                std::nullopt, true);
    ASSERT_TRUE(run.openDetails(QStringLiteral("tv"), QSize(1280, 720), true)) << qPrintable(run.harness.errors());
    ASSERT_TRUE(run.waitUntil([&] { return !run.textOf(QStringLiteral("detail:overview")).isEmpty(); }));
    ASSERT_TRUE(run.waitUntil([&] {
        return run.textOf(QStringLiteral("detail:play")) == QStringLiteral("No sources available");
    })) << run.textOf(QStringLiteral("detail:play")).toStdString();
    for (int i = 0; i < 3 && !run.focused(QStringLiteral("detail:sources")); ++i)
        run.harness.sendKey(Qt::Key_Right);
    ASSERT_TRUE(run.focused(QStringLiteral("detail:sources"))) << qPrintable(run.harness.errors());
    run.harness.sendKey(Qt::Key_Return);
    const auto failedShown = [&] {
        QQuickItem* panel = run.harness.find<QQuickItem>(QStringLiteral("tv-sources:failed"));
        return panel && panel->isVisible();
    };
    ASSERT_TRUE(run.waitUntil(failedShown));
    QQuickItem* panel = run.harness.find<QQuickItem>(QStringLiteral("tv-sources:failed"));
    QQuickItem* title = panel->findChild<QQuickItem*>(QStringLiteral("state-panel:title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Unable to search sources"));
    QQuickItem* progress = run.harness.find<QQuickItem>(QStringLiteral("tv-sources:progress"));
    EXPECT_FALSE(progress && progress->isVisible()) << "the failure is not shown as a search going on";
    EXPECT_FALSE(run.harness.find<QQuickItem>(QStringLiteral("tv-sources:empty"))->isVisible());
    ASSERT_TRUE(run.waitUntil([&] { return run.focused(QStringLiteral("tv-picker:retry")); }));
    run.shot(QStringLiteral("DetailsPage"), QStringLiteral("tv-sources-failed"));
    run.harness.sendKey(Qt::Key_Return);
    run.harness.settle();
    // Searched again, and failed again: the page still says so, and Back leaves it.
    EXPECT_TRUE(run.waitUntil(failedShown));
    run.harness.sendKey(Qt::Key_Escape);
    EXPECT_FALSE(run.harness.find<QQuickItem>(QStringLiteral("tv-sources:page"))->isVisible());
    EXPECT_TRUE(run.focused(QStringLiteral("detail:sources")));
}

// On the desktop and the phone a search that failed as a whole says so in "Where to watch", with
// the failure's text rather than "Looking for sources…" going on, and its Retry searches again.
TEST(DetailsPage, OnDesktopAndMobileASearchThatFailedSaysSoAndRetrySearchesAgain)
{
    struct Case {
        QString surface;
        QSize size;
        OstrelLocale language;
        QString title;
        QString message;
    };
    const QList<Case> cases = {
        {QStringLiteral("desktop"), QSize(1280, 760), OstrelLocale::en, QStringLiteral("Unable to search sources"),
         QStringLiteral("Something went wrong.")},
        {QStringLiteral("mobile"), QSize(412, 860), OstrelLocale::fr,
         QStringLiteral("Impossible de rechercher les sources"), QStringLiteral("Une erreur est survenue.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surface.toStdString());
        TempDir files;
        FilmRun run(files,
                    std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())),
                    std::nullopt, true);
        AppLanguage::of(run.harness.engine()).setLanguage(c.language);
        ASSERT_TRUE(run.openDetails(c.surface, c.size, true)) << qPrintable(run.harness.errors());
        ASSERT_TRUE(run.waitUntil([&] { return !run.textOf(QStringLiteral("detail:overview")).isEmpty(); }));
        ASSERT_TRUE(run.waitUntil(
            [&] { return !run.harness.find<QQuickItem>(QStringLiteral("detail:play"))->property("busy").toBool(); }));
        ASSERT_TRUE(run.click(QStringLiteral("detail:sources")));
        const auto shown = [&](const QString& name) {
            QQuickItem* item = run.harness.find<QQuickItem>(name);
            return item && item->isVisible() ? item : nullptr;
        };
        ASSERT_TRUE(run.waitUntil([&] { return shown(QStringLiteral("detail:where-to-watch-failed")); }));
        run.harness.settle();
        QQuickItem* panel = shown(QStringLiteral("detail:where-to-watch-failed"));
        QQuickItem* title = panel->findChild<QQuickItem*>(QStringLiteral("state-panel:title"));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->property("text").toString(), c.title);
        QStringList texts;
        for (QQuickItem* item : panel->findChildren<QQuickItem*>())
            if (item->isVisible() && item->inherits("QQuickText"))
                texts.append(item->property("text").toString());
        EXPECT_TRUE(texts.contains(c.message)) << texts.join(QStringLiteral(" | ")).toStdString();
        EXPECT_FALSE(shown(QStringLiteral("detail:where-to-watch-progress"))) << "not shown as a search going on";
        EXPECT_FALSE(shown(QStringLiteral("detail:where-to-watch-empty"))) << "not \"No stream found\" either";
        QQuickItem* card = run.harness.find<QQuickItem>(QStringLiteral("detail:where-to-watch-card"));
        ASSERT_TRUE(card);
        ASSERT_TRUE(run.waitUntil([&] { return card->opacity() == 1.0; })) << "the dialog has come in";
        run.shot(QStringLiteral("DetailsPage"), c.surface + QStringLiteral("-sources-failed"));
        ASSERT_TRUE(run.click(QStringLiteral("discovery:retry")));
        // Searched again, and failed again: the sheet stays and still says so.
        EXPECT_TRUE(run.waitUntil([&] { return shown(QStringLiteral("detail:where-to-watch-failed")); }));
        EXPECT_TRUE(shown(QStringLiteral("detail:where-to-watch")));
    }
}

// On a phone "Where to watch" is a sheet: its handle drags it between 30 % and 92 % of the page,
// and a tap on it or on its barrier is its own: never a press on the page's controls beneath.
TEST(DetailsPage, OnMobileTheWhereToWatchSheetDragsAndItsTapsStayOnIt)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    TempDir files;
    FilmRun run(files, std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
    const QString path = writeFilm(run);
    const QSize size(412, 860);
    ASSERT_TRUE(run.openDetails(QStringLiteral("mobile"), size)) << qPrintable(run.harness.errors());
    ASSERT_TRUE(run.waitUntil([&] { return run.textOf(QStringLiteral("detail:play")) == QStringLiteral("Play"); }))
        << run.textOf(QStringLiteral("detail:play")).toStdString();
    QTest::qWait(1100);
    QQuickItem* play = run.harness.find<QQuickItem>(QStringLiteral("detail:play"));
    QQuickItem* back = run.harness.find<QQuickItem>(QStringLiteral("mobile-detail:back"));
    QQuickItem* sheet = run.harness.find<QQuickItem>(QStringLiteral("detail:where-to-watch"));
    ASSERT_TRUE(play && back && sheet);
    const auto centreOf = [](QQuickItem* item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    };
    const auto tapAt = [&](QPointF point) {
        QTest::mouseClick(run.harness.window(), Qt::LeftButton, {}, point.toPoint());
        run.harness.settle();
    };
    const auto cardHeight = [&] {
        return run.harness.find<QQuickItem>(QStringLiteral("detail:where-to-watch-card"))->height();
    };
    const auto dragHandle = [&](double by) {
        QQuickItem* handle = run.harness.find<QQuickItem>(QStringLiteral("detail:where-to-watch-handle"));
        ASSERT_TRUE(handle);
        const QPoint from = centreOf(handle).toPoint();
        QTest::mousePress(run.harness.window(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(run.harness.window(), from + QPoint(0, int(by * i / 10)), 10);
        QTest::mouseRelease(run.harness.window(), Qt::LeftButton, {}, from + QPoint(0, int(by)), 10);
        run.harness.settle();
    };
    const auto open = [&] {
        ASSERT_TRUE(run.click(QStringLiteral("detail:sources")));
        ASSERT_TRUE(run.waitUntil([&] { return sheet->isVisible(); }));
    };

    // Under Play the source line names the one stream's source; with one stream it has no
    // count and a tap on it opens nothing.
    QQuickItem* line = run.harness.find<QQuickItem>(QStringLiteral("detail:source-line"));
    ASSERT_TRUE(line && line->isVisible());
    EXPECT_TRUE(QString::fromLatin1(line->metaObject()->className()).startsWith(QStringLiteral("SearchStatusStrip")));
    EXPECT_TRUE(line->property("title").toString().startsWith(QStringLiteral("Films")))
        << line->property("title").toString().toStdString();
    EXPECT_FALSE(line->property("busy").toBool());
    EXPECT_TRUE(line->property("subtitle").toString().isEmpty());
    EXPECT_FALSE(line->property("tappable").toBool());
    tapAt(centreOf(line));
    EXPECT_FALSE(sheet->isVisible());

    open();
    // A tap on the barrier over the page's Back closes the sheet and goes nowhere.
    tapAt(centreOf(back));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(run.harness.root()->property("pushed").toStringList().isEmpty())
        << run.harness.root()->property("pushed").toStringList().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(run.harness.find<QQuickItem>(QStringLiteral("route:details"))->isVisible());

    // Opened again at its first height.
    open();
    EXPECT_NEAR(cardHeight(), 0.6 * size.height(), 1);
    run.shot(QStringLiteral("DetailsPage"), QStringLiteral("mobile-sheet"));
    // The list ends 24 above the sheet's foot, and the system's bottom inset above that.
    QQuickItem* list = run.harness.find<QQuickItem>(QStringLiteral("detail:where-to-watch-list"));
    QQuickItem* sheetCard = run.harness.find<QQuickItem>(QStringLiteral("detail:where-to-watch-card"));
    ASSERT_TRUE(sheet && list && sheetCard);
    const auto listFoot = [&] {
        return sheetCard->mapToScene(QPointF(0, sheetCard->height())).y() -
               list->mapToScene(QPointF(0, list->height())).y();
    };
    EXPECT_NEAR(listFoot(), 24, 0.5);
    sheet->setProperty("safeBottom", 34);
    run.harness.settle();
    EXPECT_NEAR(listFoot(), 24 + 34, 0.5);
    sheet->setProperty("safeBottom", 0);
    // Dragged up past its top bound, then down past its bottom one.
    dragHandle(-600);
    EXPECT_NEAR(cardHeight(), 0.92 * size.height(), 1);
    run.shot(QStringLiteral("DetailsPage"), QStringLiteral("mobile-sheet-dragged-up"));
    // A tap on the sheet where Play lies beneath: the sheet stays, nothing plays.
    QQuickItem* card = run.harness.find<QQuickItem>(QStringLiteral("detail:where-to-watch-card"));
    const QPointF overPlay(card->mapToScene(QPointF(card->width() - 30, 0)).x(), centreOf(play).y());
    ASSERT_GT(overPlay.y(), card->mapToScene(QPointF(0, 40)).y()) << "Play lies under the sheet";
    tapAt(overPlay);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(run.harness.root()->property("pushed").toStringList().isEmpty());

    dragHandle(700);
    EXPECT_NEAR(cardHeight(), 0.3 * size.height(), 1);
    run.shot(QStringLiteral("DetailsPage"), QStringLiteral("mobile-sheet-dragged-down"));
    dragHandle(-0.2 * size.height());
    EXPECT_NEAR(cardHeight(), 0.5 * size.height(), 2);

    // Closed, then opened again at its first height.
    ASSERT_TRUE(run.click(QStringLiteral("detail:where-to-watch-close")));
    EXPECT_FALSE(sheet->isVisible());
    open();
    EXPECT_NEAR(cardHeight(), 0.6 * size.height(), 1);
}

// On a phone the bar behind the page's round buttons and its title come in as the header
// scrolls away, so the page never shows through under the buttons; at the top it is not there.
TEST(DetailsPage, OnMobileThePinnedBarComesInWithTheTitleAsTheHeaderScrollsAway)
{
    TempDir files;
    FilmRun run(files, std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
    const QSize size(412, 860);
    ASSERT_TRUE(run.openDetails(QStringLiteral("mobile"), size)) << qPrintable(run.harness.errors());
    ASSERT_TRUE(run.waitUntil([&] { return !run.textOf(QStringLiteral("detail:overview")).isEmpty(); }));
    QTest::qWait(1100);
    QQuickItem* bar = run.harness.find<QQuickItem>(QStringLiteral("mobile-detail:bar"));
    QQuickItem* scroll = run.harness.find<QQuickItem>(QStringLiteral("mobile-detail:scroll"));
    ASSERT_TRUE(bar && scroll);
    EXPECT_FALSE(bar->isVisible()) << "the header shows whole";

    // Scrolled until the header has gone under the bar (the phone walk swipes it).
    scroll->setProperty("contentY", 400);
    run.harness.settle();
    ASSERT_GT(scroll->property("contentY").toDouble(), 300);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_DOUBLE_EQ(bar->opacity(), 1.0);
    QQuickItem* title = run.harness.find<QQuickItem>(QStringLiteral("mobile-detail:bar-title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Red Over Blue"));
    const QRectF box = title->mapRectToScene(QRectF(0, 0, title->width(), title->height()));
    EXPECT_GE(box.left(), 64);
    EXPECT_LE(box.right(), size.width() - 64);
    // The round buttons stay over the bar.
    QQuickItem* back = run.harness.find<QQuickItem>(QStringLiteral("mobile-detail:back"));
    ASSERT_TRUE(back && back->isVisible());
    EXPECT_LE(back->mapRectToScene(QRectF(0, 0, back->width(), back->height())).bottom(), bar->height());
    run.shot(QStringLiteral("DetailsPage"), QStringLiteral("mobile-bar"));
}

// On a phone the header takes about half the screen's height within bounds, its backdrop moves
// slower than the page and grows when pulled past the top, and the cast shows small round photos.
TEST(DetailsPage, OnMobileTheHeaderFollowsTheScreensHeightAndTheCastIsRound)
{
    struct Case {
        int height;
        qreal header;
    };
    const QList<Case> cases = {{900, 468}, {500, 320}, {1200, 520}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        TempDir files;
        FilmRun run(files,
                    std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
        const QSize size(412, c.height);
        ASSERT_TRUE(run.openDetails(QStringLiteral("mobile"), size)) << qPrintable(run.harness.errors());
        ASSERT_TRUE(run.waitUntil([&] { return !run.textOf(QStringLiteral("detail:overview")).isEmpty(); }));
        QTest::qWait(1100);
        QQuickItem* header = run.harness.find<QQuickItem>(QStringLiteral("mobile-detail:header"));
        QQuickItem* block = run.harness.find<QQuickItem>(QStringLiteral("mobile-detail:header-block"));
        QQuickItem* backdrop = run.harness.find<QQuickItem>(QStringLiteral("detail:backdrop"));
        QQuickItem* scroll = run.harness.find<QQuickItem>(QStringLiteral("mobile-detail:scroll"));
        ASSERT_TRUE(header && block && backdrop && scroll);
        EXPECT_DOUBLE_EQ(header->height(), c.header);
        const auto scene = [](QQuickItem* item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        EXPECT_DOUBLE_EQ(scene(block).bottom(), scene(header).bottom() - 16) << "the poster and title sit 16 above";
        EXPECT_DOUBLE_EQ(scene(backdrop).height(), c.header) << "the backdrop fills the header";
        if (c.height != 900)
            continue;
        run.shot(QStringLiteral("DetailsPage"), QStringLiteral("mobile-header"));
        // The cast: 92 wide circles.
        QQuickItem* photo = run.harness.find<QQuickItem>(QStringLiteral("cast:Ada Lane"));
        QQuickItem* strip = run.harness.find<QQuickItem>(QStringLiteral("detail:cast-strip"));
        ASSERT_TRUE(photo && strip);
        EXPECT_DOUBLE_EQ(photo->width(), 92);
        EXPECT_DOUBLE_EQ(photo->height(), 92);
        EXPECT_DOUBLE_EQ(strip->height(), 168);
        scroll->setProperty("contentY", 300);
        run.harness.settle();
        run.shot(QStringLiteral("DetailsPage"), QStringLiteral("mobile-cast"));

        // Half the scroll's speed, and the title block gone once the bar is in.
        scroll->setProperty("contentY", 200);
        run.harness.settle();
        EXPECT_NEAR(scene(backdrop).top(), -100, 1);
        EXPECT_DOUBLE_EQ(block->opacity(), 1.0);
        scroll->setProperty("contentY", 350);
        run.harness.settle();
        EXPECT_GT(block->opacity(), 0.0);
        EXPECT_LT(block->opacity(), 1.0);
        scroll->setProperty("contentY", 450);
        run.harness.settle();
        EXPECT_NEAR(block->opacity(), 0.0, 1e-9);

        // Pulled 80 past the top: the backdrop reaches the window's top and grows.
        scroll->setProperty("contentY", -80);
        run.harness.settle();
        EXPECT_LE(scene(backdrop).top(), 0.5);
        EXPECT_GT(scene(backdrop).height(), c.header + 80);
        run.shot(QStringLiteral("DetailsPage"), QStringLiteral("mobile-pulled"));
    }
}

// On a phone nothing but Back shows over the header until the title is known; then the favourite,
// the title block and the body fade in together over about a third of a second, or at once when
// the user asked for reduced motion.
TEST(DetailsPage, OnMobileTheTitlesArrivalFadesInTheActionsTheTitleAndTheBody)
{
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        TempDir files;
        FilmRun run(files,
                    std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
        run.run.server.script("GET", "/tmdb/movie/603", FakeResponse::json(kFilm).withHeadGate("film"));
        ASSERT_TRUE(run.openDetails(QStringLiteral("mobile"), QSize(412, 860))) << qPrintable(run.harness.errors());
        DesignContext::of(&run.harness.engine())->theme()->setReduceMotion(reduced);
        QQuickItem* actions = run.harness.find<QQuickItem>(QStringLiteral("mobile-detail:actions"));
        QQuickItem* block = run.harness.find<QQuickItem>(QStringLiteral("mobile-detail:title-block"));
        QQuickItem* body = run.harness.find<QQuickItem>(QStringLiteral("mobile-detail:body"));
        QQuickItem* skeleton = run.harness.find<QQuickItem>(QStringLiteral("mobile-detail:skeleton"));
        QQuickItem* waiting = run.harness.find<QQuickItem>(QStringLiteral("mobile-detail:header-placeholder"));
        ASSERT_TRUE(actions && block && body && skeleton && waiting);
        QTest::qWait(200);
        EXPECT_FALSE(actions->isVisible()) << "no title yet: no actions";
        EXPECT_FALSE(block->isVisible());
        EXPECT_TRUE(skeleton->isVisible());
        EXPECT_TRUE(waiting->isVisible()) << "the title's place holds its placeholder";
        EXPECT_DOUBLE_EQ(waiting->opacity(), 1.0);
        // The placeholder's foot: six round cast photos of 56, 8 apart, in a 72-high row.
        QQuickItem* castRow = run.harness.find<QQuickItem>(QStringLiteral("mobile-detail:skeleton-cast"));
        ASSERT_TRUE(castRow);
        EXPECT_DOUBLE_EQ(castRow->width(), 6 * 56 + 5 * 8);
        EXPECT_DOUBLE_EQ(castRow->height(), 72);
        // Not opened from a card's artwork: the backdrop's image comes in quickly.
        QQuickItem* backdrop = run.harness.find<QQuickItem>(QStringLiteral("detail:backdrop"));
        ASSERT_TRUE(backdrop);
        EXPECT_EQ(backdrop->property("fadeDuration").toInt(), 120);
        QQuickItem* back = run.harness.find<QQuickItem>(QStringLiteral("mobile-detail:back"));
        EXPECT_TRUE(back && back->isVisible());
        if (!reduced)
            run.shot(QStringLiteral("DetailsPage"), QStringLiteral("mobile-no-title-yet"));

        run.run.server.http().release("film");
        ASSERT_TRUE(run.waitUntil([&] { return actions->isVisible(); }));
        if (reduced) {
            EXPECT_DOUBLE_EQ(actions->opacity(), 1.0);
            EXPECT_DOUBLE_EQ(block->opacity(), 1.0);
        } else {
            EXPECT_LT(actions->opacity(), 0.9) << "the actions fade in";
            EXPECT_LT(block->opacity(), 0.9);
            EXPECT_GT(skeleton->opacity(), 0.1) << "the placeholder fades out as the body comes";
            QTest::qWait(120);
            EXPECT_GT(actions->opacity(), 0.0);
            EXPECT_LT(actions->opacity(), 1.0) << "still on its way a little later";
            EXPECT_LT(waiting->opacity(), 1.0) << "the title's placeholder fades out meanwhile";
            run.shot(QStringLiteral("DetailsPage"), QStringLiteral("mobile-title-arriving"));
        }
        QTest::qWait(reduced ? 50 : 400);
        EXPECT_DOUBLE_EQ(actions->opacity(), 1.0);
        EXPECT_DOUBLE_EQ(block->opacity(), 1.0);
        EXPECT_FALSE(skeleton->isVisible());
        EXPECT_FALSE(waiting->isVisible()) << "the title took its placeholder's place";
        // The favourite is right of the title's room, 12 from the edge without options.
        QQuickItem* favorite = run.harness.find<QQuickItem>(QStringLiteral("detail:favorite-mobile"));
        ASSERT_TRUE(favorite && favorite->isVisible());
        const QRectF box = favorite->mapRectToScene(QRectF(0, 0, favorite->width(), favorite->height()));
        EXPECT_DOUBLE_EQ(box.width(), 40);
        EXPECT_DOUBLE_EQ(box.right(), 412 - 12);
        if (!reduced) {
            QTest::qWait(900); // the body's entrance
            EXPECT_DOUBLE_EQ(body->opacity(), 1.0);
            run.shot(QStringLiteral("DetailsPage"), QStringLiteral("mobile-title-arrived"));
        }
    }
}

// A long overview keeps to four lines with "Read more"; a text of four lines or fewer has no
// control; the control opens the whole text and closes it again.
TEST(ExpandableText, OnlyATextLongerThanFourLinesOffersToReadMore)
{
    const struct {
        int lines;
        bool control;
    } cases[] = {{1, false}, {4, false}, {5, true}, {9, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        QStringList lines;
        for (int i = 0; i < c.lines; ++i)
            lines << QStringLiteral("Line %1").arg(i + 1);
        QmlHarness harness;
        ASSERT_TRUE(harness.loadData(R"(
            import QtQuick
            import Ostrel.Launcher
            ExpandableText {
                width: 300
                readMoreLabel: "Read more"
                readLessLabel: "Read less"
                textName: "expandable:text"
                toggleName: "expandable:toggle"
            })",
                                     {{QStringLiteral("text"), lines.join(QLatin1Char('\n'))}}, QSize(320, 600)))
            << harness.errors().toStdString();
        auto* text = harness.find<QQuickItem>(QStringLiteral("expandable:text"));
        auto* toggle = harness.find<QQuickItem>(QStringLiteral("expandable:toggle"));
        ASSERT_TRUE(text && toggle);
        harness.settle();
        EXPECT_EQ(text->property("lineCount").toInt(), std::min(c.lines, 4));
        EXPECT_EQ(toggle->isVisible(), c.control);
        if (!c.control)
            continue;
        EXPECT_EQ(toggle->property("text").toString(), QStringLiteral("Read more"));
        const auto tap = [&] {
            const QPointF centre = toggle->mapToScene(QPointF(toggle->width() / 2, toggle->height() / 2));
            QTest::mouseClick(harness.window(), Qt::LeftButton, {}, centre.toPoint());
            harness.settle();
        };
        tap();
        EXPECT_EQ(text->property("lineCount").toInt(), c.lines);
        EXPECT_EQ(toggle->property("text").toString(), QStringLiteral("Read less"));
        tap();
        EXPECT_EQ(text->property("lineCount").toInt(), 4);
        EXPECT_EQ(toggle->property("text").toString(), QStringLiteral("Read more"));
    }
}

// On the desktop Tab walks the action row in its order from Play, Return on "Where to watch"
// opens the dialog and Escape closes it, the keys back on the button that opened it.
TEST(DetailsPage, OnTheDesktopTabWalksTheActionsAndReturnOpensWhereToWatch)
{
    TempDir files;
    FilmRun run(files, std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
    run.run.server.script("GET", "/tmdb/movie/603", FakeResponse::json(kFilm).withHeadGate("film"));
    ASSERT_TRUE(run.openDetails(QStringLiteral("desktop"), QSize(1280, 760), true)) << qPrintable(run.harness.errors());
    ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("desktop-detail:skeleton")); }));
    run.run.server.http().release("film");
    ASSERT_TRUE(run.waitUntil([&] { return !run.textOf(QStringLiteral("detail:overview")).isEmpty(); }));
    QTest::qWait(1200); // the page's entrance
    // Play has the keys as the page comes in, and taking them scrolled nothing away.
    EXPECT_TRUE(run.focused(QStringLiteral("detail:play")));
    EXPECT_EQ(run.harness.find<QQuickItem>(QStringLiteral("desktop-detail:scroll"))->property("contentY").toReal(), 0);
    for (const char* next : {"detail:sources", "detail:favorite"}) {
        run.harness.sendKey(Qt::Key_Tab);
        EXPECT_TRUE(run.focused(QString::fromLatin1(next))) << next;
    }
    run.harness.sendKey(Qt::Key_Backtab);
    ASSERT_TRUE(run.focused(QStringLiteral("detail:sources")));
    run.harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("detail:where-to-watch")); }));
    run.harness.sendKey(Qt::Key_Escape);
    EXPECT_FALSE(run.visible(QStringLiteral("detail:where-to-watch")));
    EXPECT_TRUE(run.focused(QStringLiteral("detail:sources")));
}
