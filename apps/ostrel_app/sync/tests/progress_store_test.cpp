// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The watch-progress store's continue-watching operations over a real user-data file: clearing
// a title, starting a film over, taking the server's rows in, and filling poor display data from
// a metadata server on 127.0.0.1.

#include "sync/playback_progress_store.h"

#include "clock/fake_clock.h"
#include "http/http_client.h"
#include "support/fake_http_server.h"
#include "support/ready_task.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"
#include "sync/sync_time.h"
#include "titles/tmdb_proxy_client.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// Runs the watch-progress store on a temporary file with a fake clock, a changeable scope and a
// list that collects the queued ops. Most tests save rows through the fixture, let the store
// clear, restart, merge or enrich them, and then read rows and ops back. The merge rule is also
// tested alone, on plain records without a store. The last test builds its own store so that it
// can change the scope while saves are still running. The clock stands still unless a test
// advances it.
const Micros kNow = *parseSyncTime(QStringLiteral("2026-12-31T20:00:00Z"));
using std::chrono::minutes;

// The store is declared last because it uses the directory, the clock, the scope and the op list.
// It is built after them and destroyed before them.
struct StoreFixture {
    TempDir dir;
    FakeClock clock;
    // Read through a lambda whenever the store asks, so a test changes profile, or signs out with
    // reset(), by assigning here.
    std::optional<UserDataScope> scope = UserDataScope{QStringLiteral("acc-1"), QStringLiteral("prof-1")};
    QList<SyncOp> ops;
    PlaybackProgressStore store{dir.file(QStringLiteral("ostrel_sync.db")), [this] { return scope; },
                                [this](SyncOp op) {
                                    // The op is in the list before the finished task is returned,
                                    // so once a store call is done its ops can be checked.
                                    ops.append(std::move(op));
                                    return test::readyDone();
                                },
                                [] { return std::optional<QString>(QStringLiteral("device-1")); }, clock};

    StoreFixture() { clock.set(kNow); }

    // The content id is that of the series; season and number tell its episodes apart. Clearing or
    // looking up a title can therefore cover several rows.
    static WatchProgressKey episode(const QString& series, int season, int number)
    {
        return {QStringLiteral("tmdb"), QStringLiteral("episode"), series, season, number};
    }
    // A film has neither season nor episode, so its id alone gives one row per provider.
    static WatchProgressKey film(const QString& id)
    {
        return {QStringLiteral("tmdb"), QStringLiteral("movie"), id, std::nullopt, std::nullopt};
    }
    // Does not move the clock: saves made in a row share one update time unless the test advances
    // it between them. The duration is fixed at 120 minutes.
    void save(const WatchProgressKey& key, Micros position, bool completed = false, const QString& title = {})
    {
        ProgressWrite write;
        write.key = key;
        write.position = position;
        write.duration = minutes(120);
        write.completed = completed;
        // Without a title the content id is stored in its place, which is the form that enrichment
        // treats as poor display data.
        write.snapshot.title = title.isEmpty() ? key.contentId : title;
        // The key keeps episode while the snapshot says tv, since the display data describes the
        // series.
        write.snapshot.mediaType = key.mediaType == u"episode" ? QStringLiteral("tv") : key.mediaType;
        test::waitFor(store.savePlaybackProgress(write));
    }
    // Gives each op as its action followed by its identity, in queue order, so one comparison
    // covers what was queued, for which row and in what order.
    QStringList opKeys()
    {
        QStringList keys;
        for (const SyncOp& op : ops)
            keys << enumWireText(op.action) + QLatin1Char(' ') + op.identity.keyText();
        return keys;
    }
};

// Each episode row of a cleared series goes to the server as its own delete: a delete of the
// series alone would leave every episode's row there, to come back at the next pull.
TEST(ProgressStore, ClearingATitleQueuesOneDeletePerRemovedRow)
{
    StoreFixture f;
    // One finished episode, one under way and one of another season: clearing has to take all
    // three, whatever their state.
    f.save(StoreFixture::episode("1399", 1, 1), minutes(50), true);
    f.save(StoreFixture::episode("1399", 1, 2), minutes(20));
    f.save(StoreFixture::episode("1399", 2, 1), minutes(5));
    f.save(StoreFixture::film("603"), minutes(30));
    f.ops.clear();
    EXPECT_TRUE(test::waitFor(f.store.hasWatchProgress("tmdb", "episode", "1399")));

    // Counts the rows removed: season 1 episodes 1 and 2 and season 2 episode 1. The film is not
    // among them.
    EXPECT_EQ(test::waitFor(f.store.clearTitleProgress("tmdb", "episode", "1399")), 3);
    // Rows waiting for their deletion are no progress any more; the film's still is, for this
    // profile only.
    EXPECT_FALSE(test::waitFor(f.store.hasWatchProgress("tmdb", "episode", "1399")));
    EXPECT_TRUE(test::waitFor(f.store.hasWatchProgress("tmdb", "movie", "603")));
    // The same film is asked for under another profile of the account, which must not see it.
    f.scope = UserDataScope{QStringLiteral("acc-1"), QStringLiteral("prof-2")};
    EXPECT_FALSE(test::waitFor(f.store.hasWatchProgress("tmdb", "movie", "603")));
    f.scope = UserDataScope{QStringLiteral("acc-1"), QStringLiteral("prof-1")};
    // The deletes come in order of season, then episode. Each identity lists its parts by name,
    // which is why season_number stands last although it sorts first.
    EXPECT_EQ(
        f.opKeys(),
        (QStringList{"delete content_id=1399|episode_number=1|media_type=episode|provider=tmdb|season_number=1",
                     "delete content_id=1399|episode_number=2|media_type=episode|provider=tmdb|season_number=1",
                     "delete content_id=1399|episode_number=1|media_type=episode|provider=tmdb|season_number=2"}));
    EXPECT_TRUE(test::waitFor(f.store.loadProgressForTitle("tmdb", "episode", "1399")).isEmpty());
    const QList<WatchProgressRecord> left = test::waitFor(f.store.loadContinueWatching());
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].key.contentId, QStringLiteral("603"));

    // Cleared again, or a title without progress: nothing more.
    f.ops.clear();
    EXPECT_EQ(test::waitFor(f.store.clearTitleProgress("tmdb", "episode", "1399")), 0);
    EXPECT_EQ(test::waitFor(f.store.clearTitleProgress("tmdb", "movie", "550")), 0);
    // With no profile at all, 603 reads as having no progress and clearing it removes nothing,
    // although its row is still in the file for prof-1.
    f.scope.reset();
    EXPECT_FALSE(test::waitFor(f.store.hasWatchProgress("tmdb", "movie", "603")));
    EXPECT_EQ(test::waitFor(f.store.clearTitleProgress("tmdb", "movie", "603")), 0);
    EXPECT_TRUE(f.ops.isEmpty());
}

TEST(ProgressStore, AFilmStartsOverAtZeroInANewGeneration)
{
    StoreFixture f;
    // Begins as a finished film, so the restart has a position, a completed mark and a completion
    // time to reset.
    f.save(StoreFixture::film("603"), minutes(118), true);
    f.ops.clear();
    // Separates the restart from the save, so the update time checked below can only come from the
    // restart.
    f.clock.advance(minutes(1));
    EXPECT_TRUE(test::waitFor(f.store.restartFromStart(StoreFixture::film("603"))));
    const std::optional<WatchProgressRecord> row = test::waitFor(f.store.findProgress(StoreFixture::film("603")));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->position, Micros(0));
    EXPECT_FALSE(row->completed);
    EXPECT_FALSE(row->completedAt);
    // The save left generation 0 and the restart raises it to 1. Merging compares generations
    // before positions, so a server row at 118 minutes in generation 0 cannot undo the restart at
    // zero.
    EXPECT_EQ(row->generation, 1);
    EXPECT_EQ(row->updatedAt, f.clock.now());
    EXPECT_EQ(row->duration, minutes(120)) << "what the row knew stays";
    ASSERT_EQ(f.ops.size(), 1);
    EXPECT_EQ(f.ops[0].action, SyncAction::put);
    // The op gives the position in whole seconds, and it must carry data at all for this to be
    // read.
    EXPECT_EQ(f.ops[0].data->value("position_seconds").toInteger(), 0);
    EXPECT_EQ(f.ops[0].data->value("generation").toInteger(), 1);
    // A film without a row cannot be restarted: the answer is false, no row's restart is queued
    // and the op count stays at 1.
    EXPECT_FALSE(test::waitFor(f.store.restartFromStart(StoreFixture::film("550"))));
    EXPECT_EQ(f.ops.size(), 1);
}

// Every record is the same film with its id as title, so cases differ only in generation,
// position, completion and state.
WatchProgressRecord row(qint64 generation, int minute, bool completed, SyncState state)
{
    WatchProgressRecord r;
    r.key = StoreFixture::film("603");
    r.generation = generation;
    r.position = minutes(minute);
    r.duration = minutes(120);
    r.completed = completed;
    r.syncState = state;
    r.snapshot.title = QStringLiteral("603");
    return r;
}

TEST(ProgressStore, TheServersRowMergesByGenerationThenPosition)
{
    using S = SyncState;
    // The higher generation wins outright; within one generation a finished row beats an
    // unfinished one, then the greater position wins. When the local row wins it ends as
    // pendingUpsert even if it was synced, so that the server gets it: a local 50 against the
    // server's 40 stays at 50 and is marked for sending. When the server's row wins, the result is
    // synced.
    const struct {
        const char* name;
        std::optional<WatchProgressRecord> local;
        WatchProgressRecord remote;
        int minuteAfter;
        S stateAfter;
    } cases[] = {
        {"new here", std::nullopt, row(0, 40, false, S::synced), 40, S::synced},
        {"an older generation", row(2, 10, false, S::synced), row(1, 90, false, S::synced), 10, S::pendingUpsert},
        {"a newer generation", row(1, 90, false, S::pendingUpsert), row(2, 10, false, S::synced), 10, S::synced},
        {"unsent and further on", row(0, 50, false, S::pendingUpsert), row(0, 40, false, S::synced), 50,
         S::pendingUpsert},
        {"unsent and finished", row(0, 30, true, S::pendingUpsert), row(0, 40, false, S::synced), 30, S::pendingUpsert},
        {"the server further on", row(0, 30, false, S::synced), row(0, 40, false, S::synced), 40, S::synced},
        {"the server behind", row(0, 50, false, S::synced), row(0, 40, false, S::synced), 50, S::pendingUpsert},
        {"finished here only", row(0, 118, true, S::synced), row(0, 40, false, S::synced), 118, S::pendingUpsert},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WatchProgressRecord merged = mergeProgressRow(c.local, c.remote);
        EXPECT_EQ(merged.position, minutes(c.minuteAfter));
        EXPECT_EQ(merged.syncState, c.stateAfter);
    }
    // The server's copy keeps the better display data and the local last source.
    WatchProgressRecord local = row(0, 10, false, S::synced);
    local.snapshot.title = QStringLiteral("The Matrix");
    local.snapshot.posterUrl = QStringLiteral("https://img.example/m.jpg");
    local.lastSourceId = QStringLiteral("src-a");
    // The server's row wins with generation 1 against 0, but its title is only the id. The local
    // title is therefore kept, and so is the last source, which the server's row does not have.
    const WatchProgressRecord adopted = mergeProgressRow(local, row(1, 20, false, S::synced));
    EXPECT_EQ(adopted.snapshot.title, QStringLiteral("The Matrix"));
    EXPECT_EQ(adopted.lastSourceId, QStringLiteral("src-a"));
}

// The profile's list from the server at its selection: rows it lacks go unless they are unsent
// or changed after it was sent; a row waiting for deletion here stays waiting.
TEST(ProgressStore, TheServersListIsMergedInWithoutLosingUnsentRows)
{
    StoreFixture f;
    f.save(StoreFixture::film("1"), minutes(10)); // unsent
    f.save(StoreFixture::film("2"), minutes(10));
    f.save(StoreFixture::film("3"), minutes(10));
    // Marks films 2 and 3 as pushed. Each key goes with the update time of the row that was sent,
    // and the clock has not moved since the saves, so the present time matches.
    test::waitFor(f.store.settlePushedProgressRows(
        {{StoreFixture::film("2"), f.clock.now()}, {StoreFixture::film("3"), f.clock.now()}}));
    f.save(StoreFixture::film("4"), minutes(10));
    // Leaves film 4 as a row waiting for deletion, not as a missing one.
    test::waitFor(f.store.removeWatchProgress(StoreFixture::film("4")));
    // Taken before the clock moves: films 1 to 4 are no newer than the server's list, and film 5
    // will be one minute newer.
    const Micros sentAt = f.clock.now();
    f.clock.advance(minutes(1));
    f.save(StoreFixture::film("5"), minutes(10));
    // Film 5 is settled too, so being unsent cannot be what saves it. Only its update time after
    // sentAt keeps it when the list lacks it.
    test::waitFor(f.store.settlePushedProgressRows({{StoreFixture::film("5"), f.clock.now()}}));

    // If the merge brought film 4 back, it would be listed with these 70 minutes.
    WatchProgressRecord four = row(0, 70, false, SyncState::synced);
    four.key = StoreFixture::film("4");
    WatchProgressRecord six = row(0, 30, false, SyncState::synced);
    six.key = StoreFixture::film("6");
    // Same generation as the local row but at 60 minutes against 10, so the server's position is
    // taken.
    WatchProgressRecord three = row(0, 60, false, SyncState::synced);
    three.key = StoreFixture::film("3");
    test::waitFor(f.store.mergeServerProgress({three, four, six}, sentAt));

    // Keyed by content id, so the comparison does not depend on the order of the list.
    QMap<QString, int> minutesById;
    for (const WatchProgressRecord& r : test::waitFor(f.store.loadContinueWatching()))
        minutesById.insert(r.key.contentId, int(std::chrono::duration_cast<minutes>(r.position).count()));
    EXPECT_EQ(minutesById, (QMap<QString, int>{{"1", 10}, {"3", 60}, {"5", 10}, {"6", 30}}))
        << "2 went with the server; 4 still waits for its deletion";
}

void routeDetails(FakeHttpServer& server, const QString& path, const QByteArray& details)
{
    // The credits and external ids are empty objects, so the details alone supply the display
    // data.
    server.route("GET", QStringLiteral("/tmdb/") + path, FakeResponse::json(details));
    server.route("GET", QStringLiteral("/tmdb/") + path + QStringLiteral("/credits"), FakeResponse::json("{}"));
    server.route("GET", QStringLiteral("/tmdb/") + path + QStringLiteral("/external_ids"), FakeResponse::json("{}"));
}

// Rows that came with the id as title are filled in from the metadata server, a series' episodes
// from the series details (a film lookup of a series id names another title, or none).
TEST(ProgressStore, PoorSnapshotsAreFilledAndSeriesAreLookedUpAsSeries)
{
    StoreFixture f;
    FakeHttpServer server;
    routeDetails(server, QStringLiteral("tv/1399"),
                 R"({"name": "Game of Thrones", "overview": "Winter.", "poster_path": "/g.jpg"})");
    // The film with the series' id is answered as well, so a lookup of the wrong kind would
    // succeed and show up as the wrong title and as a request in the count.
    routeDetails(server, QStringLiteral("movie/1399"), R"({"title": "Not a series", "poster_path": "/x.jpg"})");
    routeDetails(server, QStringLiteral("movie/603"), R"({"title": "The Matrix", "backdrop_path": "/m.jpg"})");
    RecordingReporter reporter;
    auto client = std::make_shared<TmdbProxyClient>(std::make_shared<HttpClient>(),
                                                    QString::fromLatin1(server.origin()), reporter);
    // Two episodes of one series: a single lookup has to fill both rows.
    f.save(StoreFixture::episode("1399", 1, 2), minutes(20));
    f.save(StoreFixture::episode("1399", 1, 3), minutes(2));
    f.save(StoreFixture::film("603"), minutes(30));
    f.save(StoreFixture::film("550"), minutes(118), true); // watched: left as it is
    f.ops.clear();
    // Remembered before the clock moves on five minutes, so an enrichment that touched the update
    // time would be noticed.
    const Micros written = f.clock.now();
    f.clock.advance(minutes(5));

    QList<WatchProgressRecord> listed = test::waitFor(f.store.loadContinueWatching());
    listed += listed; // a title once per run
    test::waitFor(f.store.enrichProgressSnapshots(listed, client, OstrelLocale::en));

    for (int episode : {2, 3}) {
        const auto stored = test::waitFor(f.store.findProgress(StoreFixture::episode("1399", 1, episode)));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->snapshot.title, QStringLiteral("Game of Thrones"));
        EXPECT_EQ(stored->snapshot.mediaType, QStringLiteral("tv"));
        EXPECT_EQ(stored->updatedAt, written) << "the display data alone changes";
        // The rows were unsent before and stay so: filling in display data neither settles a row
        // nor queues an op for it.
        EXPECT_EQ(stored->syncState, SyncState::pendingUpsert);
    }
    EXPECT_EQ(test::waitFor(f.store.findProgress(StoreFixture::film("603")))->snapshot.title,
              QStringLiteral("The Matrix"));
    // The film's id is still its title, so being finished is what kept it from being looked up.
    EXPECT_EQ(test::waitFor(f.store.findProgress(StoreFixture::film("550")))->snapshot.title, QStringLiteral("550"));
    EXPECT_EQ(server.requestCount(QStringLiteral("/tmdb/tv/1399")), 1);
    EXPECT_EQ(server.requestCount(QStringLiteral("/tmdb/movie/1399")), 0);
    EXPECT_EQ(server.requestCount(QStringLiteral("/tmdb/movie/550")), 0);
    EXPECT_TRUE(f.ops.isEmpty()) << "nothing is queued for display data";
}

} // namespace

// A player's last report is on its way when the profile changes, the account signs out, or the
// app's state goes with its clock: the save belongs to the profile it was made for, so it
// writes nothing for another, queues nothing, and no longer reads the clock of an owner gone.
TEST(ProgressStore, ASaveOnItsWayWhenTheScopeChangesWritesNothing)
{
    // Counts every read of the time and still returns the fake one. The counter is mutable because
    // now() is const.
    struct ReadCountingClock : FakeClock {
        Micros now() const override
        {
            ++reads;
            return FakeClock::now();
        }
        mutable int reads = 0;
    };
    const UserDataScope first{QStringLiteral("acc-1"), QStringLiteral("prof-1")};
    const UserDataScope second{QStringLiteral("acc-1"), QStringLiteral("prof-2")};
    struct Case {
        const char* name;
        std::optional<UserDataScope> after;
        // Two saves asked back to back: the second waits for the first one's turn.
        int saves;
    };
    const QList<Case> cases = {
        {"another profile chosen", second, 1},
        {"another profile chosen, the second save waiting", second, 2},
        // The app's state gone reads as signed out to its stores.
        {"signed out, or the owner gone", std::nullopt, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a directory and store of its own, so rows from one case cannot be found in
        // the next.
        TempDir dir;
        ReadCountingClock clock;
        clock.set(kNow);
        // The store's lambda refers to this variable, so changing it also reaches saves that have
        // already begun.
        std::optional<UserDataScope> scope = first;
        QList<SyncOp> ops;
        PlaybackProgressStore store{dir.file(QStringLiteral("ostrel_sync.db")), [&scope] { return scope; },
                                    [&ops](SyncOp op) {
                                        ops.append(std::move(op));
                                        return test::readyDone();
                                    },
                                    [] { return std::optional<QString>(QStringLiteral("device-1")); }, clock};
        // Holds the saves that have been started but not waited for. QCoro tasks start running
        // when they are called, so the work is under way before the scope changes.
        std::vector<QCoro::Task<void>> saving;
        for (int i = 0; i < c.saves; ++i) {
            ProgressWrite write;
            // Films 600 and 601, so two saves would leave two separate rows and neither could hide
            // the other.
            write.key = StoreFixture::film(QString::number(600 + i));
            write.position = minutes(30);
            write.duration = minutes(120);
            write.snapshot.title = QStringLiteral("Red Over Blue");
            saving.push_back(store.savePlaybackProgress(write));
        }
        // Before the first save's row is read back from its file.
        scope = c.after;
        // Counted after the change of scope: reads made while the saves were starting are allowed,
        // later ones are not.
        const int readsBefore = clock.reads;
        // Waiting takes over the task, so each one is moved out of the vector and must not be used
        // again.
        for (QCoro::Task<void>& task : saving)
            test::waitFor(std::move(task));
        EXPECT_EQ(clock.reads, readsBefore);
        EXPECT_TRUE(ops.isEmpty()) << ops.size();
        // Looks in both profiles, since a late save could have landed either in the one it was
        // made for or in the one chosen afterwards. The scope has to be set for each lookup
        // because the store reads only the current profile.
        for (const UserDataScope& profile : {first, second}) {
            scope = profile;
            for (int i = 0; i < c.saves; ++i)
                EXPECT_FALSE(test::waitFor(store.findProgress(StoreFixture::film(QString::number(600 + i)))))
                    << profile.profileId.toStdString() << " film " << i;
        }
    }
}
