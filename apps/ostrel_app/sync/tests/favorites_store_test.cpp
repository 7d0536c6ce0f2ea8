// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The favourites store over a real user-data file: toggles keep their sync state through
// offline use, each queues its op, nothing is read or written without a profile, and poor
// display data is filled from a metadata server on 127.0.0.1.
#include "sync/favorites_store.h"

#include "clock/fake_clock.h"
#include "http/http_client.h"
#include "sqlite/database.h"
#include "support/fake_http_server.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"
#include "sync/sync_time.h"
#include "titles/tmdb_proxy_client.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// Runs the favourites store on a SQLite file in a temporary directory, with a fake clock, a scope
// the test can change and a queue callback that only appends to a list. The fixture's helpers wait
// for each store task to finish, so tests read as plain sequences of steps. Results are checked
// from several sides: the rows the store returns, the ops it queued and what a second connection
// finds in the file. Time moves only when a toggle advances the clock, which is why expected times
// can be compared exactly.
const Micros kStart = *parseSyncTime(QStringLiteral("2026-12-31T20:00:00Z"));

// The op is taken by value so that the coroutine frame owns it. The list is only pointed to and
// has to outlive the task.
QCoro::Task<void> recordOp(QList<SyncOp>* ops, SyncOp op)
{
    ops->append(std::move(op));
    co_return;
}

// Member order matters here: the store comes last because it is built from the path, the clock and
// lambdas over the other members. It is therefore also destroyed first, while the clock, the list
// and the directory still exist.
struct FavouritesFixture {
    TempDir dir;
    FakeClock clock;
    QString path = dir.file(QStringLiteral("ostrel_sync.db"));
    // The store asks for this through a lambda, so assigning a new value changes the profile for
    // later calls without building a new store.
    std::optional<UserDataScope> ids = UserDataScope{QStringLiteral("acc-1"), QStringLiteral("prof-1")};
    QList<SyncOp> ops;
    FavoritesStore store{path, [this] { return ids; }, [this](SyncOp op) { return recordOp(&ops, std::move(op)); },
                         [] { return std::optional<QString>(QStringLiteral("device-1")); }, clock};

    // This body runs after all members are built, so the store is constructed before the clock is
    // set. Times written by the tests start from kStart.
    FavouritesFixture() { clock.set(kStart); }

    // Overview and rating stay unset, so a test that expects them has to get them from somewhere
    // else.
    ContentSnapshot matrix() const
    {
        ContentSnapshot s;
        s.title = QStringLiteral("The Matrix");
        s.posterUrl = QStringLiteral("https://img.example/m.jpg");
        s.year = QStringLiteral("1999");
        return s;
    }
    // Builds an unsent tmdb film stamped with the present fake time. Remote id, creation time and
    // push time are left unset, and tests override what they need.
    FavoriteRecord record(const QString& contentId) const
    {
        FavoriteRecord r;
        r.provider = QStringLiteral("tmdb");
        r.mediaType = QStringLiteral("movie");
        r.contentId = contentId;
        r.updatedAt = clock.now();
        r.syncState = SyncState::pendingUpsert;
        r.snapshot = matrix();
        return r;
    }
    // Moves the clock one minute before toggling, so each toggle has its own update time: 20:01
    // for the first, 20:02 for the second. The order of the list relies on that. The record says
    // pendingUpsert every time, so it is the store that turns a toggle into a removal.
    void toggle(const QString& contentId)
    {
        clock.advance(Micros(60'000'000));
        test::waitFor(store.toggleFavoriteRow(record(contentId)));
    }
    // Looks under provider tmdb and type movie only, so rows of another kind need findFavorite
    // directly. A row waiting for its deletion is still found.
    std::optional<FavoriteRecord> row(const QString& contentId)
    {
        return test::waitFor(store.findFavorite(QStringLiteral("tmdb"), QStringLiteral("movie"), contentId));
    }
    // Unlike row(), this is false for a favourite whose deletion is still pending.
    bool isFavourite(const QString& contentId)
    {
        return test::waitFor(store.isFavorite(contentId, QStringLiteral("movie"), QStringLiteral("tmdb")));
    }
    // Keeps the store's own order, so callers can check the sorting as well as the content.
    QStringList listed()
    {
        QStringList listed;
        for (const FavoriteRecord& r : test::waitFor(store.loadFavorites()))
            listed << r.contentId;
        return listed;
    }
    // What another connection finds in the file.
    qint64 rowCount()
    {
        // Before the store has written anything there may be no file; that counts as zero rows and
        // no connection is opened.
        if (!QFile::exists(path))
            return 0;
        Database db = Database::open(path);
        // There is no filter on account, profile or sync state, so pending deletions and rows of
        // other profiles are counted too.
        return db.queryValue<qint64>("SELECT COUNT(*) FROM favorites").value_or(0);
    }
};

// The first toggle creates the row, which is then rewritten as one the server knows. The loop
// takes it out, puts it back and takes it out again, checking row, list and queued op after each
// toggle.
TEST(FavoritesStore, OnOffOnRevivesTheSameRowAndQueuesOneOpPerToggle)
{
    FavouritesFixture f;
    // A favourite the server already has: its remote id and creation time must survive.
    f.toggle(QStringLiteral("603"));
    {
        // The braces end this second connection's life before the store is toggled again.
        Database db = Database::open(f.path);
        // Starts from the stored row rather than a fresh record, so that only the fields set below
        // differ from what the store wrote.
        FavoriteRecord synced = *f.row(QStringLiteral("603"));
        synced.remoteId = QStringLiteral("srv-9");
        synced.createdAt = kStart;
        synced.syncState = SyncState::synced;
        // One millisecond after the creation time, so that mixing up the two fields would show.
        synced.lastPushedAt = kStart + Micros(1000);
        favoriteToRow(db, synced, QStringLiteral("acc-1"), QStringLiteral("prof-1"));
    }
    // Drops the op of the creating toggle, so the count of 3 at the end covers the loop alone.
    f.ops.clear();

    // The row starts as synced, so the states run from synced to pendingDelete, then
    // pendingUpsert, then pendingDelete again.
    struct Step {
        SyncState state;
        bool favourite;
        SyncAction queued;
    } const steps[] = {
        {SyncState::pendingDelete, false, SyncAction::delete_},
        {SyncState::pendingUpsert, true, SyncAction::put},
        {SyncState::pendingDelete, false, SyncAction::delete_},
    };
    for (const Step& step : steps) {
        // The creating toggle was at 20:01, so these three run at 20:02, 20:03 and 20:04. The
        // row's update time and the op's creation time must both match.
        f.toggle(QStringLiteral("603"));
        SCOPED_TRACE(enumName(step.state).toStdString());
        const std::optional<FavoriteRecord> row = f.row(QStringLiteral("603"));
        ASSERT_TRUE(row) << "a removal stays as a row until the server has it";
        EXPECT_EQ(row->syncState, step.state);
        EXPECT_EQ(row->updatedAt, f.clock.now());
        EXPECT_EQ(row->remoteId, QStringLiteral("srv-9"));
        EXPECT_EQ(row->createdAt, kStart);
        // A toggle is no push, so the last push time has to stay as it was.
        EXPECT_EQ(row->lastPushedAt, kStart + Micros(1000));
        EXPECT_EQ(row->snapshot, f.matrix());
        EXPECT_EQ(f.isFavourite(QStringLiteral("603")), step.favourite);
        EXPECT_EQ(f.listed(), step.favourite ? QStringList{"603"} : QStringList{});
        // last() needs a non-empty list, so the test stops here if nothing was queued.
        ASSERT_FALSE(f.ops.isEmpty());
        const SyncOp& op = f.ops.last();
        EXPECT_EQ(op.kind, SyncEntity::favorite);
        EXPECT_EQ(op.action, step.queued);
        // The key is made of the identity parts in order of their names and leaves the action out.
        // A put and a delete of the same favourite therefore share it.
        EXPECT_EQ(op.coalesceKey(), QStringLiteral("favorite|content_id=603|media_type=movie|provider=tmdb"));
        // Even a put carries no data: the identity is all that is queued for a favourite.
        EXPECT_EQ(op.data, std::nullopt);
        EXPECT_EQ(op.createdAt, f.clock.now());
        EXPECT_EQ(op.deviceId, QStringLiteral("device-1"));
        EXPECT_EQ(op.opId.size(), 32);
    }
    EXPECT_EQ(f.ops.size(), 3);
    // The coalesce key is the same for these two ops, so the id is what tells them apart.
    EXPECT_NE(f.ops[0].opId, f.ops[1].opId);
    // Four toggles in all have left one row, so putting the favourite back reused the row instead
    // of adding another.
    EXPECT_EQ(f.rowCount(), 1);
    EXPECT_EQ(test::waitFor(f.store.loadAllFavorites()).size(), 1) << "the pending deletion, for the sync";
}

TEST(FavoritesStore, ListenersGetTheListAndEveryChangeOfIt)
{
    FavouritesFixture f;
    // This row exists before anyone listens, so the first delivery has to be the present list and
    // not a change.
    f.toggle(QStringLiteral("11"));
    QList<QStringList> seen;
    const Stream<QList<FavoriteRecord>> changes = f.store.favoritesChanges();
    // The receiving end is put together by hand. Its deliver function is set before listen() is
    // called, so that the first list is not missed.
    auto state = std::make_shared<ostrel::detail::SinkState<QList<FavoriteRecord>>>();
    // A value without data is recorded as an empty list, which would not match the expected
    // sequence below.
    state->deliver = [&seen](AsyncValue<QList<FavoriteRecord>> value) {
        QStringList ids;
        for (const FavoriteRecord& r : value.dataValue().value_or(QList<FavoriteRecord>()))
            ids << r.contentId;
        seen.append(ids);
    };
    const auto cancel = changes.listen(StreamSink<QList<FavoriteRecord>>(state));
    // The first list may arrive later than the call to listen(). Toggling before it is there could
    // leave the list with 11 alone unseen.
    ASSERT_TRUE(test::spinUntil([&] { return seen.size() == 1; }));
    f.toggle(QStringLiteral("12"));
    f.toggle(QStringLiteral("11"));
    // 11 was added at 20:01 and 12 at 20:02, so 12 comes first; taking 11 out at 20:03 leaves 12.
    // There is no extra wait, so each list must have been delivered by the time its toggle is
    // done.
    EXPECT_EQ(seen, (QList<QStringList>{{"11"}, {"12", "11"}, {"12"}})) << "newest change first";
    cancel();
    f.toggle(QStringLiteral("13"));
    // The toggle of 13 changes the list after cancel(), and the count must not grow with it.
    EXPECT_EQ(seen.size(), 3);
}

TEST(FavoritesStore, WithoutAProfileNothingIsReadOrWritten)
{
    // An id made only of spaces counts like a missing one, and either half of the scope being
    // blank is enough to stop the store.
    struct Case {
        const char* name;
        std::optional<UserDataScope> ids;
    } const cases[] = {
        {"signed out", std::nullopt},
        {"no profile chosen", UserDataScope{QStringLiteral("acc-1"), QString()}},
        {"blank profile id", UserDataScope{QStringLiteral("acc-1"), QStringLiteral("  ")}},
        {"blank account id", UserDataScope{QStringLiteral(" "), QStringLiteral("prof-1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so each begins with its own file holding a single row.
        FavouritesFixture f;
        f.toggle(QStringLiteral("603")); // a row of the real profile, to be left alone
        f.ops.clear();
        f.ids = c.ids;
        // If the store still used the old profile, 603 would turn into a pending deletion and 604
        // would become a second row.
        f.toggle(QStringLiteral("603"));
        f.toggle(QStringLiteral("604"));
        EXPECT_TRUE(f.ops.isEmpty());
        EXPECT_FALSE(f.row(QStringLiteral("603")));
        EXPECT_FALSE(f.isFavourite(QStringLiteral("603")));
        EXPECT_TRUE(f.listed().isEmpty());
        EXPECT_TRUE(test::waitFor(f.store.loadAllFavorites()).isEmpty());
        // Counted through a separate connection, because the store itself shows nothing under this
        // scope.
        EXPECT_EQ(f.rowCount(), 1);
        // Going back to the real profile shows that 603 was not merely hidden: it is still
        // pendingUpsert, so the toggle made without a profile did not reach it.
        f.ids = UserDataScope{QStringLiteral("acc-1"), QStringLiteral("prof-1")};
        EXPECT_EQ(f.row(QStringLiteral("603"))->syncState, SyncState::pendingUpsert);
    }
}

TEST(FavoritesStore, AnOlderFileGainsTheScopeColumnsAndStoredTextsReadSafely)
{
    FavouritesFixture f;
    {
        // A favourites table of a build that kept neither scope nor push time.
        Database db = Database::open(f.path);
        // A plain CREATE TABLE fails when the table exists, so this relies on the store not having
        // made its own yet. The toggle below is then the store's first work on the file and meets
        // this older table.
        db.exec("CREATE TABLE favorites (provider TEXT NOT NULL, media_type TEXT NOT NULL, content_id TEXT NOT NULL, "
                "remote_id TEXT, created_at TEXT, updated_at TEXT NOT NULL, sync_state TEXT NOT NULL, "
                "snapshot_title TEXT NOT NULL, snapshot_overview TEXT, snapshot_poster TEXT, snapshot_backdrop TEXT, "
                "snapshot_rating REAL, snapshot_year TEXT, snapshot_provider TEXT NOT NULL, "
                "snapshot_media_type TEXT NOT NULL, PRIMARY KEY (provider, media_type, content_id))");
        // Both time columns hold text that cannot be parsed. The rating is written as the integer
        // 7, which the REAL column turns into 7.0.
        db.exec("INSERT INTO favorites VALUES ('tmdb', 'movie', 'old', NULL, 'soon', 'not a time', 'synced', 'Old', "
                "NULL, NULL, NULL, 7, NULL, 'tmdb', 'movie')");
    }
    // This has to come before the UPDATE, because account_id and profile_id do not exist until the
    // store has upgraded the table.
    f.toggle(QStringLiteral("603"));
    Database db = Database::open(f.path);
    // The old row was inserted without a scope, so it is given this profile's by hand; otherwise
    // lookups for the profile would not find it.
    db.exec("UPDATE favorites SET account_id = 'acc-1', profile_id = 'prof-1' WHERE content_id = 'old'");
    const std::optional<FavoriteRecord> old = f.row(QStringLiteral("old"));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->updatedAt, kSyncEpoch) << "an unreadable update time";
    // The creation time is optional and so reads as none, whereas the update time must have a
    // value and falls back to the epoch.
    EXPECT_EQ(old->createdAt, std::nullopt);
    EXPECT_EQ(old->lastPushedAt, std::nullopt);
    EXPECT_EQ(old->snapshot.rating, 7.0);
    QStringList listed = f.listed();
    // Sorted so that the check is about which rows are listed, not about how the row with the
    // unreadable time is ordered.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"603", "old"}));
}

// Film details as the metadata server answers them; the credits are required, the ids not.
void routeDetails(FakeHttpServer& server, const QString& path, const QByteArray& details)
{
    // Credits and external ids answer with an empty object, so whatever a snapshot gains comes
    // from the details passed in.
    server.route("GET", QStringLiteral("/tmdb/") + path, FakeResponse::json(details));
    server.route("GET", QStringLiteral("/tmdb/") + path + QStringLiteral("/credits"), FakeResponse::json("{}"));
    server.route("GET", QStringLiteral("/tmdb/") + path + QStringLiteral("/external_ids"), FakeResponse::json("{}"));
}

// Writes one row per case straight into the file, runs a single enrichment over all of them, then
// compares the stored rows and the number of requests the server saw.
TEST(FavoritesStore, PoorSnapshotsAreFilledFromTheFilmDetailsOnce)
{
    FavouritesFixture f;
    FakeHttpServer server;
    routeDetails(server, QStringLiteral("movie/603"),
                 R"({"title": "Matrix", "overview": "Neo.", "poster_path": "/m.jpg", "backdrop_path": "/b.jpg",
                     "vote_average": 8.2})");
    routeDetails(server, QStringLiteral("tv/1399"), R"({"name": "Game of Thrones", "poster_path": "/g.jpg"})");
    routeDetails(server, QStringLiteral("tv/1400"), R"({"name": "Seinfeld", "backdrop_path": "/s.jpg"})");
    // This lookup fails with HTTP 404, and the row must come out of it unchanged.
    server.route("GET", QStringLiteral("/tmdb/movie/404"), FakeResponse::json(R"({"status_code": 34})", 404));
    RecordingReporter reporter;
    auto client = std::make_shared<TmdbProxyClient>(std::make_shared<HttpClient>(),
                                                    QString::fromLatin1(server.origin()), reporter);

    // A row is looked up when its title is empty or equal to its id, or when it has no poster.
    // Seinfeld has a title but no poster, so it is asked for; Fight Club has both, so it is not.
    // Live channels are never looked up.
    struct Case {
        const char* name;
        QString mediaType;
        QString contentId;
        QString title; // as stored
        std::optional<QString> poster;
        QString titleAfter;
        QString mediaTypeAfter;
        const char* path; // asked of the server, or none
    } const cases[] = {
        {"the id as title", "movie", "603", "603", std::nullopt, "Matrix", "movie", "/tmdb/movie/603"},
        {"a series without a title", "tv", "1399", "", std::nullopt, "Game of Thrones", "tv", "/tmdb/tv/1399"},
        {"an episode's series", "episode", "1400", "Seinfeld", std::nullopt, "Seinfeld", "tv", "/tmdb/tv/1400"},
        {"a full snapshot", "movie", "550", "Fight Club", QStringLiteral("/f.jpg"), "Fight Club", "movie", nullptr},
        {"a live channel", "live", "a:1", "", std::nullopt, "", "live", nullptr},
        {"a failed lookup", "movie", "404", "404", std::nullopt, "404", "movie", "/tmdb/movie/404"},
        {"taken out, not yet pushed", "movie", "605", "605", std::nullopt, "605", "movie", nullptr},
    };
    Database db = Database::open(f.path);
    test::waitFor(f.store.loadFavorites()); // the table
    QList<FavoriteRecord> listed;
    for (const Case& c : cases) {
        FavoriteRecord r = f.record(c.contentId);
        r.mediaType = c.mediaType;
        r.provider = c.mediaType == QLatin1String("live") ? QStringLiteral("live") : QStringLiteral("tmdb");
        r.snapshot = ContentSnapshot{};
        r.snapshot.title = c.title;
        // Starts equal to the row's own type. Only this copy may change: the episode case ends
        // with tv here while its row is still keyed as episode.
        r.snapshot.mediaType = c.mediaType;
        r.snapshot.posterUrl = c.poster;
        // No server answer contains a year, so this shows that filling a snapshot keeps what the
        // answer lacks.
        r.snapshot.year = QStringLiteral("1999");
        // The row of 605 has its id as title and would otherwise qualify, so the pending deletion
        // is the only thing that keeps it from being looked up.
        r.syncState =
            QLatin1String(c.name) == "taken out, not yet pushed" ? SyncState::pendingDelete : SyncState::synced;
        // Writing past the store lets each row have the state its case needs and queues no op.
        favoriteToRow(db, r, QStringLiteral("acc-1"), QStringLiteral("prof-1"));
        listed << r << r; // twice: still one lookup
    }

    test::waitFor(f.store.enrichFavoriteSnapshots(listed, client, OstrelLocale::fr));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString provider = c.mediaType == QLatin1String("live") ? QStringLiteral("live") : QStringLiteral("tmdb");
        // Looked up by the original type, so this also proves that the row's key did not move from
        // episode to tv.
        const std::optional<FavoriteRecord> row =
            test::waitFor(f.store.findFavorite(provider, c.mediaType, c.contentId));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->snapshot.title, c.titleAfter);
        EXPECT_EQ(row->snapshot.mediaType, c.mediaTypeAfter);
        EXPECT_EQ(row->snapshot.year, QStringLiteral("1999"));
        EXPECT_EQ(row->updatedAt, f.clock.now()) << "the snapshot alone changes";
        if (c.path)
            EXPECT_EQ(server.requestCount(QString::fromLatin1(c.path)), 1);
    }
    const FavoriteRecord matrix = *test::waitFor(f.store.findFavorite("tmdb", "movie", "603"));
    EXPECT_EQ(matrix.snapshot.overview, QStringLiteral("Neo."));
    EXPECT_EQ(matrix.snapshot.rating, 8.2);
    // The server gives only the path of the image, so just the end of the stored address is
    // compared.
    EXPECT_TRUE(matrix.snapshot.posterUrl && matrix.snapshot.posterUrl->endsWith(QStringLiteral("/m.jpg")));
    EXPECT_EQ(matrix.syncState, SyncState::synced);
    // Counts cannot be negative, so a sum of zero means that none of the three was asked for.
    EXPECT_EQ(server.requestCount(QStringLiteral("/tmdb/movie/550")) +
                  server.requestCount(QStringLiteral("/tmdb/live/a:1")) +
                  server.requestCount(QStringLiteral("/tmdb/movie/605")),
              0);
    // The details and credits requests must carry the language of the locale passed in, here fr as
    // fr-FR. Requests for external ids are exempt.
    for (const RecordedRequest& request : server.requests())
        if (!request.path.endsWith(QStringLiteral("/external_ids")))
            EXPECT_EQ(request.queryValue(QStringLiteral("language")), QStringLiteral("fr-FR"))
                << qPrintable(request.path);
    EXPECT_TRUE(f.ops.isEmpty()) << "nothing to sync";
}

TEST(FavoritesStoreReplace, TheServersListReplacesTheProfilesRowsButKeepsUnsentChangesAndOtherProfiles)
{
    FavouritesFixture f;
    // An unsent local add, and a row the server has since dropped.
    f.toggle(QStringLiteral("movie:1"));
    FavoriteRecord dropped = f.record(QStringLiteral("movie:2"));
    dropped.syncState = SyncState::synced;
    FavoriteRecord server3 = f.record(QStringLiteral("movie:3"));
    // Deliberately not synced: the store has to mark a row from the server's list as synced
    // whatever state the record carries.
    server3.syncState = SyncState::pendingUpsert;
    FavoriteRecord server1 = f.record(QStringLiteral("movie:1"));
    // Differs from the local title, so the check below can tell which of the two copies was kept.
    server1.snapshot.title = QStringLiteral("Server title");
    // The first replacement brings in movie:2 as a synced row. movie:1 is not in this list and
    // stays only because it is unsent.
    test::waitFor(f.store.replaceProfileFavorites({dropped}));
    // Another profile's rows are left alone.
    f.ids = UserDataScope{QStringLiteral("acc-1"), QStringLiteral("prof-2")};
    f.toggle(QStringLiteral("movie:9"));
    f.ids = UserDataScope{QStringLiteral("acc-1"), QStringLiteral("prof-1")};

    // movie:2 is synced and absent from the list, so it goes, and movie:3 is new. movie:1 is in
    // the list, but its unsent local copy wins.
    test::waitFor(f.store.replaceProfileFavorites({server1, server3}));

    EXPECT_FALSE(f.row(QStringLiteral("movie:2")));
    ASSERT_TRUE(f.row(QStringLiteral("movie:3")));
    EXPECT_EQ(f.row(QStringLiteral("movie:3"))->syncState, SyncState::synced);
    ASSERT_TRUE(f.row(QStringLiteral("movie:1")));
    EXPECT_EQ(f.row(QStringLiteral("movie:1"))->syncState, SyncState::pendingUpsert);
    EXPECT_EQ(f.row(QStringLiteral("movie:1"))->snapshot.title, QStringLiteral("The Matrix"));
    f.ids = UserDataScope{QStringLiteral("acc-1"), QStringLiteral("prof-2")};
    EXPECT_TRUE(f.row(QStringLiteral("movie:9")));

    // The sign-out wipe takes every profile of the account.
    test::waitFor(f.store.deleteAccountFavorites(QStringLiteral("acc-1")));
    // The scope is still prof-2 here and is then switched back, so the wipe is checked in both
    // profiles. Both rows were found earlier in the test, so it is the wipe that removed them.
    EXPECT_FALSE(f.row(QStringLiteral("movie:9")));
    f.ids = UserDataScope{QStringLiteral("acc-1"), QStringLiteral("prof-1")};
    EXPECT_FALSE(f.row(QStringLiteral("movie:3")));
}

// The server keeps no display data for an identity-only favourite: a snapshot without its own
// title leaves the stored title and poster, one with a title of its own replaces them.
TEST(FavoritesStoreReplace, SyncedRowsKeepTheirDisplayDataWhenTheServersRecordHasNone)
{
    FavouritesFixture f;
    FavoriteRecord stored = f.record(QStringLiteral("603"));
    stored.syncState = SyncState::synced;
    FavoriteRecord other = f.record(QStringLiteral("604"));
    other.syncState = SyncState::synced;
    FavoriteRecord blank = f.record(QStringLiteral("605"));
    blank.syncState = SyncState::synced;
    // The table starts with no rows, so this stores all three with the full display data of
    // matrix().
    test::waitFor(f.store.replaceProfileFavorites({stored, other, blank}));

    // A title equal to the content id does not count as a title of its own, just like the empty
    // one of 605 below.
    FavoriteRecord byId = f.record(QStringLiteral("603"));
    byId.snapshot = ContentSnapshot{};
    byId.snapshot.title = QStringLiteral("603");
    // Has a title but no poster. The snapshot is replaced as a whole, so the stored poster goes
    // too and is not mixed with the new title.
    FavoriteRecord titled = f.record(QStringLiteral("604"));
    titled.snapshot = ContentSnapshot{};
    titled.snapshot.title = QStringLiteral("Renamed");
    FavoriteRecord empty = f.record(QStringLiteral("605"));
    empty.snapshot = ContentSnapshot{};
    test::waitFor(f.store.replaceProfileFavorites({byId, titled, empty}));

    struct Case {
        QString contentId;
        QString title;
        std::optional<QString> poster;
    };
    for (const Case& expected :
         {Case{"603", "The Matrix", QStringLiteral("https://img.example/m.jpg")}, Case{"604", "Renamed", std::nullopt},
          Case{"605", "The Matrix", QStringLiteral("https://img.example/m.jpg")}}) {
        const std::optional<FavoriteRecord> row = f.row(expected.contentId);
        ASSERT_TRUE(row) << qPrintable(expected.contentId);
        EXPECT_EQ(row->snapshot.title, expected.title) << qPrintable(expected.contentId);
        EXPECT_EQ(row->snapshot.posterUrl, expected.poster) << qPrintable(expected.contentId);
        EXPECT_EQ(row->syncState, SyncState::synced);
    }
}

} // namespace
