// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Playback

// The player for one request over the whole of its area. `request` is a PlaybackRequest, or a
// map {url, title, live}; it is read once.
FocusScope {
    id: player

    property var request: null
    property bool embedded: false
    property string surface
    readonly property PlayerScreenModel screen: PlayerScreenModel {
        request: player.request
        embedded: player.embedded
        surface: player.surface
        host: player
        onCloseRequested: player.closeRequested()
        onPlaybackPlaying: player.playing()
    }
    signal closeRequested()
    signal playing()

    PlayerView {
        objectName: "player:view"
        anchors.fill: parent
        focus: true
        screen: player.screen
    }
}
