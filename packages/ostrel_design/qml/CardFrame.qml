// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The frame of a desktop card: it grows to `activeScale` while the card is active (a little
// less while pressed), lifts on a deeper shadow, and edges its clipped content with a faint
// border, brighter under the pointer, replaced by the focus ring under the keyboard. Without
// `states` (a phone's card) it is the plain clipped box.
Item {
    id: frame

    default property alias content: box.data
    // The card surface's flags; none reads as at rest.
    property PosterCardStates states: null
    // 1.05 for poster and top-ten cards, 1.04 for continue and episode cards.
    property real activeScale: 1.05
    property real radius: 12
    readonly property bool hovered: frame.states !== null && frame.states.hovered
    readonly property bool focused: frame.states !== null && frame.states.focused
    readonly property bool pressed: frame.states !== null && frame.states.pressed
    readonly property bool active: frame.hovered || frame.focused

    scale: frame.pressed ? frame.activeScale - 0.02 : frame.active ? frame.activeScale : 1
    Behavior on scale {
        NumberAnimation {
            duration: Motion.motionDuration(180)
            easing.type: Easing.Bezier
            easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
        }
    }

    SoftShadow {
        objectName: "card-frame:shadow"
        visible: frame.states !== null
        anchors.fill: parent
        radius: frame.radius
        underOpaqueBox: true
        color: Qt.rgba(0, 0, 0, frame.active ? 0.6 : 0.25)
        blur: frame.active ? 28 : 14
        offsetY: frame.active ? 12 : 6
        Behavior on offsetY { NumberAnimation { duration: Motion.motionDuration(180) } }
    }
    FocusRing {
        anchors.fill: parent
        focused: frame.focused
        radius: frame.radius

        Rectangle {
            id: box
            anchors.fill: parent
            radius: frame.radius
            color: Theme.surfaceColor
            clip: true
        }
        RoundedBorder {
            objectName: "card-frame:border"
            anchors.fill: parent
            radius: frame.radius
            visible: frame.states !== null && !frame.focused
            borderWidth: 1
            color: Qt.rgba(1, 1, 1, frame.hovered ? 0.32 : 0.06)
            Behavior on color { ColorAnimation { duration: Motion.motionDuration(180) } }
        }
    }
}
