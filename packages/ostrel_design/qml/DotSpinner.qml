// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// Eight dots around a circle, the head moving one dot every period / 8. With reduce-motion on
// the spinner stands still.
Item {
    id: spinner

    property color color: Theme.textPrimary
    property int period: Theme.durationSpinner
    property bool running: true

    implicitWidth: 16
    implicitHeight: 16

    DotSpinnerPainter {
        objectName: "dot-spinner:painter"
        anchors.fill: parent
        color: spinner.color
        headIndex: Math.floor(loop.phase * dotCount) % dotCount
    }

    MotionLoop {
        id: loop
        period: spinner.period
        running: spinner.running && spinner.visible && !Theme.reduceMotion
    }
}
