// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// Its child comes in over the part [begin, begin + length] of the driving animation: scaled
// from startScale, moved up from startOffset and faded in, ignoring pointers until 35 %. The
// driver is the route's entrance (`animation`) or, without one, its own 560 ms run. When the
// driver had already finished at creation, the child is simply shown.
Item {
    id: entrance

    default property alias content: holder.data
    property real begin: 0
    property real length: 1
    property real startScale: 1
    property real startOffset: 0
    property RouteAnimation animation: null

    property real ownValue: 0
    property bool settledAtStart: false
    readonly property real driver: settledAtStart ? 1 : animation ? animation.value : ownValue
    readonly property real endPoint: Math.min(begin + length, 1)
    readonly property real t: endPoint > begin ? Math.max(0, Math.min(1, (driver - begin) / (endPoint - begin)))
                                                : (driver >= begin ? 1 : 0)
    readonly property real eased: settledAtStart ? 1 : Theme.ease(Theme.curveEnter, t)

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Component.onCompleted: {
        if (animation) {
            settledAtStart = animation.status === RouteAnimation.Completed
            return
        }
        const duration = Motion.motionDuration(560)
        if (duration === 0)
            ownValue = 1
        else if (ownValue < 1 && !run.running)
            run.start()
    }

    NumberAnimation {
        id: run
        target: entrance
        property: "ownValue"
        to: 1
        duration: Motion.motionDuration(560)
    }

    Item {
        id: holder
        anchors.fill: parent
        opacity: entrance.eased
        transform: [
            Scale {
                origin.x: holder.width / 2
                origin.y: holder.height / 2
                xScale: entrance.startScale === 1 ? 1 : entrance.startScale + (1 - entrance.startScale) * entrance.eased
                yScale: xScale
            },
            Translate { y: entrance.startOffset * (1 - entrance.eased) }
        ]
    }

    // Takes the pointer while the child is still mostly transparent.
    MouseArea {
        objectName: "entrance:blocker"
        anchors.fill: parent
        visible: entrance.eased < 0.35
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = true
    }
}
