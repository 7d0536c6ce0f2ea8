// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Titles
import Ostrel.Launcher

// The TV details page: the title area over the backdrop with one row of large actions, then
// the cast; the focused row is kept in view.
Item {
    id: layout
    required property DetailsPageModel details
    property string surface: "desktop"
    readonly property bool tv: layout.surface === "tv"
    property string backdrop
    property var hero: ({})
    signal back()
    signal openSources()
    signal clearAsked()
    signal openItem(var item)

    // The page's route entry, whose entrance and leaving the reveal follows.
    property var routePage: null
    // The page's reveal: the title area's blocks by steps 0 to 3, the sections at step 4, all
    // following the artwork's 700 ms run.
    DetailsArtwork {
        id: artwork
        status: layout.ready ? "ready" : ""
        routePage: layout.routePage
    }
    readonly property EntranceScope entrance: EntranceScope { value: artwork.fade }
    // The page's phases; the details model keeps an earlier value "ready" while it refreshes.
    QtObject {
        id: _TvDetailPhase
        readonly property int loading: 0
        readonly property int ready: 1
        readonly property int error: 2
    }
    readonly property int phase: layout.details.status === "ready" ? _TvDetailPhase.ready
                               : layout.details.status === "error" ? _TvDetailPhase.error
                               : _TvDetailPhase.loading
    readonly property bool ready: layout.phase === _TvDetailPhase.ready

    // Over the page's backdrop, which shows the route's image while the details load.
    FilmDetailsTvLoading {
        anchors.fill: parent
        z: 1
        visible: layout.phase === _TvDetailPhase.loading
    }

    Flickable {
        anchors.fill: parent
        id: tvScroll
        objectName: "tv-detail:scroll"
        readonly property real heroHeight: DetailsMetrics.tvHeroHeight(height, Screen.height)
        clip: true
        interactive: false
        contentWidth: width
        contentHeight: tvColumn.implicitHeight + 36
        // Follows the focused row.
        Behavior on contentY { NumberAnimation { duration: Motion.motionDuration(220); easing.type: Easing.OutCubic } }

        ArtworkImage {
            objectName: "detail:backdrop"
            x: 0
            y: 0
            width: tvScroll.width
            height: tvScroll.heroHeight + 140
            source: layout.backdrop
            fit: "cover"
        }
        Rectangle {
            width: tvScroll.width
            height: tvScroll.heroHeight + 140
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Qt.rgba(0.03, 0.03, 0.05, 0.95) }
                GradientStop { position: 0.6; color: Qt.rgba(0.03, 0.03, 0.05, 0.4) }
                GradientStop { position: 1; color: "transparent" }
            }
        }
        Rectangle {
            width: tvScroll.width
            height: tvScroll.heroHeight + 140
            gradient: Gradient {
                GradientStop { position: 0.5; color: "transparent" }
                GradientStop { position: 1; color: Theme.backdrop }
            }
        }

        Column {
            id: tvColumn
            x: 30
            width: tvScroll.width - 30 - 48
            spacing: 12

            DetailsSynopsisBlock {
                width: tvColumn.width
                height: tvScroll.heroHeight
                details: layout.details
                surface: layout.surface
                entrance: layout.entrance
                onOpenSources: layout.openSources()
                onClearAsked: layout.clearAsked()
            }
            DetailsCastSection {
                opacity: layout.entrance.step(4)
                transform: Translate { y: layout.entrance.stepRise(4) }
                entries: layout.details.cast
                tv: layout.tv
                width: tvColumn.width
            }
            SimilarTitlesSection {
                opacity: layout.entrance.step(4)
                transform: Translate { y: layout.entrance.stepRise(4) }
                items: layout.details.similar
                surface: layout.surface
                width: tvColumn.width
                onOpened: function(item) { layout.openItem(item) }
            }
        }
        DetailsErrorPanel {
            model: layout.details
            visible: layout.phase === _TvDetailPhase.error
            anchors.fill: parent
            anchors.leftMargin: 30
            anchors.topMargin: 32
            anchors.rightMargin: 48
            anchors.bottomMargin: 32
        }
        // Keeps the focused item in view.
        Connections {
            target: layout.Window.window
            function onActiveFocusItemChanged() {
                const item = layout.Window.activeFocusItem
                if (!item || !tvScroll.contentItem)
                    return
                const point = item.mapToItem(tvScroll.contentItem, 0, 0)
                const bottom = point.y + item.height + 48
                if (point.y < tvScroll.heroHeight)
                    tvScroll.contentY = 0
                else if (bottom > tvScroll.contentY + tvScroll.height)
                    tvScroll.contentY = Math.min(bottom - tvScroll.height, tvScroll.contentHeight - tvScroll.height)
            }
        }
    }
}
