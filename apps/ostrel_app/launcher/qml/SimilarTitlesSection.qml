// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus

// "More like this" of a details page: the home's titles that share its genres, as posters
// (176 wide on desktop, 170 on TV, 124 on a phone); hidden, taking no room, without any.
Column {
    id: section
    objectName: "detail:more-like-this"
    // The home's cards: [{id, title, posterUrl, ...}]
    property var items: []
    property string surface: "desktop"
    readonly property bool tv: section.surface === "tv"
    readonly property real cardWidth: section.tv ? 170 : section.surface === "mobile" ? 124 : 176
    signal opened(var item)

    visible: section.items.length > 0
    height: visible ? implicitHeight : 0
    spacing: 12

    Text {
        textFormat: Text.PlainText
        text: L10n.text("More like this", "Dans le même genre")
        color: Theme.textPrimary
        font: section.tv ? Theme.title1.font : Theme.title2.font
        height: section.tv ? 48 : implicitHeight
        verticalAlignment: Text.AlignVCenter
    }
    ListView {
        id: rail
        objectName: "detail:more-like-this-rail"
        width: section.width
        height: section.cardWidth * 1.5 + 40
        orientation: ListView.Horizontal
        spacing: 16
        clip: true
        interactive: !section.tv
        model: section.items
        delegate: FocusableTile {
            id: card
            required property var modelData
            required property int index
            objectName: "similar:" + card.modelData.id
            focusId: "similar:" + card.modelData.id
            focusScale: section.tv ? 1.08 : 1
            radius: 12
            width: section.cardWidth
            height: rail.height
            onActivated: section.opened(card.modelData)
            onFocusedChanged: if (card.focused) rail.positionViewAtIndex(card.index, ListView.Contain)
            Column {
                spacing: 8
                Rectangle {
                    width: section.cardWidth
                    height: section.cardWidth * 1.5
                    radius: 12
                    clip: true
                    color: Theme.white08
                    ArtworkImage {
                        anchors.fill: parent
                        source: card.modelData.posterUrl || ""
                        fit: "cover"
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    width: section.cardWidth
                    text: card.modelData.title
                    color: card.focused ? Theme.textPrimary : Theme.white70
                    font: Theme.label2.font
                    elide: Text.ElideRight
                }
            }
        }
    }
}
