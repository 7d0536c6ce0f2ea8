// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Signing in, choosing a profile and signing out in the app's container, against the local
// account server on 127.0.0.1: after the sign-out nothing of the account is left to read.

#include "shell/account_flows.h"

#include "account/account_scope.h"
#include "account/account_service.h"
#include "account/profile_screens_environment.h"
#include "account/session_refresh.h"
#include "account/session_sources.h"
#include "account/user_data_stores.h"
#include "clock/fake_clock.h"
#include "core/app_services.h"
#include "folders/folders.h"
#include "guide/guide_store.h"
#include "guide/guide_store_state.h"
#include "http/http_client.h"
#include "playback/playback_leases.h"
#include "preferences/preferences.h"
#include "scroll_memory.h"
#include "secure_store/memory_secure_store.h"
#include "settings/settings_state.h"
#include "shell/startup_profile_sync.h"
#include "sources/device_sign_in.h"
#include "sources/onboarding_progress_state.h"
#include "sources/source_records_store.h"
#include "sources/source_state.h"
#include "sqlite/database.h"
#include "sync/playback_session_state.h"
#include "sync/sync_op_queue.h"

#include "account_server.h"
#include "account_test_client.h"
#include "support/log_capture.h"
#include "support/qt_print.h"
#include "support/ready_task.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

namespace ostrel {
namespace {

// Keeps the name of each reported operation and drops the rest, so a test can ask whether a given
// failure was reported or not.
class Reporter : public AppErrorReporter {
public:
    void reportOperationFailure(std::exception_ptr, const QString& operation, const QVariantMap&, bool,
                                const QStringList&) override
    {
        operations << operation;
    }
    QStringList operations;
};

// Runs the Qt event loop until the condition holds, as replies from the local server arrive
// through it. The limit is five seconds of real time, not of the fake clock. The condition is
// tested first, so one that already holds returns without handling any event; false means the time
// ran out.
bool waitUntil(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

class AccountFlowsTest : public ::testing::Test {
protected:
    AccountFlowsTest()
    {
        client = setup.client;
        // The app's own session hooks, source scope and profile views are used as they are, while
        // settings, secrets, the sync queue, the database path and the guide store are tied to
        // this fixture's members. The lambdas capture this, so the container must not outlive
        // those members.
        std::vector<Override> overrides{
            appAccountSessionHooks(),
            appSourceStoreScope(),
            settingsRepositorySource.overrideWith(
                [this](Ref&) { return SettingsRepository(preferences, reporter, {}, {}, clock); }),
            sourceSecretKeeperSource.overrideWith(
                [this](Ref&) { return std::make_shared<SourceSecretKeeper>(keychain); }),
            syncOpQueueSource.overrideWith([this](Ref&) {
                // Sync changes are collected in queued and reported as done at once, so a test can
                // inspect what would have been sent.
                return SyncOpQueueCallback([this](SyncOp op) {
                    queued.push_back(std::move(op));
                    return test::readyDone();
                });
            }),
            appAccountProfilesView(),
            appProfileScreensEnvironment(),
            userDataDatabasePath.overrideWithValue(dir.file(QStringLiteral("ostrel_sync.db"))),
            guideMetaReaderState.overrideWith([this](Ref&) {
                return std::make_shared<GuideStore>(
                    GuideStore::Options{.http = {}, .reporter = &reporter, .clock = &clock, .supportDirectory = {}});
            }),
        };
        container = std::make_unique<StateContainer>(scheduler, std::move(overrides), FailureObserver{},
                                                     ContainerServices::of(*setup.services));
    }

    AccountSessionNotifier& session() { return container->notifier(accountSessionState); }
    // Needs a signed-in session, since the optional is read unchecked. Tests that sign out take
    // the id beforehand.
    QString userId() { return container->read(accountSessionState)->user.id; }
    QString createProfile(const QString& name, const QString& pin = {})
    {
        return test::createServerProfile(*client, name, pin);
    }
    // Opens the database file on its own connection and reads the account of each row directly,
    // without the store's view of the current account. Rows left behind by a signed-out account
    // would therefore show up. The favorites table must already exist, or the statement cannot be
    // prepared.
    QStringList favouriteAccounts()
    {
        Database db = Database::open(dir.file(QStringLiteral("ostrel_sync.db")));
        Statement statement = db.prepare("SELECT account_id FROM favorites");
        QStringList accounts;
        while (statement.step())
            accounts << statement.get<QString>(0);
        return accounts;
    }

    // Signed up with a guest source on the device, a protected profile selected, a favourite
    // saved, and the account's per-user preferences written.
    void signUpAndUse()
    {
        // Saved before any session exists, so the record goes under the guest key.
        // SignUpKeepsTheGuestSourcesForTheAccount depends on this order.
        SourceRecord guest;
        guest.id = QStringLiteral("guest-src");
        guest.name = QStringLiteral("Guest list");
        guest.type = SourceKind::m3u();
        guest.configValues.insert(QStringLiteral("url"), QStringLiteral("http://127.0.0.1:1/list.m3u"));
        test::waitFor(container->read(sourceRecordsStoreHolder)->upsertSourceRecord(guest));
        ASSERT_TRUE(preferences.contains(kSourceRecordsGuestKey));
        test::waitFor(session().signUpWithEmail(QStringLiteral("Ostrel Linux"), QStringLiteral("gu@example.com"),
                                                QStringLiteral("long enough")));
        ASSERT_TRUE(container->read(accountSessionState));
        const QString kids = createProfile(QStringLiteral("Kids"), QStringLiteral("1234"));
        // Where the previous profile left its home stays through a refused selection only.
        ScrollMemory::instance().store(QStringLiteral("tab:home"), 700);
        // A wrong PIN throws and leaves no profile selected, and the remembered scroll offset of
        // 700 stays in place.
        EXPECT_THROW(test::waitFor(selectProfileAndSync(container.get(), kids, QStringLiteral("0000"))),
                     OstrelApiException);
        EXPECT_FALSE(container->read(activeProfileState));
        EXPECT_EQ(ScrollMemory::instance().offset(QStringLiteral("tab:home")), 700);
        // The PIN was set as 1234, and the blanks around it here do not make it fail. This
        // successful selection is what clears the scroll memory, so the offset reads 0 afterwards.
        test::waitFor(selectProfileAndSync(container.get(), kids, QStringLiteral(" 1234 ")));
        ASSERT_TRUE(container->read(activeProfileState));
        EXPECT_EQ(ScrollMemory::instance().offset(QStringLiteral("tab:home")), 0);
        EXPECT_EQ(container->read(activeProfileState)->id, kids);
        EXPECT_EQ(preferences.readText(QStringLiteral("account.last_profile.") + userId()), kids);
        // The start-up sync has to be over before a favourite is added. Its merge makes the local
        // list equal to the given one, so a merge still under way could drop the film saved next.
        // Ready and failedUsable both end the wait.
        ASSERT_TRUE(waitUntil(
            [&] { return container->read(startupProfileSyncState).status != StartupProfileSyncStatus::syncing; }));

        ContentSnapshot film;
        film.title = QStringLiteral("A film");
        test::waitFor(addFavorite(container.get(), QStringLiteral("movie:1"), QStringLiteral("movie"),
                                  QStringLiteral("tmdb"), film));
        EXPECT_EQ(favouriteAccounts(), QStringList{userId()});
        const QString id = userId();
        // The first two keys belong to this account. The third has a 0 after the id, as u10 would
        // have beside u1, and belongs to someone else: a clean-up that matched the id without the
        // following dot would remove it too.
        preferences.setText(QStringLiteral("live.groupPreferences.v1.") + id + QStringLiteral(".p.src"), "{}");
        preferences.setText(QStringLiteral("live.groupPreferences.dirty.v1.") + id + QStringLiteral(".p.src"), "{}");
        preferences.setText(QStringLiteral("live.groupPreferences.v1.") + id + QStringLiteral("0.p.src"), "{}");
        preferences.setText(QStringLiteral("account.remembered_profile.") + id, kids);
        preferences.setText(QStringLiteral("account.remembered_profile_mode.") + id, "promptPin");
        // The value is false, but the key exists, and the sign-out test checks for the key and not
        // for its value.
        preferences.setBool(QStringLiteral("account.remembered_profile_declined.") + id, false);
    }

    // Members are built from top to bottom and destroyed in reverse. The scheduler needs the
    // clock, the preferences need the folder, scheduler and clock, and the setup client needs the
    // preferences, keychain, reporter and server. The container comes last so that it goes first,
    // while everything its overrides refer to is still alive.
    std::vector<SyncOp> queued;
    test::LogCapture log;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    test::TempDir dir;
    ScopedFoldersRoot root{dir.path()};
    Reporter reporter;
    Preferences preferences{dir.file(QStringLiteral("preferences.json")), scheduler, clock};
    std::shared_ptr<MemorySecureStore> keychain = std::make_shared<MemorySecureStore>();
    tools::AccountServer server{test::accountServerTestOptions()};
    test::AccountTestClient setup{preferences, keychain, reporter, server.origin(), clock, scheduler};
    std::shared_ptr<ApiClient> client;
    std::unique_ptr<StateContainer> container;
};

TEST_F(AccountFlowsTest, SignUpKeepsTheGuestSourcesForTheAccount)
{
    signUpAndUse();
    const std::shared_ptr<SourceRecordsStore> store = container->read(sourceRecordsStoreHolder);
    // The store now works under the account's key, and the one visible record is the guest's, so
    // the sign-up carried it over without doubling it.
    EXPECT_EQ(test::waitFor(store->sourceRecordsKey()), kSourceRecordsAccountKeyPrefix + userId());
    const SourceRecordList visible = test::waitFor(store->listVisibleSourceRecords());
    ASSERT_EQ(visible.size(), 1);
    EXPECT_EQ(visible[0].id, QStringLiteral("guest-src"));
}

TEST_F(AccountFlowsTest, SignOutLeavesNothingOfTheAccountAndTellsTheServer)
{
    signUpAndUse();
    // The id and the access token are taken now, because after the sign-out there is no session
    // left to read them from.
    const QString id = userId();
    const QString access = test::waitFor(currentSession(client.get()))->accessToken;

    test::waitFor(signOutLocally(container.get()));

    EXPECT_FALSE(container->read(accountSessionState));
    EXPECT_FALSE(container->read(activeProfileState));
    // This flag stands for a session that ended by itself; a sign-out the user asked for must not
    // raise it.
    EXPECT_FALSE(container->read(sessionEndedFlag));
    EXPECT_EQ(container->read(onboardingProgressState), OnboardingProgress{});
    // This reads the file itself, so the row has been deleted and is not merely hidden from a
    // signed-out user.
    EXPECT_TRUE(favouriteAccounts().isEmpty());
    // Covers the account's source records, the guest key, the offline session and the preferences
    // that signUpAndUse wrote for this id. The dirty group key has a prefix of its own, so it has
    // to be removed separately from the plain one.
    for (const QString& gone :
         {kSourceRecordsAccountKeyPrefix + id, kSourceRecordsGuestKey, kOfflineSessionKey,
          QStringLiteral("live.groupPreferences.v1.") + id + QStringLiteral(".p.src"),
          QStringLiteral("live.groupPreferences.dirty.v1.") + id + QStringLiteral(".p.src"),
          QStringLiteral("account.remembered_profile.") + id, QStringLiteral("account.remembered_profile_mode.") + id,
          QStringLiteral("account.remembered_profile_declined.") + id, QStringLiteral("account.last_profile.") + id})
        EXPECT_FALSE(preferences.contains(gone)) << gone.toStdString();
    // Another user whose id starts with this one keeps theirs; the device id stays.
    EXPECT_TRUE(preferences.contains(QStringLiteral("live.groupPreferences.v1.") + id + QStringLiteral("0.p.src")));
    EXPECT_TRUE(preferences.contains(QStringLiteral("account.device_id.v1")));
    // The test client and the source secret keeper share this keychain, so a size of zero means
    // that neither has left an entry.
    EXPECT_EQ(keychain->size(), 0);
    // The logout reached the server and succeeded. The next test shows the same operation being
    // reported when it fails.
    EXPECT_FALSE(reporter.operations.contains(QStringLiteral("auth_logout_remote")));

    // The server ended that session: its token no longer opens anything.
    HttpRequest probe;
    probe.url = QUrl(server.origin() + QStringLiteral("/v1/me/bootstrap"));
    probe.headers = {{"Authorization", "Bearer " + access.toUtf8()}};
    // Without this the refused request would throw, and the 401 could not be compared as a status.
    probe.throwOnHttpError = false;
    EXPECT_EQ(test::waitFor(setup.http->send(probe)).status, 401);
}

TEST_F(AccountFlowsTest, SignOutWithTheServerFailingStillForgetsTheSessionHere)
{
    signUpAndUse();
    // Makes the local server answer the logout with 500. It is set after signUpAndUse, so the
    // sign-up itself is not affected.
    test::waitFor(client->apiPostIgnoringReply(
        QStringLiteral("/_test/knobs"), false,
        QJsonObject{{QStringLiteral("path"), QStringLiteral("/v1/auth/logout")}, {QStringLiteral("status"), 500}}));
    // The remote failure must not come out of this call: it goes to the reporter, and the local
    // clean-up is carried out all the same.
    test::waitFor(signOutLocally(container.get()));
    EXPECT_TRUE(reporter.operations.contains(QStringLiteral("auth_logout_remote")));
    EXPECT_EQ(keychain->size(), 0);
    EXPECT_FALSE(preferences.contains(kOfflineSessionKey));
    EXPECT_FALSE(test::waitFor(currentSession(client.get())));
}

TEST_F(AccountFlowsTest, APhoneApprovesTheDeviceCodeAndTheOnboardingEndsSignedIn)
{
    const std::shared_ptr<AccountService> service = container->read(accountServiceSource);
    // The account is made through the service and logged out again, so that it exists on the
    // server for the phone to approve with while this device starts signed out.
    test::waitFor(service->registerAccount({}, {}, QStringLiteral("ph@example.com"), QStringLiteral("long enough"),
                                           std::nullopt));
    test::waitFor(service->logoutOnServer());

    DeviceSignInController panel(*container, QStringLiteral("Ostrel Linux"), false);
    test::waitFor(panel.start());
    // These checks stop the test on failure, because the user code is read from the optional
    // authorization right after.
    ASSERT_EQ(panel.state().phase, DeviceSignInPhase::waiting);
    ASSERT_TRUE(panel.state().authorization);
    ASSERT_TRUE(server.approveDevice(panel.state().authorization->userCode, QStringLiteral("ph@example.com")));
    // The panel's next question to the server waits on fake time, which moves when the test moves
    // it. The clock and the scheduler are advanced by the same five seconds, and waitUntil then
    // lets the real reply come in.
    clock.advance(std::chrono::seconds(5));
    scheduler.advance(std::chrono::seconds(5));
    ASSERT_TRUE(waitUntil([&] { return container->read(accountSessionState).has_value(); }));
    EXPECT_EQ(panel.state().phase, DeviceSignInPhase::approved);
    EXPECT_EQ(container->read(accountSessionState)->user.email, QStringLiteral("ph@example.com"));
    const OnboardingProgress progress = container->read(onboardingProgressState);
    // The approval ends the onboarding too: it is marked as a finished sign-in without any call
    // from the test.
    EXPECT_EQ(progress.flowPath, OnboardingFlowPath::signIn);
    EXPECT_TRUE(progress.completed);
}

TEST_F(AccountFlowsTest, WithTheServerAwayThePhonePanelRetriesWithoutAnErrorText)
{
    // The fault is limited to one request, so the first attempt to get a device code fails and the
    // retry finds the server working.
    test::waitFor(
        client->apiPostIgnoringReply(QStringLiteral("/_test/knobs"), false,
                                     QJsonObject{{QStringLiteral("path"), QStringLiteral("/v1/auth/device/init")},
                                                 {QStringLiteral("cut_after"), 0},
                                                 {QStringLiteral("times"), 1}}));
    DeviceSignInController panel(*container, QStringLiteral("Ostrel Linux"), false);
    test::waitFor(panel.start());
    // A lost connection is shown by the error phase together with reconnecting and no text. The
    // phase alone would not tell it from an error that has to be explained to the user.
    EXPECT_EQ(panel.state().phase, DeviceSignInPhase::error);
    EXPECT_TRUE(panel.state().reconnecting);
    EXPECT_FALSE(panel.state().errorText);
    // Five seconds of fake time bring the retry, and the panel goes back to waiting with
    // reconnecting cleared.
    clock.advance(std::chrono::seconds(5));
    scheduler.advance(std::chrono::seconds(5));
    ASSERT_TRUE(waitUntil([&] { return panel.state().phase == DeviceSignInPhase::waiting; }));
    EXPECT_FALSE(panel.state().reconnecting);
}

TEST_F(AccountFlowsTest, RefreshingTheSelectedProfileAppliesItsNewNameAndKeepsItWhenTheServerFails)
{
    signUpAndUse();
    const QString kids = container->read(activeProfileState)->id;
    // The name is changed on the server through the plain client, so the local profile still says
    // Kids until the refresh below.
    test::waitFor(client->apiSendJsonAuthorised(QStringLiteral("/v1/me/profiles/") + kids,
                                                QJsonObject{{QStringLiteral("name"), QStringLiteral("Children")}}));
    test::waitFor(refreshProfileBootstrap(container.get()));
    EXPECT_EQ(container->read(activeProfileState)->name, QStringLiteral("Children"));
    EXPECT_EQ(container->read(profileSnapshotState)->profile.name, QStringLiteral("Children"));
    // The sync that follows the refresh must be over before the server is made to fail. The change
    // from ready to failedUsable can then come from the second refresh alone.
    ASSERT_TRUE(
        waitUntil([&] { return container->read(startupProfileSyncState).status == StartupProfileSyncStatus::ready; }));

    test::waitFor(
        client->apiPostIgnoringReply(QStringLiteral("/_test/knobs"), false,
                                     QJsonObject{{QStringLiteral("path"), QStringLiteral("/v1/profile/bootstrap")},
                                                 {QStringLiteral("status"), 500}}));
    // The failed refresh does not throw. The earlier snapshot stays, and the sync state becomes
    // failedUsable, which still lets local data be used.
    test::waitFor(refreshProfileBootstrap(container.get()));
    EXPECT_EQ(container->read(profileSnapshotState)->profile.name, QStringLiteral("Children"));
    EXPECT_EQ(container->read(startupProfileSyncState).status, StartupProfileSyncStatus::failedUsable);

    // With no profile selected the refresh has nothing to fetch: no snapshot comes back, and the
    // state is idle and not failedUsable.
    clearProfileSelection(*container);
    test::waitFor(refreshProfileBootstrap(container.get()));
    EXPECT_FALSE(container->read(profileSnapshotState));
    EXPECT_EQ(container->read(startupProfileSyncState).status, StartupProfileSyncStatus::idle);
}

TEST_F(AccountFlowsTest, SigningOutOrASessionEndedDropsThePlaybackLeasesAndTheSourcePlaying)
{
    signUpAndUse();
    // The server-ended case comes first and uses the session from signUpAndUse. It leaves nobody
    // signed in, so the second pass signs in again before it tries the user's own sign-out.
    for (const bool endedByServer : {true, false}) {
        if (!endedByServer)
            test::waitFor(session().signInWithEmail(QStringLiteral("Ostrel Linux"), QStringLiteral("gu@example.com"),
                                                    QStringLiteral("long enough")));
        // A lease and a playing source are put in place by hand on both passes, so the empty
        // checks below have something to lose each time.
        container->notifier(playbackLeaseHolder).setState({{PlaybackLeaseKind::playerMain, {QStringLiteral("l1")}}});
        setActivePlaybackSource(*container, QStringLiteral("guest-src"));
        if (endedByServer)
            session().resetAfterSignedOut();
        else
            test::waitFor(signOutLocally(container.get()));
        EXPECT_TRUE(container->read(playbackLeaseHolder).isEmpty()) << endedByServer;
        EXPECT_TRUE(container->read(activePlaybackSourceMap).isEmpty()) << endedByServer;
        EXPECT_FALSE(container->read(activeProfileState)) << endedByServer;
    }
}

TEST_F(AccountFlowsTest, EveryOnboardingStepIsQueuedForTheAccountsOtherDevices)
{
    OnboardingProgressNotifier& onboarding = container->notifier(onboardingProgressState);
    // Each of the three calls here changes the progress once, which is why three queued changes
    // are awaited below.
    onboarding.setFlowPath(OnboardingFlowPath::signUp);
    const std::shared_ptr<ProfileScreensEnvironment> environment = container->read(profileScreensEnvironmentSource);
    ASSERT_TRUE(environment);
    environment->markProfilesVisited();
    environment->completeOnboarding();
    ASSERT_TRUE(waitUntil([&] { return queued.size() >= 3; }));
    std::vector<OnboardingProgress> sent;
    // Other kinds of change may be in the queue as well, so the account flags are picked out
    // before they are counted.
    for (const SyncOp& op : queued) {
        if (op.kind != SyncEntity::accountFlag)
            continue;
        EXPECT_EQ(op.action, SyncAction::put);
        sent.push_back(parseOnboardingProgress(op.data->value(QStringLiteral("value")).toObject()));
    }
    ASSERT_EQ(sent.size(), 3u);
    // Each change carries the whole progress and not just the latest step: the last one still
    // holds the signUp path chosen first. The device's own preferences hold the same value.
    EXPECT_EQ(sent.back(), (OnboardingProgress{OnboardingFlowPath::signUp, false, true, true}));
    EXPECT_EQ(readOnboardingProgress(preferences), sent.back());
}

// Whichever step ends the onboarding (a sign-in, the first-profile page, the device code), the
// landing no longer says that the last session ended.
TEST_F(AccountFlowsTest, EndingTheOnboardingClearsTheSessionEndedNotice)
{
    // The flag is raised directly, so the test needs no real session to end.
    container->notifier(sessionEndedFlag).setState(true);
    container->notifier(onboardingProgressState).completeOnboarding();
    EXPECT_FALSE(container->read(sessionEndedFlag));
    EXPECT_TRUE(container->read(onboardingProgressState).completed);
}

TEST_F(AccountFlowsTest, TheScreensSeeTheBootstrapAndTheAccountSettingsFollowTheSwitch)
{
    signUpAndUse();
    // The view can be read before the bootstrap arrives, so hasBootstrap is awaited before its
    // profiles are counted.
    ASSERT_TRUE(waitUntil([&] { return container->read(accountProfilesView).hasBootstrap; }));
    const AccountProfilesView view = container->read(accountProfilesView);
    EXPECT_EQ(view.userId, userId());
    ASSERT_EQ(view.profiles.size(), 2); // the account's first profile and "Kids"
    EXPECT_EQ(container->read(accountSettingsSource), AccountSettings{});

    // The French sentence is the success answer for switching the limit on; the returned text
    // follows the locale passed in.
    EXPECT_EQ(test::waitFor(toggleOneDevicePlayback(container.get(), true, OstrelLocale::fr)),
              QStringLiteral("Lecture limitée à un appareil."));
    // The settings may lag behind the answer, and the optional may be empty meanwhile, so it is
    // tested before it is read.
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<AccountSettings> settings = container->read(accountSettingsSource);
        return settings && settings->limitPlaybackToOneDevice;
    }));
    test::waitFor(
        client->apiPostIgnoringReply(QStringLiteral("/_test/knobs"), false,
                                     QJsonObject{{QStringLiteral("path"), QStringLiteral("/v1/me/account-settings")},
                                                 {QStringLiteral("status"), 500}}));
    // The wording of the failure is left open: it must not be the success sentence, and it must
    // not be empty, so that the user is told something.
    const QString failed = test::waitFor(toggleOneDevicePlayback(container.get(), false, OstrelLocale::en));
    EXPECT_NE(failed, QStringLiteral("Multi-device playback is allowed."));
    EXPECT_FALSE(failed.isEmpty());
    // The refused change leaves the limit on, as the server last accepted it.
    EXPECT_TRUE(container->read(accountSettingsSource)->limitPlaybackToOneDevice);
}

} // namespace
} // namespace ostrel
