// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/account_session.h"
#include "clock/fake_clock.h"
#include "core/ostrel_l10n.h"
#include "home/home_feed.h"
#include "router/router.h"
#include "settings/settings_state.h"
#include "shell/app_notices.h"
#include "shell/app_shell_state.h"
#include "shell/back_navigation.h"
#include "shell/main_routes.h"
#include "shell/page_transitions.h"
#include "shell/shell_holders.h"
#include "shell/smooth_wheel.h"
#include "shell/startup_profile_sync.h"
#include "state/state_container.h"
#include "storage/catalog_state.h"
#include "storage/source_search_index_store.h"
#include "support/ready_task.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

using namespace ostrel;

namespace {

// One row of the route table check. Matching `location` must give a route whose page ends in
// `page` plus ".qml", whose kind is `kind`, and whose arguments hold `expected` under the key
// `argument`. A row looks at a single argument, so a change to another argument of the same route
// goes unnoticed unless a row names it.
struct RouteCase {
    const char* location;
    const char* page;
    const char* kind;
    const char* argument;
    // A QVariant lets rows expect text, a number, a bool or nothing. QVariantMap::value() gives an
    // invalid QVariant for a missing key, so a row that expects QVariant() also passes when the
    // argument is absent.
    QVariant expected;
};

// Besides plain pages the rows cover aliases: "/settings/playback/audio" reports the path
// "/settings/language", and "/settings/preferences" reports "/settings/advanced". The "path"
// argument is thus that of the target, not the one asked for.
TEST(MainRoutes, EveryLocationOpensItsScreenWithItsArguments)
{
    const auto table = buildMainRouteTable();
    // The search rows pin the query decoding: "+" turns into a space, while "%2B" stays a literal
    // plus. A details location without a provider falls back to "tmdb", and a season that is not a
    // number gives no value rather than 0.
    const RouteCase cases[] = {
        {"/home", "Home/qml/HomeScreen", "topLevel", "path", QStringLiteral("/home")},
        {"/search", "Search/qml/SearchScreen", "topLevel", "query", QString()},
        {"/search?q=star+wars", "Search/qml/SearchScreen", "topLevel", "query", QStringLiteral("star wars")},
        {"/search?q=a%2Bb", "Search/qml/SearchScreen", "topLevel", "query", QStringLiteral("a+b")},
        {"/live", "Live/qml/LiveScreen", "topLevel", "path", QStringLiteral("/live")},
        {"/details/42", "Launcher/qml/MovieDetailsScreen", "details", "provider", QStringLiteral("tmdb")},
        {"/details/42?provider=local", "Launcher/qml/MovieDetailsScreen", "details", "provider",
         QStringLiteral("local")},
        {"/series/7?season=3", "Launcher/qml/SeriesDetailsScreen", "details", "season", 3},
        {"/series/7?season=x", "Launcher/qml/SeriesDetailsScreen", "details", "season", QVariant()},
        {"/player", "Shell/qml/PlayerRoutePage", "noTransition", "path", QStringLiteral("/player")},
        {"/settings", "Shell/qml/SettingsHome", "topLevel", "path", QStringLiteral("/settings")},
        {"/settings/playback/audio", "Settings/qml/LanguageSettingsScreen", "standard", "path",
         QStringLiteral("/settings/language")},
        {"/settings/preferences", "Settings/qml/AdvancedSettingsScreen", "standard", "path",
         QStringLiteral("/settings/advanced")},
        {"/settings/sources/add/m3u", "Sources/qml/AddSourceFormScreen", "standard", "type", QStringLiteral("m3u")},
        {"/settings/sources/add-result/s1", "Sources/qml/AddSourceResultScreen", "standard", "openedFromOnboarding",
         false},
        {"/settings/sources/s1/edit", "Sources/qml/SourceEditScreen", "standard", "id", QStringLiteral("s1")},
        {"/settings/sources/import/stremio", "Sources/qml/StremioImportScreen", "standard", "path",
         QStringLiteral("/settings/sources/import/stremio")},
        {"/settings/guide", "Guide/qml/GuideSettingsPage", "standard", "path", QStringLiteral("/settings/guide")},
        {"/settings/simkl", "Settings/qml/SimklSettingsScreen", "standard", "path", QStringLiteral("/settings/simkl")},
        {"/settings/legal", "Shell/qml/LegalSettingsPage", "standard", "path", QStringLiteral("/settings/legal")},
        {"/update-required", "Shell/qml/UpdateRequiredScreen", "noTransition", "path",
         QStringLiteral("/update-required")},
        {"/profiles/select", "Account/qml/ProfileSelectionScreen", "profileSelection", "mode", QStringLiteral("inApp")},
        {"/profiles/p1/edit", "Account/qml/ProfileEditorScreen", "standard", "id", QStringLiteral("p1")},
    };
    for (const RouteCase& c : cases) {
        // All rows share the assertions below, so the trace is what tells which location failed.
        SCOPED_TRACE(c.location);
        const auto match = table->match(QString::fromLatin1(c.location));
        // The match is dereferenced right after, so a miss has to end the test here; the rows
        // after it are then not checked.
        ASSERT_TRUE(match);
        EXPECT_TRUE(
            match->route->data.value(QStringLiteral("page")).toString().endsWith(QLatin1String(c.page) + ".qml"));
        EXPECT_EQ(match->route->data.value(QStringLiteral("kind")).toString(), QLatin1String(c.kind));
        // The extra value is empty here, so the arguments checked come from the location and the
        // route alone.
        const QVariantMap args = match->route->arguments(*match, {});
        EXPECT_EQ(args.value(QString::fromLatin1(c.argument)), c.expected);
    }
    // toBool() gives false for a missing value too, so this also holds for a route that carries no
    // "shell" entry at all.
    EXPECT_FALSE(table->match(QStringLiteral("/profiles/select"))->route->data.value(QStringLiteral("shell")).toBool());
    EXPECT_TRUE(table->match(QStringLiteral("/home"))->route->data.value(QStringLiteral("shell")).toBool());
}

// The same route is asked twice, once with the extra type it knows and once with a plain int. The
// int has to be ignored, not turned into an empty hero.
TEST(MainRoutes, ExtraValuesReachOnlyTheScreensThatTakeThem)
{
    const auto table = buildMainRouteTable();
    const auto details = table->match(QStringLiteral("/details/9"));
    const DetailsRouteExtra hero{QStringLiteral("tag"), QStringLiteral("p.jpg"), QStringLiteral("b.jpg")};
    const QVariantMap withHero = details->route->arguments(*details, QVariant::fromValue(hero));
    // With both pictures given, "image" is the third value, "b.jpg", and not the second, "p.jpg".
    EXPECT_EQ(withHero.value(QStringLiteral("hero")).toMap().value(QStringLiteral("image")), QStringLiteral("b.jpg"));
    EXPECT_FALSE(details->route->arguments(*details, QVariant(5)).contains(QStringLiteral("hero")));
}

// Covers the two tables used outside the main one: onboarding and profile selection. In
// onboarding, settings locations resolve to steps, and the resolved path is read from the match's
// location.
TEST(OnboardingRoutes, SettingsLeadToTheStepsAndAddResultKnowsWhereItOpened)
{
    const auto table = buildOnboardingRouteTable();
    EXPECT_EQ(table->initialLocation(), QStringLiteral("/"));
    EXPECT_EQ(table->match(QStringLiteral("/settings"))->location.path, QStringLiteral("/sources"));
    EXPECT_EQ(table->match(QStringLiteral("/settings/sources"))->location.path, QStringLiteral("/sources"));
    EXPECT_EQ(table->match(QStringLiteral("/settings/account"))->location.path, QStringLiteral("/profiles"));
    const auto result = table->match(QStringLiteral("/settings/sources/add-result/s9"));
    ASSERT_TRUE(result);
    // The main table answers false for the same kind of location, so the flag depends on the table
    // in use and not on the address.
    EXPECT_EQ(result->route->arguments(*result, {}).value(QStringLiteral("openedFromOnboarding")), true);
    EXPECT_TRUE(result->route->data.value(QStringLiteral("onboarding")).toBool());
    EXPECT_EQ(table->match(QStringLiteral("/login"))->route->data.value(QStringLiteral("kind")),
              QStringLiteral("onboardingStep"));

    // A source's pages reached by "go" (the add result's "Edit details", the edit's save) lead
    // back to the step, by the back control and by Escape alike.
    Router router(table);
    router.go(QStringLiteral("/settings/sources/s9/edit"));
    // The starting path goes in first, then one path for each back that was handled. The loop ends
    // when handleBackKey() answers false, so a handler that kept claiming the key at the root
    // would hang the test.
    QStringList walked{router.path()};
    while (handleBackKey(router, nullptr))
        walked << router.path();
    // The router's path stays "/settings/sources" although matching that location gives the path
    // "/sources". The check of the top page below proves that the step's own screen is what
    // opened.
    EXPECT_EQ(walked, (QStringList{"/settings/sources/s9/edit", "/settings/sources/s9", "/settings/sources"}));
    EXPECT_TRUE(router.top()
                    .match.route->data.value(QStringLiteral("page"))
                    .toString()
                    .endsWith(QLatin1String("Sources/qml/OnboardingSourcesScreen.qml")));

    // The main table gives the mode "inApp" for profile selection; this table gives "startup" and
    // also hands the page the profile id passed to its builder.
    const auto profiles = buildProfileSelectionRouteTable(QStringLiteral("p2"));
    const auto select = profiles->match(profiles->initialLocation());
    ASSERT_TRUE(select);
    const QVariantMap args = select->route->arguments(*select, {});
    EXPECT_EQ(args.value(QStringLiteral("mode")), QStringLiteral("startup"));
    EXPECT_EQ(args.value(QStringLiteral("pinRequiredProfileId")), QStringLiteral("p2"));
}

TEST(BackRules, RouterFirstThenLiveFullScreenThenHome)
{
    // The first argument outranks the rest: while something can be popped, even full-screen live
    // is popped instead of left. With nothing to pop, the other pages lead home, and home itself
    // stays unhandled for the caller to deal with.
    EXPECT_EQ(chooseBackAction(true, QStringLiteral("/live"), true), BackAction::pop);
    EXPECT_EQ(chooseBackAction(false, QStringLiteral("/live"), true), BackAction::exitLiveFullscreen);
    EXPECT_EQ(chooseBackAction(false, QStringLiteral("/live"), false), BackAction::goHome);
    EXPECT_EQ(chooseBackAction(false, QStringLiteral("/search"), false), BackAction::goHome);
    EXPECT_EQ(chooseBackAction(false, QStringLiteral("/settings"), false), BackAction::goHome);
    EXPECT_EQ(chooseBackAction(false, QStringLiteral("/home"), false), BackAction::unhandled);

    // Clock, scheduler and container are built on one another in this order, and as locals they
    // are destroyed in reverse.
    FakeClock clock;
    FakeScheduler scheduler(clock);
    StateContainer container(scheduler);
    Router& router = *container.read(mainRouteTable);
    // Reached by go() with no push before it, the page still goes back to "/settings" first. The
    // second back leads home, and the third finds nothing left and answers false.
    router.go(QStringLiteral("/settings/about"));
    EXPECT_TRUE(handleBackKey(router, &container));
    EXPECT_EQ(router.path(), QStringLiteral("/settings"));
    EXPECT_TRUE(handleBackKey(router, &container));
    EXPECT_EQ(router.path(), QStringLiteral("/home"));
    EXPECT_FALSE(handleBackKey(router, &container));

    router.go(QStringLiteral("/live"));
    // The flag is set directly, standing for a live page in full screen. Back must then leave the
    // path alone and raise the exit signal, which reads 1 after one key.
    container.notifier(liveFullScreenFlag).setState(true);
    EXPECT_TRUE(handleBackKey(router, &container));
    EXPECT_EQ(router.path(), QStringLiteral("/live"));
    EXPECT_EQ(container.read(liveFullScreenExitSignal), 1);
}

TEST(PageTransitions, DurationsPerKindAndSurfaceAndReducedMotion)
{
    // `forward` and `back` are the expected milliseconds for the two directions, and 0 means no
    // animation. Reduced motion is not a plain switch to 0: on mobile a details page keeps
    // 320/220, or 360/300 with a hero, while TV and desktop drop to 0.
    struct Case {
        PageKind kind;
        AppSurface surface;
        bool hero;
        bool reduce;
        int forward;
        int back;
    } cases[] = {
        {PageKind::topLevel, AppSurface::mobile, false, false, 240, 240},
        {PageKind::topLevel, AppSurface::mobile, false, true, 0, 0},
        {PageKind::topLevel, AppSurface::desktop, false, false, 0, 0},
        {PageKind::details, AppSurface::tv, false, false, 600, 380},
        {PageKind::details, AppSurface::tv, false, true, 0, 0},
        {PageKind::details, AppSurface::desktop, false, false, 460, 300},
        {PageKind::details, AppSurface::desktop, false, true, 0, 0},
        {PageKind::details, AppSurface::mobile, true, true, 360, 300},
        {PageKind::details, AppSurface::mobile, false, true, 320, 220},
        {PageKind::profileSelection, AppSurface::mobile, false, false, 320, 240},
        {PageKind::profileSelection, AppSurface::tv, false, false, 0, 0},
        {PageKind::noTransition, AppSurface::mobile, false, false, 0, 0},
        {PageKind::onboardingStep, AppSurface::desktop, false, false, 350, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(pageKindName(c.kind).toStdString() + " " + enumName(c.surface).toStdString());
        const PageTransition t = pageTransition(c.kind, c.surface, c.hero, c.reduce);
        EXPECT_EQ(t.forwardMs, c.forward);
        EXPECT_EQ(t.backMs, c.back);
    }
    // The effect depends on both page kinds and on the surface. On TV a top-level page paired with
    // details gives tvExit, but paired with a standard page gives none.
    EXPECT_EQ(coveredEffect(PageKind::topLevel, PageKind::details, AppSurface::tv), CoveredEffect::tvExit);
    EXPECT_EQ(coveredEffect(PageKind::topLevel, PageKind::standard, AppSurface::tv), CoveredEffect::none);
    EXPECT_EQ(coveredEffect(PageKind::details, PageKind::standard, AppSurface::desktop), CoveredEffect::desktopRecede);
    EXPECT_EQ(coveredEffect(PageKind::topLevel, PageKind::topLevel, AppSurface::mobile), CoveredEffect::fadeOut);
}

// The shell's state over a container, with a type-ahead that answers every text it is asked.
struct ShellStateFixture : ::testing::Test {
    // The overrides go in when the container is built, and the state is attached afterwards, so it
    // finds the fake provider and the desktop surface from the start.
    ShellStateFixture()
    {
        auto provider = std::make_shared<ShellSuggestionProvider>();
        provider->suggest = [this](QString text, bool live) {
            // Live requests are logged with a suffix, so a bare "ab" in the log also proves that
            // the request was not a live one.
            asked.append(text + (live ? QStringLiteral(" (live)") : QString()));
            // The task is already complete, so the debounce timer on the fake scheduler is the one
            // delay the tests have to step through. For "ab" the answers are "ab one" and "ab
            // two", leading to "/details/1" and "/details/2".
            return test::readyValue(QList<SearchSuggestion>{
                {QStringLiteral("1"), text + QStringLiteral(" one"), QString(), QStringLiteral("/details/1")},
                {QStringLiteral("2"), text + QStringLiteral(" two"), QString(), QStringLiteral("/details/2")}});
        };
        container = std::make_unique<StateContainer>(
            scheduler, std::vector<Override>{shellSurfaceSource.overrideWithValue(AppSurface::desktop),
                                             shellSuggestionProviderSource.overrideWithValue(provider)});
        state.attach(*container);
    }

    // The order of these members matters. They are destroyed in reverse, so the state goes before
    // the container it is attached to, and the container before the scheduler and the clock.
    FakeClock clock;
    FakeScheduler scheduler{clock};
    std::unique_ptr<StateContainer> container;
    AppShellState state;
    QStringList asked;
};

// Runs on fake time, so the limit can be checked to the millisecond on both sides.
TEST_F(ShellStateFixture, TwoCharactersShowSuggestions320msAfterTheLastKeystroke)
{
    state.typeSearchText(QStringLiteral("a"));
    // The full delay passes after a single character and nothing opens. The log checked further
    // down holds just "ab", so "a" was not even sent to the provider.
    scheduler.advance(Millis(320));
    EXPECT_TRUE(state.suggestions().isEmpty());
    EXPECT_FALSE(state.suggestionsOpen());

    state.typeSearchText(QStringLiteral("ab"));
    // The delay counts from the keystroke that made "ab": closed at 319 ms, open at 320 ms.
    scheduler.advance(Millis(319));
    EXPECT_FALSE(state.suggestionsOpen());
    scheduler.advance(Millis(1));
    ASSERT_TRUE(state.suggestionsOpen());
    EXPECT_EQ(state.suggestions().size(), 2);
    EXPECT_EQ(asked, QStringList{QStringLiteral("ab")});

    // Moving up before anything was chosen lands on the last of the two entries, index 1. Moving
    // down from there stays at 1 instead of going round to 0.
    state.moveSelection(-1);
    EXPECT_EQ(state.selectedIndex(), 1);
    state.moveSelection(1);
    EXPECT_EQ(state.selectedIndex(), 1);
    // With an entry selected, submitting opens that entry's location and not the search page for
    // the typed text.
    state.submitSearch();
    EXPECT_EQ(state.router()->location(), QStringLiteral("/details/2"));
    EXPECT_FALSE(state.suggestionsOpen());
}

// One long walk over a single state. The live filter and the stored return location carry over
// from step to step, so moving a step changes what the later ones must expect.
TEST_F(ShellStateFixture, SubmitGoesToSearchAndTheFieldFollowsTheLocation)
{
    // Text made of spaces counts as empty: the search page opens without a "q" parameter.
    state.typeSearchText(QStringLiteral("  "));
    state.submitSearch();
    EXPECT_EQ(state.router()->location(), QStringLiteral("/search"));

    state.typeSearchText(QStringLiteral("star wars+"));
    state.submitSearch();
    // The space is written as "+" and the typed plus as "%2B". Decoding the location gives back
    // "star wars+", which is what the field shows.
    EXPECT_EQ(state.router()->location(), QStringLiteral("/search?q=star+wars%2B"));
    EXPECT_EQ(state.searchText(), QStringLiteral("star wars+"));

    // Home → live → details → back to live: the return location stays home.
    state.selectDestination(QStringLiteral("/home"));
    EXPECT_EQ(state.searchText(), QString());
    // The live filter is kept in the container apart from the search query. The field shows it on
    // "/live", as it shows the query on "/search" and nothing on "/home".
    container->notifier(liveSearchText).setState(QStringLiteral("tf1"));
    state.selectDestination(QStringLiteral("/live"));
    EXPECT_EQ(state.searchText(), QStringLiteral("tf1"));
    // Details are laid over live instead of replacing it, hence two pages, and that is what lets
    // back() return to live.
    state.goOrPushShellRoute(QStringLiteral("/details/3"));
    EXPECT_EQ(state.router()->pages().size(), 2u);
    EXPECT_TRUE(state.back());
    EXPECT_EQ(state.path(), QStringLiteral("/live"));
    EXPECT_EQ(container->read(liveReturnLocation), QStringLiteral("/home"));
    // Leaving for the player keeps the filter; leaving for home clears it.
    state.goOrPushShellRoute(QStringLiteral("/player"));
    EXPECT_EQ(state.searchText(), QStringLiteral("tf1"));
    // The player page drops the shell's frame, whereas live keeps it even in full screen, as
    // checked below.
    EXPECT_FALSE(state.framed());
    state.back();
    state.selectDestination(QStringLiteral("/home"));
    EXPECT_EQ(state.searchText(), QString());

    // Leaving live returns to where the user came from.
    state.selectDestination(QStringLiteral("/settings"));
    state.selectDestination(QStringLiteral("/live"));
    state.setLiveFullScreen(true);
    EXPECT_TRUE(state.liveFullScreen());
    EXPECT_TRUE(state.framed()); // the desktop shell stays, hiding its chrome on "/live"
    state.setLiveFullScreen(false);
    // Entering live from settings stored "/settings" in place of the earlier "/home", so leaving
    // leads there.
    state.leaveLiveToStoredLocation();
    EXPECT_EQ(state.path(), QStringLiteral("/settings"));
}

// back() on home opens the dialog and reports the key as handled, where handleBackKey() alone
// answers false. A second back with the dialog open is handled too and leaves it open.
TEST_F(ShellStateFixture, BackOnHomeAsksOnceWhetherToQuit)
{
    int quits = 0;
    // Counts the signal, so the test sees both that a dismissed dialog sends none and that a yes
    // sends exactly one.
    QObject::connect(&state, &AppShellState::quitRequested, [&quits] { ++quits; });
    EXPECT_TRUE(state.back());
    EXPECT_TRUE(state.quitDialogOpen());
    EXPECT_TRUE(container->read(quitConfirmationShown));
    EXPECT_TRUE(state.back());
    EXPECT_TRUE(state.quitDialogOpen());
    // An invalid value stands for a dialog closed without a choice and counts as a no.
    state.answerQuit(QVariant());
    EXPECT_FALSE(state.quitDialogOpen());
    EXPECT_EQ(quits, 0);
    state.back();
    state.answerQuit(true);
    EXPECT_EQ(quits, 1);
    // The flag in the container follows the dialog, so it has to be cleared after a yes as well as
    // after a no.
    EXPECT_FALSE(container->read(quitConfirmationShown));
}

} // namespace

namespace {

TEST(WheelSmoother, NineteenPassesTwentyIsSpreadOver160msAndNotchesAddUp)
{
    WheelSmoother wheel;
    // offer() answers false when the smoother does not take the event. A delta of 19 is one short
    // of what it takes, and the next call is refused even at 120 because its third argument is
    // false.
    EXPECT_FALSE(wheel.offer(0, QPointF(0, 19), true, false));
    EXPECT_FALSE(wheel.offer(0, QPointF(0, 120), false, false)); // trackpad
    ASSERT_TRUE(wheel.offer(0, QPointF(0, -20), true, false));
    double sum = 0;
    Micros now{1000000};
    int frames = 0;
    // pending() must turn false by itself once the whole delta is handed out; the loop has no
    // other end.
    while (wheel.pending()) {
        for (const auto& step : wheel.frameAt(now, false))
            sum += step.delta.y();
        // The first frame counts as one step in, so a 160 ms run takes exactly ten frames if the
        // step is at least 16 ms and under 17.8 ms. Nine frames then fall short and the tenth
        // reaches the end.
        now += WheelSmoother::frame;
        ++frames;
    }
    // The pieces must add up to the full notch: a rounding loss per frame would make long scrolls
    // drift.
    EXPECT_DOUBLE_EQ(sum, -20);
    EXPECT_EQ(frames, 10); // the first frame counts as one frame in, then 160 ms

    // A second notch the same way adds what was left of the first; the other way drops it.
    ASSERT_TRUE(wheel.offer(0, QPointF(0, 120), true, false));
    // Just one frame is played, so part of the first 120 is still owed when the second notch
    // arrives.
    double first = 0;
    for (const auto& step : wheel.frameAt(now, false))
        first += step.delta.y();
    ASSERT_TRUE(wheel.offer(0, QPointF(0, 120), true, false));
    double rest = 0;
    for (now += WheelSmoother::frame; wheel.pending(); now += WheelSmoother::frame)
        for (const auto& step : wheel.frameAt(now, false))
            rest += step.delta.y();
    // The frame already played plus everything after it gives 120 + 120 = 240, so nothing is lost
    // or counted twice.
    EXPECT_DOUBLE_EQ(first + rest, 240);

    ASSERT_TRUE(wheel.offer(0, QPointF(0, 120), true, false));
    first = 0;
    for (const auto& step : wheel.frameAt(now, false))
        first += step.delta.y();
    ASSERT_TRUE(wheel.offer(0, QPointF(0, -120), true, false));
    rest = 0;
    for (now += WheelSmoother::frame; wheel.pending(); now += WheelSmoother::frame)
        for (const auto& step : wheel.frameAt(now, false))
            rest += step.delta.y();
    // The unplayed part of the upward notch is gone and the new one is played in full. Had the
    // rest been added, the sum would lie above -120.
    EXPECT_DOUBLE_EQ(rest, -120);

    // Shift pressed mid-scroll: the steps are exchanged so the movement keeps its direction.
    ASSERT_TRUE(wheel.offer(0, QPointF(0, 120), true, false));
    const auto steps = wheel.frameAt(now, true);
    ASSERT_FALSE(steps.empty());
    // The notch was offered as +120 on y. The step comes out on x with the same sign, and y is
    // exactly 0.
    EXPECT_TRUE(steps.front().swapped);
    EXPECT_GT(steps.front().delta.x(), 0);
    EXPECT_EQ(steps.front().delta.y(), 0);
}

} // namespace

namespace {

// openContentDetails() is given the key of the page the choice was made on, and it opens something
// only if that page is on top and no transition is running.
TEST_F(ShellStateFixture, ATitleOpensItsDetailsWithHeroDataOnlyFromTheTopPageAndNotWhilePagesMove)
{
    // Kept from before any navigation, so that it can be offered again later when home is no
    // longer the top page.
    const QString home = state.router()->top().key;
    QVariantMap film{{"id", "movie:42"}, {"source", "my src"}, {"mediaType", "movie"}, {"poster", "p.jpg"}};
    // Pages moving: nothing opens.
    state.setTransitionRunning(true);
    EXPECT_FALSE(state.openContentDetails(film, QStringLiteral("hero:1"), home));
    EXPECT_EQ(state.path(), QStringLiteral("/home"));
    state.setTransitionRunning(false);

    ASSERT_TRUE(state.openContentDetails(film, QStringLiteral("hero:1"), home));
    // In the path ":" is written as "%3A", and in the query the space is written as "+". The
    // arguments read back below hold the decoded text.
    EXPECT_EQ(state.location(), QStringLiteral("/details/movie%3A42?provider=my+src"));
    EXPECT_TRUE(state.router()->canPop());
    const QVariantMap args = state.router()->top().arguments();
    EXPECT_EQ(args.value("provider"), QStringLiteral("my src"));
    const auto hero = state.router()->top().extra.value<DetailsRouteExtra>();
    // The film has a poster and no backdrop, so the poster fills the image value as well.
    EXPECT_EQ(hero, (DetailsRouteExtra{"hero:1", "p.jpg", "p.jpg"}));

    // The home page is covered now: a second choice made on it opens nothing.
    QVariantMap series{{"id", "tv:7"}, {"source", "tmdb"}, {"mediaType", "tv"}, {"backdrop", "b.jpg"}};
    EXPECT_FALSE(state.openContentDetails(series, QString(), home));
    ASSERT_TRUE(state.openContentDetails(series, QString(), state.router()->top().key));
    EXPECT_EQ(state.location(), QStringLiteral("/series/tv%3A7?provider=tmdb"));
    // The series has a backdrop but no hero tag, so the image is passed alone and the first two
    // values stay empty.
    EXPECT_EQ(state.router()->top().extra.value<DetailsRouteExtra>(), (DetailsRouteExtra{"", "", "b.jpg"}));

    // Titles of the local index go to the home screen's opener.
    QVariantMap local{{"id", "local:9"}, {"source", "local"}, {"mediaType", "movie"}};
    // This container has no opener set, so a local title is refused instead of falling through to
    // a details page.
    EXPECT_FALSE(state.openContentItem(local));
    QStringList opened;
    auto opener = std::make_shared<LocalContentOpener>();
    // The second argument tells the opener where the title came from: "home_local" for
    // openContentItem(), "search_local" for openSearchResult().
    opener->open = [&opened](const QVariantMap& item, const QString& origin) {
        opened << item.value("id").toString() + QLatin1Char(' ') + origin;
    };
    StateContainer withOpener(scheduler, {shellSurfaceSource.overrideWithValue(AppSurface::desktop),
                                          localContentOpenerSource.overrideWithValue(opener)});
    // Declared after its container, so that it is destroyed first.
    AppShellState other;
    other.attach(withOpener);
    EXPECT_TRUE(other.openContentItem(local));
    EXPECT_EQ(opened, QStringList{"local:9 home_local"});
    // Found by search, its playback is the search's.
    EXPECT_TRUE(other.openSearchResult(local));
    EXPECT_EQ(opened, (QStringList{"local:9 home_local", "local:9 search_local"}));
    // With an opener set, a title from another source still goes to its details page.
    EXPECT_TRUE(other.openContentItem(film));
    EXPECT_TRUE(other.path().startsWith(u"/details/"));
}

// Both parameters are taken by value so that they live in the coroutine's own frame. The producer
// that starts it returns before the write is finished, and references to its locals would then
// dangle.
QCoro::Task<void> writeEntries(QList<CatalogEntry> entries, BatchWriter<CatalogEntry> write)
{
    QCoro::Task<void> written = write(entries);
    co_await std::move(written);
}

// With no co_await or co_return this is an ordinary function, so the exception leaves the call
// itself before any task exists. Adding either keyword would move the failure to the moment the
// task is awaited.
QCoro::Task<QString> missingFolder() { throw std::runtime_error("no folder"); }

// An unknown id, an empty id and a store that cannot be read all come back as an empty optional,
// so the caller has one case to handle.
TEST(LocalEntryLookup, FindsTheEntryOfAnySourceAndAnswersNoneForEmptyUnknownOrUnreadable)
{
    // Declared first, so the folder outlives the store and the containers that share it.
    test::TempDir dir;
    auto store = std::make_shared<SourceSearchIndexStore>(CatalogStoreBase::fixedDirectory(dir.path()));
    CatalogEntry entry;
    // The lookup gets this id and nothing else; the source is not passed along, which is why the
    // result's sourceId is checked too.
    entry.id = QStringLiteral("src2:film:5");
    entry.sourceId = QStringLiteral("src2");
    entry.mediaKind = MediaKind::movie;
    entry.title = QStringLiteral("A Film");
    entry.normalizedTitle = QStringLiteral("a film");
    entry.searchTextNormalized = QStringLiteral("a film");
    entry.streamUrl = QStringLiteral("http://panel.example/movie/5.mkv");
    entry.lastIndexedAt = QDateTime::currentDateTimeUtc();
    // The store supplies the writer and the producer sends its entries through it, here one batch
    // of one. The entry is captured by copy, so the producer does not depend on the local
    // variable.
    SwapProducer<CatalogEntry> producer = [entry](BatchWriter<CatalogEntry> write) {
        return writeEntries({entry}, std::move(write));
    };
    // Waits for the swap to finish; a lookup started earlier could find the index still empty.
    test::waitFor(store->swapSourceSearchEntries(producer, QStringLiteral("src2")));

    FakeClock clock;
    FakeScheduler scheduler(clock);
    auto broken = std::make_shared<SourceSearchIndexStore>(&missingFolder);
    StateContainer container(scheduler, {sourceSearchIndexStoreSource.overrideWithValue(store)});
    // Same scheduler, but with the store whose folder function throws, so one test covers both the
    // good and the failing path.
    StateContainer failing(scheduler, {sourceSearchIndexStoreSource.overrideWithValue(broken)});
    const auto lookup = container.read(localEntryLookup);
    const std::optional<CatalogEntry> found = test::waitFor(lookup->loadLocalEntry(QStringLiteral("src2:film:5")));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->title, QStringLiteral("A Film"));
    EXPECT_EQ(found->sourceId, QStringLiteral("src2"));
    // Source and prefix are the same and just the last digit differs, so the whole id has to
    // match.
    EXPECT_FALSE(test::waitFor(lookup->loadLocalEntry(QStringLiteral("src2:film:6"))));
    EXPECT_FALSE(test::waitFor(lookup->loadLocalEntry(QString())));
    // waitFor() returning normally shows that the folder error was turned into "none" and not
    // passed on.
    EXPECT_FALSE(test::waitFor(failing.read(localEntryLookup)->loadLocalEntry(QStringLiteral("src2:film:5"))));
}

// Builds a location and matches it again. An unescaped "/" would split the id into two path
// segments, "?" would start the query and "#" the fragment.
TEST(ContentDetails, IdsWithSlashQuestionAndHashMatchTheirOwnPage)
{
    const auto table = buildMainRouteTable();
    const QString location =
        contentDetailsLocation(QStringLiteral("a/b?c#d"), QStringLiteral("tv"), QStringLiteral("my src"));
    EXPECT_EQ(location, QStringLiteral("/series/a%2Fb%3Fc%23d?provider=my+src"));
    const auto match = table->match(location);
    ASSERT_TRUE(match);
    const QVariantMap args = match->route->arguments(*match, {});
    // The round trip must give back the id in its raw form, since the page gets it from these
    // arguments.
    EXPECT_EQ(args.value(QStringLiteral("id")), QStringLiteral("a/b?c#d"));
    EXPECT_EQ(args.value(QStringLiteral("provider")), QStringLiteral("my src"));
    EXPECT_TRUE(contentDetailsLocation(QStringLiteral("1"), QStringLiteral("movie"), QStringLiteral("tmdb"))
                    .startsWith("/details/1"));

    // Hero data: tag and poster together, else only an image, else none.
    EXPECT_EQ(contentHeroData("t", "p", "b"), (DetailsRouteExtra{"t", "p", "b"}));
    EXPECT_EQ(contentHeroData("t", "", "b"), (DetailsRouteExtra{"", "", "b"}));
    EXPECT_EQ(contentHeroData("", "p", ""), (DetailsRouteExtra{"", "", "p"}));
    EXPECT_EQ(contentHeroData("t", "", ""), std::nullopt);

    // The limit is 600 and is inclusive. At 599 a height of 1000 does not help, so the longer side
    // does not decide.
    EXPECT_TRUE(isLargeScreen(QSizeF(600, 1000)));
    EXPECT_FALSE(isLargeScreen(QSizeF(599, 1000)));
}

} // namespace

namespace {

// Builds a notice whose text holds its key, so that the expected pill texts can be read straight
// from the keys. The failed flag is left at its default.
BackgroundTaskNotice task(const char* key, AppActivityCategory category = AppActivityCategory::sync)
{
    return {QString::fromLatin1(key), QStringLiteral("Indexing ") + QString::fromLatin1(key), category};
}

// update() takes the whole list of current tasks, not a change to it, so the pill works out from
// two lists in a row which tasks began or ended. The second argument is 0 except in the last part.
TEST(ActivityPill, RunsExpandsAndEndsWithTheTextOfItsRun)
{
    FakeClock clock;
    FakeScheduler scheduler(clock);
    ActivityPill pill(scheduler);
    pill.update({task("sync:catalog:a")}, 0);
    EXPECT_EQ(pill.phase(), ActivityPillPhase::running);
    EXPECT_TRUE(pill.shown());
    EXPECT_EQ(pill.text(false), QStringLiteral("Indexing sync:catalog:a"));
    scheduler.advance(Millis(3000));
    // A task that appears while another runs re-expands for 4 s.
    pill.update({task("sync:catalog:a"), task("sync:catalog:b")}, 0);
    EXPECT_EQ(pill.text(false), QStringLiteral("Indexing sync:catalog:a · +1"));
    // That is 3999 ms after the second task and 6999 ms after the first, so the time is counted
    // anew from the second.
    scheduler.advance(Millis(3999));
    EXPECT_TRUE(pill.expanded());
    scheduler.advance(Millis(1));
    EXPECT_FALSE(pill.shown());
    // An empty list ends the run. The pill moves to done with its closing text, and 4 s later to
    // idle.
    pill.update({}, 0);
    EXPECT_EQ(pill.phase(), ActivityPillPhase::done);
    EXPECT_EQ(pill.text(false), QStringLiteral("Indexing finished"));
    EXPECT_EQ(pill.text(true), QStringLiteral("Indexation terminée"));
    scheduler.advance(Millis(4000));
    EXPECT_EQ(pill.phase(), ActivityPillPhase::idle);

    // The guide task ends first and the indexing task last, yet the closing text names the guide:
    // the pill remembers what the run contained, not just what ended it.
    pill.update({task("sync:catalog:c"), task("sync:epg:g", AppActivityCategory::epg)}, 0);
    pill.update({task("sync:catalog:c")}, 0);
    pill.update({}, 0);
    EXPECT_EQ(pill.text(false), QStringLiteral("Guide sync finished"));
    EXPECT_EQ(pill.text(true), QStringLiteral("Synchronisation du guide terminée"));

    // The end says so when every task it speaks of failed: the guide when the run had one.
    struct Run {
        QList<BackgroundTaskNotice> running;
        // Keys of the tasks marked as failed in the second update of the run.
        QStringList failing;
        const char* english;
        const char* french;
    };
    const BackgroundTaskNotice guideA = task("sync:epg:a", AppActivityCategory::epg);
    const BackgroundTaskNotice guideB = task("sync:epg:b", AppActivityCategory::epg);
    const BackgroundTaskNotice index = task("sync:catalog:e");
    // One failed guide out of two still ends as finished. A failed guide next to a good indexing
    // task ends as failed, because the text speaks of the guide alone.
    const Run runs[] = {
        {{guideA, guideB}, {"sync:epg:a", "sync:epg:b"}, "Guide sync failed", "Échec de la synchronisation du guide"},
        {{guideA, guideB}, {"sync:epg:a"}, "Guide sync finished", "Synchronisation du guide terminée"},
        {{guideA, index}, {"sync:epg:a"}, "Guide sync failed", "Échec de la synchronisation du guide"},
        {{index}, {"sync:catalog:e"}, "Indexing failed", "Échec de l’indexation"},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.english);
        // Lets the closing text of the run before expire, so that this one starts from idle.
        scheduler.advance(Millis(4000));
        // A copy, because the rows are const and the failed flags are set on it below.
        QList<BackgroundTaskNotice> tasks = run.running;
        pill.update(tasks, 0);
        for (BackgroundTaskNotice& t : tasks)
            t.failed = run.failing.contains(t.key);
        // The failure has to be reported while the task is still listed; the empty list that
        // follows carries no outcome.
        pill.update(tasks, 0);
        pill.update({}, 0);
        EXPECT_EQ(pill.text(false), QString::fromUtf8(run.english));
        EXPECT_EQ(pill.text(true), QString::fromUtf8(run.french));
        // Derived from the English text to spare a column, so the wording of the rows matters: a
        // good end must finish with "finished".
        EXPECT_EQ(pill.failed(), !QString::fromUtf8(run.english).endsWith(u"finished"));
    }

    // While a source is being added the pill stays idle.
    scheduler.advance(Millis(4000));
    // The task is listed as running, and the 1 alone keeps the pill from showing it.
    pill.update({task("sync:catalog:d")}, 1);
    EXPECT_EQ(pill.phase(), ActivityPillPhase::idle);
    EXPECT_FALSE(pill.shown());
}

} // namespace

namespace {

TEST(StartupSyncToast, OnceForEachProfileAndFailureWhileOnlineAndAgainAfterAGoodRun)
{
    FakeClock clock;
    FakeScheduler scheduler(clock);
    StateContainer container(scheduler);
    AppNoticesState notices;
    // Attached before the first state change, so the notices see the whole sequence.
    notices.attach(container);
    auto& sync = container.notifier(startupProfileSyncState);
    auto& toasts = container.notifier(appToastsSource);
    const auto failed = [](const char* profile, std::optional<QString> code) {
        return StartupProfileSync{StartupProfileSyncStatus::failedUsable, QString::fromLatin1(profile),
                                  std::move(code)};
    };
    // Looks at the front toast and dismisses it, so that the next call reports a new toast and not
    // one left over.
    const auto shownAndCleared = [&] {
        const bool shown = !toasts.state().empty() && toasts.state().front().id == u"startup-profile-sync-failed";
        if (shown)
            toasts.dismiss(QStringLiteral("startup-profile-sync-failed"));
        return shown;
    };

    sync.setState(failed("p1", QStringLiteral("HTTP_500")));
    ASSERT_TRUE(shownAndCleared());
    // The same failure again says nothing; another code, or another profile, does.
    sync.setState(StartupProfileSync{StartupProfileSyncStatus::syncing, "p1", std::nullopt});
    // The syncing state in between is not a good run, so the failure already told for "p1" is
    // still remembered.
    sync.setState(failed("p1", QStringLiteral("HTTP_500")));
    EXPECT_FALSE(shownAndCleared());
    sync.setState(failed("p1", std::nullopt));
    EXPECT_TRUE(shownAndCleared());
    sync.setState(failed("p2", std::nullopt));
    EXPECT_TRUE(shownAndCleared());
    // A good run forgets it.
    sync.setState(StartupProfileSync{StartupProfileSyncStatus::ready, "p2", std::nullopt});
    // The same profile without a code was reported just above; it is the ready state that lets it
    // be told again.
    sync.setState(failed("p2", std::nullopt));
    EXPECT_TRUE(shownAndCleared());

    // A missing code takes part in the key as "unknown". That is why the failure without a code
    // counted as new after "HTTP_500" for the same profile.
    EXPECT_EQ(startupSyncFailureKey(failed("p3", std::nullopt), false), QStringLiteral("p3:unknown"));
    // An offline account knows why it could not sync.
    EXPECT_EQ(startupSyncFailureKey(failed("p3", std::nullopt), true), std::nullopt);
    // Without a profile id there is no key, hence nothing to tell.
    EXPECT_EQ(startupSyncFailureKey(failed("", std::nullopt), false), std::nullopt);

    // The texts are picked by the language passed in, so a single toast can be read in French and
    // in English.
    const AppToast toast = startupProfileSyncFailedToast();
    EXPECT_EQ(toast.kind, AppNotificationKind::error);
    EXPECT_EQ(toast.titleFor(l10nForLanguage(OstrelLocale::fr)),
              QStringLiteral("Synchronisation du compte indisponible"));
    EXPECT_EQ(toast.messageFor(l10nForLanguage(OstrelLocale::en)),
              QStringLiteral("Local data remains available. Retry later to refresh playback progress, favorites, and "
                             "synced preferences."));
    // It stays 7 s.
    sync.setState(failed("p4", std::nullopt));
    // Fake time has stood still in this test until now, and "p4" is a new profile, so its toast
    // has the full 7000 ms ahead.
    scheduler.advance(Millis(6999));
    EXPECT_FALSE(toasts.state().empty());
    scheduler.advance(Millis(1));
    EXPECT_TRUE(toasts.state().empty());
}

} // namespace
