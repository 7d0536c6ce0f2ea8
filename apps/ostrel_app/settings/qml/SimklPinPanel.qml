// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus

// qmllint disable unqualified

// The PIN code to enter on Simkl's page: polled every 5 s while shown, counted down each
// second; at zero the flow is cancelled. Leaving the page stops both timers.
Rectangle {
    id: panel
    objectName: "simkl:pin-panel"

    property string code
    property string address
    property int expiresIn: 900
    property int secondsLeft: panel.expiresIn
    property bool codeCopied: false

    signal poll(string code)
    signal expired()
    signal cancel()
    signal copy()

    function twoDigits(n) { return (n < 10 ? "0" : "") + n }
    readonly property string remaining: panel.twoDigits(Math.floor(panel.secondsLeft / 60)) + ":" + panel.twoDigits(panel.secondsLeft % 60)

    onCodeChanged: panel.secondsLeft = panel.expiresIn

    implicitHeight: body.implicitHeight + 40
    radius: Theme.radiusGroup
    color: Theme.white04

    Timer {
        objectName: "simkl:poll-timer"
        interval: 5000
        repeat: true
        running: panel.secondsLeft > 0 && panel.code.length > 0
        onTriggered: panel.poll(panel.code)
    }
    Timer {
        interval: 1000
        repeat: true
        running: panel.secondsLeft > 0
        onTriggered: {
            panel.secondsLeft = Math.max(panel.secondsLeft - 1, 0)
            if (panel.secondsLeft === 0)
                panel.expired()
        }
    }
    Timer {
        id: copiedReset
        interval: 2000
        onTriggered: panel.codeCopied = false
    }

    Column {
        id: body
        x: 20
        y: 20
        width: panel.width - 40
        spacing: 14

        Text {
            textFormat: Text.PlainText
            width: parent.width
            wrapMode: Text.Wrap
            text: L10n.text("Connection via PIN code", "Connexion via code PIN")
            font: Theme.title2.font
            color: Theme.textPrimary
        }
        Text {
            textFormat: Text.PlainText
            text: L10n.text("1. Go to:", "1. Rends-toi sur :")
            font: Theme.body1.font
            color: Theme.white70
        }
        Text {
            objectName: "simkl:address"
            width: parent.width
            wrapMode: Text.WrapAnywhere
            textFormat: Text.PlainText
            text: panel.address
            font.family: Theme.body1.font.family
            font.pixelSize: Theme.body1.font.pixelSize
            font.underline: true
            color: Theme.brandRed
            TapHandler { onTapped: Qt.openUrlExternally(panel.address) }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }
        Text {
            textFormat: Text.PlainText
            text: L10n.text("2. Enter the code:", "2. Entre le code :")
            font: Theme.body1.font
            color: Theme.white70
        }
        FocusableTile {
            id: codeTile
            objectName: "simkl:code"
            focusId: "simkl:code"
            region: "tv-page"
            radius: 12
            isEntryPoint: true
            autofocus: Theme.tv
            entryPriority: 100
            implicitWidth: codeRow.implicitWidth + 24
            implicitHeight: codeRow.implicitHeight + 16
            onActivated: {
                panel.copy()
                panel.codeCopied = true
                copiedReset.restart()
            }
            Accessible.name: panel.code

            Row {
                id: codeRow
                x: 12
                y: 8
                spacing: 14
                Text {
                    objectName: "simkl:code-text"
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: panel.code
                    font.family: Theme.headline1.font.family
                    font.pixelSize: Theme.headline1.font.pixelSize
                    font.weight: Font.Bold
                    font.letterSpacing: 3
                    color: Theme.textPrimary
                }
                Icon {
                    objectName: "simkl:copy-icon"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    name: panel.codeCopied ? "icon.check" : "icon.copy"
                    color: Theme.white70
                }
            }
        }
        Row {
            spacing: 10
            DotSpinner { anchors.verticalCenter: parent.verticalCenter; width: 16; height: 16; running: panel.visible }
            Text {
                objectName: "simkl:waiting"
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: L10n.text("Waiting… (", "En attente… (") + panel.remaining + ")"
                font: Theme.body2.font
                color: Theme.white70
            }
        }
        DesignButton {
            objectName: "simkl:cancel"
            focusId: "simkl:cancel"
            region: "tv-page"
            kind: "outlined"
            text: L10n.text("Cancel", "Annuler")
            onClicked: panel.cancel()
        }
    }
}
