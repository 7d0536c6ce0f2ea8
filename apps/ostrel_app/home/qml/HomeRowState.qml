// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design.Focus

// The reveal of a home row: when `revealed` turns on, `reveal` runs 0 → 1 over 320 ms
// (and stays as it is when motion is reduced).
Item {
    id: row

    property bool revealed: false
    property real reveal: 0

    Component.onCompleted: row.reveal = row.revealed ? 1 : 0
    onRevealedChanged: {
        run.stop()
        if (!row.revealed)
            return
        if (FocusMotion.duration(320) === 0) {
            row.reveal = 1
            return
        }
        row.reveal = 0
        run.start()
    }

    NumberAnimation {
        id: run
        target: row
        property: "reveal"
        to: 1
        duration: 320
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.215, 0.61, 0.355, 1.0, 1, 1]
    }
}
