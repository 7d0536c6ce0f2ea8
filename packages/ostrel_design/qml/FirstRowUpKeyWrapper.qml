// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// Takes the Arrow Up that the tiles of the home's first row leave unhandled: while enabled, a
// key-down (not a repeat) says `upPressed` and is consumed; anything else goes on to the
// ordinary directional moves.
Item {
    id: wrapper

    default property alias content: holder.data
    property bool enabled: true

    signal upPressed()

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Keys.onPressed: event => {
        if (wrapper.enabled && event.key === Qt.Key_Up && !event.isAutoRepeat) {
            event.accepted = true
            wrapper.upPressed()
        } else {
            event.accepted = false
        }
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
