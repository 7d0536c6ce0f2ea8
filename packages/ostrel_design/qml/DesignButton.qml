// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// The app's push buttons in the theme's kinds: "filled" (brand red), "outlined" (white 20 %
// side), "text" (white 70 %) and "tonal" (a given fill). On TV a focused button carries the
// white 2.5 px side. Activation keys and taps run `clicked`.
FocusItemCore {
    id: button

    property string kind: "filled"
    property string text
    property string icon
    property bool busy: false
    property real iconSize: 18
    property real horizontalPadding: kind === "text" ? 12 : 18
    property real verticalPadding: kind === "text" ? 10 : 14
    property real radius: Theme.radiusInput
    property color fill: kind === "filled" ? Theme.brandRed : "transparent"
    property color foreground: kind === "text" ? Theme.white70 : kind === "filled" ? Theme.onPrimary : Theme.textPrimary
    property color borderColor: Theme.buttonBorderColor(kind, button.focused)
    property real borderWidth: Theme.buttonBorderWidth(kind, button.focused)
    property font font: Theme.label1.font
    // Off where the caller draws the hover itself (the desktop bar's destinations).
    property bool hoverTinted: true
    readonly property bool hovered: hover.hovered
    readonly property bool pressed: tap.pressed

    signal clicked()

    region: "tv-page"
    opacity: enabled ? 1 : 0.4
    implicitHeight: Math.max(40, row.implicitHeight + 2 * verticalPadding)
    implicitWidth: row.implicitWidth + 2 * horizontalPadding
    onActivated: if (enabled && !busy) clicked()

    Accessible.role: Accessible.Button
    Accessible.name: text

    Rectangle {
        anchors.fill: parent
        radius: button.radius
        color: button.fill
        border.color: button.borderColor
        border.width: button.borderWidth

        Rectangle {
            objectName: "design-button:tint"
            anchors.fill: parent
            radius: parent.radius
            color: button.pressed ? Theme.highlightTint
                 : (button.hovered && button.hoverTinted) || (button.focused && !Theme.tv) ? Theme.hoverTint : "transparent"
        }
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8

        Item {
            visible: button.busy || button.icon.length > 0
            width: button.iconSize
            height: button.iconSize
            anchors.verticalCenter: parent.verticalCenter

            ProgressRing {
                anchors.fill: parent
                visible: button.busy
                strokeWidth: 2
                color: button.foreground
            }
            Icon {
                anchors.fill: parent
                visible: !button.busy
                name: button.icon
                color: button.foreground
            }
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            font: button.font
            color: button.foreground
        }
    }

    HoverHandler {
        id: hover
        enabled: button.enabled
        cursorShape: Qt.PointingHandCursor
    }
    // An exclusive grab: a click on the button never reaches what lies below it.
    TapHandler {
        id: tap
        gesturePolicy: TapHandler.ReleaseWithinBounds
        enabled: button.enabled && !button.busy
        onTapped: button.clicked()
    }
}
