// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import QtQuick.Window
import Ostrel.Core
import Ostrel.Design
import Ostrel.Live
import Ostrel.Playback

// The live theatre of desktop and mobile: the channel on air plays inside the page, else an
// idle view says why nothing plays. The channel picker opens over it.
Item {
    id: theater
    objectName: "live:theater"
    clip: true

    // The page's model: the desktop search is read from it.
    property LiveScreenModel screen
    readonly property LiveTheaterModel model: LiveTheaterModel {
        surface: theater.screen ? theater.screen.surface : "desktop"
        onPickerWanted: function(group) { theater.openPicker(group) }
    }
    readonly property LiveTheaterModel host: model

    // A search result was chosen: the page empties the shell's search.
    signal searchChosen()

    function openPicker(group) {
        pickerLoader.setSource("LiveChannelPicker.qml", { initialGroup: group, surface: theater.host.surface })
    }

    Component.onCompleted: theater.host.loadEntry()

    readonly property bool mobile: theater.host.surface === "mobile"
    // A large screen held sideways: the browser goes beside the player.
    readonly property bool wideLandscape: Math.min(width, height) >= 600 && width > height
    readonly property real sidePanelWidth: Math.max(340, Math.min(440, 0.32 * width))

    // On mobile the page lies at the window's top left, where the window's own buttons (up to
    // y 48) would sit over the picture: the stage starts below them unless the window fills the
    // screen. Not found by mapping: the page may still be sliding in when it is laid out.
    readonly property real windowButtonsBand:
        theater.mobile && theater.Window.window !== null && theater.Window.visibility !== Window.FullScreen ? 48 : 0

    Rectangle { anchors.fill: parent; color: theater.mobile ? Theme.backdrop : "black" }

    // Where the channel plays: the whole theatre on desktop; on mobile a 16:9 box above the
    // browser, or beside it in a wide landscape window.
    Item {
        id: stage
        objectName: "live:theater-stage"
        x: 0
        y: theater.windowButtonsBand
        width: !theater.mobile ? theater.width : theater.wideLandscape ? theater.width - theater.sidePanelWidth : theater.width
        height: !theater.mobile || theater.wideLandscape ? theater.height - y
                : Math.min(theater.width * 9 / 16, 0.55 * theater.height)
        clip: true
        Rectangle { anchors.fill: parent; color: "black" }

    // The player of the live request on air, keyed by its address.
    Item {
        objectName: "live:theater-player-area"
        anchors.fill: parent
        visible: theater.host.hasLiveRequest
        // While the picker or the search results cover it, the player takes no taps: the
        // covering tiles' own taps would otherwise reach it too and pause it.
        enabled: pickerLoader.status === Loader.Null && !searchResults.active

        Loader {
            id: playerLoader
            objectName: "live:theater-player"
            anchors.fill: parent
            focus: true
            // A different address gets a new player.
            readonly property string key: theater.host.playerKey
            onKeyChanged: reload()
            Component.onCompleted: reload()
            function reload() {
                setSource("")
                if (key.length > 0)
                    setSource("qrc:/Ostrel/Playback/qml/PlayerScreen.qml",
                              { focus: true, embedded: true, request: theater.host.playerRequest, surface: theater.host.surface })
            }
            // The player takes the keys (zaps, digits), unless the picker opens at once.
            onLoaded: {
                if (theater.host.takeOpenPickerOnStart())
                    theater.openPicker("")
                else if (pickerLoader.status === Loader.Null)
                    playerLoader.forceActiveFocus()
            }
        }
        // At the top right, level with the player's top row: its bottom row holds the controls.
        Text {
            textFormat: Text.PlainText
            objectName: "live:theater-title"
            anchors.right: parent.right
            anchors.rightMargin: 24
            y: 24
            height: 48
            // Right of the player's "Channels" row, which a narrow window or the window's buttons
            // push towards it.
            readonly property real rowEnd: {
                const player = playerLoader.item as PlayerScreen
                return player ? player.screen.controlsTopRowEnd : 0
            }
            width: Math.max(0, Math.min(implicitWidth, parent.width * 0.4, parent.width - 24 - rowEnd - 16))
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            text: theater.host.playingTitle
            color: "white"
            font.pixelSize: 18
            style: Text.Raised
            styleColor: Qt.rgba(0, 0, 0, 0.6)
        }
    }

    LoadingIndicator {
        objectName: "live:theater-loading"
        anchors.centerIn: parent
        visible: !theater.host.hasLiveRequest && theater.host.starting
        loaderStyle: "mono"
        sizeClass: "lg"
    }

    StatePanel {
        objectName: "live:theater-idle"
        // Beside the browser in a wide window the compact idle sits in a 16:9 box.
        anchors.centerIn: parent
        width: parent.width
        height: theater.mobile && theater.wideLandscape ? Math.min(parent.height, parent.width * 9 / 16) : parent.height
        visible: !theater.host.hasLiveRequest && !theater.host.starting
        density: theater.host.surface === "mobile" ? "compact" : "page"
        icon: theater.host.idleKind === "error" ? "icon.error" : theater.host.idleKind === "conflict" ? "icon.warning" : "icon.live"
        title: theater.host.idleTitle
        message: theater.host.idleMessage
        details: theater.host.idleDetails
        tone: theater.host.idleKind === "error" ? "error" : theater.host.idleKind === "conflict" ? "warning" : "neutral"
        primaryAction: theater.host.surface === "mobile"
            ? (theater.host.idleKind === "conflict" || theater.host.idleKind === "error"
               ? { label: L10n.text("Retry", "Réessayer"), key: "live:theater-retry", focusId: "live:theater-retry", handler: theater.host.retry }
               : null)
            : theater.host.idleKind === "firstRun"
              ? { label: L10n.text("Browse channels", "Parcourir les chaînes"), icon: "icon.live", key: "live:theater-browse",
                  focusId: "live:theater-browse", autofocusPriority: 100, region: "tv-page", handler: theater.host.browse }
              : theater.host.idleKind === "stopped"
                ? { label: L10n.text("Resume live TV", "Reprendre le direct"), icon: "icon.play", key: "live:theater-resume",
                    focusId: "live:theater-resume", autofocusPriority: 100, region: "tv-page", handler: theater.host.resume }
                : { label: L10n.text("Retry", "Réessayer"), icon: "icon.refresh", key: "live:theater-retry",
                    focusId: "live:theater-retry", autofocusPriority: 100, region: "tv-page", handler: theater.host.retry }
        actions: theater.host.surface === "mobile" || theater.host.idleKind === "firstRun" ? []
            : [{ label: L10n.text("Browse channels", "Parcourir les chaînes"), key: "live:theater-browse-secondary",
                 focusId: "live:theater-browse-secondary", autofocusPriority: 100, region: "tv-page", handler: theater.host.browse }]
    }

    }

    // Desktop: the search results cover the theatre while the shell's search has text.
    Loader {
        id: searchResults
        objectName: "live:search-host"
        anchors.fill: parent
        // Above the channel picker: typing a search asks for its results, so an open picker
        // closes and never hides them.
        z: 11
        readonly property string query: theater.screen && !theater.mobile ? theater.screen.searchQuery : ""
        active: query.trim().length > 0
        sourceComponent: LiveSearchOverlay {}
        onActiveChanged: {
            if (active && pickerLoader.item)
                pickerLoader.source = ""
        }
    }
    Binding {
        target: searchResults.item as LiveSearchOverlay
        property: "query"
        value: searchResults.query
        when: searchResults.item !== null
    }
    Connections {
        target: searchResults.item as LiveSearchOverlay
        ignoreUnknownSignals: true
        function onPicked() {
            theater.host.startPicked((searchResults.item as LiveSearchOverlay).search)
            theater.searchChosen()
        }
    }

    Loader {
        id: mobileBrowser
        objectName: "live:theater-browser"
        active: theater.mobile
        x: theater.wideLandscape ? stage.width : 0
        y: theater.wideLandscape ? 0 : stage.y + stage.height
        width: theater.wideLandscape ? theater.sidePanelWidth : theater.width
        height: theater.wideLandscape ? theater.height : theater.height - y
        sourceComponent: MobileLiveBrowser {}
    }
    Connections {
        target: mobileBrowser.item as MobileLiveBrowser
        ignoreUnknownSignals: true
        function onPicked() { theater.host.startPicked((mobileBrowser.item as MobileLiveBrowser).browse) }
    }

    Loader {
        id: pickerLoader
        objectName: "live:picker-host"
        anchors.fill: parent
        z: 10
        onLoaded: (item as LiveChannelPicker).forceActiveFocus()
    }
    Connections {
        target: pickerLoader.item as LiveChannelPicker
        ignoreUnknownSignals: true
        function onClosed(picked) {
            if (picked)
                theater.host.startPicked((pickerLoader.item as LiveChannelPicker).model)
            pickerLoader.source = ""
            playerLoader.forceActiveFocus()
        }
    }
}
