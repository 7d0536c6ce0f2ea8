// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Live

// "Quit Ostrel?": Cancel answers false, Quit true, Escape or a tap outside none. On TV the
// actions are the live overlay pills ("exit:cancel" focused first, then "exit:confirm").
FocusScope {
    id: dialog
    objectName: "quit-dialog"

    property bool open: false
    property bool tv: false
    signal answered(var answer)

    visible: open
    focus: open
    onOpenChanged: if (open) (dialog.tv ? cancelPill : cancel).forceActiveFocus()

    Keys.onEscapePressed: dialog.answered(undefined)
    Keys.onBackPressed: dialog.answered(undefined)

    Rectangle {
        anchors.fill: parent
        color: Theme.scrim
        MouseArea { anchors.fill: parent; onClicked: dialog.answered(undefined) }
    }

    Rectangle {
        id: card
        anchors.centerIn: parent
        width: Math.min(420, dialog.width - 48)
        height: content.implicitHeight + 48
        radius: Theme.radiusPanel
        color: "#11131B"
        border.color: Theme.white10
        MouseArea { anchors.fill: parent }

        Column {
            id: content
            anchors.fill: parent
            anchors.margins: 24
            spacing: 24

            Text {
                textFormat: Text.PlainText
                objectName: "quit-dialog:title"
                width: parent.width
                text: L10n.text("Quit Ostrel?", "Quitter Ostrel ?")
                color: "white"
                font: Theme.title1.font
                wrapMode: Text.Wrap
            }

            // Off TV two text buttons; on TV the two overlay pills, "Cancel" first and focused.
            Row {
                visible: !dialog.tv
                anchors.right: parent.right
                spacing: 12

                DesignButton {
                    id: cancel
                    objectName: "quit-dialog:cancel"
                    kind: "text"
                    text: L10n.text("Cancel", "Annuler")
                    KeyNavigation.right: quit
                    onClicked: dialog.answered(false)
                }
                DesignButton {
                    id: quit
                    objectName: "quit-dialog:quit"
                    kind: "filled"
                    fill: Theme.brandRed
                    foreground: "white"
                    horizontalPadding: 24
                    verticalPadding: 12
                    text: L10n.text("Quit", "Quitter")
                    KeyNavigation.left: cancel
                    onClicked: dialog.answered(true)
                }
            }
            Row {
                visible: dialog.tv
                anchors.right: parent.right
                spacing: 16

                TvOverlayPillButton {
                    id: cancelPill
                    label: L10n.text("Cancel", "Annuler")
                    autofocusPill: true
                    KeyNavigation.right: quitPill
                    onActivated: dialog.answered(false)
                }
                TvOverlayPillButton {
                    id: quitPill
                    label: L10n.text("Quit", "Quitter")
                    confirm: true
                    KeyNavigation.left: cancelPill
                    onActivated: dialog.answered(true)
                }
            }
        }
    }
}
