// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Account

// "Remove profile PIN": the account password, then the removal; answers true once the PIN is
// gone, false when cancelled. A refusal stays in the dialog for another try.
AccountDialogFrame {
    id: dialog
    objectName: "remove-pin-dialog"

    property string profileName
    readonly property RemovePinDialogState model: RemovePinDialogState {
        onSucceeded: dialog.finish(true)
    }

    signal answered(bool removed)

    function ask(profile) {
        dialog.profileName = profile.name || ""
        dialog.model.profileId = profile.id || ""
        dialog.model.reset()
        TextFields.clearTextField(password)
        dialog.open = true
        if (!Theme.tv)
            password.focusField()
    }
    function finish(removed) {
        if (!dialog.open)
            return
        dialog.open = false
        TextFields.clearTextField(password)
        dialog.answered(removed)
    }
    function submit() { if (!dialog.model.busy) dialog.model.submit(password.text) }

    title: L10n.text("Remove profile PIN", "Supprimer le PIN du profil")
    dialogWidth: Theme.tv ? 900 : 508
    locked: dialog.model.busy
    onDismissed: dialog.finish(false)

    TvFieldNodes { fields: [password] }
    Column {
        spacing: 0
        Text {
            textFormat: Text.PlainText
            width: parent.width
            wrapMode: Text.Wrap
            text: L10n.text("Confirm the account password to remove the PIN from profile " + dialog.profileName + ".",
                            "Confirme le mot de passe du compte pour retirer le PIN du profil " + dialog.profileName + ".")
            font: Theme.body2.font
            color: Theme.white70
        }
        Item { width: 1; height: 18 }
        Row {
            width: parent.width
            spacing: 24
            Column {
                width: Theme.tv ? parent.width - keyboard.width - 24 : parent.width
                DesignTextField {
                    id: password
                    width: parent.width
                    fieldKey: "remove_pin:password"
                    label: L10n.text("Password", "Mot de passe")
                    password: true
                    onSubmitted: dialog.submit()
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "remove_pin:error"
                    visible: dialog.model.errorText.length > 0
                    width: parent.width
                    topPadding: 12
                    wrapMode: Text.Wrap
                    text: dialog.model.errorText
                    font: Theme.body2.font
                    color: Theme.errorRed
                }
            }
            TvFieldKeyboard {
                id: keyboard
                visible: Theme.tv
                target: password
                takesFirstFocus: true
            }
        }
        Item { width: 1; height: 20 }
        DialogActions {
            width: parent.width
            confirmLabel: L10n.text("Remove PIN", "Supprimer le PIN")
            cancelLabel: L10n.text("Cancel", "Annuler")
            confirmIcon: "icon.check"
            confirmKey: "remove_pin:confirm"
            cancelKey: "remove_pin:cancel"
            cancelAutofocus: false
            enabled: !dialog.model.busy
            onConfirmed: dialog.submit()
            onCancelled: dialog.finish(false)
        }
    }
}
