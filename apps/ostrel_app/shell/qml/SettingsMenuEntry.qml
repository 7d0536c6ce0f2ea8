// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// One section of the desktop settings menu; the selected one is marked by a red bar.
FocusableRow {
    id: entry

    property string icon
    property string label
    property bool selected: false

    height: 44
    radius: 10

    Rectangle {
        width: entry.width
        height: 40
        radius: 10
        color: entry.selected ? Qt.rgba(0.851, 0.016, 0.086, 0.12) : "transparent"
        Icon {
            id: entryIcon
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            name: entry.icon
            color: entry.selected ? Theme.textPrimary : Theme.white70
        }
        Text {
            textFormat: Text.PlainText
            x: entryIcon.x + entryIcon.width + 12
            width: parent.width - x - 40
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            text: entry.label
            font.family: Theme.label1.font.family
            font.pixelSize: Theme.label1.font.pixelSize
            font.weight: entry.selected ? Font.Bold : Font.Medium
            color: entry.selected ? Theme.textPrimary : Theme.white70
        }
        Rectangle {
            visible: entry.selected
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 4
            radius: 2
            color: Theme.brandRed
        }
    }
}
