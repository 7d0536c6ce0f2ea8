// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// Why a playback did not start: the error's title (another device playing, or "Playback
// unavailable") over its text, and the filled Close button, which takes the keys.
Column {
    id: view

    required property string title
    required property string message
    property string closeLabel: L10n.text("Close", "Fermer")
    signal closeRequested()

    function takeFocus() { close.forceActiveFocus() }

    spacing: 12

    Text {
        objectName: "playback:failure-title"
        textFormat: Text.PlainText
        width: view.width
        text: view.title
        font: Theme.title1.font
        color: Theme.textPrimary
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
    }
    Text {
        objectName: "playback:failure-message"
        textFormat: Text.PlainText
        visible: text.length > 0
        width: view.width
        text: view.message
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
        text: view.closeLabel
        focusId: "playback:failure-close"
        onClicked: view.closeRequested()
    }
}
