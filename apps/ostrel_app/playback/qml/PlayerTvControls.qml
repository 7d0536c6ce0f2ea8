// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Playback

// The TV controls while they show: back and headline at the top, the transport in the centre,
// the live display and the control bar (seek bar, time, track menus, live and episode buttons)
// at the bottom; arrows move the focus between them.
Item {
    id: tv

    required property PlayerScreenModel screen
    readonly property var player: tv.screen.player
    readonly property bool live: tv.player ? tv.player.live : false

    // The keys come in at the transport's play/pause.
    function takeFocus() { playPause.requestFocus() }

    function trackLabel(track) {
        return track.title.length > 0 ? track.title : track.language.length > 0 ? track.language : track.id
    }

    Item {
        anchors.fill: parent

        BackButtonControl {
            objectName: "player:back"
            region: "tv-player-controls"
            focusId: "player:back"
            x: 48
            y: 40
            label: L10n.text("Back", "Retour")
            onClicked: tv.screen.close()
        }
        Column {
            x: 110
            y: 40
            visible: !tv.live
            spacing: 4
            Text {
                textFormat: Text.PlainText
                objectName: "player:headline-title"
                text: tv.screen.headlineTitle
                color: "white"
                font.pixelSize: 28
                font.bold: true
                elide: Text.ElideRight
                width: Math.min(implicitWidth, tv.width - 200)
            }
            Text {
                textFormat: Text.PlainText
                objectName: "player:headline-episode"
                visible: text.length > 0
                text: tv.screen.headlineEpisode
                color: Theme.white70
                font.pixelSize: 18
                elide: Text.ElideRight
                width: Math.min(implicitWidth, tv.width - 200)
            }
        }

        // Transport.
        Row {
            anchors.centerIn: parent
            spacing: 36
            PlayerTvButton {
                objectName: "player:rewind"
                focusId: "player:rewind"
                anchors.verticalCenter: parent.verticalCenter
                visible: !tv.live
                diameter: 52
                glyph: "−10"
                label: L10n.text("Rewind 10 seconds", "Reculer de 10 secondes")
                onTriggered: tv.screen.seekBy(-10)
            }
            PlayerTvButton {
                id: playPause
                objectName: "player:play-pause"
                focusId: "player:play-pause"
                anchors.verticalCenter: parent.verticalCenter
                diameter: 84
                autofocus: true
                icon: tv.screen.playing ? "icon.pause" : "icon.play"
                label: tv.screen.playing ? "Pause" : L10n.text("Play", "Lecture")
                onTriggered: tv.screen.togglePlay()
            }
            PlayerTvButton {
                objectName: "player:forward"
                focusId: "player:forward"
                anchors.verticalCenter: parent.verticalCenter
                visible: !tv.live
                diameter: 52
                glyph: "+10"
                label: L10n.text("Forward 10 seconds", "Avancer de 10 secondes")
                onTriggered: tv.screen.seekBy(10)
            }
        }

        Column {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 48
            spacing: 14

            LiveOsd {
                visible: tv.live && tv.screen.hasLiveOsd
                info: tv.screen.liveOsd
                screenWidth: tv.width
            }

            // The seek bar: Left and Right seek while it has the focus.
            FocusableTile {
                id: seekBar
                objectName: "player:seek-bar"
                focusId: "player:seek-bar"
                region: "tv-player-controls"
                visible: !tv.live
                width: parent.width
                height: 24
                Keys.onPressed: function(event) {
                    if (event.key === Qt.Key_Left || event.key === Qt.Key_Right) {
                        tv.screen.seekBy(event.key === Qt.Key_Left ? -10 : 10)
                        event.accepted = true
                    }
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: seekBar.focused ? 8 : 5
                    radius: height / 2
                    color: Qt.rgba(1, 1, 1, 0.25)
                    Rectangle {
                        height: parent.height
                        radius: parent.radius
                        color: Theme.accentRed
                        width: parent.width * (tv.screen.duration > 0.001
                            ? Math.max(0, Math.min(1, Math.min(tv.screen.position, tv.screen.duration) / tv.screen.duration)) : 0)
                    }
                }
            }

            Item {
                width: parent.width
                height: 42
                Text {
                    textFormat: Text.PlainText
                    objectName: "player:time"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !tv.live
                    text: tv.screen.formatTime(tv.screen.position) + " / " + tv.screen.formatTime(tv.screen.duration)
                    color: "white"
                    font.pixelSize: 20
                }
                Row {
                    anchors.right: parent.right
                    spacing: 14
                    PlayerTvButton {
                        id: subtitlesButton
                        objectName: "player:subtitles"
                        focusId: "player:subtitles"
                        visible: tv.screen.subtitleTracks.length > 0
                        glyph: "CC"
                        crossedOut: tv.screen.selectedSubtitle === "no"
                        highlighted: tv.screen.selectedSubtitle !== "no"
                        label: L10n.text("Subtitles", "Sous-titres")
                        onTriggered: subtitleMenu.popup(subtitlesButton, subtitlesButton.width - subtitleMenu.width, -subtitleMenu.height - 8)
                        PlayerTrackMenu {
                            id: subtitleMenu
                            objectName: "player:subtitle-menu"
                            entries: tv.screen.tracksRevision >= 0 ? tv.screen.subtitleMenuEntries(L10n.text("Off", "Désactivé")) : []
                            onChosen: function(id) { tv.screen.chooseSubtitleTrack(id) }
                        }
                    }
                    PlayerTvButton {
                        id: audioButton
                        objectName: "player:audio-track"
                        focusId: "player:audio-track"
                        visible: tv.screen.audioTracks.length >= 2
                        glyph: "♪"
                        highlighted: tv.screen.audioChosen
                        label: "Audio"
                        onTriggered: audioMenu.popup(audioButton, audioButton.width - audioMenu.width, -audioMenu.height - 8)
                        PlayerTrackMenu {
                            id: audioMenu
                            objectName: "player:audio-menu"
                            entries: tv.screen.tracksRevision >= 0 ? tv.screen.audioMenuEntries() : []
                            onChosen: function(id) { tv.screen.chooseAudioTrack(id) }
                        }
                    }
                    PlayerTvButton {
                        objectName: "player:live-channels"
                        focusId: "player:live-channels"
                        visible: tv.live
                        glyph: "☰"
                        label: L10n.text("Channels", "Chaînes")
                        onTriggered: tv.screen.openChannelPicker()
                    }
                    PlayerTvButton {
                        objectName: "player:switch-source"
                        focusId: "player:switch-source"
                        visible: tv.screen.canChangeSource
                        icon: "icon.source"
                        label: L10n.text("Change source", "Changer de source")
                        onTriggered: tv.screen.changeSource()
                    }
                    // The three episode buttons stand together.
                    Row {
                        visible: tv.screen.episode
                        spacing: 14
                        readonly property bool busy: tv.screen.upNext !== null && tv.screen.upNext.busy
                        PlayerTvButton {
                            objectName: "player:prev-episode"
                            focusId: "player:prev-episode"
                            glyph: "|◀"
                            label: L10n.text("Previous episode", "Épisode précédent")
                            actionable: !parent.busy
                            busy: parent.busy
                            onTriggered: tv.screen.previousEpisode()
                        }
                        PlayerTvButton {
                            objectName: "player:next-episode"
                            focusId: "player:next-episode"
                            glyph: "▶|"
                            label: L10n.text("Next episode", "Épisode suivant")
                            actionable: !parent.busy
                            busy: parent.busy
                            onTriggered: tv.screen.nextEpisode()
                        }
                        PlayerTvButton {
                            objectName: "player:episode-picker"
                            focusId: "player:episode-picker"
                            glyph: "≡"
                            label: L10n.text("Episodes", "Épisodes")
                            actionable: !parent.busy
                            onTriggered: tv.screen.pickEpisode()
                        }
                    }
                }
            }
        }
    }
}
