// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "router/route_stack_model.h"
#include "state/view_model.h"

#ifndef Q_MOC_RUN
#include "shell/report_scrub.h"
#include "shell/shell_holders.h"
#endif

#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace ostrel {

// The frame around the signed-in app's pages: the page stack of the main router, the shell's
// search field kept in step with the location, the type-ahead, the destinations, the back
// rules and the quit confirmation. One per shown shell.
class AppShellState : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString surface READ surface NOTIFY surfaceChanged)
    Q_PROPERTY(QString location READ location NOTIFY locationChanged)
    Q_PROPERTY(QString path READ path NOTIFY locationChanged)
    Q_PROPERTY(ostrel::RouteStackModel* pages READ pages CONSTANT)
    Q_PROPERTY(QString topPageKind READ topPageKind NOTIFY locationChanged)
    Q_PROPERTY(bool isOnLiveRoute READ isOnLiveRoute NOTIFY locationChanged)
    // Whether the shell's chrome frames the top page ("/player" and the profile pages go alone,
    // but a live channel playing on TV keeps the rail).
    Q_PROPERTY(bool framed READ framed NOTIFY framedChanged)
    Q_PROPERTY(bool liveFullScreen READ liveFullScreen NOTIFY liveFullScreenChanged)
    Q_PROPERTY(QVariantList shellDestinations READ shellDestinations NOTIFY shellDestinationsChanged)
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString searchHint READ searchHint NOTIFY searchHintChanged)
    Q_PROPERTY(QVariantList suggestions READ suggestions NOTIFY suggestionsChanged)
    Q_PROPERTY(bool suggestionsOpen READ suggestionsOpen NOTIFY suggestionsChanged)
    Q_PROPERTY(bool suggestionsLoading READ suggestionsLoading NOTIFY suggestionsChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY suggestionsChanged)
    Q_PROPERTY(bool quitDialogOpen READ quitDialogOpen NOTIFY quitDialogOpenChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    // True while a page of the stack enters or leaves; the page stack tells it.
    Q_PROPERTY(bool transitionRunning READ transitionRunning WRITE setTransitionRunning NOTIFY transitionRunningChanged)
    // Whether a profile is selected: the shells show their profile button only then.
    Q_PROPERTY(bool hasProfile READ hasProfile NOTIFY profileChanged)
    // The selected profile's name; empty while none is selected or the profile has no name.
    Q_PROPERTY(QString profileName READ profileName NOTIFY profileChanged)
    Q_PROPERTY(QString profileAvatarKey READ profileAvatarKey NOTIFY profileChanged)
    // Which routes the pages follow: "main" (the signed-in app), "onboarding", or "profiles"
    // (the start-up profile choice for `pinProfileId`, none for a plain choice).
    Q_PROPERTY(QString routes READ routes WRITE setRoutes NOTIFY routesChanged)
    Q_PROPERTY(QVariant pinProfileId READ pinProfileId WRITE setPinProfileId NOTIFY routesChanged)
    // The form factor could not be detected: the shell shows its retry panel instead.
    Q_PROPERTY(bool surfaceFailed READ surfaceFailed NOTIFY surfaceFailedChanged)

public:
    static constexpr Millis typeAheadDelay{320};
    static constexpr int minimumSuggestionLength = 2;

    explicit AppShellState(QObject* parent = nullptr);
    ~AppShellState() override;

    QString surface() const;
    AppSurface surfaceValue() const { return m_surface; }
    QString location() const;
    QString path() const;
    RouteStackModel* pages() { return &m_pages; }
    QString topPageKind() const;
    bool isOnLiveRoute() const { return path() == QStringLiteral("/live"); }
    bool framed() const;
    bool liveFullScreen() const { return m_liveFullScreen; }
    QVariantList shellDestinations() const;
    QString searchText() const { return m_text; }
    QString searchHint() const;
    QVariantList suggestions() const;
    bool suggestionsOpen() const { return suggestionsActive() && !m_suggestions.isEmpty(); }
    bool suggestionsLoading() const { return suggestionsActive() && m_loading; }
    int selectedIndex() const;
    void setSelectedIndex(int index);
    bool quitDialogOpen() const { return m_quitDialogOpen; }
    bool reduceMotion() const { return m_reduceMotion; }
    bool hasProfile() const { return m_hasProfile; }
    QString profileName() const { return m_profileName; }
    QString profileAvatarKey() const { return m_profileAvatarKey; }
    // The profile button: the profile choice of the signed-in app.
    Q_INVOKABLE void openProfileMenu();
    // The TV rail's profile avatar, which the capture before a TV live start renders.
    Q_INVOKABLE void markRailProfileAvatar(QQuickItem* avatar);
    void setReduceMotion(bool reduce);
    QString routes() const { return m_routes; }
    void setRoutes(const QString& routes);
    QVariant pinProfileId() const { return m_pinProfileId; }
    void setPinProfileId(const QVariant& id);
    bool surfaceFailed() const { return m_surfaceFailed; }
    // Discards the failed detection and runs it again.
    Q_INVOKABLE void retrySurface();

    Router* router() const { return m_router.get(); }

    // The field's text as the user typed it.
    Q_INVOKABLE void typeSearchText(const QString& text);
    // The shell writing its own field: no type-ahead follows.
    void setShellSearchText(const QString& text);
    Q_INVOKABLE void clearSearch();
    Q_INVOKABLE void submitSearch();
    Q_INVOKABLE void moveSelection(int step);
    Q_INVOKABLE void chooseSuggestion(int index);
    Q_INVOKABLE void chooseLocation(const QString& location);
    Q_INVOKABLE void dismissSuggestions();
    // The field gained focus: a selection or a dismissal from before is forgotten.
    Q_INVOKABLE void searchFocused();
    Q_INVOKABLE void selectDestination(const QString& path);

    // The main router: "go" to a shell destination, push anything else.
    Q_INVOKABLE void goOrPushShellRoute(const QString& location, const QVariant& extra = {});
    Q_INVOKABLE void goToLocation(const QString& location, const QVariant& extra = {});
    Q_INVOKABLE void push(const QString& location);
    // The top page gives way to the location's page.
    Q_INVOKABLE void replace(const QString& location);
    // Whether a page lies under the top one for back to return to.
    Q_INVOKABLE bool canPopRoute() const;

    bool transitionRunning() const { return m_transitionRunning; }
    void setTransitionRunning(bool running);
    // A title's details page ("/series/<id>" for "tv", else "/details/<id>", with its source as
    // provider), pushed with its hero data. Item fields: id, source, mediaType, poster, backdrop.
    // Nothing happens while pages move or when `fromPageKey` (the page asking) is not the top
    // page; answers whether it opened.
    Q_INVOKABLE bool openContentDetails(const QVariantMap& item, const QString& heroTag = {},
                                        const QString& fromPageKey = {});
    // As openContentDetails, except that titles of the local index open through the home
    // screen's local opener; the title's backdrop starts loading into the image cache first.
    Q_INVOKABLE bool openContentItem(const QVariantMap& item, const QString& heroTag = {},
                                     const QString& fromPageKey = {});
    // A result of the search pages or the type-ahead: as openContentItem, the playback of a film
    // of the sources counted as the search's; such a title opens its details page while nothing
    // else opens it.
    Q_INVOKABLE bool openSearchResult(const QVariantMap& item, const QString& fromPageKey = {});

    // From "/live", back to where the user came from (home unless it was search or settings).
    Q_INVOKABLE void leaveLiveToStoredLocation();
    // The live page fills the window (the shells hide their chrome on "/live" meanwhile).
    Q_INVOKABLE void setLiveFullScreen(bool fullScreen);

    // A back request (Escape, the back button): walks the routes, then asks whether to quit.
    Q_INVOKABLE bool back();
    // The answer of the quit dialog: true quits, false or none (dismissed) stays.
    Q_INVOKABLE void answerQuit(const QVariant& answer);
    // Asks whether to quit unless the question is already asked.
    Q_INVOKABLE void confirmQuit();

    Q_INVOKABLE QVariantMap transitionFor(const QString& kind, const QVariant& arguments) const;
    Q_INVOKABLE QString coveredEffectFor(const QString& kind, const QString& aboveKind) const;

signals:
    void surfaceChanged();
    void locationChanged();
    // On a change of location or of the app's language.
    void searchHintChanged();
    void framedChanged();
    void liveFullScreenChanged();
    void shellDestinationsChanged();
    void searchTextChanged();
    void suggestionsChanged();
    void quitDialogOpenChanged();
    void reduceMotionChanged();
    void profileChanged();
    void transitionRunningChanged();
    void routesChanged();
    void surfaceFailedChanged();
    // The user confirmed quitting.
    void quitRequested();
    // The field should give up focus (after a submit or a choice).
    void searchFocusReleased();

protected:
    void bind() override;

private:
    void showQuitDialog();
    void useRouter(std::shared_ptr<Router> router);
    void followRoutes();
    void onPagesChanged();
    void tellRouteChange();
    void syncShellWithLocation(const QString& oldPath, const QString& newPath);
    bool suggestionsActive() const;
    void typeAheadFired();
    void refreshSuggestions();
    void dismiss();
#ifndef Q_MOC_RUN
    // An entry picked in the search: the overlay closes, then a channel plays, a title opens.
    void openShellPick(const SearchSuggestion& picked);
    void playSuggestedChannel(const LiveChannelEntry& channel);
    static QCoro::Task<void> loadSuggestions(QPointer<AppShellState> self,
                                             std::shared_ptr<const ShellSuggestionProvider> provider, QString text,
                                             bool live, quint64 generation);
#endif
    void warmBackdrop(const QVariantMap& item);
    bool openLocalContent(const QVariantMap& item, const QString& origin);
    // A search result of the sources alone: a film with its stream plays, counted as the
    // search's; anything else opens its details page.
    bool openLocalSearchResult(const QVariantMap& item, const QString& fromPageKey);

    std::shared_ptr<Router> m_router;
    RouteStackModel m_pages;
    AppSurface m_surface = AppSurface::desktop;
    QString m_lastPath;
    // Crash reports keep the route changes as breadcrumbs, by route pattern.
    ReportRouteObserver m_reportRoutes = buildReportRouteObserver();
    std::optional<QString> m_lastRoute;
    bool m_lastFramed = false;
    bool m_liveFullScreen = false;
    bool m_livePlayback = false;

    QString m_text;
    QString m_lastSeen;
    bool m_updating = false;
    TimerHandle m_debounce;
    bool m_dismissed = false;
    int m_selected = -1;
    QList<SearchSuggestion> m_suggestions;
    bool m_loading = false;
    quint64 m_generation = 0;
    bool m_quitDialogOpen = false;
    bool m_reduceMotion = false;
    bool m_transitionRunning = false;
    bool m_hasProfile = false;
    QString m_profileName;
    QString m_profileAvatarKey;
    QString m_routes = QStringLiteral("main");
    QVariant m_pinProfileId;
    bool m_surfaceFailed = false;
};

} // namespace ostrel
