// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// "Delete this profile?": true when confirmed, false when cancelled or dismissed.
AccountDialogFrame {
    id: dialog
    objectName: "delete-profile-dialog"

    property string profileName

    signal answered(bool confirmed)

    function ask(name) {
        dialog.profileName = name
        dialog.open = true
    }
    function finish(confirmed) {
        if (!dialog.open)
            return
        dialog.open = false
        dialog.answered(confirmed)
    }

    title: L10n.text("Delete this profile?", "Supprimer ce profil ?")
    message: L10n.text("The profile " + dialog.profileName + " will be removed with its favorites and playback progress.",
                       "Le profil " + dialog.profileName + " sera supprimé avec ses favoris et sa progression.")
    onDismissed: dialog.finish(false)

    DialogActions {
        tone: "destructive"
        confirmLabel: L10n.text("Delete", "Supprimer")
        cancelLabel: L10n.text("Cancel", "Annuler")
        confirmKey: "profile:delete_confirm"
        cancelKey: "profile:delete_cancel"
        onConfirmed: dialog.finish(true)
        onCancelled: dialog.finish(false)
    }
}
