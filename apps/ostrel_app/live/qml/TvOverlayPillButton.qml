// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// A pill of a TV confirmation: "exit:confirm" in the accent colour, "exit:cancel" plain.
FocusableTile {
    id: pill

    property string label
    property bool confirm: false
    property bool autofocusPill: false

    objectName: "exit:" + (confirm ? "confirm" : "cancel")
    focusId: objectName
    region: "tv-overlay"
    autofocus: autofocusPill
    isEntryPoint: autofocusPill
    entryPriority: autofocusPill ? 100 : 0
    radius: height / 2
    implicitWidth: Math.max(140, text.implicitWidth + 48)
    implicitHeight: 52

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: pill.confirm ? Theme.brandRed : Theme.white10
    }
    Text {
        id: text
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: pill.label
        color: Theme.textPrimary
        font.family: Theme.label1.family
        font.pixelSize: 18
        font.bold: true
    }
}
