// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// A button that shrinks to 0.96 while pressed; taps and the activation keys say `activated`,
// a long press or a 550 ms hold `longPressed`. Its content binds to `focused` itself; with
// `framed` it sits in the default frame, which shows the white focus side while focused.
FocusItemCore {
    id: pressable

    default property alias content: holder.data
    property string semanticLabel
    property bool framed: true
    property real radius: Theme.radiusInput
    property real padding: framed ? 12 : 0
    readonly property bool pressed: tap.pressed

    region: "tv-page"
    implicitWidth: holder.childrenRect.width + 2 * padding
    implicitHeight: holder.childrenRect.height + 2 * padding
    scale: pressed ? 0.96 : 1

    Behavior on scale {
        NumberAnimation {
            duration: Motion.motionDuration(Theme.durationImageFade)
            easing.type: Easing.Bezier
            easing.bezierCurve: Theme.curveEnter
        }
    }

    Accessible.role: Accessible.Button
    Accessible.name: semanticLabel

    Rectangle {
        objectName: "pressable:frame"
        visible: pressable.framed
        anchors.fill: parent
        radius: pressable.radius
        color: Theme.white04
        border.width: pressable.focused ? 2.5 : 1
        border.color: pressable.focused ? "#FFFFFFFF" : Theme.white12
    }

    Item {
        id: holder
        x: pressable.padding
        y: pressable.padding
        width: pressable.width - 2 * pressable.padding
        height: pressable.height - 2 * pressable.padding
    }

    TapHandler {
        id: tap
        enabled: pressable.enabled
        onTapped: pressable.activated()
        onLongPressed: pressable.longPressed()
    }
}
