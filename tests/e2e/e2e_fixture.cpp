// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "e2e_fixture.h"

namespace ostrel::test {

// Drives the program's interface through E2eApp along the paths scenarios share: first start,
// sign-up, settings on TV and phone, opening a suggested title. Elements are addressed by name,
// and waits for a named page or element mark where one screen gives way to the next. signUp and
// signIn need a program already started and showing the terms, while startOn, and the helpers
// built on it, start it themselves. signUpWithPanels also starts it, then chains signUp, one
// source form per panel and nameFirstProfile.
void startOn(E2eApp& app, const QString& surface)
{
    app.setPreference(QStringLiteral("settings.surfaceOverride"), surface);
    app.start();
}

void signUp(E2eApp& app, const QString& email, const QString& password, const QString& shot)
{
    app.click(QStringLiteral("legal:accept"));
    app.click(QStringLiteral("landing:sign_up"));
    app.waitShown(QStringLiteral("register:email"));
    app.click(QStringLiteral("register:email"));
    app.type(email);
    app.click(QStringLiteral("register:password"));
    app.type(password);
    app.click(QStringLiteral("register:confirm_password"));
    app.type(password);
    // Taken before submitting, while the filled form is still on screen.
    if (!shot.isEmpty())
        app.screenshot(shot);
    app.click(QStringLiteral("register:submit"));
    app.waitShown(QStringLiteral("route:onboarding-sources"), 60s);
}

void signIn(E2eApp& app, const QString& email, const QString& password, const QString& shot)
{
    app.click(QStringLiteral("legal:accept"));
    app.click(QStringLiteral("landing:sign_in"));
    app.click(QStringLiteral("login:email"));
    app.type(email);
    app.click(QStringLiteral("login:password"));
    app.type(password);
    if (!shot.isEmpty())
        app.screenshot(shot);
    // Returns without waiting, unlike signUp: the caller waits for whichever page the sign-in
    // should lead to.
    app.click(QStringLiteral("login:submit"));
}

void nameFirstProfile(E2eApp& app, const QString& name)
{
    app.click(QStringLiteral("first-profile:name"));
    app.type(name);
    app.click(QStringLiteral("first-profile:continue"));
    // This element belongs to the desktop header, so the helper suits the desktop surface only.
    app.waitShown(QStringLiteral("desktop-header:search"), 60s);
}

void openTvSettings(E2eApp& app, const QString& entry, const QString& route)
{
    startOn(app, QStringLiteral("tv"));
    app.waitShown(QStringLiteral("tv-home"), 60s);
    // The home can be shown before an item holds the focus, and the key presses below move from
    // the focused item.
    app.waitUntil(QStringLiteral("the home has the focus"), [&] { return !app.focus().name().isEmpty(); });
    app.pressUntilFocused(QStringLiteral("Left"), QStringLiteral("rail:home"));
    app.pressUntilFocused(QStringLiteral("Down"), QStringLiteral("rail:settings"));
    app.key(QStringLiteral("Return"));
    app.waitShown(QStringLiteral("route:settings"));
    app.pressUntilFocused(QStringLiteral("Down"), entry);
    app.key(QStringLiteral("Return"));
    app.waitShown(route);
}

void openPhoneSettings(E2eApp& app, const QString& entry, const QString& route)
{
    startOn(app, QStringLiteral("mobile"));
    app.waitShown(QStringLiteral("mobile-shell"), 60s);
    app.click(QStringLiteral("mobile-nav-item-/settings"));
    app.waitShown(QStringLiteral("route:settings"));
    // Found by its displayed text, so rewording the entry breaks this step, whereas openTvSettings
    // goes by element name.
    app.clickText(entry);
    app.waitShown(route);
}

int playedSeconds(const QString& time)
{
    // "1:05 / 2:00" keeps "1:05", split into 1 and 05, which gives 65. An empty text or one with
    // hours ("1:02:03") does not split into two parts and gives -1.
    const QStringList parts = time.section(QLatin1Char('/'), 0, 0).trimmed().split(QLatin1Char(':'));
    return parts.size() == 2 ? parts.at(0).toInt() * 60 + parts.at(1).toInt() : -1;
}

void signUpWithPanels(E2eApp& app, const QList<const LocalSourceServer*>& panels)
{
    app.start();
    signUp(app, QStringLiteral("viewer@example.com"), QStringLiteral("long enough"));
    for (int i = 0; i < panels.size(); ++i) {
        app.click(i == 0 ? QStringLiteral("onboarding-sources:add") : QStringLiteral("onboarding-sources:add-more"));
        app.click(QStringLiteral("source-type:xtream"));
        app.click(QStringLiteral("xtream:name"));
        app.type(i == 0 ? QStringLiteral("Panel") : QStringLiteral("Second panel"));
        app.click(QStringLiteral("xtream:base_url"));
        // Address and username are filled in by LocalSourceServer::start, so each panel must have
        // been started before this call.
        app.type(panels[i]->panel);
        app.click(QStringLiteral("xtream:username"));
        app.type(panels[i]->username);
        app.click(QStringLiteral("xtream:password"));
        app.type(panels[i]->password);
        app.click(QStringLiteral("source-form:submit"));
        app.waitShown(QStringLiteral("add-result:outcome"), 90s);
        // Back on the onboarding's sources step, which lists what was added.
        app.click(QStringLiteral("add-result:sources"));
    }
    // Rows count from 0: two panels wait for row-1. The list must therefore hold at least one
    // panel.
    app.waitShown(QStringLiteral("onboarding-sources:row-%1").arg(panels.size() - 1));
    app.screenshot(QStringLiteral("sources"));
    app.click(QStringLiteral("onboarding-sources:continue"));
    nameFirstProfile(app, QStringLiteral("Ada"));
}

void openSuggested(E2eApp& app, const QString& query, const QString& id, const QString& field)
{
    app.click(field);
    app.type(query);
    const QString preview = QStringLiteral("search-suggestion-preview-");
    QString found;
    app.waitUntil(
        QStringLiteral("the title is suggested"),
        [&] {
            // No break, so the last matching row wins. The match is on the ending alone: "42"
            // would also accept a name ending in "142".
            for (const E2eItem& row : app.items(preview))
                if (row.name().endsWith(id))
                    found = row.name();
            return !found.isEmpty();
        },
        60s);
    app.screenshot(QStringLiteral("search"));
    // The preview's name and the clickable suggestion's differ only in prefix:
    // "search-suggestion-preview-x42" becomes "search-suggestion-x42".
    app.click(QStringLiteral("search-suggestion-") + found.mid(preview.size()));
}

} // namespace ostrel::test
