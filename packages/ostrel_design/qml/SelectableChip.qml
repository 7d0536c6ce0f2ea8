// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// A chip of a choice strip: the selected one in the accent colour, the others plain. On TV it
// is a focusable tile of the page.
FocusableTile {
    id: chip

    property string label
    property string icon
    property bool selected: false
    // Vertical padding 8 instead of 10.
    property bool compact: false

    signal tapped()

    radius: height / 2
    showHighlight: false
    implicitWidth: row.implicitWidth + 28
    implicitHeight: row.implicitHeight + (compact ? 16 : 20)
    onActivated: chip.tapped()

    Accessible.name: label

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: chip.selected ? Theme.brandRed : Theme.white10
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Icon {
            visible: chip.icon.length > 0
            width: 16
            height: 16
            name: chip.icon
            color: chip.selected ? Theme.onPrimary : Theme.white70
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            textFormat: Text.PlainText
            text: chip.label
            color: chip.selected ? Theme.onPrimary : Theme.textPrimary
            font.pixelSize: 14
            font.bold: chip.selected
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
