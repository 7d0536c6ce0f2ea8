// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The track choice over the real engine, on a file made by ffmpeg.
#include "playback/engine/mpv_engine.h"
#include "playback/player_scaffold.h"
#include "playback/player_track_choice.h"

#include "clock/fake_clock.h"
#include "support/media_fixtures.h"
#include "support/recording_reporter.h"
#include "support/wait_for.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// Opens a generated clip with two audio tracks in a real headless engine and checks that a French
// interface ends up on the French one. The state makes the engine through the factory, and the
// track choice, built on that state, reacts to the tracks the engine reports. The choice exists
// before initPlayerScaffold() runs, so it is in place for the first report. Without ffmpeg the
// test is skipped.
TEST(TrackChoiceMedia, TheFrenchInterfacePlaysTheFrenchTrack)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    const QString file = MediaFixtures::shared().mp4TwoAudio(3);
    FakeClock clock;
    FakeScheduler scheduler{clock};
    RecordingReporter reporter;
    PlayerFullScreenMark mark;
    MpvOptions options = MpvEngine::headlessOptions();
    // Paused: the short clip must not end before the switch is seen.
    options.append({{"pause", "yes"}});
    MpvEngine* engine = nullptr;
    PlayerScaffoldServices services{clock, scheduler, reporter,
                                    [&]() -> std::unique_ptr<PlaybackEngine> {
                                        // Reads options through a reference, so they are declared
                                        // before the state that uses the factory.
                                        auto e = std::make_unique<MpvEngine>(options);
                                        engine = e.get();
                                        return e;
                                    },
                                    mark};
    PlayerScaffoldConfig config;
    config.request.url = file;
    config.request.title = QStringLiteral("Two languages");
    config.uiLanguage = QStringLiteral("fr");
    PlayerScaffoldState state(std::move(config), std::move(services));
    PlayerTrackChoice choice(state, {std::nullopt, QStringLiteral("fr"), SubtitleMode::off}, reporter);
    state.initPlayerScaffold();

    // Uses the engine pointer without a check, so it may run only after initPlayerScaffold() has
    // had the engine made. The file tags the track "fre" while the interface says "fr", so the
    // choice has to match the two codes.
    const auto frenchSelected = [&] {
        const EngineTracks& tracks = engine->tracks();
        for (const EngineTrack& track : tracks.audio)
            if (track.id == engine->selectedTracks().audio)
                return track.language == QStringLiteral("fre");
        return false;
    };
    // The choice reads the engine's reports on a later turn of the event loop: wait for it too.
    const auto choiceFollows = [&] {
        return frenchSelected() && choice.audioTracks().size() == 2 &&
               choice.currentAudioTrackId() == engine->selectedTracks().audio;
    };
    // Waits in real time, up to 10 s, because the fake clock doesn't drive the real engine.
    ASSERT_TRUE(test::spinUntil(choiceFollows, 10s))
        << "engine audio " << engine->selectedTracks().audio.toStdString() << ", choice audio "
        << choice.currentAudioTrackId().toStdString() << " of " << choice.audioTracks().size();
    // A switch made for the interface's language does not count as the viewer's own pick.
    EXPECT_FALSE(choice.audioChosen());
    EXPECT_TRUE(reporter.reports.empty());
}

} // namespace
