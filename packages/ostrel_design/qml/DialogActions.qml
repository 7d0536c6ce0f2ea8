// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import "ScreenHelpers.js" as ScreenHelpers

// The two buttons of a confirmation: cancel then confirm at the end, 8 apart, or stacked
// (confirm on top) when they do not fit side by side. "destructive" draws confirm as an
// accent-red outline and cancel filled; "neutral" draws confirm filled and cancel as text.
// While busy both are off and confirm shows a ring. Focus goes to confirm when
// `confirmAutofocus`, else to cancel when `cancelAutofocus` or, when that is not set, when the
// dialog is inside the TV overlay.
Item {
    id: actions

    property string confirmLabel
    property string cancelLabel
    property string confirmIcon: tone === "destructive" ? "icon.delete" : "icon.check"
    property string tone: "neutral"
    property bool busy: false
    // Confirm alone may be off (a mail that can be sent once per opening).
    property bool confirmEnabled: true
    // undefined: not given.
    property var cancelAutofocus: undefined
    property bool confirmAutofocus: false
    property string confirmKey: "dialog:confirm"
    property string cancelKey: "dialog:cancel"

    signal confirmed()
    signal cancelled()

    // The buttons' autofocus acts once, when they are made: a dialog kept made and shown again
    // asks for its first focus here.
    function takeFirstFocus() {
        if (actions.confirmAutofocus)
            confirm.requestFocus()
        else if (actions.cancelTakesFocus)
            cancel.requestFocus()
    }

    readonly property bool insideTvOverlay: ScreenHelpers.isInsideTvOverlay(actions)
    readonly property bool cancelTakesFocus: !confirmAutofocus
        && (cancelAutofocus === undefined ? insideTvOverlay : cancelAutofocus === true)
    readonly property bool sideBySide: cancel.implicitWidth + 8 + confirm.implicitWidth <= width
    readonly property string region: insideTvOverlay ? "tv-overlay" : "tv-page"

    implicitWidth: cancel.implicitWidth + 8 + confirm.implicitWidth
    implicitHeight: sideBySide ? Math.max(cancel.height, confirm.height) : cancel.height + 8 + confirm.height

    DesignButton {
        id: confirm
        objectName: actions.confirmKey
        focusId: actions.confirmKey
        region: actions.region
        kind: actions.tone === "destructive" ? "outlined" : "filled"
        text: actions.confirmLabel
        icon: actions.confirmIcon
        busy: actions.busy
        enabled: !actions.busy && actions.confirmEnabled
        opacity: actions.confirmEnabled || actions.busy ? 1 : 0.45
        foreground: actions.tone === "destructive" ? Theme.accentRed : Theme.onPrimary
        borderColor: actions.tone === "destructive" ? Qt.rgba(0xEF / 255, 0x1B / 255, 0x2D / 255, 0.55)
                                                    : Theme.buttonBorderColor("filled", focused)
        borderWidth: actions.tone === "destructive" ? (Theme.tv && focused ? 2.5 : 1) : Theme.buttonBorderWidth("filled", focused)
        autofocus: actions.confirmAutofocus
        x: actions.width - width
        y: 0
        onClicked: actions.confirmed()
    }

    DesignButton {
        id: cancel
        objectName: actions.cancelKey
        focusId: actions.cancelKey
        region: actions.region
        kind: actions.tone === "destructive" ? "tonal" : "text"
        fill: actions.tone === "destructive" ? Theme.white12 : "transparent"
        foreground: actions.tone === "destructive" ? "#FFF5F5F5" : Theme.white70
        horizontalPadding: actions.tone === "destructive" ? 18 : 12
        verticalPadding: actions.tone === "destructive" ? 14 : 10
        text: actions.cancelLabel
        enabled: !actions.busy
        autofocus: actions.cancelTakesFocus
        x: actions.sideBySide ? confirm.x - 8 - width : actions.width - width
        y: actions.sideBySide ? (confirm.height - height) / 2 : confirm.height + 8
        onClicked: actions.cancelled()
    }
}
