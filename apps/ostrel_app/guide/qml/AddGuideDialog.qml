// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Account

// qmllint disable unqualified

// "Add a guide": the XMLTV address and an optional name. The page answers `addRequested` by
// closing the dialog, or by `refuse` with the message shown under the address.
Item {
    id: dialog

    property bool open: false
    // The field the TV keyboard types into: the last one the remote was on.
    property var typingField: address
    signal addRequested(string address, string name)

    function present() {
        address.text = ""
        name.text = ""
        address.errorText = ""
        dialog.typingField = address
        dialog.open = true
        address.input.forceActiveFocus()
    }
    function add() { dialog.addRequested(address.text, name.text) }
    function refuse(message) { address.errorText = message }

    anchors.fill: parent
    visible: dialog.open
    z: 20

    Rectangle {
        anchors.fill: parent
        color: Theme.scrim
        TapHandler { onTapped: dialog.open = false }
    }
    TvOverlayScope {
        anchors.fill: parent
        focus: dialog.open
        Keys.onEscapePressed: dialog.open = false

        ConfirmDialogContent {
            objectName: "add-guide:dialog"
            anchors.centerIn: parent
            width: Math.min(Theme.tv ? 900 : implicitWidth, dialog.width - 32)
            maxContentWidth: Theme.tv ? 900 - 48 : 420
            title: L10n.text("Add a guide", "Ajouter un guide")
            message: ""
            Column {
                width: parent.width
                spacing: 12
                TvFieldNodes { fields: [address, name] }
                Row {
                    width: parent.width
                    spacing: 24
                Column {
                    width: Theme.tv ? parent.width - keyboard.width - 24 : parent.width
                    spacing: 12
                DesignTextField {
                    id: address
                    objectName: "add-guide:address"
                    fieldKey: "add-guide:address"
                    width: parent.width
                    label: L10n.text("XMLTV address", "Adresse XMLTV")
                    hint: L10n.text("https://guide.server.example/epg.xml.gz", "https://guide.serveur.example/epg.xml.gz")
                    inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                    onEdited: address.errorText = ""
                    onSubmitted: dialog.add()
                }
                DesignTextField {
                    id: name
                    objectName: "add-guide:name"
                    fieldKey: "add-guide:name"
                    width: parent.width
                    label: L10n.text("Name (optional)", "Nom (facultatif)")
                    hint: L10n.text("France guide", "Guide France")
                    onSubmitted: dialog.add()
                }
                }
                // A remote has no letters: on TV the dialog brings its own keys, with those of
                // an address.
                TvFieldKeyboard {
                    id: keyboard
                    visible: Theme.tv
                    target: dialog.typingField
                    extraKeys: [":", "/", ".", "-", "_"]
                }
                }
                Connections {
                    target: address.input
                    function onActiveFocusChanged() { if (address.input.activeFocus) dialog.typingField = address }
                }
                Connections {
                    target: name.input
                    function onActiveFocusChanged() { if (name.input.activeFocus) dialog.typingField = name }
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    layoutDirection: Qt.RightToLeft
                    DesignButton {
                        objectName: "add-guide:add"
                        focusId: "add-guide:add"
                        region: "tv-overlay"
                        text: L10n.text("Add a guide", "Ajouter un guide")
                        onClicked: dialog.add()
                    }
                    DesignButton {
                        objectName: "add-guide:cancel"
                        focusId: "add-guide:cancel"
                        region: "tv-overlay"
                        kind: "text"
                        text: L10n.text("Cancel", "Annuler")
                        onClicked: dialog.open = false
                    }
                }
            }
        }
    }
}
