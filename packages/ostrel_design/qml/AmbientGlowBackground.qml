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

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#FF17100E" }
            GradientStop { position: 0.5; color: "#FF120C0B" }
            GradientStop { position: 1.0; color: "#FF0C0908" }
        }
    }

    AmbientGlowPainter {
        objectName: "ambient-glow:painter"
        anchors.fill: parent
        intensity: background.intensity
        progress: Theme.reduceMotion ? 0.16 : loop.phase
    }

    // A 24-second drift needs six steps a second, not every frame of the display; it stops
    // while the window is hidden or minimised.
    MotionLoop {
        id: loop
        period: Theme.durationAmbient
        interval: 166
        running: background.visible && !Theme.reduceMotion && background.Window.visibility !== Window.Hidden
                 && background.Window.visibility !== Window.Minimized
    }

    Item {
        id: layer
        anchors.fill: parent
    }
}
