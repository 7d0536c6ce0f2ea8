// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Search

// The results of a search on the desktop and phone: while the catalogue search loads its
// shimmer, when it fails Retry, else the channels, films and series found, or "No results".
Flickable {
    id: view

    // "desktop" or "mobile".
    property string surface: "desktop"
    readonly property bool desktop: view.surface === "desktop"
    // The query, trimmed, and its catalogue search.
    property string query
    required property SearchResultsModel results
    // The shell's router, which the channel section plays through.
    property var navigator: null
    // Set by the channel section once loaded.
    property bool hasChannels: false
    property bool channelsLoading: false

    signal opened(var item)
    signal menuRequested(var item, real sceneX, real sceneY)

    // Card sizes: 176 wide on desktop; on the phone two columns on a narrow screen, else as many
    // as fit, three to eight.
    readonly property real gap: view.desktop ? 20 : 14
    readonly property int mobileColumns: Math.min(view.width, view.height) < 600 ? 2
        : Math.max(3, Math.min(8, Math.floor((body.width + view.gap) / (view.gap + 176))))
    readonly property real cardWidth: view.desktop ? 176
        : (body.width - view.gap * (view.mobileColumns - 1)) / view.mobileColumns
    readonly property real cardHeight: view.desktop ? 1.5 * 176 + 52 : 1.62 * view.cardWidth

    contentHeight: body.height + 48
    clip: true
    // On desktop the results are at most 1280 wide, centred at the top.
    Column {
        id: body
        x: (view.width - width) / 2
        y: 24
        width: Math.min(view.width - 48, view.desktop ? 1280 : view.width)
        spacing: 20

        Text {
            textFormat: Text.PlainText
            objectName: "search:title"
            visible: view.results.status !== "loading" && view.results.status !== "error"
            width: body.width
            wrapMode: Text.Wrap
            text: L10n.text("Results for ", "Résultats pour ") + "\"" + view.query + "\""
            font: Theme.headline2.font
            color: Theme.textPrimary
        }
        SearchLoadingView {
            width: body.width
            visible: view.results.status === "loading"
            desktop: view.desktop
            mobileColumns: view.mobileColumns
            mobileCardWidth: view.cardWidth
        }
        StatePanel {
            objectName: "search:error"
            width: body.width
            height: Math.max(320, view.height - 160)
            visible: view.results.status === "error"
            tone: "error"
            density: "page"
            icon: "icon.error"
            title: L10n.text("Search unavailable", "Recherche indisponible")
            message: view.results.errorText
            details: view.results.errorDetails
            primaryAction: ({
                label: L10n.text("Retry", "Réessayer"),
                handler: function() { view.results.retry() },
                focusId: "search:retry",
                key: "search:retry"
            })
        }
        Loader {
            id: channels
            objectName: "search:channels-host"
            width: body.width
            // Loaded with the page so the channels search alongside; shown once found.
            visible: view.results.status === "ready" && view.hasChannels
            active: view.query.length > 0 && view.surface !== "tv"
            // The live screens sit above this module: the section is found by its address.
            source: "qrc:/Ostrel/Live/qml/SearchChannelResults.qml"
            onLoaded: {
                item.query = Qt.binding(() => view.query)
                item.surface = Qt.binding(() => view.surface)
                item.navigator = Qt.binding(() => view.navigator || null)
                view.hasChannels = Qt.binding(() => channels.item !== null && channels.item.matched)
                view.channelsLoading = Qt.binding(() => channels.item !== null && channels.item.search.loading)
            }
        }
        SearchResultStrip {
            objectName: "search:movies"
            width: body.width
            visible: view.results.status === "ready" && items.length > 0
            title: L10n.text("Movies", "Films")
            items: view.results.movies
            layout: view.desktop ? "desktop" : "compact"
            gap: view.gap
            cardWidth: view.cardWidth
            cardHeight: view.cardHeight
            onOpened: function(item) { view.opened(item) }
            onFocusMoved: function(item, focused) {
                if (view.desktop)
                    view.results.prefetchOnResultFocus(item, focused)
            }
            onMenuRequested: function(item, x, y) { view.menuRequested(item, x, y) }
        }
        SearchResultStrip {
            objectName: "search:series"
            width: body.width
            visible: view.results.status === "ready" && items.length > 0
            title: L10n.text("Series", "Séries")
            items: view.results.series
            layout: view.desktop ? "desktop" : "compact"
            gap: view.gap
            cardWidth: view.cardWidth
            cardHeight: view.cardHeight
            onOpened: function(item) { view.opened(item) }
            onFocusMoved: function(item, focused) {
                if (view.desktop)
                    view.results.prefetchOnResultFocus(item, focused)
            }
            onMenuRequested: function(item, x, y) { view.menuRequested(item, x, y) }
        }
        StatePanel {
            objectName: "search:no-results"
            width: body.width
            height: Math.max(320, view.height - 160)
            visible: view.results.status === "ready" && view.results.empty && !view.channelsLoading
                && !view.hasChannels
            tone: "neutral"
            density: "page"
            icon: "icon.search"
            title: L10n.text("No results", "Aucun résultat")
            message: L10n.text("No content matches this search.", "Aucun contenu ne correspond à cette recherche.")
        }
    }
}
