// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// "Show all" or "Hide all" of the TV groups editor.
FocusableTile {
    id: chip

    property string label
    property bool autofocusChip: false

    objectName: "live-groups:action:" + label
    focusId: objectName
    autofocus: autofocusChip
    isEntryPoint: autofocusChip
    entryPriority: autofocusChip ? 100 : 0
    radius: height / 2
    implicitWidth: text.implicitWidth + 36
    implicitHeight: 44

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.white10
    }
    Text {
        id: text
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: chip.label
        color: Theme.textPrimary
        font.pixelSize: 16
    }
}
