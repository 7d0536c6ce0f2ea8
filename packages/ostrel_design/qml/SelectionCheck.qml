// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A check box of lists: 26 on TV and 20 elsewhere; filled brand red with a white mark while
// selected, a white ring otherwise; dimmer when not `active`.
Rectangle {
    id: check

    property bool selected: false
    property bool active: true
    readonly property real side: Theme.tv ? 26 : 20

    implicitWidth: side
    implicitHeight: side
    radius: 10
    color: selected ? Qt.rgba(0xD9 / 255, 0x04 / 255, 0x16 / 255, active ? 1 : 0.4) : "transparent"
    border.width: selected ? 0 : 2
    border.color: Qt.rgba(1, 1, 1, active ? 0.7 : 0.3)

    Behavior on color {
        ColorAnimation {
            duration: Motion.motionDuration(Theme.durationInk)
            easing.type: Easing.Bezier
            easing.bezierCurve: Theme.curveEnter
        }
    }

    Icon {
        objectName: "selection-check:mark"
        anchors.centerIn: parent
        visible: check.selected
        width: check.side - 8
        height: width
        name: "icon.check"
        color: Qt.rgba(1, 1, 1, check.active ? 1 : 0.5)
    }
}
