// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Account

// "Confirm your address": the mail can be sent again once per opening; "I have a code" answers
// true (the account screen then asks for the code), "Close" or dismissing false.
AccountDialogFrame {
    id: dialog
    objectName: "email-confirm-sheet"

    property string email
    readonly property EmailConfirmSheetState model: EmailConfirmSheetState { }

    signal answered(bool haveCode)

    function ask(email) {
        dialog.email = email
        dialog.model.reset()
        dialog.open = true
    }
    function finish(haveCode) {
        if (!dialog.open)
            return
        dialog.open = false
        dialog.answered(haveCode)
    }

    title: L10n.text("Confirm your address", "Confirme ton adresse")
    message: L10n.text("A confirmation link was sent to " + dialog.email + ". Open it to confirm your address.",
                       "Un lien de confirmation a été envoyé à " + dialog.email + ". Ouvre-le pour confirmer ton adresse.")
    onDismissed: dialog.finish(false)

    Column {
        spacing: 12
        Text {
            textFormat: Text.PlainText
            objectName: "email_verification:status"
            visible: dialog.model.errorText.length > 0 || dialog.model.sent
            width: parent.width
            wrapMode: Text.Wrap
            text: dialog.model.errorText.length > 0 ? dialog.model.errorText : L10n.text("Email sent.", "E-mail envoyé.")
            font: Theme.body2.font
            color: dialog.model.errorText.length > 0 ? Theme.errorRed : Theme.white70
        }
        DesignButton {
            objectName: "email_verification:have_code"
            focusId: "email_verification:have_code"
            region: "tv-overlay"
            kind: "text"
            text: L10n.text("I have a code", "J’ai un code")
            onClicked: dialog.finish(true)
        }
        Item { width: 1; height: 8 }
        DialogActions {
            width: parent.width
            confirmLabel: L10n.text("Send the email again", "Renvoyer l’e-mail")
            cancelLabel: L10n.text("Close", "Fermer")
            confirmIcon: "icon.refresh"
            confirmKey: "email_verification:resend"
            cancelKey: "email_verification:close"
            confirmAutofocus: true
            confirmEnabled: !dialog.model.busy && !dialog.model.sent
            onConfirmed: if (!dialog.model.busy && !dialog.model.sent) dialog.model.resend()
            onCancelled: dialog.finish(false)
        }
    }
}
