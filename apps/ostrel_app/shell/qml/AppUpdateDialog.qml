// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Updates

// "Ostrel <version> is available": the install button, or "Remind me later", which only
// closes it. On TV focus stays inside while it is open.
UpdateDialogFocusScope {
    id: dialog

    required property var notices
    property bool tv: false

    objectName: "app-update-dialog"
    visible: dialog.notices.updateReminderOpen
    focus: visible
    onVisibleChanged: if (visible) later.forceActiveFocus()

    Keys.onEscapePressed: dialog.notices.closeUpdateReminder(false)

    Rectangle {
        anchors.fill: parent
        color: Theme.scrim
        TapHandler { onTapped: dialog.notices.closeUpdateReminder(false) }
    }

    Rectangle {
        anchors.centerIn: parent
        width: Math.min(440, dialog.width - 48)
        height: content.implicitHeight + 48
        radius: Theme.radiusPanel
        color: "#11131B"
        border.color: Theme.white10
        TapHandler {}

        Column {
            id: content
            anchors.fill: parent
            anchors.margins: 24
            spacing: 12

            Text {
                textFormat: Text.PlainText
                objectName: "app-update-dialog:title"
                width: parent.width
                text: dialog.notices.updateReminderTitle
                color: "white"
                font: Theme.title1.font
                wrapMode: Text.Wrap
            }
            Text {
                textFormat: Text.PlainText
                objectName: "app-update-dialog:message"
                width: parent.width
                text: dialog.notices.updateReminderMessage
                color: Theme.white70
                wrapMode: Text.Wrap
            }
            Row {
                anchors.right: parent.right
                spacing: 12

                DesignButton {
                    id: later
                    objectName: "app-update-dialog:later"
                    region: "tv-overlay"
                    kind: dialog.tv ? "tonal" : "text"
                    text: L10n.text("Remind me later", "Me rappeler plus tard")
                    KeyNavigation.right: install
                    onClicked: dialog.notices.closeUpdateReminder(false)
                }
                DesignButton {
                    id: install
                    objectName: "app-update-dialog:install"
                    region: "tv-overlay"
                    kind: "filled"
                    text: dialog.notices.updateReminderConfirmText
                    KeyNavigation.left: later
                    onClicked: dialog.notices.closeUpdateReminder(true)
                }
            }
        }
    }
}
