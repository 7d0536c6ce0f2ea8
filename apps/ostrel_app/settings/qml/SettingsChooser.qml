// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import QtQuick.Templates as T
import Ostrel.Design
import Ostrel.Design.Focus

// qmllint disable unqualified

// A chooser over the page: a dialog on TV and desktop, a bottom sheet on phones, built while
// open so that its rows take the focus. The scrim and Escape dismiss it without a choice.
// On phones the sheet is modal over the whole window: it covers the bottom navigation too.
Item {
    id: chooser

    property bool open: false
    property string title
    property real dialogWidth: 420
    property real dialogHeight: 0
    property real sheetShare: 0
    property Component content
    readonly property bool mobile: Theme.surface === "mobile"
    readonly property real panelWidth: chooser.mobile ? chooser.width : Math.min(chooser.dialogWidth, chooser.width - 32)
    readonly property real tallestPanel: chooser.sheetShare > 0 && chooser.mobile ? chooser.height * chooser.sheetShare
        : Math.min(chooser.dialogHeight > 0 ? chooser.dialogHeight : chooser.height - 48, chooser.height - 48)
    // The height the content has once the panel is at its tallest: a list sized to it scrolls
    // inside the frame.
    readonly property real contentRoom: chooser.tallestPanel - (heading.y + heading.height + 16) - 16

    signal dismissed()

    function dismiss() {
        if (!chooser.open)
            return
        chooser.open = false
        chooser.dismissed()
    }

    // Shown and hidden once the tap that opens or closes it has been handed out: the row
    // that appears under it, or the page's row under the chooser, would take the same tap.
    property bool shown: false
    property bool closing: false
    onOpenChanged: {
        if (chooser.open && chooser.closing) {
            chooser.open = false
            return
        }
        if (!chooser.open)
            chooser.closing = true
        settle.restart()
    }
    Timer {
        id: settle
        interval: 0
        onTriggered: {
            if (chooser.open && !chooser.shown && chooser.mobile)
                chooser.returnFocus = chooser.Window.activeFocusItem
            chooser.closing = false
            chooser.shown = chooser.open
            // Moved to the overlay, whose scope already has its focus: the keys come here.
            if (chooser.shown && chooser.mobile)
                keys.forceActiveFocus()
            if (!chooser.shown && chooser.returnFocus) {
                chooser.returnFocus.forceActiveFocus()
                chooser.returnFocus = null
            }
        }
    }

    // Out of the page while shown on a phone: the page ends above the navigation bar. The item
    // that had the focus gets it back, so the shell's keys still reach the page.
    property Item returnFocus: null
    readonly property Item windowLayer: T.Overlay.overlay
    Binding {
        target: chooser
        property: "parent"
        value: chooser.windowLayer
        when: chooser.mobile && chooser.shown
        restoreMode: Binding.RestoreBindingOrValue
    }

    anchors.fill: parent
    visible: chooser.shown
    z: 20

    Rectangle {
        anchors.fill: parent
        color: Theme.scrim
        // Takes the press, so that nothing under the scrim (the shell's bars) sees it too.
        MouseArea {
            anchors.fill: parent
            onClicked: chooser.dismiss()
        }
    }

    TvOverlayScope {
        id: keys
        anchors.fill: parent
        focus: chooser.shown
        Keys.onEscapePressed: chooser.dismiss()
        Keys.onBackPressed: chooser.dismiss()

        Rectangle {
            id: panel
            objectName: "settings-chooser:panel"
            width: chooser.panelWidth
            height: chooser.sheetShare > 0 && chooser.mobile ? chooser.tallestPanel
                  : Math.min(chooser.tallestPanel, holder.implicitHeight + heading.height + 72)
            x: (chooser.width - width) / 2
            y: chooser.mobile ? chooser.height - height : (chooser.height - height) / 2
            radius: 24
            color: Theme.backdrop
            border.width: 1
            border.color: Theme.white10
            // Takes the taps that would dismiss it or reach what lies under it.
            MouseArea {
                anchors.fill: parent
            }

            Text {
                id: heading
                textFormat: Text.PlainText
                objectName: "settings-chooser:title"
                x: 24
                y: 24
                width: panel.width - 48
                wrapMode: Text.Wrap
                text: chooser.title
                font: Theme.title2.font
                color: Theme.textPrimary
            }
            Loader {
                id: holder
                objectName: "settings-chooser:content"
                x: 16
                y: heading.y + heading.height + 16
                width: panel.width - 32
                height: panel.height - y - 16
                active: chooser.shown
                sourceComponent: chooser.content
                Component.onCompleted: SurfaceHelpers.wrapForTvSurface(chooser, holder)
            }
        }
    }
}
