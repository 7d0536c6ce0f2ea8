// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The slowly moving glow behind the boot and profile screens: a warm vertical gradient, three
// drifting glows, a diagonal sheen and a vignette, under the screen's content. With reduce-motion
// on it holds one still frame.
Item {
    id: background

    property real intensity: 1
    default property alias content: layer.data

    // The vertical gradient #17100E, #120C0B, #0C0908 is painted with the glow, in one texture.
    AmbientGlowPainter {
        objectName: "ambient-glow:painter"
        anchors.fill: parent
        backdrop: true
        intensity: background.intensity
        progress: Theme.reduceMotion ? 0.16 : loop.phase
    }

    // A 24-second drift of soft glows needs one step a second, not every frame of the display:
    // without a GPU each step redraws the whole window. It stops while the window is hidden or
    // minimised.
    MotionLoop {
        id: loop
        period: Theme.durationAmbient
        interval: 1000
        running: background.visible && !Theme.reduceMotion && background.Window.visibility !== Window.Hidden
                 && background.Window.visibility !== Window.Minimized
    }

    Item {
        id: layer
        anchors.fill: parent
    }
}
