// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// The page of the search screen: an invitation while the query is blank, else the results for
// it. Only live channels are searched for now; the catalogue's films and series are not.
Item {
    id: page
    objectName: "route:search"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})
    readonly property string query: (page.route.query || "").trim()
    readonly property string surface: page.route.navigator ? page.route.navigator.surface : (page.route.surface || "desktop")
    // Set by the channel section once loaded.
    property bool hasChannels: false
    property bool channelsLoading: false

    component SearchTab: Rectangle {
        id: tab
        property string icon
        property string label
        implicitWidth: tabRow.implicitWidth + 28
        implicitHeight: tabRow.implicitHeight + 16
        radius: height / 2
        color: Theme.white04
        border.width: 1
        border.color: Theme.white10
        Row {
            id: tabRow
            anchors.centerIn: parent
            spacing: 8
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                name: tab.icon
                color: Theme.white70
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: tab.label
                font: Theme.label2.font
                color: Theme.textPrimary
            }
        }
    }

    // A blank query: what the page is for.
    Rectangle {
        id: empty
        objectName: "search:empty"
        visible: page.query.length === 0
        readonly property real pad: page.surface === "mobile" ? 20 : 28
        width: Math.min(page.width - 32, 780)
        height: emptyColumn.implicitHeight + 2 * pad
        anchors.centerIn: parent
        radius: 32
        color: Theme.white04
        Column {
            id: emptyColumn
            x: empty.pad
            y: empty.pad
            width: empty.width - 2 * empty.pad
            spacing: 14
            Rectangle {
                readonly property real side: page.surface === "mobile" ? 52 : 60
                width: side
                height: side
                radius: 18
                color: Qt.rgba(Theme.brandRed.r, Theme.brandRed.g, Theme.brandRed.b, 0.12)
                border.width: 1
                border.color: Qt.rgba(Theme.brandRed.r, Theme.brandRed.g, Theme.brandRed.b, 0.2)
                Icon {
                    anchors.centerIn: parent
                    width: 28
                    height: 28
                    name: "icon.search"
                    color: Theme.brandRed
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "search:empty-title"
                width: parent.width
                text: L10n.text("Search", "Recherche")
                font: Theme.headline2.font
                color: Theme.textPrimary
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: Text.Wrap
                text: L10n.text("Use the search bar to find a movie, series or channel.",
                                "Utilise la barre de recherche pour trouver un film, une série ou une chaîne.")
                font: Theme.body1.font
                color: Theme.white70
            }
            Flow {
                width: parent.width
                spacing: 8
                SearchTab { icon: "icon.film"; label: L10n.text("Movies", "Films") }
                SearchTab { icon: "icon.play"; label: L10n.text("Series", "Séries") }
                SearchTab { icon: "icon.live"; label: L10n.text("Channels", "Chaînes") }
            }
            Rectangle {
                width: parent.width
                height: historyRow.implicitHeight + 32
                radius: 24
                color: Theme.white04
                Row {
                    id: historyRow
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 14
                    Rectangle {
                        width: 40
                        height: 40
                        radius: 12
                        color: Theme.white04
                        Icon {
                            anchors.centerIn: parent
                            width: 20
                            height: 20
                            name: "icon.sync"
                            color: Theme.white70
                        }
                    }
                    Column {
                        width: historyRow.width - 54
                        spacing: 4
                        Text {
                            textFormat: Text.PlainText
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: L10n.text("History coming soon", "Historique bientôt disponible")
                            font: Theme.label1.font
                            color: Theme.textPrimary
                        }
                        Text {
                            textFormat: Text.PlainText
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: L10n.text("Your recent searches will appear here once this area is connected.",
                                            "Tes dernières recherches apparaîtront ici dès que cette zone sera branchée.")
                            font: Theme.body2.font
                            color: Theme.white70
                        }
                    }
                }
            }
        }
    }

    Flickable {
        id: results
        anchors.fill: parent
        visible: page.query.length > 0
        contentHeight: body.height + 48
        clip: true
        // On desktop the results are at most 1280 wide, centred at the top.
        Column {
            id: body
            x: (page.width - width) / 2
            y: 24
            width: Math.min(page.width - 48, page.surface === "desktop" ? 1280 : page.width)
            spacing: 20

            Text {
                textFormat: Text.PlainText
                objectName: "search:title"
                width: body.width
                wrapMode: Text.Wrap
                text: L10n.text("Results for ", "Résultats pour ") + "\"" + page.query + "\""
                font: Theme.headline2.font
                color: Theme.textPrimary
            }
            Loader {
                id: channels
                objectName: "search:channels-host"
                width: body.width
                active: page.query.length > 0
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
            LoadingIndicator {
                objectName: "search:loading"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: page.channelsLoading && !page.hasChannels
            }
            StatePanel {
                objectName: "search:no-results"
                width: body.width
                height: Math.max(320, page.height - 160)
                visible: !page.channelsLoading && !page.hasChannels
                tone: "neutral"
                density: "page"
                icon: "icon.search"
                title: L10n.text("No results", "Aucun résultat")
                message: L10n.text("No content matches this search.", "Aucun contenu ne correspond à cette recherche.")
            }
        }
    }
}
