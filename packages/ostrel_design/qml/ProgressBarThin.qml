// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The 3-high progress line laid over card artwork; the value is clamped to 0..1.
Rectangle {
    id: bar

    property real value: 0
    readonly property real shown: Math.max(0, Math.min(1, isNaN(value) ? 0 : value))

    implicitWidth: 120
    implicitHeight: 3
    color: Qt.rgba(0, 0, 0, 0.6)

    Rectangle {
        objectName: "progress-bar:fill"
        width: bar.width * bar.shown
        height: bar.height
        color: Theme.brandRed
    }
}
