// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A dark translucent panel with a faint border and a soft shadow around its padded content.
Item {
    id: panel

    default property alias content: holder.data
    property real padding: 16
    property real radius: 18
    property color fill: "#B20A0A0F"

    implicitWidth: holder.childrenRect.width + 2 * padding
    implicitHeight: holder.childrenRect.height + 2 * padding

    SoftShadow {
        anchors.fill: parent
        radius: panel.radius
        color: "#24000000"
        blur: 30
    }
    Rectangle {
        objectName: "framed-panel:box"
        anchors.fill: parent
        radius: panel.radius
        color: panel.fill
        border.width: 1
        border.color: "#1AFFFFFF"

        Behavior on radius {
            NumberAnimation { duration: Motion.motionDuration(Theme.durationInk) }
        }
    }
    Item {
        id: holder
        x: panel.padding
        y: panel.padding
        width: panel.width - 2 * panel.padding
        height: panel.height - 2 * panel.padding
    }
}
