// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Keys, remote keys, taps and channel-number entry of the player screen, on a player with a
// fake engine and the fake clock.
#include "playback/player_input.h"
#include "playback/player_overlay_texts.h"
#include "playback/player_track_menu.h"
#include "playback/tests/scaffold_harness.h"

#include "support/ready_task.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// The input holds on to the state, scheduler and reporter of h, so h is declared first and
// destroyed last. The callbacks capture this, so a run must not be copied or moved.
struct InputRun {
    ScaffoldHarness h;
    std::unique_ptr<PlayerInput> input;
    QList<int> numbers;
    QList<int> steps;
    int closes = 0;

    explicit InputRun(bool live, bool embedded = false)
    {
        // The address is the same for live and on-demand runs; the flag alone makes the
        // difference.
        PlayerScaffoldConfig config = h.config(makeRequest(QStringLiteral("http://h/x/1.ts"), live));
        config.embedded = embedded;
        // Records the number asked for and finds no channel, so the run stays on its request and a
        // test can read several attempts one after another.
        config.channelByNumber = [this](PlaybackRequest, int number) {
            numbers.append(number);
            return test::readyValue<std::optional<PlaybackRequest>>(std::nullopt);
        };
        config.channelStep = [this](PlaybackRequest, int offset) {
            steps.append(offset);
            return test::readyValue<std::optional<PlaybackRequest>>(std::nullopt);
        };
        h.start(std::move(config));
        // The seek tests count on these values: the position is 4 s in a medium of 60 s.
        h.engine->start(Micros(4'000'000));
        h.engine->reportDuration(Micros(60'000'000));
        input = std::make_unique<PlayerInput>(
            *h.state, h.scheduler, h.reporter, [this] { ++closes; }, embedded);
    }

    QList<Micros> engineSeeks() const { return h.engine->seeks; }

    // Returns whether the shortcut was taken, which is separate from whether it did anything: a
    // held Up on a live channel is taken but does not zap. The settle() lets queued work finish,
    // so callers can check effects straight away.
    bool press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false)
    {
        const QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), repeat);
        const bool handled = input->handlePlayerShortcut(event);
        h.settle();
        return handled;
    }
    // Goes through the remote's own handler, whose rules differ from those of the keyboard
    // shortcuts. The handler's result is not passed on, so the tests judge by effects.
    void remote(int key)
    {
        const QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        input->handleTvRemoteKey(event);
        h.settle();
    }
};

} // namespace

// The wait is bracketed: 1500 ms after the last digit nothing is sent, and by 1700 ms it is. A
// fourth digit skips the wait, so 1, 2, 3, 4 asks for channel 1234 immediately.
TEST(PlayerInputDigits, FourDigitsCommitAtOnceFewerAfterTheWaitAndZeroPlaysNothing)
{
    InputRun run(true);
    for (int key : {Qt::Key_1, Qt::Key_2, Qt::Key_3})
        EXPECT_TRUE(run.press(key));
    EXPECT_EQ(run.input->channelDigits(), QStringLiteral("123"));
    EXPECT_TRUE(run.numbers.isEmpty());
    run.press(Qt::Key_4);
    EXPECT_EQ(run.numbers, QList<int>{1234});
    EXPECT_TRUE(run.input->channelDigits().isEmpty());

    // Every digit restarts the wait; leading zeros stay in the buffer.
    run.press(Qt::Key_0);
    run.h.advance(1500ms);
    run.press(Qt::Key_7, Qt::KeypadModifier);
    EXPECT_EQ(run.input->channelDigits(), QStringLiteral("07"));
    // By now 3 s have passed since the 0 but 1.5 s since the 7, so a wait that ran from the first
    // digit would already have sent the number. The buffer 07 is then read as the number 7.
    run.h.advance(1500ms);
    EXPECT_EQ(run.numbers.size(), 1);
    run.h.advance(200ms);
    EXPECT_EQ(run.numbers, (QList<int>{1234, 7}));

    // A lone 0 is cleared after the wait without a request, so the count stays at the two numbers
    // sent before.
    run.press(Qt::Key_0);
    run.h.advance(1700ms);
    EXPECT_TRUE(run.input->channelDigits().isEmpty());
    EXPECT_EQ(run.numbers.size(), 2);
}

// One Escape undoes one thing, in a fixed order: typed digits, then full screen, then the player
// itself. Each check also makes sure that the following stage has not been reached yet.
TEST(PlayerInputKeys, EscapeClearsDigitsThenLeavesFullScreenThenCloses)
{
    InputRun run(true);
    run.press(Qt::Key_F);
    ASSERT_TRUE(run.h.state->isPlayerFullScreen());
    run.press(Qt::Key_5);
    EXPECT_EQ(run.input->escapeAction(), PlayerEscapeAction::clearDigitBuffer);
    EXPECT_TRUE(run.press(Qt::Key_Escape));
    EXPECT_TRUE(run.input->channelDigits().isEmpty());
    // 2 s is longer than the wait for digits, so this shows that clearing the buffer also calls
    // off the pending channel change.
    run.h.advance(2000ms);
    EXPECT_TRUE(run.numbers.isEmpty());
    EXPECT_TRUE(run.h.state->isPlayerFullScreen());
    EXPECT_EQ(run.closes, 0);

    EXPECT_TRUE(run.press(Qt::Key_Escape));
    EXPECT_FALSE(run.h.state->isPlayerFullScreen());
    EXPECT_FALSE(run.h.window.fullScreen);
    EXPECT_EQ(run.closes, 0);
    EXPECT_TRUE(run.press(Qt::Key_Escape));
    EXPECT_EQ(run.closes, 1);

    // Inside the live page the last Escape is handled but closes nothing.
    InputRun embedded(true, true);
    EXPECT_TRUE(embedded.press(Qt::Key_Escape));
    EXPECT_EQ(embedded.closes, 0);
}

// Up and Down mean different things by request: +1 and -1 channel when live, 10 points of volume
// on demand. A held key is swallowed when live, so three presses give two steps, while on demand
// the repeats keep stepping.
TEST(PlayerInputKeys, ArrowsZapLiveChannelsOnceAndStepTheVolumeOnDemand)
{
    InputRun live(true);
    EXPECT_TRUE(live.press(Qt::Key_Up));
    EXPECT_TRUE(live.press(Qt::Key_Up, Qt::NoModifier, true));
    EXPECT_TRUE(live.press(Qt::Key_Down));
    EXPECT_EQ(live.steps, (QList<int>{1, -1}));
    // Seeking keys only reveal the controls of a live request; N is not a live key.
    EXPECT_TRUE(live.press(Qt::Key_Left));
    EXPECT_TRUE(live.engineSeeks().isEmpty());
    EXPECT_TRUE(live.h.state->controlsVisible());
    EXPECT_FALSE(live.press(Qt::Key_N));
    EXPECT_FALSE(live.press(Qt::Key_C, Qt::NoModifier, true));

    InputRun film(false);
    EXPECT_FALSE(film.press(Qt::Key_5));
    // Muting sets the volume to 0 and remembers the old one for the next M.
    film.press(Qt::Key_M);
    EXPECT_EQ(film.input->volume(), 0);
    // A step after muting forgets the remembered volume; holding Up climbs by 10 up to 100.
    film.press(Qt::Key_Up);
    EXPECT_EQ(film.input->volume(), 10);
    // From 10, nine repeats reach 100 and the other three must leave it there.
    for (int i = 0; i < 12; ++i)
        film.press(Qt::Key_Up, Qt::NoModifier, true);
    EXPECT_EQ(film.input->volume(), 100);
    // Down gives 90, the first M mutes and the second brings back 90, not 100.
    film.press(Qt::Key_Down);
    film.press(Qt::Key_M);
    film.press(Qt::Key_M);
    EXPECT_EQ(film.input->volume(), 90);
    film.press(Qt::Key_Down);
    film.press(Qt::Key_M);
    // Setting 0 directly while muted at a remembered 80 drops that memory. The next M then has
    // nothing to restore and falls back to 100.
    film.input->setPlayerVolume(0);
    film.press(Qt::Key_M);
    EXPECT_EQ(film.input->volume(), 100);
    EXPECT_EQ(film.h.engine->lastValue(QStringLiteral("volume")), QStringLiteral("100"));
}

// Targets are kept between 0 and the duration: a step back from 4 s lands on 0, a step forward
// from 55 s on 60 s. A backward seek counts when it goes back more than a second, so 55 to 54 s
// does not and 55 to 50 s does.
TEST(PlayerInputKeys, SeeksAreClampedAndBackwardSeeksCounted)
{
    InputRun film(false);
    EXPECT_TRUE(film.press(Qt::Key_Left)); // at 4 s
    EXPECT_EQ(film.engineSeeks(), QList<Micros>{Micros(0)});
    EXPECT_EQ(film.input->backwardSeeks().count, 1);
    film.h.engine->reportPosition(Micros(55'000'000));
    EXPECT_TRUE(film.press(Qt::Key_L));
    EXPECT_EQ(film.engineSeeks().last(), Micros(60'000'000));
    film.h.engine->reportPosition(Micros(55'000'000)); // the fake lands its seeks
    film.input->seekPlayerTo(Micros(54'000'000)); // exactly 1 s back
    // The position is put back to 55 s so that the next seek is measured from there; otherwise it
    // would be a step of 4 s from 54 s.
    film.h.engine->reportPosition(Micros(55'000'000));
    EXPECT_EQ(film.input->backwardSeeks().count, 1);
    film.input->seekPlayerTo(Micros(50'000'000));
    EXPECT_EQ(film.input->backwardSeeks().count, 2);
    EXPECT_EQ(film.input->backwardSeeks().positionBefore, Micros(55'000'000));
}

// On the page, F does not claim a full screen the user had already set for the window. Embedded,
// the same key does put the player in full screen, because there the two are different things.
TEST(PlayerInputKeys, TheFullScreenToggleLeavesTheUsersOwnFullScreenAloneOnThePage)
{
    InputRun page(false);
    page.h.window.userSets(true);
    page.h.settle();
    page.press(Qt::Key_F);
    EXPECT_FALSE(page.h.state->isPlayerFullScreen());

    InputRun embedded(false, true);
    embedded.h.window.userSets(true);
    embedded.h.settle();
    embedded.press(Qt::Key_F);
    EXPECT_TRUE(embedded.h.state->isPlayerFullScreen());
}

// Starts hidden, since visible controls need the arrows for themselves. A live Right has nothing
// to seek and reveals the controls, which is why the Up after it adds no third step.
TEST(PlayerInputRemote, RemoteKeysActOnlyWhileTheControlsAreHidden)
{
    InputRun live(true);
    live.h.state->hidePlayerControlsNow();
    live.remote(Qt::Key_Up);
    live.remote(Qt::Key_ChannelDown);
    EXPECT_EQ(live.steps, (QList<int>{1, -1}));
    live.remote(Qt::Key_Right);
    EXPECT_TRUE(live.h.state->controlsVisible());
    // With the controls shown the arrows move the focus instead.
    live.remote(Qt::Key_Up);
    EXPECT_EQ(live.steps.size(), 2);

    InputRun film(false);
    film.h.state->hidePlayerControlsNow();
    film.remote(Qt::Key_Left);
    EXPECT_EQ(film.engineSeeks(), QList<Micros>{Micros(0)});
    // Hidden again so that the next check starts from a known state: a channel key on a film must
    // not even bring the controls up.
    film.h.state->hidePlayerControlsNow();
    film.remote(Qt::Key_ChannelUp);
    EXPECT_FALSE(film.h.state->controlsVisible());
}

// Minutes are padded to two digits once there are hours: 3725 s is 3600 + 120 + 5, hence 1:02:05,
// while 75 s is 1:15. A negative time is shown as zero.
TEST(PlayerTime, FormatsMinutesBelowAnHourAndHoursAbove)
{
    EXPECT_EQ(formatPlaybackTime(Micros(0)), QStringLiteral("0:00"));
    EXPECT_EQ(formatPlaybackTime(Micros(75'000'000)), QStringLiteral("1:15"));
    EXPECT_EQ(formatPlaybackTime(Micros(3'725'000'000)), QStringLiteral("1:02:05"));
    EXPECT_EQ(formatPlaybackTime(Micros(-5)), QStringLiteral("0:00"));
}

TEST(PlayerOverlayTexts, HeadlinesChannelLabelsClockTimesAndProgramme)
{
    // Builds a request for season 2, episode 3. Without a show name the snapshot stays unset,
    // which is the case where the headline has to come from the request's own title.
    const auto episode = [](QString title, std::optional<QString> show, std::optional<QString> subtitle) {
        PlaybackRequest request;
        request.title = std::move(title);
        if (show) {
            ContentSnapshot snapshot;
            snapshot.title = *show;
            request.snapshot = snapshot;
        }
        WatchProgressKey key;
        key.mediaType = QStringLiteral("episode");
        key.seasonNumber = 2;
        key.episodeNumber = 3;
        request.progressKey = key;
        request.episodeTitle = std::move(subtitle);
        return request;
    };
    struct Case {
        PlaybackRequest request;
        QString title;
        std::optional<QString> line;
    };
    PlaybackRequest film;
    film.title = QStringLiteral("  A film ");
    // The show's name is the headline when known, and the episode's name follows the number. SHOW
    // repeats the show's name apart from its case and the subtitle is blank, so neither is added.
    // Without a show the title moves up to the headline and is not repeated below.
    const Case cases[] = {
        {film, QStringLiteral("A film"), std::nullopt},
        {episode("The Pilot", QStringLiteral("Show"), std::nullopt), QStringLiteral("Show"),
         QStringLiteral("S2 E3 · The Pilot")},
        {episode("SHOW", QStringLiteral("Show"), QStringLiteral(" ")), QStringLiteral("Show"), QStringLiteral("S2 E3")},
        {episode("x", QStringLiteral("Show"), QStringLiteral("Named")), QStringLiteral("Show"),
         QStringLiteral("S2 E3 · Named")},
        {episode("Ep title", std::nullopt, std::nullopt), QStringLiteral("Ep title"), QStringLiteral("S2 E3")},
    };
    for (const Case& c : cases) {
        const HeadlineTexts texts = headlineTexts(c.request);
        EXPECT_EQ(texts.title, c.title);
        EXPECT_EQ(texts.episodeLine, c.line) << c.title.toStdString();
    }

    EXPECT_EQ(channelLabel(QStringLiteral("News"), 12), QStringLiteral("CH 12 · News"));
    EXPECT_EQ(channelLabel(QStringLiteral("News"), 0), QStringLiteral("News"));
    // Numbers from 1 to 9999 are shown, matching the four digits that can be typed. With neither a
    // name nor a usable number there is no label at all.
    EXPECT_EQ(channelLabel(QString(), 10000), std::nullopt);
    EXPECT_EQ(channelLabel(QString(), 9999), QStringLiteral("CH 9999"));

    const QDateTime start(QDate(2026, 12, 31), QTime(7, 5), Qt::LocalTime);
    EXPECT_EQ(formatClockTime(start), QStringLiteral("07:05"));
    EXPECT_DOUBLE_EQ(*programmeProgress(start, start.addSecs(100), start.addSecs(25)), 0.25);
    // 500 s into a programme of 100 s is held at 1.0. The two cases below have no fraction to
    // give: a length of zero would be a division by zero, and a start may be missing.
    EXPECT_DOUBLE_EQ(*programmeProgress(start, start.addSecs(100), start.addSecs(500)), 1.0);
    EXPECT_EQ(programmeProgress(start, start, start), std::nullopt);
    EXPECT_EQ(programmeProgress(std::nullopt, start, start), std::nullopt);
}

// A label is the title, else the language, else the id. The language moves to the detail column
// just when a title has taken its place, so fre is not shown twice in one row.
TEST(PlayerTrackMenu, RowsAreLabelledByTitleLanguageOrIdAndSubtitlesStartWithOff)
{
    const QList<EngineTrack> tracks{
        {QStringLiteral("1"), QStringLiteral("eng"), QStringLiteral("Commentary")},
        {QStringLiteral("2"), QStringLiteral("fre"), std::nullopt},
        {QStringLiteral("3"), std::nullopt, std::nullopt},
    };
    struct Case {
        const char* name;
        QList<EngineTrack> tracks;
        QString selected;
        std::optional<QString> off;
        QList<PlayerTrackMenuEntry> expected;
    };
    // The last flag marks the divider, which has no id or label and can't be selected. It belongs
    // between Off and the tracks, so the case without subtitle tracks expects Off alone.
    const PlayerTrackMenuEntry divider{QString(), QString(), false, std::nullopt, true};
    const QList<Case> cases{
        {"audio",
         tracks,
         QStringLiteral("2"),
         std::nullopt,
         {{QStringLiteral("1"), QStringLiteral("Commentary"), false, QStringLiteral("eng")},
          {QStringLiteral("2"), QStringLiteral("fre"), true, std::nullopt},
          {QStringLiteral("3"), QStringLiteral("3"), false, std::nullopt}}},
        {"subtitles off",
         tracks.mid(0, 1),
         QStringLiteral("no"),
         QStringLiteral("Off"),
         {{QStringLiteral("no"), QStringLiteral("Off"), true, std::nullopt},
          divider,
          {QStringLiteral("1"), QStringLiteral("Commentary"), false, QStringLiteral("eng")}}},
        {"subtitle chosen",
         tracks.mid(1, 1),
         QStringLiteral("2"),
         QStringLiteral("Off"),
         {{QStringLiteral("no"), QStringLiteral("Off"), false, std::nullopt},
          divider,
          {QStringLiteral("2"), QStringLiteral("fre"), true, std::nullopt}}},
        {"no subtitle tracks",
         {},
         QStringLiteral("no"),
         QStringLiteral("Off"),
         {{QStringLiteral("no"), QStringLiteral("Off"), true, std::nullopt}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trackMenuEntries(c.tracks, c.selected, c.off), c.expected) << c.name;
}
