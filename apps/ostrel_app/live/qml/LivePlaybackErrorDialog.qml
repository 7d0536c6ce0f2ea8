// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus

// Why a live channel did not start: one card with the title, the text and "Close".
FocusScope {
    id: dialog
    objectName: "live:start-error"

    property string title
    property string text
    property string closeLabel
    property bool tv: false
    signal closed()

    visible: title.length > 0
    focus: visible
    onVisibleChanged: if (visible) closeButton.forceActiveFocus()

    Keys.onEscapePressed: dialog.closed()
    Keys.onBackPressed: dialog.closed()

    Rectangle {
        anchors.fill: parent
        color: Theme.scrim
        MouseArea { anchors.fill: parent; onClicked: dialog.closed() }
    }

    Rectangle {
        anchors.centerIn: parent
        width: Math.min(520, dialog.width - 48)
        height: content.implicitHeight + 48
        radius: Theme.radiusPanel
        color: "#11131B"
        border.color: Theme.white10
        MouseArea { anchors.fill: parent }

        Column {
            id: content
            anchors.fill: parent
            anchors.margins: 24
            spacing: 16

            Text {
                textFormat: Text.PlainText
                objectName: "live:start-error-title"
                width: parent.width
                text: dialog.title
                color: "white"
                font: Theme.title1.font
                wrapMode: Text.Wrap
            }
            Text {
                textFormat: Text.PlainText
                objectName: "live:start-error-text"
                width: parent.width
                text: dialog.text
                color: Theme.white70
                wrapMode: Text.Wrap
            }
            DesignButton {
                id: closeButton
                objectName: "live:start-error-close"
                anchors.right: parent.right
                focusId: "live:start-error-close"
                region: "tv-overlay"
                kind: "filled"
                fill: Theme.brandRed
                foreground: "white"
                radius: dialog.tv ? height / 2 : Theme.radiusInput
                horizontalPadding: 24
                verticalPadding: 12
                autofocus: true
                text: dialog.closeLabel
                onClicked: dialog.closed()
            }
        }
    }
}
