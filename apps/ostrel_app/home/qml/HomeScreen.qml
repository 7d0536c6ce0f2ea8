// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Home

// The home page: it holds the home's state and actions, and lays it out for its surface
// (DesktopHome, MobileHome or TvHomeScreen), or says that the catalogue could not load.
FocusScope {
    id: page
    objectName: "route:home"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})
    readonly property var navigator: page.route.navigator || null
    readonly property string surface: page.navigator ? page.navigator.surface : (page.route.surface || "desktop")
    readonly property bool tv: page.surface === "tv"
    readonly property bool mobile: page.surface === "mobile"
    // The phone's featured title is among the favourites (its hero's star).
    readonly property bool featuredIsFavorite: page.home.favoriteIds.indexOf(page.featured.id) >= 0
    readonly property var featured: page.home.featuredItem
    // What every layout shows: the featured title and the rows.
    readonly property var feed: ({ featured: page.featured, rows: page.home.rows })

    function openItem(item, heroTag) {
        if (page.navigator)
            page.navigator.openContentItem(item, heroTag || "", page.route.pageKey || "")
    }
    function go(location) {
        if (page.navigator && location.length > 0)
            page.navigator.goOrPushShellRoute(location)
    }

    // On TV the Play control of the hero takes the focus once the rows are there.
    readonly property bool ready: page.home.phase === "ready"
    onReadyChanged: if (page.ready && page.tv) focusTimer.start()
    Timer {
        id: focusTimer
        interval: 0
        onTriggered: {
            const screen = tvHome.item as TvHomeScreen
            if (screen && screen.hasHero)
                screen.focusHero()
        }
    }

    // For the desktop bar, which fades in as the page scrolls (the layout's own scroll only).
    readonly property real scrollOffset: (layout.item as DesktopHome) ? (layout.item as DesktopHome).scrollOffset
                                       : (layout.item as MobileHome) ? (layout.item as MobileHome).scrollOffset : 0

    // Signed out, a star asks for an account first and leads there on request.
    function promptSignInForList() {
        ScreenHelpers.showStatusNotice(page, L10n.text("Sign in to keep a list of your own.",
                                                       "Connecte-toi pour garder ta propre liste."),
                                       L10n.text("Log in", "Se connecter"),
                                       () => page.go("/settings/account"), "home:sign-in")
    }
    readonly property HomeModel home: HomeModel {
        onSignInWanted: page.promptSignInForList()
        onItemWanted: (item) => page.openItem(item)
        onLocationWanted: (location) => page.go(location)
        onPlayerWanted: if (page.navigator) page.navigator.push("/player")
    }

    // The desktop and phone layouts, each with its own loading view (under the error view).
    Loader {
        id: layout
        anchors.fill: parent
        focus: layout.status === Loader.Ready
        onLoaded: {
            const desktop = layout.item as DesktopHome
            const mobile = layout.item as MobileHome
            if (desktop) {
                desktop.feed = Qt.binding(() => page.feed)
                desktop.feedPending = Qt.binding(() => page.home.feedPending)
                desktop.favoriteItems = Qt.binding(() => page.home.favoriteItems)
                desktop.continueEntries = Qt.binding(() => page.home.continueEntries)
                desktop.focus = true
            } else if (mobile) {
                mobile.feed = Qt.binding(() => page.feed)
                mobile.feedPending = Qt.binding(() => page.home.feedPending)
                mobile.favoriteItems = Qt.binding(() => page.home.favoriteItems)
                mobile.continueEntries = Qt.binding(() => page.home.continueEntries)
                mobile.featuredIsFavorite = Qt.binding(() => page.featuredIsFavorite)
                mobile.focus = true
            }
        }
    }
    // What the desktop's and the phone's homes ask for.
    Connections {
        target: layout.item as DesktopHome
        function onOpenRequested(item) { page.openItem(item) }
        function onNavigate(location) { page.go(location) }
    }
    Connections {
        target: layout.item as MobileHome
        function onOpenItem(item, heroTag) { page.openItem(item, heroTag) }
        function onResumeEntry(entry) { page.home.resume(entry.contentId) }
        function onOpenEntry(entry) { page.openItem(entry.item) }
        function onRemoveEntry(entry) { page.home.removeContinueEntry(entry.contentId) }
        function onRefresh() { page.home.refreshHome() }
        function onPlayFeatured(item) { page.home.playFeaturedItem(item) }
        function onOpenFeatured(item, heroTag) { page.openItem(item, heroTag) }
        function onToggleFeaturedFavorite(item) { page.home.toggleFavorite(item) }
        function onNavigate(location) { page.go(location) }
    }
    function loadLayout() {
        const source = page.tv ? "" : page.mobile ? "qrc:/Ostrel/Home/qml/MobileHome.qml"
                                                  : "qrc:/Ostrel/Home/qml/DesktopHome.qml"
        if (String(layout.source) === source)
            return
        if (source.length === 0)
            layout.source = ""
        else
            layout.setSource(source, { home: page.home })
    }

    // On TV the loader carries the page's focus entry, so the keys stay in the page rather
    // than falling back to the rail while nothing else can take them.
    LoadingAnchorLayer {
        objectName: "home:tv-loading"
        anchors.fill: parent
        visible: page.home.phase === "loading" && page.tv
        LoadingIndicator {
            anchors.centerIn: parent
            sizeClass: "xl"
            Accessible.name: L10n.text("Loading", "Chargement")
        }
    }

    StatePanel {
        objectName: "home:retry"
        visible: page.home.phase === "error"
        anchors.fill: parent
        anchors.leftMargin: page.tv ? 30 : page.mobile ? 16 : 24
        anchors.rightMargin: page.tv ? 48 : page.mobile ? 16 : 24
        anchors.topMargin: page.tv ? 32 : 0
        anchors.bottomMargin: page.tv ? 32 : page.mobile ? 16 : 28
        preset: PageStates.buildErrorState("home:retry", page.home.errorText, "icon.error", () => page.home.refreshHome(),
                                         L10n.text("Unable to load catalog", "Impossible de charger le catalogue"))
    }

    // The TV's own home, loaded on TV alone.
    Loader {
        id: tvHome
        anchors.fill: parent
        visible: page.home.phase === "ready"
        focus: page.tv
        onLoaded: {
            const screen = tvHome.item as TvHomeScreen
            screen.openRequested.connect((item) => page.openItem(item))
            screen.playRequested.connect((item) => page.home.playFeaturedItem(item))
            screen.addonOpenRequested.connect((item) => page.home.openAddonItem(item))
            screen.navigate.connect((location) => page.go(location))
            screen.focus = true
        }
    }
    function loadTvHome() {
        if (page.tv && tvHome.status === Loader.Null)
            tvHome.setSource("qrc:/Ostrel/Home/qml/TvHomeScreen.qml", { home: page.home })
    }
    Timer {
        id: layoutLater
        interval: 0
        onTriggered: page.loadLayout()
    }
    // Once the route has said which surface (it may come just after the page is made).
    onTvChanged: page.loadTvHome()
    onSurfaceChanged: layoutLater.restart()
    Component.onCompleted: {
        page.loadTvHome()
        layoutLater.restart()
    }

    StatusNotice {
        id: notices
        anchors.fill: parent
    }
}
