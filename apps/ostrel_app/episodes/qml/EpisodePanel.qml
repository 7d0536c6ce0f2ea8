// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Playback
import Ostrel.Episodes

// The player's episode panel, presented as a modal route: a sheet from the bottom with the
// series' seasons and the episodes of the chosen one. A picked episode is resolved while the
// sheet stays; it closes once the episode's request is ready.
FocusScope {
    id: layer
    objectName: "episode-panel"

    required property ModalRoutePresenter modalRoute
    required property EpisodePanelModel panel
    required property bool tv
    // Taps on it stay on it: only the barrier around it dismisses.
    readonly property Item sheetArea: sheet
    // Share of the height, dragged between 0.4 and 0.92.
    property real fraction: 0.65
    // The list starts on the playing episode once, when its season first lists.
    property bool placed: false

    function placeOnPlaying() {
        if (!layer.placed && layer.panel.playingIndex >= 0 && list.count > layer.panel.playingIndex) {
            layer.placed = true
            list.currentIndex = layer.panel.playingIndex
        }
    }

    Component.onCompleted: {
        layer.panel.load()
        list.forceActiveFocus()
    }

    Connections {
        target: layer.panel
        function onResolved() { layer.modalRoute.close(true) }
        // Later in the turn: the list's model binding hears the same signal, possibly after this
        // handler, and a new model puts the list back on its first row.
        function onChanged() { placeLater.restart() }
    }
    Timer { id: placeLater; interval: 0; onTriggered: layer.placeOnPlaying() }

    Rectangle {
        id: sheet
        objectName: "episode-panel:sheet"
        width: parent.width
        height: parent.height * layer.fraction
        y: parent.height - height
        color: "#0B0C10"
        radius: 24
        // Square bottom corners: only the top ones are rounded.
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 24; color: parent.color }

        Column {
            id: head
            width: parent.width
            topPadding: 12
            spacing: 0

            Rectangle {
                objectName: "episode-panel:handle"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 36
                height: 4
                radius: 2
                color: Qt.rgba(1, 1, 1, 0.18)
                DragHandler {
                    target: null
                    yAxis.enabled: true
                    xAxis.enabled: false
                    property real startFraction: layer.fraction
                    onActiveChanged: if (active) startFraction = layer.fraction
                    onTranslationChanged: layer.fraction = Math.max(0.4, Math.min(0.92,
                                              startFraction - translation.y / layer.height))
                }
            }

            Item {
                width: parent.width
                height: 56
                Text {
                    textFormat: Text.PlainText
                    objectName: "episode-panel:title"
                    x: 20
                    width: parent.width - 84
                    anchors.verticalCenter: parent.verticalCenter
                    text: layer.panel.seriesTitle
                    color: "white"
                    font.family: Theme.title2.font.family
                    font.pixelSize: Theme.title2.font.pixelSize
                    font.bold: true
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "episode-panel:close"
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    text: "×"
                    color: Theme.white70
                    font.pixelSize: 28
                    TapHandler { onTapped: layer.modalRoute.dismiss() }
                }
            }

            ListView {
                id: chips
                objectName: "episode-panel:seasons"
                visible: layer.panel.seasons.length >= 2
                width: parent.width
                height: visible ? 48 : 0
                orientation: ListView.Horizontal
                spacing: 8
                leftMargin: 20
                rightMargin: 20
                clip: true
                model: layer.panel.seasons
                keyNavigationEnabled: true
                Keys.onDownPressed: list.forceActiveFocus()
                Keys.onReturnPressed: layer.panel.selectSeason(layer.panel.seasons[currentIndex].number)
                Keys.onEnterPressed: layer.panel.selectSeason(layer.panel.seasons[currentIndex].number)
                delegate: Rectangle {
                    id: chip
                    required property int index
                    required property var modelData
                    readonly property bool selected: modelData.number === layer.panel.selectedSeason
                    objectName: "episode-panel:season:" + modelData.number
                    y: 8
                    height: 32
                    width: label.implicitWidth + 32
                    radius: 16
                    color: chip.ListView.isCurrentItem && chips.activeFocus ? Theme.white20
                           : (chip.selected ? Theme.white10 : "transparent")
                    border.color: chip.selected ? Theme.white40 : Theme.white10
                    Text {
                        id: label
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: chip.modelData.name.length > 0 ? chip.modelData.name
                                                             : L10n.text("Season ", "Saison ") + chip.modelData.number
                        color: chip.selected ? "white" : Theme.white70
                        font.pixelSize: Theme.body2.font.pixelSize
                        font.weight: chip.selected ? Font.DemiBold : Font.Normal
                    }
                    TapHandler { onTapped: layer.panel.selectSeason(chip.modelData.number) }
                }
            }

            Rectangle { width: parent.width; height: 1; color: Theme.white10 }

            Item {
                width: parent.width
                height: 2
                Rectangle {
                    objectName: "episode-panel:busy"
                    visible: layer.panel.busy
                    anchors.fill: parent
                    color: Theme.brandRed
                }
            }

            Rectangle {
                objectName: "episode-panel:error"
                visible: layer.panel.failed
                x: 20
                width: parent.width - 40
                height: visible ? 44 : 0
                radius: 10
                color: Qt.rgba(0.85, 0.02, 0.09, 0.16)
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 12
                    spacing: 10
                    Text { textFormat: Text.PlainText; text: "⚠"; color: Theme.errorRed; font.pixelSize: 18 }
                    Text {
                        textFormat: Text.PlainText
                        text: L10n.text("Unable to load episode", "Impossible de charger l'épisode")
                        color: "white"
                        font.pixelSize: Theme.body2.font.pixelSize
                    }
                }
            }
        }

        DotSpinner {
            objectName: "episode-panel:loading"
            running: visible
            visible: layer.panel.seasonLoading
            anchors.horizontalCenter: parent.horizontalCenter
            y: head.height + (sheet.height - head.height) / 2 - height / 2
        }

        Text {
            textFormat: Text.PlainText
            objectName: "episode-panel:season-failed"
            visible: layer.panel.seasonFailed
            anchors.horizontalCenter: parent.horizontalCenter
            y: head.height + (sheet.height - head.height) / 2 - height / 2
            text: "⚠"
            color: Theme.white40
            font.pixelSize: 32
        }

        ListView {
            id: list
            objectName: "episode-panel:episodes"
            y: head.height + 8
            width: parent.width
            height: sheet.height - y
            clip: true
            focus: true
            currentIndex: -1
            bottomMargin: 16
            model: layer.panel.episodes
            keyNavigationEnabled: true
            Keys.onReturnPressed: layer.panel.pick(currentIndex)
            Keys.onEnterPressed: layer.panel.pick(currentIndex)
            Keys.onUpPressed: (event) => {
                if (currentIndex > 0 || !chips.visible) { event.accepted = false; return }
                chips.currentIndex = Math.max(0, layer.panel.seasons.findIndex(
                                                  s => s.number === layer.panel.selectedSeason))
                chips.forceActiveFocus()
            }
            delegate: EpisodeRow {
                id: row
                required property int index
                required property var modelData
                episode: row.modelData
                x: 12
                width: ListView.view.width - 24
                lit: row.ListView.isCurrentItem && list.activeFocus
                onTap: layer.panel.pick(row.index)
            }
        }
    }
}
