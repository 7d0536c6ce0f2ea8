// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A value that runs to 1 when `on` turns true and back to 0 when it turns false.
QtObject {
    id: toggle

    property bool on: false
    property int duration: Theme.durationInk
    property real value: on ? 1 : 0

    Behavior on value {
        NumberAnimation { duration: Motion.motionDuration(toggle.duration) }
    }
}
