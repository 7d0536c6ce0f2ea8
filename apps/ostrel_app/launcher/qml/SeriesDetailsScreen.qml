// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Titles
import Ostrel.Launcher

// A series' details page: the hero with the play control aimed at the episode to watch next,
// the season chips and the selected season's episodes with their watched marks and progress,
// then the cast. The same column on every surface; on TV each control takes the focus.
FocusScope {
    id: page
    objectName: "route:series"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})
    readonly property var navigator: page.route.navigator || null
    readonly property string surface: page.navigator ? page.navigator.surface : (page.route.surface || "desktop")
    readonly property bool tv: page.surface === "tv"
    readonly property bool mobile: page.surface === "mobile"
    readonly property var hero: page.route.hero || ({})
    readonly property string backdrop: (page.hero.image || "").length > 0 ? page.hero.image : page.series.backdrop
    readonly property real margin: page.mobile ? 16 : page.tv ? 30 : (width >= 1600 ? 64 : width >= 1200 ? 52 : 32)
    property string noticeText

    readonly property SeriesPageModel series: SeriesPageModel {
        contentId: page.route.id || ""
        provider: page.route.provider || "tmdb"
        initialSeason: page.route.season || 0
        onOpenPlayer: if (page.navigator) page.navigator.push("/player")
        onNotice: function(text) {
            page.noticeText = text
            noticeTimer.restart()
        }
        onPlayFailed: function(title, text) { page.noticeText = title + " · " + text; noticeTimer.restart() }
    }

    function goBack() {
        if (!page.navigator)
            return
        if (!page.navigator.back())
            page.navigator.go("/home")
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.backdrop
    }

    Flickable {
        id: scroll
        objectName: "series-detail:scroll"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 64
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: scroll.width
            spacing: 28

            Item {
                id: heroBlock
                width: scroll.width
                height: page.mobile ? 420 : Math.max(460, Math.min(760, 0.7 * page.height))
                Image {
                    objectName: "series:backdrop"
                    anchors.fill: parent
                    source: page.backdrop
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                }
                Rectangle {
                    anchors.fill: parent
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: Qt.rgba(0.03, 0.03, 0.05, 0.92) }
                        GradientStop { position: 0.6; color: Qt.rgba(0.03, 0.03, 0.05, 0.4) }
                        GradientStop { position: 1; color: Qt.rgba(0.03, 0.03, 0.05, 0.1) }
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    gradient: Gradient {
                        GradientStop { position: 0.5; color: "transparent" }
                        GradientStop { position: 1; color: Theme.backdrop }
                    }
                }
                DesignButton {
                    objectName: "desktop-detail:back"
                    focusId: "desktop-detail:back"
                    visible: !page.tv
                    x: page.margin - 8
                    y: page.mobile ? 8 : 82
                    kind: "text"
                    icon: "icon.back"
                    text: L10n.text("Back", "Retour")
                    onClicked: page.goBack()
                }
                Column {
                    objectName: "series:header"
                    visible: page.series.status === "ready"
                    x: page.margin
                    width: Math.min(720, heroBlock.width - 2 * page.margin)
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 24
                    spacing: 14
                    TitleLogo {
                        width: Math.min(520, parent.width)
                        height: page.mobile ? 80 : 112
                        maxWidth: Math.min(520, parent.width)
                        title: page.series.title
                        source: page.series.logo
                        waitForLogo: page.series.logoPending
                    }
                    Text {
                        objectName: "series:meta"
                        textFormat: Text.PlainText
                        width: parent.width
                        text: page.series.metadataLine + (page.series.rating.length > 0 ? "   ★ " + page.series.rating : "")
                        color: Theme.white70
                        font.pixelSize: page.tv ? 20 : 15
                        font.weight: Font.DemiBold
                        wrapMode: Text.WordWrap
                    }
                    Text {
                        objectName: "series:overview"
                        textFormat: Text.PlainText
                        visible: page.series.overview.length > 0
                        width: parent.width
                        text: page.series.overview
                        wrapMode: Text.WordWrap
                        maximumLineCount: page.tv ? 3 : 4
                        elide: Text.ElideRight
                        color: Qt.rgba(1, 1, 1, 0.82)
                        font.pixelSize: page.tv ? 20 : 16
                    }
                    Row {
                        spacing: 12
                        DesignButton {
                            id: playButton
                            objectName: "series:play"
                            focusId: "series:play"
                            autofocus: !page.mobile
                            kind: "filled"
                            radius: height / 2
                            implicitHeight: page.tv ? 52 : 48
                            icon: "icon.play"
                            busy: page.series.starting
                            text: page.series.playLabel
                            borderColor: playButton.focused && page.tv ? "white" : "transparent"
                            borderWidth: playButton.focused && page.tv ? 2.5 : 0
                            onClicked: page.series.play()
                            property bool tookFocus: false
                            onVisibleChanged: {
                                if (visible && page.tv && !tookFocus) {
                                    tookFocus = true
                                    playButton.requestFocus()
                                }
                            }
                            Rectangle {
                                visible: page.series.resumeFraction >= 0
                                anchors.bottom: parent.bottom
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: parent.width - parent.radius * 2
                                height: 4
                                radius: 2
                                color: Qt.rgba(1, 1, 1, 0.28)
                                Rectangle {
                                    width: parent.width * Math.max(0, page.series.resumeFraction)
                                    height: parent.height
                                    radius: 2
                                    color: "white"
                                }
                            }
                        }
                        DetailsRoundAction {
                            objectName: "detail:favorite"
                            focusId: "detail:favorite"
                            tv: page.tv
                            visible: !page.tv || page.series.signedIn
                            icon: "icon.favorite"
                            selected: page.series.favorite
                            foreground: page.series.favorite ? Theme.brandRed : Theme.textPrimary
                            label: page.series.favorite ? L10n.text("Remove favorite", "Retirer des favoris")
                                                        : L10n.text("Add to favorites", "Ajouter aux favoris")
                            onClicked: page.series.toggleFavorite()
                        }
                        DetailsRoundAction {
                            objectName: "detail:clearProgress"
                            focusId: "detail:clearProgress"
                            tv: page.tv
                            visible: page.series.hasProgress
                            icon: "icon.delete"
                            label: L10n.text("Clear progress", "Effacer la progression")
                            onClicked: page.series.clearProgress()
                        }
                    }
                }
            }

            StatePanel {
                objectName: "detail:error"
                icon: "icon.error"
                tone: "error"
                density: "section"
                visible: page.series.status === "error"
                title: L10n.text("Series unavailable", "Série indisponible")
                message: page.series.errorText
                primaryAction: ({
                    label: L10n.text("Retry", "Réessayer"),
                    icon: "icon.refresh",
                    key: "series:retry-details",
                    focusId: "series:retry-details",
                    handler: function() { page.series.retry() }
                })
                x: page.margin
                width: scroll.width - 2 * page.margin
                height: 360
            }

            // Episodes: the season chips, then the selected season's episodes.
            Column {
                objectName: "series:episodes"
                visible: page.series.status === "ready" && page.series.seasons.length > 0
                x: page.margin
                width: scroll.width - 2 * page.margin
                spacing: 14
                Row {
                    spacing: 16
                    Text {
                        textFormat: Text.PlainText
                        text: L10n.text("Episodes", "Épisodes")
                        color: Theme.textPrimary
                        font: page.tv ? Theme.title1.font : Theme.title2.font
                    }
                    Text {
                        objectName: "series:episode-count"
                        textFormat: Text.PlainText
                        anchors.baseline: parent.children[0].baseline
                        text: page.series.episodeCountText
                        color: Qt.rgba(1, 1, 1, 0.4)
                        font: Theme.label2.font
                    }
                }
                Flickable {
                    visible: page.series.seasons.length >= 2
                    width: parent.width
                    height: 48
                    contentWidth: chips.implicitWidth
                    clip: true
                    Row {
                        id: chips
                        spacing: 8
                        Repeater {
                            model: page.series.seasons
                            DesignButton {
                                id: chip
                                required property var modelData
                                readonly property bool selected: chip.modelData.number === page.series.selectedSeason
                                objectName: "season:" + chip.modelData.number
                                focusId: "season:" + chip.modelData.number
                                kind: "tonal"
                                radius: height / 2
                                fill: chip.selected ? Theme.textPrimary : Theme.white08
                                foreground: chip.selected ? Theme.backdrop : Theme.textPrimary
                                borderColor: chip.focused && page.tv ? "white" : "transparent"
                                borderWidth: chip.focused && page.tv ? 2.5 : 0
                                text: chip.modelData.name
                                onClicked: page.series.selectSeason(chip.modelData.number)
                            }
                        }
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    visible: page.series.seasonStatus === "loading"
                    text: L10n.text("Loading", "Chargement")
                    color: Theme.white70
                    font: Theme.label2.font
                }
                StatePanel {
                    objectName: "series:episodes-error"
                    visible: page.series.seasonStatus === "error"
                    density: "section"
                    tone: "error"
                    icon: "icon.error"
                    width: parent.width
                    height: implicitHeight
                    title: L10n.text("Episodes unavailable", "Épisodes indisponibles")
                    primaryAction: ({
                        label: L10n.text("Retry", "Réessayer"),
                        icon: "icon.refresh",
                        key: page.tv ? "tv-series:retry-episodes" : page.mobile ? "series:retry-episodes-mobile"
                                                                               : "desktop-series:retry-episodes",
                        handler: function() { page.series.retryEpisodes() }
                    })
                }
                Flickable {
                    id: episodeRail
                    visible: page.series.seasonStatus === "ready"
                    width: parent.width
                    height: page.mobile ? episodeGrid.implicitHeight : 320
                    contentWidth: episodeGrid.implicitWidth
                    contentHeight: episodeGrid.implicitHeight
                    clip: true
                    interactive: !page.tv
                    flickableDirection: page.mobile ? Flickable.VerticalFlick : Flickable.HorizontalFlick
                    Grid {
                        id: episodeGrid
                        flow: page.mobile ? Grid.TopToBottom : Grid.LeftToRight
                        columns: page.mobile ? 1 : 1000
                        spacing: 16
                        Repeater {
                            model: page.series.episodes
                            FocusableTile {
                                id: card
                                required property var modelData
                                required property int index
                                objectName: "episode:s" + card.modelData.season + "e" + card.modelData.episode
                                focusId: "episode:s" + card.modelData.season + "e" + card.modelData.episode
                                focusScale: page.tv ? 1.08 : 1
                                radius: 12
                                width: page.mobile ? episodeRail.width : 300
                                height: page.mobile ? 104 : 300
                                onActivated: page.series.playEpisode(card.index)
                                onLongPressed: page.series.toggleWatched(card.index)
                                onFocusedChanged: {
                                    if (card.focused && !page.mobile)
                                        episodeRail.contentX = Math.max(0, Math.min(card.x - 16,
                                            episodeRail.contentWidth - episodeRail.width))
                                }
                                Rectangle {
                                    width: card.width
                                    height: card.height
                                    radius: 12
                                    color: Theme.white04
                                    border.color: card.modelData.upNext ? Theme.brandRed : Theme.white10
                                    Rectangle {
                                        id: still
                                        width: page.mobile ? 160 : card.width
                                        height: page.mobile ? card.height : 169
                                        radius: 12
                                        clip: true
                                        color: Qt.rgba(1, 1, 1, 0.06)
                                        Image {
                                            anchors.fill: parent
                                            source: card.modelData.still
                                            fillMode: Image.PreserveAspectCrop
                                            asynchronous: true
                                        }
                                        Rectangle {
                                            objectName: "episode-watched:" + card.modelData.episode
                                            anchors.fill: parent
                                            visible: card.modelData.watched
                                            color: Qt.rgba(Theme.backdrop.r, Theme.backdrop.g, Theme.backdrop.b, 0.55)
                                            Icon {
                                                anchors.centerIn: parent
                                                width: 34
                                                height: 34
                                                name: "icon.check"
                                                color: "white"
                                            }
                                        }
                                        Rectangle {
                                            visible: card.modelData.progress > 0
                                            anchors.bottom: parent.bottom
                                            width: parent.width * Math.max(0, card.modelData.progress)
                                            height: 3
                                            color: Theme.brandRed
                                        }
                                    }
                                    Column {
                                        x: page.mobile ? still.width + 12 : 12
                                        y: page.mobile ? 10 : still.height + 8
                                        width: page.mobile ? card.width - still.width - 24 : card.width - 24
                                        spacing: 4
                                        Text {
                                            textFormat: Text.PlainText
                                            text: card.modelData.code + (card.modelData.upNext ? "  ·  " + L10n.text("Up next", "À suivre") : "")
                                            color: Qt.rgba(1, 1, 1, 0.4)
                                            font.bold: true
                                            font.pixelSize: 13
                                        }
                                        Text {
                                            textFormat: Text.PlainText
                                            width: parent.width
                                            text: card.modelData.name
                                            color: Theme.textPrimary
                                            font.weight: Font.DemiBold
                                            font.pixelSize: 15
                                            elide: Text.ElideRight
                                        }
                                        Text {
                                            textFormat: Text.PlainText
                                            visible: text.length > 0
                                            width: parent.width
                                            text: card.modelData.overview
                                            color: Qt.rgba(1, 1, 1, 0.4)
                                            font.pixelSize: 13
                                            lineHeight: 1.35
                                            wrapMode: Text.WordWrap
                                            maximumLineCount: 2
                                            elide: Text.ElideRight
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    visible: page.series.signedIn && page.series.episodes.length > 0
                    text: page.tv ? L10n.text("Hold OK for options", "Maintenir OK : options")
                                  : L10n.text("Hold an episode to mark it watched", "Maintiens un épisode pour le marquer vu")
                    color: Qt.rgba(1, 1, 1, 0.4)
                    font: Theme.label3.font
                }
            }

            DetailsCastSection {
                entries: page.series.cast
                tv: page.tv
                x: page.margin
                width: scroll.width - page.margin
            }
        }

        // Keeps the focused row in view on TV.
        Connections {
            target: page.Window.window
            enabled: page.tv
            function onActiveFocusItemChanged() {
                const item = page.Window.activeFocusItem
                if (!item || !scroll.contentItem)
                    return
                const point = item.mapToItem(scroll.contentItem, 0, 0)
                if (point.y < heroBlock.height)
                    scroll.contentY = 0
                else if (point.y + item.height + 48 > scroll.contentY + scroll.height)
                    scroll.contentY = Math.min(point.y + item.height + 48 - scroll.height, scroll.contentHeight - scroll.height)
            }
        }
    }

    NoticeBanner {
        objectName: "series:notice"
        visible: page.noticeText.length > 0
        width: Math.min(parent.width - 32, 560)
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 32
        z: 25
        message: page.noticeText
        icon: "icon.info"
    }
    Timer {
        id: noticeTimer
        interval: 4000
        onTriggered: page.noticeText = ""
    }
}
