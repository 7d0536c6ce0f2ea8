// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Playback

// The player screen's layers over the video, each present only while its condition holds, and
// the keys, taps and pointer that drive it.
FocusScope {
    id: view

    required property PlayerScreenModel screen
    readonly property var player: view.screen.player
    readonly property bool tv: view.screen.tv
    readonly property bool live: view.player ? view.player.live : false
    readonly property bool buffering: view.player ? view.player.buffering : true
    readonly property bool loading: view.player ? view.player.loading : true
    readonly property bool errorShown: view.player ? view.player.errorShown : false
    readonly property bool controlsVisible: view.player ? view.player.controlsVisible : false

    function failureKindMessage(kind) {
        switch (kind) {
        case 0: return L10n.text("This source can't be reached. The server may be down, or the link may have expired.",
                                 "Cette source est injoignable. Le serveur est peut-être hors ligne, ou le lien a expiré.")
        case 1: return L10n.text("Your provider refused this stream. One of your other devices may already be playing, or your subscription may have expired.",
                                 "Ton fournisseur a refusé cette lecture. Une lecture est peut-être déjà en cours sur un autre de tes appareils, ou ton abonnement a expiré.")
        case 2: return L10n.text("This stream is no longer at this address. The link may have expired.",
                                 "Ce flux n'est plus à cette adresse. Le lien a peut-être expiré.")
        case 3: return L10n.text("This stream isn't playable: the format wasn't recognised, or the server sent something other than video.",
                                 "Ce flux n'est pas lisible : format non reconnu, ou le serveur a renvoyé autre chose que de la vidéo.")
        case 4: return L10n.text("The stream stopped mid-playback. Retry, or pick another source.",
                                 "Le flux s'est interrompu en cours de lecture. Réessaie, ou choisis une autre source.")
        default: return L10n.text("Playback failed. Please retry or try a different source.",
                                  "La lecture a échoué. Réessaie ou change de source.")
        }
    }

    focus: true
    clip: true

    // TV: a key that reaches the player while it holds the keys itself (no control focused)
    // enters the controls when they show, else stays here: it never moves the shell's focus
    // to the rail.
    function takeTvKey(event) {
        switch (event.key) {
        case Qt.Key_Up:
        case Qt.Key_Down:
        case Qt.Key_Left:
        case Qt.Key_Right:
        case Qt.Key_Select:
        case Qt.Key_Enter:
        case Qt.Key_Return:
            break
        default:
            return false
        }
        const controls = tvControls.count > 0 ? tvControls.itemAt(0) as PlayerTvControls : null
        if (controls)
            controls.takeFocus()
        return true
    }

    // TV: once the focused control goes with the controls, the player takes the keys back.
    readonly property Item windowFocus: view.Window.activeFocusItem
    onWindowFocusChanged: if (view.tv) reclaimTvKeys.restart()
    // Once the focus change is over.
    Timer {
        id: reclaimTvKeys
        interval: 0
        onTriggered: {
            const focus = view.Window.activeFocusItem
            if (view.tv && (focus === keys || focus === view))
                tvKeys.forceActiveFocus()
        }
    }

    // Desktop and mobile: every key reaches the player's shortcuts first.
    FocusScope {
        id: keys
        objectName: "player:desktop-keys"
        anchors.fill: parent
        focus: true
        Keys.onPressed: function(event) {
            if (view.tv) {
                // A key the player acted on does not also move the shell's focus.
                event.accepted = view.screen.observeTvKey(event)
                if (!event.accepted && tvKeys.activeFocus)
                    event.accepted = view.takeTvKey(event)
            } else {
                event.accepted = view.screen.handleKey(event)
            }
        }

        // TV: holds the keys while no control has them (the controls hidden), so that they reach
        // the remote keys above rather than a bare scope the shell takes for lost focus.
        Item {
            id: tvKeys
            objectName: "player:tv-keys"
            focus: view.tv
        }

        HoverHandler {
            id: pointer
            // Hover is delivered again whenever the scene changes under a still pointer: only a
            // move counts as activity.
            property point last: Qt.point(-1, -1)
            enabled: !view.tv
            cursorShape: view.controlsVisible ? Qt.ArrowCursor : Qt.BlankCursor
            onPointChanged: {
                const p = pointer.point.position
                if (!pointer.hovered || (p.x === pointer.last.x && p.y === pointer.last.y))
                    return
                pointer.last = Qt.point(p.x, p.y)
                view.screen.pointerActivity()
            }
            onHoveredChanged: if (!pointer.hovered) view.screen.pointerLeft()
        }

        Item {
            id: layers
            anchors.fill: parent

            // 1. The video on black; once the player is torn down, an empty black box.
            Rectangle {
                objectName: "player:layer:video"
                anchors.fill: parent
                color: "black"
                id: videoLayer
                readonly property bool shown: view.player !== null && !view.player.tornDown
                // The OpenGL renderer where the scene graph draws with OpenGL, else the software one.
                readonly property bool gl: videoLayer.GraphicsInfo.api === GraphicsInfo.OpenGL
                Repeater {
                    model: videoLayer.shown && videoLayer.gl ? 1 : 0
                    MpvVideoItem {
                        objectName: "player:video"
                        anchors.fill: parent
                        engine: view.player ? view.player.engine : null
                    }
                }
                Repeater {
                    model: videoLayer.shown && !videoLayer.gl ? 1 : 0
                    MpvSoftwareVideoItem {
                        objectName: "player:video"
                        anchors.fill: parent
                        engine: view.player ? view.player.engine : null
                    }
                }
            }

            // 2. Taps on the picture.
            Repeater {
                model: (!view.tv && (!view.buffering || view.live)) ? 1 : 0
                Item {
                    anchors.fill: parent
                    objectName: "player:layer:tap-surface"
                    TapHandler {
                        onSingleTapped: view.screen.tap()
                        onDoubleTapped: view.screen.doubleTap()
                    }
                }
            }

            // 3. The pointer resting at the left edge opens the channel picker.
            Repeater {
                model: (!view.tv && (!view.buffering || view.live) && view.live) ? 1 : 0
                Item {
                    width: 12
                    height: parent.height
                    objectName: "player:layer:edge-hover"
                    HoverHandler {
                        onHoveredChanged: hovered ? edgeTimer.restart() : edgeTimer.stop()
                    }
                    Timer {
                        id: edgeTimer
                        interval: 350
                        onTriggered: view.screen.openChannelPicker()
                    }
                }
            }

            // 4. HDR badge.
            Repeater {
                model: (view.player !== null && view.player.hdrLabel.length > 0 && view.controlsVisible && !view.buffering) ? 1 : 0
                Rectangle {
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 16
                    objectName: "player:layer:hdr-badge"
                    radius: height / 2
                    color: Qt.rgba(0, 0, 0, 0.6)
                    border.color: Qt.rgba(1, 1, 1, 0.4)
                    implicitWidth: hdr.implicitWidth + 16
                    implicitHeight: hdr.implicitHeight + 6
                    Text {
                        id: hdr
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: view.player ? view.player.hdrLabel : ""
                        color: "white"
                        font.pixelSize: view.tv ? 15 : 11
                        font.bold: true
                    }
                }
            }

            // 5. Sound without picture.
            Repeater {
                model: (view.player !== null && view.player.audioOnly && !view.buffering && !view.errorShown) ? 1 : 0
                Column {
                    anchors.centerIn: parent
                    objectName: "player:layer:audio-only"
                    spacing: 8
                    Icon { anchors.horizontalCenter: parent.horizontalCenter; width: 40; height: 40; name: "icon.live"; color: "white" }
                    Text {
                        textFormat: Text.PlainText
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: L10n.text("Audio only", "Audio seulement")
                        color: "white"
                        font.pixelSize: 20
                        font.bold: true
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: L10n.text("This channel is sending sound but no picture.", "Cette chaîne diffuse du son, mais pas d'image.")
                        color: Theme.white70
                        font.pixelSize: 15
                    }
                }
            }

            // 6. Loading.
            Repeater {
                model: (view.loading && !view.errorShown) ? 1 : 0
                Item {
                    anchors.fill: parent
                    objectName: "player:layer:loading"
                    Column {
                        anchors.centerIn: parent
                        spacing: 12
                        visible: !(view.live && !view.tv && view.controlsVisible)
                        LoadingIndicator {
                            anchors.horizontalCenter: parent.horizontalCenter
                            loaderStyle: "mono"
                            sizeClass: view.live && !view.tv ? "lg" : "xl"
                            Accessible.name: L10n.text("Loading", "Chargement")
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.horizontalCenter: parent.horizontalCenter
                            visible: view.player !== null && view.player.restarting
                            text: L10n.text("Reconnecting…", "Reconnexion…")
                            color: Theme.white70
                            font.pixelSize: 15
                        }
                    }
                    BackButtonControl {
                        objectName: "player:back-loading"
                        visible: view.tv && !view.screen.embedded
                        x: 32
                        y: 32
                        label: L10n.text("Back", "Retour")
                        onClicked: view.screen.close()
                    }
                }
            }

            // 7 and 9. TV: scrim and controls.
            Repeater {
                model: (view.tv && view.controlsVisible && !view.buffering) ? 1 : 0
                Item {
                    anchors.fill: parent
                    objectName: "player:layer:tv-scrim"
                    Rectangle {
                        anchors.fill: parent
                        gradient: Gradient {
                            GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.7) }
                            GradientStop { position: 0.3; color: "transparent" }
                            GradientStop { position: 0.6; color: "transparent" }
                            GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.8) }
                        }
                    }
                }
            }

            // 8. Dragging the top edge moves the window.
            Repeater {
                model: (!view.tv && !view.screen.windowFullScreen) ? 1 : 0
                Item {
                    x: 96
                    width: parent.width - 192
                    height: 32
                    objectName: "player:layer:drag-region"
                    DragHandler {
                        target: null
                        onActiveChanged: if (active && view.Window.window) view.Window.window.startSystemMove()
                    }
                }
            }

            Repeater {
                id: tvControls
                model: (view.tv && view.controlsVisible && !view.buffering) ? 1 : 0
                PlayerTvControls {
                    anchors.fill: parent
                    objectName: "player:layer:tv-controls"
                    screen: view.screen
                }
            }

            // 10. Desktop and mobile controls, faded with their visibility. Made once the player
            // has handed its engine the media, so that building them never delays the load.
            Repeater {
                model: (!view.tv && view.player !== null) ? 1 : 0
                PlayerOverlayControls {
                    anchors.fill: parent
                    objectName: "player:layer:controls"
                    screen: view.screen
                    opacity: view.player ? view.player.controlsOpacityTarget : 0
                    enabled: view.controlsVisible && !(view.buffering && !view.live)
                    Behavior on opacity {
                        NumberAnimation { duration: view.player ? view.player.controlsFadeDuration : 0 }
                    }
                }
            }

            // 11. The live display, briefly after a channel change or on demand.
            Repeater {
                model: (view.live && view.screen.hasLiveOsd && !view.buffering && view.screen.osdFlash
                        && !view.controlsVisible) ? 1 : 0
                Item {
                    objectName: "player:layer:live-osd-flash"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: flash.implicitHeight + 96
                    Rectangle {
                        anchors.fill: parent
                        gradient: Gradient {
                            GradientStop { position: 0; color: "transparent" }
                            GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.8) }
                        }
                    }
                    LiveOsd {
                        id: flash
                        x: 48
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 40
                        info: view.screen.liveOsd
                        screenWidth: view.width
                    }
                }
            }

            // 12. Channel digits as they are typed.
            Repeater {
                model: (view.screen.channelDigits.length > 0) ? 1 : 0
                Rectangle {
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 32
                    objectName: "player:layer:live-digits"
                    color: Qt.rgba(0, 0, 0, 0.75)
                    radius: 10
                    implicitWidth: digits.implicitWidth + 32
                    implicitHeight: digits.implicitHeight + 16
                    Text {
                        id: digits
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: view.screen.channelDigits
                        color: "white"
                        font.pixelSize: view.tv ? 34 : 26
                        font.bold: true
                    }
                }
            }

            // 13. The error card; taps on it go nowhere else.
            Repeater {
                model: (view.errorShown) ? 1 : 0
                Item {
                    anchors.fill: parent
                    objectName: "player:layer:error"
                    TapHandler { gesturePolicy: TapHandler.WithinBounds }
                    // The last picture stays behind the card: darkened, so its white text reads.
                    Rectangle {
                        anchors.fill: parent
                        color: Qt.rgba(0, 0, 0, 0.72)
                    }
                    StatePanel {
                        objectName: "player:error-card"
                        anchors.centerIn: parent
                        width: view.tv ? Math.min(620, parent.width - 48) : Math.min(parent.width - 32, 560)
                        height: Math.min(parent.height - 32, 420)
                        density: view.tv ? "page" : "overlay"
                        tone: "error"
                        icon: "icon.error"
                        title: L10n.text("Playback error", "Erreur de lecture")
                        message: view.failureKindMessage(view.player ? view.player.failureKindIndex : 5)
                        detailsLabel: L10n.text("Details", "Détails")
                        primaryAction: ({
                            label: L10n.text("Retry", "Réessayer"),
                            icon: "icon.refresh",
                            key: "player:retry",
                            region: "tv-player-controls",
                            autofocusPriority: 100,
                            handler: function() { view.screen.retry() }
                        })
                        actions: {
                            const list = []
                            if (view.screen.canChangeSource) {
                                const seconds = view.player ? view.player.autoSwitchCountdown : 0
                                list.push({
                                    label: L10n.text("Change source", "Changer de source") + (seconds > 0 ? " (" + seconds + ")" : ""),
                                    key: "player:change-source",
                                    region: "tv-player-controls",
                                    handler: function() { view.screen.changeSource() }
                                })
                            }
                            if (view.tv)
                                list.push({
                                    label: L10n.text("Close", "Fermer"),
                                    key: "player:close",
                                    region: "tv-player-controls",
                                    handler: function() { view.screen.close() }
                                })
                            return list
                        }
                    }
                }
            }

            // 14. The next episode, near the end of one: above the desktop controls' bar while it shows.
            Repeater {
                model: (view.screen.upNext !== null && view.screen.upNext.cardShown) ? 1 : 0
                Item {
                    objectName: "player:layer:up-next"
                    anchors.fill: parent
                    readonly property bool aboveBar: !view.tv && view.controlsVisible && view.screen.controlsBarHeight > 0
                    UpNextCard {
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.rightMargin: view.tv ? 48 : 24
                        anchors.bottomMargin: parent.aboveBar ? view.screen.controlsBarHeight + 8 : (view.tv ? 48 : 24)
                        height: implicitHeight
                        upNext: view.screen.upNext
                        tv: view.tv
                        onPrimary: view.screen.upNextPrimary()
                        onSecondary: view.screen.upNextSecondary()
                    }
                }
            }

            // 15. The on-demand player's way back.
            Repeater {
                model: (!view.tv && !view.screen.embedded && !view.live) ? 1 : 0
                BackOverlay {
                    // Clear of the window's own buttons (up to x 120, y 48), as the controls' top
                    // row is: a tap on it must never reach the window's close.
                    x: 24 + desktopBack.windowButtonsRoom
                    y: 24
                    id: desktopBack
                    objectName: "player:layer:desktop-back"
                    buttonKey: "player:back"
                    shown: view.controlsVisible || view.loading || view.errorShown
                    property real windowButtonsRoom: 0
                    function placeClearOfWindowButtons() {
                        let room = 0
                        if (desktopBack.Window.visibility !== Window.FullScreen && desktopBack.parent) {
                            const at = desktopBack.parent.mapToItem(null, 0, 0)
                            room = at.y < 48 && at.x < 120 ? Math.max(0, 104 - at.x) : 0
                        }
                        desktopBack.windowButtonsRoom = room
                    }
                    onShownChanged: if (desktopBack.shown) desktopBack.placeClearOfWindowButtons()
                    Window.onVisibilityChanged: desktopBack.placeClearOfWindowButtons()
                    Component.onCompleted: desktopBack.placeClearOfWindowButtons()
                    label: L10n.text("Back", "Retour")
                    onClicked: view.screen.close()
                }
            }
        }
    }
}
