// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Live

// One channel as a compact card: its logo, its name, the programme on air with its progress
// and the next one. On TV a focusable tile; elsewhere a tap plays and a long press or a
// secondary click runs the secondary action.
FocusableTile {
    id: card

    property string channelId
    property string name
    property string logo
    property bool favourite: false
    // The programme on air (empty without one), its progress 0..1 and the "Next:" line.
    property string programme
    property real progress: 0
    property string next
    property bool firstCard: false
    property bool hovered: false

    signal secondary()

    objectName: "live:discovery:" + channelId
    focusId: "live:discovery:" + channelId
    region: "tv-page"
    isEntryPoint: card.tvSurface && card.firstCard
    entryPriority: card.firstCard ? 70 : 0
    autofocus: card.tvSurface && card.firstCard
    width: 128
    height: 168
    radius: 12
    scale: !card.tvSurface && card.hovered ? 1.05 : 1.0
    Behavior on scale { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
    onLongPressed: card.secondary()

    HoverHandler {
        enabled: !card.tvSurface
        cursorShape: Qt.PointingHandCursor
        onHoveredChanged: card.hovered = hovered
    }
    TapHandler {
        enabled: !card.tvSurface
        acceptedButtons: Qt.RightButton
        onTapped: card.secondary()
    }

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Theme.white08
        clip: true

        Item {
            id: upper
            width: parent.width
            height: parent.height - lower.height - 12
            ChannelLogoLarge {
                anchors.centerIn: parent
                logo: card.logo
            }
            Rectangle {
                objectName: "live:discovery-favourite:" + card.channelId
                visible: card.favourite
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 6
                width: 22
                height: 22
                radius: 11
                color: Qt.rgba(0, 0, 0, 0.6)
                Icon {
                    anchors.centerIn: parent
                    name: "icon.favorite"
                    width: 14
                    height: 14
                    color: Theme.brandRed
                }
            }
        }
        Column {
            id: lower
            x: 10
            width: parent.width - 20
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 10
            spacing: 4
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: card.name
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
                color: Theme.textPrimary
                font.pixelSize: 13
                font.bold: true
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                visible: card.programme.length > 0
                text: card.programme
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.white70
                font.pixelSize: 12
            }
            // Where the progress goes; an empty bar while the guide has nothing.
            Item {
                width: parent.width
                height: 3
                Rectangle {
                    anchors.fill: parent
                    radius: 1.5
                    color: Theme.white10
                    visible: card.programme.length === 0
                }
                ProgressBarThin {
                    anchors.fill: parent
                    visible: card.programme.length > 0
                    value: card.progress
                }
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                visible: card.next.length > 0
                text: card.next
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.white40
                font.pixelSize: 11
            }
        }
    }
}
