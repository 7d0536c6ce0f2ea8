// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Sources

// "Confirm with code": the six digits of the confirmation mail; true once the server took them.
FocusScope {
    id: dialog
    objectName: "email-code-dialog"

    property EmailVerificationState verification: null
    property bool open: false

    signal answered(bool confirmed)

    function ask() {
        if (dialog.verification)
            dialog.verification.clearCodeError()
        codeField.text = ""
        dialog.open = true
        codeField.focusField()
    }
    function close(confirmed) {
        if (!dialog.open)
            return
        dialog.open = false
        dialog.answered(confirmed)
    }

    anchors.fill: parent
    visible: open
    enabled: open
    z: 100

    PhoneModalLift {
        modal: dialog
        keys: dialog
        shown: dialog.open
    }

    Component.onCompleted: if (dialog.verification) dialog.verification.confirmed.connect(() => dialog.close(true))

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
        title: L10n.text("Confirm with code", "Confirmer avec un code")
        MouseArea { anchors.fill: parent; z: -1 }
        extraContent: Column {
            spacing: 0
            DesignTextField {
                id: codeField
                width: parent.width
                fieldKey: "verification_code:field"
                label: L10n.text("Verification code", "Code de vérification")
                prefixIcon: "icon.check"
                inputMethodHints: Qt.ImhDigitsOnly
                onSubmitted: if (dialog.verification) dialog.verification.confirmCode(codeField.text)
            }
            Text {
                textFormat: Text.PlainText
                objectName: "verification_code:error"
                visible: dialog.verification !== null && dialog.verification.codeError.length > 0
                width: parent.width
                topPadding: 12
                wrapMode: Text.Wrap
                text: dialog.verification ? dialog.verification.codeError : ""
                font: Theme.body2.font
                color: Theme.errorRed
            }
        }
        DialogActions {
            width: parent.width
            confirmLabel: L10n.text("Continue", "Continuer")
            cancelLabel: L10n.text("Cancel", "Annuler")
            confirmKey: "verification_code:continue"
            cancelKey: "verification_code:cancel"
            onConfirmed: if (dialog.verification && !dialog.verification.codeBusy) dialog.verification.confirmCode(codeField.text)
            onCancelled: dialog.close(false)
        }
    }
}
