// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import QtQuick.Controls.Basic
import Ostrel.Design

// A round button of the desktop title pages (48 in the hero, 34 on a card): a translucent disc
// that brightens while active, swells under the pointer and gives way when pressed. While
// `toggled` it shows `toggledIcon`, or its icon in light red when it has none. Its label names
// it and shows as a tooltip after 450 ms under the pointer.
HeaderActionButton {
    id: round

    property string icon
    property string toggledIcon
    property string label
    property bool toggled: false
    property real size: 48
    property string key
    readonly property string shownIcon: round.toggled && round.toggledIcon.length > 0 ? round.toggledIcon : round.icon

    signal clicked()

    objectName: round.key
    focusId: round.key
    semanticLabel: round.label
    implicitWidth: round.size
    implicitHeight: round.size
    width: round.size
    height: round.size
    onActivate: round.clicked()

    FocusRing {
        anchors.fill: parent
        focused: round.focused
        radius: round.size / 2
        scale: round.pressed ? 0.94 : round.hovered ? 1.06 : 1
        Behavior on scale { NumberAnimation { duration: Motion.motionDuration(120) } }

        Rectangle {
            objectName: round.key + ":disc"
            anchors.fill: parent
            radius: round.size / 2
            color: Qt.rgba(1, 1, 1, round.active ? 0.24 : 0.14)
            border.width: 1.5
            border.color: Qt.rgba(1, 1, 1, round.active ? 0.55 : 0.28)
            Behavior on color { ColorAnimation { duration: Motion.motionDuration(180) } }
            Behavior on border.color { ColorAnimation { duration: Motion.motionDuration(180) } }
        }
        Icon {
            id: glyph
            objectName: round.key + ":icon"
            anchors.centerIn: parent
            width: 0.46 * round.size
            height: 0.46 * round.size
            name: round.shownIcon
            color: round.toggled && round.toggledIcon.length === 0 ? Theme.accentRed : "#FFFFFFFF"
            // The new icon swells in from 0.8 as it replaces the old one.
            onNameChanged: swap.restart()
            ParallelAnimation {
                id: swap
                NumberAnimation { target: glyph; property: "opacity"; from: 0; to: 1; duration: Motion.motionDuration(180) }
                NumberAnimation { target: glyph; property: "scale"; from: 0.8; to: 1; duration: Motion.motionDuration(180) }
            }
        }
    }

    ToolTip.visible: round.hovered && round.label.length > 0
    ToolTip.delay: 450
    ToolTip.text: round.label
}
