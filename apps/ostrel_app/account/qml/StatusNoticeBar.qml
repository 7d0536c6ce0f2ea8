// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A short notice at the foot of a screen, gone after 4 s; a new one replaces it.
Rectangle {
    id: bar

    property string text

    function show(text) {
        bar.text = text
        timer.restart()
    }

    visible: bar.text.length > 0
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.bottomMargin: 32
    width: Math.min(label.implicitWidth + 40, (parent ? parent.width : 400) - 48)
    height: label.implicitHeight + 24
    radius: 14
    color: Theme.noticeBackground
    border.color: Theme.white10
    z: 200

    Timer {
        id: timer
        interval: 4000
        onTriggered: bar.text = ""
    }
    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        width: parent.width - 40
        text: bar.text
        font: Theme.body2.font
        color: Theme.textPrimary
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }
}
