// The favourites store over a real user-data file: toggles keep their sync state through
// offline use, each queues its op, and nothing is read or written without a profile.
#include "sync/favorites_store.h"

#include "clock/fake_clock.h"
#include "sqlite/database.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"
#include "sync/sync_time.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

const Micros kStart = *parseSyncTime(QStringLiteral("2026-12-31T20:00:00Z"));

QCoro::Task<void> recordOp(QList<SyncOp>* ops, SyncOp op)
{
    ops->append(std::move(op));
    co_return;
}

struct FavouritesFixture {
    TempDir dir;
    FakeClock clock;
    QString path = dir.file(QStringLiteral("ostrel_sync.db"));
    std::optional<UserDataScope> ids = UserDataScope{QStringLiteral("acc-1"), QStringLiteral("prof-1")};
    QList<SyncOp> ops;
    FavoritesStore store{path, [this] { return ids; }, [this](SyncOp op) { return recordOp(&ops, std::move(op)); },
                         [] { return std::optional<QString>(QStringLiteral("device-1")); }, clock};

    FavouritesFixture() { clock.set(kStart); }

    ContentSnapshot matrix() const
    {
        ContentSnapshot s;
        s.title = QStringLiteral("The Matrix");
        s.posterUrl = QStringLiteral("https://img.example/m.jpg");
        s.year = QStringLiteral("1999");
        return s;
    }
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
    void toggle(const QString& contentId)
    {
        clock.advance(Micros(60'000'000));
        test::waitFor(store.toggleFavoriteRow(record(contentId)));
    }
    std::optional<FavoriteRecord> row(const QString& contentId)
    {
        return test::waitFor(store.findFavorite(QStringLiteral("tmdb"), QStringLiteral("movie"), contentId));
    }
    bool isFavourite(const QString& contentId)
    {
        return test::waitFor(store.isFavorite(contentId, QStringLiteral("movie"), QStringLiteral("tmdb")));
    }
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
        if (!QFile::exists(path))
            return 0;
        Database db = Database::open(path);
        return db.queryValue<qint64>("SELECT COUNT(*) FROM favorites").value_or(0);
    }
};

TEST(FavoritesStore, OnOffOnRevivesTheSameRowAndQueuesOneOpPerToggle)
{
    FavouritesFixture f;
    // A favourite the server already has: its remote id and creation time must survive.
    f.toggle(QStringLiteral("603"));
    {
        Database db = Database::open(f.path);
        FavoriteRecord synced = *f.row(QStringLiteral("603"));
        synced.remoteId = QStringLiteral("srv-9");
        synced.createdAt = kStart;
        synced.syncState = SyncState::synced;
        synced.lastPushedAt = kStart + Micros(1000);
        favoriteToRow(db, synced, QStringLiteral("acc-1"), QStringLiteral("prof-1"));
    }
    f.ops.clear();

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
        f.toggle(QStringLiteral("603"));
        SCOPED_TRACE(enumName(step.state).toStdString());
        const std::optional<FavoriteRecord> row = f.row(QStringLiteral("603"));
        ASSERT_TRUE(row) << "a removal stays as a row until the server has it";
        EXPECT_EQ(row->syncState, step.state);
        EXPECT_EQ(row->updatedAt, f.clock.now());
        EXPECT_EQ(row->remoteId, QStringLiteral("srv-9"));
        EXPECT_EQ(row->createdAt, kStart);
        EXPECT_EQ(row->lastPushedAt, kStart + Micros(1000));
        EXPECT_EQ(row->snapshot, f.matrix());
        EXPECT_EQ(f.isFavourite(QStringLiteral("603")), step.favourite);
        EXPECT_EQ(f.listed(), step.favourite ? QStringList{"603"} : QStringList{});
        ASSERT_FALSE(f.ops.isEmpty());
        const SyncOp& op = f.ops.last();
        EXPECT_EQ(op.kind, SyncEntity::favorite);
        EXPECT_EQ(op.action, step.queued);
        EXPECT_EQ(op.coalesceKey(), QStringLiteral("favorite|content_id=603|media_type=movie|provider=tmdb"));
        EXPECT_EQ(op.data, std::nullopt);
        EXPECT_EQ(op.createdAt, f.clock.now());
        EXPECT_EQ(op.deviceId, QStringLiteral("device-1"));
        EXPECT_EQ(op.opId.size(), 32);
    }
    EXPECT_EQ(f.ops.size(), 3);
    EXPECT_NE(f.ops[0].opId, f.ops[1].opId);
    EXPECT_EQ(f.rowCount(), 1);
    EXPECT_EQ(test::waitFor(f.store.loadAllFavorites()).size(), 1) << "the pending deletion, for the sync";
}

TEST(FavoritesStore, ListenersGetTheListAndEveryChangeOfIt)
{
    FavouritesFixture f;
    f.toggle(QStringLiteral("11"));
    QList<QStringList> seen;
    const Stream<QList<FavoriteRecord>> changes = f.store.favoritesChanges();
    auto state = std::make_shared<ostrel::detail::SinkState<QList<FavoriteRecord>>>();
    state->deliver = [&seen](AsyncValue<QList<FavoriteRecord>> value) {
        QStringList ids;
        for (const FavoriteRecord& r : value.dataValue().value_or(QList<FavoriteRecord>()))
            ids << r.contentId;
        seen.append(ids);
    };
    const auto cancel = changes.listen(StreamSink<QList<FavoriteRecord>>(state));
    ASSERT_TRUE(test::spinUntil([&] { return seen.size() == 1; }));
    f.toggle(QStringLiteral("12"));
    f.toggle(QStringLiteral("11"));
    EXPECT_EQ(seen, (QList<QStringList>{{"11"}, {"12", "11"}, {"12"}})) << "newest change first";
    cancel();
    f.toggle(QStringLiteral("13"));
    EXPECT_EQ(seen.size(), 3);
}

TEST(FavoritesStore, WithoutAProfileNothingIsReadOrWritten)
{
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
        FavouritesFixture f;
        f.toggle(QStringLiteral("603")); // a row of the real profile, to be left alone
        f.ops.clear();
        f.ids = c.ids;
        f.toggle(QStringLiteral("603"));
        f.toggle(QStringLiteral("604"));
        EXPECT_TRUE(f.ops.isEmpty());
        EXPECT_FALSE(f.row(QStringLiteral("603")));
        EXPECT_FALSE(f.isFavourite(QStringLiteral("603")));
        EXPECT_TRUE(f.listed().isEmpty());
        EXPECT_TRUE(test::waitFor(f.store.loadAllFavorites()).isEmpty());
        EXPECT_EQ(f.rowCount(), 1);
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
        db.exec("CREATE TABLE favorites (provider TEXT NOT NULL, media_type TEXT NOT NULL, content_id TEXT NOT NULL, "
                "remote_id TEXT, created_at TEXT, updated_at TEXT NOT NULL, sync_state TEXT NOT NULL, "
                "snapshot_title TEXT NOT NULL, snapshot_overview TEXT, snapshot_poster TEXT, snapshot_backdrop TEXT, "
                "snapshot_rating REAL, snapshot_year TEXT, snapshot_provider TEXT NOT NULL, "
                "snapshot_media_type TEXT NOT NULL, PRIMARY KEY (provider, media_type, content_id))");
        db.exec("INSERT INTO favorites VALUES ('tmdb', 'movie', 'old', NULL, 'soon', 'not a time', 'synced', 'Old', "
                "NULL, NULL, NULL, 7, NULL, 'tmdb', 'movie')");
    }
    f.toggle(QStringLiteral("603"));
    Database db = Database::open(f.path);
    db.exec("UPDATE favorites SET account_id = 'acc-1', profile_id = 'prof-1' WHERE content_id = 'old'");
    const std::optional<FavoriteRecord> old = f.row(QStringLiteral("old"));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->updatedAt, kSyncEpoch) << "an unreadable update time";
    EXPECT_EQ(old->createdAt, std::nullopt);
    EXPECT_EQ(old->lastPushedAt, std::nullopt);
    EXPECT_EQ(old->snapshot.rating, 7.0);
    QStringList listed = f.listed();
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"603", "old"}));
}

} // namespace
