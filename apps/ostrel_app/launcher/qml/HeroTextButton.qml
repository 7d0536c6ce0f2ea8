// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A hero's play pill: the white label on brand red after a play glyph, which a turning ring
// replaces while the start is under way (then it takes no press).
HeaderActionButton {
    id: button

    property string label
    property bool busy: false

    signal clicked()

    activatable: !button.busy
    semanticLabel: button.label
    implicitWidth: row.implicitWidth + 2 * 30
    implicitHeight: Math.max(24, labelText.implicitHeight) + 2 * 14
    onActivate: button.clicked()

    FocusRing {
        width: button.width
        height: button.height
        focused: button.focused
        radius: button.height / 2

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Theme.brandRed
        }
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            Item {
                width: 24
                height: 24
                anchors.verticalCenter: parent.verticalCenter
                ProgressRing {
                    objectName: "hero-text-button:ring"
                    anchors.fill: parent
                    visible: button.busy
                    value: -1
                    strokeWidth: 2.5
                    color: "white"
                }
                Icon {
                    anchors.fill: parent
                    visible: !button.busy
                    name: "icon.play"
                    color: "white"
                }
            }
            Text {
                id: labelText
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: button.label
                font.family: Theme.label1.font.family
                font.pixelSize: Theme.label1.font.pixelSize
                font.weight: Font.ExtraBold
                color: "white"
                maximumLineCount: 1
            }
        }
    }
}
