// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Settings walked on each surface: legal documents, Simkl, the reset of local data, add-on import, the ranking rules, the audio language and the TV guides.

#include "e2e_fixture.h"

#include <cmath>

namespace ostrel::test {
namespace {

// The legal documents are read in the running program from the makers' site (here the local
// account server): as text on the desktop and the phone, from About → Legal and from the privacy
// page; on TV, walked by the remote, as a QR code and in the side panel over the screen.
TEST_F(EndToEnd, TheLegalDocumentsAreReadInTheAppOnEachSurface)
{
    LocalAccountServer account;
    ASSERT_TRUE(account.start());
    startWithPlaylist();
    app->quit();
    const auto documentShows = [&](const QString& words, const QString& shot) {
        app->waitUntil(
            QStringLiteral("the document reads \"%1\"").arg(words),
            [&] {
                const E2eItem text = app->item(QStringLiteral("legal:text"));
                return text.shown() && text.text().contains(words);
            },
            60s);
        app->waitSettled(QStringLiteral("route:settings-legal"));
        app->screenshot(shot);
    };

    const std::pair<const char*, const char*> surfaces[] = {{"desktop", "desktop-header:settings"},
                                                            {"mobile", "mobile-nav-item-/settings"}};
    for (const auto& [surface, settings] : surfaces) {
        SCOPED_TRACE(surface);
        const QString name = QString::fromLatin1(surface);
        startOn(*app, name);
        app->click(QString::fromLatin1(settings));
        app->waitShown(QStringLiteral("route:settings"));
        app->clickText(QStringLiteral("About"));
        app->waitShown(QStringLiteral("route:settings-about"));
        app->click(QStringLiteral("about:legal"));
        documentShows(QStringLiteral("Legal notice"), QStringLiteral("notice-%1").arg(name));
        if (name == QLatin1String("desktop")) {
            // In the split view the notice stands in the About section's place, and leads back to it.
            EXPECT_TRUE(app->item(QStringLiteral("settings:menu")).shown());
            app->click(QStringLiteral("settings-page:back-link"));
            app->waitShown(QStringLiteral("route:settings-about"));
        }
        app->click(QString::fromLatin1(settings));
        app->waitShown(QStringLiteral("route:settings"));
        app->clickText(QStringLiteral("Privacy"));
        app->waitShown(QStringLiteral("route:settings-privacy"));
        app->click(QStringLiteral("privacy:policy"));
        documentShows(QStringLiteral("Privacy policy"), QStringLiteral("privacy-%1").arg(name));
        app->quit();
    }

    openTvSettings(*app, QStringLiteral("settings:about"), QStringLiteral("route:settings-about"));
    const auto focused = [&] { return app->focus().name(); };
    app->pressUntilFocused(QStringLiteral("Down"), QStringLiteral("about:legal"));
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("route:settings-legal"));
    app->waitShown(QStringLiteral("legal-qr:") + account.origin + QStringLiteral("/legal-notice/?lang=en"));
    app->waitSettled(QStringLiteral("route:settings-legal"));
    // Nothing on the notice takes the focus: the rail holds it on the section shown.
    app->waitUntil(QStringLiteral("the rail's Settings entry has the focus"),
                   [&] { return focused() == "rail:settings"; });
    app->screenshot(QStringLiteral("notice-tv"));

    // Back walks up the way the user came, each page's remote on the row that opened the next.
    app->key(QStringLiteral("Escape"));
    app->waitShown(QStringLiteral("route:settings-about"));
    app->waitUntil(QStringLiteral("the Legal row has the focus again"), [&] { return focused() == "about:legal"; });
    app->key(QStringLiteral("Escape"));
    app->waitShown(QStringLiteral("route:settings"));
    app->waitUntil(QStringLiteral("the About row has the focus again"), [&] { return focused() == "settings:about"; });
    app->waitGone(QStringLiteral("route:settings-about"));
    app->screenshot(QStringLiteral("index-tv-back"));
    app->pressUntilFocused(QStringLiteral("Up"), QStringLiteral("settings:privacy"));
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("route:settings-privacy"));
    app->pressUntilFocused(QStringLiteral("Down"), QStringLiteral("privacy:policy"));
    app->key(QStringLiteral("Return"));
    app->waitSettled(QStringLiteral("legal-panel:sheet"));
    app->waitUntil(
        QStringLiteral("the panel reads the privacy policy"),
        [&] { return app->item(QStringLiteral("legal-panel:text")).text().contains(QStringLiteral("Privacy policy")); },
        60s);
    app->screenshot(QStringLiteral("privacy-tv-panel"));
    // Back closes the panel and leaves the remote on the row that opened it.
    app->key(QStringLiteral("Escape"));
    app->waitGone(QStringLiteral("legal-panel:sheet"));
    app->waitUntil(QStringLiteral("the policy row has the focus again"), [&] { return focused() == "privacy:policy"; });
    EXPECT_TRUE(app->item(QStringLiteral("route:settings-privacy")).shown());
    app->screenshot(QStringLiteral("privacy-tv-closed"));
    app->quit();
}

// A new user signs up in the program against the local account server and links Simkl with the
// code its PIN panel shows, approved on the server's side as a user would on Simkl's page.
TEST_F(EndToEnd, SimklIsLinkedWithTheCodeOfItsPinPanel)
{
    LocalAccountServer account;
    ASSERT_TRUE(account.start());
    // The code the PIN panel shows, once it shows one.
    const auto shownCode = [&](const QString& shot) {
        app->waitUntil(QStringLiteral("the PIN panel shows its code"),
                       [&] { return !app->item(QStringLiteral("simkl:code-text")).text().isEmpty(); });
        app->screenshot(shot);
        return app->item(QStringLiteral("simkl:code-text")).text();
    };
    app->start();
    signUp(*app, QStringLiteral("e2e@example.com"), QStringLiteral("Secret-pass-42"), QStringLiteral("sign-up"));
    app->clickText(QStringLiteral("Later"));
    app->waitText(QStringLiteral("Create a profile"), 60s);
    app->clickText(QStringLiteral("Continue"));
    app->waitShown(QStringLiteral("route:home"), 60s);
    app->click(QStringLiteral("desktop-header:settings"));
    app->click(QStringLiteral("settings-menu:simkl"));
    app->click(QStringLiteral("simkl:connect"));
    account.command(QStringLiteral("simkl ") + shownCode(QStringLiteral("pin-desktop")));
    // However the link reaches the program (its poll or the sync), the dialog greets it.
    app->waitText(QStringLiteral("Simkl connected"), 60s);
    app->waitText(QStringLiteral("Your Ostrel watch history will be automatically sent to Simkl."));
    app->screenshot(QStringLiteral("connected-dialog-desktop"));
    app->clickText(QStringLiteral("Done"));
    app->waitUntil(QStringLiteral("the dialog closes"),
                   [&] { return !app->itemWithText(QStringLiteral("Simkl connected")).shown(); });
    EXPECT_TRUE(app->itemWithText(QStringLiteral("Connected")).shown());
    EXPECT_TRUE(app->item(QStringLiteral("simkl:disconnect")).shown());
    app->screenshot(QStringLiteral("linked-desktop"));
    app->click(QStringLiteral("simkl:disconnect"));
    app->waitShown(QStringLiteral("simkl:connect"));
    app->quit();

    // The phone: the same page by taps, reached from its bottom bar.
    openPhoneSettings(*app, QStringLiteral("Simkl"), QStringLiteral("route:settings-simkl"));
    app->click(QStringLiteral("simkl:connect"));
    account.command(QStringLiteral("simkl ") + shownCode(QStringLiteral("pin-mobile")));
    app->waitShown(QStringLiteral("simkl:dialog-done"), 60s);
    app->screenshot(QStringLiteral("connected-dialog-mobile"));
    app->click(QStringLiteral("simkl:dialog-done"));
    app->waitShown(QStringLiteral("simkl:disconnect"));
    app->click(QStringLiteral("simkl:disconnect"));
    app->waitShown(QStringLiteral("simkl:connect"));
    app->quit();

    // TV, by the remote only: the code takes the focus, OK on "Done" closes the dialog.
    openTvSettings(*app, QStringLiteral("settings:simkl"), QStringLiteral("route:settings-simkl"));
    const auto focused = [&] { return app->focus().name(); };
    app->pressUntilFocused(QStringLiteral("Down"), QStringLiteral("simkl:connect"));
    app->key(QStringLiteral("Return"));
    const QString code = shownCode(QStringLiteral("pin-tv"));
    app->waitUntil(QStringLiteral("the code has the focus"), [&] { return focused() == "simkl:code"; });
    account.command(QStringLiteral("simkl ") + code);
    app->waitShown(QStringLiteral("simkl:dialog-done"), 60s);
    app->waitUntil(QStringLiteral("\"Done\" has the focus"), [&] { return focused() == "simkl:dialog-done"; });
    app->screenshot(QStringLiteral("connected-dialog-tv"));
    app->key(QStringLiteral("Return"));
    app->waitGone(QStringLiteral("simkl:dialog-done"));
    app->waitShown(QStringLiteral("simkl:disconnect"));
    app->screenshot(QStringLiteral("linked-tv"));
    app->quit();
}

// Signed in with a profile and a playlist, the user resets the local data from the maintenance
// rows: the playlist comes back from the account and is indexed again (its channels are found
// by search), and the account and its profile are still there; then the same on the phone by
// taps and on TV by the remote.
TEST_F(EndToEnd, AResetOfLocalDataWithAnAccountBringsTheSourceBackIndexedAndKeepsTheAccount)
{
    LocalAccountServer account;
    ASSERT_TRUE(account.start());
    app->start();
    signUp(*app, QStringLiteral("reset@example.com"), QStringLiteral("long enough"));
    app->click(QStringLiteral("onboarding-sources:add"));
    addM3u();
    app->click(QStringLiteral("add-result:sources"));
    app->click(QStringLiteral("onboarding-sources:continue"));
    nameFirstProfile(*app, QStringLiteral("Ada"));
    const auto channelFound = [&](const QString& shot) {
        app->click(QStringLiteral("desktop-header:search"));
        app->type(QStringLiteral("Stade"));
        app->waitText(QStringLiteral("Stade Un"), 90s);
        app->screenshot(shot);
        app->key(QStringLiteral("Escape"));
    };
    channelFound(QStringLiteral("found-before"));
    // A start sends the account what it lacks (a source added before the first profile waits
    // for it); the sync status then says it is done.
    app->quit();
    app->start();
    app->waitShown(QStringLiteral("desktop-header:search"), 60s);
    app->click(QStringLiteral("desktop-header:settings"));
    // The account's one-device rule, asked of the server: each switch says what the server
    // holds now, and the second one turns it off again only if the switch shows it on.
    app->click(QStringLiteral("settings-menu:playback"));
    app->click(QStringLiteral("settings:one-device"));
    app->waitText(QStringLiteral("Playback is limited to one device."));
    app->screenshot(QStringLiteral("one-device-on"));
    app->click(QStringLiteral("settings:one-device"));
    app->waitText(QStringLiteral("Multi-device playback is allowed."));
    app->click(QStringLiteral("settings-menu:advanced"));
    app->waitUntil(
        QStringLiteral("the account has the source"),
        [&] { return account.sourceCount(QStringLiteral("reset@example.com"), QStringLiteral("long enough")) == 1; },
        90s);
    const int fetches = sources->requestCount(QStringLiteral("/playlist.m3u"));
    // The player identity set here is the name the sources see from then on.
    app->wheel(QStringLiteral("settings:surround"), 12);
    app->waitSettled(QStringLiteral("settings:player-identity"));
    app->click(QStringLiteral("settings:player-identity"));
    app->waitShown(QStringLiteral("identity:field"));
    app->click(QStringLiteral("identity:field"));
    app->key(QStringLiteral("ctrl+a"));
    app->type(QStringLiteral("  OstrelWalk/2  "));
    app->screenshot(QStringLiteral("identity"));
    app->click(QStringLiteral("identity:save"));
    app->waitGone(QStringLiteral("identity:dialog"));
    // The row shows the name trimmed.
    app->waitText(QStringLiteral("OstrelWalk/2"));

    app->wheel(QStringLiteral("settings:player-identity"), 20);
    app->waitSettled(QStringLiteral("maintenance:reset"));
    app->click(QStringLiteral("maintenance:reset"));
    app->waitShown(QStringLiteral("maintenance:confirm-yes"));
    app->waitText(QStringLiteral("Reset local data?"));
    app->screenshot(QStringLiteral("confirm"));
    app->click(QStringLiteral("maintenance:confirm-yes"));
    app->waitText(QStringLiteral("Local data reset and restored"), 90s);
    app->screenshot(QStringLiteral("reset"));
    app->click(QStringLiteral("settings-menu:sources"));
    app->waitUntil(
        QStringLiteral("the source is listed again"),
        [&] { return !app->items(QStringLiteral("source-row:")).isEmpty(); }, 60s);
    app->screenshot(QStringLiteral("source-back"));
    // The playlist is read again from its address, not from what the app kept.
    app->waitUntil(
        QStringLiteral("the playlist is fetched again"),
        [&] { return sources->requestCount(QStringLiteral("/playlist.m3u")) > fetches; }, 90s);
    EXPECT_EQ(sources->lastUserAgent(QStringLiteral("/playlist.m3u")), QStringLiteral("OstrelWalk/2"));
    channelFound(QStringLiteral("found-after"));
    // Still signed in, on the same profile (its name starts from the address's name).
    EXPECT_TRUE(app->itemWithText(QStringLiteral("resetAda")).shown());
    app->click(QStringLiteral("desktop-header:settings"));
    app->click(QStringLiteral("settings-menu:account"));
    app->waitText(QStringLiteral("reset@example.com"));
    app->screenshot(QStringLiteral("account-kept"));
    app->quit();

    // On the phone, by taps: Advanced → "Reset local data" → "Reset"; the source is listed and
    // fetched again, and the account is still signed in.
    openPhoneSettings(*app, QStringLiteral("Advanced"), QStringLiteral("route:settings-advanced"));
    app->wheel(QStringLiteral("settings:surround"), 20);
    app->waitSettled(QStringLiteral("maintenance:reset"));
    app->click(QStringLiteral("maintenance:reset"));
    app->waitText(QStringLiteral("Reset local data?"));
    app->waitSettled(QStringLiteral("maintenance:confirm-yes"));
    app->screenshot(QStringLiteral("confirm-mobile"));
    const int phoneFetches = sources->requestCount(QStringLiteral("/playlist.m3u"));
    app->click(QStringLiteral("maintenance:confirm-yes"));
    app->waitText(QStringLiteral("Local data reset and restored"), 90s);
    app->screenshot(QStringLiteral("reset-mobile"));
    app->waitUntil(
        QStringLiteral("the playlist is fetched again on the phone"),
        [&] { return sources->requestCount(QStringLiteral("/playlist.m3u")) > phoneFetches; }, 90s);
    app->click(QStringLiteral("mobile-nav-item-/settings"));
    app->waitShown(QStringLiteral("route:settings"));
    app->clickText(QStringLiteral("Sources"));
    app->waitUntil(
        QStringLiteral("the source is listed again on the phone"),
        [&] { return !app->items(QStringLiteral("source-row:")).isEmpty(); }, 60s);
    app->waitSettled(QStringLiteral("route:settings-sources"));
    app->screenshot(QStringLiteral("source-back-mobile"));
    // The index's identity card names the account and its profile.
    app->click(QStringLiteral("mobile-nav-item-/settings"));
    app->waitShown(QStringLiteral("route:settings"));
    app->waitText(QStringLiteral("reset@example.com"));
    EXPECT_TRUE(app->itemWithText(QStringLiteral("resetAda")).shown());
    app->screenshot(QStringLiteral("account-kept-mobile"));
    app->quit();

    // On TV, by the remote only: Advanced → "Reset local data" → "Reset"; the source comes back.
    openTvSettings(*app, QStringLiteral("settings:advanced"), QStringLiteral("route:settings-advanced"));
    app->pressUntilFocused(QStringLiteral("Down"), QStringLiteral("maintenance:reset"));
    app->key(QStringLiteral("Return"));
    app->waitText(QStringLiteral("Reset local data?"));
    app->pressUntilFocused(QStringLiteral("Right"), QStringLiteral("maintenance:confirm-yes"));
    app->screenshot(QStringLiteral("confirm-tv"));
    const int tvFetches = sources->requestCount(QStringLiteral("/playlist.m3u"));
    app->key(QStringLiteral("Return"));
    app->waitText(QStringLiteral("Local data reset and restored"), 90s);
    app->screenshot(QStringLiteral("reset-tv"));
    app->waitUntil(
        QStringLiteral("the playlist is fetched again on TV"),
        [&] { return sources->requestCount(QStringLiteral("/playlist.m3u")) > tvFetches; }, 90s);
    app->quit();
}

// The add-ons of an add-on account are imported from Settings → Sources: the local source
// server answers as that account's service (at its origin); its add-ons are listed, imported and
// become sources, on the desktop beside a playlist, and on a new phone (by taps) and a new TV (by
// the remote) from their empty lists.
TEST_F(EndToEnd, TheAddonsOfAnAddonAccountAreImportedAsSources)
{
    LocalSourceServer local;
    ASSERT_TRUE(local.start(QStringLiteral(OSTREL_SCREENSHOT_DIR "/../e2e-source-media")));
    qputenv("OSTREL_ADDON_ACCOUNT_BASE", local.panel.toUtf8());
    startWithPlaylist();
    app->key(QStringLiteral("Escape"));
    app->click(QStringLiteral("desktop-header:settings"));
    app->click(QStringLiteral("settings-menu:sources"));
    app->click(QStringLiteral("sources:import"));
    app->waitShown(QStringLiteral("stremio-import:email"));
    app->click(QStringLiteral("stremio-import:email"));
    app->type(local.addonEmail);
    app->click(QStringLiteral("stremio-import:password"));
    app->type(local.password);
    app->screenshot(QStringLiteral("sign-in"));
    app->click(QStringLiteral("stremio-import:continue"));
    app->waitShown(QStringLiteral("stremio-import:row:0"), 60s);
    app->waitSettled(QStringLiteral("stremio-import:import"));
    app->screenshot(QStringLiteral("addons"));
    app->click(QStringLiteral("stremio-import:import"));
    app->waitShown(QStringLiteral("stremio-import:summary"), 60s);
    app->screenshot(QStringLiteral("imported"));
    app->click(QStringLiteral("stremio-import:done"));
    app->waitUntil(
        QStringLiteral("the add-on is listed beside the playlist"),
        [&] { return app->items(QStringLiteral("source-row:")).size() >= 2; }, 60s);
    app->screenshot(QStringLiteral("sources"));
    app->quit();

    // The phone, by taps: a new installation with no source yet imports from its empty list.
    TempDir phoneRoot;
    E2eApp phone(QStringLiteral(OSTREL_E2E_PROGRAM), phoneRoot.path(),
                 QStringLiteral(OSTREL_SCREENSHOT_DIR "/e2e_TheAddonsOfAnAddonAccountAreImportedAsSources/phone"));
    phone.setPreference(QStringLiteral("settings.surfaceOverride"), QStringLiteral("mobile"));
    phone.start();
    phone.click(QStringLiteral("legal:accept"));
    phone.click(QStringLiteral("landing:guest"));
    phone.waitShown(QStringLiteral("route:onboarding-sources"));
    phone.click(QStringLiteral("onboarding-sources:later"));
    phone.waitShown(QStringLiteral("mobile-shell"), 60s);
    phone.click(QStringLiteral("mobile-nav-item-/settings"));
    phone.waitShown(QStringLiteral("route:settings"));
    phone.clickText(QStringLiteral("Sources"));
    phone.waitShown(QStringLiteral("route:settings-sources"));
    phone.waitText(QStringLiteral("No source yet"));
    phone.clickText(QStringLiteral("Import from Stremio"));
    phone.waitShown(QStringLiteral("stremio-import:email"));
    phone.click(QStringLiteral("stremio-import:email"));
    phone.type(local.addonEmail);
    phone.click(QStringLiteral("stremio-import:password"));
    phone.type(local.password);
    phone.click(QStringLiteral("stremio-import:continue"));
    phone.waitShown(QStringLiteral("stremio-import:row:0"), 60s);
    phone.waitSettled(QStringLiteral("stremio-import:import"));
    phone.screenshot(QStringLiteral("addons-mobile"));
    phone.click(QStringLiteral("stremio-import:import"));
    phone.waitShown(QStringLiteral("stremio-import:summary"), 60s);
    phone.waitText(QStringLiteral("1 addon(s) imported."));
    phone.screenshot(QStringLiteral("imported-mobile"));
    phone.click(QStringLiteral("stremio-import:done"));
    phone.waitUntil(
        QStringLiteral("the add-on is listed on the phone"),
        [&] { return phone.items(QStringLiteral("source-row:")).size() == 1; }, 60s);
    phone.waitGone(QStringLiteral("stremio-import:done"));
    phone.waitSettled(QStringLiteral("route:settings-sources"));
    phone.screenshot(QStringLiteral("sources-mobile"));
    phone.quit();

    // TV, by the remote only, on another new installation (its onboarding passed by clicks).
    TempDir tvRoot;
    E2eApp tv(QStringLiteral(OSTREL_E2E_PROGRAM), tvRoot.path(),
              QStringLiteral(OSTREL_SCREENSHOT_DIR "/e2e_TheAddonsOfAnAddonAccountAreImportedAsSources/tv"));
    tv.start();
    tv.click(QStringLiteral("legal:accept"));
    tv.click(QStringLiteral("landing:guest"));
    tv.waitShown(QStringLiteral("route:onboarding-sources"));
    tv.click(QStringLiteral("onboarding-sources:later"));
    tv.waitShown(QStringLiteral("desktop-header:settings"), 60s);
    tv.quit();
    tv.setPreference(QStringLiteral("settings.surfaceOverride"), QStringLiteral("tv"));
    tv.start();
    tv.waitShown(QStringLiteral("tv-home"), 60s);
    const auto focused = [&] { return tv.focus().name(); };
    tv.waitUntil(QStringLiteral("the home has the focus"), [&] { return !focused().isEmpty(); });
    tv.pressUntilFocused(QStringLiteral("Left"), QStringLiteral("rail:home"));
    tv.pressUntilFocused(QStringLiteral("Down"), QStringLiteral("rail:settings"));
    tv.key(QStringLiteral("Return"));
    tv.waitShown(QStringLiteral("route:settings"));
    tv.pressUntilFocused(QStringLiteral("Down"), QStringLiteral("settings:sources"));
    tv.key(QStringLiteral("Return"));
    tv.waitShown(QStringLiteral("route:settings-sources"));
    tv.pressUntilFocused(QStringLiteral("Down"), QStringLiteral("sources:empty-import-row"));
    tv.key(QStringLiteral("Return"));
    tv.waitShown(QStringLiteral("stremio-import:email"));
    tv.pressUntilFocused(QStringLiteral("Down"), QStringLiteral("stremio-import:email"));
    tv.type(local.addonEmail);
    tv.pressUntilFocused(QStringLiteral("Down"), QStringLiteral("stremio-import:password"));
    tv.type(local.password);
    tv.pressUntilFocused(QStringLiteral("Down"), QStringLiteral("stremio-import:continue"));
    tv.screenshot(QStringLiteral("sign-in-tv"));
    tv.key(QStringLiteral("Return"));
    tv.waitShown(QStringLiteral("stremio-import:row:0"), 60s);
    tv.pressUntilFocused(QStringLiteral("Down"), QStringLiteral("stremio-import:import"));
    tv.screenshot(QStringLiteral("addons-tv"));
    tv.key(QStringLiteral("Return"));
    tv.waitShown(QStringLiteral("stremio-import:summary"), 60s);
    tv.waitText(QStringLiteral("1 addon(s) imported."));
    tv.waitUntil(QStringLiteral("\"Done\" has the focus"), [&] { return focused() == "stremio-import:done"; });
    tv.screenshot(QStringLiteral("imported-tv"));
    tv.key(QStringLiteral("Return"));
    tv.waitUntil(
        QStringLiteral("the add-on is listed on TV"),
        [&] { return tv.items(QStringLiteral("source-row:")).size() == 1; }, 60s);
    tv.waitGone(QStringLiteral("stremio-import:done"));
    tv.waitSettled(QStringLiteral("route:settings-sources"));
    tv.screenshot(QStringLiteral("sources-tv"));
    tv.quit();
    qunsetenv("OSTREL_ADDON_ACCOUNT_BASE");
}

// The stream ranking rules reorder "Where to watch": two panels offer the same film, one as
// "1080p" and one as "720p"; the best quality comes first, then the quality rule set to "720p"
// in the Advanced settings puts the other panel's copy first, and that one plays.
TEST_F(EndToEnd, TheRankingRulesReorderWhereToWatchAndTheFirstStreamPlays)
{
    LocalAccountServer account;
    ASSERT_TRUE(account.start());
    LocalSourceServer local;
    ASSERT_TRUE(local.start(QStringLiteral(OSTREL_SCREENSHOT_DIR "/../e2e-source-media"),
                            {QStringLiteral("--film-tag"), QStringLiteral("1080p")}));
    LocalSourceServer second;
    ASSERT_TRUE(second.start(QStringLiteral(OSTREL_SCREENSHOT_DIR "/../e2e-source-media"),
                             {QStringLiteral("--film-tag"), QStringLiteral("720p")}));
    signUpWithPanels(*app, {&local, &second});

    // The titles of "Where to watch", in its order, once both panels are listed.
    QString searchField = QStringLiteral("desktop-header:search");
    const auto whereToWatch = [&](const QString& step) {
        // The phone's search bar is on its home, the first tab.
        if (!app->item(searchField).shown())
            app->click(app->items(QStringLiteral("mobile-nav-item-")).first().name());
        openSuggested(*app, QStringLiteral("Golden Tideline"), QStringLiteral("9101"), searchField);
        app->waitShown(QStringLiteral("route:details"), 60s);
        app->waitUntil(
            QStringLiteral("Play finds the film"),
            [&] { return app->item(QStringLiteral("detail:play")).text() == QStringLiteral("Play"); }, 60s);
        app->click(QStringLiteral("detail:sources"));
        app->waitShown(QStringLiteral("detail:source:1"), 60s);
        app->waitSettled(QStringLiteral("detail:where-to-watch-card"));
        app->screenshot(step);
        QStringList titles;
        for (const E2eItem& row : app->items(QStringLiteral("detail:source-title:")))
            titles.append(row.text());
        return titles;
    };
    const QStringList before = whereToWatch(QStringLiteral("where-to-watch-default"));
    ASSERT_EQ(before.size(), 2) << before.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(before[0].endsWith(QStringLiteral("1080p"))) << before.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(before[1].endsWith(QStringLiteral("720p"))) << before.join(QStringLiteral(", ")).toStdString();
    app->key(QStringLiteral("Escape"));
    app->waitGone(QStringLiteral("detail:where-to-watch-card"));

    // Advanced → "Stream ranking": "Video quality" set to "720p".
    app->click(QStringLiteral("desktop-header:settings"));
    app->click(QStringLiteral("settings-menu:advanced"));
    app->wheel(QStringLiteral("settings:surround"), 6);
    app->waitSettled(QStringLiteral("ranking:value:quality"));
    app->click(QStringLiteral("ranking:value:quality"));
    app->screenshot(QStringLiteral("quality-choices"));
    app->clickText(QStringLiteral("720p"));
    app->waitUntil(QStringLiteral("the quality rule reads 720p"), [&] {
        for (const E2eItem& text : app->items(QStringLiteral("option-list:text")))
            if (text.text() == QStringLiteral("720p"))
                return true;
        return false;
    });
    app->waitShown(QStringLiteral("ranking:reset"));
    app->screenshot(QStringLiteral("ranking-720p"));
    // The tap on the sheet's entry reaches nothing below it (the "Source priority" row there).
    QStringList rules;
    for (const E2eItem& rule : app->items(QStringLiteral("ranking:rule:")))
        rules.append(rule.name());
    EXPECT_EQ(rules, (QStringList{QStringLiteral("ranking:rule:language"), QStringLiteral("ranking:rule:quality"),
                                  QStringLiteral("ranking:rule:confidence")}));

    const QStringList after = whereToWatch(QStringLiteral("where-to-watch-720p"));
    ASSERT_EQ(after.size(), 2) << after.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(after[0].endsWith(QStringLiteral("720p"))) << after.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(after[1].endsWith(QStringLiteral("1080p"))) << after.join(QStringLiteral(", ")).toStdString();

    // The first row plays.
    app->click(QStringLiteral("detail:source:0"));
    app->waitShown(QStringLiteral("route:player"), 60s);
    app->waitUntil(
        QStringLiteral("the stream ranked first plays"),
        [&] { return playedSeconds(app->item(QStringLiteral("player:overlay-time")).text()) >= 2; }, 60s);
    app->screenshot(QStringLiteral("first-plays"));
    app->quit();

    // On the phone adaptive streaming aims at 1080p whatever quality the rule names; switched
    // off, the rule's 720p ranks first again. "Reset to default" then brings the best first.
    startOn(*app, QStringLiteral("mobile"));
    app->waitShown(QStringLiteral("mobile-shell"), 60s);
    searchField = QStringLiteral("mobile:search");
    const QStringList adaptive = whereToWatch(QStringLiteral("where-to-watch-mobile-adaptive"));
    ASSERT_EQ(adaptive.size(), 2) << adaptive.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(adaptive[0].endsWith(QStringLiteral("1080p"))) << adaptive.join(QStringLiteral(", ")).toStdString();
    app->key(QStringLiteral("Escape"));
    app->waitGone(QStringLiteral("detail:where-to-watch-card"));
    app->click(QStringLiteral("mobile-detail:back"));
    app->click(QStringLiteral("mobile-nav-item-/settings"));
    app->waitShown(QStringLiteral("route:settings"));
    app->clickText(QStringLiteral("Playback"));
    app->clickText(QStringLiteral("Video & quality"));
    app->waitSettled(QStringLiteral("settings:adaptive"));
    app->click(QStringLiteral("settings:adaptive"));
    app->screenshot(QStringLiteral("adaptive-off-mobile"));
    const QStringList kept = whereToWatch(QStringLiteral("where-to-watch-mobile-720p"));
    ASSERT_EQ(kept.size(), 2) << kept.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(kept[0].endsWith(QStringLiteral("720p"))) << kept.join(QStringLiteral(", ")).toStdString();
    app->key(QStringLiteral("Escape"));
    app->waitGone(QStringLiteral("detail:where-to-watch-card"));
    app->click(QStringLiteral("mobile-detail:back"));
    app->click(QStringLiteral("mobile-nav-item-/settings"));
    app->waitShown(QStringLiteral("route:settings"));
    app->clickText(QStringLiteral("Advanced"));
    app->waitShown(QStringLiteral("route:settings-advanced"));
    app->wheel(QStringLiteral("settings:surround"), 8);
    app->waitSettled(QStringLiteral("ranking:reset"));
    app->screenshot(QStringLiteral("ranking-mobile"));
    app->click(QStringLiteral("ranking:reset"));
    app->waitGone(QStringLiteral("ranking:reset"));
    const QStringList reset = whereToWatch(QStringLiteral("where-to-watch-mobile-default"));
    ASSERT_EQ(reset.size(), 2) << reset.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(reset[0].endsWith(QStringLiteral("1080p"))) << reset.join(QStringLiteral(", ")).toStdString();
    app->click(QStringLiteral("detail:source:0"));
    app->waitShown(QStringLiteral("route:player"), 60s);
    app->waitUntil(
        QStringLiteral("the stream ranked first plays on the phone"),
        [&] { return playedSeconds(app->item(QStringLiteral("player:overlay-time")).text()) >= 2; }, 60s);
    app->screenshot(QStringLiteral("first-plays-mobile"));
    app->quit();
}

// The audio language chosen in the settings picks the track of the next film: the local films
// carry English then French audio. French chosen on the Language page (by clicks on the desktop;
// over English stored, by taps on the phone and by the remote on TV) makes the next film play its
// French track, as the player's audio menu ticks it.
TEST_F(EndToEnd, TheAudioLanguageChosenInTheSettingsPicksTheTrackOfTheNextFilm)
{
    LocalAccountServer account;
    ASSERT_TRUE(account.start());
    LocalSourceServer local;
    ASSERT_TRUE(local.start(QStringLiteral(OSTREL_SCREENSHOT_DIR "/../e2e-source-media")));
    // A sound device that plays to nothing, as a machine with sound has: with none at all the
    // engine drops the audio track of the first film it opens, and no track is chosen.
    QFile sound(root.path() + QStringLiteral("/asound.conf"));
    ASSERT_TRUE(sound.open(QIODevice::WriteOnly) && sound.write("pcm.!default { type null }\n") > 0);
    sound.close();
    qputenv("ALSA_CONFIG_PATH", sound.fileName().toUtf8());
    const std::unique_ptr<void, void (*)(void*)> unsetSound(&sound, [](void*) { qunsetenv("ALSA_CONFIG_PATH"); });
    onboard();
    app->click(QStringLiteral("onboarding-sources:add"));
    app->click(QStringLiteral("source-type:m3u"));
    app->click(QStringLiteral("m3u:name"));
    app->type(QStringLiteral("Films"));
    app->click(QStringLiteral("m3u:url"));
    app->type(local.playlist);
    app->click(QStringLiteral("source-form:submit"));
    app->waitShown(QStringLiteral("add-result:outcome"), 90s);
    app->click(QStringLiteral("add-result:explore"));
    app->waitShown(QStringLiteral("desktop-header:search"), 60s);

    // The language whose row the player's open audio menu ticks.
    const auto tickedAudio = [&] {
        for (const E2eItem& tick : app->items(QStringLiteral("player:menu-tick")))
            if (tick.number("opacity") > 0.5)
                for (const QString& language : {QStringLiteral("eng"), QStringLiteral("fre")})
                    if (const E2eItem label = app->itemWithText(language);
                        label.shown() && std::abs(label.rect().center().y() - tick.rect().center().y()) < 20)
                        return language;
        return QString();
    };
    // The film played from its page until the audio menu ticks `language`; then back to the page.
    const auto playsIn = [&](const QString& language, const QString& audioButton, const QString& shot) {
        app->waitShown(QStringLiteral("route:details"), 60s);
        app->waitUntil(
            QStringLiteral("Play finds the film"),
            [&] { return app->item(QStringLiteral("detail:play")).text() == QStringLiteral("Play"); }, 60s);
        app->click(QStringLiteral("detail:play"));
        app->waitShown(QStringLiteral("route:player"), 60s);
        app->waitUntil(
            QStringLiteral("the film plays"),
            [&] { return playedSeconds(app->item(QStringLiteral("player:overlay-time")).text()) >= 1; }, 60s);
        app->moveTo(app->item(QStringLiteral("route:player")).rect().center());
        app->click(audioButton);
        app->waitUntil(QStringLiteral("the audio menu ticks \"%1\"").arg(language),
                       [&] { return tickedAudio() == language; });
        app->screenshot(shot);
        app->key(QStringLiteral("Escape"));
        app->waitUntil(QStringLiteral("the audio menu closes"), [&] { return tickedAudio().isEmpty(); });
    };
    // Language → "Default audio language" → the chooser, searched, then French.
    const auto chooseFrench = [&](const QString& shot) {
        app->click(QStringLiteral("settings:audio-language"));
        app->click(QStringLiteral("audio-language:search"));
        app->type(QStringLiteral("fran"));
        app->waitUntil(QStringLiteral("the search keeps the languages it names"),
                       [&] { return !app->item(QStringLiteral("preferences:playback-language:af")).found(); });
        app->waitSettled(QStringLiteral("preferences:playback-language:fr"));
        app->screenshot(shot);
        app->click(QStringLiteral("preferences:playback-language:fr"));
        app->waitGone(QStringLiteral("audio-language:list"));
        app->waitText(QStringLiteral("Français • French"));
    };

    app->click(QStringLiteral("desktop-header:settings"));
    app->click(QStringLiteral("settings-menu:language"));
    app->waitShown(QStringLiteral("route:settings-language"));
    chooseFrench(QStringLiteral("chooser-desktop"));
    app->screenshot(QStringLiteral("french-set-desktop"));
    openSuggested(*app, QStringLiteral("Golden Tideline"), QStringLiteral("9101"));
    playsIn(QStringLiteral("fre"), QStringLiteral("player:overlay-audio"), QStringLiteral("french-desktop"));
    app->quit();

    // The phone, by taps: its search is on the home tab.
    app->setPreference(QStringLiteral("settings.preferredAudioLanguageCode"), QStringLiteral("en"));
    app->setPreference(QStringLiteral("settings.surfaceOverride"), QStringLiteral("mobile"));
    app->start();
    app->waitShown(QStringLiteral("mobile-shell"), 60s);
    app->click(QStringLiteral("mobile-nav-item-/settings"));
    app->waitShown(QStringLiteral("route:settings"));
    app->clickText(QStringLiteral("Language"));
    app->waitShown(QStringLiteral("route:settings-language"));
    app->waitText(QStringLiteral("English"));
    chooseFrench(QStringLiteral("chooser-mobile"));
    app->screenshot(QStringLiteral("french-set-mobile"));
    // The page header's back control, at the start of its row, leads back to the index.
    app->click(QStringLiteral("settings-subpage:back"));
    app->waitShown(QStringLiteral("route:settings"));
    app->click(app->items(QStringLiteral("mobile-nav-item-")).first().name());
    openSuggested(*app, QStringLiteral("Golden Tideline"), QStringLiteral("9101"), QStringLiteral("mobile:search"));
    playsIn(QStringLiteral("fre"), QStringLiteral("player:overlay-audio"), QStringLiteral("french-mobile"));
    app->quit();

    // TV, by the remote only: the chooser opens on the stored English, Down reaches French; a film
    // of the user's row on the home plays, and its audio button's menu ticks French.
    app->setPreference(QStringLiteral("settings.preferredAudioLanguageCode"), QStringLiteral("en"));
    app->setPreference(QStringLiteral("settings.surfaceOverride"), QStringLiteral("tv"));
    app->start();
    app->waitShown(QStringLiteral("tv-home"), 60s);
    const auto focused = [&] { return app->focus().name(); };
    app->waitUntil(QStringLiteral("the home has the focus"), [&] { return !focused().isEmpty(); });
    app->pressUntilFocused(QStringLiteral("Left"), QStringLiteral("rail:home"));
    app->pressUntilFocused(QStringLiteral("Down"), QStringLiteral("rail:settings"));
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("route:settings"));
    app->pressUntilFocused(QStringLiteral("Down"), QStringLiteral("settings:language"));
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("route:settings-language"));
    app->pressUntilFocused(QStringLiteral("Down"), QStringLiteral("preferences:default-audio-language"));
    app->key(QStringLiteral("Return"));
    app->waitUntil(QStringLiteral("the stored English has the focus"),
                   [&] { return focused() == "preferences:playback-language:en"; });
    app->pressUntilFocused(QStringLiteral("Down"), QStringLiteral("preferences:playback-language:fr"));
    app->screenshot(QStringLiteral("chooser-tv"));
    app->key(QStringLiteral("Return"));
    app->waitGone(QStringLiteral("audio-language:list"));
    app->waitUntil(QStringLiteral("the audio row reads French"), [&] {
        const QList<E2eItem> subtitles = app->items(QStringLiteral("link-row:subtitle"));
        return std::any_of(subtitles.begin(), subtitles.end(), [](const E2eItem& subtitle) {
            return subtitle.text().startsWith(QStringLiteral("Français • French"));
        });
    });
    app->screenshot(QStringLiteral("french-set-tv"));
    app->pressUntilFocused(QStringLiteral("Left"), QStringLiteral("rail:settings"));
    app->pressUntilFocused(QStringLiteral("Up"), QStringLiteral("rail:home"));
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("tv-home"));
    app->waitShown(QStringLiteral("home:row:local-movies"), 60s);
    const auto inFilmsRow = [&] {
        const QStringList above = app->focus().json.value(QStringLiteral("above")).toVariant().toStringList();
        return std::any_of(above.begin(), above.end(), [](const QString& name) {
            return name.startsWith(QStringLiteral("home:row:local-movies"));
        });
    };
    for (int i = 0; i < 8 && !inFilmsRow(); ++i) {
        const QString before = focused();
        app->key(QStringLiteral("Down"));
        app->waitUntil(QStringLiteral("Down moves the focus"), [&] { return focused() != before; });
    }
    app->waitUntil(QStringLiteral("a film of the user's row has the focus"), inFilmsRow);
    // A film of the user's own source plays at once.
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("route:player"), 60s);
    app->pressUntilFocused(QStringLiteral("Down"), QStringLiteral("player:audio-track"));
    app->key(QStringLiteral("Return"));
    app->waitUntil(QStringLiteral("the audio menu ticks \"fre\""),
                   [&] { return tickedAudio() == QStringLiteral("fre"); });
    app->screenshot(QStringLiteral("french-tv"));
    app->key(QStringLiteral("Escape"));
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

    const auto addGuide = [&](const QString& address, const QString& name, const QString& shot = {}) {
        const qsizetype before = app->items(QStringLiteral("guide-switch:")).size();
        app->click(QStringLiteral("guide:add"));
        app->waitShown(QStringLiteral("add-guide:dialog"));
        app->click(QStringLiteral("add-guide:address"));
        app->type(address);
        app->click(QStringLiteral("add-guide:name"));
        app->type(name);
        if (!shot.isEmpty())
            app->screenshot(shot);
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
    E2eDisplay phone(root.path() + QStringLiteral("/phone"), QSize(412, 915));
    app->useDisplay(phone);
    openPhoneSettings(*app, QStringLiteral("TV guide"), QStringLiteral("route:settings-guide"));
    app->waitText(QStringLiteral("Guide complet"));
    app->waitSettled(QStringLiteral("route:settings-guide"));
    app->screenshot(QStringLiteral("guides-mobile"));
    addGuide(sources->firstHalfGuideUrl(), QStringLiteral("Guide moitié"), QStringLiteral("add-dialog-mobile"));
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
    E2eDisplay tv(root.path() + QStringLiteral("/tv"));
    app->useDisplay(tv);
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
    app->key(QStringLiteral("Up"));
    app->waitUntil(QStringLiteral("Up from the moved row's button reaches its switch"),
                   [&] { return app->focus().name() == complete; });
    app->key(QStringLiteral("Return"));
    app->waitText(QStringLiteral("Never synced"), 60s);
    coverageReads(percentOf(channels / 2),
                  QStringLiteral("with the complete guide off on TV, the half guide's channels are covered"));
    app->screenshot(QStringLiteral("switched-off-tv"));

    // Back closes the dialog with nothing added; the address typed and "Add a guide" add the guide.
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
    // The address typed with the keys of the remote but its last letter, which the dialog's own
    // keyboard types; then down to "Add a guide".
    const QString restAddress = sources->secondHalfGuideUrl();
    app->type(restAddress.chopped(1));
    app->pressUntilFocused(QStringLiteral("Right"), QStringLiteral("kb:A"));
    app->pressUntilFocused(QStringLiteral("Down"), QStringLiteral("kb:G"));
    app->pressUntilFocused(QStringLiteral("Right"), QStringLiteral("kb:L"));
    app->key(QStringLiteral("Return"));
    app->waitUntil(QStringLiteral("the dialog's keyboard types the last letter"),
                   [&] { return app->item(QStringLiteral("add-guide:address")).text() == restAddress; });
    for (int press = 0; press < 12 && !app->focus().name().startsWith(QStringLiteral("add-guide:")); ++press)
        app->key(QStringLiteral("Down"));
    app->pressUntilFocused(QStringLiteral("Right"), QStringLiteral("add-guide:add"));
    app->screenshot(QStringLiteral("add-dialog-tv"));
    app->key(QStringLiteral("Return"));
    app->waitGone(QStringLiteral("add-guide:dialog"));
    app->waitUntil(QStringLiteral("the guide added on TV is listed"),
                   [&] { return app->items(QStringLiteral("guide-switch:")).size() == tvRows + 1; });
    coverageReads(QStringLiteral("100%"), QStringLiteral("the two halves added by hand cover every channel on TV"));
    app->screenshot(QStringLiteral("added-tv"));
    app->quit();
}

} // namespace
} // namespace ostrel::test
