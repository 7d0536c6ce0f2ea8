// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// A 2.5 px white ring in front of its content while `focused`, inside or outside its edge.
Item {
    id: ring

    default property alias content: holder.data
    property bool focused: false
    property real radius: 0
    property bool inside: false

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
    }
    Rectangle {
        objectName: "tv-focus-ring"
        anchors.fill: parent
        anchors.margins: ring.inside ? 0 : -2.5
        radius: ring.inside ? ring.radius : ring.radius + 2.5
        color: "transparent"
        border.width: 2.5
        border.color: ring.focused ? "#FFFFFFFF" : "transparent"
    }
}
