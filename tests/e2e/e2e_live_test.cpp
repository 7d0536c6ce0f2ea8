// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Live TV: sources added and synced, channels picked and zapped, the full screen, search, and a start offline.

#include "e2e_fixture.h"

namespace ostrel::test {
namespace {

TEST_F(EndToEnd, M3uSourceSyncsThreeTimes)
{
    startWithPlaylist();
    app->screenshot(QStringLiteral("live"));
    openFirstSource();
    syncFirstSource(QStringLiteral("/playlist.m3u"), 3);
    app->quit();
}

TEST_F(EndToEnd, XtreamSourceSyncsThreeTimes)
{
    onboard();
    app->click(QStringLiteral("onboarding-sources:add"));
    addXtream();
    app->click(QStringLiteral("add-result:explore"));
    openLive();
    app->screenshot(QStringLiteral("live"));
    openFirstSource();
    syncFirstSource(QStringLiteral("get_live_streams"), 3);
    // The indexing of the French groups goes on after the syncs: the program keeps running it.
    openLive();
    waitPicker();
    playFromPicker(0);
    app->screenshot(QStringLiteral("playing"));
    app->quit();
}

TEST_F(EndToEnd, LivePicksAChannelAndZapsByKeys)
{
    startWithPlaylist();
    app->waitShown(QStringLiteral("live:channel-picker"));
    app->screenshot(QStringLiteral("picker"));
    const QString first = playFromPicker(0);
    app->screenshot(QStringLiteral("playing"));
    app->key(QStringLiteral("Down"));
    app->waitUntil(QStringLiteral("Down zaps to the next channel"), [&] { return playingTitle() != first; });
    app->screenshot(QStringLiteral("zapped"));
    app->key(QStringLiteral("Up"));
    app->waitUntil(QStringLiteral("Up zaps back"), [&] { return playingTitle() == first; });
    app->quit();
}

TEST_F(EndToEnd, PlayersPickerZaps)
{
    startWithPlaylist();
    app->waitShown(QStringLiteral("live:channel-picker"));
    const QString first = playFromPicker(0);
    // A move over the picture brings the controls back.
    app->moveTo(QPointF(900, 500));
    app->moveTo(QPointF(920, 520));
    app->click(QStringLiteral("player:overlay-live-channels"));
    waitPicker();
    app->screenshot(QStringLiteral("players-picker"));
    // On the desktop the player's picker plays a pick at once and stays open for the next one.
    app->waitUntil(QStringLiteral("the picker lists channels"), [&] { return pickerChannels().size() > 1; });
    app->clickAt(pickerChannels().at(1).rect().center());
    app->waitUntil(
        QStringLiteral("the picked channel plays"),
        [&] {
            const QString now = playingTitle();
            return !now.isEmpty() && now != first;
        },
        60s);
    EXPECT_TRUE(app->item(QStringLiteral("live:channel-picker")).shown()) << "the picker stays open";
    app->screenshot(QStringLiteral("zapped"));
    const QString second = playingTitle();
    app->key(QStringLiteral("Escape"));
    app->waitGone(QStringLiteral("live:channel-picker"));
    EXPECT_EQ(playingTitle(), second) << "closing the picker leaves the channel playing";
    app->quit();
}

TEST_F(EndToEnd, GroupsScrollByWheel)
{
    startWithPlaylist();
    waitPicker();
    // A long group scrolls by wheel as far as a plain list does (72 px a notch).
    app->clickText(QStringLiteral("Musique"));
    app->waitText(QStringLiteral("Musique 01"));
    const double top = app->waitSettled(QStringLiteral("live:picker-channels")).number("contentY");
    app->wheel(QStringLiteral("live:picker-channels"), 5);
    app->waitUntil(QStringLiteral("five wheel notches scroll the channels by 300 px or more"),
                   [&] { return app->item(QStringLiteral("live:picker-channels")).number("contentY") - top >= 300; });
    app->screenshot(QStringLiteral("wheel"));
    app->quit();
}

TEST_F(EndToEnd, PickerKeysPlayAChannel)
{
    startWithPlaylist();
    waitPicker();
    app->clickText(QStringLiteral("Infos"));
    app->waitText(QStringLiteral("Canal Nord"));
    app->key(QStringLiteral("Down"));
    app->key(QStringLiteral("Return"));
    app->waitUntil(QStringLiteral("Down and Enter play a channel"), [&] { return !playingTitle().isEmpty(); });
    app->screenshot(QStringLiteral("keys"));
    app->quit();
}

TEST_F(EndToEnd, FullScreenAndBack)
{
    startWithPlaylist();
    app->waitShown(QStringLiteral("live:channel-picker"));
    playFromPicker(0);
    const QJsonObject before = app->window();
    app->key(QStringLiteral("f"));
    app->waitUntil(QStringLiteral("F fills the screen"),
                   [&] { return app->window().value(QStringLiteral("fullScreen")).toBool(); });
    app->screenshot(QStringLiteral("full-screen"));
    app->key(QStringLiteral("Escape"));
    app->waitUntil(QStringLiteral("Escape leaves full screen"),
                   [&] { return !app->window().value(QStringLiteral("fullScreen")).toBool(); });
    app->waitUntil(QStringLiteral("the window is back to its size"), [&] {
        const QJsonObject now = app->window();
        return now.value(QStringLiteral("width")) == before.value(QStringLiteral("width")) &&
               now.value(QStringLiteral("height")) == before.value(QStringLiteral("height"));
    });
    app->screenshot(QStringLiteral("back"));
    app->quit();
}

TEST_F(EndToEnd, SearchFindsAChannel)
{
    startWithPlaylist();
    app->key(QStringLiteral("Escape"));
    app->click(QStringLiteral("desktop-header:search"));
    app->type(QStringLiteral("Stade"));
    app->waitText(QStringLiteral("Stade Un"));
    app->screenshot(QStringLiteral("results"));
    app->quit();
}

TEST_F(EndToEnd, StartsAgainOfflineOnTvAndMobile)
{
    startWithPlaylist();
    app->quit();
    sources->stop();
    // Each surface's own frame must come up from local data alone.
    const std::pair<const char*, const char*> surfaces[] = {
        {"tv", "tv-rail"}, {"mobile", "mobile-shell"}, {"desktop", "desktop-shell"}};
    for (const auto& [surface, frame] : surfaces) {
        startOn(*app, QString::fromLatin1(surface));
        app->waitShown(QStringLiteral("app:root"), 60s);
        app->waitShown(QString::fromLatin1(frame), 60s);
        app->waitSettled(QString::fromLatin1(frame));
        app->screenshot(QStringLiteral("start-%1").arg(QString::fromLatin1(surface)));
        if (QLatin1String(surface) == QLatin1String("mobile")) {
            // The phone's Live page lists the channels kept from the last run, and its screens
            // load without a warning.
            app->click(QStringLiteral("mobile-nav-item-/live"));
            app->waitShown(QStringLiteral("live:mobile-browser"), 60s);
            app->waitSettled(QStringLiteral("route:live"));
            app->waitUntil(QStringLiteral("the Live page lists channels"),
                           [&] { return !app->items(QStringLiteral("live:mobile-row:")).isEmpty(); });
            app->screenshot(QStringLiteral("live-mobile"));
            // The phone lists its channels in the page: the desktop's picker never opens by itself.
            EXPECT_FALSE(app->item(QStringLiteral("live:channel-picker")).found());
            EXPECT_FALSE(app->logText().contains(QStringLiteral("Component is not ready")))
                << qPrintable(app->logText().right(2000));
        }
        app->quit();
    }
}

} // namespace
} // namespace ostrel::test
