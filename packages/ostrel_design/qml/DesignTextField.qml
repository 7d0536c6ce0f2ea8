// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import QtQuick.Controls.Basic
import Ostrel.Design

// A labelled text field: the title above, the field with its floating label and prefix icon,
// and under it the error text (error red) or else the hint line. In password mode the text
// is hidden until the eye button reveals it; the field starts hidden and keeps its choice.
Column {
    id: field

    property string title
    property string label
    property string prefixIcon
    property alias text: input.text
    property bool password: false
    property string errorText
    property string hint
    property int inputMethodHints: Qt.ImhNone
    property string fieldKey: "text-field"
    property bool revealed: false
    readonly property alias input: input
    readonly property bool hasError: errorText.length > 0

    signal edited(string text)
    signal submitted(string text)

    function focusField() {
        input.forceActiveFocus()
    }

    spacing: 0

    Text {
        textFormat: Text.PlainText
        visible: field.title.length > 0
        bottomPadding: 8
        text: field.title
        font: Theme.label1.font
        color: Theme.textPrimary
    }

    TextField {
        id: input
        objectName: field.fieldKey
        width: field.width
        leftPadding: 16 + (field.prefixIcon.length > 0 ? 30 : 0)
        rightPadding: 16 + (field.password ? 30 : 0)
        topPadding: field.label.length > 0 ? 24 : 16
        bottomPadding: field.label.length > 0 ? 10 : 16
        font: Theme.body1.font
        color: Theme.textPrimary
        selectionColor: Theme.highlightTint
        selectedTextColor: Theme.textPrimary
        placeholderText: ""
        echoMode: field.password && !field.revealed ? TextInput.Password : TextInput.Normal
        passwordCharacter: "•"
        inputMethodHints: field.inputMethodHints | (field.password && !field.revealed ? Qt.ImhSensitiveData | Qt.ImhNoPredictiveText : Qt.ImhNone)
        onTextEdited: field.edited(text)
        onAccepted: field.submitted(text)

        background: Rectangle {
            radius: 14
            color: Theme.white08
            border.width: input.activeFocus ? 1.6 : 1
            border.color: field.hasError ? Theme.errorRed : input.activeFocus ? Theme.brandRed : Theme.white18
        }

        Text {
            textFormat: Text.PlainText
            objectName: field.fieldKey + ":label"
            visible: field.label.length > 0
            readonly property bool floating: input.activeFocus || input.text.length > 0
            x: input.leftPadding
            y: floating ? 8 : (input.height - height) / 2
            text: field.label
            font: floating ? Theme.body3.font : Theme.body2.font
            color: floating && input.activeFocus ? (field.hasError ? Theme.errorRed : Theme.brandRed) : Theme.white70
        }

        Icon {
            visible: field.prefixIcon.length > 0
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            name: field.prefixIcon
            color: Theme.white40
        }

        Item {
            id: reveal
            objectName: field.fieldKey + ":reveal"
            visible: field.password
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 28
            height: 28
            readonly property string tip: field.revealed ? Motion.text("Hide password", "Masquer le mot de passe")
                                                         : Motion.text("Show password", "Afficher le mot de passe")
            Accessible.role: Accessible.Button
            Accessible.name: tip

            Icon {
                anchors.centerIn: parent
                width: 20
                height: 20
                name: field.revealed ? "icon.eye-off" : "icon.eye"
                color: Theme.white40
            }
            HoverHandler {
                id: revealHover
                cursorShape: Qt.PointingHandCursor
            }
            TapHandler {
                onTapped: field.revealed = !field.revealed
            }
            ToolTip.visible: revealHover.hovered
            ToolTip.delay: 450
            ToolTip.text: tip
        }
    }

    Text {
        textFormat: Text.PlainText
        objectName: field.fieldKey + ":below"
        visible: field.hasError || field.hint.length > 0
        width: field.width
        topPadding: 6
        text: field.hasError ? field.errorText : field.hint
        font: Theme.body3.font
        color: field.hasError ? Theme.errorRed : Theme.white40
        wrapMode: Text.Wrap
    }
}
