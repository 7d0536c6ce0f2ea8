// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Two programs on one account see each other's changes.

#include "e2e_fixture.h"

namespace ostrel::test {
namespace {

// Two installations, each in its own window on its own X server over its own data folder,
// signed in to one account of the local server: what one makes shows on the other without a
// restart, within a sync round (the server's event stream asks for it; the 60 s timer is not
// waited for).
TEST_F(EndToEnd, TwoWindowsOnOneAccountShowEachOthersChanges)
{
    LocalAccountServer account;
    ASSERT_TRUE(account.start());
    const QString email = QStringLiteral("walk@example.com");
    const QString password = QStringLiteral("Walk-two-windows-1");
    const QString test = QStringLiteral("TwoWindowsOnOneAccountShowEachOthersChanges");
    TempDir otherRoot;
    E2eDisplay otherDisplay(otherRoot.path() + QStringLiteral("/display"));
    ASSERT_FALSE(otherDisplay.name().isEmpty()) << "the second X server did not start";
    E2eApp& first = *app;
    E2eApp second(QStringLiteral(OSTREL_E2E_PROGRAM), otherRoot.path() + QStringLiteral("/app"),
                  QStringLiteral(OSTREL_SCREENSHOT_DIR "/e2e_") + test + QStringLiteral("-second"));
    second.useDisplay(otherDisplay);

    // A step of one that fails says what the other wrote too.
    try {
        // The first signs up and adds the playlist.
        first.start();
        signUp(first, email, password);
        first.screenshot(QStringLiteral("signed-up"));
        first.click(QStringLiteral("onboarding-sources:add"));
        addM3uOn(first);
        first.click(QStringLiteral("add-result:explore"));
        // The first profile takes the name the address gives.
        first.waitShown(QStringLiteral("route:onboarding-profiles"), 60s);
        first.click(QStringLiteral("first-profile:continue"));
        first.waitShown(QStringLiteral("route:home"), 60s);
        first.screenshot(QStringLiteral("home"));

        // The second signs in to the same account and takes the same profile.
        second.start();
        signIn(second, email, password);
        // An account of one profile may open on it at once.
        second.waitUntil(
            QStringLiteral("the profiles or the home shown"),
            [&] {
                return second.item(QStringLiteral("route:profiles-select")).shown() ||
                       second.item(QStringLiteral("route:home")).shown();
            },
            60s);
        if (second.item(QStringLiteral("route:profiles-select")).shown()) {
            second.screenshot(QStringLiteral("profiles"));
            second.clickText(QStringLiteral("walk"));
        }
        second.waitShown(QStringLiteral("route:home"), 60s);
        second.screenshot(QStringLiteral("signed-in"));

        // The playlist the first added while it was making its account reaches the second.
        const auto openSettingsPage = [](E2eApp& on, const QString& entry, const QString& route) {
            on.click(QStringLiteral("desktop-header:settings"));
            on.waitShown(QStringLiteral("route:settings"));
            on.clickText(entry);
            if (!route.isEmpty())
                on.waitShown(route);
        };
        const auto sourceRows = [](E2eApp& on) { return on.items(QStringLiteral("source-row:")).size(); };
        openSettingsPage(second, QStringLiteral("Sources"), QStringLiteral("route:settings-sources"));
        second.waitUntil(QStringLiteral("the first's playlist is listed"), [&] { return sourceRows(second) == 1; });
        second.screenshot(QStringLiteral("first-source"));

        // A new source made on the first joins the list the second shows.
        openSettingsPage(first, QStringLiteral("Sources"), QStringLiteral("route:settings-sources"));
        first.waitUntil(QStringLiteral("the playlist is listed"), [&] { return sourceRows(first) == 1; });
        first.click(QStringLiteral("sources:add"));
        addXtreamOn(first, false);
        first.waitUntil(
            QStringLiteral("the panel is listed"), [&] { return sourceRows(first) == 2; }, 60s);
        first.screenshot(QStringLiteral("new-source"));
        second.waitUntil(QStringLiteral("the new panel is listed"), [&] { return sourceRows(second) == 2; });
        second.waitText(QStringLiteral("Mon panel"));
        second.screenshot(QStringLiteral("new-source"));

        // A setting changed on the first turns over on the page the second shows.
        openSettingsPage(second, QStringLiteral("Playback"), QString());
        second.waitSettled(QStringLiteral("settings:adaptive"));
        EXPECT_TRUE(second.item(QStringLiteral("settings:adaptive-notice")).shown()) << "adaptive streaming starts on";
        openSettingsPage(first, QStringLiteral("Playback"), QString());
        first.click(QStringLiteral("settings:adaptive"));
        first.waitGone(QStringLiteral("settings:adaptive-notice"));
        second.waitGone(QStringLiteral("settings:adaptive-notice"));
        second.screenshot(QStringLiteral("setting"));

        // A film starred on the first shows in the favourites row of the second's home.
        second.click(QStringLiteral("desktop-header:home"));
        second.waitShown(QStringLiteral("route:home"));
        EXPECT_FALSE(second.item(QStringLiteral("home:row:favorites")).shown()) << "no favourite yet";
        first.click(QStringLiteral("desktop-header:home"));
        first.waitShown(QStringLiteral("home:row:trending"), 60s);
        QList<E2eItem> cards = first.items(QStringLiteral("home-card:movie:"));
        cards.erase(std::remove_if(cards.begin(), cards.end(), [](const E2eItem& card) { return !card.shown(); }),
                    cards.end());
        ASSERT_FALSE(cards.isEmpty());
        const QString starred = cards.first().name();
        first.click(starred);
        first.waitSettled(QStringLiteral("route:details"), 60s);
        first.click(QStringLiteral("detail:favorite"));
        first.waitText(QStringLiteral("Remove favorite"));
        first.screenshot(QStringLiteral("starred"));
        second.waitShown(QStringLiteral("home:row:favorites"));
        // It comes with its identity alone; its title is looked up, not left as its id.
        const QString placeholder = starred.mid(QStringLiteral("home-card:").size());
        second.waitUntil(QStringLiteral("the favourite's title is looked up"),
                         [&] { return !second.itemWithText(placeholder).shown(); });
        second.screenshot(QStringLiteral("favourite"));

        // The channel the first watches last is the one the second's Live page resumes.
        first.click(QStringLiteral("desktop-header:live"));
        first.waitShown(QStringLiteral("route:live"));
        first.waitSettled(QStringLiteral("live:picker-panel"));
        // A channel of the playlist, which the second has too.
        first.clickText(QStringLiteral("Infos"));
        first.clickText(QStringLiteral("Canal Nord"));
        first.waitGone(QStringLiteral("live:channel-picker"));
        const auto playing = [](E2eApp& on) { return on.item(QStringLiteral("player:headline-title")).text(); };
        first.waitUntil(
            QStringLiteral("the picked channel plays"), [&] { return !playing(first).isEmpty(); }, 60s);
        const QString watched = playing(first);
        first.screenshot(QStringLiteral("watching"));
        // The second opens Live once the round has had its time; a page opened too early would have
        // read no last channel and shown the picker.
        QElapsedTimer round;
        round.start();
        second.waitUntil(QStringLiteral("a round's time"), [&] { return round.elapsed() > 5000; });
        second.click(QStringLiteral("desktop-header:live"));
        second.waitShown(QStringLiteral("route:live"));
        second.waitUntil(
            QStringLiteral("the second resumes \"%1\"").arg(watched), [&] { return playing(second) == watched; }, 60s);
        // The desktop opens the picker over the resumed channel.
        second.waitSettled(QStringLiteral("live:picker-panel"));
        second.screenshot(QStringLiteral("resumed"));

        // A guide of the first channel alone, added on the first; the second channel bound to its
        // channel by hand there shows its programme on the second too.
        first.click(QStringLiteral("desktop-header:settings"));
        first.waitShown(QStringLiteral("route:settings"));
        first.clickText(QStringLiteral("Advanced"));
        first.wheel(QStringLiteral("settings:surround"), 10);
        first.waitSettled(QStringLiteral("settings:guide"));
        first.click(QStringLiteral("settings:guide"));
        first.waitShown(QStringLiteral("route:settings-guide"));
        first.click(QStringLiteral("guide:add"));
        first.waitShown(QStringLiteral("add-guide:dialog"));
        first.click(QStringLiteral("add-guide:address"));
        first.type(sources->firstChannelGuideUrl());
        first.click(QStringLiteral("add-guide:name"));
        first.type(QStringLiteral("Guide un"));
        first.click(QStringLiteral("add-guide:add"));
        first.waitGone(QStringLiteral("add-guide:dialog"));
        first.waitText(QStringLiteral("1 channel · Updated just now"), 60s);
        first.screenshot(QStringLiteral("guide"));
        const auto programmesIn = [](E2eApp& on) {
            const QStringList shown = on.texts();
            return int(std::count_if(shown.begin(), shown.end(), [](const QString& text) {
                return text.startsWith(QStringLiteral("Programme "));
            }));
        };
        const auto openInfos = [](E2eApp& on) {
            on.click(QStringLiteral("desktop-header:live"));
            on.waitShown(QStringLiteral("route:live"));
            if (!on.item(QStringLiteral("live:channel-picker")).shown()) {
                on.moveTo(QPointF(900, 500));
                on.moveTo(QPointF(920, 520));
                on.click(QStringLiteral("player:overlay-live-channels"));
            }
            on.waitSettled(QStringLiteral("live:picker-panel"));
            // The playlist's "Infos" group, by its tile: the playing channel's line says "Infos" too.
            QString infos;
            on.waitUntil(QStringLiteral("the picker lists the \"Infos\" group"), [&] {
                for (const E2eItem& group : on.items(QStringLiteral("player:live-channel-picker:group:")))
                    if (group.name().endsWith(QStringLiteral("Infos")))
                        infos = group.name();
                return !infos.isEmpty();
            });
            on.click(infos);
            on.waitText(QStringLiteral("Canal Sud"));
        };
        openInfos(first);
        first.waitUntil(
            QStringLiteral("the first channel has its programme"), [&] { return programmesIn(first) == 1; }, 60s);
        first.longPressAt(first.waitText(QStringLiteral("Canal Sud")).rect().center());
        first.waitShown(QStringLiteral("guide-binding:sheet"));
        // The search starts from the channel's own name, which the guide does not know.
        first.click(QStringLiteral("guide-binding:search"));
        first.key(QStringLiteral("ctrl+a"));
        first.type(QStringLiteral("Canal Nord"));
        first.click(QStringLiteral("guide-binding:result-0"));
        first.waitGone(QStringLiteral("guide-binding:sheet"));
        first.waitUntil(QStringLiteral("the bound channel has its programme"),
                        [&] { return programmesIn(first) == 2; });
        first.screenshot(QStringLiteral("bound"));
        openInfos(second);
        second.waitUntil(
            QStringLiteral("the second shows the bound channel's programme"), [&] { return programmesIn(second) == 2; },
            60s);
        second.screenshot(QStringLiteral("bound"));

        first.quit();
        second.quit();
    } catch (const E2eFailure& failure) {
        FAIL() << failure.what() << "\nThe first program wrote:\n"
               << first.logText().right(6000).toStdString() << "\nThe second program wrote:\n"
               << second.logText().right(6000).toStdString();
    }
}

} // namespace
} // namespace ostrel::test
