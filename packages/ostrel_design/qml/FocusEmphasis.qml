// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design.Focus

// Follows a focus node the parent owns: `emphasis` eases to 1 over 240 ms while the node has
// focus and back to 0 when it loses it (no motion when motion is reduced).
QtObject {
    id: emphasis

    property Item node
    property real value: 0
    readonly property bool focused: emphasis.node ? emphasis.node.activeFocus : false

    Component.onCompleted: emphasis.value = emphasis.focused ? 1 : 0

    onFocusedChanged: {
        grow.stop()
        shrink.stop()
        const animation = emphasis.focused ? grow : shrink
        animation.duration = FocusMotion.duration(240)
        if (animation.duration === 0)
            emphasis.value = emphasis.focused ? 1 : 0
        else
            animation.start()
    }

    property NumberAnimation grow: NumberAnimation {
        target: emphasis
        property: "value"
        to: 1
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.215, 0.61, 0.355, 1.0, 1, 1]
    }
    property NumberAnimation shrink: NumberAnimation {
        target: emphasis
        property: "value"
        to: 0
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.55, 0.055, 0.675, 0.19, 1, 1]
    }
}
