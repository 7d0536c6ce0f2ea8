// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The entrance of a details page: 140 ms after the page is first drawn, one 900 ms run that
// each part follows over its own stretch, by its place (0 to 8): from 0.08 × place, for 0.45 of
// the run, rising 18 as it fades in. Instant when the platform asks for reduced motion; it
// runs once per page.
QtObject {
    id: scope

    property real value: 0
    readonly property bool done: scope.value >= 1
    property int duration: 900
    property int wait: 140

    // The eased progress of the part at `place`.
    function at(place: int): real {
        const i = Math.max(0, Math.min(8, place))
        const begin = Math.min(0.08 * i, 0.7)
        const end = Math.min(begin + 0.45, 1)
        return Theme.easeInterval(Theme.curveEnter, scope.value, begin, end)
    }
    // How far below its place the part at `place` is drawn.
    function rise(place: int): real { return (1 - scope.at(place)) * 18 }
    // The eased progress over a stretch of the run, for the parts that keep their own.
    function between(begin: real, end: real): real {
        return Theme.easeInterval(Theme.curveEnter, scope.value, begin, end)
    }

    function start() {
        if (scope.value > 0 || scope.delay.running || scope.run.running)
            return
        if (Motion.motionDuration(scope.duration) === 0)
            scope.value = 1
        else
            scope.delay.start()
    }

    property Timer delay: Timer {
        interval: Math.max(1, scope.wait)
        onTriggered: scope.run.start()
    }
    property NumberAnimation run: NumberAnimation {
        target: scope
        property: "value"
        from: 0
        to: 1
        duration: Motion.motionDuration(scope.duration)
    }
}
