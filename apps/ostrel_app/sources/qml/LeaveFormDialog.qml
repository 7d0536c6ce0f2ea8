// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// "Leave this form?": "Keep editing" answers false, "Leave" true; Escape or a tap outside
// keeps the user on the form.
FocusScope {
    id: dialog
    objectName: "leave-form-dialog"

    property bool open: false
    property var pending: null

    signal answered(bool leave)

    // Asks; `then` runs with true only when the user chose to leave.
    function ask(then) {
        dialog.pending = then
        dialog.open = true
        keep.forceActiveFocus()
    }
    function close(leave) {
        if (!dialog.open)
            return
        const then = dialog.pending
        dialog.pending = null
        dialog.open = false
        dialog.answered(leave)
        if (then)
            then(leave)
    }

    anchors.fill: parent
    visible: open
    enabled: open
    z: 100

    Keys.onEscapePressed: (event) => { event.accepted = true; dialog.close(false) }
    Keys.onBackPressed: (event) => { event.accepted = true; dialog.close(false) }

    Rectangle {
        anchors.fill: parent
        color: Theme.scrim
        MouseArea { anchors.fill: parent; onClicked: dialog.close(false) }
    }

    ConfirmDialogContent {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, dialog.width - 48)
        title: L10n.text("Leave this form?", "Quitter ce formulaire ?")
        message: L10n.text("What you have typed will be lost.", "Ce que tu as saisi sera perdu.")
        MouseArea { anchors.fill: parent; z: -1 }

        Row {
            layoutDirection: Qt.RightToLeft
            spacing: 12
            DesignButton {
                id: leave
                objectName: "leave-form:leave"
                kind: "filled"
                text: L10n.text("Leave", "Quitter")
                KeyNavigation.left: keep
                KeyNavigation.tab: keep
                onClicked: dialog.close(true)
            }
            DesignButton {
                id: keep
                objectName: "leave-form:keep"
                kind: "text"
                text: L10n.text("Keep editing", "Continuer la saisie")
                KeyNavigation.right: leave
                KeyNavigation.tab: leave
                onClicked: dialog.close(false)
            }
        }
    }
}
