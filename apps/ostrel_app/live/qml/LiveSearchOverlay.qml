// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Live

// The live search results over the theatre: one channel card per result, placeholders while
// the first answer comes.
Rectangle {
    id: overlay
    objectName: "live:search-overlay"

    property string query
    readonly property LiveSearchModel model: LiveSearchModel {
        query: overlay.query
        onPicked: overlay.picked()
    }
    readonly property LiveSearchModel search: model

    // A card was chosen: the host clears the search and takes the pick from the model.
    signal picked()

    color: Qt.rgba(0.04, 0.04, 0.05, 0.985)
    // The theatre below takes no taps while the results cover it.
    MouseArea { anchors.fill: parent; onWheel: (wheel) => wheel.accepted = true }

    Column {
        objectName: "live:search-placeholders"
        visible: overlay.search.loading
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 12
        Repeater {
            model: 12
            delegate: ShimmerBox {
                width: parent.width
                height: 44
                radius: 10
            }
        }
    }
    StatePanel {
        objectName: "live:search-empty"
        anchors.fill: parent
        visible: overlay.search.empty
        tone: "neutral"
        icon: "icon.search"
        title: L10n.text("No channel", "Aucune chaîne")
        message: L10n.text("No channel matches the selected group or search.",
                           "Aucune chaîne ne correspond au groupe ou à la recherche.")
    }
    GridView {
        id: grid
        objectName: "live:search-results"
        anchors.fill: parent
        anchors.margins: 24
        visible: !overlay.search.loading && !overlay.search.empty
        clip: true
        cellWidth: 128 + 16
        cellHeight: 168 + 16
        model: overlay.search.cards
        delegate: Item {
            id: cell
            required property int index
            required property string channelId
            required property string name
            required property string logo
            required property bool favourite
            required property string programme
            required property real progress
            required property string next
            width: grid.cellWidth
            height: grid.cellHeight
            LiveChannelCard {
                x: 8
                y: 8
                channelId: cell.channelId
                name: cell.name
                logo: cell.logo
                favourite: cell.favourite
                programme: cell.programme
                progress: cell.progress
                next: cell.next
                firstCard: cell.index === 0
                onActivated: overlay.search.pick(cell.index)
                onSecondary: overlay.search.toggleFavourite(cell.index)
            }
        }
    }
}
