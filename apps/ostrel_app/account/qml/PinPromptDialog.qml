// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// The PIN of a protected profile on desktop and mobile: a masked field of four characters.
// Continue answers the text trimmed (the server judges it), Cancel, Escape or a tap outside none.
FocusScope {
    id: dialog
    objectName: "pin-prompt"

    property string profileName
    property string errorText

    signal answered(var pin)

    function submit() { dialog.answered(field.text.trim()) }
    // A new attempt: an empty field with the keyboard focus.
    function open() {
        TextFields.clearTextField(field)
        field.input.forceActiveFocus()
    }

    Keys.onEscapePressed: dialog.answered(undefined)
    Keys.onBackPressed: dialog.answered(undefined)

    Rectangle {
        anchors.fill: parent
        color: Theme.scrim
        MouseArea { anchors.fill: parent; onClicked: dialog.answered(undefined) }
    }

    Rectangle {
        anchors.centerIn: parent
        width: Math.min(400, dialog.width - 48)
        height: content.implicitHeight + 48
        radius: Theme.radiusPanel
        color: Theme.panelBackground
        border.color: Theme.white10
        MouseArea { anchors.fill: parent }

        Column {
            id: content
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 20

            Text {
                textFormat: Text.PlainText
                objectName: "pin-prompt:title"
                width: parent.width
                text: dialog.profileName
                font: Theme.title1.font
                color: Theme.textPrimary
                wrapMode: Text.Wrap
            }
            DesignTextField {
                id: field
                objectName: "pin-prompt:field"
                width: parent.width
                label: "PIN"
                fieldKey: "pin-prompt:field"
                password: true
                inputMethodHints: Qt.ImhDigitsOnly
                focus: true
                Component.onCompleted: field.input.maximumLength = 4
                onSubmitted: dialog.submit()
            }
            // The server's refusal of the last attempt, under the field.
            Text {
                textFormat: Text.PlainText
                objectName: "pin-prompt:error"
                visible: dialog.errorText.length > 0
                width: parent.width
                topPadding: -12
                text: dialog.errorText
                font: Theme.label2.font
                color: Theme.errorRed
                wrapMode: Text.Wrap
            }
            Row {
                anchors.right: parent.right
                spacing: 12
                DesignButton {
                    objectName: "pin-prompt:cancel"
                    kind: "text"
                    text: L10n.text("Cancel", "Annuler")
                    onClicked: dialog.answered(undefined)
                }
                DesignButton {
                    objectName: "pin-prompt:continue"
                    kind: "filled"
                    text: L10n.text("Continue", "Continuer")
                    onClicked: dialog.submit()
                }
            }
        }
    }
}
