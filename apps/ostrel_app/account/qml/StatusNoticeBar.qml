// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import QtQuick.Window
import Ostrel.Design

// A short notice at the foot of the window, gone after 4 s; a new one replaces it. It keeps
// its margins from the window's edges: on TV the safe inset, on a phone 12 above the bottom
// navigation, so it is laid over the window rather than inside the page that shows it.
Rectangle {
    id: bar

    property string text
    // Where the notice was declared: the screen whose shell's room it keeps.
    property Item screen: null
    property var margins: ({ left: 12, top: 0, right: 12, bottom: 12 })

    function show(text) {
        if (!bar.screen)
            bar.screen = bar.parent
        const content = bar.Window.contentItem
        if (content && bar.parent !== content)
            bar.parent = content
        bar.margins = PageInsets.statusNoticeMargin(bar.screen)
        bar.text = text
        timer.restart()
    }

    visible: bar.text.length > 0
    x: parent ? bar.margins.left + (parent.width - bar.margins.left - bar.margins.right - width) / 2 : 0
    y: parent ? parent.height - bar.margins.bottom - height : 0
    width: Math.min(label.implicitWidth + 40, (parent ? parent.width : 400) - bar.margins.left - bar.margins.right)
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
