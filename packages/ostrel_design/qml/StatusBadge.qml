// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A small pill that names a state: the text (and the optional icon before it) in the tint, on
// the tint at 14 %.
Rectangle {
    id: badge

    property string text
    property color tint: Theme.white70
    property string icon

    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 8
    radius: 999
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.14)

    Row {
        id: row
        x: 8
        y: 4
        spacing: 4
        Icon {
            visible: badge.icon.length > 0
            anchors.verticalCenter: parent.verticalCenter
            width: 12
            height: 12
            name: badge.icon
            color: badge.tint
        }
        Text {
            textFormat: Text.PlainText
            objectName: "status-badge:text"
            anchors.verticalCenter: parent.verticalCenter
            text: badge.text
            font.family: Theme.label2.font.family
            font.pixelSize: Theme.label2.font.pixelSize
            font.weight: Font.ExtraBold
            color: badge.tint
        }
    }
}
