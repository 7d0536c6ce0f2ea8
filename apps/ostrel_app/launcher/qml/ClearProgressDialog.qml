// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// "Clear progress?", asked on TV before a title's progress goes: only its confirm clears;
// Cancel, Back or a tap outside keep it. The keys go back where they were once it closes.
FocusScope {
    id: dialog
    objectName: "detail:clear-dialog"

    property bool open: false
    property Item returnFocus: null
    // The clear asked for: run only on confirm.
    property var clearAction: null

    // Once the theme is known, at the first ask: on TV the dialog is drawn for TV.
    function holdForTv() {
        const root = SurfaceHelpers.wrapForTvSurface(dialog, box)
        if (root !== box)
            root.objectName = "detail:clear-tv-root"
    }
    function confirmClearProgress(clear) {
        dialog.holdForTv()
        dialog.clearAction = clear
        dialog.returnFocus = dialog.Window.activeFocusItem
        dialog.open = true
        dialog.forceActiveFocus()
        actions.takeFirstFocus()
    }
    function close() {
        dialog.clearAction = null
        dialog.open = false
        if (dialog.returnFocus && dialog.returnFocus.visible)
            dialog.returnFocus.forceActiveFocus()
    }

    visible: dialog.open
    z: 30
    Keys.onEscapePressed: dialog.close()
    Keys.onBackPressed: dialog.close()

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.78)
        MouseArea { anchors.fill: parent; onClicked: dialog.close() }
    }
    // On TV the arrows stay inside the dialog, not on the page behind it.
    TvOverlayScope {
        anchors.fill: parent
        focus: true
        // Held by a TV surface root on the TV theme (see holdForTv).
        Item {
            id: box
            anchors.fill: parent
            ConfirmDialogContent {
                anchors.centerIn: parent
                width: Math.min(dialog.width - 40, implicitWidth)
                title: L10n.text("Clear progress?", "Effacer la progression ?")
                message: L10n.text("Your progress in this title will be cleared.", "Ta progression dans ce titre sera effacée.")
                MouseArea { anchors.fill: parent; z: -1 }
                DialogActions {
                    id: actions
                    width: parent ? parent.width : 0
                    confirmLabel: L10n.text("Clear progress", "Effacer la progression")
                    cancelLabel: L10n.text("Cancel", "Annuler")
                    confirmKey: "detail:clear-confirm"
                    cancelKey: "detail:clear-cancel"
                    tone: "destructive"
                    onConfirmed: {
                        const clear = dialog.clearAction
                        dialog.clearAction = null
                        dialog.close()
                        if (clear)
                            clear()
                    }
                    onCancelled: dialog.close()
                }
            }
        }
    }
}
