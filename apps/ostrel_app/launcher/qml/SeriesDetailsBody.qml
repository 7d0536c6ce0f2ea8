// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Titles
import Ostrel.Launcher

// A series' page on the desktop: its header (logo or title, "Series", year and season count,
// rating, genres, overview, the play control aimed at the episode to watch next and the
// page's actions) in the details frame, then the episodes of the selected season beside its
// season chips, the cast and "More like this".
Item {
    id: body
    required property SeriesPageModel series
    property string backdrop
    signal back()
    // The options of the episode at `index`, from its options control.
    signal episodeOptions(int index, var control)
    signal openItem(var item)

    DesktopDetailsFrame {
        id: frame
        anchors.fill: parent
        scrollName: "series-detail:scroll"
        backdrop: body.backdrop
        loading: body.series.status === "loading"
        ready: body.series.status === "ready"
        onBack: body.back()

        header: [
            DesktopDetailsHeader {
                objectName: "series:header"
                width: parent.width
                anchors.bottom: parent.bottom
                visible: body.series.status === "ready"
                entrance: frame.entrance
                title: body.series.title
                logo: body.series.logo
                logoPending: body.series.logoPending
                metaTexts: body.series.metaItems
                rating: body.series.rating
                genres: body.series.genres
                overview: body.series.overview
                DetailsActionRow {
                    favorite: body.series.favorite
                    canClearProgress: body.series.hasProgress
                    onOpenSources: body.series.openNextSources()
                    onFavoriteToggled: body.series.toggleTitleFavorite()
                    onClearProgressAsked: body.series.clearSeriesProgress()
                    // The play control and, 8 below, where its stream comes from (or why none).
                    Column {
                        spacing: 8
                        DesignButton {
                            id: playButton
                            objectName: "series:play"
                            focusId: "series:play"
                            autofocus: true
                            kind: "tonal"
                            readonly property bool enabledNow: body.series.playEnabled
                            // Built under the loading skeleton: it takes the keys once the page shows it.
                            property bool tookFocus: false
                            onVisibleChanged: {
                                if (visible && !playButton.tookFocus) {
                                    playButton.tookFocus = true
                                    playButton.requestFocus()
                                }
                            }
                            fill: playButton.enabledNow ? Theme.brandRed : Qt.rgba(1, 1, 1, 0.06)
                            foreground: playButton.enabledNow ? "white" : Qt.rgba(1, 1, 1, 0.38)
                            radius: height / 2
                            width: Math.max(180, Math.min(420, implicitWidth))
                            implicitHeight: 48
                            icon: body.series.playAction === "search" ? "icon.search" : "icon.play"
                            busy: body.series.playBusy || body.series.starting
                            text: body.series.playLabel
                            onClicked: if (playButton.enabledNow) body.series.play()
                            Rectangle {
                                visible: body.series.resumeFraction >= 0
                                anchors.bottom: parent.bottom
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: parent.width - parent.radius * 2
                                height: 4
                                radius: 2
                                color: Qt.rgba(1, 1, 1, 0.28)
                                Rectangle {
                                    width: parent.width * Math.max(0, body.series.resumeFraction)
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
                            text: body.series.playCaption
                            color: Theme.white70
                            font: Theme.label2.font
                        }
                    }
                }
            },
            StatePanel {
                objectName: "detail:error"
                visible: body.series.status === "error"
                preset: PageStates.buildErrorState("series:retry-details", body.series.errorText, "icon.error",
                                                 () => body.series.retry(), L10n.text("Series unavailable", "Série indisponible"),
                                                 "section")
                width: Math.min(620, parent.width)
                height: implicitHeight
                anchors.bottom: parent.bottom
            }
        ]

        // Episodes: the title, the season chips beside it and the count, then the season's cards.
        StaggeredEntrance {
            index: 6
            scope: frame.entrance
            visible: body.series.status === "ready" && body.series.seasons.length > 0
            Column {
                id: episodesSection
                objectName: "series:episodes"
                readonly property bool ready: body.series.seasonStatus === "ready"
                width: frame.width
                spacing: 14
                // The season chips and the count trail the title: the shell's while the season
                // loads or failed, the rail's once it is in.
                DetailsSectionShell {
                    id: episodesShell
                    objectName: "series:episodes-shell"
                    visible: !episodesSection.ready
                    width: parent.width
                    sideMargin: frame.margin
                    title: L10n.text("Episodes", "Épisodes")
                    titleFont: Qt.font({ family: Theme.title2.font.family, pixelSize: 21, weight: Font.ExtraBold,
                                         letterSpacing: -0.2 })
                    trailingItem: episodesSection.ready ? null : seasonBar
                    Item {
                        objectName: "series:episodes-loading"
                        visible: body.series.seasonStatus === "loading"
                        width: episodesShell.width
                        height: visible ? 180 : 0
                        LoadingIndicator {
                            anchors.centerIn: parent
                            Accessible.name: L10n.text("Loading", "Chargement")
                        }
                    }
                    StatePanel {
                        objectName: "series:episodes-error"
                        visible: body.series.seasonStatus === "error"
                        x: frame.margin
                        width: episodesShell.width - 2 * frame.margin
                        height: visible ? implicitHeight : 0
                        preset: PageStates.buildErrorState("desktop-series:retry-episodes", body.series.seasonErrorText,
                                                         "icon.error", () => body.series.retryEpisodes(),
                                                         L10n.text("Episodes unavailable", "Épisodes indisponibles"), "section")
                    }
                }
                Row {
                    id: seasonBar
                    spacing: 16
                    TvSeasonStrip {
                        id: strip
                        visible: body.series.seasons.length >= 2
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(strip.chipsWidth, body.width / 2)
                        height: 48
                        surface: "desktop"
                        seasons: body.series.seasons
                        selectedSeason: body.series.selectedSeason
                        onSelected: function(number) { body.series.selectSeason(number) }
                    }
                    Text {
                        objectName: "series:episode-count"
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: body.series.episodeCountText
                        color: Qt.rgba(1, 1, 1, 0.4)
                        font: Theme.label2.font
                    }
                }
                PosterScrollRow {
                    id: episodeRail
                    railKey: "episodes"
                    visible: episodesSection.ready
                    width: parent.width
                    title: L10n.text("Episodes", "Épisodes")
                    trailing: episodesSection.ready ? seasonBar : null
                    items: body.series.episodes
                    listHeight: 320
                    gap: 16
                    edgeInset: frame.margin
                    // A season opens with the card before its up-next one first in view (one
                    // card and its gap per step), else at its start.
                    readonly property int upNextIndex: {
                        const episodes = body.series.episodes
                        for (let i = 0; i < episodes.length; ++i)
                            if (episodes[i].upNext)
                                return i
                        return -1
                    }
                    initialOffset: episodeRail.upNextIndex >= 2 ? (episodeRail.upNextIndex - 1) * 336 : 0
                    // Again once the cards are laid out, and when the season or its up-next card changes.
                    readonly property string startKey: episodesSection.ready
                        ? body.series.selectedSeason + ":" + episodeRail.upNextIndex + ":" + Math.round(episodeRail.list.contentWidth) : ""
                    onStartKeyChanged: if (episodeRail.startKey.length > 0) episodeRail.toStart()
                    readonly property real startX: episodeRail.list.originX - episodeRail.list.leftMargin
                    readonly property real endX: Math.max(episodeRail.startX, episodeRail.list.originX + episodeRail.list.contentWidth
                                                          - episodeRail.list.width + episodeRail.list.rightMargin)
                    function toStart() {
                        episodeRail.list.contentX = Math.min(episodeRail.startX + episodeRail.initialOffset, episodeRail.endX)
                    }
                    itemBuilder: EpisodeCard {
                        id: card
                        required property var modelData
                        required property int index
                        objectName: "episode:s" + card.modelData.season + "e" + card.modelData.episode
                        focusId: "episode:s" + card.modelData.season + "e" + card.modelData.episode
                        width: 320
                        height: 290
                        onActivate: body.series.playEpisode(card.index)
                        onLongPressed: body.episodeOptions(card.index, card.optionsControl)
                        episode: card.modelData.episode
                        metaText: card.modelData.code
                        title: card.modelData.name
                        still: card.modelData.still
                        overview: card.modelData.overview
                        watched: card.modelData.watched
                        progress: card.modelData.progress
                        upNext: card.modelData.upNext
                        upNextText: L10n.text("Up next", "À suivre")
                        optionsLabel: L10n.text("Episode options", "Options de l’épisode")
                        onOptionsRequested: function(control) { body.episodeOptions(card.index, control) }
                        onFocusedChanged: {
                            if (card.focused)
                                episodeRail.list.contentX = Math.max(episodeRail.startX,
                                    Math.min(card.x - episodeRail.list.leftMargin, episodeRail.endX))
                        }
                    }
                }
            }
        }

        StaggeredEntrance {
            index: 7
            scope: frame.entrance
            visible: body.series.cast.length > 0
            DetailsCastSection {
                entries: body.series.cast
                width: frame.width
                sideMargin: frame.margin
            }
        }
        StaggeredEntrance {
            index: 8
            scope: frame.entrance
            visible: body.series.similar.length > 0
            SimilarTitlesSection {
                items: body.series.similar
                surface: "desktop"
                width: frame.width
                sideMargin: frame.margin
                onOpened: function(item) { body.openItem(item) }
            }
        }
    }
}
