// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// One episode of a TV series page, 300 wide: its still with the watched veil or the progress,
// then its code and runtime, title and overview. OK plays it; a held OK asks for its options.
FocusableTile {
    id: card
    property int episode: 0
    property string metaText
    property string title
    property string still
    property string overview
    property bool watched: false
    property real progress: 0
    property bool upNext: false
    property string upNextText
    // The row's first card is the page's way into its episodes.
    property bool firstInRow: false
    focusScale: 1.08
    radius: 12
    width: 300
    height: 300
    isEntryPoint: card.firstInRow
    entryPriority: card.firstInRow ? 40 : 0

    Rectangle {
        width: card.width
        height: card.height
        radius: 12
        color: Theme.white04
        border.color: card.upNext ? Theme.brandRed : Theme.white10
        Rectangle {
            id: stillFrame
            width: card.width
            height: 169
            radius: 12
            clip: true
            color: Qt.rgba(1, 1, 1, 0.06)
            Image {
                objectName: "episode-still:" + card.episode
                anchors.fill: parent
                source: card.still
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
            }
            Rectangle {
                objectName: "episode-watched:" + card.episode
                anchors.fill: parent
                visible: card.watched
                color: Qt.rgba(Theme.backdrop.r, Theme.backdrop.g, Theme.backdrop.b, 0.55)
                Icon {
                    anchors.centerIn: parent
                    width: 34
                    height: 34
                    name: "icon.check"
                    color: "white"
                }
            }
            Rectangle {
                visible: !card.watched && card.progress > 0
                anchors.bottom: parent.bottom
                width: parent.width * Math.min(1, card.progress)
                height: 3
                color: Theme.brandRed
            }
        }
        Column {
            x: 12
            y: stillFrame.height + 8
            width: card.width - 24
            spacing: 4
            Text {
                objectName: "episode-meta:" + card.episode
                textFormat: Text.PlainText
                text: card.metaText + (card.upNext ? "  ·  " + card.upNextText : "")
                color: Qt.rgba(1, 1, 1, 0.4)
                font.bold: true
                font.pixelSize: 13
            }
            Text {
                objectName: "episode-title:" + card.episode
                textFormat: Text.PlainText
                width: parent.width
                text: card.title
                color: Theme.textPrimary
                font.weight: Font.DemiBold
                font.pixelSize: 15
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                textFormat: Text.PlainText
                visible: text.length > 0
                width: parent.width
                text: card.overview
                color: Qt.rgba(1, 1, 1, 0.4)
                font.pixelSize: 13
                lineHeight: 1.35
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }
}
