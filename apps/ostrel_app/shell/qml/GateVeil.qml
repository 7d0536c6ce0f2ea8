// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// Over the whole app, ignoring pointers: a veil of the backdrop colour that shows at full
// opacity on the first frame and on every change of `gate`, then fades out over 220 ms.
Item {
    id: veilRoot

    property var gate
    default property alias content: holder.data
    property real target: 1.0

    Item {
        id: holder
        anchors.fill: parent
    }

    Rectangle {
        objectName: "gate-veil"
        anchors.fill: parent
        color: "#FF090B11"
        opacity: veilRoot.target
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

    // After the frame that shows the veil.
    Timer {
        id: lift
        interval: 0
        onTriggered: veilRoot.target = 0
    }

    onGateChanged: {
        veilRoot.target = 1.0
        lift.restart()
    }
    Component.onCompleted: lift.restart()
}
