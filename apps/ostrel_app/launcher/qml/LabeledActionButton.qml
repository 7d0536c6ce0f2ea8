// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A pill of the title pages' actions with an icon and a label: the primary style in brand red,
// lighter and glowing while active; the ghost one in translucent white. It gives way a little
// while pressed; while busy it shows a spinner and does nothing. `key` names the control for
// focus and tests.
HeaderActionButton {
    id: button

    property string icon
    property string label
    property string style: "ghost"
    property bool busy: false
    property string key
    readonly property bool primary: button.style === "primary"
    // The label's face, which the play control beside it matches.
    readonly property font font: labelText.font

    signal clicked()

    objectName: button.key
    focusId: button.key
    semanticLabel: button.label
    activatable: !button.busy
    implicitHeight: 48
    implicitWidth: 24 + 10 + labelText.implicitWidth + 2 * 26
    onActivate: button.clicked()

    SoftShadow {
        anchors.fill: parent
        visible: button.primary && button.active
        radius: height / 2
        color: Qt.rgba(Theme.brandRed.r, Theme.brandRed.g, Theme.brandRed.b, 0.4)
        offsetY: 8
        blur: 24
    }
    FocusRing {
        anchors.fill: parent
        focused: button.focused
        radius: height / 2
        scale: button.pressed ? 0.97 : 1
        Behavior on scale { NumberAnimation { duration: Motion.motionDuration(120) } }

        Rectangle {
            objectName: button.key + ":pill"
            anchors.fill: parent
            radius: height / 2
            color: button.primary ? (button.active ? Theme.accentRed : Theme.brandRed)
                                  : Qt.rgba(1, 1, 1, button.active ? 0.28 : 0.18)
            Behavior on color { ColorAnimation { duration: Motion.motionDuration(180) } }
        }
        Row {
            id: content
            anchors.centerIn: parent
            spacing: 10
            Item {
                width: 24
                height: 24
                anchors.verticalCenter: parent.verticalCenter
                LoadingIndicator {
                    objectName: button.key + ":busy"
                    anchors.centerIn: parent
                    visible: button.busy
                    loaderStyle: "mono"
                    sizeClass: "sm"
                }
                Icon {
                    anchors.fill: parent
                    visible: !button.busy
                    name: button.icon
                    color: "white"
                }
            }
            Text {
                id: labelText
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, Math.min(implicitWidth, button.width - 2 * 26 - 34))
                textFormat: Text.PlainText
                text: button.label
                font.family: Theme.label1.font.family
                font.pixelSize: Theme.label1.font.pixelSize
                font.weight: Font.ExtraBold
                color: "white"
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }
    }
}
