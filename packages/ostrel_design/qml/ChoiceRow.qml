// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// A selectable chip or row: brand-red tinted and bordered when selected. On TV a focusable
// tile of "tv-page" (an entry point when `entryPriority` is given); elsewhere a button with a
// 200 ms ink.
FocusableTile {
    id: choice

    property string label
    property string icon
    property bool selected: false
    property bool dense: false
    property bool tvStyle: Theme.tv
    // Below 0: not an entry point.
    property int entryPriorityValue: -1

    region: "tv-page"
    radius: tvStyle ? 18 : 14
    focusScale: 1
    padding: 0
    handOffOnRemove: true
    showHighlight: tvStyle
    showRing: tvStyle
    isEntryPoint: tvStyle && entryPriorityValue >= 0
    entryPriority: Math.max(0, entryPriorityValue)
    autofocus: false

    Accessible.name: label
    Accessible.checked: selected

    Rectangle {
        objectName: "choice-row:fill"
        width: chipRow.implicitWidth + 28
        height: chipRow.implicitHeight + 2 * (choice.dense ? 8 : 10)
        radius: 14
        color: choice.selected ? Qt.rgba(0xD9 / 255, 0x04 / 255, 0x16 / 255, 26 / 255) : Theme.white04
        border.width: choice.selected ? 1 : 0
        border.color: Qt.rgba(0xD9 / 255, 0x04 / 255, 0x16 / 255, 0.6)

        Behavior on color {
            ColorAnimation { duration: Motion.motionDuration(Theme.durationInk) }
        }

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            visible: !choice.tvStyle
            color: chipHover.hovered || choice.focused ? Theme.hoverTint : "transparent"
            Behavior on color {
                ColorAnimation { duration: Motion.motionDuration(Theme.durationInk) }
            }
        }

        Row {
            id: chipRow
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Icon {
                visible: choice.icon.length > 0
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                name: choice.icon
                color: choice.selected ? Theme.textPrimary : Theme.white70
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: choice.label
                font.family: (choice.dense ? Theme.label2 : Theme.body1).font.family
                font.pixelSize: (choice.dense ? Theme.label2 : Theme.body1).font.pixelSize
                font.weight: choice.selected ? 600 : 500
                color: choice.selected ? "#FFFFFFFF" : Theme.white70
            }
        }
    }

    HoverHandler {
        id: chipHover
        cursorShape: Qt.PointingHandCursor
    }
}
