// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/main_routes.h"

namespace ostrel {

namespace {

using Args = QVariantMap;

// Builds the resource address of a screen: "Home" and "HomeScreen" give
// "qrc:/Ostrel/Home/qml/HomeScreen.qml".
QString screen(const char* module, const char* file)
{
    return QStringLiteral("qrc:/Ostrel/") + QLatin1String(module) + QStringLiteral("/qml/") + QLatin1String(file) +
           QStringLiteral(".qml");
}

// Packs a page's fixed facts into the route's data, while the arguments callback works out what
// depends on the matched location. The kind is stored by name, so pageKindName decides the text
// that ends up here.
Route page(const char* pattern, QString url, PageKind kind, bool shell = true, Route::Arguments arguments = {})
{
    Route route;
    route.pattern = QString::fromLatin1(pattern);
    route.data = {
        {QStringLiteral("page"), url}, {QStringLiteral("kind"), pageKindName(kind)}, {QStringLiteral("shell"), shell}};
    route.arguments = std::move(arguments);
    return route;
}

// Sets just the pattern and the target. A redirect has no "page", "kind" or "shell" in its data,
// so code walking the routes cannot count on those keys.
Route redirect(const char* pattern, const char* target)
{
    Route route;
    route.pattern = QString::fromLatin1(pattern);
    route.redirectTo = QString::fromLatin1(target);
    return route;
}

Route onboardingMarked(Route route)
{
    route.data.insert(QStringLiteral("onboarding"), true);
    return route;
}

// The common start of the argument builders below: the whole location as text, query included, and
// its path alone. They add their own keys to this map.
Args base(const RouteMatch& match)
{
    return {{QStringLiteral("location"), match.location.toString()}, {QStringLiteral("path"), match.location.path}};
}

// Captures the pointer, not the text, so the name has to live as long as the route table. String
// literals do; a pointer into a temporary string would not. The same name serves as path parameter
// and as argument key: withId("type") reads ":type" and stores "type".
Route::Arguments withId(const char* name = "id")
{
    return [name](const RouteMatch& match, const QVariant&) {
        Args args = base(match);
        args.insert(QString::fromLatin1(name), match.param(QString::fromLatin1(name)));
        return args;
    };
}

Args detailsArguments(const RouteMatch& match, const QVariant& extra)
{
    Args args = base(match);
    args.insert(QStringLiteral("id"), match.param(QStringLiteral("id")));
    // "tmdb" stands in when the location has no provider; contentDetailsLocation writes this same
    // query key.
    args.insert(QStringLiteral("provider"),
                match.location.queryValue(QStringLiteral("provider")).value_or(QStringLiteral("tmdb")));
    // canConvert also accepts types that merely have a conversion to this struct, so the exact
    // type is compared as well. For any other extra value the "hero" key is left out altogether,
    // not set to an empty map.
    if (extra.canConvert<DetailsRouteExtra>() && extra.metaType() == QMetaType::fromType<DetailsRouteExtra>()) {
        const DetailsRouteExtra hero = extra.value<DetailsRouteExtra>();
        args.insert(QStringLiteral("hero"), QVariantMap{{QStringLiteral("tag"), hero.tag},
                                                        {QStringLiteral("poster"), hero.poster},
                                                        {QStringLiteral("image"), hero.image}});
    }
    return args;
}

Args seriesArguments(const RouteMatch& match, const QVariant& extra)
{
    Args args = detailsArguments(match, extra);
    bool ok = false;
    // A missing season becomes an empty string, which toInt rejects through ok. That keeps
    // "season=0" apart from no season: the first gives 0, while a missing value or "season=abc"
    // gives an invalid QVariant.
    const int season = match.location.queryValue(QStringLiteral("season")).value_or(QString()).toInt(&ok);
    args.insert(QStringLiteral("season"), ok ? QVariant(season) : QVariant());
    return args;
}

Args plain(const RouteMatch& match, const QVariant&) { return base(match); }

// Extra values of other kinds are carried as they are for the screens that own them (playback
// request, profile, add result); a screen takes only what it knows.
Route::Arguments withExtra(const char* name, Route::Arguments inner = plain)
{
    // The inner builder runs first and the extra value is added last, so it wins if both use the
    // same key. withExtra("profile", withId()) yields location, path, id and profile. The key is
    // present even when the route was opened without an extra value.
    return [name, inner](const RouteMatch& match, const QVariant& extra) {
        Args args = inner(match, extra);
        args.insert(QString::fromLatin1(name), extra);
        return args;
    };
}

// Serves both the signed-in and the onboarding table with the same paths. The flag swaps the
// screen at "/settings/sources", takes the pages out of the app shell, marks their data and tells
// the result page where it was opened from.
std::vector<Route> sourceRoutes(bool onboarding)
{
    std::vector<Route> routes;
    const PageKind kind = PageKind::standard;
    const bool inShell = !onboarding;
    if (!onboarding)
        routes.push_back(page("/settings/sources", screen("Sources", "SourceListScreen"), kind, inShell, plain));
    else
        // Only as the page under a source's pages, so that back leads to the step: a location
        // of its own still goes to "/sources".
        routes.push_back(page("/settings/sources", screen("Sources", "OnboardingSourcesScreen"),
                              PageKind::onboardingStep, false, plain));
    routes.push_back(
        page("/settings/sources/import/stremio", screen("Sources", "StremioImportScreen"), kind, inShell, plain));
    // Listed ahead of "/settings/sources/:id", whose pattern this path would fit too, with "add"
    // as the id. Keep new literal paths of this depth before that one.
    routes.push_back(page("/settings/sources/add", screen("Sources", "SourceTypeChoiceScreen"), kind, inShell, plain));
    routes.push_back(
        page("/settings/sources/add/:type", screen("Sources", "AddSourceFormScreen"), kind, inShell, withId("type")));
    routes.push_back(page("/settings/sources/add-result/:id", screen("Sources", "AddSourceResultScreen"), kind, inShell,
                          [onboarding](const RouteMatch& match, const QVariant& extra) {
                              // withId() returns a builder, which is called on the spot to get
                              // location, path and id; the two keys below are then added to its
                              // map.
                              Args args = withId()(match, extra);
                              args.insert(QStringLiteral("openedFromOnboarding"), onboarding);
                              args.insert(QStringLiteral("result"), extra);
                              return args;
                          }));
    routes.push_back(page("/settings/sources/:id", screen("Sources", "SourceDetailScreen"), kind, inShell, withId()));
    routes.push_back(
        page("/settings/sources/:id/edit", screen("Sources", "SourceEditScreen"), kind, inShell, withId()));
    // Marked in one pass at the end, so a route added above is covered without further work. Each
    // route is moved out and its marked form assigned back to the same place.
    if (onboarding) {
        for (Route& route : routes)
            route = onboardingMarked(std::move(route));
    }
    return routes;
}

// Editing passes on the id from the path and whatever extra value came with the navigation as
// "profile". Creating a profile has neither, so an editor without an id is making a new one.
std::vector<Route> profileEditorRoutes(bool shell)
{
    return {page("/profiles/new", screen("Account", "ProfileEditorScreen"), PageKind::standard, shell, plain),
            page("/profiles/:id/edit", screen("Account", "ProfileEditorScreen"), PageKind::standard, shell,
                 withExtra("profile", withId()))};
}

} // namespace

// These names are stored in the route data and turned back into kinds by pageKindFromName, which
// compares against this function's results. A new kind needs a case here and an entry in that
// function's list, or it comes back as standard.
QString pageKindName(PageKind kind)
{
    switch (kind) {
    case PageKind::topLevel:
        return QStringLiteral("topLevel");
    case PageKind::details:
        return QStringLiteral("details");
    case PageKind::standard:
        return QStringLiteral("standard");
    case PageKind::noTransition:
        return QStringLiteral("noTransition");
    case PageKind::profileSelection:
        return QStringLiteral("profileSelection");
    case PageKind::onboardingStep:
        return QStringLiteral("onboardingStep");
    }
    return QStringLiteral("standard");
}

// "/home" has to match in full, while the other two need their trailing slash: "/details/42"
// counts, "/details" and "/home/x" do not.
bool isHomeOrDetailsPath(const QString& path)
{
    return path == QStringLiteral("/home") || path.startsWith(QStringLiteral("/details/")) ||
           path.startsWith(QStringLiteral("/series/"));
}

std::shared_ptr<const RouteTable> buildMainRouteTable()
{
    const PageKind top = PageKind::topLevel;
    const PageKind standard = PageKind::standard;
    std::vector<Route> routes = {
        page("/home", screen("Home", "HomeScreen"), top, true, plain),
        page("/search", screen("Search", "SearchScreen"), top, true,
             [](const RouteMatch& match, const QVariant&) {
                 Args args = base(match);
                 // The location's short "q" becomes the screen's "query"; without it the screen
                 // gets an empty string rather than an undefined value.
                 args.insert(QStringLiteral("query"),
                             match.location.queryValue(QStringLiteral("q")).value_or(QString()));
                 return args;
             }),
        page("/live", screen("Live", "LiveScreen"), top, true, plain),
        page("/details/:id", screen("Launcher", "MovieDetailsScreen"), PageKind::details, true, detailsArguments),
        page("/series/:id", screen("Launcher", "SeriesDetailsScreen"), PageKind::details, true, seriesArguments),
        page("/player", screen("Shell", "PlayerRoutePage"), PageKind::noTransition, true, withExtra("request")),
        page("/settings", screen("Shell", "SettingsHome"), top, true, plain),
    };
    // The returned vector lives until the loop ends, so its routes can be moved out instead of
    // copied.
    for (Route& route : sourceRoutes(false))
        routes.push_back(std::move(route));
    const std::vector<Route> settings = {
        page("/settings/live-groups", screen("Live", "LiveGroupsSettingsPage"), standard, true, plain),
        page("/settings/playback", screen("Settings", "PlaybackSettingsScreen"), standard, true, plain),
        redirect("/settings/playback/audio", "/settings/language"),
        page("/settings/playback/video", screen("Settings", "VideoSettingsScreen"), standard, true, plain),
        page("/settings/playback/next-episode", screen("Settings", "NextEpisodeSettingsScreen"), standard, true, plain),
        page("/settings/language", screen("Settings", "LanguageSettingsScreen"), standard, true, plain),
        page("/settings/guide", screen("Guide", "GuideSettingsPage"), standard, true, plain),
        page("/settings/privacy", screen("Settings", "PrivacyPage"), standard, true, plain),
        page("/settings/advanced", screen("Settings", "AdvancedSettingsScreen"), standard, true, plain),
        page("/settings/about", screen("Settings", "AboutPage"), standard, true, plain),
        redirect("/settings/preferences", "/settings/advanced"),
        page("/settings/account", screen("Sources", "AccountScreen"), standard, true, plain),
        page("/settings/legal", screen("Shell", "LegalSettingsPage"), standard, true,
             [](const RouteMatch& match, const QVariant&) {
                 Args args = base(match);
                 // "?page=privacy" or "?page=terms" opens that document; the legal notice otherwise.
                 args.insert(
                     QStringLiteral("document"),
                     match.location.queryValue(QStringLiteral("page")).value_or(QStringLiteral("legal-notice")));
                 return args;
             }),
        page("/settings/simkl", screen("Settings", "SimklSettingsScreen"), standard, true, plain),
        page("/update-required", screen("Shell", "UpdateRequiredScreen"), PageKind::noTransition, true, plain),
        page("/profiles/select", screen("Account", "ProfileSelectionScreen"), PageKind::profileSelection, false,
             [](const RouteMatch& match, const QVariant&) {
                 Args args = base(match);
                 // The same screen also serves buildProfileSelectionRouteTable, where the mode is
                 // "startup"; this value is how it tells the two uses apart.
                 args.insert(QStringLiteral("mode"), QStringLiteral("inApp"));
                 return args;
             }),
    };
    // The settings vector is const, so these routes are copied in. They follow the source routes,
    // which keeps the order inside each group.
    routes.insert(routes.end(), settings.begin(), settings.end());
    for (Route& route : profileEditorRoutes(false))
        routes.push_back(std::move(route));
    return std::make_shared<RouteTable>(std::move(routes), nullptr, QStringLiteral("/home"));
}

// Compares whole paths, so "/settings/sources" is sent to "/sources" while "/settings/sources/add"
// yields nothing and stays open to onboarding. Changing this to a prefix test would cut off the
// source pages that sourceRoutes(true) adds.
std::optional<QString> onboardingRedirect(const RouteLocation& location)
{
    if (location.path == QStringLiteral("/settings/sources") || location.path == QStringLiteral("/settings"))
        return QStringLiteral("/sources");
    if (location.path == QStringLiteral("/settings/account"))
        return QStringLiteral("/profiles");
    return std::nullopt;
}

std::shared_ptr<const RouteTable> buildOnboardingRouteTable()
{
    const PageKind step = PageKind::onboardingStep;
    std::vector<Route> routes = {
        page("/", screen("Sources", "LandingScreen"), PageKind::noTransition, false, plain),
        page("/login", screen("Sources", "LoginForm"), step, false, plain),
        page("/qr", screen("Sources", "DeviceSignInScreen"), step, false,
             [](const RouteMatch& match, const QVariant&) {
                 Args args = base(match);
                 args.insert(QStringLiteral("insideSettings"), false);
                 return args;
             }),
        page("/register", screen("Sources", "RegisterForm"), step, false, plain),
        page("/sources", screen("Sources", "OnboardingSourcesScreen"), step, false, plain),
        page("/profiles", screen("Account", "OnboardingProfilesScreen"), step, false, plain),
    };
    // sourceRoutes(true) has already marked its routes. The profile editor routes are shared with
    // the other tables and come unmarked, so the loop after this one adds the mark.
    for (Route& route : sourceRoutes(true))
        routes.push_back(std::move(route));
    for (Route& route : profileEditorRoutes(false))
        routes.push_back(onboardingMarked(std::move(route)));
    // Hands onboardingRedirect to the table; the other two tables pass nullptr in its place.
    return std::make_shared<RouteTable>(std::move(routes), onboardingRedirect, QStringLiteral("/"));
}

// The id is captured by value because the callback lives on in the returned table, after this call
// and its parameter are gone.
std::shared_ptr<const RouteTable> buildProfileSelectionRouteTable(std::optional<QString> pinRequiredProfileId)
{
    std::vector<Route> routes = {
        page("/profiles/select", screen("Account", "ProfileSelectionScreen"), PageKind::noTransition, false,
             [pinRequiredProfileId](const RouteMatch& match, const QVariant&) {
                 Args args = base(match);
                 args.insert(QStringLiteral("mode"), QStringLiteral("startup"));
                 // The key is present in either case: without a required PIN it holds an invalid
                 // QVariant, so the screen can tell "no profile" from an empty id.
                 args.insert(QStringLiteral("pinRequiredProfileId"),
                             pinRequiredProfileId ? QVariant(*pinRequiredProfileId) : QVariant());
                 return args;
             }),
    };
    for (Route& route : profileEditorRoutes(false))
        routes.push_back(std::move(route));
    return std::make_shared<RouteTable>(std::move(routes), nullptr, QStringLiteral("/profiles/select"));
}

} // namespace ostrel

namespace ostrel {

// For "1399", "tv" and "tmdb" the result is "/series/1399?provider=tmdb". Any media type other
// than exactly "tv", an empty one included, takes the "/details/" form. detailsArguments reads the
// id and provider back.
QString contentDetailsLocation(const QString& id, const QString& mediaType, const QString& source)
{
    const QString base = mediaType == QStringLiteral("tv") ? QStringLiteral("/series/") : QStringLiteral("/details/");
    return base + encodePathSegment(id) + QStringLiteral("?provider=") + encodeQueryComponent(source);
}

// Orientation makes no difference: 1280 by 600 and 600 by 1280 both pass, 1280 by 599 does not.
bool isLargeScreen(QSizeF size) { return std::min(size.width(), size.height()) >= 600; }

// Tag "t" and poster "p" without a backdrop give {t, p, p}. Poster "p" alone gives just the image
// p, and a tag with only a backdrop loses its tag, since tag and poster are handed on as a pair or
// not at all.
std::optional<DetailsRouteExtra> contentHeroData(const QString& heroTag, const QString& poster, const QString& backdrop)
{
    const QString image = backdrop.isEmpty() ? poster : backdrop;
    if (!heroTag.isEmpty() && !poster.isEmpty())
        return DetailsRouteExtra{heroTag, poster, image};
    if (!image.isEmpty())
        return DetailsRouteExtra{QString(), QString(), image};
    return std::nullopt;
}

} // namespace ostrel
