// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// qmllint disable unqualified

// A choice chip of a TV settings page, keyed by its visible label.
FocusableTile {
    id: chip

    property string label
    property bool selected: false
    property bool autofocusChip: false

    signal triggered()

    objectName: "preferences:" + chip.label
    focusId: objectName
    region: "tv-page"
    radius: 14
    isEntryPoint: chip.autofocusChip
    autofocus: chip.autofocusChip
    entryPriority: chip.autofocusChip ? 100 : 0
    width: Math.max(200, texts.implicitWidth + 40)
    height: 60
    onActivated: chip.triggered()

    Rectangle {
        width: chip.width
        height: chip.height
        radius: chip.radius
        color: chip.selected ? Qt.rgba(0.851, 0.016, 0.086, 0.2) : Theme.white04
        Row {
            id: texts
            anchors.centerIn: parent
            spacing: 10
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: chip.label
                font.family: Theme.label1.font.family
                font.pixelSize: Theme.label1.font.pixelSize
                font.weight: Font.Bold
                color: Theme.textPrimary
            }
            Icon {
                objectName: "chip:selected"
                visible: chip.selected
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                name: "icon.check"
                color: Theme.brandRed
            }
        }
    }
}
