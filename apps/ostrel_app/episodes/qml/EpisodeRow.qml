// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// One episode of a season list: its still (with how far it was watched), its number and name,
// and whether it plays now or was watched. A tap asks for it.
Rectangle {
    id: row

    // {season, episode, name, still, progress (below 0: none), playing, watched}
    required property var episode
    readonly property bool current: row.episode.playing === true
    // Lit by the list that walks its rows with the keys.
    property bool lit: false

    signal tap()

    objectName: "episode-panel:episode:" + row.episode.season + ":" + row.episode.episode
    height: 72
    radius: 12
    color: row.lit ? Theme.white10 : "transparent"
    border.color: row.current ? Theme.white40 : "transparent"

    Rectangle {
        id: still
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 96
        height: 54
        radius: 6
        color: Theme.white08
        clip: true
        Image {
            anchors.fill: parent
            source: row.episode.still
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
        }
        Rectangle {
            visible: row.episode.progress >= 0
            anchors.bottom: parent.bottom
            height: 3
            width: parent.width * Math.max(0, row.episode.progress)
            color: Theme.brandRed
        }
    }
    Column {
        anchors.left: still.right
        anchors.leftMargin: 14
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: "E" + row.episode.episode + (row.episode.name.length > 0 ? " · " + row.episode.name : "")
            color: "white"
            font.pixelSize: Theme.body1.font.pixelSize
            elide: Text.ElideRight
        }
        Text {
            textFormat: Text.PlainText
            visible: row.current || row.episode.watched
            text: row.current ? L10n.text("Now playing", "En cours de lecture") : L10n.text("Watched", "Vu")
            color: row.current ? Theme.brandRed : Theme.white40
            font.pixelSize: Theme.body3.font.pixelSize
        }
    }
    TapHandler { onTapped: row.tap() }
}
