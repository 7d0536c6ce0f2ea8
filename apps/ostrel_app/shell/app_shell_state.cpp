// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/app_shell_state.h"

#include "account/account_session.h"
#include "core/app_language.h"
#include "core/app_services.h"
#include "core/app_wide_state.h"
#include "core/run_detached.h"
#include "design_context.h"
#include "home/home_actions.h"
#include "image_cache/image_cache.h"
#include "launcher/player_launcher.h"
#include "live/live_channel_start.h"
#include "live/live_detached.h"
#include "playback/current_playback.h"
#include "router/route_location.h"
#include "settings/settings_state.h"
#include "shell/back_navigation.h"
#include "shell/main_routes.h"
#include "shell/page_transitions.h"
#include "shell/shell_log.h"
#include "shell/startup_gate.h"
#include "storage/catalog_state.h"
#include "storage/source_search_index_store.h"
#include "titles/tmdb_images.h"

#include <QPointer>
#include <QQmlEngine>

namespace ostrel {

// Drives the shell around the pages: it holds the current router, decides whether the top page is
// framed, and runs the search field with its suggestions. Page changes come in through
// onPagesChanged, which brings the search text in line with the new path and then emits the
// signals. User actions mostly go the other way, through goOrPushShellRoute into the router. On
// the Live page the field and liveSearchText mirror each other, and m_updating with m_lastSeen
// keeps that from looping. Suggestions load asynchronously, and a generation number drops late
// answers.
const ComputedHolder<std::shared_ptr<Router>> mainRouteTable{
    "mainRouteTable", [](Ref&) { return std::make_shared<Router>(buildMainRouteTable()); }};

namespace {

// A task that is already finished, for callbacks that must return a task although their work is
// done at once.
QCoro::Task<void> nothingToAwait() { co_return; }

// The channel and the screen are taken by value so that they live in the coroutine frame. The
// caller's own objects may be gone before playback has started.
QCoro::Task<void> startSuggestedChannel(StateContainer* where, LiveChannelEntry picked, LiveChannelScreen with)
{
    co_await playLiveChannel(where, std::move(with), std::move(picked));
}

} // namespace

// Without AppServices the opener's open function stays empty. openLocalContent then returns false,
// which lets openLocalSearchResult fall back to the details page.
const ComputedHolder<std::shared_ptr<const LocalContentOpener>> localContentOpenerSource{
    "localContentOpener", [](Ref& ref) {
        StateContainer* container = &ref.container();
        // A bare container (some tests) has no app to open titles in.
        if (!container->allServices().has<AppServices>())
            return std::make_shared<const LocalContentOpener>();
        QPointer<QObject> alive = container->lifeline();
        AppErrorReporter* reporter = &appServicesOf(ref).reporter;
        // Held weakly so that the opener does not keep the router alive. Once the router is gone,
        // the navigation callbacks below do nothing.
        std::weak_ptr<Router> router = ref.watch(mainRouteTable);
        HomeNavigation navigation;
        navigation.openDetails = [router](CatalogItem item) {
            if (const std::shared_ptr<Router> r = router.lock())
                r->push(contentDetailsLocation(item.id, item.mediaType, item.source));
        };
        navigation.openPlayer = [router] {
            if (const std::shared_ptr<Router> r = router.lock())
                r->push(QStringLiteral("/player"));
        };
        navigation.shown = [alive] { return !alive.isNull(); };
        navigation.showFailure = [container, reporter](std::exception_ptr error) {
            runDetached(*reporter, QStringLiteral("home: playback failure"),
                        showPlaybackFailure(container, std::move(error)));
        };
        return std::make_shared<const LocalContentOpener>(LocalContentOpener{
            [container, alive, reporter, navigation](const QVariantMap& item, const QString& origin) {
                if (alive)
                    runDetached(*reporter, QStringLiteral("home: open local title"),
                                openLocalHomeEntry(container, catalogItemFromVariant(item), origin, navigation));
            }});
    }};

namespace {

// The labels are read as UTF-8 (Réglages needs it), while the path and the icon names are read as
// Latin-1 and should stay plain ASCII.
struct Destination {
    const char* path;
    const char* english;
    const char* french;
    const char* icon;
    // Drawn while the destination is the current one.
    const char* selectedIcon;
};

// The order here is the order shellDestinations returns. An entry also changes navigation:
// goOrPushShellRoute goes to the paths in this table and pushes other ones.
constexpr Destination kDestinations[] = {
    {"/home", "Home", "Accueil", "icon.home", "icon.home-filled"},
    {"/search", "Search", "Recherche", "icon.search", "icon.search"},
    {"/live", "Live", "Live", "icon.live", "icon.live-filled"},
    {"/settings", "Settings", "Réglages", "icon.settings", "icon.settings-filled"},
};

// Matches the whole path, unlike the prefix test in shellDestinations: /settings is a destination,
// but a page below it is not and gets pushed. Callers strip the query first.
bool isDestinationPath(const QString& path)
{
    for (const Destination& d : kDestinations) {
        if (path == QLatin1String(d.path))
            return true;
    }
    return false;
}

} // namespace

AppShellState::AppShellState(QObject* parent)
    : ViewModel(parent)
{
}

AppShellState::~AppShellState() { m_debounce.cancel(); }

// Returning early for the same router keeps pagesChanged from being connected twice, which would
// run onPagesChanged twice for one change. The old router is disconnected because others may still
// hold it and change its pages.
void AppShellState::useRouter(std::shared_ptr<Router> router)
{
    if (m_router == router)
        return;
    if (m_router)
        disconnect(m_router.get(), &Router::pagesChanged, this, &AppShellState::onPagesChanged);
    m_router = std::move(router);
    m_pages.setRouter(m_router.get());
    if (m_router)
        connect(m_router.get(), &Router::pagesChanged, this, &AppShellState::onPagesChanged);
    tellRouteChange();
}

// Any name other than onboarding and profiles selects the main table. Before the view model is
// attached there is no container to read a table from, so nothing happens.
void AppShellState::followRoutes()
{
    if (!isAttached())
        return;
    if (m_routes == QStringLiteral("onboarding")) {
        useRouter(read(onboardingRouteTable));
    } else if (m_routes == QStringLiteral("profiles")) {
        // An invalid, null or empty id all mean that no pin is asked for, and they end up with the
        // same route table.
        const std::optional<QString> pin =
            m_pinProfileId.isValid() && !m_pinProfileId.isNull() && !m_pinProfileId.toString().isEmpty()
                ? std::optional<QString>(m_pinProfileId.toString())
                : std::nullopt;
        useRouter(read(profileSelectionRouteTable(pin)));
    } else {
        useRouter(read(mainRouteTable));
    }
    // The remembered path and frame now describe the new router, so the next onPagesChanged does
    // not compare its page with one from the previous table.
    m_lastPath = path();
    m_lastFramed = framed();
    tellRouteChange();
    emit locationChanged();
    emit framedChanged();
}

// Reports the previous and the next route pattern, and stays silent when the pattern is the same,
// as when one title's details follow another's. A router without pages counts as no route.
void AppShellState::tellRouteChange()
{
    // The pattern, not the location: a location holds ids of titles and channels.
    std::optional<QString> route;
    if (m_router && !m_router->pages().empty() && m_router->top().match.route)
        route = m_router->top().match.route->pattern;
    if (route == m_lastRoute)
        return;
    const auto settings = [](const std::optional<QString>& name) {
        return name ? std::optional<ReportRouteSettings>(ReportRouteSettings{*name, {}}) : std::nullopt;
    };
    // m_lastRoute is replaced only after this call, which needs both the old and the new value.
    m_reportRoutes(settings(m_lastRoute), settings(route));
    m_lastRoute = std::move(route);
}

void AppShellState::setRoutes(const QString& routes)
{
    if (routes == m_routes)
        return;
    m_routes = routes;
    followRoutes();
    emit routesChanged();
}

void AppShellState::setPinProfileId(const QVariant& id)
{
    if (id == m_pinProfileId)
        return;
    m_pinProfileId = id;
    // The pin is part of the profiles table only, so a new pin changes the router just while that
    // table is shown. Otherwise it is kept until followRoutes next reads it.
    if (m_routes == QStringLiteral("profiles"))
        followRoutes();
    emit routesChanged();
}

// Throws away the detection result so that it is worked out again. The listener set in bind()
// clears surfaceFailed once there is data or no error.
void AppShellState::retrySurface()
{
    if (isAttached())
        container().invalidateState(appSurfaceProvider);
}

// The followed states are read for their starting value as well as listened to, because the
// listeners handle later changes. The router comes first: path() and framed(), used further down,
// return empty or false without one.
void AppShellState::bind()
{
    useRouter(read(mainRouteTable));
    // The hint depends on both the route and the language. Qt::UniqueConnection keeps a repeated
    // bind() from adding a second connection.
    connect(this, &AppShellState::locationChanged, this, &AppShellState::searchHintChanged, Qt::UniqueConnection);
    if (AppLanguage* language = AppLanguage::existingOf(qmlEngine(this)))
        connect(language, &AppLanguage::languageChanged, this, &AppShellState::searchHintChanged, Qt::UniqueConnection);
    auto followDetection = [this](const AsyncValue<AppSurface>& detection) {
        // An error counts as a failure only when there is no data. A failed new detection that
        // still carries an earlier surface leaves the shell usable.
        const bool failed = detection.hasError() && !detection.hasData();
        if (failed != m_surfaceFailed) {
            m_surfaceFailed = failed;
            emit surfaceFailedChanged();
        }
    };
    listen(appSurfaceProvider, followDetection);
    followDetection(read(appSurfaceProvider));
    m_surface = currentAppSurface(container());
    listen(shellSurfaceSource, [this](AppSurface next) {
        if (next != m_surface) {
            m_surface = next;
            emit surfaceChanged();
            emit framedChanged();
        }
    });
    m_liveFullScreen = read(liveFullScreenFlag);
    listen(liveFullScreenFlag, [this](bool next) {
        m_liveFullScreen = next;
        emit liveFullScreenChanged();
        emit framedChanged();
    });
    // Only whether the current playback is live matters here: framed() needs it to keep the rail
    // around the player on TV.
    m_livePlayback = read(currentPlaybackState).has_value() && read(currentPlaybackState)->isLive;
    listen(currentPlaybackState, [this](const std::optional<PlaybackRequest>& next) {
        const bool live = next && next->isLive;
        if (live != m_livePlayback) {
            m_livePlayback = live;
            emit framedChanged();
        }
    });
    auto followProfile = [this](const std::optional<AccountProfile>& profile) {
        const QString name = profile ? profile->name : QString();
        const QString avatar = profile ? profile->avatarKey : QString();
        // Presence is compared too, because a profile with an empty name and avatar would
        // otherwise look the same as no profile.
        if (name != m_profileName || avatar != m_profileAvatarKey || profile.has_value() != m_hasProfile) {
            m_hasProfile = profile.has_value();
            m_profileName = name;
            m_profileAvatarKey = avatar;
            emit profileChanged();
        }
    };
    followProfile(read(activeProfileState));
    listen(activeProfileState, followProfile);
    listen(liveSearchText, [this](const QString& next) {
        // Takes over a filter set elsewhere while Live is shown. Text that typeAheadFired has just
        // written comes back equal to m_text and is ignored, which ends the loop.
        if (isOnLiveRoute() && !m_updating && next != m_text)
            setShellSearchText(next);
    });
    // Creation: the field starts with what the location holds.
    m_lastPath = path();
    m_lastFramed = framed();
    if (m_lastPath == QStringLiteral("/live"))
        setShellSearchText(read(liveSearchText));
    else if (m_lastPath == QStringLiteral("/search"))
        setShellSearchText(RouteLocation::parse(location()).queryValue(QStringLiteral("q")).value_or(QString()));
    emit locationChanged();
    emit surfaceChanged();
    emit shellDestinationsChanged();
    emit framedChanged();
}

QString AppShellState::surface() const { return enumName(m_surface); }

QString AppShellState::location() const { return m_router ? m_router->location() : QString(); }

QString AppShellState::path() const { return m_router ? m_router->path() : QString(); }

QString AppShellState::topPageKind() const
{
    if (!m_router || m_router->pages().empty())
        return QString();
    return m_router->top().match.route->data.value(QStringLiteral("kind")).toString();
}

// False without a router or pages. Otherwise a route must ask for the frame with a true "shell"
// entry in its data, and the player and full-screen Live can still lose it.
bool AppShellState::framed() const
{
    if (!m_router || m_router->pages().empty())
        return false;
    const RoutePage& top = m_router->top();
    if (!top.match.route->data.value(QStringLiteral("shell")).toBool())
        return false;
    // On the player the shell leaves the page alone, except on TV while a live channel plays
    // there (the rail then shows Live).
    if (top.match.location.path == QStringLiteral("/player"))
        return m_surface == AppSurface::tv && m_livePlayback;
    // Full-screen Live drops the frame on TV only; on the other surfaces this function still
    // answers true.
    if (top.match.location.path == QStringLiteral("/live") && m_liveFullScreen && m_surface == AppSurface::tv)
        return false;
    return true;
}

// The selected flag goes by prefix, so a page below /settings still marks Settings. Without a
// router the current path is empty and no entry is selected. Labels are English when the engine
// has no AppLanguage.
QVariantList AppShellState::shellDestinations() const
{
    const AppLanguage* language = AppLanguage::existingOf(qmlEngine(this));
    const bool french = language && language->isFrench();
    const QString current = path();
    QVariantList out;
    for (const Destination& d : kDestinations) {
        const QString path = QString::fromLatin1(d.path);
        out.append(QVariantMap{{QStringLiteral("path"), path},
                               {QStringLiteral("label"), QString::fromUtf8(french ? d.french : d.english)},
                               {QStringLiteral("english"), QString::fromUtf8(d.english)},
                               {QStringLiteral("french"), QString::fromUtf8(d.french)},
                               {QStringLiteral("icon"), QString::fromLatin1(d.icon)},
                               {QStringLiteral("selectedIcon"), QString::fromLatin1(d.selectedIcon)},
                               {QStringLiteral("selected"), current.startsWith(path)}});
    }
    return out;
}

QString AppShellState::searchHint() const
{
    const AppLanguage* language = AppLanguage::existingOf(qmlEngine(this));
    const bool french = language && language->isFrench();
    if (isOnLiveRoute())
        return french ? QStringLiteral("Rechercher une chaîne") : QStringLiteral("Search for a channel");
    return french ? QStringLiteral("Rechercher un film, une série, une chaîne...")
                  : QStringLiteral("Search for a movie, series, channel...");
}

void AppShellState::onPagesChanged()
{
    const QString next = path();
    const QString old = m_lastPath;
    // Stored before anything is told about the change. If a handler below navigates again, the
    // nested call then starts from this page and not from the one before it.
    m_lastPath = next;
    tellRouteChange();
    syncShellWithLocation(old, next);
    // The destinations stay (their controls keep focus); screens read the selection from path.
    emit locationChanged();
    const bool nowFramed = framed();
    if (nowFramed != m_lastFramed) {
        m_lastFramed = nowFramed;
        emit framedChanged();
    }
}

void AppShellState::syncShellWithLocation(const QString& oldPath, const QString& newPath)
{
    // /search is let through with an unchanged path because its query may differ: /search?q=a and
    // /search?q=b have the same path but need different text in the field.
    if (oldPath == newPath && newPath != QStringLiteral("/search"))
        return;
    const QString live = QStringLiteral("/live");
    // Only the field is emptied; liveSearchText keeps its value. With "news" typed on Live, going
    // to /home shows an empty field, and coming back to /live fills in "news" again. The player is
    // left out, so the text stays while a channel plays there.
    if (oldPath == live && newPath != live && newPath != QStringLiteral("/player"))
        setShellSearchText(QString());
    if (newPath == live) {
        // Only these three pages are remembered as the place to return to. Coming back from the
        // player or a details page keeps the earlier value. It is a path without its query, so
        // /search?q=news is stored as /search.
        if (oldPath != live && (oldPath == QStringLiteral("/home") || oldPath == QStringLiteral("/search") ||
                                oldPath == QStringLiteral("/settings")))
            container().notifier(liveReturnLocation).setState(oldPath);
        setShellSearchText(read(liveSearchText));
    } else if (newPath == QStringLiteral("/search")) {
        setShellSearchText(RouteLocation::parse(location()).queryValue(QStringLiteral("q")).value_or(QString()));
    } else if (newPath == QStringLiteral("/home") || newPath.startsWith(QStringLiteral("/settings"))) {
        setShellSearchText(QString());
    }
}

// For text set by the program, not typed. While m_updating is true, a field that answers
// searchTextChanged at once is not taken for typing. An answer that comes later equals m_lastSeen,
// so it does not start the type-ahead either.
void AppShellState::setShellSearchText(const QString& text)
{
    if (m_text == text)
        return;
    m_updating = true;
    m_text = text;
    m_lastSeen = text;
    emit searchTextChanged();
    m_updating = false;
}

void AppShellState::typeSearchText(const QString& text)
{
    if (m_updating) {
        m_lastSeen = text;
        return;
    }
    m_text = text;
    if (text == m_lastSeen)
        return;
    m_lastSeen = text;
    emit searchTextChanged();
    // Each new text restarts the wait: "du" followed by "dune" within the delay fires once, with
    // "dune".
    m_debounce.cancel();
    QPointer<AppShellState> self(this);
    m_debounce = container().scheduler().singleShot(typeAheadDelay, [self] {
        if (self)
            self->typeAheadFired();
    });
}

// Runs when typing has paused. On Live the text also becomes the list's filter. New text reopens a
// dismissed panel, and the selection is dropped because it pointed into the previous results.
void AppShellState::typeAheadFired()
{
    if (isOnLiveRoute())
        container().notifier(liveSearchText).setState(m_text);
    m_dismissed = false;
    m_selected = -1;
    refreshSuggestions();
}

// Length is counted without surrounding spaces, so blanks alone do not open the panel.
bool AppShellState::suggestionsActive() const
{
    return !m_dismissed && m_text.trimmed().size() >= minimumSuggestionLength;
}

// The arguments are taken by value because the caller returns at the first wait; the shared
// provider stays alive until its answer is in. A standard exception is logged and leaves the list
// empty, so loading still ends.
QCoro::Task<void> AppShellState::loadSuggestions(QPointer<AppShellState> self,
                                                 std::shared_ptr<const ShellSuggestionProvider> provider, QString text,
                                                 bool live, quint64 generation)
{
    QList<SearchSuggestion> found;
    try {
        found = co_await provider->suggest(text, live);
    } catch (const std::exception& error) {
        logWarning(lcShell(), QStringLiteral("type-ahead failed: ") + QString::fromUtf8(error.what()));
    }
    // The shell may have been destroyed during the wait, or a newer request started. If request 4
    // answers after 5 has begun, it is dropped, and the loading flag is left for 5 to clear.
    if (!self || self->m_generation != generation)
        co_return;
    self->m_suggestions = found;
    self->m_loading = false;
    emit self->suggestionsChanged();
}

void AppShellState::refreshSuggestions()
{
    // Raised even when nothing will be loaded, so that an answer still under way for the earlier
    // text cannot fill the list after it was cleared.
    const quint64 generation = ++m_generation;
    if (!suggestionsActive()) {
        m_suggestions.clear();
        m_loading = false;
        emit suggestionsChanged();
        return;
    }
    const std::shared_ptr<const ShellSuggestionProvider> provider = read(shellSuggestionProviderSource);
    if (!provider || !provider->suggest) {
        m_suggestions.clear();
        m_loading = false;
        emit suggestionsChanged();
        return;
    }
    // The previous suggestions stay in the list until the new answer replaces them.
    m_loading = true;
    emit suggestionsChanged();
    QPointer<AppShellState> self(this);
    // The returned task is not kept; the coroutine goes on by itself, and checks self and the
    // generation before it changes anything.
    loadSuggestions(self, provider, m_text.trimmed(), isOnLiveRoute(), generation);
}

// A dismissed panel gives an empty list although m_suggestions keeps its entries, which lets
// searchFocused show them again without a new request. Rows keep the order of m_suggestions, so a
// row's index can be given to chooseSuggestion.
QVariantList AppShellState::suggestions() const
{
    QVariantList out;
    if (!suggestionsActive())
        return out;
    for (const SearchSuggestion& s : m_suggestions)
        out.append(
            QVariantMap{{QStringLiteral("id"), s.id},
                        {QStringLiteral("title"), s.title},
                        {QStringLiteral("subtitle"), s.subtitle},
                        {QStringLiteral("location"), s.location},
                        {QStringLiteral("kind"), s.isCatalog() ? QStringLiteral("catalog") : QStringLiteral("live")},
                        {QStringLiteral("imageUrl"), s.imageUrl},
                        {QStringLiteral("icon"), s.icon}});
    return out;
}

// The stored index may be out of date after a shorter answer: with m_selected at 4 and three
// suggestions the result is -1, not a row that no longer exists.
int AppShellState::selectedIndex() const
{
    if (!suggestionsActive() || m_selected < 0 || m_selected >= m_suggestions.size())
        return -1;
    return m_selected;
}

void AppShellState::setSelectedIndex(int index)
{
    if (index == m_selected)
        return;
    m_selected = index;
    emit suggestionsChanged();
}

// From no selection, a step down takes the first row and a step up the last. After that the
// selection stops at the ends: with five rows, moving by 1 from row 4 gives clamp(5, 0, 4), which
// is 4.
void AppShellState::moveSelection(int step)
{
    if (!suggestionsActive() || m_suggestions.isEmpty())
        return;
    const int count = int(m_suggestions.size());
    const int current = selectedIndex();
    int next;
    if (current < 0)
        next = step > 0 ? 0 : count - 1;
    else
        next = std::clamp(current + step, 0, count - 1);
    setSelectedIndex(next);
}

void AppShellState::dismiss()
{
    // A pending type-ahead must not fire after this, as typeAheadFired would reset m_dismissed and
    // open the panel again.
    m_debounce.cancel();
    m_dismissed = true;
    m_selected = -1;
    emit suggestionsChanged();
}

void AppShellState::dismissSuggestions() { dismiss(); }

// Focusing the field again undoes a dismissal and shows the kept suggestions, with none selected.
void AppShellState::searchFocused()
{
    if (m_selected >= 0 || m_dismissed) {
        m_selected = -1;
        m_dismissed = false;
        emit suggestionsChanged();
    }
}

// setShellSearchText starts no type-ahead, so the Live filter and the suggestions are brought up
// to date here. The refresh also makes a request still under way obsolete.
void AppShellState::clearSearch()
{
    m_debounce.cancel();
    setShellSearchText(QString());
    if (isOnLiveRoute())
        container().notifier(liveSearchText).setState(QString());
    refreshSuggestions();
}

void AppShellState::submitSearch()
{
    // Read before dismiss(), which resets the selection to -1.
    const int selected = selectedIndex();
    if (selected >= 0) {
        chooseSuggestion(selected);
        return;
    }
    const QString text = m_text.trimmed();
    dismiss();
    emit searchFocusReleased();
    // On Live a submitted text filters the channel list and the page stays. It is written at once
    // because dismiss() has cancelled the pending type-ahead that would have done so.
    if (isOnLiveRoute()) {
        container().notifier(liveSearchText).setState(text);
        return;
    }
    // The text is encoded so that characters such as & stay part of q. When the location changes,
    // syncShellWithLocation puts the decoded, trimmed text back in the field.
    goOrPushShellRoute(text.isEmpty() ? QStringLiteral("/search")
                                      : QStringLiteral("/search?q=") + encodeQueryComponent(text));
}

void AppShellState::chooseSuggestion(int index)
{
    if (index < 0 || index >= m_suggestions.size())
        return;
    // A copy, because the calls below emit signals while they still use it, and a handler that
    // changes m_suggestions would invalidate a reference.
    const SearchSuggestion picked = m_suggestions[index];
    if (picked.channel || picked.isCatalog())
        openShellPick(picked);
    else
        chooseLocation(picked.location);
}

void AppShellState::openShellPick(const SearchSuggestion& picked)
{
    dismiss();
    emit searchFocusReleased();
    if (picked.channel) {
        // The channel plays in the Live page's theatre, which a filtered list would hide.
        if (isOnLiveRoute())
            container().notifier(liveSearchText).setState(QString());
        playSuggestedChannel(*picked.channel);
        return;
    }
    openSearchResult(picked.catalogItem);
}

// Starting playback can outlast the shell, so the callbacks check a QPointer before they navigate.
// When Live is already shown, showLive leaves the location alone.
void AppShellState::playSuggestedChannel(const LiveChannelEntry& channel)
{
    m_debounce.cancel();
    setShellSearchText(QString());
    QPointer<AppShellState> self(this);
    LiveChannelScreen screen;
    screen.mounted = [self] { return !self.isNull(); };
    screen.showLive = [self] {
        if (self && !self->isOnLiveRoute())
            self->goOrPushShellRoute(QStringLiteral("/live"));
    };
    screen.openPlayer = [self](PlaybackRequest) {
        if (self)
            self->goOrPushShellRoute(QStringLiteral("/player"));
        return nothingToAwait();
    };
    runLiveDetached(QStringLiteral("shell_suggestion_play"),
                    startSuggestedChannel(&container(), channel, std::move(screen)));
}

void AppShellState::chooseLocation(const QString& location)
{
    dismiss();
    emit searchFocusReleased();
    if (!location.isEmpty())
        goOrPushShellRoute(location);
}

void AppShellState::selectDestination(const QString& destination)
{
    // Pressing Live on the Live page does nothing. Other destinations are still gone to, so
    // pressing Settings on a page below it leads back to /settings.
    if (destination == QStringLiteral("/live") && isOnLiveRoute())
        return;
    goOrPushShellRoute(destination);
}

// The main destinations are gone to and other locations are pushed on top of the current page. The
// path is compared without its query, so /search?q=dune counts as a destination while /player is
// pushed.
void AppShellState::goOrPushShellRoute(const QString& location, const QVariant& extra)
{
    if (!m_router)
        return;
    if (isDestinationPath(RouteLocation::parse(location).path))
        m_router->go(location, extra);
    else
        m_router->push(location, extra);
}

void AppShellState::setTransitionRunning(bool running)
{
    if (m_transitionRunning == running)
        return;
    m_transitionRunning = running;
    emit transitionRunningChanged();
}

bool AppShellState::openContentDetails(const QVariantMap& item, const QString& heroTag, const QString& fromPageKey)
{
    // A title chosen on a page that is covered, or while pages move, would stack a second
    // details page over the first.
    if (!m_router || m_transitionRunning)
        return false;
    // An empty key skips this check, for callers that do not belong to a page.
    if (!fromPageKey.isEmpty() && m_router->top().key != fromPageKey)
        return false;
    const QString id = item.value(QStringLiteral("id")).toString();
    if (id.isEmpty())
        return false;
    // Without usable hero data an invalid QVariant is passed on, so the details page opens without
    // it.
    const std::optional<DetailsRouteExtra> hero = contentHeroData(
        heroTag, item.value(QStringLiteral("poster")).toString(), item.value(QStringLiteral("backdrop")).toString());
    goOrPushShellRoute(contentDetailsLocation(id, item.value(QStringLiteral("mediaType")).toString(),
                                              item.value(QStringLiteral("source")).toString()),
                       hero ? QVariant::fromValue(*hero) : QVariant());
    return true;
}

void AppShellState::warmBackdrop(const QVariantMap& item)
{
    const QUrl address(item.value(QStringLiteral("backdrop")).toString());
    // Only web addresses are fetched ahead; an empty or local backdrop address stops here.
    if (address.scheme() != QStringLiteral("http") && address.scheme() != QStringLiteral("https"))
        return;
    DesignContext* design = DesignContext::of(this);
    if (!design)
        return;
    // The details page finds the backdrop already loaded. Not awaited: the loading goes on by
    // itself and ends quietly.
    QCoro::Task<void> warming = precacheImage(&design->appImageCache(), address);
    Q_UNUSED(warming);
}

// True means that the title was handed to the opener, not that it opened: the work runs detached,
// and a failure shows up later.
bool AppShellState::openLocalContent(const QVariantMap& item, const QString& origin)
{
    const std::shared_ptr<const LocalContentOpener> opener = read(localContentOpenerSource);
    if (!opener || !opener->open)
        return false;
    opener->open(item, origin);
    return true;
}

// Both branches warm the backdrop themselves, so it is not done here as well.
bool AppShellState::openSearchResult(const QVariantMap& item, const QString& fromPageKey)
{
    if (item.value(QStringLiteral("source")).toString() != QStringLiteral("local"))
        return openContentItem(item, {}, fromPageKey);
    return openLocalSearchResult(item, fromPageKey);
}

bool AppShellState::openLocalSearchResult(const QVariantMap& item, const QString& fromPageKey)
{
    warmBackdrop(item);
    // Until the home screen gives its local opener, a title of the sources alone opens its
    // details page as the home would for anything it cannot play.
    return openLocalContent(item, QStringLiteral("search_local")) || openContentDetails(item, {}, fromPageKey);
}

bool AppShellState::openContentItem(const QVariantMap& item, const QString& heroTag, const QString& fromPageKey)
{
    warmBackdrop(item);
    // Unlike openLocalSearchResult, this does not fall back to the details page: a local title
    // without an opener gives false.
    if (item.value(QStringLiteral("source")).toString() == QStringLiteral("local"))
        return openLocalContent(item, QStringLiteral("home_local"));
    return openContentDetails(item, heroTag, fromPageKey);
}

void AppShellState::goToLocation(const QString& location, const QVariant& extra)
{
    if (m_router)
        m_router->go(location, extra);
}

void AppShellState::push(const QString& location)
{
    if (m_router)
        m_router->push(location);
}

void AppShellState::replace(const QString& location)
{
    if (m_router)
        m_router->replaceTop(location);
}

bool AppShellState::canPopRoute() const { return m_router && m_router->canPop(); }

void AppShellState::openProfileMenu()
{
    if (m_router && m_hasProfile)
        m_router->push(QStringLiteral("/profiles/select"));
}

void AppShellState::markRailProfileAvatar(QQuickItem* avatar)
{
    if (isAttached())
        read(railProfileAvatarKey)->holder = avatar;
}

// Returns to the page syncShellWithLocation stored on entering Live, and does nothing when Live is
// no longer the current path.
void AppShellState::leaveLiveToStoredLocation()
{
    if (m_router && m_router->path() == QStringLiteral("/live"))
        m_router->go(read(liveReturnLocation));
}

void AppShellState::setLiveFullScreen(bool fullScreen)
{
    if (isAttached())
        container().notifier(liveFullScreenFlag).setState(fullScreen);
}

// True means that the key was handled. In the main app that is so whenever there is a router,
// since asking to quit counts too. On the onboarding and profile routes it is false when no page
// can be popped.
bool AppShellState::back()
{
    if (!m_router)
        return false;
    // Before the signed-in app there is nothing to quit to: back only walks the pages.
    if (m_routes != QStringLiteral("main"))
        return m_router->canPop() && m_router->pop();
    // The TV focus shell asks without the live state; elsewhere the full-screen live page
    // leaves full screen first.
    StateContainer* state = m_surface == AppSurface::tv ? nullptr : &container();
    if (handleBackKey(*m_router, state))
        return true;
    confirmQuit();
    return true;
}

void AppShellState::confirmQuit()
{
    auto& guard = container().notifier(quitConfirmationShown);
    // The container's flag covers a question raised elsewhere, the member this shell's own dialog.
    // Pressing back again while it is open therefore does not ask twice.
    if (guard.state() || m_quitDialogOpen)
        return;
    guard.setState(true);
    showQuitDialog();
}

void AppShellState::showQuitDialog()
{
    // The question "Quit Ostrel?" over everything; its answer comes back through answerQuit.
    m_quitDialogOpen = true;
    emit quitDialogOpenChanged();
}

// Closing the dialog without a choice gives an invalid value and counts as no. Both flags are
// cleared before quitRequested, so the question can be asked again if the app stays open, and a
// second answer is ignored.
void AppShellState::answerQuit(const QVariant& answer)
{
    if (!m_quitDialogOpen)
        return;
    m_quitDialogOpen = false;
    container().notifier(quitConfirmationShown).setState(false);
    emit quitDialogOpenChanged();
    if (answer.isValid() && answer.toBool())
        emit quitRequested();
}

void AppShellState::setReduceMotion(bool reduce)
{
    if (reduce == m_reduceMotion)
        return;
    m_reduceMotion = reduce;
    emit reduceMotionChanged();
}

QVariantMap AppShellState::transitionFor(const QString& kind, const QVariant& arguments) const
{
    const QVariantMap args = arguments.toMap();
    const QVariantMap hero = args.value(QStringLiteral("hero")).toMap();
    // The hero variant is asked for only on mobile and only with a tag; arguments without a hero
    // map give an empty tag, and so the ordinary transition.
    const bool heroOnMobile =
        m_surface == AppSurface::mobile && !hero.value(QStringLiteral("tag")).toString().isEmpty();
    return toVariant(pageTransition(pageKindFromName(kind), m_surface, heroOnMobile, m_reduceMotion));
}

QString AppShellState::coveredEffectFor(const QString& kind, const QString& aboveKind) const
{
    return coveredEffectName(coveredEffect(pageKindFromName(kind), pageKindFromName(aboveKind), m_surface));
}

} // namespace ostrel
