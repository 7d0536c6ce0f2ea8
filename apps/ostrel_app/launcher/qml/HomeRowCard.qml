// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The home rows' card surface: it sinks to 0.96 while pressed, the phone's answer to a touch.
// Without `pressScale` it stays still (the desktop and TV cards grow on focus instead).
PressableSurface {
    id: card

    property bool pressScale: true

    scale: card.pressScale && card.pressed ? 0.96 : 1
    Behavior on scale {
        NumberAnimation {
            duration: Motion.motionDuration(120)
            easing.type: Easing.Bezier
            easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
        }
    }
}
