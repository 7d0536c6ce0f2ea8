// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// A soft shadow under a rounded box, drawn as stacked translucent shapes so that every scene
// graph backend shows it.
Item {
    id: shadow

    property real radius: 0
    property color color: Qt.rgba(0, 0, 0, 0.4)
    property real blur: 24
    property real offsetY: 0

    Repeater {
        model: 6
        Rectangle {
            required property int index
            readonly property real grow: shadow.blur * (index + 1) / 12
            x: -grow
            y: shadow.offsetY - grow
            width: shadow.width + 2 * grow
            height: shadow.height + 2 * grow
            radius: shadow.radius + grow
            color: Qt.rgba(shadow.color.r, shadow.color.g, shadow.color.b, shadow.color.a / 6)
        }
    }
}
