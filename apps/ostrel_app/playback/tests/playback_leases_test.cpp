// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Playback leases against the fake makers' server: one lease per account, conflicts with the
// holder's device and profile, the 8 s start limit on the fake clock, heartbeats and release.
#include "playback/playback_leases.h"

#include "core/validation_error.h"
#include "http/http_exception.h"

#include "shell/tests/sessions_test_support.h"

#include <QJsonDocument>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// Runs the lease code in a signed-in session with an active profile, against a fake server and
// clocks that the test moves. The usage callbacks are replaced by ones that write to `events` and
// `firstPlays`, so a test can check what was reported and in what order.
class PlaybackLeasesTest : public ::testing::Test {
protected:
    PlaybackLeasesTest()
        : run({playbackUsageSource.overrideWithValue(
              PlaybackUsage{[this](const AnalyticsEvent& event) {
                                // One event becomes one line, action first: "start
                                // xtream:live:home_local". An event without a name leaves just the
                                // action and a space.
                                events << event.action + QLatin1Char(' ') + event.name.value_or("");
                            },
                            [this](const QString& kind) { firstPlays << kind; }})})
    {
        run.server.serveLeases();
        run.signInWithProfile();
    }

    // Hands on the task without waiting for it. The work starts with the call, so a test can keep
    // the task, act while the request is held at the server, and wait for it afterwards.
    QCoro::Task<void> begin(std::optional<QString> sourceId = QStringLiteral("src-x"), bool isSwitch = false,
                            QString key = QStringLiteral("item-1"))
    {
        return beginPlaybackSession(run.container.get(),
                                    PlaybackSessionStart{QStringLiteral("live"), std::move(sourceId), key, isSwitch,
                                                         QStringLiteral("home_local")});
    }
    // nullopt means that no lease is held, which differs from holding a lease with an empty id.
    std::optional<PlaybackLease> held()
    {
        const PlaybackLeases leases = run.container->read(playbackLeaseHolder);
        if (!leases.contains(PlaybackLeaseKind::playerMain))
            return std::nullopt;
        return leases.value(PlaybackLeaseKind::playerMain);
    }
    // Without a lease this falls back to the id of a default-built `PlaybackLease`, so tests for
    // an absent lease compare `held()` instead.
    QString heldId() { return held().value_or(PlaybackLease{}).leaseId; }
    WatchTimeTracker& tracker() { return run.container->notifier(playbackLeaseHolder).tracker; }
    // `index` counts the start requests sent since the fixture was built, so a second start in the
    // same test is read with 1. The request must have reached the server first, since `at` needs
    // an existing entry.
    QJsonObject startBody(int index)
    {
        return QJsonDocument::fromJson(run.server.requests(u"/v1/playback/lease/start"_qs).at(index).body).object();
    }

    // Declared before `run` because members are destroyed in reverse order: the lists then outlive
    // the container whose callbacks write to them.
    QStringList events;
    QStringList firstPlays;
    SessionsRun run;
};

// Follows three starts in a row. The padded id is trimmed for the server but stored as given in
// the source map, the id of spaces is dropped from the request, and only the plain id leads the
// tracker to a loaded source.
TEST_F(PlaybackLeasesTest, StartTakesALeaseRecordsTheSourceAndReportsTheFirstPlay)
{
    // The map of active sources is read with this constant below, so a mismatch would make those
    // checks look under the wrong key.
    ASSERT_EQ(enumWireText(PlaybackLeaseKind::playerMain), kPlayerMainLeaseKind);
    test::waitFor(begin(QStringLiteral("  src-x ")));
    EXPECT_EQ(startBody(0), (QJsonObject{{"playback_kind", "player_main"}, {"source_id", "src-x"}}));
    EXPECT_EQ(run.server.liveLeases(), QStringList{heldId()});
    EXPECT_EQ(run.container->read(activePlaybackSourceMap).value(kPlayerMainLeaseKind), u"  src-x "_qs);
    EXPECT_EQ(tracker().label(), u"unknown:live"_qs); // the untrimmed id names no loaded source

    // Ending has to clear three places: the server's lease, the held lease and the active source.
    test::waitFor(endPlaybackLease(run.container.get()));
    EXPECT_TRUE(run.server.liveLeases().isEmpty());
    EXPECT_EQ(held(), std::nullopt);
    EXPECT_TRUE(run.container->read(activePlaybackSourceMap).isEmpty());

    // A source id of spaces sends no "source_id".
    test::waitFor(begin(QStringLiteral("   ")));
    EXPECT_EQ(startBody(1), (QJsonObject{{"playback_kind", "player_main"}}));
    test::waitFor(endPlaybackLease(run.container.get()));

    test::waitFor(begin());
    EXPECT_EQ(tracker().label(), u"xtream:live"_qs);
    // Beginning a session reports nothing by itself. The first `markPlaying` sends the event and
    // the first play, and the second call adds neither.
    EXPECT_TRUE(events.isEmpty());
    tracker().markPlaying();
    tracker().markPlaying();
    EXPECT_EQ(events, QStringList{u"start xtream:live:home_local"_qs});
    EXPECT_EQ(firstPlays, QStringList{u"xtream"_qs});
}

TEST_F(PlaybackLeasesTest, AnotherDevicePlayingRefusesTheStartWithItsDeviceAndProfile)
{
    // The device is registered by id and named separately, so the check below proves that the
    // error carries the display name and not "dev-salon".
    run.server.addForeignLease(QStringLiteral("dev-salon"), QStringLiteral("Kids"));
    run.server.setDeviceName(QStringLiteral("dev-salon"), QStringLiteral("Salon TV"));
    // A plain try block is used because the error's fields are read, and because
    // `std::current_exception` yields the error only while it is being handled.
    try {
        test::waitFor(begin());
        FAIL() << "no conflict";
    } catch (const PlaybackConflictError& conflict) {
        EXPECT_EQ(conflict.deviceName(), u"Salon TV"_qs);
        EXPECT_EQ(conflict.profileName(), u"Kids"_qs);
        EXPECT_EQ(conflict.message(), u"This account is already playing on another device"_qs);
        reportPlaybackBootstrapFailure(*run.container, std::current_exception());
    }
    // A refused start must leave no lease, source or tracking behind. The server did answer, so
    // the session stays online.
    EXPECT_EQ(held(), std::nullopt);
    EXPECT_TRUE(run.container->read(activePlaybackSourceMap).isEmpty());
    EXPECT_FALSE(tracker().isTracking());
    EXPECT_FALSE(run.session()->offline);
    EXPECT_EQ(events, QStringList{u"fail bootstrap:PLAYBACK_CONFLICT"_qs});

    // An API error is reported under its own code, and an exception of another type becomes
    // UNKNOWN. `mid(1)` skips the conflict reported above.
    reportPlaybackBootstrapFailure(*run.container, std::make_exception_ptr(OstrelApiException("HTTP_500", "x", 500)));
    reportPlaybackBootstrapFailure(*run.container, std::make_exception_ptr(std::runtime_error("x")));
    EXPECT_EQ(events.mid(1), (QStringList{u"fail bootstrap:HTTP_500"_qs, u"fail bootstrap:UNKNOWN"_qs}));
}

// The server allows one lease per account: a switch that kept its old lease met its own lease
// as another device.
TEST_F(PlaybackLeasesTest, ASwitchReleasesTheOldLeaseBeforeTakingTheNext)
{
    test::waitFor(begin(QStringLiteral("src-x"), false, QStringLiteral("item-1")));
    // Kept now because `heldId()` names the new lease after the switch, while the stop call has to
    // be counted for the old one.
    const QString first = heldId();
    tracker().markPlaying();
    test::waitFor(begin(QStringLiteral("src-m"), true, QStringLiteral("item-2")));
    EXPECT_EQ(run.server.leaseCalls(first, QStringLiteral("stop")), 1);
    EXPECT_NE(heldId(), first);
    EXPECT_EQ(run.server.liveLeases(), QStringList{heldId()});
    tracker().markPlaying();
    // The switch flag turns "start" into "switch", and the new session can report again although
    // the first one already had.
    EXPECT_EQ(events, (QStringList{u"start xtream:live:home_local"_qs, u"switch m3u:live:home_local"_qs}));
    EXPECT_EQ(run.container->read(activePlaybackSourceMap).value(kPlayerMainLeaseKind), u"src-m"_qs);
}

TEST_F(PlaybackLeasesTest, AStartSlowerThanEightSecondsPlaysWithoutLeaseAndItsLateLeaseIsReleased)
{
    run.server.holdLeaseStarts();
    QCoro::Task<void> starting = begin();
    // Time may move only once the request is at the server; otherwise the test could pass without
    // a start in flight.
    ASSERT_TRUE(run.server.http().waitForHeld("makers-lease"));
    run.scheduler.advance(7999ms);
    // 7999 ms is still inside the limit, and the next millisecond completes the 8 s.
    EXPECT_FALSE(starting.isReady());
    run.scheduler.advance(1ms);
    // The timeout does not throw: playback goes on with its source recorded, and what remains of
    // the failure is the offline mark and the log line.
    test::waitFor(std::move(starting));
    EXPECT_EQ(held(), std::nullopt);
    EXPECT_TRUE(run.session()->offline);
    EXPECT_TRUE(run.log.contains(u"[Ostrel][playback] no lease, server away:"_qs));
    EXPECT_EQ(run.container->read(activePlaybackSourceMap).value(kPlayerMainLeaseKind), u"src-x"_qs);

    // The server made the lease all the same: once its id arrives it is released.
    ASSERT_EQ(run.server.liveLeases().size(), 1);
    const QString late = run.server.liveLeases().first();
    run.server.releaseLeaseStarts();
    // The start has already returned, so there is no task left to wait for and the release has to
    // be polled.
    ASSERT_TRUE(waitUntil([&] { return run.server.liveLeases().isEmpty(); }));
    EXPECT_EQ(run.server.leaseCalls(late, QStringLiteral("stop")), 1);
    EXPECT_EQ(held(), std::nullopt);
}

TEST_F(PlaybackLeasesTest, ALeaseThatAnswersAfterItsPlaybackEndedOrWasReplacedIsReleased)
{
    // The order of the two passes matters. The replaced pass removes the profile, and without one
    // `begin` asks for no lease, so a pass after it would wait in vain for a held request.
    for (const bool replaced : {false, true}) {
        run.server.holdLeaseStarts();
        QCoro::Task<void> starting = begin();
        ASSERT_TRUE(run.server.http().waitForHeld("makers-lease"));
        if (replaced) {
            // Another playback starts meanwhile, one that takes no lease (no profile now).
            run.container->notifier(activeProfileState).setState(std::nullopt);
            // This start finishes while lease starts are still held, because it sends none.
            test::waitFor(begin(QStringLiteral("src-m")));
        } else {
            test::waitFor(endPlaybackLease(run.container.get()));
        }
        run.server.releaseLeaseStarts();
        test::waitFor(std::move(starting));
        // The late lease may be neither kept nor left on the server. The streamed flag tells which
        // pass failed.
        ASSERT_TRUE(waitUntil([&] { return run.server.liveLeases().isEmpty(); })) << replaced;
        EXPECT_EQ(held(), std::nullopt);
    }
}

TEST_F(PlaybackLeasesTest, HeartbeatsKeepTheLeaseForgetARefusedOneAndReportOtherFailuresOnce)
{
    run.server.setLeaseTimeToLive(30s);
    test::waitFor(begin());
    const QString id = heldId();
    // Four steps of 20 s make 80 s, well past the 30 s a lease lives, so it survives only if each
    // heartbeat renews it.
    for (int i = 0; i < 4; ++i) {
        run.clock.advance(20s);
        test::waitFor(sendLeaseHeartbeat(run.container.get()));
    }
    EXPECT_EQ(run.server.liveLeases(), QStringList{id});

    // An expired access token is refreshed and the heartbeat sent again.
    run.server.expireAccessTokens();
    test::waitFor(sendLeaseHeartbeat(run.container.get()));
    EXPECT_EQ(run.server.refreshCount(), 1);
    EXPECT_EQ(heldId(), id);

    const QString path = QStringLiteral("/v1/playback/lease/%1/heartbeat").arg(id);
    // An error object with a code is an answer from the server, so the heartbeat throws instead of
    // marking the session offline. The first failure surfaces, the repeat is silent, and a success
    // in between arms the report again.
    run.server.requireBearer("POST", path, FakeMakersServer::errorObject(500, "INTERNAL_ERROR", "boom"));
    EXPECT_THROW(test::waitFor(sendLeaseHeartbeat(run.container.get())), OstrelApiException);
    EXPECT_NO_THROW(test::waitFor(sendLeaseHeartbeat(run.container.get())));
    run.server.http().removeRoute("POST", path);
    test::waitFor(sendLeaseHeartbeat(run.container.get()));
    run.server.requireBearer("POST", path, FakeMakersServer::errorObject(500, "INTERNAL_ERROR", "boom"));
    EXPECT_THROW(test::waitFor(sendLeaseHeartbeat(run.container.get())),
                 OstrelApiException); // surfaces again after a success
    run.server.http().removeRoute("POST", path);
    EXPECT_FALSE(run.session()->offline);

    // Past its time to live the server forgets the lease: the app forgets it too, playback goes on.
    run.clock.advance(31s);
    // 31 s exceeds the 30 s the lease lives. The refusal is not thrown; it only empties the
    // holder.
    test::waitFor(sendLeaseHeartbeat(run.container.get()));
    EXPECT_EQ(held(), std::nullopt);
    // Counted after the refused heartbeat, so an equal number afterwards shows that without a
    // lease none is sent.
    const int sent = run.server.leaseCalls(id, QStringLiteral("heartbeat"));
    test::waitFor(sendLeaseHeartbeat(run.container.get()));
    EXPECT_EQ(run.server.leaseCalls(id, QStringLiteral("heartbeat")), sent);
}

TEST_F(PlaybackLeasesTest, AServerAwayDuringHeartbeatsKeepsTheLeaseAndMarksTheSessionOffline)
{
    test::waitFor(begin());
    const QString path = QStringLiteral("/v1/playback/lease/%1/heartbeat").arg(heldId());
    // This 503 has plain text and no error object, so it counts as the server being away: the
    // heartbeat returns normally and the lease is kept.
    run.server.script("POST", path, FakeResponse::text("upstream down", 503));
    test::waitFor(sendLeaseHeartbeat(run.container.get()));
    EXPECT_TRUE(run.session()->offline);
    EXPECT_TRUE(held().has_value());
    const int sent = run.server.requestCount(path);
    test::waitFor(sendLeaseHeartbeat(run.container.get())); // offline, not restored: nothing is sent
    EXPECT_EQ(run.server.requestCount(path), sent);
}

// The missing id is not caught when the lease is taken. It surfaces at the first heartbeat, whose
// request refuses a blank id, and the rule of reporting once keeps the second one quiet.
TEST_F(PlaybackLeasesTest, AnAnswerWithoutLeaseIdGivesAnEmptyLeaseWhoseHeartbeatFailsItsCheck)
{
    run.server.omitLeaseIds();
    test::waitFor(begin());
    ASSERT_TRUE(held().has_value());
    EXPECT_EQ(heldId(), QString());
    EXPECT_THROW(test::waitFor(sendLeaseHeartbeat(run.container.get())), EmptyValueError);
    EXPECT_NO_THROW(test::waitFor(sendLeaseHeartbeat(run.container.get())));
    EXPECT_THROW(LeaseHeartbeatRequest(QStringLiteral("  ")), EmptyValueError);
}

TEST_F(PlaybackLeasesTest, WithoutProfileOrOnlineSessionNoLeaseIsAsked)
{
    run.container->notifier(activeProfileState).setState(std::nullopt);
    test::waitFor(begin());
    AccountProfile profile;
    profile.id = QStringLiteral("p");
    // With a profile back in place, the offline session is the only thing left that can stop the
    // next start.
    run.container->notifier(activeProfileState).setState(profile);
    AccountSession offline = *run.session();
    offline.offline = true;
    run.container->notifier(accountSessionState).setSession(offline);
    test::waitFor(begin());
    // Covers both starts above, the one without a profile and the one in an offline session.
    EXPECT_EQ(run.server.leaseStarts(), 0);
    offline.restoredOffline = true; // the copy taken at start-up still asks
    run.container->notifier(accountSessionState).setSession(offline);
    test::waitFor(begin());
    EXPECT_EQ(run.server.leaseStarts(), 1);
    EXPECT_TRUE(held().has_value());
}

TEST(ServerAway, TransportFailuresBackOffsAndBare5xxOnly)
{
    using E = OstrelApiException;
    // The `auto` parameter keeps the concrete type of each error; taken as `std::exception` by
    // value it would be sliced and no longer recognised.
    auto away = [](auto error) { return isServerAwayError(std::make_exception_ptr(error)); };
    // A 5xx counts as away only when the code merely repeats the status, as HTTP_503 does with
    // 503. INTERNAL_ERROR is the server's own answer, and HTTP_502 with status 503 does not match.
    EXPECT_TRUE(away(E("HTTP_503", "x", 503)));
    EXPECT_FALSE(away(E("HTTP_404", "x", 404)));
    EXPECT_FALSE(away(E("INTERNAL_ERROR", "x", 500)));
    EXPECT_FALSE(away(E("HTTP_502", "x", 503)));
    EXPECT_TRUE(away(E("REFRESH_BACKOFF", "x")));
    EXPECT_TRUE(away(HttpException(HttpErrorKind::timeout, "t")));
    EXPECT_TRUE(away(HttpException(HttpErrorKind::refused, "r")));
    // A cancelled request says nothing about the server, unlike a timeout or a refused connection.
    EXPECT_FALSE(away(HttpException(HttpErrorKind::cancelled, "c")));
    EXPECT_FALSE(away(std::runtime_error("HTTP_503")));
    // A null pointer must be answered before any rethrow, since rethrowing one is undefined
    // behaviour.
    EXPECT_FALSE(isServerAwayError(std::exception_ptr()));
}

} // namespace
