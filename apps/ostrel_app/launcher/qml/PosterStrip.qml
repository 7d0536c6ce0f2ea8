// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// A horizontal strip of poster cards (poster, then title) that open their title; on TV each
// card takes the focus and the strip follows it.
ListView {
    id: strip
    // [{id, title, posterUrl, ...}]
    property var items: []
    property real cardWidth: 176
    property bool tv: false
    signal opened(var item)
    height: strip.cardWidth * 1.5 + 40
    orientation: ListView.Horizontal
    spacing: 16
    clip: true
    interactive: !strip.tv
    model: strip.items
    delegate: FocusableTile {
        id: card
        required property var modelData
        required property int index
        objectName: "similar:" + card.modelData.id
        focusId: "similar:" + card.modelData.id
        focusScale: strip.tv ? 1.08 : 1
        radius: 12
        width: strip.cardWidth
        height: strip.height
        onActivated: strip.opened(card.modelData)
        onFocusedChanged: if (card.focused) strip.positionViewAtIndex(card.index, ListView.Contain)
        Column {
            spacing: 8
            Rectangle {
                width: strip.cardWidth
                height: strip.cardWidth * 1.5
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
                width: strip.cardWidth
                text: card.modelData.title
                color: card.focused ? Theme.textPrimary : Theme.white70
                font: Theme.label2.font
                elide: Text.ElideRight
            }
        }
    }
}
