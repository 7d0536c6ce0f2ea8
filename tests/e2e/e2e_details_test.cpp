// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Films and series: found, played, resumed, picked from a source, their episodes and marks.

#include "e2e_fixture.h"

namespace ostrel::test {
namespace {

// A phone's screen in logical pixels: the program's window fills it.
constexpr QSize kPhoneScreen(412, 915);

// The program started again as a phone, on an X server of the phone's size.
void startAsPhone(E2eApp& app, const E2eDisplay& phone)
{
    app.useDisplay(phone);
    startOn(app, QStringLiteral("mobile"));
    app.waitShown(QStringLiteral("mobile:search"), 60s);
}

// Leaves the player as a phone user does: a tap on the picture brings its controls, a tap on
// "Back" closes it.
void leavePlayerByTap(E2eApp& app)
{
    QElapsedTimer tapped;
    app.waitUntil(QStringLiteral("the player's Back shows"), [&] {
        if (app.item(QStringLiteral("player:layer:desktop-back")).shown())
            return true;
        if (!tapped.isValid() || tapped.elapsed() > 1500) {
            app.clickAt(app.item(QStringLiteral("player:view")).rect().center());
            tapped.start();
        }
        return false;
    });
    // Clear of the window's own buttons: a tap there would close the program.
    const QRectF back = app.waitSettled(QStringLiteral("player:layer:desktop-back")).rect();
    for (const E2eItem& button : app.items(QStringLiteral("window:")))
        EXPECT_FALSE(button.name() != QLatin1String("window:title-strip") && back.intersects(button.rect()))
            << button.name().toStdString();
    app.clickAt(back.center());
    app.waitGone(QStringLiteral("player:view"), 30s);
}

// Swipes the page up until `name` is whole on the screen.
void swipeUntilShown(E2eApp& app, const QString& name)
{
    const QRectF screen(0, 0, kPhoneScreen.width(), kPhoneScreen.height());
    for (int i = 0; i < 8 && !screen.contains(app.item(name).rect()); ++i)
        app.drag(QPointF(screen.width() / 2, screen.height() * 0.7),
                 QPointF(screen.width() / 2, screen.height() * 0.3));
    app.waitSettled(name);
    EXPECT_TRUE(screen.contains(app.item(name).rect())) << name.toStdString();
}

// Waits for each of a title page's `parts` to show: they come in one after the other.
void waitPageParts(E2eApp& app, std::initializer_list<const char*> parts)
{
    for (const char* part : parts)
        app.waitShown(QString::fromLatin1(part), 30s);
}

// The time the player shows once it plays, in seconds.
int waitPlaying(E2eApp& app, int atLeast)
{
    app.waitShown(QStringLiteral("route:player"), 60s);
    int seconds = -1;
    app.waitUntil(
        QStringLiteral("the player plays past %1 s").arg(atLeast),
        [&] {
            seconds = playedSeconds(app.item(QStringLiteral("player:overlay-time")).text());
            return seconds >= atLeast;
        },
        60s);
    // The time moves on: the picture plays, not only the place it opened at.
    const int from = seconds;
    app.waitUntil(
        QStringLiteral("the time moves on from %1 s").arg(from),
        [&] {
            seconds = playedSeconds(app.item(QStringLiteral("player:overlay-time")).text());
            return seconds > from;
        },
        30s);
    return seconds;
}

// Started on TV and, by the remote only, from the home through the rail's Search: `word` typed
// on the page's keyboard, then the result whose name ends with `id` opened by OK. A `homeRow`
// given is waited for on the home first.
void openFoundOnTv(E2eApp& app, const QString& word, const QString& id, const QString& homeRow = {})
{
    startOn(app, QStringLiteral("tv"));
    app.waitShown(QStringLiteral("tv-home"), 60s);
    if (!homeRow.isEmpty()) {
        app.waitShown(homeRow, 60s);
        app.screenshot(QStringLiteral("tv-home"));
    }
    app.waitUntil(QStringLiteral("the home has the focus"), [&] { return !app.focus().name().isEmpty(); });
    app.pressUntilFocused(QStringLiteral("Left"), QStringLiteral("rail:home"));
    app.pressUntilFocused(QStringLiteral("Down"), QStringLiteral("rail:search"));
    app.key(QStringLiteral("Return"));
    app.waitShown(QStringLiteral("tv-search-page"));
    // The keyboard's six columns of A to Z then 0 to 9, walked key by key.
    const QString keys = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    const auto at = [&] {
        const QString name = app.focus().name();
        return name.startsWith(QStringLiteral("kb:")) && name.size() == 4 ? int(keys.indexOf(name.at(3))) : -1;
    };
    app.waitUntil(QStringLiteral("the keyboard has the focus"), [&] { return at() >= 0; });
    for (const QChar letter : word.toUpper()) {
        const int want = int(keys.indexOf(letter));
        for (int i = 0; i < 12 && at() != want; ++i) {
            const int now = at();
            app.key(now / 6 < want / 6   ? QStringLiteral("Down")
                    : now / 6 > want / 6 ? QStringLiteral("Up")
                    : now % 6 < want % 6 ? QStringLiteral("Right")
                                         : QStringLiteral("Left"));
            app.waitUntil(QStringLiteral("the keyboard's focus moves"), [&] { return at() != now; });
        }
        app.waitUntil(QStringLiteral("key %1 has the focus").arg(letter), [&] { return at() == want; });
        app.key(QStringLiteral("Return"));
    }
    QString card;
    app.waitUntil(
        QStringLiteral("the title is found"),
        [&] {
            for (const E2eItem& item : app.items(QStringLiteral("search:")))
                if (item.name().endsWith(id) && !item.name().startsWith(QStringLiteral("search:badge:")))
                    card = item.name();
            return !card.isEmpty();
        },
        60s);
    app.screenshot(QStringLiteral("tv-search"));
    // Right into the results, then Down to the title's row (films, then series).
    for (int i = 0; i < 10 && app.focus().name() != card; ++i) {
        const QString before = app.focus().name();
        app.key(before.startsWith(QStringLiteral("kb")) ? QStringLiteral("Right") : QStringLiteral("Down"));
        app.waitUntil(QStringLiteral("the focus moves towards the title"),
                      [&] { return app.focus().name() != before; });
    }
    app.waitUntil(QStringLiteral("the title has the focus"), [&] { return app.focus().name() == card; });
    app.key(QStringLiteral("Return"));
}

// Seconds played on the TV player, whose time shows once Down has revealed its controls.
int playedOnTv(E2eApp& app)
{
    const E2eItem time = app.item(QStringLiteral("player:time"));
    if (!time.shown()) {
        app.key(QStringLiteral("Down"));
        return -1;
    }
    return playedSeconds(time.text());
}

// Back until the player is left (a first one may only hide its controls), on `page`.
void leaveTvPlayer(E2eApp& app, const QString& page)
{
    for (int i = 0; i < 4 && app.item(QStringLiteral("player:view")).found(); ++i) {
        app.key(QStringLiteral("Escape"));
        QElapsedTimer wait;
        wait.start();
        while (app.item(QStringLiteral("player:view")).found() && wait.elapsed() < 1500)
            QThread::msleep(100);
    }
    app.waitGone(QStringLiteral("player:view"), 30s);
    app.waitShown(page, 60s);
}

// A film two panels offer, found by search by a signed-up viewer: Play plays it, a stop
// part-way leaves "Resume" on its page and a press on it goes on from there, and "Where to
// watch" lists its streams of the two sources and plays the one picked; on the desktop, then on
// TV by the remote and on a phone by taps.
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
    waitPageParts(*app, {"detail:backdrop", "detail:logo", "desktop-detail:meta", "detail:overview", "detail:cast",
                         "detail:more-like-this"});
    app->screenshot(QStringLiteral("film"));
    // Cast and "More like this" below the fold, then back up to Play.
    app->wheel(QStringLiteral("route:details"), 5);
    app->waitSettled(QStringLiteral("detail:more-like-this"));
    app->screenshot(QStringLiteral("film-below"));
    app->wheel(QStringLiteral("route:details"), -10);
    app->waitSettled(QStringLiteral("detail:play"));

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
    // Left for the home, then found again by search: the page opened afresh offers "Resume".
    app->click(QStringLiteral("desktop-detail:back"));
    app->waitGone(QStringLiteral("route:details"), 30s);
    app->waitSettled(QStringLiteral("desktop-hero"));
    openSuggested(*app, QStringLiteral("Golden Tideline"), QStringLiteral("9101"));
    app->waitShown(QStringLiteral("route:details"), 60s);
    app->waitUntil(
        QStringLiteral("the page opened again offers Resume"),
        [&] { return app->item(QStringLiteral("detail:play")).text() == QStringLiteral("Resume"); }, 60s);
    app->waitSettled(QStringLiteral("detail:play"));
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
    // The best ranked stream stands apart from the others.
    EXPECT_EQ(app->item(QStringLiteral("detail:where-to-watch-heading:recommended")).text(),
              QStringLiteral("Recommended"));
    EXPECT_EQ(app->item(QStringLiteral("detail:where-to-watch-heading:others")).text(),
              QStringLiteral("Other sources"));
    app->click(QStringLiteral("detail:source:1"));
    app->waitShown(QStringLiteral("route:player"), 60s);
    app->waitUntil(
        QStringLiteral("the stream picked plays"),
        [&] { return playedSeconds(app->item(QStringLiteral("player:overlay-time")).text()) >= 2; }, 60s);
    app->screenshot(QStringLiteral("picked-plays"));
    app->quit();

    // On TV by the remote: the page found by search resumes where the last look stopped.
    openFoundOnTv(*app, QStringLiteral("golden"), QStringLiteral("9101"));
    app->waitShown(QStringLiteral("route:details"), 60s);
    const auto focused = [&] { return app->focus().name(); };
    app->waitUntil(QStringLiteral("Play has the focus"), [&] { return focused() == "detail:play"; });
    app->waitUntil(
        QStringLiteral("the TV page offers Resume"),
        [&] { return app->item(QStringLiteral("detail:play")).text() == QStringLiteral("Resume"); }, 60s);
    app->waitSettled(QStringLiteral("detail:play"));
    // The film's picture is drawn by the shell's backdrop layer behind the page.
    app->waitUntil(QStringLiteral("the shell draws the film's backdrop"), [&] {
        for (const E2eItem& drawn : app->items(QStringLiteral("tv-shell:backdrop:")))
            if (!drawn.name().endsWith(QStringLiteral(":none")) && drawn.shown())
                return !app->item(QStringLiteral("detail:backdrop")).shown();
        return false;
    });
    waitPageParts(*app, {"detail:logo", "detail:meta", "detail:overview", "detail:cast", "detail:more-like-this"});
    app->screenshot(QStringLiteral("tv-film-resume"));
    // Cleared after the question, the page offers Play again.
    app->pressUntilFocused(QStringLiteral("Right"), QStringLiteral("detail:clearProgress"));
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("confirm-dialog"));
    app->pressUntilFocused(QStringLiteral("Right"), QStringLiteral("detail:clear-confirm"));
    app->screenshot(QStringLiteral("tv-clear-asked"));
    app->key(QStringLiteral("Return"));
    app->waitUntil(
        QStringLiteral("the cleared page offers Play"),
        [&] { return app->item(QStringLiteral("detail:play")).text() == QStringLiteral("Play"); }, 60s);
    app->pressUntilFocused(QStringLiteral("Left"), QStringLiteral("detail:play"));
    app->screenshot(QStringLiteral("tv-film"));
    // Played, stopped by Back, resumed by OK on "Resume".
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("route:player"), 60s);
    app->waitUntil(
        QStringLiteral("the film plays on TV for 16 s"), [&] { return playedOnTv(*app) >= 16; }, 60s);
    app->screenshot(QStringLiteral("tv-playing"));
    leaveTvPlayer(*app, QStringLiteral("route:details"));
    app->waitUntil(
        QStringLiteral("the TV page offers Resume again"),
        [&] { return app->item(QStringLiteral("detail:play")).text() == QStringLiteral("Resume"); }, 60s);
    app->waitUntil(QStringLiteral("Resume has the focus"), [&] { return focused() == "detail:play"; });
    app->screenshot(QStringLiteral("tv-resume"));
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("route:player"), 60s);
    app->waitUntil(
        QStringLiteral("the film goes on on TV where it stopped"), [&] { return playedOnTv(*app) >= 15; }, 30s);
    app->screenshot(QStringLiteral("tv-resumed"));
    leaveTvPlayer(*app, QStringLiteral("route:details"));

    // "Where to watch" by the remote: a row for each panel; Down and OK play the second.
    app->pressUntilFocused(QStringLiteral("Right"), QStringLiteral("detail:sources"));
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("tv-sources:page"));
    app->waitUntil(
        QStringLiteral("both panels are listed"), [&] { return app->items(QStringLiteral("tv-source:")).size() == 2; },
        60s);
    const QString firstRow = app->items(QStringLiteral("tv-source:")).first().name();
    const QString secondRow = app->items(QStringLiteral("tv-source:")).last().name();
    app->waitUntil(QStringLiteral("the first row has the focus"), [&] { return focused() == firstRow; });
    app->pressUntilFocused(QStringLiteral("Down"), secondRow);
    app->screenshot(QStringLiteral("tv-where-to-watch"));
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("route:player"), 60s);
    app->waitUntil(
        QStringLiteral("the stream picked on TV plays"), [&] { return playedOnTv(*app) >= 2; }, 60s);
    app->screenshot(QStringLiteral("tv-picked-plays"));
    app->quit();

    // The same film on a phone, by taps.
    E2eDisplay phone(root.path() + QStringLiteral("/phone"), kPhoneScreen);
    startAsPhone(*app, phone);
    // A tap on the home hero's poster opens its title: the poster flies to the page's own and,
    // with Back, home again.
    app->waitSettled(QStringLiteral("mobile-hero:image"), 60s);
    app->click(QStringLiteral("mobile-hero:image"));
    app->screenshot(QStringLiteral("phone-hero-flight"));
    app->waitUntil(
        QStringLiteral("the hero's title opens"),
        [&] {
            return app->item(QStringLiteral("route:details")).shown() ||
                   app->item(QStringLiteral("route:series")).shown();
        },
        60s);
    const auto landed = [&](const QString& picture) {
        return !app->item(QStringLiteral("shared-element-flight:picture")).shown() && app->item(picture).shown();
    };
    app->waitUntil(QStringLiteral("the picture lands on the page's poster"),
                   [&] { return landed(QStringLiteral("detail:poster")); });
    app->screenshot(QStringLiteral("phone-hero-opened"));
    app->click(QStringLiteral("mobile-detail:back"));
    app->waitUntil(QStringLiteral("the picture is back in the hero"),
                   [&] { return landed(QStringLiteral("mobile-hero:image")); });
    app->screenshot(QStringLiteral("phone-hero-back"));
    const auto openFilm = [&] {
        openSuggested(*app, QStringLiteral("Golden Tideline"), QStringLiteral("9101"), QStringLiteral("mobile:search"));
        app->waitShown(QStringLiteral("route:details"), 60s);
        app->waitUntil(
            QStringLiteral("the page offers Resume"),
            [&] { return app->item(QStringLiteral("detail:play")).text() == QStringLiteral("Resume"); }, 60s);
        app->waitSettled(QStringLiteral("detail:play"));
    };
    openFilm();
    for (const char* part : {"detail:backdrop", "detail:title", "detail:metadata-line", "detail:overview"})
        EXPECT_TRUE(app->item(QString::fromLatin1(part)).shown()) << part;
    app->screenshot(QStringLiteral("phone-film"));
    swipeUntilShown(*app, QStringLiteral("detail:cast"));
    swipeUntilShown(*app, QStringLiteral("detail:more-like-this"));
    app->screenshot(QStringLiteral("phone-film-below"));

    // "Resume" goes on from the desktop's place; a stop later is the new place, kept when the
    // page is opened again.
    app->drag(QPointF(206, 300), QPointF(206, 880));
    app->drag(QPointF(206, 300), QPointF(206, 880));
    app->click(QStringLiteral("detail:play"));
    const int resumed = waitPlaying(*app, 15);
    const int stopped = waitPlaying(*app, resumed + 6);
    app->screenshot(QStringLiteral("phone-playing"));
    leavePlayerByTap(*app);
    app->waitShown(QStringLiteral("route:details"), 60s);
    app->click(QStringLiteral("mobile-detail:back"));
    app->waitGone(QStringLiteral("route:details"), 30s);
    openFilm();
    app->screenshot(QStringLiteral("phone-resume"));
    app->click(QStringLiteral("detail:play"));
    waitPlaying(*app, stopped - 1);
    app->screenshot(QStringLiteral("phone-resumed"));
    leavePlayerByTap(*app);

    // "Where to watch" in the sheet, opened from the source line under Play, which names the
    // first stream's panel and counts both: the streams of both panels; the second plays.
    app->waitUntil(
        QStringLiteral("the source line counts both panels"),
        [&] { return app->item(QStringLiteral("detail:source-line")).shown(); }, 60s);
    app->click(QStringLiteral("detail:source-line"));
    app->waitShown(QStringLiteral("detail:source:1"), 60s);
    app->waitSettled(QStringLiteral("detail:where-to-watch-card"));
    app->screenshot(QStringLiteral("phone-where-to-watch"));
    EXPECT_EQ(app->items(QStringLiteral("detail:source:")).size(), 2);
    EXPECT_TRUE(app->item(QStringLiteral("detail:where-to-watch-heading:others")).shown());
    app->click(QStringLiteral("detail:source:1"));
    waitPlaying(*app, 2);
    app->screenshot(QStringLiteral("phone-picked-plays"));
    leavePlayerByTap(*app);

    // Starred on its page, the film is a card of the phone home's favourites, which opens it.
    app->waitShown(QStringLiteral("route:details"), 60s);
    app->waitSettled(QStringLiteral("detail:favorite-mobile"));
    app->click(QStringLiteral("detail:favorite-mobile"));
    app->click(QStringLiteral("mobile-detail:back"));
    app->waitGone(QStringLiteral("route:details"), 30s);
    const QString favorites = QStringLiteral("home:row:favorites");
    app->waitShown(favorites, 30s);
    swipeUntilShown(*app, favorites);
    app->screenshot(QStringLiteral("phone-favorites"));
    const auto favorite = [&] {
        const QRectF row = app->item(favorites).rect();
        for (const E2eItem& card : app->items(QStringLiteral("home-card:")))
            if (row.contains(card.rect().center()))
                return card;
        return E2eItem{};
    };
    ASSERT_TRUE(favorite().found());
    app->clickAt(favorite().rect().center());
    app->waitShown(QStringLiteral("route:details"), 60s);
    app->waitUntil(
        QStringLiteral("the favourite's page offers Resume"),
        [&] { return app->item(QStringLiteral("detail:play")).text() == QStringLiteral("Resume"); }, 60s);
    app->waitSettled(QStringLiteral("detail:play"));
    app->screenshot(QStringLiteral("phone-favorite-opened"));
    app->quit();
}

// A series of the panel: a season picked, an episode played, up-next starting the next one by
// itself, the season marked watched from an episode's options, and the progress cleared; on the
// desktop, then on TV by the remote and on a phone by taps.
TEST_F(EndToEnd, ASeriesSeasonIsPickedItsEpisodesPlayOnAndItsMarksAreSetAndCleared)
{
    LocalAccountServer account;
    ASSERT_TRUE(account.start());
    LocalSourceServer local;
    ASSERT_TRUE(local.start(QStringLiteral(OSTREL_SCREENSHOT_DIR "/../e2e-source-media")));
    signUpWithPanels(*app, {&local});
    // The panel's series make a row of the user's own on the home, down the page.
    const QString seriesRow = QStringLiteral("home:row:local-series");
    app->waitShown(seriesRow, 60s);
    const double screenHeight = app->window().value(QStringLiteral("screenHeight")).toDouble();
    int turns = 0;
    for (; turns < 20 && app->item(seriesRow).rect().bottom() > screenHeight; ++turns)
        app->wheel(QStringLiteral("home:scroll"), 3);
    app->waitSettled(seriesRow);
    EXPECT_LE(app->item(seriesRow).rect().bottom(), screenHeight);
    app->screenshot(QStringLiteral("home-series"));
    // Searched with the home scrolled down: the suggestion is chosen, not the card beneath it.
    EXPECT_GT(turns, 0);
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
    // Forward by "+10" to its last 30 s; the pointer brings the controls.
    for (int i = 0; i < 6 && !app->item(QStringLiteral("player:up-next")).shown(); ++i) {
        app->moveTo(app->item(QStringLiteral("player:view")).rect().center() + QPointF(i % 2 ? 8 : -8, 0));
        app->waitShown(QStringLiteral("player:overlay-forward"));
        app->click(QStringLiteral("player:overlay-forward"));
    }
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

    // On TV by the remote: found by search, a season picked, an episode played and sped on by
    // "+10", up-next starting the next, the season marked from the held OK's options, cleared.
    openFoundOnTv(*app, QStringLiteral("northern"), QStringLiteral("9202"), seriesRow);
    app->waitShown(QStringLiteral("route:series"), 60s);
    const auto focused = [&] { return app->focus().name(); };
    app->waitUntil(QStringLiteral("the series' Play has the focus"), [&] { return focused() == "series:play"; });
    app->waitSettled(QStringLiteral("series:play"));
    app->screenshot(QStringLiteral("tv-series"));
    for (int i = 0; i < 6 && !focused().startsWith(QStringLiteral("season:")); ++i) {
        const QString before = focused();
        app->key(QStringLiteral("Down"));
        app->waitUntil(QStringLiteral("Down moves towards the seasons"), [&] { return focused() != before; });
    }
    app->pressUntilFocused(QStringLiteral("Right"), QStringLiteral("season:2"));
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("episode:s2e1"), 60s);
    app->screenshot(QStringLiteral("tv-season-2"));
    app->pressUntilFocused(QStringLiteral("Left"), QStringLiteral("season:1"));
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("episode:s1e1"), 60s);
    app->pressUntilFocused(QStringLiteral("Down"), QStringLiteral("episode:s1e1"));
    app->waitSettled(QStringLiteral("episode:s1e1"));
    app->screenshot(QStringLiteral("tv-season-1"));
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("route:player"), 60s);
    app->waitUntil(
        QStringLiteral("the first episode plays on TV"), [&] { return playedOnTv(*app) >= 1; }, 60s);
    EXPECT_TRUE(app->item(QStringLiteral("player:headline-episode")).text().contains(QStringLiteral("E1")));
    // "+10" four times: near the end, where up-next comes.
    app->pressUntilFocused(QStringLiteral("Right"), QStringLiteral("player:forward"));
    for (int i = 0; i < 4; ++i)
        app->key(QStringLiteral("Return"));
    app->waitUntil(QStringLiteral("the episode is sped on"), [&] { return playedOnTv(*app) >= 40; });
    app->screenshot(QStringLiteral("tv-episode-1"));
    app->waitShown(QStringLiteral("player:up-next"), 90s);
    app->screenshot(QStringLiteral("tv-up-next"));
    app->waitUntil(
        QStringLiteral("up-next starts the second episode on TV"),
        [&] {
            playedOnTv(*app);
            return app->item(QStringLiteral("player:headline-episode")).text().contains(QStringLiteral("E2"));
        },
        60s);
    app->screenshot(QStringLiteral("tv-episode-2"));
    leaveTvPlayer(*app, QStringLiteral("route:series"));

    // OK held on the first episode: its options; "Mark the season as watched" marks every card.
    app->waitShown(QStringLiteral("episode:s1e1"), 60s);
    for (int i = 0; i < 6 && !focused().startsWith(QStringLiteral("episode:")); ++i) {
        const QString before = focused();
        app->key(QStringLiteral("Down"));
        app->waitUntil(QStringLiteral("Down moves towards the episodes"), [&] { return focused() != before; });
    }
    app->pressUntilFocused(QStringLiteral("Left"), QStringLiteral("episode:s1e1"));
    app->holdKey(QStringLiteral("Return"), QStringLiteral("episode-options"));
    app->pressUntilFocused(QStringLiteral("Down"), QStringLiteral("episode-option:seasonWatched"));
    app->screenshot(QStringLiteral("tv-episode-options"));
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("episode-watched:3"), 60s);
    EXPECT_FALSE(app->item(QStringLiteral("route:player")).shown());
    app->screenshot(QStringLiteral("tv-season-watched"));

    // Up to the action row, then "Clear progress": asked first, confirmed, every mark goes.
    for (int i = 0; i < 6 && !focused().startsWith(QStringLiteral("series:play")) &&
                    !focused().startsWith(QStringLiteral("detail:"));
         ++i) {
        const QString before = focused();
        app->key(QStringLiteral("Up"));
        app->waitUntil(QStringLiteral("Up moves towards the actions"), [&] { return focused() != before; });
    }
    app->pressUntilFocused(QStringLiteral("Right"), QStringLiteral("detail:clearProgress"));
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("detail:clear-dialog"));
    app->pressUntilFocused(QStringLiteral("Right"), QStringLiteral("detail:clear-confirm"));
    app->screenshot(QStringLiteral("tv-clear-asked"));
    app->key(QStringLiteral("Return"));
    app->waitGone(QStringLiteral("episode-watched:3"), 60s);
    app->screenshot(QStringLiteral("tv-cleared"));
    app->quit();

    // The same series on a phone, by taps.
    E2eDisplay phone(root.path() + QStringLiteral("/phone"), kPhoneScreen);
    startAsPhone(*app, phone);
    app->waitShown(seriesRow, 60s);
    app->screenshot(QStringLiteral("phone-home-series"));
    openSuggested(*app, QStringLiteral("Northern Lantern"), QStringLiteral("9202"), QStringLiteral("mobile:search"));
    app->waitShown(QStringLiteral("route:series"), 60s);
    app->waitSettled(QStringLiteral("series:play-mobile"), 60s);
    app->screenshot(QStringLiteral("phone-series"));
    swipeUntilShown(*app, QStringLiteral("season:2"));
    app->click(QStringLiteral("season:2"));
    app->waitShown(QStringLiteral("episode:s2e1"), 60s);
    app->click(QStringLiteral("season:1"));
    app->waitShown(QStringLiteral("episode:s1e1"), 60s);
    swipeUntilShown(*app, QStringLiteral("episode:s1e3"));
    // Back stays at the top, below the window's buttons, while the page scrolls under it.
    EXPECT_GE(app->item(QStringLiteral("mobile-detail:back")).rect().top(), 48);
    EXPECT_TRUE(app->item(QStringLiteral("mobile-detail:back")).shown());
    app->screenshot(QStringLiteral("phone-season-1"));

    // A tap on an episode lists its streams; the one picked plays, and near its end up-next
    // starts the next episode by itself.
    app->click(QStringLiteral("episode:s1e1"));
    app->waitShown(QStringLiteral("detail:source:0"), 60s);
    app->waitSettled(QStringLiteral("detail:where-to-watch-card"));
    app->screenshot(QStringLiteral("phone-episode-sources"));
    app->click(QStringLiteral("detail:source:0"));
    waitPlaying(*app, 1);
    EXPECT_TRUE(app->item(QStringLiteral("player:headline-episode")).text().contains(QStringLiteral("E1")));
    // Forward by taps to the last 30 s, where up-next comes.
    for (int i = 0; i < 5 && !app->item(QStringLiteral("player:up-next")).shown(); ++i) {
        if (!app->item(QStringLiteral("player:overlay-forward")).shown())
            app->clickAt(app->item(QStringLiteral("player:view")).rect().center());
        app->click(QStringLiteral("player:overlay-forward"));
    }
    app->waitShown(QStringLiteral("player:up-next"), 90s);
    app->screenshot(QStringLiteral("phone-up-next"));
    // The player's headline keeps within the phone's width.
    for (const char* line : {"player:headline-title", "player:headline-episode"})
        EXPECT_LE(app->item(QString::fromLatin1(line)).rect().right(), kPhoneScreen.width() - 12) << line;
    app->waitUntil(
        QStringLiteral("up-next starts the second episode"),
        [&] { return app->item(QStringLiteral("player:headline-episode")).text().contains(QStringLiteral("E2")); },
        60s);
    waitPlaying(*app, 1);
    app->screenshot(QStringLiteral("phone-episode-2"));
    leavePlayerByTap(*app);

    // The season marked watched from the first episode's options sheet, then the marks cleared.
    app->waitShown(QStringLiteral("route:series"), 60s);
    swipeUntilShown(*app, QStringLiteral("episode-options:1"));
    app->click(QStringLiteral("episode-options:1"));
    app->waitSettled(QStringLiteral("episode-option:seasonWatched"));
    app->screenshot(QStringLiteral("phone-episode-options"));
    app->click(QStringLiteral("episode-option:seasonWatched"));
    app->waitShown(QStringLiteral("episode-watched:3"), 60s);
    QThread::msleep(1500);
    EXPECT_FALSE(app->item(QStringLiteral("route:player")).shown());
    app->screenshot(QStringLiteral("phone-season-watched"));
    // "Clear progress" is in the header's "More options".
    app->click(QStringLiteral("detail:more-options"));
    app->waitSettled(QStringLiteral("detail:more-option:clearProgress"));
    app->screenshot(QStringLiteral("phone-more-options"));
    app->click(QStringLiteral("detail:more-option:clearProgress"));
    app->waitGone(QStringLiteral("episode-watched:3"), 60s);
    app->screenshot(QStringLiteral("phone-cleared"));
    app->click(QStringLiteral("mobile-detail:back"));
    app->waitGone(QStringLiteral("route:series"), 30s);
    app->quit();
}

} // namespace
} // namespace ostrel::test
