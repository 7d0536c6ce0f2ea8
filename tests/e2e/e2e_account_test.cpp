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

} // namespace
} // namespace ostrel::test
