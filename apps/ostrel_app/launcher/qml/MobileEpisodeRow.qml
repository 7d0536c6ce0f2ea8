// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// One episode of a phone's series page, tapped as a whole: its thumbnail dimmed under a check
// once watched or with its progress, its code, title and overview, and its options at the right.
FocusableTile {
    id: row
    property int episode: 0
    property string metaText
    // Joined to the code with " · " when given.
    property string extraMeta
    property string title
    property string still
    property string overview
    property bool watched: false
    property real progress: 0
    property string optionsLabel
    readonly property Item optionsControl: optionsControl
    // The options control asks, given itself to place the menu at.
    signal optionsRequested(Item control)
    radius: 10
    implicitHeight: Math.max(88, episodeText.implicitHeight + 16)
    scale: row.pressed ? 0.96 : 1
    Behavior on scale { NumberAnimation { duration: Motion.motionDuration(120); easing.type: Easing.OutCubic } }

    Item {
        width: row.width
        height: row.height
        Rectangle {
            id: thumbnail
            y: 8
            width: 128
            height: 72
            radius: 10
            clip: true
            color: Qt.rgba(1, 1, 1, 0.06)
            Image {
                objectName: "episode-still:" + row.episode
                anchors.fill: parent
                opacity: row.watched ? 0.45 : 1
                source: row.still
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
            }
            Icon {
                objectName: "episode-watched:" + row.episode
                visible: row.watched
                anchors.centerIn: parent
                width: 26
                height: 26
                name: "icon.check"
                color: "white"
            }
            Rectangle {
                visible: !row.watched && row.progress > 0
                anchors.bottom: parent.bottom
                width: parent.width * Math.min(1, row.progress)
                height: 3
                color: Theme.brandRed
            }
        }
        Column {
            id: episodeText
            x: thumbnail.width + 12
            y: 8
            width: row.width - thumbnail.width - 24 - 44
            spacing: 2
            Text {
                objectName: "episode-meta:" + row.episode
                textFormat: Text.PlainText
                text: row.metaText + (row.extraMeta.length > 0 ? " · " + row.extraMeta : "")
                color: Qt.rgba(1, 1, 1, 0.4)
                font.bold: true
                font.pixelSize: 13
                font.letterSpacing: 0.4
            }
            Text {
                objectName: "episode-title:" + row.episode
                textFormat: Text.PlainText
                width: parent.width
                text: row.title
                color: Theme.textPrimary
                font.weight: Font.DemiBold
                font.pixelSize: 15
                lineHeight: 1.25
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Text {
                textFormat: Text.PlainText
                visible: text.length > 0
                topPadding: 2
                width: parent.width
                text: row.overview
                color: Qt.rgba(1, 1, 1, 0.4)
                font.pixelSize: 13
                lineHeight: 1.35
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        DesignButton {
            id: optionsControl
            objectName: "episode-options:" + row.episode
            anchors.right: parent.right
            anchors.rightMargin: 8
            y: (row.height - height) / 2
            width: 44
            height: 44
            radius: height / 2
            kind: "tonal"
            fill: "transparent"
            foreground: Theme.white70
            iconSize: 22
            icon: "icon.more"
            text: ""
            Accessible.name: row.optionsLabel
            onClicked: row.optionsRequested(optionsControl)
        }
    }
}
