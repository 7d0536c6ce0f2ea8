// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Live

// One channel as a search result row: its logo, its name and its group and source. On TV a
// focusable tile of the page.
FocusableTile {
    id: tile

    property string channelId
    property string name
    property string subtitle
    property string logo

    objectName: "live:channel:" + channelId
    focusId: "live:channel:" + channelId
    region: "tv-page"
    radius: 10
    implicitHeight: Math.max(56, column.implicitHeight + 16)

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: Theme.white08
        opacity: !tile.tvSurface && press.pressed ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }
    TapHandler { id: press; enabled: !tile.tvSurface }
    ChannelLogo {
        id: channelLogo
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        logo: tile.logo
    }
    Column {
        id: column
        anchors.left: channelLogo.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: tile.name
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: Theme.textPrimary
            font.pixelSize: 15
            font.bold: true
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: tile.subtitle
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: Theme.white70
            font.pixelSize: 13
        }
    }
}
