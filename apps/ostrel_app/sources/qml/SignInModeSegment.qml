// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus

// One half of the add-on import's sign-in mode switch: the left half has its left corners
// rounded, the right half its right corners; the selected half is tinted brand red.
FocusItemCore {
    id: segment

    property string label
    property bool selected: false
    // "left" or "right".
    property string side: "left"

    region: "tv-page"
    implicitHeight: 40
    implicitWidth: text.implicitWidth + 32
    Accessible.role: Accessible.Button
    Accessible.name: label

    // Both corners of the far side stay square: the rounded box is widened past it and clipped.
    Item {
        anchors.fill: parent
        clip: true
        Rectangle {
            x: segment.side === "left" ? 0 : -10
            width: parent.width + 10
            height: parent.height
            radius: 10
            color: segment.selected ? Qt.rgba(0xD9 / 255, 0x04 / 255, 0x16 / 255, 0.18) : "transparent"
            border.width: segment.focused && Theme.tv ? 2 : 0
            border.color: "white"
            Behavior on color { ColorAnimation { duration: Motion.motionDuration(200) } }
        }
    }

    Text {
        id: text
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: segment.label
        font.family: Theme.label1.font.family
        font.pixelSize: Theme.label1.font.pixelSize
        font.weight: segment.selected ? 700 : 500
        color: segment.selected ? "white" : Qt.rgba(1, 1, 1, 0.55)
        Behavior on color { ColorAnimation { duration: Motion.motionDuration(200) } }
    }

    TapHandler { onTapped: segment.activated() }
}
