// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A channel's logo, or its initials on a colour that the name picks.
Item {
    id: tile

    property string logo
    property string initials
    property int colourIndex: 0
    property real size: 38

    readonly property var palette: ["#3b2f4a", "#1f3a4d", "#2d4234", "#4a3326", "#3d2b2f"]

    width: size
    height: size

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: tile.palette[tile.colourIndex % 5]
        visible: image.status !== Image.Ready

        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: tile.initials
            color: "white"
            font.pixelSize: 0.28 * tile.size
            font.bold: true
        }
    }
    Image {
        id: image
        anchors.fill: parent
        source: tile.logo
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        opacity: status === Image.Ready ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 120 } }
    }
}
