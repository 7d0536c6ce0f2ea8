// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Watch progress through the player page and the real engine: each report of a film lands in
// a real user-data file for the signed-in account and profile, and is where the film resumes.
#include "launcher/playback_progress.h"
#include "launcher/tests/live_channels_run.h"

#include "account/account_session.h"

#include <QUrl>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

constexpr Micros sec(double s) { return Micros(qint64(s * 1e6)); }

const WatchProgressKey kFilm{QStringLiteral("tmdb"), QStringLiteral("movie"), QStringLiteral("603"), std::nullopt,
                             std::nullopt};

class ProgressRun : public LiveChannelsRun {
public:
    explicit ProgressRun(QString databasePath)
        : LiveChannelsRun(MpvEngine::headlessOptions(),
                          {userDataDatabasePath.overrideWithValue(std::move(databasePath))})
    {
    }

    PlaybackRequest film(const QString& path)
    {
        PlaybackRequest request;
        request.url = QUrl::fromLocalFile(path).toString();
        request.title = QStringLiteral("Red over blue");
        request.protocol = StreamProtocol::progressive;
        request.progressKey = kFilm;
        return request;
    }
    bool filmPlays()
    {
        PlayerScaffoldState* player = screen ? screen->player() : nullptr;
        return player && player->engine() && player->engine()->isPlaying() && !player->isLoading();
    }
    double position() { return screen ? screen->positionSeconds() : -1; }
};

TEST(LauncherProgress, ReportsOnPauseStopAndNearTheEndAreStoredAndResumedFor)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    const QString path = MediaFixtures::shared().mp4RedOverBlue(30);
    struct Case {
        const char* name;
        bool profile; // a signed-in account with a profile chosen
        double seekTo; // seconds
        bool pauseFirst; // the app loses the viewer before the player goes
        bool row; // a row is stored
        bool completed;
    } cases[] = {
        {"paused at 15 s and left", true, 15, true, true, false},
        {"stopped at 12 s", true, 12, false, true, false},
        {"near the end", true, 27.5, false, true, true},
        {"no profile chosen", false, 15, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir files;
        const QString database = files.file(QStringLiteral("ostrel_sync.db"));
        ProgressRun run(database);
        if (!c.profile)
            run.run.container->notifier(activeProfileState).setState(std::nullopt);
        openPlaybackSession(*run.run.container, run.film(path));
        ASSERT_TRUE(run.openPage());
        ASSERT_TRUE(run.waitUntil([&] { return run.filmPlays(); })) << run.playerState();
        const auto resume = run.screen->player()->configuration().episodes.resumePosition;
        ASSERT_TRUE(resume);
        // Paused right after the seek, so that the film never reaches its end by itself.
        run.screen->seekToSeconds(c.seekTo);
        run.screen->togglePlay();
        ASSERT_TRUE(run.waitUntil([&] {
            return std::abs(run.position() - c.seekTo) < 1.0 && !run.screen->player()->engine()->isPlaying();
        })) << run.position();
        if (c.pauseFirst)
            run.screen->player()->handlePlayerLifecycle(AppLifecycleState::inactive);
        run.closePage();

        // The file itself, read by a store of its own for the same account and profile.
        PlaybackProgressStore reader(
            database,
            [] {
                return std::optional(UserDataScope{QStringLiteral("acc-1"), QStringLiteral("prof-1")});
            },
            {}, {}, run.run.clock);
        // The write runs on the database's thread after the page went. Without a profile nothing
        // is even begun, so there is nothing to wait for.
        std::optional<WatchProgressRecord> row;
        run.waitUntil([&] {
            row = ostrel::test::waitFor(reader.findProgress(kFilm));
            return row.has_value() == c.row && (!row || row->completed == c.completed);
        });
        // The row shows before the save has queued its sync write, which reads the run's clock:
        // the save ends before the run goes.
        ostrel::test::waitFor(run.run.container->read(launcherProgressSource)->store->closeDatabase());
        ASSERT_EQ(row.has_value(), c.row);
        if (!c.row)
            continue;
        EXPECT_EQ(row->completed, c.completed);
        EXPECT_NEAR(double(row->position.count()) / 1e6, c.seekTo, 1.5);
        EXPECT_NEAR(double(row->duration.value_or(Micros(0)).count()) / 1e6, 30, 1.0);
        EXPECT_EQ(row->syncState, SyncState::pendingUpsert);
        EXPECT_EQ(row->snapshot.title, QStringLiteral("Red over blue"));

        // Where the next opening of the film starts: the stored position, none once finished.
        const std::optional<Micros> from = ostrel::test::waitFor(resume(kFilm));
        if (c.completed)
            EXPECT_FALSE(from.has_value());
        else
            EXPECT_EQ(from, row->position);
    }
}

} // namespace
