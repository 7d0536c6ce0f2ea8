// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// Shows or hides what it holds: hidden, it fades out and shifts by `offset`, takes no taps and
// leaves the focus chain; shown, it is back at its place.
Item {
    id: toggle
    property bool shown: true
    // Where it goes while hidden, from its place.
    property real offset: 0
    property int duration: 240

    opacity: toggle.shown ? 1 : 0
    visible: opacity > 0
    enabled: toggle.shown
    transform: Translate {
        y: toggle.shown ? 0 : toggle.offset
        Behavior on y {
            NumberAnimation {
                duration: Motion.motionDuration(toggle.duration)
                easing.type: Easing.BezierSpline
                easing.bezierCurve: [0.2, 0, 0, 1, 1, 1]
            }
        }
    }
    Behavior on opacity { NumberAnimation { duration: Motion.motionDuration(toggle.duration); easing.type: Easing.OutCubic } }
}
