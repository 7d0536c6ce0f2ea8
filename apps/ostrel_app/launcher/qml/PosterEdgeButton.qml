// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The previous or next control over one end of a rail: the backdrop fading from the rail's edge
// inwards behind an arrow that grows under the pointer. Hidden, it fades out and takes no input.
ClickableCard {
    id: edge

    property bool shown: false
    // "left" or "right": the rail's end it stands over, where its panel is darkest.
    property string side: "left"
    property string icon
    // The tooltip and the spoken name; none when empty.
    property string label
    readonly property bool active: edge.hovered && edge.shown

    signal activated()

    opacity: edge.shown ? 1 : 0
    visible: edge.opacity > 0
    enabled: edge.shown
    Behavior on opacity { NumberAnimation { duration: Motion.motionDuration(180) } }
    Accessible.role: Accessible.Button
    Accessible.name: edge.label

    Rectangle {
        id: panel
        anchors.fill: parent
        readonly property real outer: edge.active ? 0.96 : 0.86
        readonly property real inner: edge.active ? 0.70 : 0.50
        function shade(alpha) { return Qt.rgba(Theme.backdrop.r, Theme.backdrop.g, Theme.backdrop.b, alpha) }
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop {
                position: 0
                color: panel.shade(edge.side === "left" ? panel.outer : panel.inner)
            }
            GradientStop {
                position: 1
                color: panel.shade(edge.side === "left" ? panel.inner : panel.outer)
            }
        }
    }
    Icon {
        anchors.centerIn: parent
        width: 36
        height: 36
        name: edge.icon
        color: edge.active ? "white" : Qt.rgba(1, 1, 1, 0.82)
        scale: edge.active ? 1.18 : 1
        Behavior on scale {
            NumberAnimation {
                duration: Motion.motionDuration(180)
                easing.type: Easing.Bezier
                easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
            }
        }
    }
    Rectangle {
        visible: edge.active && edge.label.length > 0
        anchors.bottom: parent.verticalCenter
        anchors.bottomMargin: 30
        anchors.horizontalCenter: parent.horizontalCenter
        width: tip.implicitWidth + 16
        height: tip.implicitHeight + 10
        radius: 8
        color: "#22252E"
        Text {
            id: tip
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: edge.label
            color: Theme.textPrimary
            font: Theme.label3.font
        }
    }
    // Takes the press for itself, so the card under the strip does not open too.
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: edge.activated()
    }
}
