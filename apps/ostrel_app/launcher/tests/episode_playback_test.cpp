// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Moving between episodes in the real player: the next episode and the episode panel, driven
// by keys, resolve through the app's discovery over a real search index into the episode's
// file, which the engine then plays.
#include "addons/stream_discovery.h"
#include "addons/tests/fake_stream_discovery_environment.h"
#include "launcher/launcher_episodes.h"
#include "launcher/playback_progress.h"
#include "launcher/tests/live_channels_run.h"
#include "launcher/tests/playlist_discovery.h"

#include "sources/source_modules.h"
#include "support/temp_dir.h"

#include <QUrl>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// Plays one episode in the real player, steps to the next with nextEpisode(), then returns to the
// first through the episode panel by keys. The scripted metadata replies supply the names, texts
// and numbering, while the index rows supply the files; the two sides meet on TMDB id 1399 plus
// season and episode number. EpisodesRun hands one index store to both the app's overrides and the
// test, so rows the test writes are the ones discovery finds. Progress is followed by polling
// playingEpisode(), since each switch finishes some time after the call that starts it.
const QString kSeriesId = QStringLiteral("tv:1399");

// The series as the metadata service answers it: one season of two episodes.
const char* kSeries =
    R"({"name": "Ostrel Show", "seasons": [{"season_number": 1, "name": "Season 1", "episode_count": 2}]})";
// Only the second episode has an overview, and the test expects that text and the name to arrive
// in the request after the switch.
const char* kSeasonOne = R"({"season_number": 1, "episodes": [
    {"episode_number": 1, "name": "Pilot"},
    {"episode_number": 2, "name": "The Second", "overview": "Things happen."}]})";

// The id and the padded title derive from the arguments: source "m3u:shows" with episode 2 gives
// "m3u:shows:episode:2" and "Ostrel Show S01E02". The test compares that id with the candidate
// that was played, so its form must not change on one side alone.
CatalogEntry episodeRow(const QString& source, int episode, const QString& path)
{
    CatalogEntry e;
    e.id = QStringLiteral("%1:episode:%2").arg(source).arg(episode);
    e.sourceId = source;
    e.mediaKind = MediaKind::episode;
    e.title = QStringLiteral("Ostrel Show S01E%1").arg(episode, 2, 10, QLatin1Char('0'));
    e.normalizedTitle = e.title.toLower();
    e.searchTextNormalized = e.normalizedTitle;
    e.seriesTitle = QStringLiteral("Ostrel Show");
    e.normalizedSeriesTitle = QStringLiteral("ostrel show");
    e.tmdbId = QStringLiteral("1399");
    e.seriesId = 7;
    e.seasonNumber = 1;
    e.episodeNumber = episode;
    e.streamUrl = QUrl::fromLocalFile(path).toString();
    e.protocol = StreamProtocol::progressive;
    e.lastIndexedAt = QDateTime::currentDateTimeUtc();
    return e;
}

// A playlist source whose two episodes are files made by ffmpeg, in a real index file.
class EpisodesRun : public LiveChannelsRun {
public:
    // The base class is built before the member, so overridesFor() copies the shared pointer first
    // and only then is it moved into index. Moving it in the base's arguments would leave index
    // empty.
    EpisodesRun(const TempDir& files, std::shared_ptr<SourceSearchIndexStore> store)
        : LiveChannelsRun(MpvEngine::headlessOptions(), overridesFor(files, store))
        , index(std::move(store))
    {
    }

    // Static because it runs while the base's arguments are evaluated, before there is an object
    // to call it on.
    static std::vector<Override> overridesFor(const TempDir& files, std::shared_ptr<SourceSearchIndexStore> index)
    {
        return playlistDiscoveryOverrides(files, std::move(index), QStringLiteral("m3u:shows"),
                                          QStringLiteral("Shows"));
    }

    PlaybackRequest episode(int number, const QString& path)
    {
        PlaybackRequest request;
        request.url = QUrl::fromLocalFile(path).toString();
        request.title = QStringLiteral("Ostrel Show");
        request.protocol = StreamProtocol::progressive;
        request.sourceId = QStringLiteral("m3u:shows");
        // The episode number in this key is what playingEpisode() reads back, so a request without
        // the key would never count as playing.
        request.progressKey = WatchProgressKey{QStringLiteral("tmdb"), QStringLiteral("episode"), kSeriesId, 1, number};
        request.snapshot = ContentSnapshot{QStringLiteral("Ostrel Show"), QStringLiteral("tmdb"), QStringLiteral("tv")};
        return request;
    }
    // Empty until a player exists, its engine plays and loading is over. An empty optional never
    // equals a number, so a wait for "== 2" simply polls on through the whole switch.
    std::optional<int> playingEpisode()
    {
        PlayerScaffoldState* player = screen ? screen->player() : nullptr;
        if (!player || !player->engine() || !player->engine()->isPlaying() || player->isLoading())
            return std::nullopt;
        const PlaybackRequest current = player->currentRequest();
        return current.progressKey ? current.progressKey->episodeNumber : std::nullopt;
    }

    std::shared_ptr<SourceSearchIndexStore> index;
};

TEST(LauncherEpisodes, NextEpisodeAndThePanelByKeysPlayTheEpisodesTheIndexHolds)
{
    // Both episodes are files that ffmpeg makes, so without it there is nothing to play.
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    // Two different fixtures, so that comparing URLs tells which episode was resolved.
    const QString first = MediaFixtures::shared().mp4RedOverBlue(30);
    const QString second = MediaFixtures::shared().mp4TwoAudio(30);
    // Declared before run and so destroyed after it: the directory outlasts the store that keeps
    // its index there.
    TempDir files;
    EpisodesRun run(files,
                    std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
    run.run.server.script("GET", "/tmdb/tv/1399", FakeResponse::json(kSeries));
    run.run.server.script("GET", "/tmdb/tv/1399/credits", FakeResponse::json("{}"));
    run.run.server.script("GET", "/tmdb/tv/1399/external_ids", FakeResponse::json(R"({"imdb_id": "tt0944947"})"));
    run.run.server.script("GET", "/tmdb/tv/1399/season/1", FakeResponse::json(kSeasonOne));
    // Waits until both rows are written; the step to the next episode depends on finding the
    // second one.
    ostrel::test::waitFor(run.index->writeEpisodeEntries(
        QStringLiteral("m3u:shows"),
        {episodeRow(QStringLiteral("m3u:shows"), 1, first), episodeRow(QStringLiteral("m3u:shows"), 2, second)}));

    openPlaybackSession(*run.run.container, run.episode(1, first));
    ASSERT_TRUE(run.openPage());
    ASSERT_TRUE(run.waitUntil([&] { return run.playingEpisode() == 1; })) << run.playerState();

    // Next episode: S1E2 is found in the index by the series' TMDB id and plays from its file.
    run.screen->nextEpisode();
    ASSERT_TRUE(run.waitUntil([&] { return run.playingEpisode() == 2; })) << run.playerState();
    const PlaybackRequest playing = run.screen->player()->currentRequest();
    EXPECT_EQ(playing.url, QUrl::fromLocalFile(second).toString());
    EXPECT_EQ(playing.episodeTitle, QStringLiteral("The Second"));
    EXPECT_EQ(playing.episodeOverview, QStringLiteral("Things happen."));
    // This is the id episodeRow() built, which ties the request to the index row and not just to
    // the right file.
    EXPECT_EQ(playing.candidateId, QStringLiteral("m3u:shows:episode:2"));

    // The panel, by keys: it opens on the playing episode; Up reaches the pilot, Return plays it.
    run.screen->pickEpisode();
    ASSERT_TRUE(run.waitUntil(
        [&] { return run.harness.find<QQuickItem>(QStringLiteral("episode-panel:episode:1:2")) != nullptr; }));
    run.harness.settle();
    QQuickItem* list = run.harness.find<QQuickItem>(QStringLiteral("episode-panel:episodes"));
    ASSERT_TRUE(list);
    // The list counts from 0, so episode 2 sits at index 1, and one press of Up leads to index 0,
    // the pilot.
    EXPECT_EQ(list->property("currentIndex").toInt(), 1) << "on the playing episode";
    EXPECT_TRUE(list->hasActiveFocus());
    run.shot(QStringLiteral("LauncherEpisodes"), QStringLiteral("panel"));
    run.harness.sendKey(Qt::Key_Up);
    EXPECT_EQ(list->property("currentIndex").toInt(), 0);
    run.harness.sendKey(Qt::Key_Return);
    // Return has to close the panel as well as start the episode, so its disappearance is awaited
    // before the playback is.
    ASSERT_TRUE(
        run.waitUntil([&] { return run.harness.find<QQuickItem>(QStringLiteral("episode-panel")) == nullptr; }));
    ASSERT_TRUE(run.waitUntil([&] { return run.playingEpisode() == 1; })) << run.playerState();
    EXPECT_EQ(run.screen->player()->currentRequest().url, QUrl::fromLocalFile(first).toString());
}

} // namespace
