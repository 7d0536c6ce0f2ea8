// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// The small round dot between two pieces of a line of facts, centred in its room.
Item {
    id: dot
    objectName: "detail:meta-dot"
    implicitWidth: 25
    implicitHeight: 3
    Rectangle {
        anchors.centerIn: parent
        width: 3
        height: 3
        radius: 1.5
        color: Qt.rgba(1, 1, 1, 0.34)
    }
}
