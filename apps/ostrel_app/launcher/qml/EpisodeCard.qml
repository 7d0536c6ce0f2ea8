// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// One episode of a desktop series page: its still with the watched mark, the up-next badge and
// the progress, then its code, title and overview; the options control shows while the card is
// active.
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
    property string optionsLabel
    readonly property Item optionsControl: optionsControl
    // The options control asks, given itself to place the menu at.
    signal optionsRequested(Item control)

    HoverHandler { id: cardHover }
    Rectangle {
        width: card.width
        height: card.height
        radius: 12
        color: Theme.white04
        border.color: card.upNext ? Theme.brandRed : Theme.white10
        Rectangle {
            id: stillFrame
            width: card.width
            height: 180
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
            // The up-next card says so on its picture.
            Rectangle {
                objectName: "episode-upnext:" + card.episode
                visible: card.upNext
                x: 10
                y: 10
                width: upNextText.implicitWidth + 20
                height: upNextText.implicitHeight + 8
                radius: height / 2
                color: Theme.brandRed
                Text {
                    id: upNextText
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: card.upNextText
                    color: "white"
                    font.family: Theme.label1.font.family
                    font.pixelSize: 12
                    font.weight: Font.ExtraBold
                    font.letterSpacing: 0.4
                }
            }
            Rectangle {
                visible: card.progress > 0
                anchors.bottom: parent.bottom
                width: parent.width * Math.max(0, card.progress)
                height: 3
                color: Theme.brandRed
            }
        }
        Column {
            id: episodeText
            x: 12
            y: stillFrame.height + 10
            width: card.width - 24
            spacing: 4
            Text {
                objectName: "episode-meta:" + card.episode
                textFormat: Text.PlainText
                text: card.metaText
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
                maximumLineCount: 1
                elide: Text.ElideRight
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
        // Options: at the card's top right while it is active.
        DesignButton {
            id: optionsControl
            objectName: "episode-options:" + card.episode
            visible: cardHover.hovered || card.focused
            anchors.right: parent.right
            anchors.rightMargin: 8
            y: 8
            width: 34
            height: 34
            radius: height / 2
            kind: "tonal"
            fill: Qt.rgba(1, 1, 1, 0.14)
            foreground: Theme.textPrimary
            iconSize: 18
            icon: "icon.chevron-down"
            text: ""
            Accessible.name: card.optionsLabel
            onClicked: card.optionsRequested(optionsControl)
        }
    }
}
