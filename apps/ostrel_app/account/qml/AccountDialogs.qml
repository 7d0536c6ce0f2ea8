// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Account

// The account screen's dialogs and what follows them: the confirmation mail, the password
// change, deleting the account or a profile, and removing a PIN. Laid over the screen; the
// notices show at its foot.
FocusScope {
    id: host
    objectName: "account-dialogs"

    readonly property bool anyOpen: emailSheet.open || changePassword.open || deleteAccount.open
        || deleteProfile.open || removePin.open
    readonly property bool busy: removal.busy

    // "I have a code": the screen asks for the code of the mail.
    signal emailCodeRequested()
    signal passwordChanged()

    function confirmEmail(email) { emailSheet.ask(email) }
    function changeThePassword() { changePassword.ask() }
    function deleteTheAccount() { deleteAccount.ask() }
    function deleteTheProfile(profile) {
        host.pendingProfileId = profile.id || ""
        deleteProfile.ask(profile.name || "")
    }
    function removeThePin(profile) { removePin.ask(profile) }
    function showNotice(text) { notice.show(text) }

    property string pendingProfileId

    anchors.fill: parent

    readonly property AccountRemovalFlow removal: AccountRemovalFlow {
        onNotice: (text) => notice.show(text)
    }

    EmailConfirmSheet {
        id: emailSheet
        onAnswered: (haveCode) => { if (haveCode) host.emailCodeRequested() }
    }
    ChangePasswordDialog {
        id: changePassword
        onAnswered: (changed) => {
            if (!changed)
                return
            notice.show(L10n.text("Password updated.", "Mot de passe mis à jour."))
            host.passwordChanged()
        }
    }
    DeleteAccountDialog {
        id: deleteAccount
        onAnswered: (confirmed, password) => { if (confirmed) host.removal.deleteAccount(password) }
    }
    DeleteProfileDialog {
        id: deleteProfile
        onAnswered: (confirmed) => { if (confirmed) host.removal.deleteProfile(host.pendingProfileId) }
    }
    RemovePinDialog {
        id: removePin
        onAnswered: (removed) => {
            if (removed)
                notice.show(L10n.text("This profile is no longer protected by a PIN.", "Le profil n’est plus protégé par un PIN."))
        }
    }
    StatusNoticeBar {
        id: notice
        objectName: "account-dialogs:notice"
    }
}
