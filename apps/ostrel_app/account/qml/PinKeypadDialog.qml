// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core
import Ostrel.Design

// The PIN of a protected profile on TV: four cells and a keypad for the remote. Digits (the
// digit row or the keypad), Backspace, Enter or OK and Back work from the keyboard too; it
// answers the four digits, or none when closed.
FocusScope {
    id: dialog
    objectName: "pin-keypad"

    property string profileName
    property string errorText
    property string entry: ""

    signal answered(var pin)

    // A new attempt: an empty entry and the keyboard focus.
    function open() {
        entry = ""
        forceActiveFocus()
    }
    function append(digit) { if (entry.length < 4) entry = entry + digit }
    function erase() { if (entry.length > 0) entry = entry.slice(0, -1) }
    function submit() { if (entry.length === 4) dialog.answered(entry) }

    // Key-downs only, so a held key types one digit.
    function handlePinKeyEvent(event) {
        if (event.isAutoRepeat)
            return false
        if (event.text.length === 1 && event.text >= "0" && event.text <= "9") {
            append(event.text)
            return true
        }
        if (event.key >= Qt.Key_0 && event.key <= Qt.Key_9 && (event.modifiers & Qt.KeypadModifier)) {
            append(String(event.key - Qt.Key_0))
            return true
        }
        if (event.key === Qt.Key_Backspace || event.key === Qt.Key_Delete) {
            erase()
            return true
        }
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Select) {
            submit()
            return true
        }
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
            dialog.answered(undefined)
            return true
        }
        return false
    }

    focus: true
    Keys.priority: Keys.BeforeItem
    Keys.onPressed: (event) => { event.accepted = dialog.handlePinKeyEvent(event) }

    Rectangle {
        anchors.fill: parent
        color: Theme.scrim
    }

    Rectangle {
        id: card
        objectName: "pin-keypad:card"
        anchors.centerIn: parent
        width: Math.min(560, dialog.width - 112)
        height: Math.min(column.implicitHeight + 56, dialog.height - 64)
        radius: 28
        color: "#FF10131D"

        Column {
            id: column
            x: 28
            y: 28
            width: card.width - 56
            spacing: 0

            Text {
                textFormat: Text.PlainText
                objectName: "pin-keypad:title"
                width: parent.width
                text: dialog.profileName
                font.family: Theme.title1.font.family
                font.pixelSize: Theme.title1.font.pixelSize
                font.weight: Font.Bold
                color: Theme.textPrimary
                elide: Text.ElideRight
            }
            Item { width: 1; height: 8 }
            Text {
                textFormat: Text.PlainText
                text: "PIN"
                font: Theme.body1.font
                color: "#B3FFFFFF"
            }
            Item { width: 1; height: 20 }
            Row {
                id: cells
                width: parent.width
                spacing: 12
                Repeater {
                    model: 4
                    Rectangle {
                        required property int index
                        readonly property bool filled: index < dialog.entry.length
                        objectName: "pin-keypad:cell-" + index
                        width: (cells.width - 36) / 4
                        height: 64
                        radius: 18
                        color: "#0DFFFFFF"
                        border.width: 1.5
                        border.color: filled ? "#FFD90416" : "#1AFFFFFF"
                        Text {
                            textFormat: Text.PlainText
                            anchors.centerIn: parent
                            visible: parent.filled
                            text: "*"
                            font.pixelSize: 28
                            font.weight: Font.Bold
                            color: Theme.textPrimary
                        }
                    }
                }
            }
            Item { width: 1; height: 16; visible: dialog.errorText.length > 0 }
            Rectangle {
                objectName: "pin-keypad:error"
                visible: dialog.errorText.length > 0
                width: parent.width
                height: errorLine.implicitHeight + 24
                radius: 16
                color: "#24EF1B2D"
                border.color: "#59EF1B2D"
                Text {
                    id: errorLine
                    textFormat: Text.PlainText
                    x: 14
                    y: 12
                    width: parent.width - 28
                    text: dialog.errorText
                    font: Theme.body2.font
                    color: "white"
                    wrapMode: Text.Wrap
                }
            }
            Item { width: 1; height: 24 }
            Flow {
                id: keypad
                width: 156 * 3 + 24
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12
                Repeater {
                    model: ["1", "2", "3", "4", "5", "6", "7", "8", "9", "erase", "0", "confirm"]
                    PinKeyTile {
                        required property string modelData
                        objectName: "pin-keypad:key-" + modelData
                        width: 156
                        label: modelData === "erase" || modelData === "confirm" ? "" : modelData
                        iconName: modelData === "erase" ? "icon.chevron-left" : modelData === "confirm" ? "icon.check" : ""
                        mirrorIcon: modelData === "erase" && Qt.locale().textDirection === Qt.RightToLeft
                        primary: modelData === "confirm"
                        enabled: modelData === "erase" ? dialog.entry.length > 0
                                 : modelData === "confirm" ? dialog.entry.length === 4 : true
                        autofocus: modelData === "1"
                        keyHandler: dialog.handlePinKeyEvent
                        onPressed: {
                            if (modelData === "erase")
                                dialog.erase()
                            else if (modelData === "confirm")
                                dialog.submit()
                            else
                                dialog.append(modelData)
                        }
                    }
                }
            }
            Item { width: 1; height: 16 }
            Row {
                width: parent.width
                spacing: 12
                PinKeyTile {
                    objectName: "pin-keypad:cancel"
                    width: (parent.width - 12) / 2
                    label: L10n.text("Cancel", "Annuler")
                    keyHandler: dialog.handlePinKeyEvent
                    onPressed: dialog.answered(undefined)
                }
                PinKeyTile {
                    objectName: "pin-keypad:continue"
                    width: (parent.width - 12) / 2
                    label: L10n.text("Continue", "Continuer")
                    primary: true
                    enabled: dialog.entry.length === 4
                    keyHandler: dialog.handlePinKeyEvent
                    onPressed: dialog.submit()
                }
            }
        }
    }
}
