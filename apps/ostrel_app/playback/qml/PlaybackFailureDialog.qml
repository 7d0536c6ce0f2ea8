// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Playback

// Why a playback did not start, presented as a modal route: a dark panel with the error and its
// own close action, which has the keys.
FocusScope {
    id: dialog
    objectName: "playback:failure"

    required property ModalRoutePresenter modalRoute
    required property string title
    required property string message
    property string closeLabel: L10n.text("Close", "Fermer")
    readonly property Item sheetArea: panel

    Component.onCompleted: close.forceActiveFocus()

    Rectangle {
        id: panel
        objectName: "playback:failure-panel"
        width: Math.min(520, dialog.width - 32)
        height: column.implicitHeight + 56
        anchors.centerIn: parent
        radius: 24
        color: Qt.rgba(0.06, 0.07, 0.1, 0.94)
        border.width: 1
        border.color: Theme.white10
        opacity: 0
        scale: 0.97
        Component.onCompleted: { opacity = 1; scale = 1 }
        Behavior on opacity { NumberAnimation { duration: Motion.motionDuration(100) } }
        Behavior on scale { NumberAnimation { duration: Motion.motionDuration(100) } }

        Column {
            id: column
            x: 28
            y: 28
            width: panel.width - 56
            spacing: 12

            Text {
                objectName: "playback:failure-title"
                textFormat: Text.PlainText
                width: parent.width
                text: dialog.title
                font: Theme.title1.font
                color: Theme.textPrimary
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
            }
            Text {
                objectName: "playback:failure-message"
                textFormat: Text.PlainText
                visible: text.length > 0
                width: parent.width
                text: dialog.message
                font: Theme.body2.font
                lineHeight: 1.4
                color: Theme.white70
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: 4 }
            DesignButton {
                id: close
                objectName: "playback:failure-close"
                anchors.right: parent.right
                kind: "filled"
                text: dialog.closeLabel
                focusId: "playback:failure-close"
                onClicked: dialog.modalRoute.dismiss()
            }
        }
    }
}
