// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Titles
import Ostrel.Launcher

// The scroll of a TV details page, over its artwork's backdrop: the title area of the hero
// height, then the sections 22 apart. The arrows move the focus, and the page follows the
// focused item.
Flickable {
    id: scroll
    objectName: "tv-detail:scroll"
    // The title area, laid at the foot of the hero height.
    property alias titleArea: titleSlot.data
    default property alias sections: sectionColumn.data
    readonly property real heroHeight: DetailsMetrics.tvHeroHeight(height, Screen.height)
    clip: true
    interactive: false
    contentWidth: width
    // The last section's 22 gap, then 36 of padding.
    contentHeight: pageColumn.implicitHeight + 22 + 36
    Behavior on contentY { NumberAnimation { duration: Motion.motionDuration(220); easing.type: Easing.OutCubic } }

    Column {
        id: pageColumn
        x: 30
        width: scroll.width - 30 - 48
        spacing: 12
        Item {
            id: titleSlot
            width: pageColumn.width
            height: scroll.heroHeight
        }
        Column {
            id: sectionColumn
            width: pageColumn.width
            spacing: 22
        }
    }

    // Keeps the focused item in view: the title area shows the page's top.
    Connections {
        target: scroll.Window.window
        enabled: scroll.visible
        function onActiveFocusItemChanged() {
            const item = scroll.Window.activeFocusItem
            if (!item || !scroll.contentItem)
                return
            const point = item.mapToItem(scroll.contentItem, 0, 0)
            const bottom = point.y + item.height + 48
            if (point.y < scroll.heroHeight)
                scroll.contentY = 0
            else if (bottom > scroll.contentY + scroll.height)
                scroll.contentY = Math.min(bottom - scroll.height, scroll.contentHeight - scroll.height)
        }
    }
}
