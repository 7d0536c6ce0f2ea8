// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Playback

// Why a playback did not start, presented as a modal route: a dark panel around the error's
// view, whose close action has the keys.
FocusScope {
    id: dialog
    objectName: "playback:failure"

    required property ModalRoutePresenter modalRoute
    required property string title
    required property string message
    property string closeLabel: L10n.text("Close", "Fermer")
    readonly property Item sheetArea: panel

    Component.onCompleted: unavailable.takeFocus()

    Rectangle {
        id: panel
        objectName: "playback:failure-panel"
        width: Math.min(520, dialog.width - 32)
        height: unavailable.implicitHeight + 56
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

        PlaybackUnavailableView {
            id: unavailable
            x: 28
            y: 28
            width: panel.width - 56
            title: dialog.title
            message: dialog.message
            closeLabel: dialog.closeLabel
            onCloseRequested: dialog.modalRoute.dismiss()
        }
    }
}
