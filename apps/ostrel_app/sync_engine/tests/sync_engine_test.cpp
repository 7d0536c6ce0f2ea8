// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The sync engine in the app's container against the local account server on 127.0.0.1, over
// real SQLite files: installations of the app, each with its own folder, on one account.

#include "sync_engine/sync_engine_state.h"
#include "sync_engine/sync_event_stream.h"
#include "sync_engine/sync_kind_holds.h"
#include "sync_engine/tests/sync_installation.h"

#include "account/account_scope.h"
#include "account/account_service.h"
#include "account/account_session.h"
#include "account/onboarding_progress.h"
#include "account/profile_screens_environment.h"
#include "account/profile_switch_hold.h"
#include "account/session_refresh.h"
#include "account/session_sources.h"
#include "account/simkl_state.h"
#include "account/user_data_stores.h"
#include "clock/fake_clock.h"
#include "core/app_services.h"
#include "folders/folders.h"
#include "guide/guide_bindings.h"
#include "guide/guide_bindings_state.h"
#include "http/http_client.h"
#include "live/live_state_holders.h"
#include "live/live_user_state.h"
#include "preferences/preferences.h"
#include "secure_store/memory_secure_store.h"
#include "settings/local_settings_store.h"
#include "settings/settings_state.h"
#include "settings/settings_updates.h"
#include "sources/source_records_store.h"
#include "sources/source_state.h"
#include "sqlite/database.h"
#include "sqlite/statement.h"
#include "sync/favorites_store.h"
#include "sync/sync_time.h"

#include "launcher/playback_progress.h"
#include "sync/playback_progress_store.h"

#include "account_server.h"
#include "account_test_client.h"
#include "support/log_capture.h"
#include "support/qt_print.h"
#include "support/ready_task.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <memory>

namespace ostrel {
namespace {

class Reporter : public AppErrorReporter {
public:
    void reportOperationFailure(std::exception_ptr error, const QString& operation, const QVariantMap&, bool,
                                const QStringList&) override
    {
        operations << operation;
        texts << errorText(error);
    }
    QStringList operations;
    QStringList texts;
};

bool waitUntil(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

tools::AccountServerOptions serverOptions()
{
    tools::AccountServerOptions options = test::accountServerTestOptions();
    options.maxMutationBytes = 64 * 1024;
    return options;
}

const QString kPassword = QStringLiteral("long enough");

// One installation of the app: its folder (preferences, user-data file, sync queue), its
// keychain and its client. Another Device over the same folder and keychain is the next start.
struct Device {
    Device(const QString& folder, std::shared_ptr<SecureStore> keychain, const QString& base, FakeClock& clock,
           FakeScheduler& scheduler)
        : folder(folder)
        , clock(clock)
        , keychain(keychain)
        , preferences(folder + QStringLiteral("/preferences.json"), scheduler, clock)
        , setup(preferences, keychain, reporter, base, clock, scheduler)
        , client(setup.client)
    {
        QDir().mkpath(folder);
        std::vector<Override> overrides = syncInstallationOverrides(folder, keychain, reporter, clock);
        // The signed-in account stands for its bootstrap, which the Simkl link waits for.
        overrides.push_back(accountProfilesView.overrideWith([](Ref& ref) {
            AccountProfilesView view;
            const std::optional<QString> account = ref.watch(signedInAccountId);
            view.hasBootstrap = account.has_value();
            view.userId = account.value_or(QString());
            return view;
        }));
        overrides.push_back(syncKindsReactionAbove.overrideWith([this](Ref&) {
            return SyncKindsReaction(
                [this](const std::set<SyncEntity>& kinds) { reachedAbove.insert(kinds.begin(), kinds.end()); });
        }));
        container = std::make_unique<StateContainer>(scheduler, std::move(overrides), FailureObserver{},
                                                     ContainerServices::of(*setup.services));
    }
    ~Device()
    {
        if (container && container->exists(syncQueueStoreState))
            test::waitFor(container->read(syncQueueStoreState)->close());
        container.reset();
        preferences.flush();
    }

    QString queuePath() const { return folder + QStringLiteral("/ostrel_sync_v2.db"); }
    AccountSessionNotifier& session() { return container->notifier(accountSessionState); }
    QString userId() { return container->read(accountSessionState)->user.id; }
    SyncEngine& engine() { return *container->read(syncEngineState); }
    SyncQueueStore& queue() { return *container->read(syncQueueStoreState); }
    UserDataScope scope() { return *queue().syncScope(); }
    std::shared_ptr<FavoritesStore> favorites() { return container->read(favoritesStoreState); }

    void choose(const QString& profileId)
    {
        test::waitFor(client->apiSendJson(QStringLiteral("/v1/me/profiles/") + profileId + QStringLiteral("/select"),
                                          true, QJsonObject{{QStringLiteral("pin"), QJsonValue()}}));
        container->notifier(activeProfileState).setState(AccountProfile{profileId, QStringLiteral("Main")});
    }
    QString createProfile(const QString& name) { return test::createServerProfile(*client, name); }
    void star(const QString& contentId)
    {
        FavoriteRecord record;
        record.provider = QStringLiteral("tmdb");
        record.mediaType = QStringLiteral("movie");
        record.contentId = contentId;
        record.updatedAt = clock.now();
        record.snapshot.title = QStringLiteral("Film ") + contentId;
        test::waitFor(favorites()->toggleFavoriteRow(record));
        // The round the write asked for has ended, whatever the server said.
        EXPECT_TRUE(waitUntil([this] { return !engine().isRunning(); }));
    }
    // contentId -> sync state, pending deletions included.
    QMap<QString, SyncState> favouriteStates()
    {
        QMap<QString, SyncState> out;
        for (const FavoriteRecord& record : test::waitFor(favorites()->loadAllFavorites()))
            out.insert(record.contentId, record.syncState);
        return out;
    }
    int outboxSize() { return test::waitFor(queue().countSyncOutbox(scope())); }
    void sync() { test::waitFor(engine().forceSyncRun(), std::chrono::seconds(60)); }

    QString folder;
    FakeClock& clock;
    std::shared_ptr<SecureStore> keychain;
    Reporter reporter;
    Preferences preferences;
    test::AccountTestClient setup;
    std::shared_ptr<ApiClient> client;
    std::unique_ptr<StateContainer> container;
    std::set<SyncEntity> reachedAbove;
};

class SyncEngineTest : public ::testing::Test {
protected:
    std::unique_ptr<Device> device(const QString& name)
    {
        auto& keychain = keychains[name];
        if (!keychain)
            keychain = std::make_shared<MemorySecureStore>();
        return std::make_unique<Device>(dir.path() + QLatin1Char('/') + name, keychain, server.origin(), clock,
                                        scheduler);
    }
    // A signed-up device with a chosen profile, and a second one signed in to the same account
    // and profile.
    std::pair<std::unique_ptr<Device>, std::unique_ptr<Device>> pair()
    {
        auto a = device(QStringLiteral("a"));
        test::waitFor(a->session().signUpWithEmail(QStringLiteral("Ostrel Linux"), email, kPassword));
        profile = a->createProfile(QStringLiteral("Main"));
        a->choose(profile);
        auto b = device(QStringLiteral("b"));
        test::waitFor(b->session().signInWithEmail(QStringLiteral("Ostrel Linux"), email, kPassword));
        b->choose(profile);
        return {std::move(a), std::move(b)};
    }
    void knob(const QJsonObject& body)
    {
        QNetworkAccessManager manager;
        QNetworkRequest request{QUrl(server.origin() + QStringLiteral("/_test/knobs"))};
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        std::unique_ptr<QNetworkReply> reply(manager.post(request, QJsonDocument(body).toJson()));
        ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    }
    void clearKnob(const QString& path) { knob({{"path", path}, {"clear", true}}); }

    test::LogCapture log;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    test::TempDir dir;
    ScopedFoldersRoot root{dir.path()};
    tools::AccountServer server{serverOptions()};
    std::map<QString, std::shared_ptr<SecureStore>> keychains;
    QString email = QStringLiteral("sy@example.com");
    QString profile;
};

const QString kMutations = QStringLiteral("/v1/sync/mutations");
const QString kChanges = QStringLiteral("/v1/sync/changes");

TEST_F(SyncEngineTest, OutboxKeepsTheNewestWriteOfEachRecordPerProfile)
{
    auto [a, b] = pair();
    // The server is away for writes: everything stays queued.
    knob({{"path", kMutations}, {"status", 503}});
    a->star(QStringLiteral("603"));
    a->star(QStringLiteral("603")); // taken out again: the delete replaces the put
    const std::vector<SyncOp> ops = test::waitFor(a->queue().readSyncOutbox(a->scope(), 10));
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].action, SyncAction::delete_);
    EXPECT_EQ(ops[0].coalesceKey(), QStringLiteral("favorite|content_id=603|media_type=movie|provider=tmdb"));

    const QString other = a->createProfile(QStringLiteral("Other"));
    a->choose(other);
    a->star(QStringLiteral("603"));
    EXPECT_EQ(a->outboxSize(), 1);
    Database db = Database::open(a->queuePath());
    EXPECT_EQ(db.queryValue<qint64>("SELECT COUNT(*) FROM sync_outbox"), 2);
}

// Every kind the Done-when names, made on one device, shows on the other within one round of
// each; the pushed rows become synced, and a removal on the second comes back to the first.
TEST_F(SyncEngineTest, TwoInstallationsOnOneAccountConverge)
{
    auto [a, b] = pair();
    a->star(QStringLiteral("603"));
    SourceRecord source;
    source.id = QStringLiteral("src-1");
    source.name = QStringLiteral("Panel");
    source.type = SourceKind::m3u();
    source.configValues.insert(QStringLiteral("url"), QStringLiteral("http://127.0.0.1:1/list.m3u"));
    test::waitFor(a->container->read(sourceRecordsStoreHolder)->upsertSourceRecord(source));
    LastLiveChannel channel;
    channel.channelId = QStringLiteral("src-1:news");
    channel.channelName = QStringLiteral("News");
    channel.sourceId = QStringLiteral("src-1");
    test::waitFor(saveLastLiveChannel(a->container->read(lastLiveChannelStore), channel));
    test::waitFor(
        a->container->read(channelGuideBindingStoreState)
            ->saveChannelGuideBinding(ChannelGuideBinding{QStringLiteral("src-1:news"), QStringLiteral("g1"),
                                                          QStringLiteral("news.fr"), QStringLiteral("src-1")}));
    ContainerSettingsState settings(*a->container);
    test::waitFor(setAdaptiveStreaming(&settings, false));

    a->sync();
    EXPECT_EQ(a->outboxSize(), 0);
    EXPECT_EQ(a->favouriteStates(), (QMap<QString, SyncState>{{"603", SyncState::synced}}));
    b->sync();

    EXPECT_EQ(b->favouriteStates(), (QMap<QString, SyncState>{{"603", SyncState::synced}}));
    const SourceRecordList sources =
        test::waitFor(b->container->read(sourceRecordsStoreHolder)->listVisibleSourceRecords());
    ASSERT_EQ(sources.size(), 1);
    EXPECT_EQ(sources[0].name, QStringLiteral("Panel"));
    const QHash<QString, QJsonObject> last =
        test::waitFor(readLastChannelMap(b->container->read(lastLiveChannelStore)));
    EXPECT_EQ(last.value(QStringLiteral("src-1")).value(QStringLiteral("channelId")).toString(),
              QStringLiteral("src-1:news"));
    const auto bindings = test::waitFor(b->container->read(channelGuideBindingStoreState)->loadChannelGuideBindings());
    ASSERT_TRUE(bindings.contains(QStringLiteral("src-1:news")));
    EXPECT_EQ(bindings.value(QStringLiteral("src-1:news")).guideChannelKey, QStringLiteral("news.fr"));
    EXPECT_EQ(b->preferences.readBool(*settingsKeyForSyncedField(u"adaptive_streaming")), false);

    clock.advance(Micros(1'000'000));
    b->star(QStringLiteral("603"));
    b->sync();
    EXPECT_TRUE(b->favouriteStates().isEmpty()) << "the pushed removal drops the row";
    a->sync();
    EXPECT_TRUE(a->favouriteStates().isEmpty());
    EXPECT_TRUE(a->reporter.operations.isEmpty()) << a->reporter.operations.join(", ").toStdString();
}

// The server applied the writes but its answer never arrived: they are sent again under their
// op ids and stored once.
TEST_F(SyncEngineTest, AWriteWhoseAnswerWasLostIsSentAgainWithoutADuplicate)
{
    auto [a, b] = pair();
    knob({{"path", kMutations}, {"status", 503}});
    a->star(QStringLiteral("7"));
    a->star(QStringLiteral("8"));
    knob({{"path", kMutations}, {"cut_after", 0}, {"times", 1}});
    server.http().clearRequests();
    const int failures = a->engine().failureCount();
    a->sync();
    EXPECT_EQ(a->outboxSize(), 2) << "no answer: the ops stay queued";
    EXPECT_EQ(a->engine().failureCount(), failures + 1);
    a->sync();
    EXPECT_EQ(a->outboxSize(), 0);
    EXPECT_EQ(a->engine().failureCount(), 0);
    EXPECT_EQ(server.http().requestCount(kMutations), 2);

    b->sync();
    EXPECT_EQ(b->favouriteStates().size(), 2);
    const QJsonObject all =
        test::waitFor(b->client->getJson(kChanges, true, ApiQuery{{QStringLiteral("limit"), QStringLiteral("200")}}));
    int favourites = 0;
    for (const QJsonValue& change : all.value(QStringLiteral("changes")).toArray())
        favourites += change.toObject().value(QStringLiteral("kind")).toString() == u"favorite";
    EXPECT_EQ(favourites, 2) << "one record per write on the server";
}

// The same changes pulled a second time (the cursor went back, as after a lost save of it)
// leave the same rows and queue nothing back to the server.
TEST_F(SyncEngineTest, ChangesDeliveredTwiceLeaveTheSameRowsAndQueueNothing)
{
    auto [a, b] = pair();
    a->star(QStringLiteral("603"));
    a->star(QStringLiteral("550"));
    clock.advance(Micros(1'000'000));
    a->star(QStringLiteral("550")); // taken out again: its record is a deletion
    ContainerSettingsState settings(*a->container);
    test::waitFor(setAdaptiveStreaming(&settings, false));
    a->sync();
    ASSERT_EQ(a->outboxSize(), 0);

    b->sync();
    const QMap<QString, SyncState> once = b->favouriteStates();
    EXPECT_EQ(once, (QMap<QString, SyncState>{{"603", SyncState::synced}}));
    test::waitFor(b->queue().saveSyncCursor(b->scope(), SyncCursor{QStringLiteral("0")}));
    server.http().clearRequests();
    b->sync();
    EXPECT_GE(server.http().requestCount(kChanges), 1) << "pulled again from the start";
    EXPECT_EQ(b->favouriteStates(), once);
    EXPECT_EQ(b->preferences.readBool(*settingsKeyForSyncedField(u"adaptive_streaming")), false);
    EXPECT_EQ(b->outboxSize(), 0);
    EXPECT_EQ(server.http().requestCount(kMutations), 0) << "nothing to send back";
    EXPECT_TRUE(b->reporter.operations.isEmpty()) << b->reporter.operations.join(", ").toStdString();
}

// 450 changes are three pages; the third fails: the next round starts from it.
TEST_F(SyncEngineTest, APullCutOnItsThirdPageResumesThere)
{
    auto [a, b] = pair();
    b->sync(); // past the account's own changes (its profile)
    for (int i = 0; i < 450; ++i)
        test::waitFor(a->queue().insertSyncOutboxRow([&] {
            SyncOp op;
            op.opId = newSyncOpId();
            op.kind = SyncEntity::favorite;
            op.identity = favoriteSyncIdentity(QStringLiteral("tmdb"), QStringLiteral("movie"), QString::number(i));
            op.createdAt = clock.now();
            return op;
        }()));
    a->sync();
    ASSERT_EQ(a->outboxSize(), 0);

    server.http().clearRequests();
    knob({{"path", kChanges}, {"skip", 2}, {"status", 500}, {"times", 1}});
    b->sync();
    EXPECT_EQ(b->favouriteStates().size(), 400);
    EXPECT_EQ(b->engine().failureCount(), 1);
    b->sync();
    EXPECT_EQ(b->favouriteStates().size(), 450);
    EXPECT_EQ(server.http().requestCount(kChanges), 4) << "pages 1 and 2 are not fetched again";
    EXPECT_EQ(b->engine().failureCount(), 0);
}

// 250 writes queued while the server was away survive a restart and arrive once each.
TEST_F(SyncEngineTest, QueuedWritesSurviveARestartAndArriveOnceEach)
{
    auto [a, b] = pair();
    knob({{"path", kMutations}, {"status", 503}});
    for (int i = 0; i < 250; ++i)
        a->star(QString::number(1000 + i));
    a->sync();
    EXPECT_EQ(a->outboxSize(), 250);
    a.reset();

    clearKnob(kMutations);
    auto again = device(QStringLiteral("a"));
    test::waitFor(again->session().restoreAtStart());
    ASSERT_TRUE(again->container->read(accountSessionState));
    again->choose(profile);
    EXPECT_EQ(again->outboxSize(), 250);
    again->sync();
    EXPECT_EQ(again->outboxSize(), 0);
    again->sync(); // nothing left: nothing sent twice
    b->sync();
    EXPECT_EQ(b->favouriteStates().size(), 250);
    const QMap<QString, SyncState> states = again->favouriteStates();
    EXPECT_EQ(states.size(), 250);
    EXPECT_EQ(std::count(states.begin(), states.end(), SyncState::synced), 250);
}

// A failed outbox write is not lost: the row keeps its unsent state and is queued again.
TEST_F(SyncEngineTest, AnUnsentRowWhoseQueueingFailedIsQueuedAgain)
{
    auto [a, b] = pair();
    // The queue file cannot be opened: a folder stands where it should be.
    test::waitFor(a->queue().close());
    QFile::remove(a->queuePath());
    QDir().mkpath(a->queuePath());
    a->star(QStringLiteral("42"));
    EXPECT_TRUE(a->reporter.operations.contains(QStringLiteral("Failed to queue a sync op")));
    EXPECT_EQ(a->favouriteStates().value(QStringLiteral("42")), SyncState::pendingUpsert);

    test::waitFor(a->queue().close());
    QDir(a->queuePath()).removeRecursively();
    test::waitFor(requeueLegacyWrites(a->container.get()));
    EXPECT_EQ(a->outboxSize(), 0) << "queued again and pushed by the forced round";
    EXPECT_EQ(a->favouriteStates().value(QStringLiteral("42")), SyncState::synced);
    b->sync();
    EXPECT_EQ(b->favouriteStates().value(QStringLiteral("42")), SyncState::synced);
}

// A local write not yet accepted wins over the server in a pull and in a snapshot; once sent,
// the server's newer value comes back by the superseded answer.
TEST_F(SyncEngineTest, APendingWriteSurvivesAPullAndASnapshot)
{
    auto [a, b] = pair();
    a->star(QStringLiteral("5"));
    a->sync();
    b->sync();
    ASSERT_EQ(b->favouriteStates().value(QStringLiteral("5")), SyncState::synced);

    knob({{"path", kMutations}, {"status", 503}});
    clock.advance(Micros(1'000'000));
    b->star(QStringLiteral("5")); // removed on b, not sent
    clock.advance(Micros(1'000'000));
    clearKnob(kMutations);
    a->star(QStringLiteral("5")); // and starred again on a, later: the server has a put of 5
    a->star(QStringLiteral("5"));
    a->star(QStringLiteral("6"));
    a->sync();
    knob({{"path", kMutations}, {"status", 503}});

    b->sync();
    EXPECT_EQ(b->favouriteStates().value(QStringLiteral("5")), SyncState::pendingDelete);
    EXPECT_EQ(b->favouriteStates().value(QStringLiteral("6")), SyncState::synced);
    // A cursor the server does not know makes it answer with a snapshot.
    test::waitFor(b->queue().saveSyncCursor(b->scope(), SyncCursor{QStringLiteral("banana")}));
    b->sync();
    EXPECT_EQ(b->favouriteStates().value(QStringLiteral("5")), SyncState::pendingDelete);
    EXPECT_EQ(b->favouriteStates().value(QStringLiteral("6")), SyncState::synced);
    EXPECT_EQ(b->outboxSize(), 1);

    // Sent at last, b's removal is older than a's star: the server's star comes back.
    clearKnob(kMutations);
    b->sync();
    EXPECT_EQ(b->outboxSize(), 0);
    EXPECT_EQ(b->favouriteStates().value(QStringLiteral("5")), SyncState::synced);
    a->sync();
    EXPECT_EQ(a->favouriteStates().value(QStringLiteral("5")), SyncState::synced);
}

// An older offline write loses to a newer one from another device: the server's answer without
// data removes the record here. A newer local write queued while the answer was on its way is
// never overwritten by it.
TEST_F(SyncEngineTest, ASupersededWriteTakesTheServersValueUnlessANewerOneIsQueued)
{
    auto [a, b] = pair();
    knob({{"path", kMutations}, {"status", 503}});
    a->star(QStringLiteral("9")); // offline star
    clearKnob(kMutations);
    clock.advance(Micros(5'000'000));
    b->star(QStringLiteral("9"));
    clock.advance(Micros(1'000'000));
    b->star(QStringLiteral("9")); // b's later removal is on the server
    b->sync();
    a->sync();
    EXPECT_FALSE(a->favouriteStates().contains(QStringLiteral("9"))) << "the newer removal wins";
    EXPECT_EQ(a->outboxSize(), 0);

    clock.advance(Micros(1'000'000));
    knob({{"path", kMutations}, {"status", 503}});
    a->star(QStringLiteral("10")); // offline again
    clearKnob(kMutations);
    clock.advance(Micros(1'000'000));
    b->star(QStringLiteral("10"));
    b->sync();
    clock.advance(Micros(1'000'000));
    knob({{"path", kMutations}, {"delay_ms", 300}, {"times", 1}});
    server.http().clearRequests();
    QCoro::Task<void> round = a->engine().forceSyncRun();
    ASSERT_TRUE(waitUntil([&] { return server.http().requestCount(kMutations) >= 1; }));
    a->star(QStringLiteral("10")); // taken out meanwhile: queued, newer than anything
    test::waitFor(std::move(round), std::chrono::seconds(30));
    const QMap<QString, SyncState> meanwhile = a->favouriteStates();
    EXPECT_TRUE(!meanwhile.contains(QStringLiteral("10")) ||
                meanwhile.value(QStringLiteral("10")) == SyncState::pendingDelete)
        << "the server's older star did not replace the newer removal";
    a->sync();
    EXPECT_FALSE(a->favouriteStates().contains(QStringLiteral("10")));
    b->sync();
    EXPECT_FALSE(b->favouriteStates().contains(QStringLiteral("10")));
}

// The push answers for what was sent: a position saved while the push was on its way is a newer
// write, so its row stays pending until that write is sent in turn.
TEST_F(SyncEngineTest, AProgressRowChangedWhileItsPushIsOnTheWayStaysPending)
{
    auto [a, b] = pair();
    const std::shared_ptr<LauncherProgress> progress = a->container->read(launcherProgressSource);
    PlaybackProgressStore* store = progress->store.get();
    ProgressWrite write;
    write.key.provider = QStringLiteral("tmdb");
    write.key.mediaType = QStringLiteral("movie");
    write.key.contentId = QStringLiteral("77");
    write.duration = Micros(7200LL * 1'000'000);
    write.snapshot.title = QStringLiteral("Film 77");
    const auto save = [&](qint64 seconds) {
        write.position = Micros(seconds * 1'000'000);
        test::waitFor(store->savePlaybackProgress(write));
    };
    const auto state = [&] {
        const std::optional<WatchProgressRecord> row = test::waitFor(store->findProgress(write.key));
        return row ? std::optional<SyncState>(row->syncState) : std::nullopt;
    };

    knob({{"path", kMutations}, {"status", 503}});
    save(600); // queued while the server is away
    EXPECT_TRUE(waitUntil([&] { return !a->engine().isRunning(); }));
    clearKnob(kMutations);
    clock.advance(Micros(1'000'000));

    knob({{"path", kMutations}, {"delay_ms", 300}, {"times", 1}});
    server.http().clearRequests();
    QCoro::Task<void> round = a->engine().forceSyncRun();
    ASSERT_TRUE(waitUntil([&] { return server.http().requestCount(kMutations) >= 1; }));
    // The push carrying 600 s is answered late; the next one fails, so only that answer settles.
    knob({{"path", kMutations}, {"status", 503}});
    clock.advance(Micros(1'000'000));
    save(900);
    test::waitFor(std::move(round), std::chrono::seconds(30));
    EXPECT_TRUE(waitUntil([&] { return !a->engine().isRunning(); }));
    EXPECT_EQ(state(), SyncState::pendingUpsert) << "the answer for 600 s does not settle the 900 s write";
    EXPECT_GE(a->outboxSize(), 1);

    clearKnob(kMutations);
    a->sync();
    EXPECT_EQ(state(), SyncState::synced);
    EXPECT_EQ(a->outboxSize(), 0);
    b->sync();
    const std::optional<WatchProgressRecord> seen =
        test::waitFor(b->container->read(launcherProgressSource)->store->findProgress(write.key));
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->position, Micros(900LL * 1'000'000));
}

// A refused write is quarantined and the server's value, left out while it was queued, applies.
TEST_F(SyncEngineTest, ARefusedWriteGivesBackTheServersValue)
{
    auto [a, b] = pair();
    a->star(QStringLiteral("77"));
    a->sync();
    b->sync();
    clock.advance(Micros(1'000'000));
    knob({{"path", kMutations}, {"status", 503}});
    b->star(QStringLiteral("77")); // removed on b, not sent
    clock.advance(Micros(1'000'000));
    clearKnob(kMutations);
    a->star(QStringLiteral("77"));
    a->star(QStringLiteral("77")); // starred again on a: a change of 77 for b to pull
    a->sync();
    knob({{"path", kMutations}, {"status", 503}});
    b->sync(); // pulls 77 while its own removal is queued: left out
    EXPECT_EQ(b->favouriteStates().value(QStringLiteral("77")), SyncState::pendingDelete);

    knob({{"path", kMutations}, {"reject_ops", true}});
    b->sync();
    EXPECT_EQ(test::waitFor(b->queue().countQuarantined(b->scope())), 1);
    EXPECT_EQ(b->outboxSize(), 0);
    EXPECT_EQ(b->favouriteStates().value(QStringLiteral("77")), SyncState::synced) << "the server's value applied";
    EXPECT_TRUE(b->reporter.operations.contains(kSyncOpQuarantined));
}

// An op the server cannot take (its body is over the server's limit) neither blocks the others
// nor the queue: the batch halves, the others go, the op is quarantined after three tries.
TEST_F(SyncEngineTest, AnOpTheServerCannotTakeIsQuarantinedAndTheOthersGo)
{
    auto [a, b] = pair();
    knob({{"path", kMutations}, {"status", 503}});
    SyncOp poison;
    poison.opId = newSyncOpId();
    poison.kind = SyncEntity::setting;
    poison.identity = settingSyncIdentity(QStringLiteral("sorting_rules"));
    poison.data = QJsonObject{{QStringLiteral("value"), QString(100'000, QLatin1Char('x'))}};
    poison.createdAt = clock.now();
    test::waitFor(a->queue().insertSyncOutboxRow(poison));
    clock.advance(Micros(1000));
    for (int i = 0; i < 5; ++i)
        a->star(QString::number(300 + i));
    clearKnob(kMutations);

    const int failures = a->engine().failureCount();
    a->sync();
    EXPECT_EQ(a->outboxSize(), 1) << "the others went";
    const QMap<QString, SyncState> states = a->favouriteStates();
    EXPECT_EQ(std::count(states.begin(), states.end(), SyncState::synced), 5);
    EXPECT_EQ(a->engine().failureCount(), failures + 1);
    a->sync();
    EXPECT_EQ(a->outboxSize(), 1);
    EXPECT_EQ(test::waitFor(a->queue().countQuarantined(a->scope())), 0);
    a->sync();
    EXPECT_EQ(a->outboxSize(), 0);
    EXPECT_EQ(test::waitFor(a->queue().countQuarantined(a->scope())), 1);
    EXPECT_TRUE(a->reporter.operations.contains(kSyncOpQuarantined));
    a->sync();
    EXPECT_EQ(a->engine().failureCount(), 0) << "a whole round went through";
    b->sync();
    EXPECT_EQ(b->favouriteStates().size(), 5);
}

// A switch of profile while a round waits for the server: nothing of the old profile lands in
// the new one, and the old profile's next round gets it.
TEST_F(SyncEngineTest, AProfileSwitchDuringARoundAppliesNothingToTheNewProfile)
{
    auto [a, b] = pair();
    a->star(QStringLiteral("1"));
    a->sync();
    const QString other = b->createProfile(QStringLiteral("Other"));
    knob({{"path", kChanges}, {"delay_ms", 400}, {"times", 1}});
    server.http().clearRequests();
    QCoro::Task<void> round = b->engine().forceSyncRun();
    ASSERT_TRUE(waitUntil([&] { return server.http().requestCount(kChanges) >= 1; }));
    b->container->notifier(activeProfileState).setState(AccountProfile{other, QStringLiteral("Other")});
    test::waitFor(std::move(round), std::chrono::seconds(30));
    EXPECT_TRUE(b->favouriteStates().isEmpty());
    EXPECT_EQ(b->engine().failureCount(), 0) << "a switch is no failure";

    b->choose(profile);
    b->sync();
    EXPECT_EQ(b->favouriteStates().value(QStringLiteral("1")), SyncState::synced);
}

struct HoldSeen {
    bool roundRunning = true;
    bool paused = false;
    int roundsBefore = -1;
    int roundsAfter = -2;
};

// What the engine looks like from inside the hold, and a round asked for there.
QCoro::Task<void> lookInsideTheHold(std::shared_ptr<SyncEngine> engine, std::shared_ptr<HoldSeen> seen)
{
    seen->roundRunning = engine->isRunning();
    seen->paused = engine->isPaused();
    seen->roundsBefore = engine->rounds();
    co_await engine->forceSyncRun();
    seen->roundsAfter = engine->rounds();
}

// The profile selection's hold: it waits for the round under way, and no round runs while the
// profile changes.
TEST_F(SyncEngineTest, AProfileSwitchWaitsForTheRoundUnderWayAndHoldsTheOthers)
{
    auto [a, b] = pair();
    const std::shared_ptr<ProfileSwitchHold> hold = b->container->read(profileSwitchHoldSource);
    ASSERT_TRUE(hold) << "the app's profile selection runs under the engine's hold";
    knob({{"path", kChanges}, {"delay_ms", 400}, {"times", 1}});
    QCoro::Task<void> round = b->engine().forceSyncRun();
    ASSERT_TRUE(b->engine().isRunning());
    const int roundsBefore = b->engine().rounds();
    const auto seen = std::make_shared<HoldSeen>();
    const std::shared_ptr<SyncEngine> engine = b->container->read(syncEngineState);
    test::waitFor(hold->runWithSyncHeld([engine, seen] { return lookInsideTheHold(engine, seen); }),
                  std::chrono::seconds(30));
    test::waitFor(std::move(round), std::chrono::seconds(30));
    EXPECT_FALSE(seen->roundRunning) << "the switch waits for the round under way";
    EXPECT_TRUE(seen->paused);
    EXPECT_EQ(seen->roundsAfter, seen->roundsBefore) << "a round asked for during the switch runs nothing";
    EXPECT_FALSE(b->engine().isPaused());
    // Once the switch is over the engine catches up by itself.
    EXPECT_TRUE(waitUntil([&] { return b->engine().rounds() > roundsBefore; }));
    EXPECT_TRUE(waitUntil([&] { return !b->engine().isRunning(); }));
}

// The round a profile switch leaves running by itself may outlive its app: once the app is
// gone it sends, applies and logs nothing more, and the engine goes when the round ends.
TEST_F(SyncEngineTest, ARoundLeftRunningWhenItsAppGoesDoesNothingMoreAndLetsTheEngineGo)
{
    auto [a, b] = pair();
    knob({{"path", kChanges}, {"delay_ms", 400}, {"times", 1}});
    test::waitFor(b->container->read(profileSwitchHoldSource)->runWithSyncHeld([] { return test::readyDone(); }));
    const std::weak_ptr<SyncEngine> engine = b->container->read(syncEngineState);
    ASSERT_TRUE(engine.lock()->isRunning()) << "the switch's round runs by itself";
    log.clear();
    b->container.reset();
    EXPECT_TRUE(waitUntil([&] { return engine.expired(); })) << "a round still holds the engine";
    EXPECT_FALSE(log.contains(QStringLiteral("sync"))) << log.lines().join(QLatin1Char('\n')).toStdString();

    // Another app of the same process signs in and syncs as usual.
    auto c = device(QStringLiteral("c"));
    test::waitFor(c->session().signInWithEmail(QStringLiteral("Ostrel Linux"), email, kPassword));
    c->choose(profile);
    a->star(QStringLiteral("603"));
    c->sync();
    EXPECT_EQ(c->favouriteStates().value(QStringLiteral("603")), SyncState::synced);
}

TEST(SyncEvents, CompleteEventsAreReadAcrossPieces)
{
    struct Case {
        const char* name;
        QList<QByteArray> pieces;
        int bumps;
        QByteArray left;
    };
    for (const Case& c : {
             Case{"greeting only", {": ready\n\n"}, 0, {}},
             Case{"one bump", {"data: {\"type\":\"bump\",\"seq\":3,\"scope\":\"account\"}\n\n"}, 1, {}},
             Case{"cut in two", {"data: {\"type\":\"bu", "mp\",\"seq\":3}\n", "\n"}, 1, {}},
             Case{"line ends of two bytes", {"data: {\"type\":\"bump\",\"seq\":4}\r\n\r\n"}, 1, {}},
             Case{"another type", {"data: {\"type\":\"hello\",\"seq\":4}\n\n"}, 0, {}},
             Case{"a seq that is no number", {"data: {\"type\":\"bump\",\"seq\":\"4\"}\n\n"}, 0, {}},
             Case{"two, then half of one",
                  {"data: {\"type\":\"bump\",\"seq\":1}\n\ndata: {\"type\":\"bump\",\"seq\":2}\n\ndata: {"},
                  2,
                  "data: {"},
         }) {
        QByteArray buffer;
        int bumps = 0;
        for (const QByteArray& piece : c.pieces) {
            buffer += piece;
            bumps += SyncEventStream::takeBumps(buffer);
        }
        EXPECT_EQ(bumps, c.bumps) << c.name;
        EXPECT_EQ(buffer, c.left) << c.name;
    }
    EXPECT_EQ(SyncEventStream::reconnectBound(1), 2000);
    EXPECT_EQ(SyncEventStream::reconnectBound(2), 4000);
    EXPECT_EQ(SyncEventStream::reconnectBound(8), 256000);
    EXPECT_EQ(SyncEventStream::reconnectBound(9), 300000);
}

// The stream says when the account changed; it is opened again after it ends, and after a
// refusal it waits a drawn time that one seed always draws the same.
TEST_F(SyncEngineTest, TheEventStreamAsksForARoundAndReconnectsWithBackoff)
{
    auto [a, b] = pair();
    SyncEventStream::Options options;
    options.scheduler = &scheduler;
    options.seed = 7;
    int bumps = 0;
    auto events = std::make_shared<SyncEventStream>(
        a->client, [&bumps] { ++bumps; }, options);
    events->start();
    ASSERT_TRUE(waitUntil([&] { return events->connections() == 1; }));
    b->star(QStringLiteral("1"));
    b->sync();
    ASSERT_TRUE(waitUntil([&] { return bumps == 1; }));

    knob({{"path", QStringLiteral("/v1/sync/events")}, {"status", 500}, {"times", 2}});
    SyncEventStream twin(nullptr, {}, options);
    qint64 waited = 0;
    // The ended stream waits a drawn time within 2 s, then the two refusals longer each time.
    int waits = 0;
    for (int failures : {1, 1, 2}) {
        ++waits;
        ASSERT_TRUE(waitUntil([&] { return events->waits() == waits; })) << waits;
        const qint64 wait = twin.syncEventReconnectDelay(failures);
        EXPECT_LE(wait, SyncEventStream::reconnectBound(failures));
        if (wait > 0) {
            scheduler.advance(Millis(wait - 1));
            EXPECT_EQ(server.http().requestCount(QStringLiteral("/v1/sync/events")), waits) << "not before its time";
            scheduler.advance(Millis(1));
        }
        waited += wait;
        ASSERT_TRUE(waitUntil([&] { return server.http().requestCount(QStringLiteral("/v1/sync/events")) > waits; }));
    }
    ASSERT_TRUE(waitUntil([&] { return events->connections() == 2; })) << "after " << waited << " ms";
    EXPECT_EQ(events->failures(), 0) << "an open connection starts the count again";
    events->stop();
}

// The account-wide records come to the other device: the onboarding steps merge (none done
// on either device is undone); a profile renamed, added or removed on one shows in the other's
// copy of the account, which the profile screens read again.
TEST_F(SyncEngineTest, OnboardingStepsAndProfilesReachTheOtherDevice)
{
    auto [a, b] = pair();
    const auto profileNames = [&b]() {
        const QJsonObject copy =
            QJsonDocument::fromJson(
                b->preferences.readText(offlineBootstrapKey(b->userId())).value_or(QString()).toUtf8())
                .object();
        QStringList names;
        for (const QJsonValue& profile : copy.value(QStringLiteral("profiles")).toArray())
            names << profile.toObject().value(QStringLiteral("name")).toString();
        return names;
    };
    b->sync();
    b->preferences.setText(
        offlineBootstrapKey(b->userId()),
        QString::fromUtf8(QJsonDocument(QJsonObject{
                                            {"user", QJsonObject{{"id", b->userId()}}},
                                            {"profiles", QJsonArray{QJsonObject{{"id", profile}, {"name", "Main"}}}},
                                        })
                              .toJson(QJsonDocument::Compact)));
    OnboardingProgress here;
    here.profilesVisited = true;
    writeOnboardingProgress(b->preferences, here);
    b->reachedAbove.clear();

    OnboardingProgress there;
    there.flowPath = OnboardingFlowPath::signUp;
    there.sourcesVisited = true;
    test::waitFor(queueSyncOpAndSignal(a->container.get(), onboardingProgressSyncOp(there, clock.now(), std::nullopt)));
    test::waitFor(a->client->apiSendJsonAuthorised(QStringLiteral("/v1/me/profiles/") + profile, {{"name", "Kids"}}));
    const QString guest = a->createProfile(QStringLiteral("Guest"));
    a->sync();
    b->sync();

    const OnboardingProgress merged = readOnboardingProgress(b->preferences);
    EXPECT_EQ(merged.flowPath, OnboardingFlowPath::signUp);
    EXPECT_TRUE(merged.sourcesVisited);
    EXPECT_TRUE(merged.profilesVisited) << "a step done here stays done";
    EXPECT_EQ(profileNames(), (QStringList{"Kids", "Guest"}));
    EXPECT_TRUE(b->reachedAbove.contains(SyncEntity::profile));

    test::waitFor(a->client->apiSendNoContent(QStringLiteral("/v1/me/profiles/") + guest));
    b->sync();
    EXPECT_EQ(profileNames(), (QStringList{"Kids"}));
    // A snapshot lists the account's profiles whole.
    test::waitFor(b->queue().saveSyncCursor(b->scope(), SyncCursor{QStringLiteral("banana")}));
    test::waitFor(a->client->apiSendJsonAuthorised(QStringLiteral("/v1/me/profiles/") + profile, {{"name", "Family"}}));
    b->sync();
    EXPECT_EQ(profileNames(), (QStringList{"Family"}));
    EXPECT_TRUE(b->reporter.operations.isEmpty()) << b->reporter.operations.join(", ").toStdString();
}

// The Simkl link is the account's: linked or unlinked on one device, the other hears it at its
// next round, and a snapshot without the link's record says nothing of it.
TEST_F(SyncEngineTest, ASimklLinkAndUnlinkReachTheOtherDevice)
{
    auto [a, b] = pair();
    const auto linkOnB = [&b]() -> std::optional<bool> {
        const std::optional<SimklConnectionState> state = b->container->read(simklState).dataValue();
        if (!state)
            return std::nullopt;
        return std::holds_alternative<SimklConnected>(*state);
    };
    b->sync();
    ASSERT_TRUE(waitUntil([&] { return linkOnB() == false; }));

    const QJsonObject pin = test::waitFor(a->client->apiSendJson(QStringLiteral("/v1/simkl/pin/start"), true, {}));
    ASSERT_TRUE(server.approveSimkl(pin.value(QStringLiteral("user_code")).toString()));
    b->sync();
    EXPECT_TRUE(waitUntil([&] { return linkOnB() == true; })) << "a link made on the other device";

    // A snapshot that holds the link keeps it.
    test::waitFor(b->queue().saveSyncCursor(b->scope(), SyncCursor{QStringLiteral("banana")}));
    b->sync();
    EXPECT_TRUE(waitUntil([&] { return linkOnB() == true; }));

    test::waitFor(a->client->apiSendNoContent(QStringLiteral("/v1/simkl/disconnect")));
    b->sync();
    EXPECT_TRUE(waitUntil([&] { return linkOnB() == false; })) << "an unlink made on the other device";
    EXPECT_TRUE(b->reporter.operations.isEmpty()) << b->reporter.operations.join(", ").toStdString();
}

// While anyone holds the changed kinds they are parked; the last holder to leave, or the first
// change with no holder, lets them all go at once.
TEST(SyncKindHolds, ParkWhileHeldAndReleaseTogether)
{
    using Kinds = std::set<SyncEntity>;
    enum Step { hold, letGo, change };
    struct Case {
        Step step;
        QString holder;
        Kinds kinds;
        Kinds released;
    };
    const std::vector<Case> steps{
        {change, {}, {SyncEntity::setting}, {SyncEntity::setting}},
        {hold, QStringLiteral("switch"), {}, {}},
        {change, {}, {SyncEntity::source}, {}},
        {hold, QStringLiteral("other"), {}, {}},
        {change, {}, {SyncEntity::liveGroup, SyncEntity::source}, {}},
        {letGo, QStringLiteral("switch"), {}, {}},
        {letGo, QStringLiteral("nobody"), {}, {}},
        {change, {}, {SyncEntity::profile}, {}},
        {letGo, QStringLiteral("other"), {}, {SyncEntity::source, SyncEntity::liveGroup, SyncEntity::profile}},
        {letGo, QStringLiteral("other"), {}, {}},
        {change, {}, {}, {}},
        {hold, QStringLiteral("switch"), {}, {}},
        {change, {}, {SyncEntity::epgBinding}, {}},
        {letGo, QStringLiteral("switch"), {}, {SyncEntity::epgBinding}},
        {change, {}, {SyncEntity::favorite}, {SyncEntity::favorite}},
    };
    SyncKindHolds holds;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Case& c = steps[i];
        Kinds released;
        if (c.step == hold)
            holds.hold(c.holder);
        else if (c.step == letGo)
            released = holds.letGo(c.holder);
        else
            released = holds.releaseChangedSyncKinds(c.kinds);
        EXPECT_EQ(released, c.released) << "step " << i;
        if (!holds.isHeld())
            EXPECT_TRUE(holds.parked().empty()) << "step " << i << ": nothing stays parked without a holder";
    }
}

// In the app the holds are one object: a round's changes wait there while held and reach the
// states and the shell once let go.
TEST_F(SyncEngineTest, ChangedKindsWaitWhileHeldAndReachTheAppOnceLetGo)
{
    auto [a, b] = pair();
    b->sync();
    const std::shared_ptr<SyncKindHolds> holds = b->container->read(syncKindHoldsState);
    ASSERT_EQ(holds, b->container->read(syncKindHoldsState)) << "one object for the app";
    holds->hold(QStringLiteral("test"));
    b->reachedAbove.clear();
    test::waitFor(a->client->apiSendJsonAuthorised(QStringLiteral("/v1/me/profiles/") + profile, {{"name", "Kids"}}));
    b->sync();
    EXPECT_FALSE(b->reachedAbove.contains(SyncEntity::profile)) << "held kinds do not reach the shell";
    EXPECT_TRUE(holds->parked().contains(SyncEntity::profile));
    letGoSyncKinds(b->container.get(), QStringLiteral("test"));
    EXPECT_TRUE(b->reachedAbove.contains(SyncEntity::profile));
    EXPECT_TRUE(holds->parked().empty());
}

TEST(SyncBackoff, GrowsToItsCapAndDrawsWithinIt)
{
    EXPECT_EQ(SyncEngine::backoffBound(0), 0);
    EXPECT_EQ(SyncEngine::backoffBound(1), 5000);
    EXPECT_EQ(SyncEngine::backoffBound(2), 10000);
    EXPECT_EQ(SyncEngine::backoffBound(8), 640000);
    EXPECT_EQ(SyncEngine::backoffBound(9), 900000);
    EXPECT_EQ(SyncEngine::backoffBound(40), 900000);
    SyncEngine::Options options;
    options.seed = 42;
    SyncEngine first(nullptr, nullptr, {}, options);
    SyncEngine second(nullptr, nullptr, {}, options);
    for (int n = 1; n < 12; ++n) {
        const qint64 drawn = first.syncBackoffDelay(n);
        EXPECT_GE(drawn, 0);
        EXPECT_LE(drawn, SyncEngine::backoffBound(n));
        EXPECT_EQ(drawn, second.syncBackoffDelay(n)) << "one seed, one sequence";
    }
}

// A snapshot whose server hands out the same cursor again would never end: the pull fails,
// nothing of it replaces the local state and the cursor stays, so the next round asks again.
TEST_F(SyncEngineTest, ASnapshotThatRepeatsItsCursorIsNotAppliedAndIsAskedForAgain)
{
    auto [a, b] = pair();
    a->star(QStringLiteral("5"));
    a->sync();
    b->sync();
    ASSERT_EQ(b->favouriteStates().value(QStringLiteral("5")), SyncState::synced);
    a->star(QStringLiteral("5"));
    a->star(QStringLiteral("6"));
    a->sync();

    // A cursor the server does not know makes it answer with a snapshot.
    const SyncCursor unknown{QStringLiteral("banana")};
    test::waitFor(b->queue().saveSyncCursor(b->scope(), unknown));
    knob({{"path", QStringLiteral("/v1/sync/snapshot")}, {"repeat_cursor", "3"}});
    b->sync();
    EXPECT_EQ(b->engine().failureCount(), 1);
    EXPECT_EQ(b->favouriteStates().value(QStringLiteral("5")), SyncState::synced) << "a part replaced the whole";
    EXPECT_FALSE(b->favouriteStates().contains(QStringLiteral("6")));
    EXPECT_EQ(test::waitFor(b->queue().loadSyncCursor(b->scope())).value, unknown.value);

    clearKnob(QStringLiteral("/v1/sync/snapshot"));
    b->sync();
    EXPECT_EQ(b->engine().failureCount(), 0);
    EXPECT_FALSE(b->favouriteStates().contains(QStringLiteral("5")));
    EXPECT_EQ(b->favouriteStates().value(QStringLiteral("6")), SyncState::synced);
}

// A snapshot replaces this profile's live-group choices and only them: the server's come in, one
// left only here goes, one still queued stays, and another profile's on this device are kept.
TEST_F(SyncEngineTest, ASnapshotReplacesOnlyThisProfilesLiveGroupsAndKeepsAQueuedOne)
{
    auto [a, b] = pair();
    const QHash<QString, bool> shown{{QStringLiteral("News"), true}};
    test::waitFor(
        saveLiveGroupPreferences(a->container->read(liveGroupPreferencesStore), QStringLiteral("srv"), shown));
    EXPECT_TRUE(waitUntil([&] { return !a->engine().isRunning(); }));
    a->sync();

    const LiveUserStateStore onB = b->container->read(liveGroupPreferencesStore);
    const auto key = [&](const QString& source) { return test::waitFor(liveGroupPreferencesKey(onB, source)); };
    test::waitFor(saveLiveGroupPreferences(onB, QStringLiteral("old"), shown, std::nullopt, false));
    const QString otherProfiles = liveGroupPreferencesKeyFor(b->userId() + QStringLiteral(".another"), "old");
    b->preferences.setText(otherProfiles, QStringLiteral("{\"Sport\":true}"));
    knob({{"path", kMutations}, {"status", 503}});
    test::waitFor(saveLiveGroupPreferences(onB, QStringLiteral("queued"), shown));
    EXPECT_TRUE(waitUntil([&] { return !b->engine().isRunning(); }));

    test::waitFor(b->queue().saveSyncCursor(b->scope(), SyncCursor{QStringLiteral("banana")}));
    b->sync();
    EXPECT_TRUE(b->preferences.readText(key(QStringLiteral("srv")))) << "the server's choice came in";
    EXPECT_FALSE(b->preferences.readText(key(QStringLiteral("old")))) << "the one only here went";
    EXPECT_TRUE(b->preferences.readText(key(QStringLiteral("queued")))) << "the unsent one stayed";
    EXPECT_TRUE(b->preferences.readText(otherProfiles)) << "another profile's was touched";
}

// The back-off ends only with a round that went through whole: a pull that works after a push
// that failed leaves it growing.
TEST_F(SyncEngineTest, TheBackoffGoesOnWhileThePushFailsEvenIfThePullWorks)
{
    auto [a, b] = pair();
    knob({{"path", kMutations}, {"status", 503}});
    a->star(QStringLiteral("8")); // its own round fails too
    const int before = a->engine().failureCount();
    EXPECT_GE(before, 1);
    for (int more = 1; more <= 2; ++more) {
        a->sync();
        EXPECT_EQ(a->engine().failureCount(), before + more);
        EXPECT_TRUE(a->engine().nextAttemptAt());
    }
    EXPECT_EQ(a->outboxSize(), 1);
    clearKnob(kMutations);
    a->sync();
    EXPECT_EQ(a->engine().failureCount(), 0);
    EXPECT_FALSE(a->engine().nextAttemptAt());
    EXPECT_EQ(a->outboxSize(), 0);
}

// After a failure an automatic request inside the drawn delay runs nothing; a forced one does.
TEST_F(SyncEngineTest, AutomaticRequestsWaitOutTheBackoffAndForcedOnesDoNot)
{
    auto [a, b] = pair();
    knob({{"path", kChanges}, {"status", 500}, {"times", 1}});
    a->sync();
    ASSERT_EQ(a->engine().failureCount(), 1);
    ASSERT_TRUE(a->engine().nextAttemptAt());
    const int rounds = a->engine().rounds();
    if (*a->engine().nextAttemptAt() > clock.now()) {
        test::waitFor(a->engine().requestSyncRun());
        EXPECT_EQ(a->engine().rounds(), rounds);
    }
    a->sync();
    EXPECT_EQ(a->engine().rounds(), rounds + 1);
    EXPECT_EQ(a->engine().failureCount(), 0);

    // Requests made while a round runs collapse into one follow-up.
    knob({{"path", kChanges}, {"delay_ms", 200}, {"times", 1}});
    const int before = a->engine().rounds();
    QCoro::Task<void> first = a->engine().forceSyncRun();
    QCoro::Task<void> second = a->engine().forceSyncRun();
    QCoreApplication::processEvents();
    scheduler.runDue();
    QCoro::Task<void> third = a->engine().forceSyncRun();
    QCoro::Task<void> fourth = a->engine().forceSyncRun();
    test::waitFor(std::move(first), std::chrono::seconds(30));
    test::waitFor(std::move(second), std::chrono::seconds(30));
    test::waitFor(std::move(third), std::chrono::seconds(30));
    test::waitFor(std::move(fourth), std::chrono::seconds(30));
    EXPECT_EQ(a->engine().rounds(), before + 2);
}

} // namespace
} // namespace ostrel
