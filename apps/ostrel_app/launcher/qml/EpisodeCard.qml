// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// One episode of a desktop series page: its still in a card frame (veiled under a check once
// watched, the play mark while active, the up-next badge, the progress of an unwatched one),
// then its code, title and overview. The options control shows while the card is active.
HeaderActionButton {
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

    semanticLabel: card.metaText + " · " + card.title
    hasSecondaryAction: true
    onSecondaryAction: card.optionsRequested(optionsControl)

    CardFrame {
        id: stillFrame
        width: 320
        height: 180
        states: card.cardStates
        activeScale: 1.04
        ArtworkImage {
            objectName: "episode-still:" + card.episode
            anchors.fill: parent
            source: card.still
            fit: "cover"
            radius: 12
            fadeDuration: 120
            placeholder: stillPlaceholder
            error: stillPlaceholder
        }
        Rectangle {
            objectName: "episode-watched:" + card.episode
            anchors.fill: parent
            visible: card.watched
            radius: 12
            color: Qt.rgba(Theme.backdrop.r, Theme.backdrop.g, Theme.backdrop.b, 0.6)
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: "black"
            opacity: card.active ? 0.25 : 0
            Behavior on opacity { NumberAnimation { duration: Motion.motionDuration(180) } }
        }
        Rectangle {
            objectName: "episode-play:" + card.episode
            anchors.centerIn: parent
            visible: card.active
            width: 50
            height: 50
            radius: 25
            color: Qt.rgba(1, 1, 1, 0.92)
            Icon {
                anchors.centerIn: parent
                width: 32
                height: 32
                name: "icon.play"
                color: Theme.backdrop
            }
        }
        Icon {
            objectName: "episode-check:" + card.episode
            anchors.centerIn: parent
            visible: card.watched && !card.active
            width: 34
            height: 34
            name: "icon.check"
            color: "white"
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
        ProgressBarThin {
            objectName: "episode-progress:" + card.episode
            visible: !card.watched && card.progress > 0
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 3
            value: card.progress
        }
    }
    // Options: at the card's top right while it is active.
    ToggleActionButton {
        id: optionsControl
        key: "episode-options:" + card.episode
        visible: card.active || optionsControl.focused
        x: stillFrame.width - width - 8
        y: 8
        size: 34
        icon: "icon.chevron-down"
        label: card.optionsLabel
        onClicked: card.optionsRequested(optionsControl)
    }

    Column {
        id: episodeText
        y: stillFrame.height + 10
        width: stillFrame.width
        Text {
            objectName: "episode-meta:" + card.episode
            width: parent.width
            textFormat: Text.PlainText
            text: card.metaText
            color: Theme.white40
            font.family: Theme.label3.font.family
            font.pixelSize: 13
            font.weight: Font.Bold
            font.letterSpacing: 0.4
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        Item { width: 1; height: 3 }
        Text {
            objectName: "episode-title:" + card.episode
            textFormat: Text.PlainText
            width: parent.width
            text: card.title
            color: card.active ? "#FFFFFFFF" : Qt.rgba(1, 1, 1, 0.96)
            font.family: Theme.label2.font.family
            font.weight: Font.DemiBold
            font.pixelSize: 15
            lineHeight: 1.3
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        Item { width: 1; height: 4; visible: card.overview.length > 0 }
        Text {
            textFormat: Text.PlainText
            visible: text.length > 0
            width: parent.width
            text: card.overview
            color: Theme.white40
            font.pixelSize: 13
            lineHeight: 1.4
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }

    Component {
        id: stillPlaceholder
        ImagePlaceholder {}
    }
}
