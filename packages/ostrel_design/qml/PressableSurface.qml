// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A surface that tells its content whether it is hovered, focused or pressed (`cardStates`). A click, Return,
// Enter or Space says `activate`; the secondary button or a long press says `secondaryAction`
// with where it happened. Without an action (`activatable` false) it takes neither the focus
// nor clicks, and shows the plain pointer.
Item {
    id: surface

    default property alias content: holder.data
    property bool activatable: true
    property bool hasSecondaryAction: false
    property string semanticLabel
    property bool scrollIntoViewOnFocus: false
    readonly property bool hovered: hover.hovered
    readonly property bool focused: surface.activeFocus
    readonly property bool pressed: tap.pressed
    readonly property bool highlighted: surface.hovered || surface.focused
    // The three flags at once, for the card drawn on the surface.
    readonly property PosterCardStates cardStates: PosterCardStates {
        hovered: surface.hovered
        focused: surface.focused
        pressed: surface.pressed
    }

    signal activate()
    signal secondaryAction(real x, real y)
    // Only when hovered-or-focused flips: hover then focus reports once.
    signal highlightChanged(bool highlighted)

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    activeFocusOnTab: surface.activatable

    Accessible.role: Accessible.Button
    Accessible.name: surface.semanticLabel
    Accessible.onPressAction: if (surface.activatable) surface.activate()

    onHighlightedChanged: surface.highlightChanged(surface.highlighted)
    onActiveFocusChanged: if (surface.activeFocus && surface.scrollIntoViewOnFocus) surface.revealInScroller()

    Keys.onPressed: (event) => {
        if (!surface.activatable)
            return
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space
            || event.key === Qt.Key_Select) {
            surface.activate()
            event.accepted = true
        }
    }

    // Centres the surface in the nearest scroller that moves along it (a row moves sideways).
    function revealInScroller() {
        let scroller = surface.parent
        while (scroller && !(scroller instanceof Flickable))
            scroller = scroller.parent
        if (!scroller)
            return
        const flick = scroller as Flickable
        const centre = surface.mapToItem(flick.contentItem, surface.width / 2, surface.height / 2)
        reveal.stop()
        reveal.target = flick
        if (flick.contentWidth > flick.width) {
            const first = flick.originX - flick.leftMargin
            const last = flick.originX + flick.contentWidth - flick.width + flick.rightMargin
            reveal.property = "contentX"
            reveal.to = Math.max(first, Math.min(last, centre.x - flick.width / 2))
        } else if (flick.contentHeight > flick.height) {
            const first = flick.originY - flick.topMargin
            const last = flick.originY + flick.contentHeight - flick.height + flick.bottomMargin
            reveal.property = "contentY"
            reveal.to = Math.max(first, Math.min(last, centre.y - flick.height / 2))
        } else {
            return
        }
        reveal.start()
    }
    NumberAnimation {
        id: reveal
        duration: Motion.motionDuration(240)
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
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
        onTapped: {
            surface.forceActiveFocus()
            surface.activate()
        }
        onLongPressed: if (surface.hasSecondaryAction) surface.secondaryAction(tap.point.position.x, tap.point.position.y)
    }
    TapHandler {
        enabled: surface.hasSecondaryAction
        acceptedButtons: Qt.RightButton
        onTapped: (point) => surface.secondaryAction(point.position.x, point.position.y)
    }
}
