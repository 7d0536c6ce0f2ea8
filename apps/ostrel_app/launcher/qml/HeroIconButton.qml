// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A hero's round button with its label under it: a 44 circle holding a 22 glyph; dimmed and
// taking no press while it is disabled.
HeaderActionButton {
    id: button

    property string icon
    property string label

    signal clicked()

    activatable: button.enabled
    semanticLabel: button.label
    implicitWidth: Math.max(44, caption.implicitWidth)
    implicitHeight: 44 + 6 + caption.implicitHeight
    onActivate: button.clicked()

    Item {
        width: button.width
        height: button.height
        scale: button.pressed ? 0.96 : 1
        Behavior on scale { NumberAnimation { duration: Motion.motionDuration(120) } }

        FocusRing {
            id: circle
            width: 44
            height: 44
            anchors.horizontalCenter: parent.horizontalCenter
            focused: button.focused
            radius: 22
            Rectangle {
                objectName: "hero-icon-button:circle"
                anchors.fill: parent
                radius: 22
                color: Qt.rgba(1, 1, 1, button.enabled ? 0.08 : 0.04)
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, button.enabled ? 0.14 : 0.06)
            }
            Icon {
                anchors.centerIn: parent
                width: 22
                height: 22
                name: button.icon
                color: Qt.rgba(1, 1, 1, button.enabled ? 0.96 : 0.4)
            }
        }
        Text {
            id: caption
            textFormat: Text.PlainText
            anchors.top: circle.bottom
            anchors.topMargin: 6
            anchors.horizontalCenter: parent.horizontalCenter
            text: button.label
            font: Theme.label3.font
            color: Qt.rgba(1, 1, 1, button.enabled ? 0.96 : 0.4)
            horizontalAlignment: Text.AlignHCenter
            maximumLineCount: 1
        }
    }
}
