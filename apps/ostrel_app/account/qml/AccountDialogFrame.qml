// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The modal layer of the account dialogs: the scrim and the dialog body in the TV overlay's
// focus scope. Escape, Back or a tap outside dismiss it (not confirmed) unless it is locked
// while its request runs.
FocusScope {
    id: frame

    property bool open: false
    property bool locked: false
    property string title
    property string message
    property real dialogWidth: 440
    default property alias content: body.actions

    signal dismissed()

    anchors.fill: parent
    visible: frame.open
    enabled: frame.open
    focus: frame.open
    z: 100

    // On a phone the scrim covers the bottom navigation too.
    PhoneModalLift {
        modal: frame
        keys: frame
        shown: frame.open
    }

    Keys.onEscapePressed: (event) => { event.accepted = true; if (!frame.locked) frame.dismissed() }
    Keys.onBackPressed: (event) => { event.accepted = true; if (!frame.locked) frame.dismissed() }

    Rectangle {
        anchors.fill: parent
        color: Theme.scrim
        MouseArea { anchors.fill: parent; onClicked: if (!frame.locked) frame.dismissed() }
    }
    TvOverlayScope {
        anchors.fill: parent
        focus: true
        ConfirmDialogContent {
            id: body
            anchors.centerIn: parent
            width: Math.min(frame.dialogWidth, frame.width - 48)
            maxContentWidth: Math.max(420, frame.dialogWidth - 48)
            title: frame.title
            message: frame.message
            MouseArea { anchors.fill: parent; z: -1 }
        }
    }
}
