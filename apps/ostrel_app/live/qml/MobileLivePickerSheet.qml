// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Live

// The mobile player's channel choice: the live browser in a bottom sheet when the screen is
// taller than wide, in a side panel from the left otherwise. A pick closes it.
Item {
    id: sheet
    objectName: "live:mobile-picker"

    readonly property bool landscape: width > height
    readonly property MobileLiveBrowserModel model: browser.browse
    // The share of the height the bottom sheet takes: it opens at 70 % and is dragged by its
    // top edge anywhere between 40 % and 95 %, without snapping.
    property real fraction: 0.7
    // False when a modal route's barrier already dims what lies below.
    property bool dimmed: true
    // The panel is the sheet's own: a modal route's barrier leaves presses on it alone.
    readonly property Item sheetArea: panel

    // Closed: `picked` tells whether the model holds a pick to take.
    signal closed(bool picked)

    function close() { sheet.closed(false) }

    Keys.onEscapePressed: sheet.close()

    Rectangle {
        anchors.fill: parent
        color: sheet.dimmed ? "black" : "transparent"
        opacity: 0.6
        MouseArea { anchors.fill: parent; onClicked: sheet.close() }
    }

    Rectangle {
        id: panel
        objectName: sheet.landscape ? "live:mobile-side-panel" : "live:mobile-bottom-sheet"
        color: Theme.backdrop
        radius: sheet.landscape ? 0 : 16
        width: sheet.landscape ? Math.min(0.45 * sheet.width, 420) : sheet.width
        height: sheet.landscape ? sheet.height : sheet.fraction * sheet.height
        // The side panel slides in from one panel width to the left.
        property bool shown: false
        x: sheet.landscape && !shown ? -width : 0
        y: sheet.landscape ? 0 : sheet.height - height
        Component.onCompleted: shown = true
        Behavior on x {
            enabled: sheet.landscape
            NumberAnimation { duration: 240; easing.type: Easing.OutCubic }
        }
        MouseArea { anchors.fill: parent }

        // The grip along the sheet's top edge.
        Item {
            id: grip
            objectName: "live:mobile-sheet-grip"
            visible: !sheet.landscape
            width: parent.width
            height: 24
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 8
                width: 36
                height: 4
                radius: 2
                color: gripDrag.active ? Theme.white70 : Theme.white40
            }
            DragHandler {
                id: gripDrag
                target: null
                xAxis.enabled: false
                property real startFraction: sheet.fraction
                onActiveChanged: if (active) startFraction = sheet.fraction
                onTranslationChanged: {
                    if (active)
                        sheet.fraction = Math.max(0.4, Math.min(0.95, startFraction - translation.y / sheet.height))
                }
            }
        }
        MobileLiveBrowser {
            id: browser
            anchors.fill: parent
            anchors.topMargin: sheet.landscape ? 0 : 24
            overlay: true
            compact: sheet.landscape
            onPicked: sheet.closed(true)
        }
    }
}
