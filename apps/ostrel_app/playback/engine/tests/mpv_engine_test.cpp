// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/engine/mpv_engine.h"

#include "support/fake_http_server.h"
#include "support/media_fixtures.h"
#include "support/wait_for.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <mpv/client.h>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// Plays clips through a real MpvEngine, from disk and from a local HTTP server, and checks what
// the engine reports. Most tests build an EngineRun, whose connections collect errors and
// completion into an Outcome, call play() to hand over a URL, then spin the event loop until the
// run ended or playback began. The engine's signals arrive through that loop, so state is checked
// after a wait and not straight after play(). The later tests look at property setting, sound
// output and engines prepared ahead, where the order of the steps is part of what is checked.
struct Outcome {
    QStringList errors;
    bool completed = false;
};

struct EngineRun {
    MpvEngine engine;
    Outcome outcome;
    // The connections capture this, so a run has to stay at the address where it was built; the
    // QObject member already rules out copying and moving it.
    explicit EngineRun(const MpvOptions& options = MpvEngine::headlessOptions())
        : engine(options)
    {
        QObject::connect(&engine, &PlaybackEngine::errorOccurred,
                         [this](const QString& t) { outcome.errors.append(t); });
        // Latches: the false sent when a later open resets the state must not wipe out a
        // completion already seen.
        QObject::connect(&engine, &PlaybackEngine::completedChanged, [this](bool c) { outcome.completed |= c; });
    }
    // True for success and failure alike, so that a failing run does not sit out the wait; the
    // caller then checks which of the two it was. Once true it stays true for this run.
    bool ended() const { return outcome.completed || !outcome.errors.isEmpty(); }
    // Returns once the engine took the media, which is well before the end of playback. A file
    // that cannot be opened is therefore reported later through errorOccurred, not thrown from
    // here.
    void play(const QString& url, QMap<QString, QString> headers = {})
    {
        test::waitFor(engine.open(EngineMedia{url, std::move(headers), std::nullopt}));
    }
};

} // namespace

class MpvEngineTest : public ::testing::Test {
protected:
    // Skipping in SetUp keeps the test body from running at all.
    void SetUp() override
    {
        if (!MediaFixtures::ffmpegAvailable())
            GTEST_SKIP() << "ffmpeg is not installed";
    }
    MediaFixtures& media = MediaFixtures::shared();
    // GoogleTest builds a new fixture for each test, so routes and recorded requests start empty
    // every time.
    FakeHttpServer server;
};

TEST_F(MpvEngineTest, LocalClipPlaysThroughAndCompletes)
{
    EngineRun run;
    run.play(media.mpegTs(3));
    ASSERT_TRUE(spinUntil([&] { return run.ended(); }));
    EXPECT_TRUE(run.outcome.errors.isEmpty()) << run.outcome.errors.join('\n').toStdString();
    EXPECT_TRUE(run.outcome.completed);
    // The bound lies below the 3 passed to mpegTs, leaving room for a container duration that is
    // not exact.
    EXPECT_GT(run.engine.duration(), 2s);
    EXPECT_FALSE(run.engine.tracks().video.isEmpty());
}

TEST_F(MpvEngineTest, FailuresCarryTheEngineWords)
{
    server.route("GET", "/gone.ts", FakeResponse::text("no", 404));
    server.route("GET", "/forbidden.ts", FakeResponse::text("no", 403));
    // The transfer itself succeeds here, so the failure has to come from recognizing the format
    // and not from HTTP.
    server.route("GET", "/random.ts", MediaFixtures::fileResponse(media.randomBytes()));
    struct Case {
        QString url;
        QString expected;
    };
    const QList<Case> cases = {
        {server.url("/gone.ts").toString(), "HTTP error 404"},
        {server.url("/forbidden.ts").toString(), "HTTP error 403"},
        {server.url("/random.ts").toString(), "unrecognized file format"},
        {FakeHttpServer::closedPortUrl("/x.ts").toString(), "Connection refused"},
    };
    for (const Case& c : cases) {
        // A new engine per case, because Outcome latches: an error left from the case before would
        // end the next wait at once.
        EngineRun run;
        QStringList log;
        QObject::connect(
            &run.engine, &PlaybackEngine::logMessage,
            [&](const QString& p, const QString& l, const QString& t) { log.append(p + "|" + l + "|" + t); });
        run.play(c.url);
        ASSERT_TRUE(spinUntil([&] { return run.ended(); })) << c.url.toStdString();
        // Exactly one, so a failure reported twice is caught too. It also guards the first()
        // below, which needs a list that is not empty.
        ASSERT_EQ(run.outcome.errors.size(), 1) << c.url.toStdString();
        EXPECT_TRUE(run.outcome.errors.first().contains(c.expected, Qt::CaseInsensitive))
            << run.outcome.errors.first().toStdString() << "\nlog:\n"
            << log.join('\n').toStdString();
    }
}

TEST_F(MpvEngineTest, AConnectionCutMidFileIsNotACompletion)
{
    const QByteArray clip = MediaFixtures::read(media.mpegTs(6));
    // The connection closes after a third of the body: for a clip of 900000 bytes, after 300000.
    server.route("GET", "/cut.ts", MediaFixtures::fileResponse(media.mpegTs(6)).withCloseAfter(clip.size() / 3));
    EngineRun run;
    QStringList log;
    QObject::connect(&run.engine, &PlaybackEngine::logMessage,
                     [&](const QString& p, const QString& l, const QString& t) { log.append(p + "|" + l + "|" + t); });
    run.play(server.url("/cut.ts").toString());
    ASSERT_TRUE(spinUntil([&] { return run.ended(); }));
    // The engine sees an ordinary end in this case, so the completion has to be held back and
    // replaced by the error checked below, whose text starts with PlaybackEngine::cutShortPrefix.
    EXPECT_FALSE(run.outcome.completed) << run.engine.duration().count() << " at " << run.engine.position().count()
                                        << "\n"
                                        << log.join('\n').toStdString();
    ASSERT_EQ(run.outcome.errors.size(), 1);
    EXPECT_TRUE(run.outcome.errors.first().contains("unexpected end")) << run.outcome.errors.first().toStdString();
}

TEST_F(MpvEngineTest, TheEndOfAReplacedFileIsIgnored)
{
    // The delay holds back the 404 so that the first open is still pending when the second
    // replaces it.
    server.route("GET", "/gone.ts", FakeResponse::text("no", 404).withHeadDelay(100ms));
    EngineRun run;
    run.play(server.url("/gone.ts").toString());
    run.play(media.mpegTs(3));
    ASSERT_TRUE(spinUntil([&] { return run.ended(); }));
    // Longer than the 100 ms delay, so a late report about the replaced file has time to arrive
    // and would show up in the errors.
    QTest::qWait(150);
    EXPECT_TRUE(run.outcome.errors.isEmpty()) << run.outcome.errors.join('\n').toStdString();
    EXPECT_TRUE(run.outcome.completed);
}

TEST_F(MpvEngineTest, HeadersGoAsSentAndUnsafeOnesAreDropped)
{
    server.route("GET", "/clip.ts", MediaFixtures::fileResponse(media.mpegTs(3)));
    EngineRun run;
    // The comma in X-Token matters because mpv takes header fields as a comma-separated list:
    // unescaped, "a, b" would be split in two. The line break in X-Evil would start a header of
    // its own, so the whole entry has to go, which is why both names are checked below.
    run.play(server.url("/clip.ts").toString(),
             {{"User-Agent", "Ostrel/1.0 (test, linux)"}, {"X-Token", "a, b"}, {"X-Evil", "x\r\nX-Injected: 1"}});
    ASSERT_TRUE(spinUntil([&] { return run.ended(); }));
    // At least one, as the engine may ask for the same clip again; the headers are read from the
    // first request.
    ASSERT_GE(server.requestCount(), 1);
    const RecordedRequest request = server.requests().first();
    EXPECT_EQ(request.header("User-Agent"), "Ostrel/1.0 (test, linux)");
    EXPECT_EQ(request.header("X-Token"), "a, b");
    EXPECT_FALSE(request.hasHeader("X-Evil"));
    EXPECT_FALSE(request.hasHeader("X-Injected"));
}

TEST_F(MpvEngineTest, AnAddressThatIsAPlaylistPlaysItsEntry)
{
    server.route("GET", "/clip.ts", MediaFixtures::fileResponse(media.mpegTs(3)));
    // Opening this address leads on to the entry inside it, so the end of the playlist itself must
    // count neither as completion nor as an error.
    server.route("GET", "/channel.m3u",
                 FakeResponse::text("#EXTM3U\n#EXTINF:-1,Channel\n" + server.url("/clip.ts").toEncoded() + "\n")
                     .withContentType("audio/x-mpegurl"));
    EngineRun run;
    run.play(server.url("/channel.m3u").toString());
    ASSERT_TRUE(spinUntil([&] { return run.ended(); }));
    EXPECT_TRUE(run.outcome.errors.isEmpty()) << run.outcome.errors.join('\n').toStdString();
    EXPECT_TRUE(run.outcome.completed);
    // Shows that the entry was really fetched, and not a second time.
    EXPECT_EQ(server.requestCount("/clip.ts"), 1);
}

TEST_F(MpvEngineTest, PropertiesAndCommands)
{
    EngineRun run;
    EXPECT_NO_THROW(test::waitFor(run.engine.setEngineProperty("network-timeout", "5")));
    EXPECT_EQ(test::waitFor(run.engine.getProperty("network-timeout")).toDouble(), 5.0);
    EXPECT_THROW(test::waitFor(run.engine.setEngineProperty("no-such-property", "1")), EngineError);
    // The property exists but takes a number, so this covers a refused value where the line above
    // covers an unknown name.
    EXPECT_THROW(test::waitFor(run.engine.setEngineProperty("network-timeout", "soon")), EngineError);
    // A watched value changed behind the wrapper (as the engine may change "pause" itself): the
    // next set reaches the engine again.
    bool paused = false;
    bool resumed = false;
    QObject::connect(&run.engine, &MpvEngine::propertyChanged, [&](const QString& name, const QVariant& value) {
        if (name != QLatin1String("pause"))
            return;
        paused = paused || value.toBool();
        // Needs a pause seen earlier, so the initial "no" does not count. The values false, true,
        // false give resumed as false, false, true.
        resumed = paused && !value.toBool();
    });
    test::waitFor(run.engine.setPaused(true));
    // The engine tells a change only against the value it last told: wait for "paused" first.
    ASSERT_TRUE(spinUntil([&] { return paused; }));
    // Goes straight to the client handle, so the wrapper learns of the change only through its
    // observation.
    mpv_set_property_string(run.engine.sharedHandle().get(), "pause", "no");
    ASSERT_TRUE(spinUntil([&] { return resumed; }));
    // The wrapper last set this same value itself. Were it to skip the call as a repeat, the
    // engine would stay unpaused and the next check would fail.
    test::waitFor(run.engine.setPaused(true));
    EXPECT_TRUE(test::waitFor(run.engine.getProperty("pause")).toBool());
    // A value set again after a command changed it behind the wrapper reaches the engine.
    test::waitFor(run.engine.command({"set", "network-timeout", "9"}));
    // The wrapper last sent "5" and the command has since made it 9, so treating this as already
    // set would leave 9 in place.
    test::waitFor(run.engine.setEngineProperty("network-timeout", "5"));
    EXPECT_EQ(test::waitFor(run.engine.getProperty("network-timeout")).toDouble(), 5.0);
    run.engine.dispose();
    // A set after dispose has to fail with an exception, not leave its caller waiting.
    EXPECT_THROW(test::waitFor(run.engine.setEngineProperty("network-timeout", "5")), EngineError);
}

// Before its first load the engine takes each property at once: a UI thread busy making the
// player's page does not hold up every one of the properties set before the load. Once handed
// media it answers through the event loop; either way a refused value fails the same.
TEST_F(MpvEngineTest, UntilItIsHandedMediaTheEngineTakesEachPropertyAtOnce)
{
    struct Case {
        const char* what;
        bool loadFirst;
        const char* value;
        bool refused;
    };
    const QList<Case> cases = {
        {"before a load", false, "7", false},
        {"a refused value before a load", false, "soon", true},
        {"after a load", true, "7", false},
        {"a refused value after a load", true, "soon", true},
    };
    // Long enough that the clip is still loaded while the property is set and read back.
    const QString clip = media.mpegTs(30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineRun run;
        if (c.loadFirst)
            run.play(clip);
        // The task is held without waiting, so its state can be checked before the event loop gets
        // a turn.
        QCoro::Task<void> setting = run.engine.setEngineProperty("network-timeout", c.value);
        EXPECT_EQ(setting.isReady(), !c.loadFirst) << "done before the event loop ran";
        if (c.refused) {
            // A refusal is kept in the task and thrown when it is awaited, so a refused set before
            // a load also counts as ready above.
            EXPECT_THROW(test::waitFor(std::move(setting)), EngineError);
            continue;
        }
        test::waitFor(std::move(setting));
        EXPECT_EQ(test::waitFor(run.engine.getProperty("network-timeout")).toDouble(), 7.0);
    }
}

TEST_F(MpvEngineTest, OnceNoSoundOutputOpensLaterLoadsPlayToASilentOne)
{
    // A sound output that cannot open, as on a machine without any audio device.
    EngineRun run(MpvEngine::appOptions() +
                  MpvOptions{{"vo", "null"}, {"ao", "pcm"}, {"ao-pcm-file", "/nonexistent-ostrel/sound.wav"}});
    const QString clip = media.mpegTs(30);
    // Counts matching lines in the load log. The count falls from 1 to 0 across the two plays
    // below, so the log has to start afresh with each load.
    const auto soundFailed = [&] {
        return run.engine.loadLog().filter(QStringLiteral("Could not open/initialize audio device")).size();
    };
    run.play(clip);
    ASSERT_TRUE(spinUntil([&] { return run.engine.isPlaying(); }));
    EXPECT_EQ(soundFailed(), 1);
    // With no sound output open the property has no value, and reading it fails.
    EXPECT_THROW(test::waitFor(run.engine.getProperty("current-ao")), EngineError);

    // The next load looks for no sound output again and plays its sound to a silent one.
    run.play(clip);
    // Opening resets the playing state, so this waits for the second load and is not satisfied by
    // the first.
    ASSERT_TRUE(spinUntil([&] { return run.engine.isPlaying(); }));
    EXPECT_EQ(soundFailed(), 0);
    EXPECT_EQ(test::waitFor(run.engine.getProperty("current-ao")).toString(), QStringLiteral("null"));
    // The audio track stays selected: its sound goes to the silent output and is not switched off.
    EXPECT_EQ(run.engine.selectedTracks().audio, QStringLiteral("1"));
    EXPECT_TRUE(run.outcome.errors.isEmpty()) << run.outcome.errors.join('\n').toStdString();
}

TEST_F(MpvEngineTest, AnEngineStartedAheadServesOnlyTheEngineMadeWithItsOptions)
{
    const auto with = [](const char* timeout) {
        return MpvEngine::headlessOptions() + MpvOptions{{"network-timeout", timeout}};
    };
    struct Case {
        const char* what;
        MpvOptions prepared;
        MpvOptions made;
        double timeout; // the engine's, or 0 when it must refuse to start
    };
    // The order of the rows matters. The second prepares "7" but makes "11", so the prepared
    // engine must not be used, and the third then asks for "7" with nothing newly prepared. In the
    // last row prepare() must not throw; the refusal has to surface from the constructor.
    const QList<Case> cases = {
        {"same options", with("7"), with("7"), 7},
        {"other options", with("7"), with("11"), 11},
        {"the one left by the case before, made later", {}, with("7"), 7},
        {"nothing prepared", {}, with("7"), 7},
        {"a refused option", with("7") + MpvOptions{{"no-such-option", "1"}},
         with("7") + MpvOptions{{"no-such-option", "1"}}, 0},
    };
    const QString clip = media.mpegTs(30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.prepared.isEmpty())
            MpvEngine::prepare(c.prepared);
        // Zero is a marker set literally in the table, so the exact comparison of doubles holds.
        if (c.timeout == 0) {
            EXPECT_THROW(MpvEngine engine(c.made), EngineError);
            continue;
        }
        EngineRun run(c.made);
        EXPECT_EQ(test::waitFor(run.engine.getProperty("network-timeout")).toDouble(), c.timeout);
        // Reading the option back is not enough: an engine started ahead also has to play media
        // and deliver its signals to this object.
        run.play(clip);
        ASSERT_TRUE(spinUntil([&] { return run.engine.isPlaying(); }));
        EXPECT_TRUE(run.outcome.errors.isEmpty()) << run.outcome.errors.join('\n').toStdString();
    }
}
