// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Account

// "Delete this account permanently?": answers whether it was confirmed and the password exactly
// as typed (checked by the server, not here); the field is emptied after each answer. On TV
// Cancel takes the first focus.
AccountDialogFrame {
    id: dialog
    objectName: "delete-account-dialog"

    signal answered(bool confirmed, string password)

    function ask() {
        TextFields.clearTextField(password)
        dialog.open = true
    }
    function finish(confirmed) {
        if (!dialog.open)
            return
        const typed = password.text
        TextFields.clearTextField(password)
        dialog.open = false
        dialog.answered(confirmed, typed)
    }

    title: L10n.text("Delete this account permanently?", "Supprimer définitivement ce compte ?")
    message: L10n.text("Your profiles, sources, favourites and watch progress are deleted from our servers. This cannot be undone. Type your password to confirm.",
                       "Tes profils, tes sources, tes favoris et ta progression sont supprimés de nos serveurs. C’est irréversible. Saisis ton mot de passe pour confirmer.")
    dialogWidth: Theme.tv ? 900 : 460
    onDismissed: dialog.finish(false)

    TvFieldNodes { fields: [password] }
    Column {
        spacing: 20
        Row {
            width: parent.width
            spacing: 24
            DesignTextField {
                id: password
                width: Theme.tv ? parent.width - keyboard.width - 24 : parent.width
                fieldKey: "account:delete_password"
                label: L10n.text("Password", "Mot de passe")
                prefixIcon: "icon.eye-off"
                password: true
                inputMethodHints: Qt.ImhNoAutoUppercase
            }
            TvFieldKeyboard {
                id: keyboard
                visible: Theme.tv
                target: password
            }
        }
        DialogActions {
            width: parent.width
            tone: "destructive"
            confirmLabel: L10n.text("Delete permanently", "Supprimer définitivement")
            cancelLabel: L10n.text("Cancel", "Annuler")
            confirmKey: "account:delete_confirm"
            cancelKey: "account:delete_cancel"
            cancelAutofocus: Theme.tv
            onConfirmed: dialog.finish(true)
            onCancelled: dialog.finish(false)
        }
    }
}
