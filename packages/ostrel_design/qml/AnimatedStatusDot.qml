// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A small dot that says something is under way: a solid core of `dotSize` and a halo of the
// same colour that grows from it to `size` and fades, once every `period`. With reduced
// motion the halo stands still, half grown.
Item {
    id: dot

    property real size: 18
    property color color: Theme.accentRed
    property real dotSize: 8
    property int period: 1000

    implicitWidth: dot.size
    implicitHeight: dot.size

    readonly property real phase: Theme.reduceMotion ? 0.5 : loop.phase

    Rectangle {
        objectName: "status-dot:halo"
        anchors.centerIn: parent
        width: dot.dotSize + (dot.size - dot.dotSize) * dot.phase
        height: width
        radius: width / 2
        color: dot.color
        opacity: 0.45 * (1 - dot.phase)
    }
    Rectangle {
        objectName: "status-dot:core"
        anchors.centerIn: parent
        width: dot.dotSize
        height: dot.dotSize
        radius: dot.dotSize / 2
        color: dot.color
    }

    MotionLoop {
        id: loop
        period: dot.period
        running: dot.visible && !Theme.reduceMotion
    }
}
