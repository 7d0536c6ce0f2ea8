// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A row of a TV details page: its title, the header under it, then the items side by side,
// `itemHeight` high, walked by the arrows (the row slides after the focused item, which calls
// `reveal`). The placeholder children (loading, failure) stand where the items would. A new
// `rowKey` brings the row back to its start.
Column {
    id: row

    property string title
    property var items: []
    // One item of `items`: made with `modelData` and `index`.
    property Component itemBuilder: null
    property real itemHeight: 308
    property real itemSpacing: 16
    property string rowKey
    // Laid out under the title (a season strip, a hint).
    property alias header: headerSlot.data
    default property alias placeholder: placeholderSlot.data

    readonly property real gap: 14

    // A focused item grows: room around the items keeps it whole inside the clip, while the
    // items stay in line with the page.
    readonly property real focusRoom: 14
    function reveal(item) {
        rail.contentX = Math.max(0, Math.min(item.x - row.itemSpacing, rail.contentWidth - rail.width))
    }
    onRowKeyChanged: rail.contentX = 0
    // The room the shown children of a slot take.
    function shownHeight(slot) {
        let h = 0
        for (let i = 0; i < slot.children.length; ++i)
            if (slot.children[i].visible)
                h = Math.max(h, slot.children[i].y + slot.children[i].height)
        return h
    }

    Text {
        objectName: row.objectName + "-title"
        textFormat: Text.PlainText
        width: row.width
        text: row.title
        color: Theme.textPrimary
        font: Theme.title1.font
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    // Each part past the title keeps 14 above it, and takes no room while it shows nothing.
    Item {
        width: row.width
        height: headerSlot.shown > 0 ? headerSlot.shown + row.gap : 0
        Item {
            id: headerSlot
            readonly property real shown: row.shownHeight(headerSlot)
            y: row.gap
            width: row.width
        }
    }
    Item {
        width: row.width
        height: placeholderSlot.shown > 0 ? placeholderSlot.shown + row.gap : 0
        Item {
            id: placeholderSlot
            readonly property real shown: row.shownHeight(placeholderSlot)
            y: row.gap
            width: row.width
        }
    }
    Item {
        visible: row.items.length > 0
        width: row.width
        height: row.gap
    }
    Flickable {
        id: rail
        objectName: row.objectName + "-rail"
        visible: row.items.length > 0
        x: -row.focusRoom
        width: row.width + 2 * row.focusRoom
        height: row.itemHeight + 2 * row.focusRoom
        contentWidth: cards.implicitWidth + 2 * row.focusRoom
        contentHeight: cards.implicitHeight + 2 * row.focusRoom
        clip: true
        interactive: false
        Row {
            id: cards
            x: row.focusRoom
            y: row.focusRoom
            spacing: row.itemSpacing
            Repeater {
                model: row.items
                delegate: row.itemBuilder
            }
        }
    }
}
