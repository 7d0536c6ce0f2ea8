// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Live TV: sources added and synced, channels picked and zapped, the full screen, search, the guides, and a start offline.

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

// Settings → TV guide: two guides added by hand cover the playlist, the second moves up and the
// first, switched off, covers nothing any more.
TEST_F(EndToEnd, GuidesAddedByHandCoverTheChannelsAndFollowTheirOrderAndSwitch)
{
    startWithPlaylist();
    app->key(QStringLiteral("Escape"));
    app->click(QStringLiteral("desktop-header:settings"));
    app->waitShown(QStringLiteral("route:settings"));
    // On the desktop the guides are under Advanced.
    app->clickText(QStringLiteral("Advanced"));
    app->wheel(QStringLiteral("settings:surround"), 10);
    app->waitSettled(QStringLiteral("settings:guide"));
    app->click(QStringLiteral("settings:guide"));
    app->waitShown(QStringLiteral("route:settings-guide"));
    app->waitShown(QStringLiteral("guide:empty"));
    app->screenshot(QStringLiteral("no-guide"));

    const auto addGuide = [&](const QString& address, const QString& name) {
        const qsizetype before = app->items(QStringLiteral("guide-switch:")).size();
        app->click(QStringLiteral("guide:add"));
        app->waitShown(QStringLiteral("add-guide:dialog"));
        app->click(QStringLiteral("add-guide:address"));
        app->type(address);
        app->click(QStringLiteral("add-guide:name"));
        app->type(name);
        app->click(QStringLiteral("add-guide:add"));
        app->waitGone(QStringLiteral("add-guide:dialog"));
        app->waitUntil(QStringLiteral("the guide is listed"),
                       [&] { return app->items(QStringLiteral("guide-switch:")).size() == before + 1; });
    };
    addGuide(sources->guideUrl(), QStringLiteral("Guide complet"));
    addGuide(sources->firstChannelGuideUrl(), QStringLiteral("Guide un"));

    const int channels = int(E2eSources::playlistChannels().size());
    const auto coverageAfterSync = [&](const QString& percent, const QString& why) {
        app->waitUntil(QStringLiteral("\"Sync EPG now\" can be used"), [&] {
            return app->item(QStringLiteral("guide:sync")).json.value(QStringLiteral("enabled")).toBool(true);
        });
        app->click(QStringLiteral("guide:sync"));
        app->waitUntil(
            why, [&] { return app->item(QStringLiteral("guide:coverage-percent")).text() == percent; }, 60s);
    };
    coverageAfterSync(QStringLiteral("100%"), QStringLiteral("the complete guide covers every channel"));
    // Each change of the list reads the guides again: the rows settle before the next click.
    const auto settled = [&] {
        app->waitText(QStringLiteral("1 channel · Updated just now"), 60s);
        app->waitText(QStringLiteral("46 channels · Updated just now"), 60s);
        app->waitUntil(QStringLiteral("the sync has ended"),
                       [&] { return !app->itemWithText(QStringLiteral("Syncing EPG...")).shown(); });
        for (const E2eItem& row : app->items(QStringLiteral("guide-switch:")))
            app->waitSettled(row.name());
    };
    settled();
    app->screenshot(QStringLiteral("two-guides"));

    const auto rowY = [&](const QString& title) { return app->itemWithText(title).rect().top(); };
    QList<E2eItem> ups = app->items(QStringLiteral("guide-row:Move up"));
    ASSERT_EQ(ups.size(), 2);
    std::sort(ups.begin(), ups.end(),
              [](const E2eItem& a, const E2eItem& b) { return a.rect().top() < b.rect().top(); });
    app->clickAt(ups.last().rect().center());
    app->waitUntil(QStringLiteral("the second guide moves up"),
                   [&] { return rowY(QStringLiteral("Guide un")) < rowY(QStringLiteral("Guide complet")); });
    settled();
    app->screenshot(QStringLiteral("moved"));

    QList<E2eItem> switches = app->items(QStringLiteral("guide-switch:"));
    ASSERT_EQ(switches.size(), 2);
    std::sort(switches.begin(), switches.end(),
              [](const E2eItem& a, const E2eItem& b) { return a.rect().top() < b.rect().top(); });
    app->click(switches.last().name());
    // A guide switched off is no longer read, so its row has no reading to show.
    app->waitText(QStringLiteral("Never synced"), 60s);
    coverageAfterSync(QString::number(qRound(100.0 / channels)) + QLatin1Char('%'),
                      QStringLiteral("with the complete guide off, only the first channel is covered"));
    app->screenshot(QStringLiteral("switched-off"));
    app->quit();

    // The shown item whose name starts with `prefix` nearest under the row titled `title`: its switch, whose
    // row holds the title, or the first of its buttons below it.
    const auto ofRow = [&](const QString& prefix, const QString& title) {
        const qreal top = rowY(title);
        E2eItem found;
        for (const E2eItem& item : app->items(prefix)) {
            if (item.shown() && item.rect().bottom() > top &&
                (!found.found() || item.rect().top() < found.rect().top()))
                found = item;
        }
        return found;
    };
    const auto percentOf = [&](int covered) {
        return QString::number(qRound(100.0 * covered / channels)) + QLatin1Char('%');
    };
    const auto coverageReads = [&](const QString& percent, const QString& why) {
        app->waitUntil(
            why, [&] { return app->item(QStringLiteral("guide:coverage-percent")).text() == percent; }, 60s);
    };

    // The phone, by taps, on the same list: the guide of the first half of the channels added by
    // hand in the on-screen dialog raises the coverage; the complete guide moved back up and
    // switched on again brings it to every channel.
    openPhoneSettings(*app, QStringLiteral("TV guide"), QStringLiteral("route:settings-guide"));
    app->waitText(QStringLiteral("Guide complet"));
    app->waitSettled(QStringLiteral("route:settings-guide"));
    app->screenshot(QStringLiteral("guides-mobile"));
    addGuide(sources->firstHalfGuideUrl(), QStringLiteral("Guide moitié"));
    coverageReads(percentOf(channels / 2),
                  QStringLiteral("the half guide added on the phone covers half the channels"));
    app->waitText(QString::number(channels / 2) + QStringLiteral(" channels · Updated just now"), 60s);
    app->screenshot(QStringLiteral("added-mobile"));
    app->clickAt(ofRow(QStringLiteral("guide-row:Move up"), QStringLiteral("Guide complet")).rect().center());
    app->waitUntil(QStringLiteral("the complete guide moves up on the phone"),
                   [&] { return rowY(QStringLiteral("Guide complet")) < rowY(QStringLiteral("Guide un")); });
    for (const E2eItem& row : app->items(QStringLiteral("guide-switch:")))
        app->waitSettled(row.name());
    app->click(ofRow(QStringLiteral("guide-switch:"), QStringLiteral("Guide complet")).name());
    coverageAfterSync(QStringLiteral("100%"),
                      QStringLiteral("switched on again, the complete guide covers every channel"));
    app->screenshot(QStringLiteral("covered-mobile"));
    app->quit();

    // On TV by the remote only: the page opens on "Add a guide"; the complete guide moved down
    // keeps the focus while the list is read again, and switched off leaves the half guide's
    // channels covered; the guide of the other half added in the dialog covers them all again.
    openTvSettings(*app, QStringLiteral("settings:guide"), QStringLiteral("route:settings-guide"));
    app->waitText(QStringLiteral("Guide complet"));
    app->waitSettled(QStringLiteral("route:settings-guide"));
    app->waitUntil(QStringLiteral("the TV page opens on \"Add a guide\""),
                   [&] { return app->focus().name() == QStringLiteral("guide:add"); });
    const QString complete = ofRow(QStringLiteral("guide-switch:"), QStringLiteral("Guide complet")).name();
    app->pressUntilFocused(QStringLiteral("Up"), complete);
    app->key(QStringLiteral("Down"));
    // The complete guide is first: its "Move up" is disabled, so Left stops on its "Move down".
    app->pressUntilFocused(QStringLiteral("Left"), QStringLiteral("guide-row:Move down"));
    app->screenshot(QStringLiteral("move-down-tv"));
    app->key(QStringLiteral("Return"));
    app->waitUntil(QStringLiteral("the complete guide moves down on TV"),
                   [&] { return rowY(QStringLiteral("Guide un")) < rowY(QStringLiteral("Guide complet")); });
    // The move is saved and the guides read and counted again: the focus stays on the moved
    // row's "Move down" all along.
    settled();
    const E2eItem moved = app->focus();
    EXPECT_EQ(moved.name(), QStringLiteral("guide-row:Move down"));
    EXPECT_EQ(moved.rect(), ofRow(QStringLiteral("guide-row:Move down"), QStringLiteral("Guide complet")).rect());
    app->screenshot(QStringLiteral("moved-tv"));
    // Up from a row's button goes to the buttons of the row above: the switch is reached from
    // below.
    app->pressUntilFocused(QStringLiteral("Down"), QStringLiteral("guide:sync"));
    app->pressUntilFocused(QStringLiteral("Up"), complete);
    app->key(QStringLiteral("Return"));
    app->waitText(QStringLiteral("Never synced"), 60s);
    coverageReads(percentOf(channels / 2),
                  QStringLiteral("with the complete guide off on TV, the half guide's channels are covered"));
    app->screenshot(QStringLiteral("switched-off-tv"));

    // Back closes the dialog with nothing added; the address typed with the remote's keys and OK
    // add the guide.
    const qsizetype tvRows = app->items(QStringLiteral("guide-switch:")).size();
    app->pressUntilFocused(QStringLiteral("Down"), QStringLiteral("guide:sync"));
    app->pressUntilFocused(QStringLiteral("Left"), QStringLiteral("guide:add"));
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("add-guide:dialog"));
    app->waitUntil(QStringLiteral("the address field has the focus"),
                   [&] { return app->focus().name() == QStringLiteral("add-guide:address"); });
    app->key(QStringLiteral("Escape"));
    app->waitGone(QStringLiteral("add-guide:dialog"));
    EXPECT_EQ(app->items(QStringLiteral("guide-switch:")).size(), tvRows);
    app->waitUntil(QStringLiteral("Back gives the focus back to \"Add a guide\""),
                   [&] { return app->focus().name() == QStringLiteral("guide:add"); });
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("add-guide:dialog"));
    app->waitUntil(QStringLiteral("the address field has the focus again"),
                   [&] { return app->focus().name() == QStringLiteral("add-guide:address"); });
    app->type(sources->secondHalfGuideUrl());
    app->screenshot(QStringLiteral("add-dialog-tv"));
    app->key(QStringLiteral("Return"));
    app->waitGone(QStringLiteral("add-guide:dialog"));
    app->waitUntil(QStringLiteral("the guide added on TV is listed"),
                   [&] { return app->items(QStringLiteral("guide-switch:")).size() == tvRows + 1; });
    coverageReads(QStringLiteral("100%"), QStringLiteral("the two halves added by hand cover every channel on TV"));
    app->screenshot(QStringLiteral("added-tv"));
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
