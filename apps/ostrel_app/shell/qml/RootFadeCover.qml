// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The app's content under a layer of the backdrop colour that takes no input; the layer eases
// to `coverOpacity` over 220 ms.
Item {
    id: cover

    property real coverOpacity: 1.0
    default property alias content: holder.data

    Item {
        id: holder
        anchors.fill: parent
    }

    Rectangle {
        objectName: "gate-veil"
        anchors.fill: parent
        color: "#FF090B11"
        opacity: cover.coverOpacity
        visible: opacity > 0
        enabled: false
        Behavior on opacity {
            NumberAnimation {
                duration: Motion.motionDuration(220)
                easing.type: Easing.Bezier
                easing.bezierCurve: [0.215, 0.61, 0.355, 1.0, 1, 1]
            }
        }
    }
}
