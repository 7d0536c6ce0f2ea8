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
    property RouteAnimation routeAnimation: null
    // The page's bodies by phase, over its backdrop. The reveal: the title area's blocks by
    // steps 0 to 3, the sections at step 4, all following the artwork's 700 ms run.
    DetailsArtwork {
        id: artwork
        anchors.fill: parent
        status: layout.details.status
        routePage: layout.routePage
        routeAnimation: layout.routeAnimation
        // The route's picture, else the details' backdrop, else their poster.
        backdrop: layout.backdrop.length > 0 ? layout.backdrop : layout.details.poster

        loadingContent: FilmDetailsTvLoading {
            anchors.fill: parent
        }
        errorContent: DetailsErrorPanel {
            model: layout.details
            anchors.fill: parent
            anchors.leftMargin: 30
            anchors.topMargin: 32
            anchors.rightMargin: 48
            anchors.bottomMargin: 32
        }

        TvDetailsScrollPage {
            id: tvScroll
            anchors.fill: parent
            titleArea: DetailsHeroCopy {
                width: tvScroll.width - 30 - 48
                height: tvScroll.heroHeight
                details: layout.details
                artwork: artwork
                TvDetailsActionRow {
                    signedIn: layout.details.signedIn
                    favorite: layout.details.favorite
                    hasProgress: layout.details.hasProgress
                    restartAllowed: layout.details.canRestart
                    onWhereToWatch: layout.openSources()
                    onToggleFavorite: layout.details.toggleTitleFavorite()
                    onRestart: layout.details.restart()
                    onClear: layout.clearAsked()
                    DetailsPlayButton {
                        model: layout.details
                        surface: layout.surface
                        onOpenSources: layout.openSources()
                    }
                }
            }
            StaggeredElement {
                artwork: artwork
                step: 4
                width: parent.width
                height: implicitHeight
                objectName: "detail:cast"
                visible: layout.details.cast.length > 0
                TvDetailsSection {
                    visible: layout.details.cast.length > 0
                    title: L10n.text("Cast", "Casting")
                    width: parent.width
                    CastStrip {
                        objectName: "detail:cast-strip"
                        width: parent.width
                        height: implicitHeight
                        entries: layout.details.cast
                    }
                }
            }
            StaggeredElement {
                artwork: artwork
                step: 4
                width: parent.width
                height: implicitHeight
                visible: layout.details.similar.length > 0
                SimilarTitlesSection {
                    items: layout.details.similar
                    surface: layout.surface
                    width: parent.width
                    onOpened: function(item) { layout.openItem(item) }
                }
            }
        }
    }
}
