// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The switch of settings rows: brand red while on. The adaptive one takes the platform's own
// look where it has one (Apple systems: the wide green switch), else this one.
Rectangle {
    id: track

    property bool checked: false
    property bool adaptive: false
    readonly property bool applePlatform: adaptive && (Qt.platform.os === "osx" || Qt.platform.os === "ios")

    implicitWidth: applePlatform ? 51 : 40
    implicitHeight: applePlatform ? 31 : 24
    radius: height / 2
    color: checked ? (applePlatform ? "#34C759" : Theme.brandRed) : (applePlatform ? Qt.rgba(120 / 255, 120 / 255, 128 / 255, 0.32) : Theme.white20)

    Behavior on color {
        ColorAnimation { duration: Motion.motionDuration(Theme.durationInk) }
    }

    Rectangle {
        width: track.height - 6
        height: width
        radius: width / 2
        y: 3
        x: track.checked ? track.width - width - 3 : 3
        color: "#FFFFFFFF"

        Behavior on x {
            NumberAnimation {
                duration: Motion.motionDuration(Theme.durationInk)
                easing.type: Easing.Bezier
                easing.bezierCurve: Theme.curveEnter
            }
        }
    }
}
