pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ostrel.Core
import Ostrel.Design
import Ostrel.Playback

// The desktop and mobile controls: a scrim, the top row, the transport in the centre and the
// bottom bar with the scrubber, the time or live indicators and the buttons and menus.
Item {
    id: controls

    required property PlayerScreenModel screen
    readonly property var player: controls.screen.player
    readonly property bool live: controls.player ? controls.player.live : false
    readonly property bool buffering: controls.player ? controls.player.buffering : true
    readonly property bool compact: controls.height < 420
    readonly property bool fullScreen: controls.player ? controls.player.playerFullScreen : false
    readonly property bool behindLive: controls.live && controls.player && controls.player.behindLive

    function trackLabel(track) {
        return track.title.length > 0 ? track.title : track.language.length > 0 ? track.language : track.id
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.6) }
            GradientStop { position: 0.25; color: "transparent" }
            GradientStop { position: 0.65; color: "transparent" }
            GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.75) }
        }
    }

    // Top row: live exit and channels, or the title of on-demand media.
    Row {
        x: 24
        y: 24
        spacing: 10
        visible: controls.live
        PlayerIconButton {
            objectName: "player:overlay-live-exit"
            visible: controls.fullScreen
            size: 48
            glyph: "⤡"
            label: L10n.text("Exit fullscreen", "Quitter le plein écran")
            onClicked: controls.screen.leaveFullScreen()
        }
        BackButtonControl {
            objectName: "player:overlay-live-exit"
            visible: !controls.fullScreen && !controls.screen.embedded
            label: L10n.text("Back", "Retour")
            keyboardMode: false
            onClicked: controls.screen.close()
        }
        Rectangle {
            objectName: "player:overlay-live-channels"
            height: 48
            width: channelsRow.implicitWidth + 32
            radius: 24
            color: channelsHover.hovered ? Qt.rgba(1, 1, 1, 0.2) : Qt.rgba(0, 0, 0, 0.45)
            Accessible.role: Accessible.Button
            Accessible.name: L10n.text("Channels", "Chaînes")
            Row {
                id: channelsRow
                anchors.centerIn: parent
                spacing: 8
                Text { text: "☰"; color: "white"; font.pixelSize: 18 }
                Text { text: L10n.text("Channels", "Chaînes"); color: "white"; font.pixelSize: 16; font.bold: true }
            }
            HoverHandler { id: channelsHover }
            TapHandler { onTapped: controls.screen.openChannelPicker() }
        }
    }
    Row {
        x: 24
        y: 24
        spacing: 12
        visible: !controls.live
        Item {
            width: 44
            height: 44
            visible: !controls.screen.embedded
        }
        PlayerIconButton {
            objectName: "player:overlay-back"
            visible: controls.screen.embedded
            size: 48
            icon: "icon.close"
            label: L10n.text("Close", "Fermer")
            onClicked: controls.screen.close()
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                objectName: "player:headline-title"
                text: controls.screen.headlineTitle
                color: "white"
                font.pixelSize: 20
                font.bold: true
                elide: Text.ElideRight
                width: Math.min(implicitWidth, controls.width - 160)
            }
            Text {
                objectName: "player:headline-episode"
                visible: text.length > 0
                text: controls.screen.headlineEpisode
                color: Theme.white70
                font.pixelSize: 14
                elide: Text.ElideRight
                width: Math.min(implicitWidth, controls.width - 160)
            }
        }
    }

    // Transport.
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        y: (controls.height - height) / 2 - (controls.compact ? controls.height * 0.12 * 0.5 : 0)
        spacing: 28
        visible: !(controls.player && controls.player.errorShown)
        PlayerIconButton {
            objectName: "player:overlay-rewind"
            anchors.verticalCenter: parent.verticalCenter
            visible: !controls.live
            size: controls.compact ? 46 : 56
            glyph: "−10"
            label: L10n.text("Rewind 10 seconds", "Reculer de 10 secondes")
            onClicked: controls.screen.seekBy(-10)
        }
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: controls.compact ? 64 : 78
            height: width
            LoadingIndicator {
                objectName: "player:overlay-buffering-spinner"
                anchors.centerIn: parent
                visible: controls.live && controls.buffering
                loaderStyle: "mono"
                sizeClass: "xl"
            }
            PlayerIconButton {
                objectName: "player:overlay-play-pause"
                anchors.fill: parent
                visible: !(controls.live && controls.buffering)
                size: parent.width
                icon: controls.screen.playing ? "icon.pause" : "icon.play"
                label: controls.screen.playing ? "Pause" : L10n.text("Play", "Lecture")
                onClicked: controls.screen.togglePlay()
            }
        }
        PlayerIconButton {
            objectName: "player:overlay-forward"
            anchors.verticalCenter: parent.verticalCenter
            visible: !controls.live
            size: controls.compact ? 46 : 56
            glyph: "+10"
            label: L10n.text("Forward 10 seconds", "Avancer de 10 secondes")
            onClicked: controls.screen.seekBy(10)
        }
    }

    // Bottom bar.
    Column {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        spacing: 8

        LiveOsd {
            objectName: "player:overlay-live-banner"
            visible: controls.live && controls.screen.hasLiveOsd
            info: controls.screen.liveOsd
            compact: controls.compact
            screenWidth: controls.width
        }

        PlayerScrubber {
            objectName: "player:overlay-scrubber"
            width: parent.width
            visible: !controls.live
            screen: controls.screen
        }

        Item {
            width: parent.width
            height: 42

            Text {
                id: timeText
                objectName: "player:overlay-time"
                anchors.verticalCenter: parent.verticalCenter
                visible: !controls.live
                text: controls.screen.formatTime(controls.screen.position) + " / " + controls.screen.formatTime(controls.screen.duration)
                color: "white"
                font.pixelSize: 15
            }
            Rectangle {
                objectName: "player:overlay-back-to-live"
                anchors.verticalCenter: parent.verticalCenter
                visible: controls.behindLive
                height: 36
                width: backRow.implicitWidth + 24
                radius: 18
                color: Qt.rgba(0.85, 0.1, 0.15, 0.35)
                Accessible.role: Accessible.Button
                Accessible.name: L10n.text("Back to live", "Revenir au direct")
                Row {
                    id: backRow
                    anchors.centerIn: parent
                    spacing: 8
                    Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 8; height: 8; radius: 4; color: Theme.accentRed }
                    Text { text: L10n.text("Back to live", "Revenir au direct"); color: "white"; font.pixelSize: 14; font.bold: true }
                }
                TapHandler { onTapped: controls.screen.backToLive() }
            }
            Text {
                objectName: "player:overlay-live-label"
                anchors.verticalCenter: parent.verticalCenter
                visible: controls.live && !controls.behindLive && !controls.screen.hasLiveOsd
                text: "LIVE"
                color: "white"
                font.pixelSize: 14
                font.bold: true
            }

            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8

                PlayerIconButton {
                    objectName: "player:overlay-mute"
                    glyph: controls.screen.volume <= 0 ? "◁×" : "◁)"
                    label: controls.screen.volume <= 0 ? L10n.text("Unmute", "Réactiver le son") : L10n.text("Mute", "Couper le son")
                    onClicked: controls.screen.setVolume(controls.screen.volume <= 0 ? 100 : 0)
                }
                Slider {
                    objectName: "player:overlay-volume"
                    visible: !controls.compact
                    width: 112
                    anchors.verticalCenter: parent.verticalCenter
                    from: 0
                    to: 100
                    value: Math.max(0, Math.min(100, controls.screen.volume))
                    onMoved: controls.screen.setVolume(Math.round(value))
                }
                PlayerIconButton {
                    id: fitButton
                    objectName: "player:overlay-display-mode"
                    glyph: "▭"
                    label: L10n.text("Display mode", "Format d'image")
                    onClicked: fitMenu.popup()
                    Menu {
                        id: fitMenu
                        Repeater {
                            model: [L10n.text("Fit", "Ajusté"), "Zoom", L10n.text("Stretch", "Étiré")]
                            MenuItem {
                                required property string modelData
                                required property int index
                                text: modelData
                                checkable: true
                                checked: controls.screen.fitMode === index
                                onTriggered: controls.screen.setFitMode(index)
                            }
                        }
                    }
                }
                PlayerIconButton {
                    objectName: "player:overlay-subtitles"
                    visible: controls.screen.subtitleTracks.length > 0
                    glyph: "CC"
                    active: controls.screen.selectedSubtitle !== "no"
                    label: L10n.text("Subtitles", "Sous-titres")
                    onClicked: subtitleMenu.popup()
                    Menu {
                        id: subtitleMenu
                        MenuItem {
                            text: L10n.text("Off", "Désactivé")
                            checkable: true
                            checked: controls.screen.selectedSubtitle === "no"
                            onTriggered: controls.screen.chooseSubtitleTrack("no")
                        }
                        MenuSeparator {}
                        Repeater {
                            model: controls.screen.subtitleTracks
                            MenuItem {
                                required property var modelData
                                text: controls.trackLabel(modelData)
                                checkable: true
                                checked: controls.screen.selectedSubtitle === modelData.id
                                onTriggered: controls.screen.chooseSubtitleTrack(modelData.id)
                            }
                        }
                    }
                }
                PlayerIconButton {
                    objectName: "player:overlay-audio"
                    visible: controls.screen.audioTracks.length >= 2
                    glyph: "♪"
                    label: "Audio"
                    onClicked: audioMenu.popup()
                    Menu {
                        id: audioMenu
                        Repeater {
                            model: controls.screen.audioTracks
                            MenuItem {
                                required property var modelData
                                text: controls.trackLabel(modelData)
                                checkable: true
                                checked: controls.screen.selectedAudio === modelData.id
                                onTriggered: controls.screen.chooseAudioTrack(modelData.id)
                            }
                        }
                    }
                }
                PlayerIconButton {
                    objectName: "player:overlay-change-source"
                    visible: controls.screen.canChangeSource
                    icon: "icon.source"
                    label: L10n.text("Change source", "Changer de source")
                    onClicked: controls.screen.changeSource()
                }
                PlayerIconButton {
                    objectName: "player:overlay-fullscreen"
                    visible: controls.screen.fullScreenAllowed
                    glyph: controls.fullScreen ? "⤡" : "⤢"
                    label: controls.fullScreen ? L10n.text("Exit fullscreen", "Quitter le plein écran") : L10n.text("Fullscreen", "Plein écran")
                    onClicked: controls.screen.toggleFullScreen()
                }
            }
        }
    }
}
