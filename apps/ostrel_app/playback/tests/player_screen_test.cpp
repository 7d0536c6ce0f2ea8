// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The "/player" page in a window over its own container: a film made by ffmpeg plays with its
// controls, a missing stream shows the error card, and leaving the page ends the playback.
#include "design_context.h"
#include "design_theme.h"
#include "playback/current_playback.h"
#include "playback/player_launch.h"
#include "player_page.h"
#include "settings/settings_state.h"
#include "settings/settings_updates.h"
#include "support/media_fixtures.h"
#include "support/wait_for.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

// Time on this page is driven by hand: the auto-hide runs on page.scheduler, so the test advances
// it instead of waiting three real seconds, while fades and the engine's own progress still need
// real time through settle() and waitUntil().
TEST(PlayerScreenPage, AFilmPlaysWithItsControlsWhichHideAfterThreeSeconds)
{
    // GTEST_SKIP returns from the test body, so without ffmpeg nothing below tries to make the
    // clip.
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    PlayerPage page;
    ASSERT_TRUE(page.open(film(MediaFixtures::shared().mp4TwoAudio(4)))) << page.harness.errors().toStdString();
    // Assertions rather than expectations here, because the lines below go through both pointers.
    ASSERT_NE(page.screen, nullptr);
    ASSERT_NE(page.screen->player(), nullptr);
    ASSERT_TRUE(page.waitUntil([&] {
        auto* player = page.screen->player();
        // The wait includes the track count because audio[0] and audio[1] are read right after it;
        // a list still being filled would be indexed out of range.
        return player->hasStarted() && !player->isLoading() && page.screen->audioTracks().size() == 2;
    }));
    // Both audio tracks of the film are offered by language.
    const QVariantList audio = page.screen->audioTracks();
    EXPECT_EQ(audio[0].toMap().value("language").toString(), QStringLiteral("eng"));
    EXPECT_EQ(audio[1].toMap().value("language").toString(), QStringLiteral("fre"));

    // The model is told of pointer activity directly, with no real mouse move: a pointer left
    // resting on a control would keep the controls up and the hide further down would not come.
    page.screen->pointerActivity();
    page.harness.settle();
    EXPECT_TRUE(page.present("player:layer:controls"));
    EXPECT_TRUE(page.present("player:overlay-play-pause"));
    EXPECT_TRUE(page.present("player:overlay-audio"));
    EXPECT_TRUE(page.present("player:layer:desktop-back"));
    EXPECT_FALSE(page.present("player:layer:loading"));
    EXPECT_FALSE(page.present("player:overlay-live-label"));
    // The checks above ask about items; this one looks at the grabbed window itself and grabs
    // again on each try until more than 500 points are lit, so a player that reports a start but
    // draws nothing fails.
    ASSERT_TRUE(page.waitUntil([&] { return litPoints(page.harness.grab()) > 500; }));
    // The controls fade in over 180 ms.
    ASSERT_TRUE(page.waitUntil([&] { return page.find("player:layer:controls")->opacity() == 1.0; }));
    page.shot("AFilmPlaysWithItsControls", "film-with-controls");

    page.clock.advance(0ms);
    // 3100 ms is 100 ms past the three seconds of the auto-hide, and the 300 ms of settling after
    // it outlast the 180 ms fade.
    page.scheduler.advance(3100ms);
    page.harness.settle(300);
    EXPECT_FALSE(page.screen->player()->controlsVisible());
    // The layers stay in the item tree after hiding, so find() still returns them. Being disabled
    // is what matters: a disabled Qt Quick item takes no mouse events, so an invisible button
    // cannot be pressed.
    EXPECT_FALSE(page.find("player:layer:controls")->isEnabled());
    EXPECT_FALSE(page.find("player:layer:desktop-back")->isEnabled());

    // Space pauses; the page's keys reach the player.
    page.harness.sendKey(Qt::Key_Space);
    // The pause is waited for, since the key only asks for it and the playing state follows later.
    // The same key press also brings the hidden controls back.
    EXPECT_TRUE(page.waitUntil([&] { return !page.screen->playing(); }));
    EXPECT_TRUE(page.screen->player()->controlsVisible());
}

// The way back leaves with the controls: it takes no pointer once they hide, and with reduced
// motion it is gone at once instead of fading out.
TEST(PlayerScreenPage, TheBackButtonHidesWithTheControlsAndAtOnceWithReducedMotion)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    // Each pass builds its own page, so the hidden controls and the theme setting of the first
    // pass do not carry over into the second.
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "motion");
        PlayerPage page;
        // Set before the page opens, so the player is built with the setting already in force.
        DesignContext::of(&page.harness.engine())->theme()->setReduceMotion(reduced);
        ASSERT_TRUE(page.open(film(MediaFixtures::shared().mp4TwoAudio(4)))) << page.harness.errors().toStdString();
        ASSERT_NE(page.screen, nullptr);
        ASSERT_TRUE(
            page.waitUntil([&] { return page.screen->player()->hasStarted() && !page.screen->player()->isLoading(); }));
        page.screen->pointerActivity();
        QQuickItem* back = nullptr;
        // The condition also stores the item it finds: back is used after the wait. The null test
        // comes first because the button may not exist on the early tries.
        ASSERT_TRUE(page.waitUntil([&] {
            back = page.find("player:layer:desktop-back");
            return back && back->opacity() == 1.0;
        }));
        EXPECT_TRUE(back->isEnabled());
        EXPECT_TRUE(page.present("player:back"));

        page.scheduler.advance(3100ms);
        // Settling for 0 ms leaves a fade no time to run. That is what separates the two passes:
        // with reduced motion the opacity must already be 0.0 here, with motion it may still be on
        // its way.
        page.harness.settle(0);
        ASSERT_FALSE(page.screen->player()->controlsVisible());
        // Checked in both passes before the opacity: the button stops taking the pointer when the
        // controls hide, not when the fade ends.
        EXPECT_FALSE(back->isEnabled());
        if (reduced)
            EXPECT_EQ(back->opacity(), 0.0);
        // With motion this gives the fade its time; with reduced motion it holds on the first try.
        EXPECT_TRUE(page.waitUntil([&] { return back->opacity() == 0.0; }));
    }
}

TEST(PlayerScreenPage, AMissingStreamShowsTheErrorCardWithRetry)
{
    // Declared before the page so that it is destroyed after it: the player can still reach the
    // server while the page is torn down. No clip is needed, so this test runs without ffmpeg too.
    FakeHttpServer server;
    server.route("GET", "/film.mp4", FakeResponse::text("no", 404));
    // HEAD is answered like GET, so the outcome does not depend on which of the two the player
    // sends first.
    server.route("HEAD", "/film.mp4", FakeResponse::text("", 404));
    PlayerPage page;
    ASSERT_TRUE(page.open(film(server.url("/film.mp4").toString())));
    ASSERT_NE(page.screen, nullptr);
    ASSERT_TRUE(page.waitUntil([&] {
        // The scheduler moves on by 500 ms with each try, so delays the player times by it before
        // showing the card pass without being waited out in real time.
        page.scheduler.advance(500ms);
        return page.present("player:layer:error");
    }));
    EXPECT_TRUE(page.present("player:retry"));
    // The desktop card has no Close: the back layer is the way out.
    EXPECT_EQ(page.find("player:close"), nullptr);
    EXPECT_TRUE(page.present("player:layer:desktop-back"));
    EXPECT_FALSE(page.present("player:layer:loading"));
    page.shot("AMissingStreamShowsTheErrorCard", "error-card");
}

// Two situations in one test: first a page with neither a request nor an open playback, in two
// languages, then a page with an empty route that takes the playback already open in its
// container.
TEST(PlayerScreenPage, WithoutARequestThePageSaysSoAndLeavingEndsTheSession)
{
    for (const auto& [language, title] :
         {std::pair{OstrelLocale::en, "Playback unavailable"}, std::pair{OstrelLocale::fr, "Lecture indisponible"}}) {
        PlayerPage page;
        // The language is set before the page opens, so the panel's text is made in it from the
        // start.
        AppLanguage::of(page.harness.engine()).setLanguage(language);
        // An empty QVariant means the route carries no request. With no open playback either, no
        // player is made and page.screen stays null.
        ASSERT_TRUE(page.open(QVariant()));
        EXPECT_TRUE(page.present("playback-missing"));
        EXPECT_EQ(page.screen, nullptr);
        QQuickItem* panel = page.find("playback-missing");
        ASSERT_NE(panel, nullptr);
        QStringList titles;
        // Hidden items are left out and the rest is compared as a list, so the check covers both
        // the wording and that exactly one title is showing.
        for (QQuickItem* item : panel->findChildren<QQuickItem*>(QStringLiteral("state-panel:title")))
            if (item->isVisible())
                titles << item->property("text").toString();
        EXPECT_EQ(titles, QStringList{QString::fromUtf8(title)});
    }
    PlayerPage page;
    PlaybackRequest request;
    // Nothing below waits for this stream to start; the checks are about the request and the live
    // controls, so ffmpeg is not needed.
    request.url = QStringLiteral("http://127.0.0.1:9/none.ts");
    request.title = QStringLiteral("Channel");
    request.isLive = true;
    // The playback must be in the page's own container before open(): with an empty route, that is
    // where the page finds its request.
    openPlaybackSession(*page.container, request);
    ASSERT_TRUE(page.open(QVariant()));
    EXPECT_FALSE(page.present("playback-missing"));
    ASSERT_NE(page.screen, nullptr);
    ASSERT_NE(page.screen->player(), nullptr);
    EXPECT_EQ(page.screen->player()->currentRequest().url, request.url);
    EXPECT_TRUE(page.present("player:overlay-live-channels"));
    // A live stream without its guide data shows LIVE and no scrubber.
    page.screen->pointerActivity();
    ASSERT_TRUE(page.waitUntil([&] { return page.find("player:layer:controls")->opacity() == 1.0; }));
    EXPECT_TRUE(page.present("player:overlay-live-label"));
    EXPECT_FALSE(page.present("player:overlay-scrubber"));
    EXPECT_FALSE(page.present("player:layer:desktop-back"));
    // The player lies at the window's top left: its top row keeps clear of the window's buttons.
    QQuickItem* channels = page.find("player:overlay-live-channels");
    // The button's box is mapped to window coordinates and held against a corner box 120 wide and
    // 68 high. Edges that just touch do not count as intersecting, so a button starting at x = 120
    // or at y = 68 passes.
    EXPECT_FALSE(channels->mapRectToScene(QRectF(0, 0, channels->width(), channels->height()))
                     .intersects(QRectF(0, 0, 120, 68)));
    page.shot("LiveControls", "live-controls");
    page.leave();
    // The open playback lives in the container and not in the page, so leaving has to clear it;
    // otherwise the next page with an empty route would pick it up again.
    EXPECT_FALSE(page.container->read(currentPlaybackState).has_value());
}

namespace {

// An engine that notes each media it is asked to load, when it is asked.
class OpenNotingEngine : public MpvEngine {
public:
    // The list is shared with the test, which keeps its own reference: it can be read whatever the
    // lifetime of the engine, which the player owns.
    OpenNotingEngine(const MpvOptions& options, std::shared_ptr<QStringList> opened)
        : MpvEngine(options)
        , m_opened(std::move(opened))
    {
    }
    // This override is a plain function and no coroutine itself, so its body runs at the call,
    // even if the returned task is awaited later. That is what lets the test tell when the media
    // was asked for.
    QCoro::Task<void> open(EngineMedia media) override
    {
        // Noted before the move on the next line, after which media.url could no longer be relied
        // on.
        m_opened->append(media.url);
        return MpvEngine::open(std::move(media));
    }

private:
    std::shared_ptr<QStringList> m_opened;
};

} // namespace

// A press opens the player's page: the page stack makes it and hands it its route in one go.
// The engine is asked for the media before the event loop turns again (no turn of it between
// the press and the load), whether the route carries the request or the page takes the
// playback opened before it, on each surface; then the film plays under its controls.
TEST(PlayerScreenPage, APageHandedItsRouteAsksItsEngineForTheMediaBeforeTheEventLoopTurns)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    const QString url = MediaFixtures::shared().mp4RedOverBlue(4);
    // One way of reaching the player: the surface named in the route, and whether the request
    // travels in that route or waits in the container.
    struct Case {
        const char* surface;
        bool requestInRoute;
    };
    // Desktop runs both ways; TV has the request in its route, and mobile takes the open playback.
    for (const Case& c : {Case{"desktop", true}, Case{"tv", true}, Case{"mobile", false}, Case{"desktop", false}}) {
        SCOPED_TRACE(std::string(c.surface) + (c.requestInRoute ? " request in the route" : " open playback"));
        // A new list for each pass, so an entry left by an earlier engine cannot satisfy or spoil
        // the comparison.
        auto opened = std::make_shared<QStringList>();
        // The factory captures the shared pointer by value, so it stays valid whenever the page
        // calls it.
        PlayerPage page({}, [opened]() -> std::unique_ptr<PlaybackEngine> {
            MpvOptions options = MpvEngine::appOptions();
            // mpv's null audio output plays to nowhere, so the test needs no sound device.
            options.append({{"ao", "null"}});
            return std::make_unique<OpenNotingEngine>(options, opened);
        });
        QVariantMap route{{QStringLiteral("navigator"), QVariantMap{{QStringLiteral("surface"), c.surface}}}};
        if (c.requestInRoute) {
            route.insert(QStringLiteral("request"), film(url));
        } else {
            PlaybackRequest request;
            request.url = url;
            request.title = QStringLiteral("Test film");
            openPlaybackSession(*page.container, request);
        }
        // The route is loaded without showing the page yet. The loop then turns once and the list
        // must still be empty, which proves that the later entry comes from the press and not from
        // the loading.
        ASSERT_TRUE(page.load(route, false)) << page.harness.errors().toStdString();
        page.harness.settle();
        ASSERT_TRUE(opened->isEmpty());
        // Setting the property stands for the press. The call returns after the bindings on it
        // have run, and the next line reads the list at once: a settle() or a wait between the two
        // would also let a deferred load pass.
        page.harness.root()->setProperty("shown", true);
        EXPECT_EQ(*opened, QStringList{url});

        QQuickItem* player = page.find("player-route:screen");
        ASSERT_NE(player, nullptr);
        // This test goes through load() and not open(), so it fills page.screen itself from the
        // player item before using it below.
        page.screen = player->property("screen").value<PlayerScreenModel*>();
        ASSERT_TRUE(page.waitUntil([&] {
            PlayerScaffoldState* state = page.screen->player();
            return state->hasStarted() && !state->isLoading();
        }));
        // The same single entry once the film plays: the start did not ask for the media a second
        // time.
        EXPECT_EQ(*opened, QStringList{url});
        const bool tv = std::string(c.surface) == "tv";
        // The desktop layer is expected on desktop and mobile and must be missing on TV, so the
        // two sides are compared as booleans.
        EXPECT_EQ(page.find("player:layer:controls") != nullptr, !tv);
        EXPECT_FALSE(page.present("playback-missing"));
    }
}

// The audio language chosen in the settings picks the film's track, whatever the app's own
// language: French here while the app speaks English.
TEST(PlayerScreenPage, TheAudioLanguageOfTheSettingsPicksTheFilmsTrack)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    PlayerPage page;
    // The settings are read in first, so the change below is made to a loaded state.
    ostrel::test::waitFor(page.container->future(settingsState));
    ContainerSettingsState settings(*page.container);
    // The write is waited for before the page opens, because the player chooses its track from the
    // settings as the film starts. The code "fre" is the one the film's second track carries.
    ostrel::test::waitFor(setPreferredAudioLanguage(&settings, QStringLiteral("fre")));
    ASSERT_TRUE(page.open(film(MediaFixtures::shared().mp4TwoAudio(4)))) << page.harness.errors().toStdString();
    ASSERT_NE(page.screen, nullptr);
    // The model gives the selected track as an id, so the id is looked up in the track list to get
    // a language. With no match yet the result is empty, and the wait below tries again.
    const auto selectedLanguage = [&] {
        for (const QVariant& track : page.screen->audioTracks())
            if (track.toMap().value(QStringLiteral("id")).toString() == page.screen->selectedAudio())
                return track.toMap().value(QStringLiteral("language")).toString();
        return QString();
    };
    EXPECT_TRUE(page.waitUntil([&] { return selectedLanguage() == QStringLiteral("fre"); }))
        << "selected " << page.screen->selectedAudio().toStdString();
}

TEST(PlayerScreenPage, OnTvTheControlBarOffersTheFilmsTwoAudioTracksAndTheRemoteRevealsIt)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    PlayerPage page;
    ASSERT_TRUE(page.open(film(MediaFixtures::shared().mp4TwoAudio(4)), QStringLiteral("tv")))
        << page.harness.errors().toStdString();
    ASSERT_NE(page.screen, nullptr);
    ASSERT_TRUE(page.screen->isTv());
    ASSERT_TRUE(page.waitUntil([&] {
        return page.screen->player()->hasStarted() && !page.screen->player()->isLoading() &&
               page.screen->audioTracks().size() == 2;
    }));
    // The controls are up after the start; hiding them at once gives the key below a known state
    // to begin from, with no need to run the auto-hide.
    page.screen->player()->hidePlayerControlsNow();
    page.harness.settle();
    EXPECT_FALSE(page.present("player:layer:tv-controls"));
    // A remote key while the controls are hidden reveals them; there are no desktop controls.
    page.harness.sendKey(Qt::Key_Up);
    // The first key goes into revealing the bar. The next check uses find() rather than present():
    // on TV the desktop layer is not merely hidden, it does not exist.
    EXPECT_TRUE(page.present("player:layer:tv-controls"));
    EXPECT_EQ(page.find("player:layer:controls"), nullptr);
    EXPECT_TRUE(page.present("player:play-pause"));
    EXPECT_TRUE(page.present("player:seek-bar"));
    EXPECT_TRUE(page.present("player:audio-track"));
    EXPECT_FALSE(page.present("player:subtitles"));
    EXPECT_FALSE(page.present("player:live-channels"));
    EXPECT_EQ(page.find("player:headline-title")->property("text").toString(), QStringLiteral("Test film"));
    ASSERT_TRUE(page.waitUntil([&] { return litPoints(page.harness.grab()) > 500; }));
    page.shot("OnTvTheControlBar", "tv-bar");

    // The audio menu: rows 48 high, the chosen one ticked.
    QMetaObject::invokeMethod(page.find("player:audio-track"), "triggered");
    // Waiting for the second row means the menu is built before the first row is measured.
    ASSERT_TRUE(page.waitUntil([&] { return page.present("player:menu-entry:2"); }));
    QQuickItem* english = page.find("player:menu-entry:1");
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(english->height(), 48);
    EXPECT_EQ(english->property("text").toString(), QString());
    page.shot("OnTvTheControlBar", "tv-audio-menu");
}

namespace {

// The first episode of a series with the second queued after it; both play the same film.
PlaybackRequest firstEpisode(const QString& url)
{
    // The tests rely on two titles in this request: the snapshot's "The Show" becomes the
    // headline, and the request's own "Pilot" becomes the episode line beneath it.
    PlaybackRequest request;
    request.url = url;
    request.title = QStringLiteral("Pilot");
    // The last two numbers are season and episode. They appear as "S1 E1" in the headline, and
    // once the queued episode plays the key reads episode 2.
    request.progressKey =
        WatchProgressKey{QStringLiteral("tmdb"), QStringLiteral("episode"), QStringLiteral("1399"), 1, 1};
    ContentSnapshot show;
    show.title = QStringLiteral("The Show");
    show.mediaType = QStringLiteral("tv");
    request.snapshot = show;
    PlaybackFollowUp next;
    // Both episodes share one address, so a switch cannot be told by the url; the tests compare
    // titles instead.
    next.url = url;
    next.title = QStringLiteral("The Second");
    next.mediaKind = MediaKind::episode;
    next.seasonNumber = 1;
    next.episodeNumber = 2;
    request.followUps = {next};
    return request;
}

// A missing item gives an empty string, so a comparison fails with a readable message instead of
// crashing on a null pointer. Missing and empty look alike here, which is fine for tests that
// expect some text.
QString textOf(PlayerPage& page, const char* name)
{
    QQuickItem* item = page.find(name);
    return item ? item->property("text").toString() : QString();
}

} // namespace

TEST(PlayerScreenPage, NearAnEpisodesEndTheUpNextCardCountsDownAboveTheBarAndCancelKeepsTheEpisode)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    PlayerPage page;
    // 62 s leaves room on both sides of the 30 s mark: the start is well outside it, and after the
    // seek to 45 s there are 17 s left, inside it. The local name hides the film() helper in this
    // test.
    const QString film = MediaFixtures::shared().mp4RedOverBlue(62);
    ASSERT_TRUE(page.open(QVariant::fromValue(firstEpisode(film)))) << page.harness.errors().toStdString();
    ASSERT_NE(page.screen, nullptr);
    // The duration is part of the wait because the card depends on the time left, which needs a
    // known length. The bound is 61 and not 62 to allow for a clip that comes out slightly short.
    ASSERT_TRUE(page.waitUntil([&] {
        return page.screen->player()->hasStarted() && !page.screen->player()->isLoading() &&
               page.screen->durationSeconds() > 61;
    }));
    // The episode's own buttons are in the bar; the card waits for the last 30 s.
    page.screen->pointerActivity();
    page.harness.settle();
    EXPECT_TRUE(page.present("player:overlay-prev-episode"));
    EXPECT_TRUE(page.present("player:overlay-next-episode"));
    EXPECT_TRUE(page.present("player:overlay-episodes"));
    // find() must return null: the card's layer has not been made at all, rather than being there
    // unseen.
    EXPECT_EQ(page.find("player:layer:up-next"), nullptr);
    EXPECT_EQ(textOf(page, "player:headline-title"), QStringLiteral("The Show"));
    EXPECT_EQ(textOf(page, "player:headline-episode"), QStringLiteral("S1 E1 · Pilot"));

    page.screen->seekToSeconds(45);
    ASSERT_TRUE(page.waitUntil([&] { return page.present("player:layer:up-next"); }));
    EXPECT_EQ(textOf(page, "player:up-next-heading"), QStringLiteral("Up next"));
    EXPECT_EQ(textOf(page, "player:up-next-episode"), QStringLiteral("S1 E2 · The Second"));
    // Only the beginning is compared, since the seconds after it count down while the test runs.
    EXPECT_TRUE(textOf(page, "player:up-next-note").startsWith(QStringLiteral("Autoplay in ")));
    EXPECT_EQ(textOf(page, "player:up-next-primary"), QStringLiteral("Play now"));
    EXPECT_EQ(textOf(page, "player:up-next-secondary"), QStringLiteral("Cancel"));
    // The card pins the controls and sits 8 above their bar.
    EXPECT_TRUE(page.screen->player()->controlsVisible());
    ASSERT_TRUE(page.waitUntil([&] { return page.find("player:layer:controls")->opacity() == 1.0; }));
    QQuickItem* card = page.find("player:up-next");
    ASSERT_NE(card, nullptr);
    // A bar height of 0 would make the position below meaningless, so it is ruled out first.
    ASSERT_GT(page.screen->controlsBarHeight(), 0);
    const QPointF bottom = card->mapToScene(QPointF(0, card->height()));
    // The window is 540 high, so with a bar 100 high the card's lower edge would belong at 540 -
    // 100 - 8 = 432, give or take one pixel for rounding.
    EXPECT_NEAR(bottom.y(), 540 - page.screen->controlsBarHeight() - 8, 1.0);
    // The thumb catches up with the played part once the film rests.
    page.screen->togglePlay();
    // The position must stand still before the thumb is measured; while the film plays, the thumb
    // would be compared with a value that keeps moving.
    ASSERT_TRUE(page.waitUntil([&] { return !page.screen->playing(); }));
    QQuickItem* scrubber = page.find("player:overlay-scrubber");
    QQuickItem* thumb = page.find("player:overlay-scrubber-thumb");
    ASSERT_TRUE(page.waitUntil([&] {
        const double played = page.screen->positionSeconds() / page.screen->durationSeconds();
        // The thumb's left edge travels the scrubber's width less its own. At 45 of 62 s, about
        // 0.726 played, a 12 wide thumb on a 400 wide scrubber sits near 0.726 * 388 = 282.
        return std::abs(thumb->x() - played * (scrubber->width() - thumb->width())) < 2;
    })) << thumb->x()
        << " of " << scrubber->width();
    page.shot("UpNextCard", "countdown");
    // Resumed here, or the position could not advance in the check after Cancel.
    page.screen->togglePlay();

    // Cancel, clicked: the episode plays on and the card does not come back for it.
    QQuickItem* cancel = page.find("player:up-next-secondary");
    // A real click on the window at the button's centre, so it also shows that nothing lying over
    // the card takes the click first.
    QTest::mouseClick(page.harness.window(), Qt::LeftButton, Qt::NoModifier,
                      cancel->mapToScene(QPointF(cancel->width() / 2, cancel->height() / 2)).toPoint());
    page.harness.settle();
    EXPECT_EQ(page.find("player:layer:up-next"), nullptr);
    const double at = page.screen->positionSeconds();
    // More than a second of playing goes by inside the last 30 s, where the card would normally
    // show, before its absence is checked again.
    ASSERT_TRUE(page.waitUntil([&] { return page.screen->positionSeconds() > at + 1; }));
    EXPECT_EQ(page.find("player:layer:up-next"), nullptr);
    EXPECT_EQ(page.screen->player()->currentRequest().title, QStringLiteral("Pilot"));
}

TEST(PlayerScreenPage, NPlaysTheQueuedNextEpisodeAndShiftNWithoutAPreviousOneStaysPut)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    PlayerPage page;
    const QString film = MediaFixtures::shared().mp4RedOverBlue(62);
    ASSERT_TRUE(page.open(QVariant::fromValue(firstEpisode(film)))) << page.harness.errors().toStdString();
    // page.screen is tested first in the condition, and the && stops there while it is null.
    ASSERT_TRUE(page.waitUntil(
        [&] { return page.screen && page.screen->player()->hasStarted() && !page.screen->player()->isLoading(); }));
    page.harness.sendKey(Qt::Key_N, Qt::ShiftModifier);
    // The 50 ms give a mistaken switch time to happen; checking straight after the key would pass
    // even if one were on its way.
    page.harness.settle(50);
    EXPECT_EQ(page.screen->player()->currentRequest().title, QStringLiteral("Pilot"));
    page.harness.sendKey(Qt::Key_N);
    // The title can change before the switch is finished, so the wait also asks that it is no
    // longer busy before the key, queue and headline are read.
    ASSERT_TRUE(page.waitUntil([&] {
        return page.screen->player()->currentRequest().title == QStringLiteral("The Second") &&
               !page.screen->upNext()->isEpisodeSwitchBusy();
    }));
    EXPECT_EQ(page.screen->player()->currentRequest().progressKey->episodeNumber, 2);
    // The episode that was played has left the queue, and nothing was queued behind it.
    EXPECT_TRUE(page.screen->player()->currentRequest().followUps.isEmpty());
    EXPECT_EQ(textOf(page, "player:headline-episode"), QStringLiteral("S1 E2 · The Second"));
}

TEST(PlayerScreenPage, ANewDisplayModeBecomesTheDefaultFitTheNextPlayerStartsWith)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    const QString film = MediaFixtures::shared().mp4RedOverBlue(30);
    PlayerPage page;
    ASSERT_TRUE(page.open(ostrel::test::film(film))) << page.harness.errors().toStdString();
    ASSERT_TRUE(page.waitUntil([&] { return page.screen && page.screen->player()->hasStarted(); }));
    EXPECT_EQ(page.screen->fitMode(), 0);
    page.screen->setFitMode(1);
    // The result is empty while the settings have no value yet. An empty optional never equals a
    // plain value, so the wait goes on instead of reading a missing setting.
    const auto storedFit = [&]() -> std::optional<DefaultVideoFit> {
        const std::optional<LocalSettings> settings = page.container->read(settingsState).dataValue();
        return settings ? std::optional(settings->defaultVideoFit) : std::nullopt;
    };
    // Mode 1 is stored as zoom. The test must see it stored before leaving, since the next player
    // takes its starting mode from the settings.
    ASSERT_TRUE(page.waitUntil([&] { return storedFit() == DefaultVideoFit::zoom; }));
    page.leave();

    // The same page object, and so the same container, is opened again: the mode comes back
    // through the settings, as the first player has been left.
    ASSERT_TRUE(page.open(ostrel::test::film(film)));
    ASSERT_NE(page.screen, nullptr);
    EXPECT_EQ(page.screen->fitMode(), 1);
}

TEST(PlayerScreenPage, ClicksOnTheControlsStayThereAndOnlyTheBarePictureToggles)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    PlayerPage page;
    ASSERT_TRUE(page.open(ostrel::test::film(MediaFixtures::shared().mp4RedOverBlue(30))));
    ASSERT_TRUE(page.waitUntil([&] {
        return page.screen && page.screen->player()->hasStarted() && !page.screen->player()->isLoading() &&
               page.screen->playing();
    }));
    page.screen->pointerActivity();
    // The clicks start once the controls are fully faded in.
    ASSERT_TRUE(page.waitUntil([&] { return page.find("player:layer:controls")->opacity() == 1.0; }));
    // An ASSERT needs a function returning void, which this lambda is. On failure it leaves the
    // lambda and not the test, so the name is printed to show which control was missing.
    const auto clickOn = [&](const char* name) {
        QQuickItem* item = page.find(name);
        ASSERT_NE(item, nullptr) << name;
        const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseClick(page.harness.window(), Qt::LeftButton, Qt::NoModifier, centre);
        page.harness.settle(50);
    };
    // The display mode's menu opens; the film plays on.
    clickOn("player:overlay-display-mode");
    EXPECT_TRUE(page.waitUntil([&] { return page.present("player:menu-entry:1"); }));
    // The film still playing is the proof that the click stayed with the button: one that reached
    // the picture would have paused it.
    EXPECT_TRUE(page.screen->playing());
    // Choosing Zoom applies it and closes the menu.
    clickOn("player:menu-entry:1");
    EXPECT_EQ(page.screen->fitMode(), 1);
    EXPECT_TRUE(page.waitUntil([&] { return !page.present("player:menu-entry:1"); }));
    EXPECT_TRUE(page.screen->playing());
    clickOn("player:overlay-scrubber");
    // The click lands in the middle of the scrubber, so on a 30 s film it asks for 15 s. The 2 s
    // of tolerance cover the film playing on and an inexact seek.
    EXPECT_TRUE(page.waitUntil([&] { return std::abs(page.screen->positionSeconds() - 15) < 2; }));
    // Playing again once the seek settles (a paused film would stay paused).
    EXPECT_TRUE(page.waitUntil([&] { return page.screen->playing(); }));
    // A drag along the scrubber still seeks where it is let go.
    QQuickItem* scrubber = page.find("player:overlay-scrubber");
    const QPoint from = scrubber->mapToScene(QPointF(scrubber->width() * 0.5, 14)).toPoint();
    const QPoint to = scrubber->mapToScene(QPointF(scrubber->width() * 0.25, 14)).toPoint();
    QTest::mousePress(page.harness.window(), Qt::LeftButton, Qt::NoModifier, from);
    // Ten small moves, 5 ms apart, make a drag out of it instead of one jump. Multiplying before
    // dividing keeps the steps even: over 100 pixels, step 1 is at 10 and step 10 exactly at the
    // end point.
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(page.harness.window(), from + (to - from) * step / 10, 5);
    QTest::mouseRelease(page.harness.window(), Qt::LeftButton, Qt::NoModifier, to, 5);
    // Let go at a quarter of the width: 0.25 * 30 s = 7.5 s, far enough from the 15 s of the click
    // that the earlier seek cannot satisfy it.
    EXPECT_TRUE(page.waitUntil([&] { return std::abs(page.screen->positionSeconds() - 7.5) < 2; }))
        << page.screen->positionSeconds();
    EXPECT_TRUE(page.waitUntil([&] { return page.screen->playing(); }));
    // The bare picture toggles.
    page.screen->pointerActivity();
    // A point away from the bar and the top row, with no control lying over it, so the click
    // belongs to the picture.
    QTest::mouseClick(page.harness.window(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 180));
    EXPECT_TRUE(page.waitUntil([&] { return !page.screen->playing(); }));
}

TEST(PlayerScreenPage, ControlsUnderAStillPointerStayAndItsClickOnFullScreenGoesFullScreen)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    PlayerPage page;
    ASSERT_TRUE(page.open(ostrel::test::film(MediaFixtures::shared().mp4RedOverBlue(30))));
    ASSERT_TRUE(page.waitUntil([&] {
        return page.screen && page.screen->player()->hasStarted() && !page.screen->player()->isLoading() &&
               page.screen->playing();
    }));
    QQuickItem* button = page.find("player:overlay-fullscreen");
    ASSERT_NE(button, nullptr);
    const QPoint on = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    // The pointer comes to rest on the button and stays there past the 3 s of the auto-hide.
    QTest::mouseMove(page.harness.window(), on - QPoint(40, 40));
    // The pointer first lands 40 pixels away in both directions and then moves onto the button, so
    // it arrives by a movement, as a real one does.
    QTest::mouseMove(page.harness.window(), on);
    ASSERT_TRUE(page.waitUntil([&] { return page.find("player:layer:controls")->opacity() == 1.0; }));
    page.scheduler.advance(3100ms);
    page.harness.settle(300);
    // The same advance hides the controls in the tests where no pointer rests on them; here the
    // resting pointer must hold them.
    EXPECT_TRUE(page.screen->player()->controlsVisible());
    page.shot("ControlsUnderAStillPointerStay", "pointer-resting");
    QTest::mouseClick(page.harness.window(), Qt::LeftButton, Qt::NoModifier, on);
    page.harness.settle(50);
    EXPECT_TRUE(page.waitUntil([&] { return page.screen->player()->isPlayerFullScreen(); }));
    // Half a second more on the scheduler, so a delayed reaction of the picture to the click would
    // have come before the playing state is checked.
    page.scheduler.advance(500ms);
    page.harness.settle(50);
    EXPECT_TRUE(page.screen->playing()) << "the click went to the picture";

    // Off the controls, onto the bare picture, the wait starts again and they hide.
    QTest::mouseMove(page.harness.window(), QPoint(300, 180));
    // The move has to be delivered before time is advanced: the wait restarts when the pointer
    // leaves the controls, and the 3100 ms must count from there.
    page.harness.settle(5);
    page.scheduler.advance(3100ms);
    page.harness.settle(300);
    EXPECT_FALSE(page.screen->player()->controlsVisible());
}

TEST(PlayerScreenPage, OnTvTheUpNextCardTakesTheFocusAndSelectPlaysTheNextEpisode)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    PlayerPage page;
    const QString film = MediaFixtures::shared().mp4RedOverBlue(62);
    ASSERT_TRUE(page.open(QVariant::fromValue(firstEpisode(film)), QStringLiteral("tv")))
        << page.harness.errors().toStdString();
    ASSERT_TRUE(page.waitUntil([&] {
        return page.screen && page.screen->player()->hasStarted() && !page.screen->player()->isLoading() &&
               page.screen->durationSeconds() > 61;
    }));
    page.screen->seekToSeconds(45);
    // The wait is for the button's focus and not just its presence, because the Return key below
    // goes to whatever holds the focus.
    ASSERT_TRUE(page.waitUntil([&] {
        QQuickItem* primary = page.find("player:up-next-primary");
        return primary && primary->property("focused").toBool();
    }));
    // The TV bar shows with it, with the episode buttons.
    EXPECT_TRUE(page.present("player:layer:tv-controls"));
    EXPECT_TRUE(page.present("player:next-episode"));
    EXPECT_EQ(page.find("player:up-next")->width(), 420);
    page.shot("UpNextCard", "tv-countdown");
    page.harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(
        page.waitUntil([&] { return page.screen->player()->currentRequest().title == QStringLiteral("The Second"); }));
    EXPECT_EQ(page.find("player:layer:up-next"), nullptr);
}

namespace {

// It answers at once with no choice and ignores its arguments. What counts is that a resolver is
// there; the test does not let it pick anything.
QCoro::Task<std::optional<PlaybackRequest>> noOtherSourceChosen(PlaybackRequest, Micros) { co_return std::nullopt; }

} // namespace

TEST(PlayerScreenPage, ChangeSourceIsOfferedWithOtherSourcesButNotForAQueuedEpisodeKeptOnItsSource)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    // A launcher that knows other sources of the title (none chosen here).
    const PlayerLauncher withOtherSources = [](StateContainer& container, const PlayerLaunchPage& page,
                                               PlayerLaunchHooks hooks) {
        // The usual configuration is kept and just the resolver is added, so the change-source
        // button is the difference this launcher makes.
        PlayerScaffoldConfig config = standalonePlayerConfig(container, page, std::move(hooks));
        config.switchSourceResolver = noOtherSourceChosen;
        return config;
    };
    // The override goes in with the page's construction, so it is in place before the page looks
    // up its launcher.
    PlayerPage page({playerLauncherSource.overrideWithValue(withOtherSources)});
    const QString film = MediaFixtures::shared().mp4RedOverBlue(62);
    ASSERT_TRUE(page.open(QVariant::fromValue(firstEpisode(film))));
    ASSERT_TRUE(page.waitUntil(
        [&] { return page.screen && page.screen->player()->hasStarted() && !page.screen->player()->isLoading(); }));
    page.screen->pointerActivity();
    page.harness.settle();
    EXPECT_TRUE(page.present("player:overlay-change-source"));
    page.harness.sendKey(Qt::Key_N);
    ASSERT_TRUE(
        page.waitUntil([&] { return page.screen->player()->currentRequest().title == QStringLiteral("The Second"); }));
    page.screen->pointerActivity();
    page.harness.settle();
    // The launcher still has its resolver, so the refusal comes from the queued episode itself.
    // The model and the button are both checked, as the button could also be missing for a reason
    // of its own.
    EXPECT_FALSE(page.screen->canChangeSource());
    EXPECT_FALSE(page.present("player:overlay-change-source"));
}

namespace {

// The mean grey of a frame's points inside a box, every 4 pixels.
int meanGrey(const QImage& frame, const QRect& box)
{
    // The sum is 64 bits wide, so the size of the box cannot overflow it.
    qint64 sum = 0;
    int count = 0;
    // QRect's bottom() and right() are the last row and column inside the box, hence <=. A box 36
    // wide gives 9 columns, at offsets 0, 4 and so on up to 32. The box must lie within the frame,
    // since pixel() needs valid coordinates.
    for (int y = box.top(); y <= box.bottom(); y += 4)
        for (int x = box.left(); x <= box.right(); x += 4) {
            sum += qGray(frame.pixel(x, y));
            ++count;
        }
    // An empty box counts no points and gives 0 instead of dividing by zero.
    return count ? int(sum / count) : 0;
}

} // namespace

TEST(PlayerScreenPage, AButtonsTipGoesWithTheControlsWhenTheyFade)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    PlayerPage page;
    // 30 s of film, so it does not run out while the tip and then the fade are waited for.
    ASSERT_TRUE(page.open(film(MediaFixtures::shared().mp4TwoAudio(30))));
    ASSERT_TRUE(page.waitUntil([&] {
        return page.screen && page.screen->player()->hasStarted() && !page.screen->player()->isLoading() &&
               page.screen->audioTracks().size() == 2;
    }));
    page.screen->pointerActivity();
    ASSERT_TRUE(page.waitUntil([&] { return page.find("player:layer:controls")->opacity() == 1.0; }));
    QQuickItem* audio = page.find("player:overlay-audio");
    ASSERT_NE(audio, nullptr);
    const QPoint centre = audio->mapToScene(QPointF(audio->width() / 2, audio->height() / 2)).toPoint();
    // Two moves four pixels apart, so the button sees the pointer move over it and its tip can
    // begin to show.
    QTest::mouseMove(page.harness.window(), centre - QPoint(4, 0));
    QTest::mouseMove(page.harness.window(), centre);
    // Qt Quick Controls keeps one shared tip per engine under this property. It is null until a
    // tip has been made, so the first wait tests the pointer before asking for its visibility.
    const auto tip = [&]() -> QObject* { return page.harness.engine().property("_q_QQuickToolTip").value<QObject*>(); };
    ASSERT_TRUE(page.waitUntil([&] { return tip() && tip()->property("visible").toBool(); }));
    EXPECT_EQ(tip()->property("text").toString(), QStringLiteral("Audio"));
    page.shot("AButtonsTipGoesWithTheControlsWhenTheyFade", "tip-shown");

    // The controls stay while the pointer rests on them; once they hide anyway (as when the
    // pointer's rest is no longer reported), they fade out and the tip goes with them.
    page.screen->setPointerOnControls(false);
    page.scheduler.advance(3100ms);
    // No settling in between: the hide happens within the scheduler's advance, and only the fade
    // and the tip's going are waited for.
    ASSERT_FALSE(page.screen->player()->controlsVisible());
    ASSERT_TRUE(page.waitUntil([&] { return page.find("player:layer:controls")->opacity() == 0.0; }));
    EXPECT_TRUE(page.waitUntil([&] { return !tip()->property("visible").toBool(); }, 2000));
    page.harness.settle(50);
    page.shot("AButtonsTipGoesWithTheControlsWhenTheyFade", "controls-faded");
}

TEST(PlayerScreenPage, TheErrorCardIsReadOnADarkenedPicture)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    // A film whose server goes away partway: the card comes over the last picture.
    FakeHttpServer server;
    // An MPEG transport stream can be played from its beginning without the rest of the file, so a
    // film cut off partway still starts and shows a picture.
    const QString clip = MediaFixtures::shared().mpegTs(6);
    server.route("GET", "/cut.ts",
                 MediaFixtures::fileResponse(clip).withCloseAfter(MediaFixtures::read(clip).size() / 3));
    PlayerPage page;
    ASSERT_TRUE(page.open(film(server.url("/cut.ts").toString())));
    // Both parts are needed: the picture must have been drawn before the next line keeps a frame
    // of it for comparison.
    ASSERT_TRUE(page.waitUntil(
        [&] { return page.screen && page.screen->player()->hasStarted() && litPoints(page.harness.grab()) > 500; }));
    const QImage playing = page.harness.grab();
    // A longer limit than the other waits use, since the buffered part plays out before the break
    // shows as an error.
    ASSERT_TRUE(page.waitUntil([&] { return page.present("player:error-card"); }, 20000));
    page.harness.settle(50);
    const QImage frame = page.harness.grab();
    page.shot("TheErrorCardIsReadOnADarkenedPicture", "error-over-picture");
    // Beside the card's text, the picture is kept dark under it.
    QQuickItem* card = page.find("player:error-card");
    // Clipped to the frame so that meanGrey() does not ask for points outside the image.
    const QRect box = QRectF(card->mapToScene(QPointF(0, 0)), card->size()).toRect() & frame.rect();
    // A strip 36 wide along the card's left edge, over the middle half of its height: for a card
    // 200 high starting at y = 100, it runs from y = 150 to 249. The card's text lies outside it.
    const QRect strip(box.left(), box.top() + box.height() / 4, 36, box.height() / 2);
    // Shows that the film was bright at this spot; without it, the darkness check below would also
    // pass over a black picture.
    EXPECT_GT(meanGrey(playing, strip), 60);
    // The limits of 60 and 45 leave a gap, so the same picture cannot meet both unless something
    // darkened it.
    EXPECT_LT(meanGrey(frame, strip), 45) << meanGrey(frame, strip);
}
