// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import QtQuick.Templates as T
import Ostrel.Design.Focus

// The focus wrapper of a focusable control: a slight scale, a light veil and a white ring
// while focused; the activation keys and a tap run onActivated, a 550 ms hold or a long press
// onLongPressed.
FocusItemCore {
    id: tile

    default property alias content: holder.data
    property real focusScale: 1
    property bool showHighlight: true
    property bool showRing: true
    property real padding: 0
    property real leftPadding: padding
    property real rightPadding: padding
    property real topPadding: padding
    property real bottomPadding: padding
    property real radius: 0
    // A finger or the pointer is down on the tile.
    readonly property bool pressed: tap.pressed
    // Drawn for the TV surface: inside an enabled focus root.
    readonly property bool tvSurface: TvFocusScope.tv

    region: "tv-page"
    implicitWidth: holder.childrenRect.width + leftPadding + rightPadding
    implicitHeight: holder.childrenRect.height + topPadding + bottomPadding

    Accessible.role: Accessible.Button
    Accessible.name: focusId

    // A modal sheet does not keep pointer handlers below it from seeing a press, so a press
    // that lands on something of the overlay (a sheet, its dimmer) is not this tile's.
    property bool pressCovered: false
    function coveredAt(point) {
        const overlay = tile.T.Overlay.overlay
        if (!overlay)
            return false
        for (let above = tile.parent; above; above = above.parent) {
            if (above === overlay)
                return false
        }
        const p = tile.mapToItem(overlay, point.x, point.y)
        return overlay.childAt(p.x, p.y) !== null
    }

    TapHandler {
        id: tap
        onPressedChanged: if (tap.pressed) tile.pressCovered = tile.coveredAt(tap.point.position)
        onTapped: if (!tile.pressCovered) tile.activated()
        onLongPressed: if (!tile.pressCovered) tile.longPressed()
    }

    Item {
        id: frame
        anchors.fill: parent
        anchors.leftMargin: tile.leftPadding
        anchors.rightMargin: tile.rightPadding
        anchors.topMargin: tile.topPadding
        anchors.bottomMargin: tile.bottomPadding
        scale: tile.focused ? tile.focusScale : 1

        Behavior on scale {
            NumberAnimation {
                duration: FocusLook.focusDuration
                easing.type: Easing.Bezier
                easing.bezierCurve: FocusLook.focusCurve
            }
        }

        Item {
            anchors.fill: parent
            clip: tile.radius > 0

            Item {
                id: holder
                anchors.fill: parent
            }

            Rectangle {
                objectName: "focus-veil"
                anchors.fill: parent
                radius: tile.radius
                color: FocusLook.veilColor
                opacity: tile.focused && tile.showHighlight ? 1 : 0
                visible: opacity > 0

                Behavior on opacity {
                    NumberAnimation {
                        duration: FocusLook.focusDuration
                        easing.type: Easing.Bezier
                        easing.bezierCurve: FocusLook.focusCurve
                    }
                }
            }
        }

        Rectangle {
            objectName: "focus-ring"
            anchors.fill: parent
            radius: tile.radius
            color: "transparent"
            border.color: tile.focused && tile.showRing ? FocusLook.ringColor : "transparent"
            border.width: tile.focused && tile.showRing ? FocusLook.ringWidth : 0

            Behavior on border.width {
                NumberAnimation {
                    duration: FocusLook.focusDuration
                    easing.type: Easing.Bezier
                    easing.bezierCurve: FocusLook.focusCurve
                }
            }
        }
    }
}
