// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The homes of each surface: the feed, the user's rows, continue watching, favourites and offline.

#include "e2e_fixture.h"

#include <functional>
#include <optional>

namespace ostrel::test {
namespace {

TEST_F(EndToEnd, TheTvHomeIsWalkedByArrowsAndOkOpensACard)
{
    LocalAccountServer account;
    ASSERT_TRUE(account.start());
    startWithPlaylist();
    app->quit();
    startOn(*app, QStringLiteral("tv"));
    app->waitShown(QStringLiteral("tv-home"), 60s);
    app->waitShown(QStringLiteral("home:row:trending"), 60s);
    const auto focused = [&] { return app->focus().name(); };
    app->waitUntil(QStringLiteral("the hero's Play has the focus"), [&] { return focused() == "hero:play"; });
    app->key(QStringLiteral("Down"));
    app->waitUntil(QStringLiteral("Down reaches a card"), [&] { return focused().startsWith("tv-card:"); });
    const QString first = focused();
    app->key(QStringLiteral("Right"));
    app->waitUntil(QStringLiteral("Right moves along the row"),
                   [&] { return focused().startsWith("tv-card:") && focused() != first; });
    const QString second = focused();
    app->key(QStringLiteral("Down"));
    app->waitUntil(QStringLiteral("Down reaches the next row"),
                   [&] { return focused().startsWith("tv-card:") && focused() != second; });
    app->screenshot(QStringLiteral("tv-home-rows"));
    app->key(QStringLiteral("Escape"));
    app->waitUntil(QStringLiteral("Back returns to the hero's Play"), [&] { return focused() == "hero:play"; });
    // Up from the first row goes back to Play too; along the hero's controls to its favourite and back.
    app->key(QStringLiteral("Down"));
    app->waitUntil(QStringLiteral("Down reaches the first row"), [&] { return focused().startsWith("tv-card:"); });
    app->key(QStringLiteral("Up"));
    app->waitUntil(QStringLiteral("Up from the first row returns to Play"), [&] { return focused() == "hero:play"; });
    app->pressUntilFocused(QStringLiteral("Right"), QStringLiteral("hero:my-list"));
    // A guest's OK on the star asks for an account, whose list it would keep.
    app->key(QStringLiteral("Return"));
    app->waitText(QStringLiteral("Sign in to keep a list of your own."));
    app->screenshot(QStringLiteral("tv-hero-favorite"));
    app->pressUntilFocused(QStringLiteral("Left"), QStringLiteral("hero:play"));
    app->key(QStringLiteral("Down"));
    app->waitUntil(QStringLiteral("Down reaches a card again"), [&] { return focused().startsWith("tv-card:"); });
    // Far enough along the top ten that it slides.
    for (int i = 0; i < 8; ++i) {
        const QString before = focused();
        app->key(QStringLiteral("Right"));
        app->waitUntil(QStringLiteral("Right moves on"), [&] { return focused() != before; });
    }
    const QString picked = focused();
    ASSERT_TRUE(picked.startsWith(QLatin1String("tv-card:"))) << qPrintable(picked);
    app->waitSettled(picked);
    const QRectF pickedAt = app->item(picked).rect();
    app->key(QStringLiteral("Return"));
    app->waitUntil(QStringLiteral("OK opens the card's page"), [&] {
        return app->item(QStringLiteral("route:details")).shown() || app->item(QStringLiteral("route:series")).shown();
    });
    const bool film = app->item(QStringLiteral("route:details")).shown();
    app->waitSettled(film ? QStringLiteral("route:details") : QStringLiteral("route:series"));
    // The page's Play takes the focus, not the card under where the home's card was.
    const QString play = film ? QStringLiteral("detail:play") : QStringLiteral("series:play");
    app->waitUntil(QStringLiteral("the opened page's Play has the focus"), [&] { return focused() == play; });
    app->waitSettled(play);
    app->screenshot(QStringLiteral("tv-opened"));

    // Back on the home, the card that was opened has the focus again, where it stood.
    app->key(QStringLiteral("Escape"));
    app->waitUntil(QStringLiteral("Back returns to the card opened"), [&] { return focused() == picked; });
    app->waitSettled(picked);
    EXPECT_NEAR(app->item(picked).rect().left(), pickedAt.left(), 1);
    // Back to Play (the row stays slid), by the rail to the search and home again: the home is
    // made anew, its row slid as it was left.
    app->key(QStringLiteral("Escape"));
    app->waitUntil(QStringLiteral("Back returns to Play"), [&] { return focused() == "hero:play"; });
    app->pressUntilFocused(QStringLiteral("Left"), QStringLiteral("rail:home"));
    app->pressUntilFocused(QStringLiteral("Down"), QStringLiteral("rail:search"));
    app->key(QStringLiteral("Return"));
    app->waitSettled(QStringLiteral("tv-search-page"), 60s);
    app->pressUntilFocused(QStringLiteral("Left"), QStringLiteral("rail:search"));
    app->pressUntilFocused(QStringLiteral("Up"), QStringLiteral("rail:home"));
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("tv-home"), 60s);
    app->waitSettled(picked);
    EXPECT_NEAR(app->item(picked).rect().left(), pickedAt.left(), 1);
    app->screenshot(QStringLiteral("tv-home-again"));
    app->quit();
}

// The desktop's top ten pages on by its Next control, which comes only with the pointer over its
// cards; left for Live and come back to, the page stands where the user left it.
void walkDesktopRails(E2eApp& app)
{
    const QString rail = QStringLiteral("home:row:trending");
    // The rail's first card on screen.
    const auto firstCard = [&] {
        const QRectF band = app.item(rail).rect();
        E2eItem first;
        for (const E2eItem& card : app.items(QStringLiteral("home-card:")))
            if (card.shown() && band.contains(card.rect().center()) &&
                (!first.found() || card.rect().left() < first.rect().left()))
                first = card;
        return first;
    };
    app.wheel(QStringLiteral("home:scroll"), 3);
    app.waitSettled(rail);
    const QRectF band = app.item(rail).rect();
    app.moveTo(QPointF(band.center().x(), band.bottom() - 80));
    app.waitShown(rail + QStringLiteral(":next"));
    EXPECT_FALSE(app.item(rail + QStringLiteral(":previous")).shown());
    const E2eItem before = firstCard();
    ASSERT_TRUE(before.found());
    app.click(rail + QStringLiteral(":next"));
    app.waitShown(rail + QStringLiteral(":previous"));
    app.waitUntil(QStringLiteral("the top ten has paged on"), [&] {
        const E2eItem now = app.item(before.name());
        return !now.shown() || now.rect().left() < before.rect().left() - 200;
    });
    app.screenshot(QStringLiteral("home-desktop-paged"));

    const double top = app.item(rail).rect().top();
    app.click(QStringLiteral("desktop-header:live"));
    app.waitShown(QStringLiteral("route:live"), 60s);
    app.click(QStringLiteral("desktop-header:home"));
    app.waitShown(rail, 60s);
    app.waitSettled(QStringLiteral("route:home"));
    EXPECT_NEAR(app.item(rail).rect().top(), top, 1);
    app.screenshot(QStringLiteral("home-desktop-back"));
}

// The phone's home scrolled, left for Live by its bottom bar and come back to by Home, stands
// where the user left it.
void walkPhoneTabs(E2eApp& app)
{
    const QString rail = QStringLiteral("home:row:trending");
    const double start = app.item(rail).rect().top();
    app.wheel(QStringLiteral("home:scroll"), 1);
    app.waitSettled(rail);
    const double top = app.item(rail).rect().top();
    EXPECT_LT(top, start - 20);
    app.click(QStringLiteral("mobile-nav-item-/live"));
    app.waitShown(QStringLiteral("route:live"), 60s);
    app.click(QStringLiteral("mobile-nav-item-/home"));
    app.waitShown(rail, 60s);
    app.waitSettled(QStringLiteral("route:home"));
    EXPECT_NEAR(app.item(rail).rect().top(), top, 1);
    app.screenshot(QStringLiteral("home-mobile-back"));
}

TEST_F(EndToEnd, TheDesktopAndPhoneHomesShowTheFeedAndACardOpensItsPage)
{
    LocalAccountServer account;
    ASSERT_TRUE(account.start());
    startWithPlaylist();
    app->quit();
    const std::pair<const char*, const char*> surfaces[] = {{"desktop", "desktop-hero"}, {"mobile", "mobile-hero"}};
    for (const auto& [surface, hero] : surfaces) {
        SCOPED_TRACE(surface);
        startOn(*app, QString::fromLatin1(surface));
        app->waitShown(QString::fromLatin1(hero), 60s);
        app->waitShown(QStringLiteral("home:row:trending"), 60s);
        app->waitSettled(QStringLiteral("route:home"));
        app->screenshot(QStringLiteral("home-%1").arg(QString::fromLatin1(surface)));
        if (QLatin1String(surface) == QLatin1String("desktop"))
            walkDesktopRails(*app);
        else
            walkPhoneTabs(*app);
        QList<E2eItem> cards = app->items(QStringLiteral("home-card:movie:"));
        cards.erase(std::remove_if(cards.begin(), cards.end(), [](const E2eItem& card) { return !card.shown(); }),
                    cards.end());
        ASSERT_FALSE(cards.isEmpty());
        app->click(cards.first().name());
        app->waitShown(QStringLiteral("route:details"), 60s);
        app->waitSettled(QStringLiteral("route:details"));
        // On the phone the card's poster flies to the page's: the page has come in once it lands.
        app->waitUntil(QStringLiteral("the card's poster lands on the page"),
                       [&] { return !app->item(QStringLiteral("shared-element-flight:picture")).shown(); });
        // On the phone the page's back button keeps below the window's buttons (down to y 48).
        if (QLatin1String(surface) == QLatin1String("mobile"))
            EXPECT_GE(app->item(QStringLiteral("mobile-detail:back")).rect().top(), 48);
        app->screenshot(QStringLiteral("opened-%1").arg(QString::fromLatin1(surface)));
        app->quit();
    }
}

// The playlist's server goes away and a sync of the source fails: the desktop and phone homes then
// say the source needs a look and their Check leads to the source; the TV rail says it too.
TEST_F(EndToEnd, ASourceThatFailsToSyncIsNamedOnTheHomeAndTheTvRail)
{
    startWithPlaylist();
    sources->stop();
    app->click(QStringLiteral("desktop-header:settings"));
    app->click(QStringLiteral("settings-menu:sources"));
    app->waitUntil(
        QStringLiteral("the source is listed"), [&] { return !app->items(QStringLiteral("source-row:")).isEmpty(); },
        60s);
    app->click(app->items(QStringLiteral("source-row:")).first().name());
    app->click(QStringLiteral("source-detail:sync"));
    app->waitShown(QStringLiteral("source-detail:error-banner"), 90s);
    app->screenshot(QStringLiteral("sync-failed"));
    app->click(QStringLiteral("desktop-header:home"));
    app->waitShown(QStringLiteral("home:source_issue"), 60s);
    app->waitSettled(QStringLiteral("route:home"));
    app->screenshot(QStringLiteral("home-desktop-issue"));
    app->waitText(QStringLiteral("Ma liste · Can't be reached"));
    app->clickText(QStringLiteral("Check"));
    app->waitUntil(QStringLiteral("Check opens the source"),
                   [&] { return app->item(QStringLiteral("source-detail:header")).shown(); });
    app->screenshot(QStringLiteral("check-opened"));
    app->quit();

    startOn(*app, QStringLiteral("tv"));
    app->waitShown(QStringLiteral("rail:source-issue"), 60s);
    // Into the rail by Left, then down its entries to the source's.
    QElapsedTimer still;
    app->waitUntil(QStringLiteral("the keys reach the rail's source entry"), [&] {
        const QString focused = app->focus().name();
        if (focused == QLatin1String("rail:source-issue"))
            return true;
        if (still.isValid() && still.elapsed() < 500)
            return false;
        app->key(focused.startsWith(QLatin1String("rail:")) ? QStringLiteral("Down") : QStringLiteral("Left"));
        still.start();
        return false;
    });
    app->waitSettled(QStringLiteral("tv-rail"));
    app->screenshot(QStringLiteral("tv-rail-issue"));
    app->key(QStringLiteral("Return"));
    app->waitUntil(QStringLiteral("OK opens the source"),
                   [&] { return app->item(QStringLiteral("source-detail:header")).shown(); });
    app->waitSettled(QStringLiteral("source-detail:header"));
    app->screenshot(QStringLiteral("tv-opened"));
    app->quit();

    // The phone's home says it under its hero, and a tap on Check opens the source too.
    startOn(*app, QStringLiteral("mobile"));
    app->waitShown(QStringLiteral("home:source_issue"), 60s);
    app->waitText(QStringLiteral("Ma liste · Can't be reached"));
    app->waitSettled(QStringLiteral("route:home"));
    app->screenshot(QStringLiteral("home-mobile-issue"));
    app->clickText(QStringLiteral("Check"));
    app->waitUntil(QStringLiteral("Check opens the source on the phone"),
                   [&] { return app->item(QStringLiteral("source-detail:header")).shown(); });
    app->quit();
}

// A signed-in user with a playlist of films and an add-on: the home of each surface shows them, a
// film's card plays it, one left part-way comes back under "Continue watching" and resumes from
// there, a card of the add-on's catalogue opens its title, a star on the hero or on a title's page
// (on each surface) makes a card of the favourites row that opens the title and plays it, and with
// every server stopped the home still shows the user's rows under the offline message.
TEST_F(EndToEnd, TheHomesShowTheUsersFilmsOneLeftPartWayResumesAndOfflineTheRowsStay)
{
    LocalAccountServer account;
    ASSERT_TRUE(account.start());
    const QString email = QStringLiteral("ana@ostrel.local");
    const QString password = QStringLiteral("Lantern-tide 42");
    ASSERT_TRUE(account.registerAccount(email, password));
    std::optional<LocalSourceServer> addon(std::in_place);
    ASSERT_TRUE(addon->start(QStringLiteral(OSTREL_SCREENSHOT_DIR "/../e2e-source-media")));

    // Signed in by e-mail on the landing page.
    app->start();
    signIn(*app, email, password, QStringLiteral("signing-in"));
    // The profile, when asked, then the home without a source, whose message leads to adding one.
    QElapsedTimer pickerSeen;
    app->waitUntil(
        QStringLiteral("the home comes after the profile"),
        [&] {
            if (app->item(QStringLiteral("route:home")).shown() ||
                app->item(QStringLiteral("route:onboarding-sources")).shown())
                return true;
            if (app->item(QStringLiteral("legal:accept")).shown())
                app->click(QStringLiteral("legal:accept"));
            // The one profile may open by itself: it is picked only when the picker stays.
            const QList<E2eItem> profiles = app->items(QStringLiteral("profile-tile:"));
            const bool picking = !profiles.isEmpty() && profiles.first().shown();
            if (picking && !pickerSeen.isValid())
                pickerSeen.start();
            if (picking && pickerSeen.elapsed() > 3000) {
                app->clickAt(profiles.first().rect().center());
                pickerSeen.invalidate();
            }
            return false;
        },
        60s);
    app->screenshot(QStringLiteral("signed-in"));
    if (app->item(QStringLiteral("route:onboarding-sources")).shown())
        app->click(QStringLiteral("onboarding-sources:add"));
    else
        app->clickText(QStringLiteral("Set up my sources"));
    app->click(QStringLiteral("source-type:m3u"));
    app->click(QStringLiteral("m3u:name"));
    app->type(QStringLiteral("Mes films"));
    app->click(QStringLiteral("m3u:url"));
    app->type(sources->filmsUrl());
    app->click(QStringLiteral("source-form:submit"));
    app->waitShown(QStringLiteral("add-result:outcome"), 90s);
    app->screenshot(QStringLiteral("films-added"));
    app->click(QStringLiteral("add-result:explore"));
    if (!app->item(QStringLiteral("route:home")).shown())
        app->click(QStringLiteral("desktop-header:home"));
    app->waitShown(QStringLiteral("home:row:local-movies"), 60s);
    // The add-on by its address, from the settings' sources.
    app->click(QStringLiteral("desktop-header:settings"));
    app->click(QStringLiteral("settings-menu:sources"));
    app->click(QStringLiteral("sources:add"));
    app->click(QStringLiteral("source-type:stremio"));
    app->click(QStringLiteral("addon:url"));
    app->type(addon->addon);
    app->click(QStringLiteral("source-form:submit"));
    // The new add-on's own page, by its manifest's name.
    app->waitText(QStringLiteral("Ostrel local add-on"));
    app->click(QStringLiteral("desktop-header:home"));
    app->waitShown(QStringLiteral("home:row:local-movies"), 60s);
    app->waitSettled(QStringLiteral("route:home"));
    app->screenshot(QStringLiteral("home-desktop-films"));

    const auto shownCards = [&](const QString& prefix) {
        QList<E2eItem> cards = app->items(prefix);
        cards.erase(std::remove_if(cards.begin(), cards.end(), [](const E2eItem& card) { return !card.shown(); }),
                    cards.end());
        return cards;
    };
    // Down the page by the wheel to the row of the user's films.
    const auto onScreen = [&](const QString& prefix) {
        const QList<E2eItem> cards = shownCards(prefix);
        const double height = app->window().value(QStringLiteral("screenHeight")).toDouble();
        return !cards.isEmpty() && cards.first().rect().top() >= 0 && cards.first().rect().bottom() < height;
    };
    // The wheel turned towards a row's cards until they are on screen.
    const auto scrollTo = [&](const QString& prefix) {
        for (int i = 0; i < 30 && !onScreen(prefix); ++i) {
            const QList<E2eItem> cards = shownCards(prefix);
            app->wheel(QStringLiteral("home:scroll"), !cards.isEmpty() && cards.first().rect().top() < 0 ? -3 : 3);
        }
    };
    // A title is a card of several rows: the shown cards of `prefix` inside a row named `row`…
    const auto cardsIn = [&](const QString& row, const QString& prefix) {
        const QList<E2eItem> rows = app->items(row);
        QList<E2eItem> cards = shownCards(prefix);
        cards.erase(std::remove_if(cards.begin(), cards.end(),
                                   [&](const E2eItem& card) {
                                       return std::none_of(rows.begin(), rows.end(), [&](const E2eItem& r) {
                                           return r.rect().contains(card.rect().center());
                                       });
                                   }),
                    cards.end());
        return cards;
    };
    // …brought on screen by the wheel.
    const auto scrollToCard = [&](const std::function<QList<E2eItem>()>& cards) {
        const double height = app->window().value(QStringLiteral("screenHeight")).toDouble();
        for (int i = 0; i < 30; ++i) {
            const QList<E2eItem> now = cards();
            if (!now.isEmpty() && now.first().rect().top() >= 0 && now.first().rect().bottom() < height)
                break;
            app->wheel(QStringLiteral("home:scroll"), !now.isEmpty() && now.first().rect().top() < 0 ? -3 : 3);
        }
        app->waitSettled(QStringLiteral("route:home"));
        // The wheel's scroll is smoothed and may still run on a slow machine: a press on a page
        // that moves stops it instead of opening the card.
        E2eItem last;
        app->waitUntil(QStringLiteral("the card to open at rest"), [&] {
            const E2eItem now = cards().value(0);
            const bool rest = now.shown() && last.shown() && now.rect() == last.rect();
            last = now;
            return rest;
        });
        return last;
    };
    // The catalogue's number of a card's title: the add-on names its titles "tt80" and the
    // number, the favourites row by the number.
    const auto titleNumber = [](const QString& card) {
        return QRegularExpression(QStringLiteral("(\\d{4})$")).match(card).captured(1);
    };
    const auto favoriteNumbers = [&](const QString& cards) {
        QStringList numbers;
        for (const E2eItem& card : cardsIn(QStringLiteral("home:row:favorites"), cards))
            numbers.append(titleNumber(card.name()));
        return numbers;
    };
    // The add-on's catalogue is a rail of the home (its titles are the catalogue's, "tt80…"); a
    // card opens its title's page. A surface that stars one there takes one not yet a favourite.
    const QString addonCards = QStringLiteral("home-card:tt80");
    const auto notFavorite = [&] {
        const QStringList favorites = favoriteNumbers(QStringLiteral("home-card:"));
        QList<E2eItem> cards = cardsIn(QStringLiteral("home:row:addon:"), addonCards);
        cards.erase(std::remove_if(cards.begin(), cards.end(),
                                   [&](const E2eItem& card) { return favorites.contains(titleNumber(card.name())); }),
                    cards.end());
        return cards;
    };
    const auto openAddonCard = [&](const QString& surface) {
        app->waitUntil(
            QStringLiteral("the add-on's catalogue rail shows"), [&] { return !notFavorite().isEmpty(); }, 60s);
        const E2eItem card = scrollToCard(notFavorite);
        app->screenshot(QStringLiteral("addon-rail-%1").arg(surface));
        app->clickAt(card.rect().center());
        app->waitShown(QStringLiteral("route:details"), 60s);
        app->waitSettled(QStringLiteral("route:details"));
        app->screenshot(QStringLiteral("addon-opened-%1").arg(surface));
        return titleNumber(card.name());
    };
    // The title numbered `number` (any, when empty) is a card of the favourites row, which opens
    // its page.
    const auto openFavorite = [&](const QString& surface, const QString& number) {
        const auto favorite = [&] {
            QList<E2eItem> cards = cardsIn(QStringLiteral("home:row:favorites"), QStringLiteral("home-card:"));
            cards.erase(std::remove_if(cards.begin(), cards.end(),
                                       [&](const E2eItem& card) {
                                           return !number.isEmpty() && titleNumber(card.name()) != number;
                                       }),
                        cards.end());
            return cards;
        };
        app->waitUntil(
            QStringLiteral("the favourites row shows the starred title"), [&] { return !favorite().isEmpty(); }, 30s);
        scrollToCard(favorite);
        app->screenshot(QStringLiteral("favorites-%1").arg(surface));
        // The rows may still move as the home comes back: the card is tapped once it stands
        // still, again if the page did not open.
        QRectF last;
        QElapsedTimer tapped;
        app->waitUntil(QStringLiteral("the favourite's card opens its page"), [&] {
            if (app->item(QStringLiteral("route:details")).shown())
                return true;
            const QList<E2eItem> cards = favorite();
            const QRectF now = cards.isEmpty() ? QRectF() : cards.first().rect();
            if (!now.isEmpty() && now == last && (!tapped.isValid() || tapped.elapsed() > 3000)) {
                app->clickAt(now.center());
                tapped.start();
            }
            last = now;
            return false;
        });
        app->waitSettled(QStringLiteral("detail:cast"), 30s);
        app->screenshot(QStringLiteral("favorite-opened-%1").arg(surface));
        // Its Play plays the title, from the add-on's stream.
        app->click(QStringLiteral("detail:play"));
        app->waitShown(QStringLiteral("player:view"), 60s);
        app->waitUntil(
            QStringLiteral("the favourite plays"),
            [&] { return playedSeconds(app->item(QStringLiteral("player:overlay-time")).text()) >= 2; }, 60s);
        app->screenshot(QStringLiteral("favorite-plays-%1").arg(surface));
    };
    openAddonCard(QStringLiteral("desktop"));
    app->click(QStringLiteral("desktop-detail:back"));
    app->waitShown(QStringLiteral("route:home"), 30s);
    app->waitSettled(QStringLiteral("route:home"));
    scrollTo(QStringLiteral("home-card:local:"));
    app->screenshot(QStringLiteral("home-desktop-own-row"));
    // A film's card plays it at once; left after a dozen seconds, it is to be continued.
    const QList<E2eItem> films = shownCards(QStringLiteral("home-card:local:"));
    ASSERT_FALSE(films.isEmpty());
    app->click(films.first().name());
    app->waitShown(QStringLiteral("player:view"), 60s);
    app->waitUntil(
        QStringLiteral("the film plays past 12 s"),
        [&] { return playedSeconds(app->item(QStringLiteral("player:overlay-time")).text()) >= 12; }, 60s);
    app->screenshot(QStringLiteral("playing-desktop"));
    const auto leavePlayer = [&] {
        app->waitUntil(
            QStringLiteral("Back leaves the player"),
            [&] {
                if (!app->item(QStringLiteral("player:view")).shown())
                    return true;
                app->key(QStringLiteral("Escape"));
                return false;
            },
            30s);
        app->waitShown(QStringLiteral("route:home"), 30s);
    };
    leavePlayer();
    app->waitShown(QStringLiteral("home:row:continue"), 30s);
    for (int i = 0; i < 20 && !onScreen(QStringLiteral("continue:")); ++i)
        app->wheel(QStringLiteral("home:scroll"), -3);
    app->waitSettled(QStringLiteral("route:home"));
    app->screenshot(QStringLiteral("continue-desktop"));
    // A star on the hero's title makes the favourites row, which every surface then shows.
    // Up until the hero's buttons are clear of the top bar.
    for (int i = 0; i < 20 && app->item(QStringLiteral("desktop-hero:my-list")).rect().top() < 120; ++i)
        app->wheel(QStringLiteral("home:scroll"), -3);
    // A click in the moment the hero changes title is held back: it is made again then.
    QElapsedTimer starred;
    app->waitUntil(QStringLiteral("the hero's title is a favourite"), [&] {
        if (app->item(QStringLiteral("desktop-hero:my-list")).text() == QLatin1String("Remove favorite"))
            return true;
        if (!starred.isValid() || starred.elapsed() > 3000) {
            app->click(QStringLiteral("desktop-hero:my-list"));
            starred.start();
        }
        return false;
    });
    app->waitShown(QStringLiteral("home:row:favorites"), 30s);
    app->waitSettled(QStringLiteral("route:home"));
    app->screenshot(QStringLiteral("favorite-desktop"));
    // A star on a title's own page makes a card of the row too, which opens the page and plays.
    const QString starredOnPage = openAddonCard(QStringLiteral("desktop"));
    app->waitSettled(QStringLiteral("detail:favorite"));
    app->click(QStringLiteral("detail:favorite"));
    app->screenshot(QStringLiteral("starred-page-desktop"));
    app->click(QStringLiteral("desktop-detail:back"));
    app->waitShown(QStringLiteral("route:home"), 30s);
    openFavorite(QStringLiteral("desktop"), starredOnPage);
    app->quit();

    // The phone's and the TV's homes show both rows; the continue card resumes past where it was left.
    const std::pair<const char*, const char*> surfaces[] = {{"mobile", "mobile-hero"}, {"tv", "tv-home"}};
    for (const auto& [surface, home] : surfaces) {
        SCOPED_TRACE(surface);
        const QString name = QString::fromLatin1(surface);
        startOn(*app, name);
        app->waitShown(QString::fromLatin1(home), 60s);
        app->waitShown(QStringLiteral("home:row:continue"), 60s);
        app->waitShown(QStringLiteral("home:row:local-movies"), 60s);
        app->waitShown(QStringLiteral("home:row:favorites"), 60s);
        app->waitSettled(QStringLiteral("route:home"));
        app->screenshot(QStringLiteral("home-%1").arg(name));
        const QStringList favoritesAtStart =
            favoriteNumbers(name == QLatin1String("tv") ? QStringLiteral("tv-card:") : QStringLiteral("home-card:"));
        EXPECT_FALSE(favoritesAtStart.isEmpty());
        if (name == QLatin1String("tv")) {
            // By the remote: the card to continue has the keys at the start; from the hero Down
            // reaches it, from a lower row Up.
            const auto focused = [&] { return app->focus().name(); };
            // The same film is a card of other rows too: the focused card must be in the continue row.
            const auto onContinue = [&] {
                const QList<E2eItem> continued = app->items(QStringLiteral("continue:"));
                const E2eItem focus = app->focus();
                const QStringList above = focus.json.value(QStringLiteral("above")).toVariant().toStringList();
                return !continued.isEmpty() && focus.name().startsWith(QLatin1String("tv-card:")) &&
                       focus.name().endsWith(continued.first().name().mid(int(qstrlen("continue:")))) &&
                       above.contains(QStringLiteral("home:row:continue"));
            };
            // The rows may be made again as the account's session comes back, taking the keys
            // elsewhere: OK is pressed on the card to continue until the player shows.
            QString last;
            QElapsedTimer still;
            QElapsedTimer pressed;
            app->waitUntil(
                QStringLiteral("the card to continue has the keys and OK plays it"),
                [&] {
                    if (app->item(QStringLiteral("player:view")).shown())
                        return true;
                    if (pressed.isValid() && pressed.elapsed() < 3000)
                        return false;
                    if (onContinue()) {
                        if (!pressed.isValid())
                            app->screenshot(QStringLiteral("tv-continue-focused"));
                        app->key(QStringLiteral("Return"));
                        pressed.start();
                        return false;
                    }
                    const QString now = focused();
                    if (now != last || !still.isValid()) {
                        last = now;
                        still.start();
                    } else if (still.elapsed() > 1000) {
                        if (now.startsWith(QLatin1String("hero:")))
                            app->key(QStringLiteral("Down"));
                        else if (now.startsWith(QLatin1String("tv-card:")))
                            app->key(QStringLiteral("Up"));
                        still.invalidate();
                    }
                    return false;
                },
                90s);
        } else {
            const QList<E2eItem> continued = shownCards(QStringLiteral("continue:"));
            ASSERT_FALSE(continued.isEmpty());
            app->click(continued.first().name());
        }
        app->waitShown(QStringLiteral("player:view"), 60s);
        // The TV's controls stay hidden while it plays, so only the phone's time line is read.
        if (name != QLatin1String("tv"))
            app->waitUntil(
                QStringLiteral("the film resumes where it was left"),
                [&] { return playedSeconds(app->item(QStringLiteral("player:overlay-time")).text()) >= 10; }, 30s);
        else
            app->waitSettled(QStringLiteral("player:view"));
        app->screenshot(QStringLiteral("resumed-%1").arg(name));
        leavePlayer();
        if (name == QLatin1String("tv")) {
            // Down the rows by the remote to the add-on's catalogue; OK opens the focused title.
            const auto inAddonRail = [&] {
                const QStringList above = app->focus().json.value(QStringLiteral("above")).toVariant().toStringList();
                return std::any_of(above.begin(), above.end(),
                                   [](const QString& n) { return n.startsWith(QLatin1String("home:row:addon:")); });
            };
            QString last;
            QElapsedTimer still;
            app->waitUntil(
                QStringLiteral("Down reaches the add-on's catalogue"),
                [&] {
                    if (inAddonRail())
                        return true;
                    const QString now = app->focus().name();
                    if (now != last || !still.isValid()) {
                        last = now;
                        still.start();
                    } else if (still.elapsed() > 700) {
                        app->key(QStringLiteral("Down"));
                        still.invalidate();
                    }
                    return false;
                },
                60s);
            // Along the rail to a title not yet a favourite.
            const QStringList& favorites = favoritesAtStart;
            const auto focusedNumber = [&] { return titleNumber(app->focus().name()); };
            for (int i = 0; i < 6 && favorites.contains(focusedNumber()); ++i) {
                const QString before = app->focus().name();
                app->key(QStringLiteral("Right"));
                app->waitUntil(QStringLiteral("Right moves along the add-on's rail"),
                               [&] { return app->focus().name() != before; });
            }
            const QString number = focusedNumber();
            ASSERT_FALSE(favorites.contains(number));
            app->waitSettled(QStringLiteral("route:home"));
            app->screenshot(QStringLiteral("addon-rail-tv"));
            app->key(QStringLiteral("Return"));
            app->waitShown(QStringLiteral("route:details"), 60s);
            app->waitUntil(QStringLiteral("the title's Play has the focus"),
                           [&] { return app->focus().name() == QLatin1String("detail:play"); });
            app->waitSettled(QStringLiteral("detail:play"));
            app->screenshot(QStringLiteral("addon-opened-tv"));
            // OK on the page's star, Back home, and by the remote to the title's card in the
            // favourites row, whose OK opens the page again.
            const QString add = QStringLiteral("Add to favorites");
            app->pressUntilFocused(QStringLiteral("Right"), QStringLiteral("detail:favorite"));
            EXPECT_EQ(app->item(QStringLiteral("detail:favorite")).text(), add);
            app->key(QStringLiteral("Return"));
            app->waitUntil(QStringLiteral("the star is set"), [&] {
                return app->item(QStringLiteral("detail:favorite")).text() == QLatin1String("Remove favorite");
            });
            app->screenshot(QStringLiteral("starred-page-tv"));
            app->key(QStringLiteral("Escape"));
            app->waitShown(QStringLiteral("route:home"), 30s);
            const auto starredCard = [&] {
                QList<E2eItem> cards = cardsIn(QStringLiteral("home:row:favorites"), QStringLiteral("tv-card:"));
                cards.erase(std::remove_if(cards.begin(), cards.end(),
                                           [&](const E2eItem& card) { return titleNumber(card.name()) != number; }),
                            cards.end());
                return cards;
            };
            const auto inFavorites = [&] {
                const E2eItem focus = app->focus();
                return titleNumber(focus.name()) == number && focus.json.value(QStringLiteral("above"))
                                                                  .toVariant()
                                                                  .toStringList()
                                                                  .contains(QStringLiteral("home:row:favorites"));
            };
            // Up towards the row (the add-on's rails come last), then along it, as the card lies
            // from the focus.
            for (int i = 0; i < 16 && !inFavorites(); ++i) {
                const QList<E2eItem> target = starredCard();
                const E2eItem focus = app->focus();
                const QPointF to = target.isEmpty() ? QPointF(0, -1) : target.first().rect().center();
                const QRectF at = focus.rect();
                const QString press = to.y() < at.top()      ? QStringLiteral("Up")
                                      : to.y() > at.bottom() ? QStringLiteral("Down")
                                      : to.x() < at.left()   ? QStringLiteral("Left")
                                                             : QStringLiteral("Right");
                app->key(press);
                app->waitUntil(QStringLiteral("the focus moves towards the starred card"),
                               [&] { return app->focus().name() != focus.name() || app->focus().rect() != at; });
            }
            app->waitUntil(QStringLiteral("the starred card has the keys"), inFavorites);
            app->waitSettled(QStringLiteral("route:home"));
            app->screenshot(QStringLiteral("starred-tv"));
            app->key(QStringLiteral("Return"));
            app->waitShown(QStringLiteral("route:details"), 60s);
            app->waitUntil(QStringLiteral("the starred title's Play has the focus"),
                           [&] { return app->focus().name() == QLatin1String("detail:play"); });
            EXPECT_EQ(app->item(QStringLiteral("detail:favorite")).text(), QStringLiteral("Remove favorite"));
            app->waitSettled(QStringLiteral("detail:cast"), 30s);
            app->screenshot(QStringLiteral("starred-opened-tv"));
            // OK on Play plays it; the player's time shows once Down has brought its controls.
            app->key(QStringLiteral("Return"));
            app->waitShown(QStringLiteral("player:view"), 60s);
            app->waitUntil(
                QStringLiteral("the favourite plays on TV"),
                [&] {
                    const E2eItem time = app->item(QStringLiteral("player:time"));
                    if (!time.shown())
                        app->key(QStringLiteral("Down"));
                    return time.shown() && playedSeconds(time.text()) >= 2;
                },
                60s);
            app->screenshot(QStringLiteral("favorite-plays-tv"));
        } else {
            // Starred on its page, the title is a card of the favourites row once home.
            const QString number = openAddonCard(name);
            app->waitSettled(QStringLiteral("detail:favorite-mobile"));
            app->click(QStringLiteral("detail:favorite-mobile"));
            app->screenshot(QStringLiteral("starred-page-mobile"));
            app->click(QStringLiteral("mobile-detail:back"));
            app->waitShown(QStringLiteral("route:home"), 30s);
            openFavorite(name, number);
        }
        app->quit();
    }

    // Every server stopped: each surface's home keeps the user's rows and says it is offline.
    sources->stop();
    addon.reset();
    account.stop();
    const std::pair<const char*, const char*> offline[] = {
        {"desktop", "home:offline"}, {"mobile", "home:offline"}, {"tv", "rail:offline"}};
    for (const auto& [surface, banner] : offline) {
        SCOPED_TRACE(surface);
        const QString name = QString::fromLatin1(surface);
        startOn(*app, name);
        app->waitShown(QStringLiteral("home:row:local-movies"), 60s);
        app->waitShown(QString::fromLatin1(banner), 60s);
        EXPECT_TRUE(app->item(QStringLiteral("home:row:continue")).shown());
        EXPECT_TRUE(app->item(QStringLiteral("home:row:favorites")).shown());
        app->waitSettled(QStringLiteral("route:home"));
        app->screenshot(QStringLiteral("offline-%1").arg(name));
        // On TV the rail's offline sign says it in words once the rail opens.
        if (name == QLatin1String("tv")) {
            app->pressUntilFocused(QStringLiteral("Left"), QStringLiteral("rail:home"));
            app->waitText(QStringLiteral("Offline. Trying again shortly."));
            app->waitSettled(QStringLiteral("rail:offline"));
            app->screenshot(QStringLiteral("offline-tv-rail"));
        }
        app->quit();
    }
}

} // namespace
} // namespace ostrel::test
