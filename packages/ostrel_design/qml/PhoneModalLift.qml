// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import QtQuick.Templates as T
import Ostrel.Design

// On phones a page ends above the bottom navigation, so a page's modal layer is lifted into the
// window's overlay while it is shown: its scrim covers the bar too, and the bar's tabs leave
// its taps alone. The keys go to `keys` there; the item that had them gets them back after.
Item {
    id: lift

    required property Item modal
    property Item keys: null
    property bool shown: false
    readonly property bool mobile: Theme.surface === "mobile"
    readonly property Item windowLayer: T.Overlay.overlay
    // What had the keys before the layer showed: recorded while it is hidden, since the
    // layer's own focus may move there before it is lifted.
    property Item returnFocus: null

    visible: false

    Connections {
        target: lift.Window.window
        enabled: !lift.shown
        function onActiveFocusItemChanged() { lift.returnFocus = lift.Window.activeFocusItem }
    }
    Binding {
        target: lift.modal
        property: "parent"
        value: lift.windowLayer
        when: lift.mobile && lift.shown && lift.windowLayer !== null
        restoreMode: Binding.RestoreBindingOrValue
    }
    // Once the layer has moved: the move drops a focus it took in the page.
    function settleKeys() {
        if (!lift.mobile)
            return
        if (lift.shown) {
            if (lift.keys)
                lift.keys.forceActiveFocus()
        } else if (lift.returnFocus) {
            lift.returnFocus.forceActiveFocus()
        }
    }
    onShownChanged: settle.restart()
    Timer {
        id: settle
        interval: 0
        onTriggered: lift.settleKeys()
    }
    Component.onCompleted: lift.returnFocus = lift.Window.activeFocusItem
}
