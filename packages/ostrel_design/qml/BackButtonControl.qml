// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import QtQuick.Controls.Basic
import Ostrel.Design
import Ostrel.Design.Focus

// The round labelled back button (profile picker, settings sub-pages, player). Disabled (no
// back action) it shows at 40 % opacity, ignores taps and has the basic cursor.
FocusItemCore {
    id: back

    property string label
    readonly property bool canPress: enabled
    readonly property bool hovered: hover.hovered
    readonly property bool pressed: canPress && tap.pressed
    readonly property bool highlighted: canPress && (hovered || focused)
    // The ring shows for keyboard and remote use, not after a pointer press.
    property bool keyboardMode: true

    region: "tv-page"
    implicitWidth: 44
    implicitHeight: 44
    signal clicked()

    opacity: canPress ? 1 : 0.4
    scale: pressed ? 0.94 : highlighted ? 1.06 : 1
    onActivated: if (canPress) clicked()
    Keys.onPressed: keyboardMode = true

    Behavior on opacity {
        NumberAnimation { duration: Motion.motionDuration(Theme.durationOverlayIn) }
    }
    Behavior on scale {
        NumberAnimation {
            duration: Motion.motionDuration(Theme.durationImageFade)
            easing.type: Easing.Bezier
            easing.bezierCurve: Theme.curveEnter
        }
    }

    Accessible.role: Accessible.Button
    Accessible.name: label

    Rectangle {
        objectName: "back-button:circle"
        anchors.fill: parent
        radius: width / 2
        color: back.highlighted ? "#3DFFFFFF" : "#24FFFFFF"
        border.width: 1.5
        border.color: back.highlighted ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(1, 1, 1, 0.28)

        Behavior on color {
            ColorAnimation { duration: Motion.motionDuration(Theme.durationOverlayIn) }
        }
        Behavior on border.color {
            ColorAnimation { duration: Motion.motionDuration(Theme.durationOverlayIn) }
        }
    }

    Icon {
        anchors.centerIn: parent
        width: 20
        height: 20
        name: "icon.back"
        color: "#FFFFFFFF"
        transform: Scale {
            origin.x: 10
            xScale: back.LayoutMirroring.enabled ? -1 : 1
        }
    }

    FocusRing {
        objectName: "back-button:ring"
        anchors.fill: parent
        radius: width / 2
        focused: back.focused && back.keyboardMode
    }

    HoverHandler {
        id: hover
        cursorShape: back.canPress ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
    TapHandler {
        id: tap
        enabled: back.canPress
        onPressedChanged: if (pressed) back.keyboardMode = false
        onTapped: back.clicked()
    }

    ToolTip.visible: back.label.length > 0 && back.hovered
    ToolTip.delay: 450
    ToolTip.text: back.label
}
