// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// The surface every card and button of the title pages is drawn in. It joins the page's focus
// region, tells its drawing whether it is hovered, focused or pressed (`cardStates`, by pointer
// or key), says `activate` on a click or an activation key, `secondaryAction` with where the
// secondary button or a long press happened, and `active` (hovered or focused) as it changes.
// Without an action (`activatable` false) it shows the plain pointer and ignores activation.
FocusItemCore {
    id: surface

    default property alias content: holder.data
    property bool activatable: true
    property bool hasSecondaryAction: false
    property string semanticLabel
    // Cards come to the middle of their row when they take the focus.
    property bool scrollIntoViewOnFocus: false
    readonly property bool hovered: hover.hovered
    readonly property bool pressed: tap.pressed || surface.keyDown
    readonly property bool active: surface.hovered || surface.focused
    readonly property PosterCardStates cardStates: PosterCardStates {
        hovered: surface.hovered
        focused: surface.focused
        pressed: surface.pressed
    }
    property bool keyDown: false

    signal activate()
    signal secondaryAction(real x, real y)

    region: "tv-page"
    // A margin wider than any row makes the focus layer centre the surface in it.
    revealMargin: surface.scrollIntoViewOnFocus ? 100000 : 24
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    onActivated: if (surface.activatable) surface.activate()
    onFocusedChanged: if (!surface.focused) surface.keyDown = false

    Accessible.role: Accessible.Button
    Accessible.name: surface.semanticLabel
    Accessible.onPressAction: if (surface.activatable) surface.activate()

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space
            || event.key === Qt.Key_Select)
            surface.keyDown = surface.activatable
        event.accepted = false
    }
    Keys.onReleased: (event) => {
        surface.keyDown = false
        event.accepted = false
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    HoverHandler {
        id: hover
        cursorShape: surface.activatable ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
    TapHandler {
        id: tap
        enabled: surface.activatable
        acceptedButtons: Qt.LeftButton
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: surface.activate()
        onLongPressed: if (surface.hasSecondaryAction) surface.secondaryAction(tap.point.position.x, tap.point.position.y)
    }
    TapHandler {
        enabled: surface.hasSecondaryAction
        acceptedButtons: Qt.RightButton
        onTapped: (point) => surface.secondaryAction(point.position.x, point.position.y)
    }
}
