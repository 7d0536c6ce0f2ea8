// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import "ScreenHelpers.js" as ScreenHelpers

// The floating notice of a page: one at a time, a new one replacing the one shown; 6 s with an
// action button, 4 s without. It keeps the TV safe inset from the edges (5 % of the width), and
// elsewhere 12 from the sides and the bottom of the page it covers.
Item {
    id: presenter
    objectName: "status-notice"

    property string message
    property string actionLabel
    property string key
    property var action: null
    // The app's own presenter, which ScreenHelpers.showStatusNotice falls back to.
    property bool appWide: false
    readonly property bool shown: hideTimer.running
    // How long the notice shown stays, in ms.
    readonly property int shownFor: hideTimer.interval
    readonly property real safeInset: Theme.tv ? presenter.width * 0.05 : 0
    // Over the whole window the notice keeps the room of the screen that asked for it (a
    // phone's bottom navigation), read when it shows.
    property var windowMargins: null
    readonly property real sideMargin: presenter.windowMargins ? presenter.windowMargins.left
                                                               : Theme.tv ? presenter.safeInset : 12
    readonly property real bottomMargin: presenter.windowMargins ? presenter.windowMargins.bottom
                                                                 : Theme.tv ? presenter.safeInset : 12

    function show(message, actionLabel, key, action, context) {
        hideTimer.stop()
        presenter.message = message
        presenter.actionLabel = actionLabel || ""
        presenter.key = key || ""
        presenter.action = action || null
        presenter.windowMargins = presenter.appWide && context ? PageInsets.statusNoticeMargin(context) : null
        hideTimer.interval = presenter.actionLabel.length > 0 ? 6000 : 4000
        hideTimer.start()
    }
    function dismiss() { hideTimer.stop() }

    z: 1000

    Component.onCompleted: if (presenter.appWide) ScreenHelpers.setAppNoticePresenter(presenter)
    Component.onDestruction: ScreenHelpers.clearAppNoticePresenter(presenter)

    Timer { id: hideTimer }

    Rectangle {
        id: card
        objectName: "status-notice:card"
        visible: presenter.shown
        x: presenter.sideMargin + (presenter.width - 2 * presenter.sideMargin - width) / 2
        y: presenter.height - presenter.bottomMargin - height
        width: Math.min(560, presenter.width - 2 * presenter.sideMargin)
        height: Math.max(48, row.implicitHeight + 24)
        radius: 12
        color: Theme.noticeBackground
        border.color: Theme.white10

        Row {
            id: row
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: card.width - 32
            spacing: 12
            Text {
                textFormat: Text.PlainText
                objectName: "status-notice:text"
                anchors.verticalCenter: parent.verticalCenter
                width: row.width - (button.visible ? button.width + row.spacing : 0)
                text: presenter.message
                font: Theme.body2.font
                color: Theme.textPrimary
                wrapMode: Text.Wrap
            }
            DesignButton {
                id: button
                objectName: "status-notice:action"
                visible: presenter.actionLabel.length > 0
                anchors.verticalCenter: parent.verticalCenter
                kind: "text"
                text: presenter.actionLabel
                onClicked: {
                    const run = presenter.action
                    presenter.dismiss()
                    if (run)
                        run()
                }
            }
        }
    }
}
