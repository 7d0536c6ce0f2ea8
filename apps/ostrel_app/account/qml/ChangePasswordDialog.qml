// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Account

// "Change password": answers true once the server took the new password, false when cancelled
// or dismissed. While the request runs it cannot be closed. On TV the remote's keyboard types
// into the field chosen last.
AccountDialogFrame {
    id: dialog
    objectName: "change-password-dialog"

    readonly property ChangePasswordDialogState model: ChangePasswordDialogState {
        onSucceeded: dialog.finish(true)
    }
    property var typedField: current

    signal answered(bool changed)

    function ask() {
        dialog.model.reset()
        TextFields.clearTextField(current)
        TextFields.clearTextField(password)
        TextFields.clearTextField(confirmation)
        dialog.typedField = current
        dialog.open = true
        if (!Theme.tv)
            current.focusField()
    }
    function finish(changed) {
        if (!dialog.open)
            return
        dialog.open = false
        dialog.answered(changed)
    }
    function submit() { dialog.model.submit(current.text, password.text, confirmation.text) }

    title: L10n.text("Change password", "Changer le mot de passe")
    dialogWidth: Theme.tv ? 900 : 460
    locked: dialog.model.busy
    onDismissed: dialog.finish(false)

    TvFieldNodes { fields: [current, password, confirmation] }
    Column {
        spacing: 20
        Row {
            width: parent.width
            spacing: 24
            Column {
                width: Theme.tv ? parent.width - keyboard.width - 24 : parent.width
                spacing: 14
                DesignTextField {
                    id: current
                    width: parent.width
                    fieldKey: "change_password:current"
                    label: L10n.text("Current password", "Mot de passe actuel")
                    prefixIcon: "icon.eye-off"
                    password: true
                    errorText: dialog.model.currentPasswordError
                    input.onActiveFocusChanged: if (current.input.activeFocus) dialog.typedField = current
                    onSubmitted: password.focusField()
                }
                DesignTextField {
                    id: password
                    width: parent.width
                    fieldKey: "change_password:new"
                    label: L10n.text("New password", "Nouveau mot de passe")
                    prefixIcon: "icon.eye-off"
                    password: true
                    hint: L10n.text("At least 8 characters", "8 caractères minimum")
                    input.onActiveFocusChanged: if (password.input.activeFocus) dialog.typedField = password
                    onSubmitted: confirmation.focusField()
                }
                DesignTextField {
                    id: confirmation
                    width: parent.width
                    fieldKey: "change_password:confirm"
                    label: L10n.text("Confirm the new password", "Confirme le nouveau mot de passe")
                    prefixIcon: "icon.eye-off"
                    password: true
                    errorText: dialog.model.errorText
                    input.onActiveFocusChanged: if (confirmation.input.activeFocus) dialog.typedField = confirmation
                    onSubmitted: dialog.submit()
                }
            }
            TvFieldKeyboard {
                id: keyboard
                visible: Theme.tv
                target: dialog.typedField
                takesFirstFocus: true
            }
        }
        DialogActions {
            width: parent.width
            confirmLabel: L10n.text("Confirm", "Confirmer")
            cancelLabel: L10n.text("Cancel", "Annuler")
            confirmKey: "change_password:confirm_button"
            cancelKey: "change_password:cancel"
            cancelAutofocus: false
            enabled: !dialog.model.busy
            onConfirmed: dialog.submit()
            onCancelled: dialog.finish(false)
        }
    }
}
