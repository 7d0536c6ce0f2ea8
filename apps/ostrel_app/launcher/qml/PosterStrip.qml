// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick

// A horizontal strip of `PosterCard`s that open their title; on TV each card takes the focus
// and the strip follows it.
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
    // A card grows and rings itself past its bounds while active: the strip leaves it room.
    clip: false
    interactive: !strip.tv
    model: strip.items
    delegate: PosterCard {
        id: card
        required property var modelData
        required property int index
        item: card.modelData
        cardWidth: strip.cardWidth
        tv: strip.tv
        height: strip.height
        onActivate: strip.opened(card.modelData)
        onFocusedChanged: if (card.focused) strip.positionViewAtIndex(card.index, ListView.Contain)
    }
}
