// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// The search page while its query is blank: what the page is for, the kinds it finds (each a
// chip without action) and where the recent searches will be.
Rectangle {
    id: empty
    // "mobile" or "desktop": the phone has the tighter padding and a smaller glyph tile.
    property string surface: "desktop"
    readonly property real pad: empty.surface === "mobile" ? 20 : 28
    height: emptyColumn.implicitHeight + 2 * empty.pad
    radius: 32
    color: Theme.white04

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

    Column {
        id: emptyColumn
        x: empty.pad
        y: empty.pad
        width: empty.width - 2 * empty.pad
        spacing: 14
        Rectangle {
            readonly property real side: empty.surface === "mobile" ? 52 : 60
            width: side
            height: side
            radius: 18
            color: Qt.rgba(Theme.brandRed.r, Theme.brandRed.g, Theme.brandRed.b, 0.12)
            border.width: 1
            border.color: Qt.rgba(Theme.brandRed.r, Theme.brandRed.g, Theme.brandRed.b, 0.2)
            Icon {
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
