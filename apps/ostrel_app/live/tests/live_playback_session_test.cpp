// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Playing a live channel and ending it: the lease, the current playback and live channel, in
// their order, against the fake makers' server.
#include "live/live_playback_session.h"

#include "core/validation_error.h"
#include "playback/current_playback.h"
#include "playback/playback_leases.h"

#include "shell/tests/sessions_test_support.h"

#include <QJsonDocument>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// Opens one channel through openLivePlayback in a signed-in run and checks that the lease holder,
// the current playback and the current live channel are filled and emptied together. Ending goes
// through stopLivePlayback, whose flag decides what is left of the watch tracker. The constructor
// sets up the lease server and the sign-in first, because open() needs both. The fake server's own
// list of live leases serves as the second witness beside the container's state.
class LivePlaybackSessionTest : public ::testing::Test {
protected:
    LivePlaybackSessionTest()
    {
        run.server.serveLeases();
        run.signInWithProfile();
        channel.id = QStringLiteral("ch-1");
        channel.name = QStringLiteral("Info 24");
        channel.streamUrl = QUrl(QStringLiteral("http://panel.example.net/live/u/p/1.ts"));
    }
    QCoro::Task<PlaybackRequest> open()
    {
        LivePlaybackStart start;
        start.channel = channel;
        start.sourceId = QStringLiteral("src-x");
        start.sourceName = QStringLiteral("Panel");
        start.zapContext = QStringList{QStringLiteral("ch-1")};
        return openLivePlayback(run.container.get(), start);
    }
    bool leaseHeld() { return run.container->read(playbackLeaseHolder).contains(PlaybackLeaseKind::playerMain); }
    WatchTimeTracker& tracker() { return run.container->notifier(playbackLeaseHolder).tracker; }

    SessionsRun run;
    LiveChannelEntry channel;
};

TEST_F(LivePlaybackSessionTest, PlayingAChannelTakesItsLeaseAndEndingItReleasesEverything)
{
    const PlaybackRequest request = test::waitFor(open());
    EXPECT_EQ(QJsonDocument::fromJson(run.server.requests(u"/v1/playback/lease/start"_qs).at(0).body).object(),
              (QJsonObject{{"playback_kind", "player_main"}, {"source_id", "src-x"}}));
    EXPECT_EQ(run.container->read(currentPlaybackState), request);
    EXPECT_EQ(run.container->read(currentLiveChannelState)->channel.sourceId, u"src-x"_qs);
    EXPECT_EQ(run.container->read(currentLiveChannelState)->zapContext, QStringList{u"ch-1"_qs});
    EXPECT_EQ(tracker().itemKey(), playbackRequestKey(request));
    EXPECT_EQ(tracker().label(), u"xtream:live"_qs);

    // The heartbeat is fetched from the container and run by hand, so the count of 1 does not
    // depend on a timer.
    const auto heartbeat = leaseHeartbeatCallback(*run.container);
    test::waitFor(heartbeat());
    EXPECT_EQ(run.server.leaseCalls(run.server.liveLeases().value(0), QStringLiteral("heartbeat")), 1);

    test::waitFor(stopLivePlayback(run.container.get(), true));
    // Ending with true leaves the tracker paused; the second round below ends with false and
    // leaves nothing tracked.
    EXPECT_TRUE(tracker().isPaused());
    EXPECT_TRUE(run.server.liveLeases().isEmpty());
    EXPECT_FALSE(leaseHeld());
    EXPECT_EQ(run.container->read(currentPlaybackState), std::nullopt);
    EXPECT_EQ(run.container->read(currentLiveChannelState), std::nullopt);
    EXPECT_TRUE(run.container->read(activePlaybackSourceMap).isEmpty());

    test::waitFor(open());
    test::waitFor(stopLivePlayback(run.container.get(), false));
    EXPECT_FALSE(tracker().isTracking());
}

TEST_F(LivePlaybackSessionTest, AConflictOpensNothing)
{
    // Another device already holds a lease, so the start is refused before either state is
    // written.
    run.server.addForeignLease(QStringLiteral("dev-2"), QStringLiteral("Kids"));
    EXPECT_THROW(test::waitFor(open()), PlaybackConflictError);
    EXPECT_EQ(run.container->read(currentPlaybackState), std::nullopt);
    EXPECT_EQ(run.container->read(currentLiveChannelState), std::nullopt);
}

TEST_F(LivePlaybackSessionTest, AFailedReleaseStillClearsThePlayback)
{
    struct Case {
        FakeResponse stop;
        bool throws;
        bool offline;
    };
    // A 503 is swallowed and marks the session offline, while a 500 with an error object reaches
    // the caller and leaves the session online. The local state is cleared in both cases.
    const Case cases[] = {
        {FakeResponse::text("down", 503), false, true},
        {FakeMakersServer::errorObject(500, "INTERNAL_ERROR", "boom"), true, false},
    };
    for (const Case& c : cases) {
        // The 503 case leaves the session offline, and the next one expects false, so each case
        // begins with a new session.
        run.container->notifier(accountSessionState).setSession(AccountSession{AccountUser{"acc-1", std::nullopt}});
        test::waitFor(open());
        const QString id = run.server.liveLeases().value(0);
        // The route contains the lease's id, so it can be set up only once open() has obtained the
        // lease.
        run.server.requireBearer("POST", QStringLiteral("/v1/playback/lease/%1/stop").arg(id), c.stop);
        if (c.throws)
            EXPECT_THROW(test::waitFor(stopLivePlayback(run.container.get(), false)), OstrelApiException);
        else
            EXPECT_NO_THROW(test::waitFor(stopLivePlayback(run.container.get(), false)));
        EXPECT_EQ(run.session()->offline, c.offline);
        EXPECT_FALSE(leaseHeld());
        EXPECT_EQ(run.container->read(currentPlaybackState), std::nullopt);
        EXPECT_EQ(run.container->read(currentLiveChannelState), std::nullopt);
        // The server still holds it: let it go so the next case can start.
        run.server.http().removeRoute("POST", QStringLiteral("/v1/playback/lease/%1/stop").arg(id));
        // With the failing route removed first, this stop gets through to the server's normal
        // handling.
        test::waitFor(stopPlaybackLease(run.client, id));
    }
}

} // namespace
