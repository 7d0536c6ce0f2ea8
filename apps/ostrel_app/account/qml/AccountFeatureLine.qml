// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// One line of what an account brings, beside the signed-out account screen's sign-in card.
Row {
    id: line

    property string icon
    property string label

    spacing: 10

    Icon {
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: 18
        name: line.icon
        color: Theme.accentRed
    }
    Text {
        textFormat: Text.PlainText
        anchors.verticalCenter: parent.verticalCenter
        text: line.label
        font.family: Theme.body1.font.family
        font.pixelSize: Theme.body1.font.pixelSize
        font.weight: Font.Medium
        color: Qt.rgba(1, 1, 1, 0.85)
    }
}
