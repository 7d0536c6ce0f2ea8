// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Home

// The home page: the hero, continue watching, favourites, the top ten, the feed's rows and the
// rows of the user's own sources, with the offline, no-source and source-issue messages. One
// column for every surface, sized by it: wide rails on the desktop, narrow ones on a phone,
// larger cards moved through by the arrow keys on TV.
FocusScope {
    id: page
    objectName: "route:home"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})
    readonly property var navigator: page.route.navigator || null
    readonly property string surface: page.navigator ? page.navigator.surface : (page.route.surface || "desktop")
    readonly property bool tv: page.surface === "tv"
    readonly property bool mobile: page.surface === "mobile"
    readonly property real horizontalInset: page.mobile ? 16 : page.width >= 1600 ? 64 : page.width >= 1200 ? 52 : 32
    readonly property real heroHeight: page.mobile ? Math.max(320, Math.min(520, page.height * 0.6))
                                                   : page.desktopHeroHeight(page.height)
    // Desktop posters are 176 wide, the top ten's 168.
    readonly property real posterHeight: page.mobile ? 180 : page.tv ? 240 : 264

    // The billboard's height on desktop and TV for an available height h.
    function desktopHeroHeight(h: real): real { return Math.max(460, Math.min(880, 0.74 * h)) }

    // The phone's featured title is among the favourites (its hero's star).
    readonly property bool featuredIsFavorite: page.home.favoriteIds.indexOf(mobileHero.item.id) >= 0

    function openItem(item) {
        if (page.navigator)
            page.navigator.openContentItem(item, "", page.route.pageKey || "")
    }
    function go(location) {
        if (page.navigator && location.length > 0)
            page.navigator.goOrPushShellRoute(location)
    }

    // Up and Down move between the hero and the rails (each rail keeps its place across), and
    // the page follows the focus.
    function focusables() {
        const out = []
        if (hero.visible)
            out[out.length] = hero.playButton
        for (let i = 0; i < column.children.length; ++i) {
            const child = column.children[i]
            if (child.visible && child.railKey !== undefined && child.items.length > 0)
                out[out.length] = child
        }
        return out
    }
    function moveFocus(step) {
        const list = page.focusables()
        let at = -1
        for (let i = 0; i < list.length; ++i)
            if (list[i].activeFocus)
                at = i
        const next = at < 0 ? 0 : at + step
        if (next < 0 || next >= list.length)
            return false
        list[next].forceActiveFocus()
        const top = list[next].mapToItem(column, 0, 0).y
        scroll.contentY = Math.max(0, Math.min(next === 0 ? 0 : top - 80, scroll.contentHeight - scroll.height))
        return true
    }
    Keys.onPressed: (event) => {
        if (!page.tv && (event.key === Qt.Key_Down || event.key === Qt.Key_Up))
            event.accepted = page.moveFocus(event.key === Qt.Key_Down ? 1 : -1)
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
                screen.scrollToTopAndFocusHero()
        }
    }

    // The rail of one add-on catalogue: its page's titles under "<source> · <catalogue>".
    component AddonCatalogRail: PosterScrollRow {
        id: addonRail
        required property var modelData
        railKey: addonRail.modelData.id
        title: addonRail.modelData.title
        items: addonRail.modelData.items
    }

    // For the desktop bar, which fades in as the page scrolls (the page's own scroll only).
    readonly property real scrollOffset: page.tv ? 0 : offsetRelay.offset
    readonly property ScrollOffsetRelay offsetRelay: ScrollOffsetRelay { flickable: scroll }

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

    // On TV the shell draws the art behind the page.
    Rectangle {
        anchors.fill: parent
        visible: !page.tv
        color: "#090B11"
    }

    HomeSkeleton {
        anchors.fill: parent
        visible: page.home.phase === "loading" && !page.tv
        horizontalInset: page.horizontalInset
        heroHeight: page.heroHeight
        cardWidth: page.mobile ? 120 : 176
        cardHeight: page.mobile ? 180 : 264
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

    // The desktop and mobile column below is left empty on TV.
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
    onTvChanged: page.loadTvHome()
    Component.onCompleted: page.loadTvHome()

    Flickable {
        id: scroll
        objectName: "home:scroll"
        visible: !page.tv && page.home.phase === "ready"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 56
        // On a phone the page pulled down past the edge refreshes the home.
        boundsBehavior: page.mobile ? Flickable.DragOverBounds : Flickable.StopAtBounds
        clip: true
        readonly property real pull: Math.max(0, -scroll.contentY)
        onDragEnded: if (page.mobile && scroll.pull >= 72) page.home.refreshHome()

        Column {
            id: column
            width: scroll.width
            spacing: page.mobile ? 24 : 30

            MobileHero {
                id: mobileHero
                visible: page.mobile && Object.keys(page.home.featuredItem).length > 0
                width: column.width
                height: visible ? implicitHeight : 0
                item: page.home.featuredItem
                viewportHeight: scroll.height
                isFavorite: page.featuredIsFavorite
                playBusy: page.home.busyId.length > 0 && page.home.busyId === mobileHero.item.id
                onPlay: (item) => page.home.playFeaturedItem(item)
                onOpen: (item) => page.openItem(item)
                onToggleFavorite: (item) => page.home.toggleFavorite(item)
            }
            Item {
                width: column.width
                // On a phone the messages follow the hero at once and keep 8 + 16 above the rows
                // (the column's own 24 on both sides taken back); without messages the rows follow
                // the hero by those 24 alone.
                visible: !page.mobile || page.home.homeOffline || page.home.noSource || page.home.sourceIssueLine.length > 0
                height: !page.mobile ? (hero.visible ? hero.height : bannersOnly.height + 96)
                        : mobileHero.visible ? bannersOnly.height - 24 : bannersOnly.height

                DesktopHero {
                    id: hero
                    visible: !page.mobile && page.home.heroItems.length > 0
                    width: parent.width
                    height: page.heroHeight
                    scrollController: scroll
                    items: page.tv ? [] : page.home.heroItems
                    favoriteIds: page.home.favoriteIds
                    inset: page.horizontalInset
                    busyId: page.home.busyId
                    trailingHeight: bannersOnly.height
                    onPlayRequested: (item) => page.home.playFeaturedItem(item)
                    onOpenRequested: (item) => page.openItem(item)
                    onFavoriteToggled: (item) => page.home.toggleFavorite(item)
                }
                // Under the hero's buttons, or alone at the top without a hero.
                // On a phone under its hero, centred unless it stands alone at the top.
                HomeBanners {
                    id: bannersOnly
                    width: parent.width - 2 * page.horizontalInset
                    model: page.home
                    tv: page.tv
                    centred: page.mobile && (mobileHero.visible || page.home.feedPending)
                    x: page.horizontalInset
                    y: page.mobile ? (mobileHero.visible ? -24 : 0) : hero.visible ? hero.height - 64 - height : 80
                    onNavigate: (location) => page.go(location)
                }
            }

            PosterScrollRow {
                id: continueRail
                visible: !page.tv && page.home.continueEntries.length > 0
                width: column.width
                railKey: "continue"
                kind: "continue"
                title: L10n.text("Continue watching", "Continuer")
                items: page.tv ? [] : page.home.continueEntries
                edgeInset: page.horizontalInset
                arrows: !page.mobile && !page.tv
                phone: page.mobile
                // A phone's card is small, a tablet's (shortest side of 600 or more) larger.
                continueWidth: page.mobile ? (Math.min(page.Window.width, page.Window.height) >= 600 ? 264 : 150) : 304
                busyId: page.home.busyId
                onResumed: (entry) => page.home.resume(entry.contentId)
                onMoreInfo: (entry) => page.openItem(entry.item)
                onClearProgress: (entry) => page.home.removeContinueEntry(entry.contentId)
            }
            PosterScrollRow {
                visible: !page.tv && page.home.favoriteItems.length > 0
                width: column.width
                railKey: "favorites"
                title: L10n.text("Favorites", "Favoris")
                items: page.tv ? [] : page.home.favoriteItems
                edgeInset: page.horizontalInset
                arrows: !page.mobile && !page.tv
                phone: page.mobile
                posterHeight: page.posterHeight
                onActivated: (item) => page.openItem(item)
            }
            Repeater {
                model: page.tv ? [] : page.home.rows
                delegate: PosterScrollRow {
                    required property var modelData
                    width: column.width
                    railKey: modelData.id
                    kind: modelData.kind
                    title: modelData.title
                    items: modelData.items
                    edgeInset: page.horizontalInset
                    arrows: !page.mobile && !page.tv
                    phone: page.mobile
                    posterHeight: modelData.kind === "top10" ? 252 : page.posterHeight
                    busyId: page.home.busyId
                    onActivated: (item) => page.openItem(item)
                }
            }
            // The add-on catalogues, under the feed.
            Repeater {
                model: page.tv ? [] : page.home.addonRows
                delegate: AddonCatalogRail {
                    width: column.width
                    edgeInset: page.horizontalInset
                    arrows: !page.mobile && !page.tv
                    phone: page.mobile
                    posterHeight: page.posterHeight
                    onActivated: (item) => page.home.openAddonItem(item)
                }
            }
        }
    }

    // The pull-to-refresh spinner, 40 below the top once pulled far enough or while refreshing.
    Rectangle {
        objectName: "home:refresh-indicator"
        readonly property real reach: Math.min(1, scroll.pull / 72)
        visible: page.mobile && (scroll.pull > 4 || page.home.refreshing)
        width: 40
        height: 40
        radius: 20
        color: "#12141D"
        anchors.horizontalCenter: parent.horizontalCenter
        y: page.home.refreshing ? 40 : Math.min(40, scroll.pull - 40)
        opacity: page.home.refreshing ? 1 : reach
        ProgressRing {
            anchors.centerIn: parent
            width: 24
            height: 24
            strokeWidth: 2.5
            color: Theme.brandRed
        }
    }

    StatusNotice {
        id: notices
        anchors.fill: parent
    }
}
