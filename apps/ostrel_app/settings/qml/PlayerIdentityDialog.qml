// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus

// qmllint disable unqualified

// The identity the player sends to sources: "Back to the original setting" saves the default,
// "Cancel" saves nothing, "Save" (or the keyboard's done) saves the field.
Item {
    id: dialog

    property bool open: false
    property string original: "IPTVSmartersPro"

    signal saved(string text)

    function present(current) {
        field.text = current
        dialog.open = true
        field.input.forceActiveFocus()
    }
    function finish(text) {
        dialog.open = false
        if (text !== null)
            dialog.saved(text)
    }

    anchors.fill: parent
    visible: dialog.open
    z: 20

    PhoneModalLift {
        modal: dialog
        shown: dialog.open
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.scrim
        TapHandler { onTapped: dialog.finish(null) }
    }
    TvOverlayScope {
        anchors.fill: parent
        focus: dialog.open
        Keys.onEscapePressed: dialog.finish(null)

        ConfirmDialogContent {
            objectName: "identity:dialog"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, dialog.width - 32)
            title: L10n.text("Identity sent to sources", "Identité envoyée aux sources")
            message: ""

            Column {
                width: parent.width
                spacing: 0
                DesignTextField {
                    id: field
                    objectName: "identity:field"
                    fieldKey: "identity:field"
                    width: parent.width
                    onSubmitted: text => dialog.finish(text)
                }
                Item { width: 1; height: 12 }
                Flow {
                    width: parent.width
                    spacing: 8
                    layoutDirection: Qt.RightToLeft
                    DesignButton {
                        objectName: "identity:save"
                        focusId: "identity:save"
                        text: L10n.text("Save", "Enregistrer")
                        onClicked: dialog.finish(field.text)
                    }
                    DesignButton {
                        objectName: "identity:cancel"
                        focusId: "identity:cancel"
                        kind: "text"
                        text: L10n.text("Cancel", "Annuler")
                        onClicked: dialog.finish(null)
                    }
                    DesignButton {
                        objectName: "identity:original"
                        focusId: "identity:original"
                        kind: "text"
                        text: L10n.text("Back to the original setting", "Revenir au réglage d’origine")
                        onClicked: dialog.finish(dialog.original)
                    }
                }
            }
        }
    }
}
