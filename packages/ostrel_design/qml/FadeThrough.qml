// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The fade-through page transition of the app's own routes: the incoming page fades in and
// grows from 0.97 over the last 65 % of the time; the page it covers fades out over the first
// 35 %. The page stack reads these values at its pages' transition times.
QtObject {
    id: fade

    property int duration: 300
    readonly property int effectiveDuration: Motion.motionDuration(duration)

    // The page values at transition time t (0..1).
    function incomingOpacity(t: real): real {
        return Theme.easeInterval(Theme.curveEmphasized, t, 0.35, 1)
    }
    function incomingScale(t: real): real {
        return 0.97 + 0.03 * Theme.easeInterval(Theme.curveEmphasized, t, 0.35, 1)
    }
    function outgoingOpacity(t: real): real {
        return 1 - Theme.easeInterval(Theme.curveEnter, t, 0, 0.35)
    }
}
