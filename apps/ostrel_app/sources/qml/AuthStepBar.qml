// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The onboarding's three steps: segments up to the current one in brand red.
Row {
    id: bar
    objectName: "onboarding-step-bar"

    property int stepIndex: 0

    width: Math.min(parent ? parent.width : 0, Theme.tv ? 360 : 240)
    spacing: 6

    Repeater {
        model: 3
        delegate: Rectangle {
            required property int index
            objectName: "onboarding-step-bar:" + index
            width: (bar.width - 2 * bar.spacing) / 3
            height: Theme.tv ? 6 : 4
            radius: height / 2
            color: index <= bar.stepIndex ? "#D90416" : Qt.rgba(1, 1, 1, 0.14)
            Behavior on color {
                ColorAnimation {
                    duration: 280
                    easing.type: Easing.Bezier
                    easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
                }
            }
        }
    }
}
