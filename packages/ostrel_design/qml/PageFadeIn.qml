// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// Content that waits for its page to come in: it fades in (ease-out cubic) over the route's
// progress 0.3 to 0.92, so a picture flying to the page lands first, and takes no pointer while
// still faint. Built once the route had come in (or with no route), it is simply shown.
Item {
    id: fade

    default property alias content: holder.data
    property RouteAnimation animation: null

    property bool settledAtStart: false
    property bool decided: false
    // With motion reduced nothing flies to the page: it shows at once.
    readonly property real t: fade.settledAtStart || !fade.animation || Motion.motionDuration(1) === 0 ? 1
        : Theme.ease(Theme.curveEnter, Math.max(0, Math.min(1, (fade.animation.value - 0.3) / (0.92 - 0.3))))

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    // Decided once the page around it is built and its route handed over (the stack sets the
    // route's start after building the page).
    function decide() {
        if (fade.decided)
            return
        fade.decided = true
        fade.settledAtStart = !fade.animation || fade.animation.status === RouteAnimation.Completed
    }
    Component.onCompleted: later.start()
    Timer {
        id: later
        interval: 0
        onTriggered: fade.decide()
    }

    Item {
        id: holder
        anchors.fill: parent
        opacity: fade.t
    }

    MouseArea {
        objectName: "page-fade-in:blocker"
        anchors.fill: parent
        visible: fade.t < 0.35
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = true
    }
}
