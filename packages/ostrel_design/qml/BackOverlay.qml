// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The player's back button over its picture: shown, it fades in over 180 ms; hidden, it fades
// out over 240 ms and takes no pointer. The player places it in its top row, where the window's
// own buttons leave room.
Item {
    id: overlay

    property bool shown: true
    property string label
    property string buttonKey: "player:back"

    signal clicked()

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight
    enabled: shown
    opacity: shown ? 1 : 0

    Behavior on opacity {
        NumberAnimation {
            duration: Motion.motionDuration(overlay.shown ? Theme.durationOverlayIn : Theme.durationOverlayOut)
        }
    }

    BackButtonControl {
        id: button
        objectName: overlay.buttonKey
        anchors.fill: parent
        label: overlay.label
        // A pointer brought it up: no focus ring until a key is pressed.
        keyboardMode: false
        onClicked: overlay.clicked()
    }
}
