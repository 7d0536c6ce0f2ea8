// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import QtQuick.Window

// Where the keyboard comes into a grid of cards: while the entry itself holds the focus, an
// arrow moves it to the nearest card that way. Once a card has it, the keys are the card's.
FocusScope {
    id: entry

    default property alias content: holder.data
    property bool enabled: true

    objectName: "desktop-grid-entry"
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    activeFocusOnTab: entry.enabled

    function targets(item, out) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (!child.visible || !child.enabled)
                continue
            if (child.activeFocusOnTab)
                out.push(child)
            entry.targets(child, out)
        }
        return out
    }
    // From the side the arrow leaves by, the nearest card along it, then the nearest across.
    function nearest(key) {
        let best = null
        let bestAlong = Infinity
        let bestAcross = Infinity
        for (const target of entry.targets(holder, [])) {
            const at = target.mapToItem(entry, 0, 0)
            let along = 0
            let across = 0
            if (key === Qt.Key_Right) { along = at.x; across = Math.abs(at.y) }
            else if (key === Qt.Key_Left) { along = entry.width - (at.x + target.width); across = Math.abs(at.y) }
            else if (key === Qt.Key_Down) { along = at.y; across = Math.abs(at.x) }
            else { along = entry.height - (at.y + target.height); across = Math.abs(at.x) }
            if (along < bestAlong - 0.5 || (Math.abs(along - bestAlong) <= 0.5 && across < bestAcross)) {
                best = target
                bestAlong = along
                bestAcross = across
            }
        }
        return best
    }

    Keys.onPressed: (event) => {
        // A card inside has the focus: its keys go on past the entry.
        if (!entry.enabled || entry.Window.activeFocusItem !== entry)
            return
        if (event.key !== Qt.Key_Right && event.key !== Qt.Key_Left && event.key !== Qt.Key_Down
            && event.key !== Qt.Key_Up)
            return
        const target = entry.nearest(event.key)
        if (target) {
            target.forceActiveFocus(Qt.TabFocusReason)
            event.accepted = true
        }
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
