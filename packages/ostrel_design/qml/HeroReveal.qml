// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The reveal of a hero after its route comes in: `slow` (700 ms) and `fast` (160 ms) run from
// 1 (hidden) to 0 once the entrance has completed or passed 0.36 forward, and back to 1 over
// 140 ms when the route goes in reverse.
QtObject {
    id: reveal

    property RouteAnimation animation: null
    property real slow: 1
    property real fast: 1
    property bool revealed: false

    readonly property bool ready: !animation || animation.status === RouteAnimation.Completed
        || (animation.status === RouteAnimation.Forward && animation.value > 0.36)
    readonly property bool leaving: animation !== null && animation.status === RouteAnimation.Reverse

    function follow() {
        if (leaving) {
            revealed = false
            slowRun.to = 1; slowRun.duration = Motion.motionDuration(140); slowRun.restart()
            fastRun.to = 1; fastRun.duration = Motion.motionDuration(140); fastRun.restart()
        } else if (ready && !revealed) {
            revealed = true
            slowRun.to = 0; slowRun.duration = Motion.motionDuration(700); slowRun.restart()
            fastRun.to = 0; fastRun.duration = Motion.motionDuration(160); fastRun.restart()
        }
    }

    onReadyChanged: follow()
    onLeavingChanged: follow()
    Component.onCompleted: follow()

    property NumberAnimation slowRun: NumberAnimation { target: reveal; property: "slow" }
    property NumberAnimation fastRun: NumberAnimation { target: reveal; property: "fast" }
}
