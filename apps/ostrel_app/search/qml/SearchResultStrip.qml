// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Design
import Ostrel.Search

// A section of the search results: its title over a wrap of result cards, in result order; on
// the desktop a card reports its focus and asks for its menu.
Column {
    id: strip
    property string title
    property var items: []
    // "desktop" or "compact" (the phone's cards).
    property string layout: "desktop"
    property real gap: 20
    property real cardWidth: 176
    property real cardHeight: 316
    signal opened(var item)
    signal focusMoved(var item, bool focused)
    signal menuRequested(var item, real x, real y)
    visible: strip.items.length > 0
    spacing: 14
    Text {
        textFormat: Text.PlainText
        text: strip.title
        color: Theme.textPrimary
        font: Theme.title2.font
    }
    // On the desktop Tab comes to the grid, and an arrow steps into it.
    DesktopGridEntry {
        enabled: strip.layout === "desktop"
        width: strip.width
        height: grid.height
        Flow {
            id: grid
            width: strip.width
            spacing: strip.gap
            Repeater {
                model: strip.items
                delegate: strip.layout === "compact" ? compactCard : resultCard
            }
        }
    }

    Component {
        id: resultCard
        SearchResultCard {
            id: card
            required property var modelData
            item: card.modelData
            layout: strip.layout
            width: strip.cardWidth
            height: strip.cardHeight
            onActivated: strip.opened(card.modelData)
            onFocusChange: function(focused) { strip.focusMoved(card.modelData, focused) }
            onContextMenuRequested: function(x, y) {
                const at = card.mapToItem(null, x, y)
                strip.menuRequested(card.modelData, at.x, at.y)
            }
        }
    }
    Component {
        id: compactCard
        CompactResultCard {
            id: card
            required property var modelData
            item: card.modelData
            width: strip.cardWidth
            height: strip.cardHeight
            onActivated: strip.opened(card.modelData)
        }
    }
}
