// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Live

// A channel of the channel picker: its logo tile, its name, and the programme on air with its
// progress; off TV the next programme and the "My channels" star too. The channel playing is
// marked in the accent colour.
FocusableTile {
    id: row
    required property int index
    required property string channelId
    required property string name
    required property string logo
    required property string initials
    required property int colourIndex
    required property bool current
    required property bool favourite
    required property string programme
    required property real progress
    required property string next
    property bool tv: false
    signal favouriteToggled()

    objectName: "player:live-channel-picker:channel:" + row.channelId
    focusId: row.objectName
    region: "tv-overlay"

    Rectangle {
        anchors.fill: parent
        anchors.margins: 2
        radius: 8
        color: row.current ? Qt.rgba(0.8, 0.1, 0.1, 0.25)
               : row.ListView.isCurrentItem ? Theme.white10 : "transparent"
    }
    Row {
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        ChannelLogoTile {
            size: 38
            logo: row.logo
            initials: row.initials
            colourIndex: row.colourIndex
            anchors.verticalCenter: parent.verticalCenter
        }
        Column {
            width: row.width - 38 - 12 - 20 - (row.tv ? 0 : 40)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: row.name
                elide: Text.ElideRight
                color: row.current ? Theme.brandRed : Theme.textPrimary
                font.bold: row.current
                font.pixelSize: 16
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                visible: row.programme.length > 0
                text: row.programme
                elide: Text.ElideRight
                color: Theme.white70
                font.pixelSize: 13
            }
            ProgressBarThin {
                width: parent.width
                visible: row.programme.length > 0
                value: row.progress
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                visible: row.next.length > 0
                text: row.next
                elide: Text.ElideRight
                color: Theme.white40
                font.pixelSize: 12
            }
        }
        Icon {
            visible: !row.tv
            objectName: "live:picker-favourite:" + row.channelId
            name: "icon.favorite"
            width: 20
            height: 20
            color: row.favourite ? Theme.brandRed : Theme.white40
            anchors.verticalCenter: parent.verticalCenter
            TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: row.favouriteToggled() }
        }
    }
}
