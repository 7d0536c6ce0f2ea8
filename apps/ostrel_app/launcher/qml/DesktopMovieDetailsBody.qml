// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Titles
import Ostrel.Launcher

// A film's page on the desktop: its header (logo or title, "Movie", year and runtime, rating,
// genres, overview, actions) in the details frame, then the cast and "More like this".
Item {
    id: body
    required property DetailsPageModel details
    property string surface: "desktop"
    property string backdrop
    property var hero: ({})
    signal back()
    signal openSources()
    signal clearAsked()
    signal openItem(var item)

    DesktopDetailsFrame {
        id: frame
        anchors.fill: parent
        backdrop: body.backdrop
        loading: body.details.status === "loading"
        ready: body.details.status === "ready"
        onBack: body.back()

        header: [
            DesktopDetailsHeader {
                width: parent.width
                anchors.bottom: parent.bottom
                visible: body.details.status === "ready"
                entrance: frame.entrance
                title: body.details.title
                logo: body.details.logo
                logoPending: body.details.logoPending
                metaTexts: body.details.metaItems
                rating: body.details.rating
                genres: body.details.genres
                overview: body.details.overview
                DetailsActionRow {
                    favorite: body.details.favorite
                    canRestart: body.details.canRestart
                    canClearProgress: body.details.hasProgress
                    onOpenSources: body.openSources()
                    onFavoriteToggled: body.details.toggleTitleFavorite()
                    onRestartAsked: body.details.restart()
                    onClearProgressAsked: body.details.clearMovieProgress()
                    DetailsPlayButton {
                        model: body.details
                        surface: body.surface
                        onOpenSources: body.openSources()
                    }
                }
            },
            DetailsErrorPanel {
                model: body.details
                visible: body.details.status === "error"
                density: "section"
                width: Math.min(620, parent.width)
                height: implicitHeight
                anchors.bottom: parent.bottom
            }
        ]

        StaggeredEntrance {
            index: 6
            scope: frame.entrance
            visible: body.details.cast.length > 0
            DetailsCastSection {
                entries: body.details.cast
                width: frame.width
                sideMargin: frame.margin
            }
        }
        StaggeredEntrance {
            index: 7
            scope: frame.entrance
            visible: body.details.similar.length > 0
            SimilarTitlesSection {
                items: body.details.similar
                surface: body.surface
                width: frame.width
                sideMargin: frame.margin
                onOpened: function(item) { body.openItem(item) }
            }
        }
    }
}
