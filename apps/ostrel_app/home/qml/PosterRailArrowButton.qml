// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A rail's round arrow that brightens and grows a little under the pointer; a click says `tap`.
ClickableCard {
    id: arrow

    property string icon

    signal tap()

    width: 44
    height: 44

    Rectangle {
        anchors.fill: parent
        radius: 22
        color: arrow.hovered ? Qt.rgba(0.1, 0.1, 0.12, 0.85) : Qt.rgba(0, 0, 0, 0.6)
        border.color: Theme.white20
        scale: arrow.hovered && !Theme.reduceMotion ? 1.12 : 1
        Behavior on color { ColorAnimation { duration: Motion.motionDuration(140) } }
        Behavior on scale {
            NumberAnimation {
                duration: Motion.motionDuration(140)
                easing.type: Easing.Bezier
                easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
            }
        }
        Icon {
            anchors.centerIn: parent
            width: 22
            height: 22
            name: arrow.icon
            color: "white"
        }
    }
    TapHandler { onTapped: arrow.tap() }
}
