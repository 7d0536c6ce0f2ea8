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

    readonly property SearchResultsModel results: SearchResultsModel {
        query: page.surface === "tv" ? "" : page.query
    }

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
    SearchResultsView {
        objectName: "search:results-view"
        anchors.fill: parent
        visible: page.surface !== "tv" && page.query.length > 0
        surface: page.surface
        query: page.query
        results: page.results
        navigator: page.route.navigator || null
        onOpened: (item) => page.open(item)
        onMenuRequested: (item, x, y) => page.searchResultContextMenu(item, x, y)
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
