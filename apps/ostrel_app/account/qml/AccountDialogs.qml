// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Account

// The account screen's dialogs and what follows them: the confirmation mail, the password
// change, deleting the account or a profile, and removing a PIN. Each opening makes its dialog
// afresh (its fields empty, its first focus placed on TV) and lets it go once answered; the
// notices show at the screen's foot.
FocusScope {
    id: host
    objectName: "account-dialogs"

    readonly property bool anyOpen: emailSheet.active || changePassword.active || deleteAccount.active
        || deleteProfile.active || removePin.active
    readonly property bool busy: removal.busy
    property string pendingProfileId

    // "I have a code": the screen asks for the code of the mail.
    signal emailCodeRequested()
    signal passwordChanged()

    function confirmEmail(email) { host.present(emailSheet).ask(email) }
    function changeThePassword() { host.present(changePassword).ask() }
    function deleteTheAccount() { host.present(deleteAccount).ask() }
    function deleteTheProfile(profile) {
        host.pendingProfileId = profile.id || ""
        host.present(deleteProfile).ask(profile.name || "")
    }
    function removeThePin(profile) { host.present(removePin).ask(profile) }
    function showNotice(text) { notice.show(text) }

    function present(slot) {
        slot.active = true
        return slot.item
    }
    // The dialog answers from inside its own handlers: it goes after them.
    function dismiss(slot) {
        host.closingSlot = slot
        closing.restart()
    }
    property Loader closingSlot: null

    Timer {
        id: closing
        interval: 0
        onTriggered: {
            if (host.closingSlot)
                host.closingSlot.active = false
            host.closingSlot = null
        }
    }

    anchors.fill: parent

    readonly property AccountRemovalFlow removal: AccountRemovalFlow {
        onNotice: (text) => notice.show(text)
    }

    Loader {
        id: emailSheet
        anchors.fill: parent
        active: false
        focus: active
        sourceComponent: EmailConfirmSheet {
            onAnswered: (haveCode) => {
                host.dismiss(emailSheet)
                if (haveCode)
                    host.emailCodeRequested()
            }
        }
    }
    Loader {
        id: changePassword
        anchors.fill: parent
        active: false
        focus: active
        sourceComponent: ChangePasswordDialog {
            onAnswered: (changed) => {
                host.dismiss(changePassword)
                if (!changed)
                    return
                notice.show(L10n.text("Password updated.", "Mot de passe mis à jour."))
                host.passwordChanged()
            }
        }
    }
    Loader {
        id: deleteAccount
        anchors.fill: parent
        active: false
        focus: active
        sourceComponent: DeleteAccountDialog {
            onAnswered: (confirmed, password) => {
                host.dismiss(deleteAccount)
                if (confirmed)
                    host.removal.deleteAccount(password)
            }
        }
    }
    Loader {
        id: deleteProfile
        anchors.fill: parent
        active: false
        focus: active
        sourceComponent: DeleteProfileDialog {
            onAnswered: (confirmed) => {
                host.dismiss(deleteProfile)
                if (confirmed)
                    host.removal.deleteProfile(host.pendingProfileId)
            }
        }
    }
    Loader {
        id: removePin
        anchors.fill: parent
        active: false
        focus: active
        sourceComponent: RemovePinDialog {
            onAnswered: (removed) => {
                host.dismiss(removePin)
                if (removed)
                    notice.show(L10n.text("This profile is no longer protected by a PIN.", "Le profil n’est plus protégé par un PIN."))
            }
        }
    }
    StatusNoticeBar {
        id: notice
        objectName: "account-dialogs:notice"
    }
}
