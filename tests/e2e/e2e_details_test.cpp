// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Films and series: found, played, resumed, picked from a source, their episodes and marks.

#include "e2e_fixture.h"

namespace ostrel::test {
namespace {

// A film two panels offer, found by search by a signed-up viewer: Play plays it, a stop
// part-way leaves "Resume" on its page and a press on it goes on from there, and "Where to
// watch" lists its streams of the two sources and plays the one picked.
TEST_F(EndToEnd, AFilmFoundBySearchPlaysResumesAndPlaysFromTheSourcePicked)
{
    LocalAccountServer account;
    ASSERT_TRUE(account.start());
    // Two panels offering the film under its catalogue id.
    LocalSourceServer local;
    ASSERT_TRUE(local.start(QStringLiteral(OSTREL_SCREENSHOT_DIR "/../e2e-source-media")));
    LocalSourceServer second;
    ASSERT_TRUE(second.start(QStringLiteral(OSTREL_SCREENSHOT_DIR "/../e2e-source-media")));
    signUpWithPanels(*app, {&local, &second});

    // The catalogue's film of 1996, which both panels offer.
    openSuggested(*app, QStringLiteral("Golden Tideline"), QStringLiteral("9101"));
    app->waitShown(QStringLiteral("route:details"), 60s);
    app->waitUntil(
        QStringLiteral("Play finds the film"),
        [&] { return app->item(QStringLiteral("detail:play")).text() == QStringLiteral("Play"); }, 60s);
    app->waitSettled(QStringLiteral("route:details"));
    app->screenshot(QStringLiteral("film"));

    // Played past the first 10 s (a shorter look keeps no place), then stopped: the page
    // offers "Resume".
    app->click(QStringLiteral("detail:play"));
    app->waitShown(QStringLiteral("route:player"), 60s);
    app->waitUntil(
        QStringLiteral("the film plays for 16 s"),
        [&] { return playedSeconds(app->item(QStringLiteral("player:overlay-time")).text()) >= 16; }, 60s);
    app->screenshot(QStringLiteral("playing"));
    app->key(QStringLiteral("Escape"));
    app->waitShown(QStringLiteral("route:details"), 60s);
    app->waitUntil(
        QStringLiteral("the page offers Resume"),
        [&] { return app->item(QStringLiteral("detail:play")).text() == QStringLiteral("Resume"); }, 60s);
    app->screenshot(QStringLiteral("resume"));
    app->click(QStringLiteral("detail:play"));
    app->waitShown(QStringLiteral("route:player"), 60s);
    app->waitUntil(
        QStringLiteral("the film goes on where it stopped"),
        [&] { return playedSeconds(app->item(QStringLiteral("player:overlay-time")).text()) >= 15; }, 30s);
    app->screenshot(QStringLiteral("resumed"));
    app->key(QStringLiteral("Escape"));
    app->waitShown(QStringLiteral("route:details"), 60s);

    // "Where to watch": a stream of each source; the second one plays.
    app->click(QStringLiteral("detail:sources"));
    app->waitShown(QStringLiteral("detail:source:1"), 60s);
    app->waitSettled(QStringLiteral("detail:where-to-watch-card"));
    app->screenshot(QStringLiteral("where-to-watch"));
    QStringList rows;
    for (const E2eItem& row : app->items(QStringLiteral("detail:source:")))
        rows.append(row.name());
    EXPECT_EQ(rows.size(), 2) << rows.join(QStringLiteral(", ")).toStdString();
    app->click(QStringLiteral("detail:source:1"));
    app->waitShown(QStringLiteral("route:player"), 60s);
    app->waitUntil(
        QStringLiteral("the stream picked plays"),
        [&] { return playedSeconds(app->item(QStringLiteral("player:overlay-time")).text()) >= 2; }, 60s);
    app->screenshot(QStringLiteral("picked-plays"));
    app->quit();
}

// A series of the panel: a season picked, an episode played, up-next starting the next one by
// itself, the season marked watched from an episode's options, and the progress cleared.
TEST_F(EndToEnd, ASeriesSeasonIsPickedItsEpisodesPlayOnAndItsMarksAreSetAndCleared)
{
    LocalAccountServer account;
    ASSERT_TRUE(account.start());
    LocalSourceServer local;
    ASSERT_TRUE(local.start(QStringLiteral(OSTREL_SCREENSHOT_DIR "/../e2e-source-media")));
    signUpWithPanels(*app, {&local});
    // Two seasons of three episodes in the panel.
    openSuggested(*app, QStringLiteral("Northern Lantern"), QStringLiteral("9202"));
    app->waitShown(QStringLiteral("route:series"), 60s);
    // Each season shows its own episodes.
    app->waitShown(QStringLiteral("season:2"), 60s);
    app->click(QStringLiteral("season:2"));
    app->waitShown(QStringLiteral("episode:s2e1"), 60s);
    // The episodes are below the fold.
    app->wheel(QStringLiteral("route:series"), 5);
    app->waitSettled(QStringLiteral("episode:s2e1"));
    app->screenshot(QStringLiteral("season-2"));
    // An episode of the second season plays too.
    app->click(QStringLiteral("episode:s2e1"));
    app->waitShown(QStringLiteral("route:player"), 60s);
    app->waitUntil(
        QStringLiteral("the second season's episode plays"),
        [&] { return playedSeconds(app->item(QStringLiteral("player:overlay-time")).text()) >= 2; }, 60s);
    app->screenshot(QStringLiteral("season-2-episode"));
    app->key(QStringLiteral("Escape"));
    app->waitGone(QStringLiteral("player:view"), 30s);
    app->waitShown(QStringLiteral("season:1"), 60s);
    app->click(QStringLiteral("season:1"));
    app->waitSettled(QStringLiteral("episode:s1e1"));
    app->screenshot(QStringLiteral("season-1"));

    // The first episode plays (75 s); in its last 30 s up-next comes and starts the second by
    // itself.
    app->click(QStringLiteral("episode:s1e1"));
    app->waitShown(QStringLiteral("route:player"), 60s);
    app->waitUntil(
        QStringLiteral("the first episode plays"),
        [&] { return app->item(QStringLiteral("player:headline-episode")).text().contains(QStringLiteral("E1")); },
        60s);
    app->screenshot(QStringLiteral("episode-1"));
    app->waitShown(QStringLiteral("player:up-next"), 90s);
    app->screenshot(QStringLiteral("up-next"));
    app->waitUntil(
        QStringLiteral("up-next starts the second episode"),
        [&] { return app->item(QStringLiteral("player:headline-episode")).text().contains(QStringLiteral("E2")); },
        60s);
    app->screenshot(QStringLiteral("episode-2"));
    // Escape leaves the player (a first one may go to a card or the controls).
    for (int i = 0; i < 5 && app->item(QStringLiteral("player:view")).found(); ++i) {
        app->key(QStringLiteral("Escape"));
        QThread::msleep(1500);
    }
    app->waitGone(QStringLiteral("player:view"), 30s);

    // The season marked watched from the first episode's options.
    app->waitSettled(QStringLiteral("episode:s1e1"), 60s);
    app->moveTo(app->item(QStringLiteral("episode:s1e1")).rect().center());
    app->click(QStringLiteral("episode-options:1"));
    app->waitShown(QStringLiteral("episode-option:seasonWatched"));
    app->screenshot(QStringLiteral("episode-options"));
    // The option sits over the next episode's card: the click is the menu's only.
    app->click(QStringLiteral("episode-option:seasonWatched"));
    app->waitShown(QStringLiteral("episode-watched:3"), 60s);
    QThread::msleep(1500);
    EXPECT_FALSE(app->item(QStringLiteral("route:player")).shown());
    app->screenshot(QStringLiteral("season-watched"));

    // Clearing the progress takes every mark away.
    app->click(QStringLiteral("detail:clearProgress"));
    app->waitGone(QStringLiteral("episode-watched:3"), 60s);
    app->screenshot(QStringLiteral("cleared"));
    app->quit();
}

} // namespace
} // namespace ostrel::test
