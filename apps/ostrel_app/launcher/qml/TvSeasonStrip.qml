// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Design
import Ostrel.Titles

// A series' season chips in one row that scrolls sideways; on TV each end with seasons out of
// view fades out over 24 px.
Item {
    id: strip

    // [{number, name, episodeCount}]
    property var seasons: []
    property int selectedSeason: -1
    property string surface: "tv"
    readonly property bool tv: strip.surface === "tv"
    readonly property real chipsWidth: chips.implicitWidth
    readonly property alias hiddenBefore: view.hiddenBefore
    readonly property alias hiddenAfter: view.hiddenAfter
    signal selected(int number)

    height: 48

    Flickable {
        id: view
        objectName: "series:season-strip"
        anchors.fill: parent
        contentWidth: chips.implicitWidth
        clip: true
        // Set only when one of them changes.
        property bool hiddenBefore: false
        property bool hiddenAfter: false
        function updateEdges() {
            const before = view.contentX - view.originX > 0.5
            const after = view.originX + view.contentWidth - view.width - view.contentX > 0.5
            if (before !== view.hiddenBefore)
                view.hiddenBefore = before
            if (after !== view.hiddenAfter)
                view.hiddenAfter = after
        }
        onContentXChanged: view.updateEdges()
        onContentWidthChanged: view.updateEdges()
        onWidthChanged: view.updateEdges()
        Row {
            id: chips
            spacing: strip.tv ? 10 : 8
            Repeater {
                model: strip.tv ? strip.seasons : []
                EpisodeTileButton {
                    id: tile
                    required property var modelData
                    objectName: "season:" + tile.modelData.number
                    focusId: "season:" + tile.modelData.number
                    selected: tile.modelData.number === strip.selectedSeason
                    label: tile.modelData.name
                    onClicked: strip.selected(tile.modelData.number)
                }
            }
            Repeater {
                model: strip.tv ? [] : strip.seasons
                SeasonChip {
                    id: chip
                    required property var modelData
                    objectName: "season:" + chip.modelData.number
                    focusId: "season:" + chip.modelData.number
                    selected: chip.modelData.number === strip.selectedSeason
                    label: chip.modelData.name
                    onClicked: strip.selected(chip.modelData.number)
                }
            }
        }
    }
    // Drawn over the strip in the page's colour: the software renderer, used without a GPU,
    // draws no shader mask.
    Item {
        id: fade
        objectName: "tv-season-strip-fade"
        readonly property real edge: Math.max(0, Math.min(0.5, 24 / Math.max(1, strip.width)))
        visible: strip.tv && (view.hiddenBefore || view.hiddenAfter)
        anchors.fill: parent
        Rectangle {
            objectName: "tv-season-strip-fade:before"
            visible: view.hiddenBefore
            width: fade.width * fade.edge
            height: parent.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Theme.backdrop }
                GradientStop { position: 1; color: Qt.rgba(Theme.backdrop.r, Theme.backdrop.g, Theme.backdrop.b, 0) }
            }
        }
        Rectangle {
            objectName: "tv-season-strip-fade:after"
            visible: view.hiddenAfter
            x: parent.width - width
            width: fade.width * fade.edge
            height: parent.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Qt.rgba(Theme.backdrop.r, Theme.backdrop.g, Theme.backdrop.b, 0) }
                GradientStop { position: 1; color: Theme.backdrop }
            }
        }
    }
}
