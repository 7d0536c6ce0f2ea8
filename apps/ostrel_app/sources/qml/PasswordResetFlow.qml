// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Sources

// The dialog of a forgotten password: the reset e-mail first, then its code and the new
// password. It answers true only when the password was reset here.
FocusScope {
    id: dialog
    objectName: "password-reset-dialog"

    property bool open: false
    property var reset: null

    signal answered(bool reset)

    function ask(email) {
        const state = resetComponent.createObject(dialog)
        state.emailText = email
        dialog.reset = state
        dialog.open = true
        dialog.forceActiveFocus()
        if (Theme.tv && state.step === "request" && !/^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(email.trim()))
            Qt.callLater(() => emailField.focusField())
        else if (!Theme.tv)
            Qt.callLater(() => emailField.focusField())
        else
            Qt.callLater(() => requestActions.takeFirstFocus())
    }
    function close(reset) {
        if (!dialog.open)
            return
        dialog.open = false
        const state = dialog.reset
        dialog.reset = null
        if (state)
            state.destroy()
        dialog.answered(reset)
    }

    readonly property string step: dialog.reset ? dialog.reset.step : "request"
    // The buttons of each step are made with the dialog, hidden: on TV the step that shows
    // gives its first focus itself.
    onStepChanged: if (Theme.tv && dialog.open && dialog.step === "sent") sentFocus.restart()
    Timer {
        id: sentFocus
        interval: 0
        onTriggered: sentActions.takeFirstFocus()
    }
    readonly property bool busy: dialog.reset ? dialog.reset.busy : false

    anchors.fill: parent
    visible: open
    enabled: open
    z: 100

    PhoneModalLift {
        modal: dialog
        keys: dialog
        shown: dialog.open
    }

    Component {
        id: resetComponent
        PasswordResetState {
            onDone: dialog.close(true)
        }
    }

    Keys.onEscapePressed: (event) => { event.accepted = true; if (!dialog.busy) dialog.close(false) }
    Keys.onBackPressed: (event) => { event.accepted = true; if (!dialog.busy) dialog.close(false) }

    Rectangle {
        anchors.fill: parent
        color: Theme.scrim
        MouseArea { anchors.fill: parent; onClicked: if (!dialog.busy) dialog.close(false) }
    }

    ConfirmDialogContent {
        objectName: "password_reset:" + dialog.step
        anchors.centerIn: parent
        width: Math.min(implicitWidth, dialog.width - 48)
        title: dialog.step === "sent" ? L10n.text("A link was sent to you by email", "Un lien t’a été envoyé par e\u2011mail")
                                      : L10n.text("Reset your password", "Réinitialiser le mot de passe")
        contentFlag: true
        MouseArea { anchors.fill: parent; z: -1 }

        extraContent: Column {
            spacing: 0

            // Request.
            Column {
                visible: dialog.step === "request"
                width: parent.width
                spacing: 14
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: L10n.text("Enter your email address. We’ll send you a link to choose a new password.",
                                    "Entre ton adresse e-mail. On t’envoie un lien pour choisir un nouveau mot de passe.")
                    font: Theme.body2.font
                    color: Theme.white70
                }
                DesignTextField {
                    id: emailField
                    width: parent.width
                    fieldKey: "password_reset:email"
                    label: "Email"
                    prefixIcon: "icon.profile"
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                    text: dialog.reset ? dialog.reset.emailText : ""
                    onTextChanged: if (dialog.reset) dialog.reset.emailText = text
                    onSubmitted: if (dialog.reset) dialog.reset.sendLink()
                }
            }

            // Sent.
            Column {
                visible: dialog.step === "sent"
                width: parent.width
                spacing: 10
                Text {
                    textFormat: Text.PlainText
                    objectName: "password_reset:sent-text"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: dialog.reset ? L10n.text("Open the email sent to " + dialog.reset.shownEmail + " and follow its link to choose a new password.",
                                                   "Ouvre l’e-mail envoyé à " + dialog.reset.shownEmail + " et suis son lien pour choisir un nouveau mot de passe.")
                                       : ""
                    font: Theme.body2.font
                    color: Theme.white70
                }
                DesignButton {
                    objectName: "password_reset:have_code"
                    kind: "text"
                    enabled: !dialog.busy
                    text: L10n.text("I have a code", "J’ai un code")
                    onClicked: dialog.reset.haveCode()
                }
            }

            // Code.
            Column {
                visible: dialog.step === "code"
                width: parent.width
                spacing: 12
                Row {
                    spacing: 8
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: dialog.reset ? dialog.reset.shownEmail : ""
                        font.family: Theme.body1.font.family
                        font.pixelSize: Theme.body1.font.pixelSize
                        font.weight: Font.DemiBold
                        color: Theme.textPrimary
                    }
                    DesignButton {
                        objectName: "password_reset:edit"
                        kind: "text"
                        enabled: !dialog.busy
                        text: L10n.text("Edit", "Modifier")
                        onClicked: dialog.reset.editEmail()
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: L10n.text("Enter the 6-digit code from the email, then your new password.",
                                    "Saisis le code à 6 chiffres de l’e-mail, puis ton nouveau mot de passe.")
                    font: Theme.body2.font
                    color: Theme.white70
                }
                DesignTextField {
                    id: codeField
                    width: parent.width
                    fieldKey: "password_reset:code"
                    label: L10n.text("6-digit code", "Code à 6 chiffres")
                    inputMethodHints: Qt.ImhDigitsOnly
                    input.maximumLength: 6
                    onSubmitted: newPassword.focusField()
                }
                DesignTextField {
                    id: newPassword
                    width: parent.width
                    fieldKey: "password_reset:new_password"
                    label: L10n.text("New password", "Nouveau mot de passe")
                    hint: L10n.text("At least 8 characters", "8 caractères minimum")
                    password: true
                    onSubmitted: confirmation.focusField()
                }
                DesignTextField {
                    id: confirmation
                    width: parent.width
                    fieldKey: "password_reset:confirm_password"
                    label: L10n.text("Confirm new password", "Confirme le mot de passe")
                    password: true
                    onSubmitted: dialog.reset.resetPassword(codeField.text, newPassword.text, confirmation.text)
                }
            }

            Text {
                textFormat: Text.PlainText
                objectName: "password_reset:error"
                visible: dialog.reset !== null && dialog.reset.errorText.length > 0
                width: parent.width
                topPadding: 12
                wrapMode: Text.Wrap
                text: dialog.reset ? dialog.reset.errorText : ""
                font: Theme.body2.font
                color: Theme.errorRed
            }
        }
        Column {
            spacing: 0
            DialogActions {
                id: requestActions
                visible: dialog.step === "request"
                confirmAutofocus: Theme.tv
                width: parent.width
                confirmLabel: L10n.text("Send the link", "Envoyer le lien")
                cancelLabel: L10n.text("Cancel", "Annuler")
                confirmIcon: "icon.external"
                busy: dialog.busy
                confirmKey: "password_reset:send"
                cancelKey: "password_reset:cancel"
                onConfirmed: dialog.reset.sendLink()
                onCancelled: if (!dialog.busy) dialog.close(false)
            }
            DialogActions {
                id: sentActions
                visible: dialog.step === "sent"
                width: parent.width
                confirmLabel: L10n.text("Close", "Fermer")
                cancelLabel: dialog.reset && dialog.reset.resendCountdown > 0
                    ? L10n.text("Send again in " + dialog.reset.resendCountdown + " s", "Renvoyer dans " + dialog.reset.resendCountdown + " s")
                    : L10n.text("Send the email again", "Renvoyer l’e-mail")
                confirmIcon: "icon.close"
                confirmAutofocus: true
                confirmKey: "password_reset:close"
                cancelKey: "password_reset:resend"
                onConfirmed: dialog.close(false)
                onCancelled: dialog.reset.sendAgain()
            }
            DialogActions {
                visible: dialog.step === "code"
                width: parent.width
                confirmLabel: L10n.text("Reset password", "Réinitialiser")
                cancelLabel: L10n.text("Cancel", "Annuler")
                confirmIcon: "icon.check"
                busy: dialog.busy
                confirmKey: "password_reset:submit"
                cancelKey: "password_reset:cancel"
                onConfirmed: dialog.reset.resetPassword(codeField.text, newPassword.text, confirmation.text)
                onCancelled: if (!dialog.busy) dialog.close(false)
            }
        }
    }
}
