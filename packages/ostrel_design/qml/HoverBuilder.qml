// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// Tracks the pointer over its content; the content binds to `hovered`.
Item {
    id: hoverBox

    default property alias content: holder.data
    property int cursorShape: Qt.ArrowCursor
    readonly property bool hovered: hover.hovered

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
    }
    HoverHandler {
        id: hover
        cursorShape: hoverBox.cursorShape
    }
}
