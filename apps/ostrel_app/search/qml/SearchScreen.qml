// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Search

// The page of the search screen. On TV the remote's page with its keyboard; elsewhere an
// invitation while the query is blank, else the films, series and channels found for it.
Item {
    id: page
    objectName: "route:search"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})
    readonly property string query: (page.route.query || "").trim()
    readonly property string surface: page.route.navigator ? page.route.navigator.surface : (page.route.surface || "desktop")
    readonly property bool desktop: page.surface === "desktop"
    // Set by the channel section once loaded.
    property bool hasChannels: false
    property bool channelsLoading: false

    readonly property SearchResultsModel results: SearchResultsModel {
        query: page.surface === "tv" ? "" : page.query
    }

    // Card sizes: 176 wide on desktop; on the phone two columns on a narrow screen, else as many
    // as fit, three to eight.
    readonly property real gap: page.desktop ? 20 : 14
    readonly property int mobileColumns: Math.min(page.width, page.height) < 600 ? 2
        : Math.max(3, Math.min(8, Math.floor((body.width + page.gap) / (page.gap + 176))))
    readonly property real cardWidth: page.desktop ? 176
        : (body.width - page.gap * (page.mobileColumns - 1)) / page.mobileColumns
    readonly property real cardHeight: page.desktop ? 1.5 * 176 + 52 : 1.62 * page.cardWidth

    function open(item) {
        if (page.route.navigator)
            page.route.navigator.openSearchResult(item, page.route.pageKey || "")
    }

    // A desktop card's menu, at that point of the scene: "More Info" and, signed in, the
    // favourite entry. The titles of the sources alone have no menu.
    function searchResultContextMenu(item, sceneX, sceneY) {
        if (item.source === "local")
            return
        const at = page.mapFromItem(null, sceneX, sceneY)
        menu.show(item, at.x, at.y)
    }

    Loader {
        id: tvHost
        objectName: "search:tv-host"
        anchors.fill: parent
        active: page.surface === "tv"
        focus: active
        source: "TvSearchPage.qml"
        onLoaded: {
            const tvPage = tvHost.item as TvSearchPage
            tvPage.initialQuery = Qt.binding(() => page.query)
            tvPage.navigator = Qt.binding(() => page.route.navigator || null)
            tvPage.pageKey = Qt.binding(() => page.route.pageKey || "")
            tvPage.focus = true
        }
    }

    // A blank query: what the page is for.
    SearchEmptyView {
        objectName: "search:empty"
        visible: page.surface !== "tv" && page.query.length === 0
        surface: page.surface
        width: Math.min(page.width - 32, 780)
        anchors.centerIn: parent
    }
    Flickable {
        id: resultsView
        anchors.fill: parent
        visible: page.surface !== "tv" && page.query.length > 0
        contentHeight: body.height + 48
        clip: true
        // On desktop the results are at most 1280 wide, centred at the top.
        Column {
            id: body
            x: (page.width - width) / 2
            y: 24
            width: Math.min(page.width - 48, page.desktop ? 1280 : page.width)
            spacing: 20

            Text {
                textFormat: Text.PlainText
                objectName: "search:title"
                visible: page.results.status !== "loading" && page.results.status !== "error"
                width: body.width
                wrapMode: Text.Wrap
                text: L10n.text("Results for ", "Résultats pour ") + "\"" + page.query + "\""
                font: Theme.headline2.font
                color: Theme.textPrimary
            }
            SearchLoadingView {
                width: body.width
                visible: page.results.status === "loading"
                desktop: page.desktop
                mobileColumns: page.mobileColumns
                mobileCardWidth: page.cardWidth
            }
            StatePanel {
                objectName: "search:error"
                width: body.width
                height: Math.max(320, page.height - 160)
                visible: page.results.status === "error"
                tone: "error"
                density: "page"
                icon: "icon.error"
                title: L10n.text("Search unavailable", "Recherche indisponible")
                message: page.results.errorText
                details: page.results.errorDetails
                primaryAction: ({
                    label: L10n.text("Retry", "Réessayer"),
                    handler: function() { page.results.retry() },
                    focusId: "search:retry",
                    key: "search:retry"
                })
            }
            Loader {
                id: channels
                objectName: "search:channels-host"
                width: body.width
                // Loaded with the page so the channels search alongside; shown once found.
                visible: page.results.status === "ready" && page.hasChannels
                active: page.query.length > 0 && page.surface !== "tv"
                // The live screens sit above this module: the section is found by its address.
                source: "qrc:/Ostrel/Live/qml/SearchChannelResults.qml"
                onLoaded: {
                    item.query = Qt.binding(() => page.query)
                    item.surface = Qt.binding(() => page.surface)
                    item.navigator = Qt.binding(() => page.route.navigator || null)
                    page.hasChannels = Qt.binding(() => channels.item !== null && channels.item.matched)
                    page.channelsLoading = Qt.binding(() => channels.item !== null && channels.item.search.loading)
                }
            }
            SearchResultStrip {
                objectName: "search:movies"
                width: body.width
                visible: page.results.status === "ready" && items.length > 0
                title: L10n.text("Movies", "Films")
                items: page.results.movies
                layout: page.desktop ? "desktop" : "compact"
                gap: page.gap
                cardWidth: page.cardWidth
                cardHeight: page.cardHeight
                onOpened: function(item) { page.open(item) }
                onFocusMoved: function(item, focused) {
                    if (page.desktop)
                        page.results.prefetchOnResultFocus(item, focused)
                }
                onMenuRequested: function(item, x, y) { page.searchResultContextMenu(item, x, y) }
            }
            SearchResultStrip {
                objectName: "search:series"
                width: body.width
                visible: page.results.status === "ready" && items.length > 0
                title: L10n.text("Series", "Séries")
                items: page.results.series
                layout: page.desktop ? "desktop" : "compact"
                gap: page.gap
                cardWidth: page.cardWidth
                cardHeight: page.cardHeight
                onOpened: function(item) { page.open(item) }
                onFocusMoved: function(item, focused) {
                    if (page.desktop)
                        page.results.prefetchOnResultFocus(item, focused)
                }
                onMenuRequested: function(item, x, y) { page.searchResultContextMenu(item, x, y) }
            }
            StatePanel {
                objectName: "search:no-results"
                width: body.width
                height: Math.max(320, page.height - 160)
                visible: page.results.status === "ready" && page.results.empty && !page.channelsLoading
                    && !page.hasChannels
                tone: "neutral"
                density: "page"
                icon: "icon.search"
                title: L10n.text("No results", "Aucun résultat")
                message: L10n.text("No content matches this search.", "Aucun contenu ne correspond à cette recherche.")
            }
        }
    }

    // The secondary click on a desktop card: "More Info" opens the title; signed in, the
    // favourite entry adds it to the profile's favourites or takes it out.
    Item {
        id: menu
        objectName: "search:context-menu"
        property var item: null
        // Unknown until the favourites answer; the entry waits for it.
        property var favorite: undefined
        readonly property bool listed: page.results.signedIn && menu.favorite !== undefined
        anchors.fill: parent
        visible: menu.item !== null
        z: 20
        function show(item, x, y) {
            menu.item = item
            menu.favorite = undefined
            if (page.results.signedIn)
                page.results.readFavorite(item)
            menuCard.x = Math.min(x, page.width - menuCard.width - 8)
            menuCard.y = Math.min(y, page.height - 2 * 48 - 2 - 8)
        }
        function takeFavorite(id, favorite) {
            if (menu.item !== null && menu.item.id === id)
                menu.favorite = favorite
        }
        Component.onCompleted: page.results.favoriteRead.connect(menu.takeFavorite)
        // A click anywhere else closes it, and reaches nothing under it (a tap handler would
        // let the card there take the click as well).
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            onClicked: menu.item = null
        }
        component MenuEntry: Rectangle {
            id: entry
            property string text
            signal picked()
            x: 1
            width: menuCard.width - 2
            height: 48
            radius: 13
            color: entryArea.containsMouse ? Theme.white08 : "transparent"
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                x: 16
                text: entry.text
                color: Theme.textPrimary
            }
            MouseArea {
                id: entryArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: entry.picked()
            }
        }
        Rectangle {
            id: menuCard
            width: 220
            height: (menu.listed ? 2 * 48 : 48) + 2
            radius: 14
            color: "#12141D"
            border.width: 1
            border.color: Theme.white10
            MenuEntry {
                objectName: "search:context-open"
                y: 1
                text: L10n.text("More Info", "Plus d'infos")
                onPicked: {
                    const picked = menu.item
                    menu.item = null
                    if (picked)
                        page.open(picked)
                }
            }
            MenuEntry {
                objectName: "search:context-list"
                y: 49
                visible: menu.listed
                text: menu.favorite === true ? L10n.text("Remove favorite", "Retirer des favoris")
                                              : L10n.text("Add to favorites", "Ajouter aux favoris")
                onPicked: {
                    const picked = menu.item
                    menu.item = null
                    if (picked)
                        page.results.toggleFavorite(picked)
                }
            }
        }
    }
}
