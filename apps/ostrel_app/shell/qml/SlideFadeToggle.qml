// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// Shows or hides what it holds: hidden, it fades out and shifts by `offset`, takes no taps and
// leaves the focus chain; shown, it is back at its place. One toggle runs forward to show and
// back to hide; the fade follows it ease-out, the shift on the emphasized curve.
Item {
    id: toggle

    property bool shown: true
    // Where it goes while hidden, from its place.
    property real offset: 0
    property int duration: 240

    AnimatedToggle {
        id: run
        on: toggle.shown
        duration: toggle.duration
    }

    opacity: Theme.ease(Theme.curveEnter, run.value)
    visible: opacity > 0
    enabled: toggle.shown
    transform: Translate {
        y: toggle.offset * (1 - Theme.ease(Theme.curveEmphasized, run.value))
    }
}
