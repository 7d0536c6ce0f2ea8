// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// One episode of a series page: its still with the watched mark, the up-next badge and the
// progress, then its code, title and overview. On desktop the options control shows while the
// card is active; a phone lays it out as a row with the control always at its right.
FocusableTile {
    id: card
    property string surface: "desktop"
    readonly property bool tv: card.surface === "tv"
    readonly property bool mobile: card.surface === "mobile"
    readonly property bool desktop: !card.tv && !card.mobile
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
    // A phone's row grows with a title on two lines.
    readonly property real textHeight: episodeText.implicitHeight

    HoverHandler { id: cardHover }
    Rectangle {
        width: card.width
        height: card.height
        radius: 12
        color: card.mobile ? "transparent" : Theme.white04
        border.color: card.mobile ? "transparent" : card.upNext ? Theme.brandRed : Theme.white10
        Rectangle {
            id: stillFrame
            x: 0
            y: card.mobile ? 8 : 0
            width: card.mobile ? 128 : card.width
            height: card.mobile ? 72 : card.tv ? 169 : 180
            radius: card.mobile ? 10 : 12
            clip: true
            color: Qt.rgba(1, 1, 1, 0.06)
            Image {
                objectName: "episode-still:" + card.episode
                anchors.fill: parent
                // A phone dims a watched episode's still under its check.
                opacity: card.mobile && card.watched ? 0.45 : 1
                source: card.still
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
            }
            Rectangle {
                objectName: "episode-watched:" + card.episode
                anchors.fill: parent
                visible: card.watched
                color: card.mobile ? "transparent" : Qt.rgba(Theme.backdrop.r, Theme.backdrop.g, Theme.backdrop.b, 0.55)
                Icon {
                    anchors.centerIn: parent
                    width: card.mobile ? 26 : 34
                    height: card.mobile ? 26 : 34
                    name: "icon.check"
                    color: "white"
                }
            }
            // On desktop the up-next card says so on its picture.
            Rectangle {
                objectName: "episode-upnext:" + card.episode
                visible: card.desktop && card.upNext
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
            x: card.mobile ? stillFrame.width + 12 : 12
            y: card.mobile ? 8 : stillFrame.height + 10
            width: card.mobile ? card.width - stillFrame.width - 24 - 44 : card.width - 24
            spacing: 4
            Text {
                objectName: "episode-meta:" + card.episode
                textFormat: Text.PlainText
                text: card.metaText + (card.upNext && !card.desktop
                                             ? "  ·  " + card.upNextText : "")
                color: Qt.rgba(1, 1, 1, 0.4)
                font.bold: true
                font.pixelSize: 13
                font.letterSpacing: card.mobile ? 0.4 : 0
            }
            Text {
                objectName: "episode-title:" + card.episode
                textFormat: Text.PlainText
                width: parent.width
                text: card.title
                color: Theme.textPrimary
                font.weight: Font.DemiBold
                font.pixelSize: 15
                // Two lines on a phone, one on the wider cards.
                lineHeight: card.mobile ? 1.25 : 1
                wrapMode: card.mobile ? Text.WordWrap : Text.NoWrap
                maximumLineCount: card.mobile ? 2 : 1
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
        // Options: at the card's top right while it is active on desktop,
        // always at the row's right on a phone; held OK on TV.
        DesignButton {
            id: optionsControl
            objectName: "episode-options:" + card.episode
            visible: !card.tv && (card.mobile || cardHover.hovered || card.focused)
            anchors.right: parent.right
            anchors.rightMargin: 8
            y: card.mobile ? (card.height - height) / 2 : 8
            width: card.mobile ? 44 : 34
            height: card.mobile ? 44 : 34
            radius: height / 2
            kind: "tonal"
            fill: card.mobile ? "transparent" : Qt.rgba(1, 1, 1, 0.14)
            foreground: card.mobile ? Theme.white70 : Theme.textPrimary
            iconSize: card.mobile ? 22 : 18
            icon: card.mobile ? "icon.more" : "icon.chevron-down"
            text: ""
            Accessible.name: card.optionsLabel
            onClicked: card.optionsRequested(optionsControl)
        }
    }
}
