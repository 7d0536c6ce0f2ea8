// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// Lays over controls that hide after inactivity without taking any event from them: a press or
// hover says `hideCancelled`; a press, move, release or scroll says `activity`.
Item {
    id: listener

    signal hideCancelled()
    signal activity()

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        hoverEnabled: true
        onEntered: listener.hideCancelled()
        onPositionChanged: listener.activity()
        onWheel: wheel => {
            listener.activity()
            wheel.accepted = false
        }
    }
    PointHandler {
        acceptedButtons: Qt.AllButtons
        onActiveChanged: {
            if (active)
                listener.hideCancelled()
            listener.activity()
        }
        onPointChanged: if (active) listener.activity()
    }
}
