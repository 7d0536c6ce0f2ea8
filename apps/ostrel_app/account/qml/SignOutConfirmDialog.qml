// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// "Log out of this account": Log out answers true, Cancel false, Escape or a tap outside none.
FocusScope {
    id: dialog
    objectName: "sign-out-dialog"

    property bool open: false
    signal answered(var confirmed)

    visible: open
    focus: open

    // The dialog stays made between openings: on TV its safe choice takes the focus each time.
    onOpenChanged: if (dialog.open && Theme.tv) actions.takeFirstFocus()

    PhoneModalLift {
        modal: dialog
        keys: dialog
        shown: dialog.open
    }

    Keys.onEscapePressed: dialog.answered(undefined)
    Keys.onBackPressed: dialog.answered(undefined)

    Rectangle {
        anchors.fill: parent
        color: Theme.scrim
        MouseArea { anchors.fill: parent; onClicked: dialog.answered(undefined) }
    }
    // On TV the arrows stay inside the dialog, not on the page behind it.
    TvOverlayScope {
        anchors.fill: parent
        focus: true
        ConfirmDialogContent {
            anchors.centerIn: parent
            width: Math.min(implicitWidth, dialog.width - 48)
            title: L10n.text("Log out of this account", "Se déconnecter du compte")
            message: L10n.text("Logging out resets Ostrel on this device: your local sources are removed and you return to the welcome screen.",
                               "La déconnexion réinitialise Ostrel sur cet appareil : tes sources locales sont supprimées et tu reviens à l'écran d'accueil.")
            MouseArea { anchors.fill: parent; z: -1 }
            DialogActions {
                id: actions
                width: parent ? parent.width : 0
                confirmLabel: L10n.text("Log out", "Se déconnecter")
                cancelLabel: L10n.text("Cancel", "Annuler")
                confirmIcon: "icon.external"
                tone: "neutral"
                confirmKey: "sign-out-dialog:confirm"
                cancelKey: "sign-out-dialog:cancel"
                onConfirmed: dialog.answered(true)
                onCancelled: dialog.answered(false)
            }
        }
    }
}
