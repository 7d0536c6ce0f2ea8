// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Titles
import Ostrel.Launcher

// The TV series page: the title area over the backdrop with its action row aimed at the episode
// to watch next, then the season's episodes in a row, the cast and the similar titles.
Item {
    id: layout
    required property SeriesPageModel series
    property string backdrop
    // The page's route entry, whose entrance and leaving the reveal follows.
    property var routePage: null
    property RouteAnimation routeAnimation: null
    // The card an episode option was chosen from: the card made again for it takes the keys back.
    property string focusToRestore
    signal episodeOptions(int index)
    signal clearAsked()
    signal openItem(var item)

    // The page's bodies by phase over its backdrop; the title area and the sections follow the
    // artwork's reveal.
    DetailsArtwork {
        id: artwork
        anchors.fill: parent
        status: layout.series.status
        routePage: layout.routePage
        routeAnimation: layout.routeAnimation
        // The route's picture, else the details' backdrop, else their poster.
        backdrop: layout.backdrop.length > 0 ? layout.backdrop : layout.series.poster

        // While the details load, the same skeleton as a film's page.
        loadingContent: FilmDetailsTvLoading {
            anchors.fill: parent
        }
        errorContent: StatePanel {
            objectName: "detail:error"
            preset: PageStates.buildErrorState("series:retry-details", layout.series.errorText, "icon.error",
                                             () => layout.series.retry(), L10n.text("Series unavailable", "Série indisponible"),
                                             "page")
            anchors.fill: parent
            anchors.leftMargin: 30
            anchors.topMargin: 32
            anchors.rightMargin: 48
            anchors.bottomMargin: 32
        }

        TvDetailsScrollPage {
            id: tvScroll
            objectName: "series-detail:scroll"
            anchors.fill: parent
            titleArea: DetailsHeroCopy {
                width: tvScroll.width - 30 - 48
                height: tvScroll.heroHeight
                details: layout.series
                artwork: artwork
                TvDetailsActionRow {
                    signedIn: layout.series.signedIn
                    favorite: layout.series.favorite
                    hasProgress: layout.series.hasProgress
                    onWhereToWatch: layout.series.openNextSources()
                    onToggleFavorite: layout.series.toggleTitleFavorite()
                    onClear: layout.clearAsked()
                    // The play control and, 8 below, where its stream comes from (or why none).
                    Column {
                        spacing: 8
                        DesignButton {
                            id: playButton
                            objectName: "series:play"
                            focusId: "series:play"
                            autofocus: true
                            // The page's way in.
                            isEntryPoint: true
                            entryPriority: 100
                            kind: "tonal"
                            readonly property bool enabledNow: layout.series.playEnabled
                            fill: playButton.enabledNow ? Theme.brandRed : Qt.rgba(1, 1, 1, 0.06)
                            foreground: playButton.enabledNow ? "white" : Qt.rgba(1, 1, 1, 0.38)
                            radius: height / 2
                            width: Math.max(180, Math.min(420, implicitWidth))
                            implicitHeight: 52
                            icon: layout.series.playAction === "search" ? "icon.search" : "icon.play"
                            busy: layout.series.playBusy || layout.series.starting
                            text: layout.series.playLabel
                            borderColor: playButton.focused ? "white" : "transparent"
                            borderWidth: playButton.focused ? 2.5 : 0
                            // Nothing before a stream is ranked.
                            onClicked: if (playButton.enabledNow) layout.series.play()
                            property bool tookFocus: false
                            onVisibleChanged: {
                                if (visible && !tookFocus) {
                                    tookFocus = true
                                    playButton.requestFocus()
                                }
                            }
                            Rectangle {
                                visible: layout.series.resumeFraction >= 0
                                anchors.bottom: parent.bottom
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: parent.width - parent.radius * 2
                                height: 4
                                radius: 2
                                color: Qt.rgba(1, 1, 1, 0.28)
                                Rectangle {
                                    width: parent.width * Math.max(0, layout.series.resumeFraction)
                                    height: parent.height
                                    radius: 2
                                    color: "white"
                                }
                            }
                        }
                        Text {
                            objectName: "series:play-caption"
                            textFormat: Text.PlainText
                            visible: text.length > 0
                            text: layout.series.playCaption
                            color: Theme.white70
                            font: Theme.label2.font
                        }
                    }
                }
            }
            // The season's episodes: the season strip and the hint over a row of cards.
            StaggeredElement {
                artwork: artwork
                step: 4
                width: parent.width
                height: implicitHeight
                visible: layout.series.status === "ready" && layout.series.seasons.length > 0
                TitledItemRow {
                    id: episodes
                    objectName: "series:episodes"
                    visible: layout.series.status === "ready" && layout.series.seasons.length > 0
                    width: parent.width
                    title: L10n.text("Episodes", "Épisodes")
                    itemHeight: 308
                    rowKey: "tv-row-episodes-" + layout.series.selectedSeason
                    items: layout.series.seasonStatus === "ready" ? layout.series.episodes : []
                    itemBuilder: episodeCard
                    // The season strip, and once episodes are listed, 24 px after it, the hint.
                    header: Item {
                        id: episodesHeader
                        objectName: "series:episodes-header"
                        readonly property bool hasStrip: layout.series.seasons.length >= 2
                        readonly property bool hasHint: layout.series.seasonStatus === "ready" && layout.series.episodes.length > 0
                        visible: episodesHeader.hasStrip || episodesHeader.hasHint
                        width: parent.width
                        height: episodesHeader.hasStrip ? 48 : optionsHint.implicitHeight
                        TvSeasonStrip {
                            id: strip
                            visible: episodesHeader.hasStrip
                            width: episodesHeader.hasHint
                                   ? Math.min(strip.chipsWidth, parent.width - optionsHint.implicitWidth - 24)
                                   : parent.width
                            surface: "tv"
                            seasons: layout.series.seasons
                            selectedSeason: layout.series.selectedSeason
                            onSelected: function(number) { layout.series.selectSeason(number) }
                        }
                        Text {
                            id: optionsHint
                            objectName: "series:options-hint"
                            textFormat: Text.PlainText
                            visible: episodesHeader.hasHint
                            x: episodesHeader.hasStrip ? strip.width + 24 : 0
                            anchors.verticalCenter: parent.verticalCenter
                            text: L10n.text("Hold OK for options", "Maintenir OK : options")
                            color: Qt.rgba(1, 1, 1, 0.4)
                            font: Theme.label3.font
                        }
                    }
                    // The row keeps its height while the season loads.
                    Item {
                        objectName: "series:episodes-loading"
                        visible: layout.series.seasonStatus === "loading"
                        width: parent.width
                        height: 308
                        LoadingIndicator {
                            anchors.centerIn: parent
                            sizeClass: "xl"
                            Accessible.name: L10n.text("Loading", "Chargement")
                        }
                    }
                    StatePanel {
                        objectName: "series:episodes-error"
                        visible: layout.series.seasonStatus === "error"
                        width: parent.width
                        height: implicitHeight
                        preset: PageStates.buildErrorState("tv-series:retry-episodes", layout.series.seasonErrorText, "icon.error",
                                                         () => layout.series.retryEpisodes(),
                                                         L10n.text("Episodes unavailable", "Épisodes indisponibles"), "section")
                    }
                    Component {
                        id: episodeCard
                        TvEpisodeCard {
                            id: card
                            required property var modelData
                            required property int index
                            objectName: "episode:s" + card.modelData.season + "e" + card.modelData.episode
                            focusId: "episode:s" + card.modelData.season + "e" + card.modelData.episode
                            firstInRow: card.index === 0
                            // The card the focus waits for does not hand it to a neighbour as it
                            // goes: the card made again for it takes it.
                            handOffOnRemove: layout.focusToRestore !== card.focusId
                            Component.onCompleted: {
                                // The marks may make the cards more than once: each time, unless
                                // the user has moved on to another control.
                                const holder = layout.Window.activeFocusItem
                                if (layout.focusToRestore === card.focusId && (!holder || holder.focusId === undefined))
                                    card.requestFocus()
                            }
                            onActivated: layout.series.playEpisode(card.index)
                            onLongPressed: layout.episodeOptions(card.index)
                            episode: card.modelData.episode
                            metaText: card.modelData.code
                            title: card.modelData.name
                            still: card.modelData.still
                            overview: card.modelData.overview
                            watched: card.modelData.watched
                            progress: card.modelData.progress
                            upNext: card.modelData.upNext
                            upNextText: L10n.text("Up next", "À suivre")
                            onFocusedChanged: if (card.focused) episodes.reveal(card)
                        }
                    }
                }
            }
            StaggeredElement {
                artwork: artwork
                step: 4
                width: parent.width
                height: implicitHeight
                objectName: "detail:cast"
                visible: layout.series.cast.length > 0
                TvDetailsSection {
                    visible: layout.series.cast.length > 0
                    title: L10n.text("Cast", "Casting")
                    width: parent.width
                    CastStrip {
                        objectName: "detail:cast-strip"
                        width: parent.width
                        height: implicitHeight
                        entries: layout.series.cast
                    }
                }
            }
            StaggeredElement {
                artwork: artwork
                step: 4
                width: parent.width
                height: implicitHeight
                visible: layout.series.similar.length > 0
                SimilarTitlesSection {
                    items: layout.series.similar
                    surface: "tv"
                    width: parent.width
                    onOpened: function(item) { layout.openItem(item) }
                }
            }
        }
    }
}
