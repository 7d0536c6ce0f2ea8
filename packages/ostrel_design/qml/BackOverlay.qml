// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The player's back button at the page's back-button place; it fades in over 180 ms and out
// over 240 ms and takes no pointer while hidden.
BackButtonBar {
    id: overlay

    property bool shown: true
    property string label
    property string buttonKey: "player:back"

    signal clicked()

    BackButtonControl {
        objectName: overlay.buttonKey
        label: overlay.label
        opacity: overlay.shown ? 1 : 0
        visible: opacity > 0
        enabled: overlay.shown
        onClicked: overlay.clicked()

        Behavior on opacity {
            NumberAnimation {
                duration: Motion.motionDuration(overlay.shown ? Theme.durationOverlayIn : Theme.durationOverlayOut)
            }
        }
    }
}
