// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Which episode comes next or before, and how progress reports become stored progress.
#include "episodes/episode_resolution.h"
#include "sync/playback_progress_store.h"

#include "clock/fake_clock.h"
#include "support/ready_task.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

#include <QDateTime>
#include <QMap>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// Follows an episode from finding its neighbours to storing how far it was watched. Scripted
// series details feed the resolver, whose answers the first tests check directly and the last test
// passes to the recorder. The merge test checks the rules for one row without a store, and the
// saving tests run the same kind of report through the saver into a file in a temporary directory.
// A fake clock set to one fixed moment decides air dates, metadata age and row times, so no result
// depends on the day the tests run.
constexpr Micros sec(qint64 s) { return Micros(s * 1'000'000); }
constexpr Micros minutes(qint64 m) { return sec(m * 60); }

struct MetadataFailure : std::runtime_error {
    MetadataFailure()
        : std::runtime_error("metadata unavailable")
    {
    }
};

// A series as the metadata client would answer it; seasons left out of `seasons` fail.
struct ScriptedSeries : SeriesMetadataSource {
    bool seriesFails = false;
    SeriesDetails series;
    QMap<int, SeasonDetails> seasons;
    int seriesCalls = 0;

    QCoro::Task<SeriesDetails> fetchSeriesDetails(QString, QString, QString) override
    {
        // Counted before the failure is thrown, so failed requests count as well.
        ++seriesCalls;
        if (seriesFails)
            throw MetadataFailure();
        co_return std::as_const(series);
    }
    QCoro::Task<SeasonDetails> fetchSeasonDetails(QString, QString, int season, QString) override
    {
        // A missing season fails instead of answering an empty one, which is how the cases below
        // leave season details out.
        if (!seasons.contains(season))
            throw MetadataFailure();
        co_return seasons.value(season);
    }
    // Fills a season with episodes 1 to `count`; only the last one gets the air date. For example,
    // season(2, 5, "2027-01-01") dates S2E5 and leaves S2E1 to S2E4 without a date.
    void season(int number, int count, std::optional<QString> lastAirDate = std::nullopt)
    {
        SeasonDetails details;
        details.seasonNumber = number;
        for (int e = 1; e <= count; ++e)
            details.episodes.append({number,
                                     e,
                                     QStringLiteral("S%1E%2").arg(number).arg(e),
                                     {},
                                     std::nullopt,
                                     QStringLiteral("https://img.test/s%1e%2.jpg").arg(number).arg(e),
                                     e == count ? lastAirDate : std::nullopt});
        seasons.insert(number, details);
    }
};

// The same series id throughout, so keys differ only by season and episode.
WatchProgressKey episodeKey(int season, int episode)
{
    return WatchProgressKey{QStringLiteral("tmdb"), QStringLiteral("episode"), QStringLiteral("1399"), season, episode};
}

// Noon UTC on the last day of 2026, turned from milliseconds into microseconds. The next day is
// also in the next year, so a date check has to compare more than day and month.
const Micros kNow = Micros(QDateTime(QDate(2026, 12, 31), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch() * 1000);

// Walks a table of series shapes and expects the neighbour of one episode, or none. The last field
// of an expected answer is false where the details needed to confirm the episode could not be had,
// as when the series request fails and S1E3 simply leads to S1E4.
TEST(EpisodeCoordinates, NextAndPreviousAcrossSeasonsAndMissingDetails)
{
    FakeClock clock;
    clock.set(kNow);
    struct Case {
        const char* name;
        std::function<void(ScriptedSeries&)> script;
        int season, episode;
        bool next;
        std::optional<EpisodeCoordinates> answer;
    };
    // Seasons of 8, 10 and 6 episodes. These counts alone confirm S2E5 after S2E4 when season 2
    // has no details, and show that S2E10 is the last of its season.
    const auto threeSeasons = [](ScriptedSeries& s) { s.series.seasons = {{1, {}, 8}, {2, {}, 10}, {3, {}, 6}}; };
    const QList<Case> cases = {
        {"season details missing, end of season",
         [&](ScriptedSeries& s) {
             // Season 2 stays without details, so its end must be recognised from the count of 10;
             // the answer then moves on to S3E1.
             threeSeasons(s);
             s.season(3, 6);
         },
         2, 10, true, EpisodeCoordinates{3, 1, true}},
        {"season details missing, mid season", threeSeasons, 2, 4, true, EpisodeCoordinates{2, 5, true}},
        {"next episode airs tomorrow",
         [&](ScriptedSeries& s) {
             threeSeasons(s);
             // S2E5 is dated one day after the fake today. The answer is none, although season 3
             // has details: an episode yet to air is not skipped in favour of a later season.
             s.season(2, 5, QStringLiteral("2027-01-01"));
             s.season(3, 6);
         },
         2, 4, true, std::nullopt},
        {"next episode aired today",
         [&](ScriptedSeries& s) {
             threeSeasons(s);
             // The air date equals the fake today, and that already counts as aired.
             s.season(2, 5, QStringLiteral("2026-12-31"));
         },
         2, 4, true, EpisodeCoordinates{2, 5, true}},
        {"specials end",
         [&](ScriptedSeries& s) {
             // Season 0 holds the specials. After the third and last one the answer is none, not
             // S1E1, even though season 1 is listed.
             s.series.seasons = {{0, {}, 3}, {1, {}, 8}};
             s.season(0, 3);
         },
         0, 3, true, std::nullopt},
        {"series details fail", [](ScriptedSeries& s) { s.seriesFails = true; }, 1, 3, true,
         EpisodeCoordinates{1, 4, false}},
        {"previous across seasons",
         [&](ScriptedSeries& s) {
             threeSeasons(s);
             // Going back from S2E1 needs the length of season 1; its 8 episodes give S1E8.
             s.season(1, 8);
             s.season(2, 10);
         },
         2, 1, false, EpisodeCoordinates{1, 8, true}},
        {"previous without season details", threeSeasons, 2, 5, false, EpisodeCoordinates{2, 4, false}},
        {"previous of the first episode",
         [&](ScriptedSeries& s) {
             threeSeasons(s);
             // S1E1 has no earlier episode, and no season before its own to turn to.
             s.season(1, 8);
         },
         1, 1, false, std::nullopt},
    };
    for (const Case& c : cases) {
        // A new source and a new resolver for each case, so metadata kept from one case cannot
        // answer the next.
        ScriptedSeries source;
        c.script(source);
        EpisodeMetadataResolver metadata(source, clock);
        // The request callback is left empty, as only coordinates are asked for here.
        EpisodeResolution resolution(metadata, clock, {});
        const auto answer = c.next ? test::waitFor(resolution.findNextEpisodeCoordinates(
                                         seriesEpisodeRef(episodeKey(c.season, c.episode), QStringLiteral("en"))))
                                   : test::waitFor(resolution.findPreviousEpisodeCoordinates(
                                         seriesEpisodeRef(episodeKey(c.season, c.episode), QStringLiteral("en"))));
        EXPECT_EQ(answer, c.answer) << c.name;
    }
}

// Joins two rules that share one resolver: a guessed next episode without a stream gives way to
// the first of the next season, and series details are kept for 900 s while a failure is not kept.
TEST(EpisodeCoordinates, UnconfirmedNextTriesTheNextSeasonAndMetadataIsKeptFifteenMinutes)
{
    FakeClock clock;
    clock.set(kNow);
    ScriptedSeries source;
    source.seriesFails = true;
    EpisodeMetadataResolver metadata(source, clock);
    QStringList tried;
    EpisodeResolution resolution(metadata, clock, [&](PlaybackRequest, int season, int episode) {
        tried.append(QStringLiteral("S%1E%2").arg(season).arg(episode));
        // Only season 2 has a stream, so the guess S1E4 comes back empty and forces a second try.
        if (season == 2) {
            PlaybackRequest found;
            found.url = QStringLiteral("http://127.0.0.1/s2e1.mkv");
            return test::readyValue<std::optional<PlaybackRequest>>(found);
        }
        return test::readyValue<std::optional<PlaybackRequest>>(std::nullopt);
    });
    PlaybackRequest current;
    current.progressKey = episodeKey(1, 3);
    const auto next = test::waitFor(resolution.resolveNextEpisodeRequest(current, QStringLiteral("fr")));
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->url, QStringLiteral("http://127.0.0.1/s2e1.mkv"));
    // The order matters: the following episode of the same season is tried before the next season
    // is.
    EXPECT_EQ(tried, (QStringList{"S1E4", "S2E1"}));

    // A failure is not kept; an answer is, for 900 s.
    const SeriesEpisodeRef frenchSeries{QStringLiteral("tmdb"), QStringLiteral("1399"), 1, 1, QStringLiteral("fr")};
    // The failed lookup during the search was the only request so far.
    EXPECT_EQ(source.seriesCalls, 1);
    source.seriesFails = false;
    source.series.seasons = {{1, {}, 8}};
    test::waitFor(metadata.seriesDetails(frenchSeries));
    test::waitFor(metadata.seriesDetails(frenchSeries));
    // The first call after the failure asks again, and the second is answered from what was kept,
    // so two calls add one request.
    EXPECT_EQ(source.seriesCalls, 2);
    clock.advance(899s);
    test::waitFor(metadata.seriesDetails(frenchSeries));
    // One second before the limit the kept answer still serves.
    EXPECT_EQ(source.seriesCalls, 2);
    clock.advance(1s);
    test::waitFor(metadata.seriesDetails(frenchSeries));
    // At exactly 900 s the answer has expired and is requested again.
    EXPECT_EQ(source.seriesCalls, 3);
}

// Starts at generation 2 so that the cases can tell a kept generation (2) from a raised one (3)
// and from that of a new row (0). A completed row was finished an hour before the fixed moment.
WatchProgressRecord storedRow(Micros position, bool completed, std::optional<Micros> duration, qint64 generation = 2)
{
    WatchProgressRecord r;
    r.key = WatchProgressKey{QStringLiteral("tmdb"), QStringLiteral("movie"), QStringLiteral("603")};
    r.position = position;
    r.completed = completed;
    r.completedAt = completed ? std::optional<Micros>(kNow - minutes(60)) : std::nullopt;
    r.duration = duration;
    r.generation = generation;
    r.lastSourceId = QStringLiteral("src-a");
    return r;
}

// Checks the merge of one report with the stored row. Going forward or finishing keeps the
// generation, while an accepted step back raises it. A lower position is refused unless the viewer
// jumped back far enough or a finished film is being watched again.
TEST(ProgressMerge, APositionNeverGoesBackByItselfAndARewatchMustCount)
{
    struct Case {
        const char* name;
        std::optional<WatchProgressRecord> stored;
        Micros position;
        bool completed;
        bool rewound;
        std::optional<Micros> duration;
        // none: the stored row stays.
        std::optional<std::tuple<Micros, bool, qint64>> written;
    };
    // With a film of 120 minutes, a rewatch at 1 minute is too short to count and one at 70
    // minutes is past half, so both leave the finished row alone. At 5 minutes the rewatch reopens
    // the row with generation 3. A report that finishes at 30 minutes is written although 40 are
    // stored.
    const Micros film = minutes(120);
    const QList<Case> cases = {
        {"new row", std::nullopt, sec(15), false, false, film, std::tuple{sec(15), false, qint64(0)}},
        {"ahead", storedRow(minutes(40), false, film), minutes(41), false, false, film,
         std::tuple{minutes(41), false, qint64(2)}},
        {"behind without a jump", storedRow(minutes(40), false, film), minutes(12), false, false, film, std::nullopt},
        {"jumped back far", storedRow(minutes(40), false, film), minutes(12), false, true, film,
         std::tuple{minutes(12), false, qint64(3)}},
        {"jumped back 20 s", storedRow(minutes(40), false, film), minutes(40) - sec(20), false, true, film,
         std::nullopt},
        {"finished", storedRow(minutes(40), false, film), minutes(30), true, false, film,
         std::tuple{minutes(30), true, qint64(2)}},
        {"rewatch of a minute", storedRow(film, true, film), minutes(1), false, false, film, std::nullopt},
        {"rewatch of five minutes", storedRow(film, true, film), minutes(5), false, false, film,
         std::tuple{minutes(5), false, qint64(3)}},
        {"rewatch past half", storedRow(film, true, film), minutes(70), false, false, film, std::nullopt},
        {"rewatch, duration only stored", storedRow(film, true, film), minutes(5), false, false, std::nullopt,
         std::tuple{minutes(5), false, qint64(3)}},
    };
    for (const Case& c : cases) {
        ProgressWrite write;
        write.key = WatchProgressKey{QStringLiteral("tmdb"), QStringLiteral("movie"), QStringLiteral("603")};
        write.position = c.position;
        write.completed = c.completed;
        write.rewound = c.rewound;
        write.duration = c.duration;
        write.snapshot.title = QStringLiteral("The Matrix");
        const std::optional<WatchProgressRecord> row = mergeWatchProgress(c.stored, write, kNow);
        // Has to stop the test on a mismatch, since the expected tuple is read below without
        // another check.
        ASSERT_EQ(row.has_value(), c.written.has_value()) << c.name;
        if (!row)
            continue;
        EXPECT_EQ(std::tuple(row->position, row->completed, row->generation), *c.written) << c.name;
        EXPECT_EQ(row->syncState, SyncState::pendingUpsert) << c.name;
        EXPECT_EQ(row->updatedAt, kNow) << c.name;
        // The one case that reports no duration has a stored row of film length, so that length
        // must survive the merge.
        EXPECT_EQ(row->duration, c.duration ? c.duration : std::optional<Micros>(film)) << c.name;
        // A source not given keeps the stored one.
        EXPECT_EQ(row->lastSourceId, c.stored ? std::optional<QString>("src-a") : std::nullopt) << c.name;
        // A reopened row must also lose its completion time, not just its completed flag.
        EXPECT_EQ(row->completedAt.has_value(), row->completed) << c.name;
    }
}

// The saver over a real user-data file, with the sync ops it queues.
struct ProgressFixture {
    // The directory is declared first and so destroyed last, after the store that has its file
    // there. The recorder, the sweeper and the saver hold on to the store and therefore follow it.
    TempDir dir;
    FakeClock clock;
    // The store asks for this through a callback, so a test changes profile or signs out by
    // assigning it, without building a new store.
    std::optional<UserDataScope> scope = UserDataScope{QStringLiteral("acc-1"), QStringLiteral("prof-1")};
    QList<SyncOp> ops;
    PlaybackProgressStore store{dir.file(QStringLiteral("ostrel_sync.db")), [this] { return scope; },
                                [this](SyncOp op) {
                                    ops.append(std::move(op));
                                    return test::readyDone();
                                },
                                [] { return std::optional<QString>(QStringLiteral("device-1")); }, clock};
    ProgressRecorder recorder{store};
    FinishedProgressSweeper sweeper{store, recorder};
    PlaybackProgressSaver saver{store, recorder};

    ProgressFixture() { clock.set(kNow); }

    // Waits until the save has ended, so a test can read rows and queued ops straight after a
    // report.
    void report(const PlaybackRequest& request, Micros position, std::optional<Micros> duration, bool done = false)
    {
        test::waitFor(saver.saveWatchProgress(request, position, done, duration, false, QStringLiteral("en")));
    }
};

// Carries no follow-up, so finishing it names no next item.
PlaybackRequest filmRequest()
{
    PlaybackRequest r;
    r.url = QStringLiteral("http://127.0.0.1/film.mkv");
    r.title = QStringLiteral("The Matrix");
    r.sourceId = QStringLiteral("src-a");
    r.progressKey = WatchProgressKey{QStringLiteral("tmdb"), QStringLiteral("movie"), QStringLiteral("603")};
    return r;
}

PlaybackRequest episodePlayback(int season, int episode)
{
    PlaybackRequest r;
    r.url = QStringLiteral("http://127.0.0.1/e.mkv");
    r.title = QStringLiteral("Episode");
    r.progressKey = episodeKey(season, episode);
    // The fixture's recorder is given no finder for next episodes, so this follow-up is what tells
    // it which row to prepare.
    PlaybackFollowUp next;
    next.url = QStringLiteral("http://127.0.0.1/next.mkv");
    next.mediaKind = MediaKind::episode;
    next.progressKey = episodeKey(season, episode + 1);
    r.followUps = {next};
    return r;
}

// A page that listened to the progress and closed is no longer called, nor kept, by later writes.
TEST(ProgressSaving, AClosedListenerIsDroppedAtTheNextWrite)
{
    ProgressFixture f;
    int heardByOpen = 0;
    int heardByClosed = 0;
    QObject open;
    auto closed = std::make_unique<QObject>();
    f.store.addChangeListener(&open, [&] { ++heardByOpen; });
    f.store.addChangeListener(closed.get(), [&] { ++heardByClosed; });
    f.report(filmRequest(), sec(60), minutes(120));
    // One report brings one call to each listener, which makes the counts below exact.
    EXPECT_EQ(heardByOpen, 1);
    EXPECT_EQ(heardByClosed, 1);

    // Destroys the listener's owner without unregistering it; the next write has to notice that by
    // itself.
    closed.reset();
    f.report(filmRequest(), sec(120), minutes(120));
    EXPECT_EQ(heardByOpen, 2);
    EXPECT_EQ(heardByClosed, 1);
    // The entry itself is gone, not merely skipped.
    EXPECT_EQ(f.store.changeListenerCount(), 1);
}

// A playback that stopped before its last report left rows near their end: the sweep marks
// them watched, and leaves the rest.
TEST(ProgressSaving, RowsLeftNearTheirEndAreMarkedWatched)
{
    ProgressFixture f;
    // Writes to the store directly, past the saver, which would mark a position this near the end
    // as watched at once.
    const auto leave = [&f](const WatchProgressKey& key, Micros position) {
        ProgressWrite write;
        write.key = key;
        write.position = position;
        write.duration = minutes(120);
        write.snapshot.title = QStringLiteral("Title");
        test::waitFor(f.store.savePlaybackProgress(write));
    };
    leave(*filmRequest().progressKey, minutes(118));
    leave(episodeKey(1, 3), minutes(117));
    leave(WatchProgressKey{QStringLiteral("tmdb"), QStringLiteral("movie"), QStringLiteral("550"), std::nullopt,
                           std::nullopt},
          minutes(60));
    // Of 120 minutes, the rows at 118 and 117 count as finished and the one at 60 does not, so the
    // sweep reports 2.
    EXPECT_EQ(test::waitFor(f.sweeper.completeFinishedProgress(QStringLiteral("en"))), 2);
    EXPECT_TRUE(test::waitFor(f.store.findProgress(*filmRequest().progressKey))->completed);
    EXPECT_TRUE(test::waitFor(f.store.findProgress(episodeKey(1, 3)))->completed);
    const QList<WatchProgressRecord> left = test::waitFor(f.store.loadContinueWatching());
    // Sweeping S1E3 adds no row for S1E4, so only the half-watched film is left to continue.
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].key.contentId, QStringLiteral("550"));
    // A second sweep finds nothing new: rows already marked are not counted again.
    EXPECT_EQ(test::waitFor(f.sweeper.completeFinishedProgress(QStringLiteral("en"))), 0);
}

// Follows one film through its first reports: a new row needs more than a few seconds of playing,
// then a write stores the row and queues one op for sync.
TEST(ProgressSaving, TheFirstTenSecondsStoreNothingThenRowsAndSyncOps)
{
    ProgressFixture f;
    f.report(filmRequest(), sec(6), minutes(120));
    EXPECT_FALSE(test::waitFor(f.store.findProgress(*filmRequest().progressKey)).has_value());
    // No op is queued either, so other devices do not hear of a start that was not stored.
    EXPECT_TRUE(f.ops.isEmpty());
    f.report(filmRequest(), sec(15), minutes(120));
    const auto row = test::waitFor(f.store.findProgress(*filmRequest().progressKey));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->position, sec(15));
    EXPECT_EQ(row->snapshot.title, QStringLiteral("The Matrix"));
    EXPECT_EQ(row->snapshot.mediaType, QStringLiteral("movie"));
    ASSERT_EQ(f.ops.size(), 1);
    EXPECT_EQ(f.ops[0].kind, SyncEntity::progress);
    // The key text lists its fields by name in alphabetical order; season and episode are left out
    // for a film.
    EXPECT_EQ(f.ops[0].identity.keyText(), QStringLiteral("content_id=603|media_type=movie|provider=tmdb"));
    // The op carries whole seconds, while the row holds microseconds.
    EXPECT_EQ(f.ops[0].data->value("position_seconds").toInteger(), 15);
    EXPECT_EQ(f.ops[0].deviceId, QStringLiteral("device-1"));
    // Now below 10 s again: the row exists, so it is written.
    f.report(filmRequest(), sec(16), minutes(120));
    f.report(filmRequest(), sec(5), minutes(120));
    // The report at 5 s lies behind the stored 16 s and comes without a jump, so the row stays
    // where it was.
    EXPECT_EQ(test::waitFor(f.store.findProgress(*filmRequest().progressKey))->position, sec(16));

    // Signed out: nothing is kept.
    f.scope.reset();
    f.report(filmRequest(), minutes(3), minutes(120));
    f.scope = UserDataScope{QStringLiteral("acc-1"), QStringLiteral("prof-1")};
    // The profile has to be back before the row can be read. It still shows 16 s, so the report at
    // 3 minutes was dropped and not held for later.
    EXPECT_EQ(test::waitFor(f.store.findProgress(*filmRequest().progressKey))->position, sec(16));
}

// Finishes one episode several times under two profiles. What has been recorded must be remembered
// for each profile, or the second profile would get no row or the first would queue its ops again.
TEST(ProgressSaving, AFinishedEpisodeIsRecordedOncePerProfileAndPreparesTheNext)
{
    ProgressFixture f;
    const Micros episode = minutes(45);
    f.report(episodePlayback(1, 1), minutes(20), episode);
    // 44 of 45 minutes is about 98 %, which finishes the episode although the report itself does
    // not say it is done.
    f.report(episodePlayback(1, 1), minutes(44), episode);
    f.report(episodePlayback(1, 1), minutes(44) + sec(12), episode);
    const auto finished = test::waitFor(f.store.findProgress(episodeKey(1, 1)));
    ASSERT_TRUE(finished.has_value());
    EXPECT_TRUE(finished->completed);
    // The later report at 44 minutes 12 s does not move the position of a row that is already
    // finished.
    EXPECT_EQ(finished->position, minutes(44));
    // The next episode waits at 0.
    const auto next = test::waitFor(f.store.findProgress(episodeKey(1, 2)));
    // This row comes from the follow-up of the finished request.
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->position, Micros(0));
    EXPECT_FALSE(next->completed);
    const qsizetype opsAfterFinish = f.ops.size();
    // The next episode resumes at its row; the finished one from the start.
    EXPECT_EQ(test::waitFor(resumePositionFor(&f.store, episodeKey(1, 2))), Micros(0));
    // None means start from the beginning, whereas the 0 above is a stored position.
    EXPECT_EQ(test::waitFor(resumePositionFor(&f.store, episodeKey(1, 1))), std::nullopt);

    // Another profile of the account finishes the same episode: recorded for it too.
    f.scope = UserDataScope{QStringLiteral("acc-1"), QStringLiteral("prof-2")};
    f.report(episodePlayback(1, 1), minutes(44), episode);
    const auto other = test::waitFor(f.store.findProgress(episodeKey(1, 1)));
    ASSERT_TRUE(other.has_value());
    EXPECT_TRUE(other->completed);
    // More ops than before show that the second profile's finish is queued for sync as well, not
    // only stored.
    EXPECT_GT(f.ops.size(), opsAfterFinish);

    // Back on the first profile the episode stays recorded once.
    f.scope = UserDataScope{QStringLiteral("acc-1"), QStringLiteral("prof-1")};
    // The count is taken after the switch, so the comparison covers the repeated report alone.
    const qsizetype before = f.ops.size();
    f.report(episodePlayback(1, 1), minutes(44) + sec(30), episode);
    EXPECT_EQ(f.ops.size(), before);
}

// Uses requests without follow-ups, so the next episode can come only from the series details.
// Finishing S1E8, the last of 8, must prepare S2E1.
TEST(ProgressSaving, TheLastEpisodeOfASeasonPreparesTheFirstOfTheNextFromTheSeriesDetails)
{
    ProgressFixture f;
    ScriptedSeries source;
    source.series.seasons = {{1, {}, 8}, {2, {}, 10}};
    source.season(1, 8);
    source.season(2, 10);
    EpisodeMetadataResolver metadata(source, f.clock);
    EpisodeResolution resolution(metadata, f.clock, {});
    // Replaces the fixture's recorder with one that can look up coordinates, but writes to the
    // same store, so the fixture's reads see its rows.
    ProgressRecorder recorder(f.store, nextCoordinatesFinder(resolution));
    PlaybackProgressSaver saver(f.store, recorder);
    // An untouched next-episode row of an earlier episode goes when a later one is finished.
    PlaybackRequest earlier = episodePlayback(1, 6);
    earlier.followUps.clear();
    // Finishing S1E6 prepares S1E7 at 0, a row that nobody has played.
    test::waitFor(saver.saveWatchProgress(earlier, minutes(44), false, minutes(45), false, "en"));
    ASSERT_TRUE(test::waitFor(f.store.findProgress(episodeKey(1, 7))).has_value());

    PlaybackRequest last = episodePlayback(1, 8);
    last.followUps.clear();
    test::waitFor(saver.saveWatchProgress(last, minutes(44), false, minutes(45), false, "en"));
    EXPECT_TRUE(test::waitFor(f.store.findProgress(episodeKey(1, 8)))->completed);
    // S1E7 was never started and now lies behind the finished S1E8, so its row is removed and not
    // left as an episode to continue.
    EXPECT_FALSE(test::waitFor(f.store.findProgress(episodeKey(1, 7))).has_value());
    const auto next = test::waitFor(f.store.findProgress(episodeKey(2, 1)));
    // The row is for season 2, so the step over the season's end came from the listed episode
    // counts and the details of season 2.
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->position, Micros(0));
}

} // namespace
