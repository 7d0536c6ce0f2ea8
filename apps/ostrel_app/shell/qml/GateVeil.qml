// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// Over the whole app, ignoring pointers: the fade cover at full opacity on the first frame and
// on every change of `gate`, then faded out over 220 ms.
RootFadeCover {
    id: veilRoot

    property var gate
    property real target: 1.0

    coverOpacity: veilRoot.target

    // After the frame that shows the veil.
    Timer {
        id: lift
        interval: 0
        onTriggered: veilRoot.target = 0
    }

    onGateChanged: {
        veilRoot.target = 1.0
        lift.restart()
    }
    Component.onCompleted: lift.restart()
}
