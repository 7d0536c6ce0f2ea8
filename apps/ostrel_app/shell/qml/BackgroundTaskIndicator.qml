// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Design
import Ostrel.Shell

// The compact sign that background tasks run: a pulsing dot once they have run for 4 s, and
// beside it the first task's label while `reveal` (the TV rail's opening, 0..1) is past 0.05.
Item {
    id: indicator
    objectName: "background-task-indicator"

    property real reveal: 0
    // The width the row may take once revealed.
    property real fullWidth: 46

    readonly property BackgroundTaskIndicatorState tasks: BackgroundTaskIndicatorState {}
    readonly property bool present: indicator.tasks.shown
    readonly property bool labelled: indicator.reveal > 0.05

    implicitWidth: !indicator.present ? 0 : indicator.labelled ? indicator.fullWidth : 46
    implicitHeight: indicator.present ? 32 : 0
    visible: indicator.present
    clip: true
    Accessible.name: indicator.tasks.label

    Item {
        id: dotBox
        width: 46
        height: 32
        AnimatedStatusDot {
            objectName: "background-task-indicator:dot"
            anchors.centerIn: parent
            size: 18
            color: "#EF1B2D"
            dotSize: 8
            period: 1000
        }
    }
    Text {
        objectName: "background-task-indicator:label"
        textFormat: Text.PlainText
        visible: indicator.labelled
        x: dotBox.width + 14 * indicator.reveal
        width: Math.max(0, indicator.width - x)
        anchors.verticalCenter: dotBox.verticalCenter
        text: indicator.tasks.label
        color: Theme.white70
        opacity: Math.max(0, Math.min(1, indicator.reveal))
        elide: Text.ElideRight
        font.pixelSize: 15
    }
}
