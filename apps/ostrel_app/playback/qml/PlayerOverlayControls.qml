// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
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
    // A button's menu, made at its first opening, above the button at its right edge.
    function openMenu(button, component) {
        if (!button.menu)
            button.menu = component.createObject(button) as PlayerTrackMenu
        const menu = button.menu
        menu.popup(button, button.width - menu.width, -menu.height - 8)
    }
    readonly property bool episodeBusy: controls.screen.upNext !== null && controls.screen.upNext.busy

    // The bar's top to the bottom of the controls, for placing the up-next card above it:
    // reported after each layout, once per frame at most.
    function reportBarHeight() {
        if (controls.height > 0 && bar.height > 0)
            controls.screen.controlsBarHeight = Math.max(0, controls.height - bar.y)
    }
    onHeightChanged: controls.reportBarHeight()
    Component.onCompleted: controls.reportBarHeight()

    // The window's own buttons sit at its top left (up to x 120, y 48) unless it fills the screen:
    // a player lying there moves its top row clear of them. Looked at again as the controls
    // show, after any layout change.
    property real windowButtonsRoom: 0
    function placeClearOfWindowButtons() {
        let room = 0
        if (controls.Window.visibility !== Window.FullScreen && controls.width > 0) {
            const at = controls.mapToItem(null, 0, 0)
            room = at.y < 48 && at.x < 120 ? Math.max(0, 104 - at.x) : 0
        }
        controls.windowButtonsRoom = room
    }
    onWidthChanged: controls.placeClearOfWindowButtons()
    Window.onVisibilityChanged: controls.placeClearOfWindowButtons()
    Connections {
        target: controls.player
        function onControlsVisibleChanged() { if (controls.player.controlsVisible) controls.placeClearOfWindowButtons() }
    }

    // The pointer resting on the top row, the transport or the bottom bar keeps the controls.
    readonly property bool pointerOnControls: topHover.hovered || liveTopHover.hovered || transportHover.hovered
                                              || barHover.hovered
    onPointerOnControlsChanged: controls.screen.setPointerOnControls(controls.pointerOnControls)
    Component.onDestruction: controls.screen.setPointerOnControls(false)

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
        id: liveTopRow
        x: 24 + controls.windowButtonsRoom
        y: 24
        spacing: 10
        visible: controls.live
        HoverHandler { id: liveTopHover }
        readonly property real end: visible ? x + width : 0
        onEndChanged: controls.screen.controlsTopRowEnd = end
        Component.onCompleted: controls.screen.controlsTopRowEnd = end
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
                Text { textFormat: Text.PlainText; text: "☰"; color: "white"; font.pixelSize: 18 }
                Text { textFormat: Text.PlainText; text: L10n.text("Channels", "Chaînes"); color: "white"; font.pixelSize: 16; font.bold: true }
            }
            HoverHandler { id: channelsHover }
            TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: controls.screen.openChannelPicker() }
        }
    }
    Row {
        x: 24 + controls.windowButtonsRoom
        y: 24
        spacing: 12
        visible: !controls.live
        HoverHandler { id: topHover }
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
            id: headline
            // The room right of Back up to the screen's edge, less its margin.
            readonly property real room: controls.width - (24 + controls.windowButtonsRoom)
                                         - (controls.screen.embedded ? 48 : 44) - 12 - 24
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                textFormat: Text.PlainText
                objectName: "player:headline-title"
                text: controls.screen.headlineTitle
                color: "white"
                font.pixelSize: 20
                font.bold: true
                elide: Text.ElideRight
                width: Math.min(implicitWidth, headline.room)
            }
            Text {
                textFormat: Text.PlainText
                objectName: "player:headline-episode"
                visible: text.length > 0
                text: controls.screen.headlineEpisode
                color: Theme.white70
                font.pixelSize: 14
                elide: Text.ElideRight
                width: Math.min(implicitWidth, headline.room)
            }
        }
    }

    // Transport.
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        y: (controls.height - height) / 2 - (controls.compact ? controls.height * 0.12 * 0.5 : 0)
        spacing: 28
        visible: !(controls.player && controls.player.errorShown)
        HoverHandler { id: transportHover }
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
        onYChanged: controls.reportBarHeight()
        HoverHandler { id: barHover }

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

            Item {
                id: lead
                anchors.verticalCenter: parent.verticalCenter
                width: timeText.visible ? timeText.implicitWidth : backToLive.visible ? backToLive.width
                       : liveLabel.visible ? liveLabel.implicitWidth : 0
                height: parent.height
                Text {
                    id: timeText
                    textFormat: Text.PlainText
                    objectName: "player:overlay-time"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !controls.live
                    text: controls.screen.formatTime(controls.screen.position) + " / " + controls.screen.formatTime(controls.screen.duration)
                    color: "white"
                    font.pixelSize: 15
                }
                Rectangle {
                    id: backToLive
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
                        Text { textFormat: Text.PlainText; text: L10n.text("Back to live", "Revenir au direct"); color: "white"; font.pixelSize: 14; font.bold: true }
                    }
                    TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: controls.screen.backToLive() }
                }
                Text {
                    id: liveLabel
                    textFormat: Text.PlainText
                    objectName: "player:overlay-live-label"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: controls.live && !controls.behindLive && !controls.screen.hasLiveOsd
                    text: "LIVE"
                    color: "white"
                    font.pixelSize: 14
                    font.bold: true
                }
            }

            // The buttons fill the rest; when they do not fit they scroll, starting at their right end.
            Flickable {
                id: buttonStrip
                objectName: "player:overlay-buttons"
                anchors.left: lead.right
                anchors.leftMargin: lead.width > 0 ? 16 : 0
                anchors.right: parent.right
                height: parent.height
                clip: true
                contentWidth: buttonRow.width
                contentHeight: height
                flickableDirection: Flickable.HorizontalFlick
                interactive: contentWidth > width
                boundsBehavior: Flickable.StopAtBounds
                function toRightEnd() { contentX = Math.max(0, contentWidth - width) }
                onWidthChanged: toRightEnd()
                onContentWidthChanged: toRightEnd()

                Row {
                    id: buttonRow
                    x: Math.max(0, buttonStrip.width - width)
                    height: buttonStrip.height
                    spacing: 8

                    PlayerIconButton {
                        objectName: "player:overlay-mute"
                        anchors.verticalCenter: parent.verticalCenter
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
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: "▭"
                        label: L10n.text("Display mode", "Format d'image")
                        property PlayerTrackMenu menu: null
                        onClicked: controls.openMenu(fitButton, fitMenu)
                        // Each menu is made at its first opening: the controls come up sooner.
                        Component {
                            id: fitMenu
                            PlayerTrackMenu {
                                objectName: "player:display-mode-menu"
                                entries: [
                                    { id: "0", label: L10n.text("Fit", "Ajusté"), secondary: "", selected: controls.screen.fitMode === 0 },
                                    { id: "1", label: "Zoom", secondary: "", selected: controls.screen.fitMode === 1 },
                                    { id: "2", label: L10n.text("Stretch", "Étiré"), secondary: "", selected: controls.screen.fitMode === 2 }
                                ]
                                onChosen: function(id) { controls.screen.setFitMode(Number(id)) }
                            }
                        }
                    }
                    PlayerIconButton {
                        id: subtitlesButton
                        objectName: "player:overlay-subtitles"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: controls.screen.subtitleTracks.length > 0
                        glyph: "CC"
                        crossedOut: controls.screen.selectedSubtitle === "no"
                        active: controls.screen.selectedSubtitle !== "no"
                        label: L10n.text("Subtitles", "Sous-titres")
                        property PlayerTrackMenu menu: null
                        onClicked: controls.openMenu(subtitlesButton, subtitleMenu)
                        Component {
                            id: subtitleMenu
                            PlayerTrackMenu {
                                objectName: "player:overlay-subtitle-menu"
                                entries: controls.screen.tracksRevision >= 0 ? controls.screen.subtitleMenuEntries(L10n.text("Off", "Désactivé")) : []
                                onChosen: function(id) { controls.screen.chooseSubtitleTrack(id) }
                            }
                        }
                    }
                    PlayerIconButton {
                        id: audioButton
                        objectName: "player:overlay-audio"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: controls.screen.audioTracks.length >= 2
                        glyph: "♪"
                        active: controls.screen.audioChosen
                        label: "Audio"
                        property PlayerTrackMenu menu: null
                        onClicked: controls.openMenu(audioButton, audioMenu)
                        Component {
                            id: audioMenu
                            PlayerTrackMenu {
                                objectName: "player:overlay-audio-menu"
                                entries: controls.screen.tracksRevision >= 0 ? controls.screen.audioMenuEntries() : []
                                onChosen: function(id) { controls.screen.chooseAudioTrack(id) }
                            }
                        }
                    }
                    PlayerIconButton {
                        objectName: "player:overlay-change-source"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: controls.screen.canChangeSource
                        icon: "icon.source"
                        label: L10n.text("Change source", "Changer de source")
                        onClicked: controls.screen.changeSource()
                    }
                    PlayerIconButton {
                        objectName: "player:overlay-prev-episode"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: controls.screen.episode
                        glyph: "|◀"
                        label: L10n.text("Previous episode", "Épisode précédent")
                        actionable: !controls.episodeBusy
                        busy: controls.episodeBusy
                        onClicked: controls.screen.previousEpisode()
                    }
                    PlayerIconButton {
                        objectName: "player:overlay-next-episode"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: controls.screen.episode
                        glyph: "▶|"
                        label: L10n.text("Next episode", "Épisode suivant")
                        actionable: !controls.episodeBusy
                        busy: controls.episodeBusy
                        onClicked: controls.screen.nextEpisode()
                    }
                    PlayerIconButton {
                        objectName: "player:overlay-episodes"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: controls.screen.episode
                        glyph: "≡"
                        label: L10n.text("Episodes", "Épisodes")
                        actionable: !controls.episodeBusy
                        onClicked: controls.screen.pickEpisode()
                    }
                    PlayerIconButton {
                        objectName: "player:overlay-fullscreen"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: controls.screen.fullScreenAllowed
                        glyph: controls.fullScreen ? "⤡" : "⤢"
                        label: controls.fullScreen ? L10n.text("Exit fullscreen", "Quitter le plein écran") : L10n.text("Fullscreen", "Plein écran")
                        onClicked: controls.screen.toggleFullScreen()
                    }
                }
            }
        }
    }
}
