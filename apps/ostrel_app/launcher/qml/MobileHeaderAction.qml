// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// A round action of the phone details header: a dark 40 circle over the backdrop that gives a
// little under the finger.
DesignButton {
    id: action
    property string label
    kind: "tonal"
    text: ""
    width: 40
    height: 40
    radius: 20
    iconSize: 22
    fill: Qt.rgba(0, 0, 0, 0.38)
    Accessible.name: action.label
    scale: action.pressed ? 0.96 : 1
    Behavior on scale {
        NumberAnimation { duration: Motion.motionDuration(120) }
    }
}
