// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The live actions a player zaps with and the one live start every screen plays a channel
// through, on a real live catalogue and against the fake makers' server with its leases.
#include "live/live_actions.h"
#include "live/live_channel_start.h"

#include "core/validation_error.h"
#include "live/live_playback_session.h"
#include "model/current_live_channel.h"
#include "playback/current_playback.h"
#include "playback/playback_leases.h"
#include "playback/player_screen_model.h"
#include "storage/catalog_state.h"

#include "shell/tests/sessions_test_support.h"

using namespace ostrel;
using namespace ostrel::test;

namespace {

// Zaps and starts live playback against a catalogue of one source, holding three numbered channels
// and a separator row, and compares the returned requests, the current channel and the lease calls
// the server recorded. The fixture swaps source options, engine preparation and usage tracking for
// fixed or recording values through container overrides, so a test can read back what a start
// caused. Sign-in and the catalogue fill happen in the constructor, before a test body runs. The
// stream URL ends in the channel id, which lets a request be traced back to its channel.
LiveChannelEntry channel(const QString& id, const QString& name, const QString& group, std::optional<int> number,
                         const QString& sourceId = QStringLiteral("src-m"))
{
    LiveChannelEntry e;
    e.id = id;
    e.name = name;
    e.groupName = group;
    e.categoryId = group;
    // The id becomes the last path segment, so "m:2" gives ".../live/m:2.m3u8"; idOf() below
    // depends on this shape to get the id back.
    e.streamUrl = QUrl("http://127.0.0.1:9/live/" + id + ".m3u8");
    e.protocol = StreamProtocol::hlsManifest;
    e.channelNumber = number;
    e.sourceId = sourceId;
    e.sourceName = QStringLiteral("Playlist");
    return e;
}

// The parameter is taken by value and so lives in the coroutine frame, which lets callers pass
// temporaries or lambda captures.
template <typename T> QCoro::Task<T> ready(T value) { co_return value; }
QCoro::Task<void> finished() { co_return; }

// Member order matters: run is built from overrides(), which reads catalog, and catalog is built
// from dir. All three, and the recording fields the overrides write to, must therefore be declared
// before run.
class LiveStartTest : public ::testing::Test {
protected:
    LiveStartTest()
        : catalog(std::make_shared<LiveCatalogStore>(CatalogStoreBase::fixedDirectory(dir.path())))
        , run(overrides())
    {
        run.server.serveLeases();
        run.signInWithProfile();
        // The separator has no number and sits between Alpha and Beta, so a step of +1 from m:1
        // has to pass over it to reach m:2.
        QList<LiveChannelEntry> rows{channel("m:1", "Alpha", "News", 1),
                                     channel("m:sep", "----- SPORT -----", "News", {}),
                                     channel("m:2", "Beta", "News", 2), channel("m:3", "Gamma", "News", 3)};
        // The rows are captured by value, so the producer does not depend on this local list while
        // the swap runs.
        SwapProducer<LiveChannelEntry> producer = [rows](BatchWriter<LiveChannelEntry> write) { return write(rows); };
        test::waitFor(catalog->swapLiveChannels(std::move(producer), QStringLiteral("src-m")));
        actions = std::make_shared<AppLiveActions>(*run.container);
    }

    // Called while run is being initialised, so it may use only members declared earlier. The
    // recording lambdas capture this and look at the fields when called, whereas options is
    // captured by value because the local is gone by then.
    std::vector<Override> overrides()
    {
        SourceFetchOptions options;
        options.userAgent = QStringLiteral("Ostrel-Test");
        return {liveCatalogStoreSource.overrideWithValue(catalog),
                liveSourceIds.overrideWith([](Ref&) { return ready(QStringList{QStringLiteral("src-m")}); }),
                liveShowAdultContent.overrideWith([](Ref&) { return ready(false); }),
                sourceFetchOptionsHolder.overrideWith([options](Ref&) { return ready(options); }),
                playerEnginePreparerSource.overrideWithValue(PlayerEnginePreparer([this] {
                    // Null except while a case of the last test runs, so engine preparation in the
                    // other tests leaves no trace.
                    if (sawNow)
                        *sawNow << QStringLiteral("engine");
                })),
                playbackUsageSource.overrideWith([this](Ref&) {
                    PlaybackUsage usage;
                    usage.trackUsage = [this](const AnalyticsEvent& event) { events << event; };
                    return usage;
                })};
    }

    // Makes a catalogue channel the current one without passing a zap context. The id must exist
    // in the catalogue, since first() is taken without a check.
    void playing(const QString& id)
    {
        const auto found = test::waitFor(catalog->liveChannelsByIds(QStringList{id}));
        setCurrentLiveChannel(*run.container, found.first());
    }
    // Needs a current channel: the optional state is dereferenced without a test.
    QString currentId() { return run.container->read(currentLiveChannelState)->channel.id; }
    static QString idOf(const OptionalPlaybackRequest& request)
    {
        // For ".../live/m:2.m3u8" the first cut leaves "m:2.m3u8" and the second "m:2". No request
        // gives an empty string, which compares equal to the "" of the case tables.
        return request ? request->url.section('/', -1).section(".m3u8", 0, 0) : QString();
    }

    TempDir dir;
    std::shared_ptr<LiveCatalogStore> catalog;
    QList<AnalyticsEvent> events;
    // Where the start of a player's engine ahead is written down.
    QStringList* sawNow = nullptr;
    SessionsRun run;
    std::shared_ptr<AppLiveActions> actions;
};

TEST_F(LiveStartTest, ZapsWrapAroundSkipSeparatorsAndTypedNumbersOpenTheirChannel)
{
    struct Case {
        const char* from;
        int step;
        const char* to; // "" when nothing changes
    } steps[] = {{"m:3", +1, "m:1"}, {"m:1", -1, "m:3"}, {"m:1", +1, "m:2"}, {"m:2", -1, "m:1"}};
    for (const Case& c : steps) {
        playing(c.from);
        const OptionalPlaybackRequest answer = test::waitFor(actions->stepLiveChannelInList(c.step));
        EXPECT_EQ(idOf(answer), c.to) << c.from << " by " << c.step;
        EXPECT_EQ(currentId(), c.to) << "the channel zapped to is the current one";
        EXPECT_EQ(answer->headers.value("User-Agent"), "Ostrel-Test");
        EXPECT_TRUE(answer->isLive);
    }

    struct NumberCase {
        const char* from;
        int number;
        // Number 3 opens another channel, 1 is the channel already playing and 99 belongs to no
        // channel; the last two must give no request.
        const char* to;
    } numbers[] = {{"m:1", 3, "m:3"}, {"m:1", 1, ""}, {"m:1", 99, ""}};
    for (const NumberCase& c : numbers) {
        playing(c.from);
        EXPECT_EQ(idOf(test::waitFor(actions->zapToChannelNumber(c.number))), c.to) << c.number;
        // An empty expected id has the terminator as its first character, so the condition is
        // false and the channel must still be the one the case began with.
        EXPECT_EQ(currentId(), *c.to ? c.to : c.from);
    }

    // Within a zap context ("My channels"), the walk keeps to it and to its order.
    run.container->notifier(currentLiveChannelState).setState(std::nullopt);
    const auto three = test::waitFor(catalog->liveChannelsByIds(QStringList{"m:3"}));
    // The context holds an id the catalogue lacks. From m:3 a step of +1 passes over "gone" to
    // m:1, and the next step wraps to m:3, where the full list would have given m:2.
    setCurrentLiveChannel(*run.container, three.first(), QStringList{"m:3", "gone", "m:1"});
    EXPECT_EQ(idOf(test::waitFor(actions->stepLiveChannelInList(+1))), "m:1");
    // The lost id stays in the context: zapping moves the current channel without trimming or
    // reordering the list.
    EXPECT_EQ(run.container->read(currentLiveChannelState)->zapContext, (QStringList{"m:3", "gone", "m:1"}));
    EXPECT_EQ(idOf(test::waitFor(actions->stepLiveChannelInList(+1))), "m:3");
}

TEST_F(LiveStartTest, AConflictStopsWhatPlayedAndNamesTheDeviceHoldingTheAccount)
{
    LivePlaybackStart start;
    start.channel = channel("m:1", "Alpha", "News", 1);
    const LivePlaybackStartResult first = test::waitFor(startLivePlayback(run.container.get(), start));
    ASSERT_TRUE(first.request);
    EXPECT_EQ(first.request->headers.value("User-Agent"), "Ostrel-Test");

    // Another channel while one plays: the held lease ends first, so the account's one lease
    // is free for the new channel.
    start.channel = channel("m:2", "Beta", "News", 2);
    ASSERT_TRUE(test::waitFor(startLivePlayback(run.container.get(), start)).request);
    // Two starts but one live lease afterwards shows that the first lease was ended, not kept
    // beside the second.
    EXPECT_EQ(run.server.leaseStarts(), 2);
    EXPECT_EQ(run.server.liveLeases().size(), 1);
    EXPECT_EQ(currentId(), "m:2");

    // Held elsewhere: nothing plays afterwards and the failure is reported as a conflict.
    test::waitFor(stopLivePlayback(run.container.get(), false));
    // The account has room for one lease, so another device's lease makes the next start fail even
    // though nothing plays here.
    run.server.addForeignLease(QStringLiteral("dev-2"), QStringLiteral("Kids"));
    const LivePlaybackStartResult refused = test::waitFor(startLivePlayback(run.container.get(), start));
    ASSERT_TRUE(refused.error);
    EXPECT_FALSE(refused.request);
    EXPECT_EQ(run.container->read(currentPlaybackState), std::nullopt);
    EXPECT_EQ(events.last().name, QStringLiteral("bootstrap:PLAYBACK_CONFLICT"));
    EXPECT_EQ(run.reporter.appReports.last().fingerprint, (QStringList{"playback", "live"}));

    // Names are trimmed, so " Salon TV " appears without its spaces. A blank profile counts as
    // none and gives the general text, and a missing device gives a title that names no device.
    struct Case {
        std::optional<QString> device;
        std::optional<QString> profile;
        OstrelLocale language;
        QString title;
        QString text;
    } cases[] = {
        {QStringLiteral(" Salon TV "), QStringLiteral("Kids"), OstrelLocale::fr,
         QStringLiteral("Lecture sur « Salon TV »"),
         QStringLiteral(
             "Kids regarde déjà sur un autre appareil. Ton compte est limité à un seul appareil à la fois.")},
        {QStringLiteral("Salon TV"), QStringLiteral(" "), OstrelLocale::en, QStringLiteral("Playing on “Salon TV”"),
         QStringLiteral("Your account is limited to one device at a time. Stop playback on the other device, then try "
                        "again.")},
        {std::nullopt, std::nullopt, OstrelLocale::fr, QStringLiteral("Lecture sur un autre appareil"),
         QStringLiteral("Ton compte est limité à un seul appareil à la fois. Arrête la lecture sur l’autre appareil, "
                        "puis réessaie.")},
    };
    for (const Case& c : cases) {
        const auto error = std::make_exception_ptr(PlaybackConflictError("held", c.device, c.profile));
        // The last argument is the text for other failures; "other" must not show up for a
        // conflict.
        const LivePlaybackErrorDialog dialog = livePlaybackErrorDialog(l10nForLanguage(c.language), error, "other");
        EXPECT_EQ(dialog.title, c.title);
        EXPECT_EQ(dialog.text, c.text);
    }
    // An error that is not a conflict gets the general title and carries the caller's own text
    // unchanged.
    const LivePlaybackErrorDialog other = livePlaybackErrorDialog(
        l10nForLanguage(OstrelLocale::fr), std::make_exception_ptr(std::runtime_error("x")), "Le flux ne répond pas.");
    EXPECT_EQ(other.title, "Lecture indisponible");
    EXPECT_EQ(other.text, "Le flux ne répond pas.");
    EXPECT_EQ(other.closeLabel, "Fermer");
}

TEST_F(LiveStartTest, EveryLiveStartGoesThroughOneOperationThatOpensThePlayerOrLiveByScreen)
{
    // The lease order of the server: "start" and "stop", heartbeats left out.
    const auto leaseLog = [&] {
        // Requests are read in the order they arrived. The log is cleared before each case, so the
        // result covers that case's start alone.
        QStringList out;
        for (const RecordedRequest& r : run.server.http().requests())
            if (r.path == QStringLiteral("/v1/playback/lease/start"))
                out << QStringLiteral("start");
            else if (r.path.startsWith(QStringLiteral("/v1/playback/lease/")) &&
                     r.path.endsWith(QStringLiteral("/stop")))
                out << QStringLiteral("stop");
        return out;
    };
    // Desktop shows live in place, while TV runs the step before navigation and then opens the
    // player. If the screen goes away in that step, the lease already taken is given back, hence
    // "start", "stop". A refused start still counts as a lease call and still prepares the engine
    // first.
    struct Case {
        const char* name;
        AppSurface surface;
        bool goneBeforeThePlayer; // the screen went while the start ran
        bool markResume;
        bool conflict;
        bool silent;
        // What followed: the engine started ahead, then "live", "player", "error" or nothing, in
        // order.
        QStringList screenSaw;
        bool playerClosed;
        bool plays; // a session and a current channel remain
        QStringList leases;
    } cases[] = {
        {"desktop", AppSurface::desktop, false, false, false, false, {"engine", "live"}, false, true, {"start"}},
        {"tv", AppSurface::tv, false, true, false, false, {"engine", "before", "player"}, true, true, {"start"}},
        {"tv, screen gone",
         AppSurface::tv,
         true,
         false,
         false,
         false,
         {"engine", "before"},
         false,
         false,
         {"start", "stop"}},
        {"refused", AppSurface::tv, false, false, true, false, {"engine", "error"}, false, false, {"start"}},
        {"refused, silent", AppSurface::desktop, false, false, true, true, {"engine"}, false, false, {"start"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::waitFor(endPlaybackLease(run.container.get()));
        clearPlaybackSession(*run.container);
        // Cleared only after the previous case's lease has ended, or that "stop" would appear in
        // this case's log.
        run.server.http().clearRequests();
        // The refused cases come last: the other device keeps the account from then on.
        if (std::string(c.name) == "refused")
            run.server.addForeignLease(QStringLiteral("dev-2"), QStringLiteral("Kids"));
        bool mounted = true;
        QStringList saw;
        sawNow = &saw;
        std::optional<PlaybackRequest> opened;
        LiveChannelScreen screen;
        screen.surface = c.surface;
        // Reads the variable at each call, so a change made in beforeNavigate is seen by the start
        // already under way.
        screen.mounted = [&] { return mounted; };
        screen.showLive = [&] { saw << QStringLiteral("live"); };
        screen.showError = [&](std::exception_ptr error) {
            saw << QStringLiteral("error");
            try {
                // An exception_ptr cannot be inspected directly, so it is rethrown to check its
                // type. A conflict is the expected case and is swallowed.
                std::rethrow_exception(error);
            } catch (const PlaybackConflictError&) {
            } catch (...) {
                ADD_FAILURE() << "not a conflict";
            }
        };
        // This lambda is no coroutine itself: it records at the moment of the call and returns a
        // completed task, which stands for a player that closed at once.
        screen.openPlayer = [&](PlaybackRequest request) -> QCoro::Task<void> {
            saw << QStringLiteral("player");
            opened = request;
            return finished();
        };
        PlayLiveChannelOptions options;
        options.silent = c.silent;
        options.markResume = c.markResume;
        options.sourceName = QStringLiteral("Home playlist");
        options.beforeNavigate = [&]() -> QCoro::Task<void> {
            saw << QStringLiteral("before");
            if (c.goneBeforeThePlayer)
                mounted = false;
            return finished();
        };
        const PlayLiveChannelResult result =
            test::waitFor(playLiveChannel(run.container.get(), screen, channel("m:2", "Beta", "News", 2), options));
        // saw ends with this loop pass, so the pointer is reset before the engine preparer could
        // write through it again.
        sawNow = nullptr;
        EXPECT_EQ(saw, c.screenSaw);
        EXPECT_EQ(result.playerClosed, c.playerClosed);
        // The failure is returned in the silent case too; silent only keeps showError from being
        // called.
        EXPECT_EQ(bool(result.failure), c.conflict);
        EXPECT_EQ(run.container->read(currentPlaybackState).has_value(), c.plays);
        EXPECT_EQ(run.container->read(currentLiveChannelState).has_value(), c.plays);
        EXPECT_EQ(leaseLog(), c.leases);
        // Filled only when a player was opened. markResume must then arrive as autoResumed both in
        // the request handed to the player and in the stored session.
        if (opened) {
            EXPECT_EQ(opened->sourceName, QStringLiteral("Home playlist"));
            EXPECT_EQ(opened->autoResumed, c.markResume);
            EXPECT_EQ(run.container->read(currentPlaybackState)->autoResumed, c.markResume);
        }
    }
}

} // namespace
