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
// then the cast. The phone lays it out in one column here; desktop and TV have bodies of their own.
FocusScope {
    id: page
    objectName: "route:series"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})
    readonly property var navigator: page.route.navigator || null
    readonly property string surface: page.navigator ? page.navigator.surface : (page.route.surface || "desktop")
    readonly property bool tv: page.surface === "tv"
    readonly property bool mobile: page.surface === "mobile"
    // The system's bottom inset: on a phone the page ends 32 above it.
    property real safeBottom: page.route.page ? (page.route.page.safeBottom || 0) : 0
    readonly property bool desktop: !page.tv && !page.mobile
    // Where the page's own top controls may start (below a window's buttons on mobile).
    readonly property real safeTop: page.route.page ? page.route.page.safeTop : 0
    readonly property var hero: page.route.hero || ({})
    readonly property string backdrop: (page.hero.image || "").length > 0 ? page.hero.image : page.series.backdrop
    readonly property real margin: page.mobile ? DetailsMetrics.detailsSidePadding(width) : page.tv ? 30 : (width >= 1600 ? 64 : width >= 1200 ? 52 : 32)

    readonly property SeriesPageModel series: SeriesPageModel {
        contentId: page.route.id || ""
        provider: page.route.provider || "tmdb"
        initialSeason: page.route.season || 0
        surface: page.surface
        onOpenPlayer: if (page.navigator) page.navigator.push("/player")
        onNotice: function(text, actionLabel, actionLocation) {
            ScreenHelpers.showStatusNotice(page, text, actionLabel, actionLocation.length === 0 ? null : () => {
                if (page.navigator)
                    page.navigator.goOrPushShellRoute(actionLocation)
            }, "detail:sign-in")
        }
        onPlayFailed: function(title, text) { ScreenHelpers.showStatusNotice(page, title + " · " + text) }
        onSourcesOpened: page.tv ? page.showTvSourcesScreen() : page.openEpisodeSourcesSheet()
        onOpenLocation: function(location) { if (page.navigator) page.navigator.goOrPushShellRoute(location) }
    }

    // The options of the episode at `index`: a menu from the point under its options control
    // (desktop), the episode's sheet (mobile).
    function showEpisodeOptionsMenu(index, control) {
        const point = control ? control.mapToItem(page, 0, control.height) : Qt.point(page.width / 2, page.height / 2)
        optionsMenu.open(index, page.series.episodeOptions(index), point.x, point.y)
    }
    // TV: the full-screen dialog with the episode's line and still.
    function showTvEpisodeOptions(index) {
        const episode = page.series.episodes[index]
        optionsMenu.heading = "S" + episode.season + " E" + episode.episode
            + (episode.name.trim().length > 0 ? " · " + episode.name.trim() : "")
        optionsMenu.image = episode.still.length > 0 ? episode.still : page.series.backdrop
        optionsMenu.open(index, page.series.episodeOptions(index), 0, 0)
    }
    function openOptions(index, control) {
        if (page.tv)
            page.showTvEpisodeOptions(index)
        else
            page.showEpisodeOptionsMenu(index, control)
    }

    // On TV, the card an episode option was chosen from: the marks make the cards again, and
    // the one made for that episode takes the keys back instead of a neighbour.
    property string episodeFocusToRestore
    Timer {
        id: restoreWindow
        // Long enough for the store's change to come back; an option that changes nothing
        // leaves the card as it was.
        interval: 3000
        onTriggered: page.episodeFocusToRestore = ""
    }
    // "Where to watch" of the episode the page's model follows.
    function openEpisodeSourcesSheet() { whereToWatch.open() }
    function showTvSourcesScreen() { tvSources.open() }

    // The episode options, by the names the menus hand back, in their order.
    QtObject {
        id: _EpisodeOption
        readonly property string toggleWatched: "toggleWatched"
        readonly property string previousWatched: "previousWatched"
        readonly property string seasonWatched: "seasonWatched"
        readonly property string restart: "restart"
        readonly property string sources: "sources"
    }
    function applyEpisodeOptionAndNotify(index, option) {
        const episode = page.series.episodes[index]
        if (page.tv && option !== _EpisodeOption.sources && episode) {
            page.episodeFocusToRestore = "episode:s" + episode.season + "e" + episode.episode
            restoreWindow.restart()
        }
        page.series.runEpisodeOption(index, option)
    }

    readonly property EntranceScope entrance: EntranceScope { }
    readonly property bool ready: page.series.status === "ready"
    // The phone's title has come in: its actions and body with it.
    readonly property real mobileArrived: mobileHeader.arrived
    onReadyChanged: if (page.ready) page.entrance.start()

    function goBack() {
        if (!page.navigator)
            return
        // A page opened with nothing under it leads home rather than out of the app.
        if (page.navigator.canPopRoute())
            page.navigator.back()
        else
            page.navigator.goToLocation("/home")
    }

    // On TV the shell's background layers show through: the page's artwork shades them.
    Rectangle {
        anchors.fill: parent
        visible: !page.tv
        color: Theme.backdrop
    }

    // TV's body comes first: it is the one a lookup by name finds.
    Loader {
        id: tvBody
        objectName: "series:tv-body"
        anchors.fill: parent
        function show() {
            if (!page.tv) {
                tvBody.source = ""
                return
            }
            tvBody.setSource("TvSeriesDetails.qml", { series: page.series })
        }
        Component.onCompleted: tvBody.show()
        Connections {
            target: page
            function onTvChanged() { tvBody.show() }
        }
        onLoaded: {
            const shown = tvBody.item
            shown.backdrop = Qt.binding(() => page.backdrop)
            shown.routePage = Qt.binding(() => page.route.page || null)
            shown.routeAnimation = Qt.binding(() => page.route.animation || null)
            shown.focusToRestore = Qt.binding(() => page.episodeFocusToRestore)
            shown.episodeOptions.connect(index => page.showTvEpisodeOptions(index))
            shown.clearAsked.connect(() => clearConfirm.confirmClearProgress(() => page.series.clearSeriesProgress()))
            shown.openItem.connect(item => {
                if (page.navigator && page.navigator.openContentItem)
                    page.navigator.openContentItem(item, "", "")
            })
        }
    }

    Loader {
        id: desktopBody
        objectName: "series:desktop-body"
        anchors.fill: parent
        focus: page.desktop
        function show() {
            if (!page.desktop) {
                desktopBody.source = ""
                return
            }
            desktopBody.setSource("SeriesDetailsBody.qml", { series: page.series })
        }
        Component.onCompleted: desktopBody.show()
        Connections {
            target: page
            function onDesktopChanged() { desktopBody.show() }
        }
        onLoaded: {
            const shown = desktopBody.item
            shown.backdrop = Qt.binding(() => page.backdrop)
            shown.back.connect(page.goBack)
            shown.episodeOptions.connect((index, control) => page.showEpisodeOptionsMenu(index, control))
            shown.openItem.connect(item => {
                if (page.navigator && page.navigator.openContentItem)
                    page.navigator.openContentItem(item, "", "")
            })
        }
    }

    Flickable {
        id: scroll
        // Unnamed on the desktop, whose body scrolls under this name.
        objectName: page.mobile ? "series-detail:scroll" : ""
        visible: page.mobile
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + (page.mobile ? page.safeBottom + 32 : 64)
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: scroll.width
            spacing: 28

            // The phone's collapsing header, then its body 16 below.
            Column {
                visible: page.mobile
                width: scroll.width
                spacing: 16
                MobileDetailsHeader {
                    id: mobileHeader
                    scrollY: page.mobile ? scroll.contentY : 0
                    screenHeight: page.height
                    side: page.margin
                    entrance: page.entrance
                    backdrop: page.mobile ? page.backdrop : ""
                    heroArtwork: (page.hero.image || "").length > 0
                    poster: !page.mobile ? "" : page.series.poster.length > 0 ? page.series.poster : (page.hero.poster || "")
                    heroTag: page.mobile ? (page.hero.tag || "") : ""
                    title: page.ready ? page.series.title : ""
                    rating: page.series.rating
                    genreLine: page.series.metadataLine
                    loading: page.series.status === "loading"
                }
                // The placeholder and the body wait for the picture flying to the poster.
                PageFadeIn {
                    objectName: "series:body-fade"
                    visible: page.series.status !== "error"
                    animation: page.route.animation || null
                    width: scroll.width
                    Column {
                        width: scroll.width
                        MobileDetailsBodyPlaceholder {
                            visible: page.mobile && page.series.status === "loading"
                            x: page.margin
                            width: scroll.width - 2 * page.margin
                        }
                        // The phone's body: the play control across the page, "Where to watch" and the
                        // overview with "Read more", coming in with the title.
                        Column {
                            id: mobileBody
                            objectName: "series:mobile-body"
                            readonly property real entered: page.entrance.between(0.3, 0.62)
                            opacity: mobileBody.entered * page.mobileArrived
                            transform: Translate { y: (1 - mobileBody.entered) * 20 }
                            visible: page.mobile && page.series.status === "ready"
                            x: page.margin
                            width: scroll.width - 2 * page.margin
                            spacing: 16
                            // The play control, and on the phone 8 below it where the search stands.
                            Column {
                                width: parent.width
                                spacing: 8
                                DesignButton {
                                    id: mobilePlay
                                    objectName: "series:play-mobile"
                                    width: parent.width
                                    implicitHeight: 52
                                    radius: 14
                                    kind: "tonal"
                                    readonly property bool enabledNow: page.series.playEnabled
                                    fill: mobilePlay.enabledNow ? Theme.brandRed : Qt.rgba(1, 1, 1, 0.06)
                                    foreground: mobilePlay.enabledNow ? "white" : Qt.rgba(1, 1, 1, 0.38)
                                    icon: page.series.playAction === "search" ? "icon.search" : ""
                                    busy: page.series.playBusy || page.series.starting
                                    text: page.series.playLabel
                                    onClicked: if (mobilePlay.enabledNow) page.series.play()
                                    Rectangle {
                                        // The part not yet watched, veiled from the right.
                                        visible: page.series.resumeFraction >= 0
                                        anchors.right: parent.right
                                        width: parent.width * (1 - Math.max(0, page.series.resumeFraction))
                                        height: parent.height
                                        radius: 14
                                        color: Qt.rgba(0, 0, 0, 0.35)
                                    }
                                }
                                SearchStatusStrip {
                                    objectName: "series:source-line"
                                    visible: page.series.sourceLine.length > 0
                                    width: parent.width
                                    title: page.series.sourceLine
                                    subtitle: page.series.sourceLineCount
                                    busy: page.series.sourceLineBusy
                                    // With two streams or more a tap opens them all.
                                    actionable: page.series.playCandidateCount >= 2
                                    onActivated: page.series.openNextSources()
                                }
                            }
                            DesignButton {
                                objectName: "series:sources-mobile"
                                kind: "outlined"
                                width: parent.width
                                icon: "icon.source"
                                text: L10n.text("Where to watch", "Où regarder")
                                onClicked: page.series.openNextSources()
                            }
                            DetailsSection {
                                objectName: "series:synopsis"
                                visible: page.series.overview.length > 0
                                width: parent.width
                                title: L10n.text("Overview", "Synopsis")
                                ExpandableOverview {
                                    width: parent.width
                                    text: page.series.overview
                                    toggleName: "series:read-more"
                                }
                            }
                        }
                    }
                }
            }

            StatePanel {
                objectName: "detail:error"
                visible: page.series.status === "error"
                preset: PageStates.buildErrorState("series:retry-details", page.series.errorText, "icon.error",
                                                 () => page.series.retry(), L10n.text("Series unavailable", "Série indisponible"),
                                                 "page")
                x: page.margin
                width: scroll.width - 2 * page.margin
                height: 360
            }

            // Like the body, the sections come once the page has come in.
            PageFadeIn {
                objectName: "series:sections-fade"
                visible: page.series.status === "ready"
                animation: page.route.animation || null
                width: scroll.width
                Column {
                    width: scroll.width
                    spacing: 28
                    // Episodes, with the season's count at the right: the season chips, then 14 below
                    // the selected season's episodes.
                    DetailsSection {
                        objectName: "series:episodes"
                        opacity: mobileBody.entered
                        transform: Translate { y: (1 - mobileBody.entered) * 20 }
                        visible: page.series.status === "ready" && page.series.seasons.length > 0
                        x: page.margin
                        width: scroll.width - 2 * page.margin
                        title: L10n.text("Episodes", "Épisodes")
                        trailingText: page.series.episodeCountText
                        Column {
                            width: parent.width
                            spacing: 14
                            // A phone's season strip sits under the title.
                            Item {
                                id: episodesHeader
                                objectName: "series:episodes-header"
                                readonly property bool hasStrip: page.series.seasons.length >= 2
                                visible: page.mobile && episodesHeader.hasStrip
                                width: parent.width
                                height: 48
                                TvSeasonStrip {
                                    id: strip
                                    visible: episodesHeader.hasStrip
                                    width: parent.width
                                    surface: page.surface
                                    seasons: page.series.seasons
                                    selectedSeason: page.series.selectedSeason
                                    onSelected: function(number) { page.series.selectSeason(number) }
                                }
                            }
                            Row {
                                objectName: "series:episodes-loading"
                                visible: page.series.seasonStatus === "loading"
                                spacing: 8
                                LoadingIndicator {
                                    anchors.verticalCenter: parent.verticalCenter
                                    sizeClass: "sm"
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    textFormat: Text.PlainText
                                    text: L10n.text("Loading", "Chargement")
                                    color: Theme.white70
                                    font: Theme.label2.font
                                }
                            }
                            StatePanel {
                                objectName: "series:episodes-error"
                                visible: page.series.seasonStatus === "error"
                                width: parent.width
                                height: implicitHeight
                                preset: PageStates.buildErrorState("series:retry-episodes-mobile", page.series.seasonErrorText, "icon.error", () => page.series.retryEpisodes(),
                                                                 L10n.text("Episodes unavailable", "Épisodes indisponibles"), "section")
                            }
                            Flickable {
                                id: episodeRail
                                objectName: "series:episode-rail"
                                visible: page.series.seasonStatus === "ready"
                                width: parent.width
                                height: episodeGrid.implicitHeight
                                contentWidth: episodeGrid.implicitWidth
                                contentHeight: episodeGrid.implicitHeight
                                clip: true
                                interactive: false
                                flickableDirection: Flickable.VerticalFlick
                                Grid {
                                    id: episodeGrid
                                    flow: Grid.TopToBottom
                                    columns: 1
                                    spacing: 16
                                    Repeater {
                                        model: page.mobile ? page.series.episodes : []
                                        MobileEpisodeRow {
                                            id: row
                                            required property var modelData
                                            required property int index
                                            objectName: "episode:s" + row.modelData.season + "e" + row.modelData.episode
                                            focusId: "episode:s" + row.modelData.season + "e" + row.modelData.episode
                                            width: episodeRail.width
                                            height: row.implicitHeight
                                            // A tap opens the episode's sources.
                                            onActivated: page.series.openEpisodeSources(row.index)
                                            onLongPressed: page.openOptions(row.index, row.optionsControl)
                                            episode: row.modelData.episode
                                            metaText: row.modelData.code
                                            extraMeta: row.modelData.upNext ? L10n.text("Up next", "À suivre") : ""
                                            title: row.modelData.name
                                            still: row.modelData.still
                                            overview: row.modelData.overview
                                            watched: row.modelData.watched
                                            progress: row.modelData.progress
                                            optionsLabel: L10n.text("Episode options", "Options de l’épisode")
                                            onOptionsRequested: function(control) { page.openOptions(row.index, control) }
                                        }
                                    }
                                }
                            }
                        }
                    }

                    DetailsCastSection {
                        opacity: mobileBody.entered
                        transform: Translate { y: (1 - mobileBody.entered) * 20 }
                        entries: page.series.cast
                        mobile: page.mobile
                        x: page.margin
                        width: scroll.width - page.margin
                    }

                    SimilarTitlesSection {
                        opacity: mobileBody.entered
                        transform: Translate { y: (1 - mobileBody.entered) * 20 }
                        items: page.series.similar
                        surface: page.surface
                        x: page.margin
                        width: scroll.width - page.margin
                        onOpened: function(item) {
                            if (page.navigator && page.navigator.openContentItem)
                                page.navigator.openContentItem(item, "", "")
                        }
                    }
                }
            }
        }

    }

    MobileDetailsBar {
        objectName: "mobile-detail:bar"
        visible: page.mobile && opacity > 0
        width: parent.width
        safeTop: page.safeTop
        title: page.series.status === "ready" ? page.series.title : ""
        rightRoom: mobileActions.rightRoom
        scrolled: scroll.contentY
        headerHeight: mobileHeader.height
    }

    // The phone's Back stays at the top while the page scrolls under it; the favourite and
    // "More options" come in with the title.
    MobileDetailsActions {
        id: mobileActions
        objectName: "mobile-detail:top-bar"
        visible: page.mobile
        width: parent.width
        safeTop: page.safeTop
        known: page.ready
        arrived: page.mobileArrived
        favorite: page.series.favorite
        options: page.series.signedIn && page.series.hasProgress
                 ? [{ key: "clearProgress", icon: "icon.delete", label: L10n.text("Clear progress", "Effacer la progression") }]
                 : []
        onBack: page.goBack()
        onFavoriteToggled: page.series.toggleTitleFavorite()
        onChosen: function(key) { if (key === "clearProgress") page.series.clearSeriesProgress() }
    }

    EpisodeOptionsMenu {
        id: optionsMenu
        anchors.fill: parent
        surface: page.surface
        seriesTitle: page.series.title
        onChosen: function(index, option) { page.applyEpisodeOptionAndNotify(index, option) }
    }

    WhereToWatchEpisodeSheet {
        id: whereToWatch
        anchors.fill: parent
        series: page.series
        onOpenLocation: function(location) { if (page.navigator) page.navigator.goOrPushShellRoute(location) }
        surface: page.surface
    }
    // TV asks before clearing.
    ClearProgressDialog {
        id: clearConfirm
        anchors.fill: parent
    }
    TvSourcesScreen {
        id: tvSources
        page: page
        model: page.series
        onOpenLocation: function(location) { if (page.navigator) page.navigator.goOrPushShellRoute(location) }
        subtitle: page.series.sourcesSubtitle
        image: page.series.sourcesStill
    }
}
