// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// Keyboard focus on a card or button: a 2.5 white border over the content, outside its edge
// (inside it with `inside`), while `focused`; nothing otherwise, so the pointer alone never
// rings it.
Item {
    id: ring

    default property alias content: holder.data
    property bool focused: false
    // The content's corner radius; the ring follows it 2.5 further out.
    property real radius: 0
    property bool inside: false

    Item {
        id: holder
        anchors.fill: parent
    }
    Rectangle {
        objectName: "focus-ring"
        anchors.fill: parent
        anchors.margins: ring.inside ? 0 : -2.5
        radius: ring.inside || ring.radius <= 0 ? ring.radius : ring.radius + 2.5
        visible: ring.focused
        color: "transparent"
        border.width: 2.5
        border.color: "#FFFFFFFF"
    }
}
