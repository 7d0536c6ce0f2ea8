// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The account's whole road, from sign-up to deletion, across the surfaces.

#include "e2e_fixture.h"

namespace ostrel::test {
namespace {

// A new user's whole road with the account server: sign-up by e-mail on the desktop, the
// address confirmed with the mailed code, a first profile with its avatar, a PIN set in the
// editor, log-out; then a TV signs in with the device code approved "on the phone" and opens
// the protected profile through the keypad; the phone renames the profile; back on the desktop
// the profile loses its PIN, the password is changed and the account deleted.
TEST_F(EndToEnd, ANewAccountIsWalkedFromSignUpToDeletion)
{
    LocalAccountServer account;
    ASSERT_TRUE(account.start());
    const QString email = QStringLiteral("walker@example.com");
    const QString password = QStringLiteral("long enough");

    app->start();
    signUp(*app, email, password, QStringLiteral("1-sign-up"));

    // The address, confirmed with the code from the server's mail.
    app->click(QStringLiteral("verify_notice:have_code"));
    app->waitShown(QStringLiteral("verification_code:field"));
    app->click(QStringLiteral("verification_code:field"));
    const QString code = account.mailedCode(QStringLiteral("email-verification"));
    ASSERT_EQ(code.size(), 6);
    app->type(code);
    app->screenshot(QStringLiteral("2-code"));
    app->key(QStringLiteral("Return"));
    app->waitGone(QStringLiteral("verify_notice"));
    app->screenshot(QStringLiteral("3-confirmed"));

    // The first profile: its name and an avatar.
    app->click(QStringLiteral("onboarding-sources:later"));
    app->waitShown(QStringLiteral("route:onboarding-profiles"), 60s);
    app->click(QStringLiteral("first-profile:name"));
    app->key(QStringLiteral("ctrl+a"));
    app->type(QStringLiteral("Walker"));
    app->click(QStringLiteral("avatar-choice:ember_01"));
    app->screenshot(QStringLiteral("4-first-profile"));
    app->click(QStringLiteral("first-profile:continue"));
    app->waitShown(QStringLiteral("desktop-hero"), 60s);

    // Its PIN, in the editor opened from its row on the account page.
    const auto openAccount = [&] {
        app->click(QStringLiteral("desktop-header:settings"));
        app->waitShown(QStringLiteral("route:settings"));
        app->clickText(QStringLiteral("Account"));
        app->waitShown(QStringLiteral("account:header"), 60s);
        app->waitUntil(QStringLiteral("the profile is listed"),
                       [&] { return !app->items(QStringLiteral("profile-row:")).isEmpty(); });
        QString row;
        for (const E2eItem& item : app->items(QStringLiteral("profile-row:")))
            if (item.name().count(QLatin1Char(':')) == 1)
                row = item.name();
        return row;
    };
    const QString row = openAccount();
    ASSERT_FALSE(row.isEmpty());
    app->click(row + QStringLiteral(":name"));
    app->waitShown(QStringLiteral("profile-editor:pin"));
    app->click(QStringLiteral("profile-editor:pin"));
    app->type(QStringLiteral("1234"));
    app->screenshot(QStringLiteral("5-editor-pin"));
    app->click(QStringLiteral("profile-editor:save"));
    app->waitShown(row + QStringLiteral(":pin-badge"), 60s);
    app->screenshot(QStringLiteral("6-pin-set"));

    app->click(QStringLiteral("account:log-out"));
    app->click(QStringLiteral("sign-out-dialog:confirm"));
    app->waitShown(QStringLiteral("landing:sign_in"), 60s);
    app->screenshot(QStringLiteral("7-logged-out"));
    app->quit();

    // TV: the device code, approved for the account; the protected profile opens by the keypad.
    startOn(*app, QStringLiteral("tv"));
    app->waitUntil(
        QStringLiteral("the TV shows a device code"),
        [&] { return !app->item(QStringLiteral("qr:user-code")).text().isEmpty(); }, 60s);
    app->waitSettled(QStringLiteral("qr:user-code"));
    // Only for the picture: the veil over a new screen fades in 0.6 s.
    QThread::msleep(800);
    app->screenshot(QStringLiteral("8-tv-code"));
    const QString shown = app->item(QStringLiteral("qr:user-code")).text();
    ASSERT_EQ(account.deviceCode(), shown);
    ASSERT_TRUE(account.approve(shown, email));
    app->waitUntil(
        QStringLiteral("the picker's tile has the focus"),
        [&] { return app->focus().name().startsWith(QStringLiteral("profile-tile:")); }, 60s);
    app->screenshot(QStringLiteral("9-tv-picker"));
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("pin-keypad"));
    app->type(QStringLiteral("1234"));
    app->screenshot(QStringLiteral("10-tv-keypad"));
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("tv-home"), 60s);
    app->waitSettled(QStringLiteral("tv-home"));
    app->screenshot(QStringLiteral("11-tv-home"));
    // The rail's profile entry is reached by Left and Down, and shows where the focus is.
    app->key(QStringLiteral("Left"));
    for (int i = 0; i < 8 && app->focus().name() != QStringLiteral("rail:profile"); ++i) {
        app->key(QStringLiteral("Down"));
        QThread::msleep(150);
    }
    app->waitUntil(QStringLiteral("the rail's profile entry has the focus"),
                   [&] { return app->focus().name() == QStringLiteral("rail:profile"); });
    QThread::msleep(500); // only for the picture: the rail opens
    app->screenshot(QStringLiteral("11-tv-rail-profile"));
    app->quit();

    // The remembered profile asks its PIN straight away when the program starts again.
    const auto startWithPin = [&](const char* surface, const QString& home) {
        startOn(*app, QString::fromLatin1(surface));
        app->waitShown(QStringLiteral("pin-prompt:field"), 60s);
        app->click(QStringLiteral("pin-prompt:field"));
        app->type(QStringLiteral("1234"));
        app->key(QStringLiteral("Return"));
        app->waitShown(home, 60s);
    };

    // The phone: the profile renamed in the editor opened from its row.
    startWithPin("mobile", QStringLiteral("mobile-hero"));
    app->click(QStringLiteral("mobile-nav-item-/settings"));
    app->waitShown(QStringLiteral("route:settings"));
    app->waitSettled(QStringLiteral("settings:identity-hero"));
    app->screenshot(QStringLiteral("12-phone-settings"));
    app->click(QStringLiteral("settings:identity-hero"));
    app->waitShown(row + QStringLiteral(":name"), 60s);
    app->click(row + QStringLiteral(":name"));
    app->waitShown(QStringLiteral("profile-editor:name"));
    app->click(QStringLiteral("profile-editor:name"));
    app->key(QStringLiteral("ctrl+a"));
    app->type(QStringLiteral("Walker Two"));
    app->waitSettled(QStringLiteral("profile-editor:title"));
    // The editor's header stands under the top bar, not behind it.
    EXPECT_GE(app->item(QStringLiteral("profile-editor:title")).rect().top(),
              app->item(QStringLiteral("mobile-search-shell")).rect().bottom());
    app->screenshot(QStringLiteral("13-phone-rename"));
    app->click(QStringLiteral("profile-editor:save"));
    app->waitUntil(
        QStringLiteral("the row is renamed"),
        [&] { return app->item(row + QStringLiteral(":name")).text() == QStringLiteral("Walker Two"); }, 60s);
    app->waitGone(QStringLiteral("route:profile-editor"));
    app->waitSettled(row + QStringLiteral(":name"));
    app->screenshot(QStringLiteral("14-phone-renamed"));
    app->quit();

    // The desktop: the PIN removed, the password changed, the account deleted.
    startWithPin("desktop", QStringLiteral("desktop-hero"));
    openAccount();

    app->click(row + QStringLiteral(":menu"));
    app->click(row + QStringLiteral(":menu-pin"));
    app->waitShown(QStringLiteral("remove_pin:password"));
    app->click(QStringLiteral("remove_pin:password"));
    app->type(password);
    app->key(QStringLiteral("Return"));
    app->waitText(QStringLiteral("This profile is no longer protected by a PIN."), 60s);
    app->waitGone(row + QStringLiteral(":pin-badge"));
    app->screenshot(QStringLiteral("15-pin-removed"));

    const QString next = QStringLiteral("longer still");
    app->click(QStringLiteral("account:change-password"));
    app->waitShown(QStringLiteral("change_password:current"));
    app->click(QStringLiteral("change_password:current"));
    app->type(password);
    app->click(QStringLiteral("change_password:new"));
    app->type(next);
    app->click(QStringLiteral("change_password:confirm"));
    app->type(next);
    app->click(QStringLiteral("change_password:confirm_button"));
    app->waitText(QStringLiteral("Password updated."), 60s);
    app->screenshot(QStringLiteral("16-password-changed"));

    app->click(QStringLiteral("account:delete_row"));
    app->waitShown(QStringLiteral("account:delete_password"));
    app->click(QStringLiteral("account:delete_password"));
    app->type(next);
    app->screenshot(QStringLiteral("17-delete"));
    app->click(QStringLiteral("account:delete_confirm"));
    app->waitShown(QStringLiteral("landing:sign_in"), 60s);
    app->screenshot(QStringLiteral("18-deleted"));
    app->quit();
}

// A French-speaking newcomer's first hour on a phone, by taps: the terms, sign-up, the local
// panel added in the onboarding, the first profile, the home, a film found and played, stopped
// and resumed, a series' page, the Live page and Settings; then the same account on TV by the
// remote: the home, search, Live and Settings. Every screen speaks French.
TEST_F(EndToEnd, AFrenchNewcomersFirstHourOnAPhoneAndOnTv)
{
    LocalAccountServer account;
    ASSERT_TRUE(account.start());
    LocalSourceServer local;
    ASSERT_TRUE(local.start(QStringLiteral(OSTREL_SCREENSHOT_DIR "/../e2e-source-media")));
    E2eDisplay phone(root.path() + QStringLiteral("/phone"), QSize(412, 915));
    E2eDisplay tv(root.path() + QStringLiteral("/tv"));
    app->useDisplay(phone);
    app->setSystemLanguage(QStringLiteral("fr_FR.UTF-8"));
    startOn(*app, QStringLiteral("mobile"));
    app->waitSettled(QStringLiteral("legal:accept"), 60s);
    app->screenshot(QStringLiteral("terms"));
    app->click(QStringLiteral("legal:accept"));
    app->waitShown(QStringLiteral("landing:sign_up"));
    app->screenshot(QStringLiteral("landing"));
    app->click(QStringLiteral("landing:sign_up"));
    app->waitShown(QStringLiteral("register:email"));
    app->click(QStringLiteral("register:email"));
    app->type(QStringLiteral("nouvelle@example.com"));
    app->click(QStringLiteral("register:password"));
    app->type(QStringLiteral("assez longue"));
    app->click(QStringLiteral("register:confirm_password"));
    app->type(QStringLiteral("assez longue"));
    app->screenshot(QStringLiteral("sign-up"));
    app->click(QStringLiteral("register:submit"));
    app->waitSettled(QStringLiteral("onboarding-sources:add"), 60s);
    app->screenshot(QStringLiteral("onboarding-sources"));

    app->click(QStringLiteral("onboarding-sources:add"));
    app->waitShown(QStringLiteral("source-type:xtream"));
    app->screenshot(QStringLiteral("source-types"));
    app->click(QStringLiteral("source-type:xtream"));
    app->click(QStringLiteral("xtream:name"));
    app->type(QStringLiteral("Mon panel"));
    app->click(QStringLiteral("xtream:base_url"));
    app->type(local.panel);
    app->click(QStringLiteral("xtream:username"));
    app->type(local.username);
    app->click(QStringLiteral("xtream:password"));
    app->type(local.password);
    app->screenshot(QStringLiteral("xtream-form"));
    app->click(QStringLiteral("source-form:submit"));
    app->waitShown(QStringLiteral("add-result:outcome"), 90s);
    app->waitSettled(QStringLiteral("add-result:sources"));
    app->screenshot(QStringLiteral("added"));
    app->click(QStringLiteral("add-result:sources"));
    app->waitShown(QStringLiteral("onboarding-sources:row-0"));
    app->click(QStringLiteral("onboarding-sources:continue"));
    // The step opens on its title.
    app->waitSettled(QStringLiteral("first-profile:title"), 60s);
    app->screenshot(QStringLiteral("first-profile"));
    app->click(QStringLiteral("first-profile:name"));
    app->key(QStringLiteral("ctrl+a"));
    app->type(QStringLiteral("Zoé"));
    // "Continuer" is below the avatars: swiped up to, as a phone user does.
    for (int i = 0; i < 6 && !(app->item(QStringLiteral("first-profile:continue")).rect().bottom() < 900); ++i)
        app->drag(QPointF(206, 700), QPointF(206, 250));
    app->click(QStringLiteral("first-profile:continue"));
    app->waitShown(QStringLiteral("mobile:search"), 60s);
    app->waitShown(QStringLiteral("mobile-hero"), 60s);
    app->screenshot(QStringLiteral("home"));

    openSuggested(*app, QStringLiteral("Golden Tideline"), QStringLiteral("9101"), QStringLiteral("mobile:search"));
    app->waitShown(QStringLiteral("route:details"), 60s);
    app->waitSettled(QStringLiteral("detail:play"), 60s);
    app->screenshot(QStringLiteral("film"));
    app->click(QStringLiteral("detail:play"));
    app->waitShown(QStringLiteral("route:player"), 60s);
    app->waitUntil(
        QStringLiteral("the film plays for 14 s"),
        [&] { return playedSeconds(app->item(QStringLiteral("player:overlay-time")).text()) >= 14; }, 60s);
    app->screenshot(QStringLiteral("playing"));
    app->key(QStringLiteral("Escape"));
    app->waitShown(QStringLiteral("route:details"), 60s);
    app->waitSettled(QStringLiteral("detail:play"), 60s);
    app->screenshot(QStringLiteral("resume"));
    app->click(QStringLiteral("mobile-detail:back"));
    app->waitGone(QStringLiteral("route:details"), 30s);

    openSuggested(*app, QStringLiteral("Northern Lantern"), QStringLiteral("9202"), QStringLiteral("mobile:search"));
    app->waitShown(QStringLiteral("route:series"), 60s);
    app->waitSettled(QStringLiteral("series:play-mobile"), 60s);
    app->screenshot(QStringLiteral("series"));
    // Its genre is named in French too.
    const QStringList seriesTexts = app->texts();
    EXPECT_TRUE(std::any_of(seriesTexts.begin(), seriesTexts.end(), [](const QString& text) {
        return text.contains(QStringLiteral("Comédie"));
    })) << seriesTexts.join(QStringLiteral(" | ")).toStdString();
    app->click(QStringLiteral("mobile-detail:back"));
    app->waitGone(QStringLiteral("route:series"), 30s);

    app->click(QStringLiteral("mobile-nav-item-/live"));
    app->waitShown(QStringLiteral("live:mobile-browser"), 60s);
    app->waitUntil(QStringLiteral("the channels are listed"),
                   [&] { return !app->items(QStringLiteral("live:mobile-row:")).isEmpty(); });
    app->screenshot(QStringLiteral("live"));

    app->click(QStringLiteral("mobile-nav-item-/settings"));
    app->waitShown(QStringLiteral("route:settings"), 60s);
    app->screenshot(QStringLiteral("settings"));
    // Its language, playback and sources pages, each left by the bar's Settings.
    const std::pair<const char*, const char*> settingsPages[] = {{"Langue", "route:settings-language"},
                                                                 {"Lecture", "route:settings-playback"},
                                                                 {"Sources", "route:settings-sources"}};
    for (const auto& [row, route] : settingsPages) {
        app->clickText(QString::fromUtf8(row));
        app->waitSettled(QString::fromLatin1(route), 60s);
        app->screenshot(QStringLiteral("settings-") + QString::fromLatin1(route).mid(15));
        // The action tiles under the list hold their whole French labels.
        for (const char* tile : {"sources:tile-add", "sources:tile-import"})
            if (QLatin1String(route) == QLatin1String("route:settings-sources"))
                EXPECT_TRUE(app->item(QString::fromLatin1(tile))
                                .rect()
                                .contains(app->item(QString::fromLatin1(tile) + QStringLiteral(":label")).rect()))
                    << tile;
        app->click(QStringLiteral("mobile-nav-item-/settings"));
        app->waitGone(QString::fromLatin1(route));
    }
    app->quit();

    // The same account on TV, by the remote.
    app->useDisplay(tv);
    startOn(*app, QStringLiteral("tv"));
    app->waitShown(QStringLiteral("tv-home"), 60s);
    app->waitUntil(QStringLiteral("the home has the focus"), [&] { return !app->focus().name().isEmpty(); });
    app->screenshot(QStringLiteral("tv-home"));
    // Each page of the rail, opened by OK and left by Back.
    const std::pair<const char*, const char*> pages[] = {
        {"rail:search", "tv-search-page"}, {"rail:live", "player:view"}, {"rail:settings", "route:settings"}};
    for (const auto& [entry, shown] : pages) {
        app->pressUntilFocused(QStringLiteral("Left"), QStringLiteral("rail:home"));
        app->pressUntilFocused(QStringLiteral("Down"), QString::fromLatin1(entry));
        app->key(QStringLiteral("Return"));
        app->waitSettled(QString::fromLatin1(shown), 60s);
        app->screenshot(QStringLiteral("tv-") + QString::fromLatin1(entry).mid(5));
        app->key(QStringLiteral("Escape"));
    }
    app->quit();
}

} // namespace
} // namespace ostrel::test
