// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The profile snapshot, its paged lists from the fake makers' server, and the start-up sync
// of a profile with its four states.
#include "shell/startup_profile_sync.h"

#include "live/live_state_holders.h"

#include "settings/local_settings_store.h"
#include "settings/settings_state.h"
#include "sync/sync_time.h"
#include "sync_engine/sync_engine_state.h"

#include "sessions_test_support.h"
#include "support/ready_task.h"
#include "support/temp_dir.h"
#include "support/test_gate.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// An unparsable text or a non-object root gives an empty object here, not an error, so a typo in a
// test's literal shows up later as missing fields.
QJsonObject json(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// Ids and content ids count up together from 0 and 1000, so a whole list of 250 ends with fav-249
// and a lost or doubled page changes the size or the last id.
QJsonArray favoriteItems(int count)
{
    QJsonArray items;
    for (int i = 0; i < count; ++i)
        items.append(QJsonObject{{"id", QStringLiteral("fav-%1").arg(i)},
                                 {"content_id", QString::number(1000 + i)},
                                 {"updated_at", "2026-05-01T10:00:00Z"}});
    return items;
}

// The gate is pending only when a session and a profile are both present and the sync state has
// not settled for that very profile. Both ready and failedUsable count as settled, so a failed
// sync does not hold the user back.
TEST(StartupGate, WaitsOnlyForTheChosenProfileOfASignedInAccount)
{
    const AccountSession session{AccountUser{"a", std::nullopt}};
    AccountProfile profile;
    profile.id = QStringLiteral("p1");
    using S = StartupProfileSyncStatus;
    struct Case {
        std::optional<AccountSession> session;
        std::optional<AccountProfile> profile;
        StartupProfileSync sync;
        bool pending;
    };
    // The last row is the subtle one: the state is ready, but for p0, while p1 is the chosen
    // profile. A result left by the previous profile must not open the gate, so the answer is
    // still pending.
    const Case cases[] = {
        {std::nullopt, profile, {S::idle, "", std::nullopt}, false},
        {session, std::nullopt, {S::idle, "", std::nullopt}, false},
        {session, profile, {S::idle, "", std::nullopt}, true},
        {session, profile, {S::syncing, "p1", std::nullopt}, true},
        {session, profile, {S::ready, "p1", std::nullopt}, false},
        {session, profile, {S::failedUsable, "p1", QStringLiteral("x")}, false},
        {session, profile, {S::ready, "p0", std::nullopt}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isStartupProfileSyncPending(c.session, c.profile, c.sync), c.pending)
            << enumName(c.sync.status).toStdString() << " " << c.sync.profileId.toStdString();
}

TEST(ProfileSnapshot, ItemsAreReadWithTheirDefaultsAndSnapshots)
{
    // The literal mixes whole items with damaged ones: a bare number among the favourites, an item
    // with only a provider, a "completed" given as text and an empty title. Each expectation below
    // pins down what the parser makes of one of these.
    const QJsonObject answer = json(R"({
        "profile": {"id": "p1", "name": "Léa"},
        "settings": {"autoplay_next_episode": false},
        "favorites": {"items": [
            {"id": "f1", "media_type": "tv", "content_id": "1399", "created_at": "2026-01-02T03:04:05+01:00"},
            7,
            {"provider": "imdb"}
        ], "next_cursor": ""},
        "progress": {"items": [
            {"id": "g1", "media_type": "episode", "content_id": "1399", "season_number": 2, "episode_number": 3,
             "position_seconds": 61.5, "duration_seconds": 3000, "completed": "true", "generation": 4,
             "updated_at": "2026-05-01T10:00:00Z", "last_source_id": "src-x",
             "content": {"title": "", "overview": "Winter", "rating": 8.5, "year": 2011}},
            {"content_id": "27205", "completed": true, "content": {"title": "Inception", "media_type": "movie", "provider": "tmdb"}}
        ]},
        "live_group_preferences": [{"source_id": "src-x", "preferences": {"news": true, "kids": false, "__order__": ["kids", "news"]}}]
    })");
    const ProfileSnapshot snapshot = parseProfileSnapshot(answer, Micros(42));
    EXPECT_EQ(snapshot.profile.id, u"p1"_qs);
    ASSERT_TRUE(snapshot.preferences.has_value());
    EXPECT_FALSE(snapshot.preferences->autoplayNextEpisode);
    // An empty next_cursor (favourites) and no next_cursor at all (progress) both mean that the
    // embedded list is whole.
    EXPECT_TRUE(snapshot.favoritesComplete);
    EXPECT_TRUE(snapshot.progressComplete);
    EXPECT_EQ(snapshot.receivedAt, Micros(42));

    // Three entries were sent, but the 7 is no object and is dropped, which leaves two. The item
    // with only a provider is kept and filled with defaults.
    ASSERT_EQ(snapshot.favorites.size(), 2);
    const FavoriteRecord& show = snapshot.favorites.at(0);
    EXPECT_EQ(show.remoteId, u"f1"_qs);
    EXPECT_EQ(show.provider, u"tmdb"_qs);
    // No content object came with this favourite, so its title falls back to the content id.
    EXPECT_EQ(show.snapshot.title, u"1399"_qs);
    EXPECT_EQ(show.snapshot.mediaType, u"tv"_qs);
    // The offset is applied when the time is read: 03:04:05 at +01:00 is 02:04:05 in UTC.
    EXPECT_EQ(show.createdAt, parseSyncTime(u"2026-01-02T02:04:05Z"_qs));
    // A missing updated_at becomes the epoch instead of the time of receipt, so an undated row
    // does not pass for a recent one.
    EXPECT_EQ(show.updatedAt, kSyncEpoch);
    const FavoriteRecord& bare = snapshot.favorites.at(1);
    EXPECT_EQ(bare.provider, u"imdb"_qs);
    EXPECT_EQ(bare.mediaType, u"movie"_qs);
    EXPECT_EQ(bare.contentId, QString());
    EXPECT_EQ(bare.snapshot.provider, u"imdb"_qs);

    ASSERT_EQ(snapshot.progress.size(), 2);
    const WatchProgressRecord& episode = snapshot.progress.at(0);
    // The item names no provider, so the key takes "tmdb". Season and episode are part of the key,
    // which keeps episodes of one show apart.
    EXPECT_EQ(episode.key, (WatchProgressKey{"tmdb", "episode", "1399", 2, 3}));
    // Seconds may carry a fraction: 61.5 s times 1,000,000 is 61,500,000 microseconds.
    EXPECT_EQ(episode.position, 61'500'000us);
    EXPECT_EQ(episode.duration, Micros(3000s));
    EXPECT_FALSE(episode.completed); // only the value true counts
    EXPECT_EQ(episode.generation, 4);
    EXPECT_EQ(episode.lastSourceId, u"src-x"_qs);
    // The content object is there but its title is empty, and an empty title falls back to the
    // content id just as a missing one does.
    EXPECT_EQ(episode.snapshot.title, u"1399"_qs);
    // The key keeps "episode", while the snapshot describes the show the episode belongs to and so
    // says "tv".
    EXPECT_EQ(episode.snapshot.mediaType, u"tv"_qs);
    EXPECT_EQ(episode.snapshot.overview, u"Winter"_qs);
    EXPECT_EQ(episode.snapshot.rating, 8.5);
    // The server sent the year as a number; the record holds it as text.
    EXPECT_EQ(episode.snapshot.year, u"2011"_qs);
    const WatchProgressRecord& film = snapshot.progress.at(1);
    EXPECT_TRUE(film.completed);
    EXPECT_EQ(film.position, Micros(0));
    EXPECT_EQ(film.snapshot.title, u"Inception"_qs);
    // A film has no season, and that is kept as nullopt rather than 0, so it cannot be confused
    // with a season numbered 0.
    EXPECT_EQ(film.key.seasonNumber, std::nullopt);

    // The fallback is true on purpose: if the "kids" entry had been lost in parsing, the lookup
    // would give true and the check would fail.
    EXPECT_EQ(snapshot.liveGroupVisibility.value("src-x").value("kids", true), false);
    EXPECT_EQ(snapshot.liveGroupOrder.value("src-x"), (QStringList{"kids", "news"}));

    // A list given only in part is incomplete until fetched whole.
    const ProfileSnapshot partial =
        parseProfileSnapshot(json(R"({"favorites": {"items": [{}], "next_cursor": "c2"}})"), {});
    // The cursor "c2" says that more items follow, so the one embedded item is not the whole list.
    // The progress list is absent altogether and still counts as complete.
    EXPECT_FALSE(partial.favoritesComplete);
    EXPECT_TRUE(partial.progressComplete);
    EXPECT_EQ(partial.profile.id, QString());
}

// Steps that record what the stores were handed; a gate holds the favourites merge when closed.
struct RecordedSteps {
    QList<int> favoriteMerges; // sizes of the lists handed over
    QList<int> progressMerges;
    int preferences = 0;
    int liveGroups = 0;
    int requeues = 0;
    // While set, the progress merge fails with this text. It stays set from one run to the next
    // until a test resets it.
    std::optional<QString> failWith;
    // Open by default, so only a test that closes it has to think about it. A closed gate keeps a
    // run in the syncing state for as long as the test needs.
    TestGate gate{true};

    // The coroutine gets the pointer and the size as parameters, which are copied into its own
    // frame, so it does not depend on the life of the lambda that started it. The size is noted
    // only after the gate, so an entry means that the merge got through.
    static QCoro::Task<void> mergeFavoritesPastTheGate(RecordedSteps* self, qsizetype size)
    {
        co_await self->gate.wait();
        self->favoriteMerges << int(size);
    }

    // The callbacks capture this object by pointer, so it must stay in place and outlive every run
    // that uses them. All but the favourites merge hand back a ready task, which leaves the gate
    // as the one place where a run can be held.
    StartupProfileSyncSteps steps()
    {
        StartupProfileSyncSteps s;
        s.applyPreferences = [this](ProfilePreferencesPatch) {
            ++preferences;
            return test::readyDone();
        };
        s.mergeFavorites = [this](QList<FavoriteRecord> list) { return mergeFavoritesPastTheGate(this, list.size()); };
        s.mergeProgress = [this](QList<WatchProgressRecord> list) {
            // The failure is returned before anything is recorded, so a failed merge leaves
            // progressMerges empty; a later test relies on that.
            if (failWith)
                return test::readyFailure(AppError(QStringLiteral("X"), *failWith));
            progressMerges << int(list.size());
            return test::readyDone();
        };
        s.storeLiveGroupPreferences = [this](auto, auto) {
            ++liveGroups;
            return test::readyDone();
        };
        s.requeueLegacyWrites = [this] {
            ++requeues;
            return test::readyDone();
        };
        return s;
    }
};

class StartupProfileSyncTest : public ::testing::Test {
protected:
    // The only thing replaced is the set of steps, so the coordinator under test is the real one
    // and the steps report to the recorder instead of writing to stores.
    StartupProfileSyncTest()
        : run({startupProfileSyncSteps.overrideWith([this](Ref&) { return recorded.steps(); })})
    {
        run.signInWithProfile();
    }
    StartupProfileSyncState& coordinator() { return run.container->notifier(startupProfileSyncState); }
    ProfileSnapshot snapshotOf(const char* text) { return parseProfileSnapshot(json(text), run.clock.now()); }
    // Passes both the parsed snapshot and the raw answer on to the function under test. This is no
    // coroutine itself: the parsing is done at once and only the fetching is left to the returned
    // task.
    QCoro::Task<ProfileSnapshot> complete(const QJsonObject& answer)
    {
        return completeProfileSnapshot(run.client, parseProfileSnapshot(answer, run.clock.now()), answer);
    }

    // Must be declared before the run: members are destroyed in reverse order, so the recorder is
    // still there while the container, whose override refers to it, is torn down.
    RecordedSteps recorded;
    SessionsRun run;
};

// With 100 items a page, 250 favourites take three requests: 100, 100 and 50. The merge afterwards
// must get them in one go, since merging page by page would treat each page as the full list.
TEST_F(StartupProfileSyncTest, ACutShortListIsFetchedWholePageByPage)
{
    run.server.serveProfileLists(favoriteItems(250), QJsonArray{});
    const QJsonObject answer = json(R"({"profile": {"id": "p1"},
        "favorites": {"items": [{"content_id": "1"}], "next_cursor": "0"}, "progress": {"items": [], "next_cursor": ""}})");
    const ProfileSnapshot snapshot = test::waitFor(complete(answer));
    EXPECT_TRUE(snapshot.favoritesComplete);
    // The result is 250 and not 251: the fetched list replaces the single embedded item, it is not
    // added to it.
    ASSERT_EQ(snapshot.favorites.size(), 250);
    EXPECT_EQ(snapshot.favorites.last().remoteId, u"fav-249"_qs);
    const QList<RecordedRequest> pages = run.server.requests(u"/v1/profile/favorites"_qs);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages.at(0).query.queryItemValue("limit"), u"100"_qs);
    // The first request carries no cursor although the embedded list ended with "0". Paging starts
    // from the beginning, so it does not depend on what the answer already held.
    EXPECT_FALSE(pages.at(0).query.hasQueryItem("cursor"));
    EXPECT_EQ(pages.at(2).query.queryItemValue("cursor"), u"200"_qs);
    EXPECT_EQ(run.server.requestCount(u"/v1/profile/progress"_qs), 0); // its embedded list was whole

    test::waitFor(coordinator().runStartupProfileSync(snapshot));
    EXPECT_EQ(recorded.favoriteMerges, QList<int>{250});
    EXPECT_EQ(run.container->read(startupProfileSyncState).status, StartupProfileSyncStatus::ready);
}

// Merging a partial list would delete the rows it lacks: a list the server gave only in part
// is left out, the other steps run, and the app opens on its local data.
TEST_F(StartupProfileSyncTest, AnInterruptedOrEndlessListIsNeverMerged)
{
    run.server.serveProfileLists(favoriteItems(250), favoriteItems(3));
    // The body announces 400 bytes and the connection closes after 20, so the client sees a broken
    // transfer and not a short but valid page.
    FakeResponse cut = FakeResponse::json(R"({"items": [{"content_id": "1"}, {"content_id": "2"}]})");
    cut.announcedLength = 400;
    cut.closeAfterBytes = 20;
    // Only the favourites page at offset 100 is hit: the first page arrives, the second breaks.
    // The progress list has 3 items, ends on its first page and stays complete.
    run.server.failProfilePageAt(100, cut);
    const QJsonObject answer = json(R"({"profile": {"id": "p1"}, "settings": {},
        "favorites": {"items": [], "next_cursor": "0"}, "progress": {"items": [], "next_cursor": "0"}})");
    const ProfileSnapshot interrupted = test::waitFor(complete(answer));
    EXPECT_FALSE(interrupted.favoritesComplete);
    EXPECT_TRUE(interrupted.progressComplete);
    ASSERT_TRUE(interrupted.listError.has_value());

    const StartupProfileSync result = test::waitFor(coordinator().runStartupProfileSync(interrupted));
    EXPECT_EQ(result.status, StartupProfileSyncStatus::failedUsable);
    // Only the start of the code is compared, as the text after the prefix depends on how the
    // transfer broke.
    EXPECT_TRUE(result.errorCode->startsWith(kIncompleteProfileListError));
    EXPECT_TRUE(recorded.favoriteMerges.isEmpty());
    // The partial favourites do not hold back the progress list, which was fetched whole and is
    // merged with its 3 items.
    EXPECT_EQ(recorded.progressMerges, QList<int>{3});
    EXPECT_EQ((QList<int>{recorded.preferences, recorded.liveGroups, recorded.requeues}), (QList<int>{1, 1, 1}));
    // A server that answers the same cursor again: paging stops, the list counts as partial.
    run.server.repeatProfileCursor(u"same"_qs);
    const ProfileSnapshot repeated = test::waitFor(complete(answer));
    // One request comes from the first fetch above and two from this one: the first answer gives
    // the cursor "same", the second is asked with it and gives it again, and there paging stops
    // instead of looping.
    EXPECT_EQ(run.server.requests(u"/v1/profile/progress"_qs).size(), 1 + 2);
    EXPECT_FALSE(repeated.progressComplete);
    // Every answer was valid in itself, so there is no error to report. An incomplete list can
    // therefore come without a listError, and code must look at the complete flags.
    EXPECT_FALSE(repeated.listError.has_value());
}

// Here the server never ends the list and never repeats a cursor, so the page cap is the only
// thing that can stop the loop.
TEST_F(StartupProfileSyncTest, PagingStopsAtItsCap)
{
    run.server.serveProfileLists(QJsonArray{}, QJsonArray{});
    // One item a page, so the cap is met before the list ends.
    run.server.http().route("GET", "/v1/profile/favorites", [&](const RecordedRequest& request) {
        // The first request has no cursor and an empty text converts to 0, so the pages run 0, 1,
        // 2 and so on, each pointing to the next number. As each cursor is new, the check for
        // repeated ones does not cut in first.
        const int at = request.query.queryItemValue("cursor").toInt();
        return FakeResponse::json(
            QJsonDocument(QJsonObject{{"items", QJsonArray{QJsonObject{{"content_id", QString::number(at)}}}},
                                      {"next_cursor", QString::number(at + 1)}})
                .toJson(QJsonDocument::Compact));
    });
    // The wait is longer than elsewhere because every page is a request of its own, made one after
    // the other.
    const RemoteList<FavoriteRecord> list = test::waitFor(fetchRemoteFavorites(run.client), 60s);
    EXPECT_FALSE(list.complete);
    // With one item a page, the number of items equals the number of pages. What was fetched up to
    // the cap is returned, but marked incomplete.
    EXPECT_EQ(list.items.size(), kProfileListMaxPages);
    EXPECT_EQ(run.server.requestCount(u"/v1/profile/favorites"_qs), kProfileListMaxPages);
}

TEST_F(StartupProfileSyncTest, OneRunPerProfileSharedByItsCallersThenAnsweredFromItsState)
{
    // Signed in with profile "prof-1": the gate waits until that profile's run settles.
    EXPECT_TRUE(run.container->read(startupProfileSyncPending));
    // Collects each state change that listeners are told of, so that a second run hidden behind
    // the first would show up as extra entries.
    QList<StartupProfileSyncStatus> seen;
    const Subscription listening =
        run.container->listen(startupProfileSyncState, [&](const StartupProfileSync& next) { seen << next.status; });
    EXPECT_EQ(run.container->read(startupProfileSyncState), StartupProfileSync{});

    const ProfileSnapshot snapshot = snapshotOf(R"({"profile": {"id": "p1"}, "favorites": {"items": [{}]}})");
    // Closed before the first call, so the run stops inside the favourites merge and the second
    // call surely arrives while it is under way.
    recorded.gate.close();
    QCoro::Task<StartupProfileSync> first = coordinator().runStartupProfileSync(snapshot);
    // Forcing does not start a second run while one is going on: this caller joins the first,
    // which is why one merge and one pair of states are expected below.
    QCoro::Task<StartupProfileSync> second = coordinator().runStartupProfileSync(snapshot, true);
    EXPECT_EQ(run.container->read(startupProfileSyncState).status, StartupProfileSyncStatus::syncing);
    // Has to come before the waits, as neither task can finish while the gate is closed.
    recorded.gate.open();
    EXPECT_EQ(test::waitFor(std::move(first)).status, StartupProfileSyncStatus::ready);
    EXPECT_EQ(test::waitFor(std::move(second)).status, StartupProfileSyncStatus::ready);
    EXPECT_EQ(recorded.favoriteMerges, QList<int>{1});
    EXPECT_EQ(seen,
              (QList<StartupProfileSyncStatus>{StartupProfileSyncStatus::syncing, StartupProfileSyncStatus::ready}));

    // Selecting the same profile again answers the first result; forcing runs again.
    EXPECT_EQ(test::waitFor(coordinator().runStartupProfileSync(snapshot)).status, StartupProfileSyncStatus::ready);
    EXPECT_EQ(recorded.favoriteMerges, QList<int>{1});
    test::waitFor(coordinator().runStartupProfileSync(snapshot, true));
    EXPECT_EQ(recorded.favoriteMerges, (QList<int>{1, 1}));
}

TEST_F(StartupProfileSyncTest, AFailedStepLeavesTheProfileUsableAndIsReported)
{
    struct Case {
        const char* profile;
        QString errorText;
        QString code;
    };
    // The error text is trimmed to form the code, so "  disk full " gives "disk full". A text of
    // blanks only would leave nothing to show, and the constant for an unknown error takes its
    // place.
    const Case cases[] = {
        {"p1", QStringLiteral("  disk full "), QStringLiteral("disk full")},
        {"p2", QStringLiteral("   "), kUnknownStartupSyncError},
    };
    for (const Case& c : cases) {
        recorded.failWith = c.errorText;
        const QString text = QStringLiteral(R"({"profile": {"id": "%1"}})").arg(QLatin1String(c.profile));
        const StartupProfileSync result =
            test::waitFor(coordinator().runStartupProfileSync(snapshotOf(text.toUtf8().constData())));
        EXPECT_EQ(result, (StartupProfileSync{StartupProfileSyncStatus::failedUsable, c.profile, c.code}));
        // The state and the returned result must agree, since some code awaits the call and other
        // code only watches the state.
        EXPECT_EQ(run.container->read(startupProfileSyncState), result);
    }
    // One report for each failed run, in order, so index 0 belongs to p1 and index 1 to p2.
    ASSERT_EQ(run.reporter.appReports.size(), 2);
    EXPECT_EQ(run.reporter.appReports.at(0).message, u"Startup profile sync failed"_qs);
    EXPECT_EQ(run.reporter.appReports.at(0).tags.value("error_origin"), u"startup_profile_sync"_qs);
    EXPECT_EQ(run.reporter.appReports.at(1).tags.value("profile_id"), u"p2"_qs);
    EXPECT_EQ(run.reporter.appTexts, (QStringList{u"disk full"_qs, kUnknownStartupSyncError}));

    // The selection fell back to a cached snapshot: usable at once, nothing merged.
    recorded.failWith.reset();
    // The error handed in is not thrown on: its text "offline" becomes the error code of a usable
    // state for the snapshot's profile.
    coordinator().markStartupProfileSyncUsable(snapshotOf(R"({"profile": {"id": "p3"}})"),
                                               std::make_exception_ptr(AppError("X", "offline")));
    EXPECT_EQ(run.container->read(startupProfileSyncState),
              (StartupProfileSync{StartupProfileSyncStatus::failedUsable, "p3", QStringLiteral("offline")}));
    // The step failure was cleared just before the fallback, so a merge started by it would have
    // been recorded. The two failed runs left no entry either.
    EXPECT_TRUE(recorded.progressMerges.isEmpty());

    saveLastProfileForAccount(run.preferences, "acc-1", "p3");
    // The account id is part of the key, so each account remembers its own last profile.
    EXPECT_EQ(run.preferences.readText("account.last_profile.acc-1"), u"p3"_qs);
}

} // namespace

namespace {

// The live group preferences of the snapshot land in the live user state of this account and
// profile, and nothing goes back to the server.
TEST(StartupProfileSyncStores, LiveGroupPreferencesAreStoredWithoutQueuingSyncWrites)
{
    int queued = 0;
    // The start-up steps are not replaced here, so the real ones write to the real stores. Only
    // the outgoing queue is swapped for a counter, which would catch a store that treats the
    // server's own values as a local change.
    SessionsRun run({syncOpQueueSource.overrideWith([&queued](Ref&) {
        return SyncOpQueueCallback([&queued](SyncOp) {
            ++queued;
            return test::readyDone();
        });
    })});
    run.signInWithProfile();
    // The profile id matches the signed-in one, so the stores read below are those the sync wrote
    // to. The second entry has an empty source id, and its "lost" group must not turn up under
    // src-x.
    const ProfileSnapshot snapshot = parseProfileSnapshot(json(R"({"profile": {"id": "prof-1"},
        "live_group_preferences": [
            {"source_id": "src-x", "preferences": {"news": true, "kids": false, "__order__": ["kids", "news"]}},
            {"source_id": "", "preferences": {"lost": false}}
        ]})"),
                                                          run.clock.now());
    const StartupProfileSync result =
        test::waitFor(run.container->notifier(startupProfileSyncState).runStartupProfileSync(snapshot));
    EXPECT_EQ(result.status, StartupProfileSyncStatus::ready) << result.errorCode.value_or("").toStdString();

    const LiveUserStateStore store = run.container->read(liveGroupPreferencesStore);
    const QHash<QString, bool> visibility = test::waitFor(readLiveGroupVisibility(store, "src-x"));
    // The whole map is compared, so this also shows that "__order__" is taken out as the order and
    // not stored as a group of that name.
    EXPECT_EQ(visibility, (QHash<QString, bool>{{"news", true}, {"kids", false}}));
    EXPECT_EQ(test::waitFor(readLiveGroupOrder(store, "src-x")), (QStringList{"kids", "news"}));
    EXPECT_TRUE(test::waitFor(liveGroupPreferencesKey(store, "src-x")).contains(u"acc-1.prof-1"_qs));
    EXPECT_EQ(queued, 0);
}

// A setting changed offline is still queued when the profile starts: the server's older copy
// of that field is left out, its other fields are taken.
TEST(StartupProfileSyncStores, ASettingStillQueuedKeepsItsLocalValueOverTheServersCopy)
{
    // Declared before the run so that the folder is removed only after the container using the
    // queue database in it is gone.
    TempDir files;
    SessionsRun run({syncQueueDatabasePath.overrideWithValue(files.file(kSyncQueueDatabaseFileName))});
    run.signInWithProfile();
    const SettingsRepository repository = run.container->read(settingsRepositorySource);
    LocalSettings local = test::waitFor(loadLocalSettings(repository));
    // Both values are chosen to differ from those the server sends below, so the outcome tells
    // which side won.
    local.subtitleMode = SubtitleMode::uiOnForeignAudio;
    local.autoplayNextEpisode = false;
    test::waitFor(saveLocalSettings(repository, local));
    const std::shared_ptr<SyncQueueStore> queue = run.container->read(syncQueueStoreState);
    // The rows are put straight into the outbox. They name only the field and carry no value set
    // here, so it is the identity of a queued row that protects the field.
    for (const char* field : {"subtitle_mode", "autoplay_next_episode"}) {
        SyncOp op;
        op.opId = newSyncOpId();
        op.kind = SyncEntity::setting;
        op.identity = settingSyncIdentity(QString::fromLatin1(field));
        op.createdAt = run.clock.now();
        test::waitFor(queue->insertSyncOutboxRow(op));
    }

    // Two of the four fields have a queued write and two have none, so one run shows both
    // outcomes: protection works field by field and does not reject the server's settings as a
    // whole.
    const ProfileSnapshot snapshot = parseProfileSnapshot(json(R"({"profile": {"id": "prof-1"},
        "settings": {"subtitle_mode": "off", "autoplay_next_episode": true, "adaptive_streaming": false,
                     "default_video_fit": "zoom"}})"),
                                                          run.clock.now());
    const StartupProfileSync result =
        test::waitFor(run.container->notifier(startupProfileSyncState).runStartupProfileSync(snapshot));
    EXPECT_EQ(result.status, StartupProfileSyncStatus::ready) << result.errorCode.value_or("").toStdString();

    const LocalSettings after = test::waitFor(loadLocalSettings(repository));
    EXPECT_EQ(after.subtitleMode, SubtitleMode::uiOnForeignAudio);
    EXPECT_FALSE(after.autoplayNextEpisode);
    // These last two fields had no queued write, so the server's values are taken.
    EXPECT_FALSE(after.adaptiveStreaming);
    EXPECT_EQ(after.defaultVideoFit, DefaultVideoFit::zoom);
}

} // namespace
