// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// What the TV live page shows while it loads: black, a loader, and a place for the focus.
Rectangle {
    objectName: "live:tuning-placeholder"
    color: "black"

    LoadingIndicator {
        anchors.centerIn: parent
        loaderStyle: "mono"
        sizeClass: "lg"
    }
    FocusableTile {
        objectName: "live:tuning"
        focusId: "live:tuning"
        width: 1
        height: 1
        autofocus: true
        isEntryPoint: true
        entryPriority: 1000
        showRing: false
    }
}
