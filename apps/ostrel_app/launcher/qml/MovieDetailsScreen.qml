// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Titles
import Ostrel.Launcher

// A film's details page: the backdrop, the logo or title, the metadata line, the overview, the
// play button and the page's actions, then the cast. Laid out for the surface: a tall hero on
// desktop, a scrolling header and body on mobile, large focusable rows on TV.
FocusScope {
    id: page
    objectName: "route:details"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})
    readonly property var navigator: page.route.navigator || null
    readonly property string surface: page.navigator ? page.navigator.surface : (page.route.surface || "desktop")
    readonly property bool tv: page.surface === "tv"
    readonly property bool mobile: page.surface === "mobile"
    // Where the page's own top controls may start (below a window's buttons on mobile).
    readonly property real safeTop: page.route.page ? page.route.page.safeTop : 0
    readonly property var hero: page.route.hero || ({})
    readonly property string heroImage: page.hero.image || ""
    readonly property string backdrop: page.heroImage.length > 0 ? page.heroImage : page.details.backdrop
    // How far the phone's header has scrolled, and its height.
    property real mobileScrolled: 0
    property real mobileHeaderHeight: 0
    property real mobileArrived: 0

    readonly property DetailsPageModel details: DetailsPageModel {
        contentId: page.route.id || ""
        provider: page.route.provider || "tmdb"
        onOpenPlayer: if (page.navigator) page.navigator.push("/player")
        onOpenLocation: function(location) { if (page.navigator) page.navigator.goOrPushShellRoute(location) }
        onNotice: function(text, actionLabel, actionLocation) {
            ScreenHelpers.showStatusNotice(page, text, actionLabel, actionLocation.length === 0 ? null : () => {
                if (page.navigator)
                    page.navigator.goOrPushShellRoute(actionLocation)
            }, "detail:sign-in")
        }
        onPlayFailed: function(title, text) {
            failure.title = title
            failure.text = text
            failure.visible = true
        }
    }

    // A title of "More like this" opens its own page.
    function openItem(item) {
        if (page.navigator && page.navigator.openContentItem)
            page.navigator.openContentItem(item, "", "")
    }

    // "Where to watch": a page of its own on TV, a dialog or a sheet elsewhere.
    function openMovieStreamPicker() {
        if (page.tv)
            page.showTvSourcesScreen()
        else
            page.openMovieSourcesSheet()
    }
    function openMovieSourcesSheet() { whereToWatch.open() }
    function showTvSourcesScreen() { tvSources.open() }

    function goBack() {
        if (!page.navigator)
            return
        // A page opened with nothing under it leads home rather than out of the app.
        if (page.navigator.canPopRoute())
            page.navigator.back()
        else
            page.navigator.goToLocation("/home")
    }

    Keys.onEscapePressed: function(event) { event.accepted = false }

    // On TV the shell's background layers show through: the page's artwork shades them.
    Rectangle {
        anchors.fill: parent
        visible: !page.tv
        color: Theme.backdrop
    }

    Loader {
        id: layout
        objectName: "detail:layout"
        anchors.fill: parent
        focus: true
        readonly property string file: page.tv ? "TvMovieDetails.qml" : page.mobile ? "MobileDetailsScaffold.qml"
                                                                      : "DesktopMovieDetailsBody.qml"
        function show() { layout.setSource(layout.file, { details: page.details, surface: page.surface }) }
        onFileChanged: layout.show()
        Component.onCompleted: layout.show()
        onLoaded: {
            const shown = layout.item
            shown.surface = Qt.binding(() => page.surface)
            shown.backdrop = Qt.binding(() => page.backdrop)
            shown.hero = Qt.binding(() => page.hero)
            if (page.tv)
                shown.routePage = Qt.binding(() => page.route.page || null)
            if (page.tv || page.mobile)
                shown.routeAnimation = Qt.binding(() => page.route.animation || null)
            if (page.mobile)
                shown.safeBottom = Qt.binding(() => page.route.page ? (page.route.page.safeBottom || 0) : 0)
            shown.back.connect(page.goBack)
            shown.openSources.connect(page.openMovieStreamPicker)
            shown.clearAsked.connect(() => clearConfirm.confirmClearProgress(() => page.details.clearMovieProgress()))
            shown.openItem.connect(page.openItem)
            // Only the phone's layout scrolls its header away under the pinned bar.
            page.mobileScrolled = Qt.binding(() => shown.scrolled || 0)
            page.mobileHeaderHeight = Qt.binding(() => shown.headerHeight || 0)
            page.mobileArrived = Qt.binding(() => shown.arrived || 0)
        }
    }

    // Mobile: the bar behind the top buttons comes in, with the title, as the header scrolls
    // away, so the content never shows through under the buttons.
    MobileDetailsBar {
        objectName: "mobile-detail:bar"
        visible: page.mobile && opacity > 0
        width: parent.width
        safeTop: page.safeTop
        title: page.details.status === "ready" ? page.details.title : ""
        rightRoom: mobileActions.rightRoom
        scrolled: page.mobileScrolled
        headerHeight: page.mobileHeaderHeight
    }

    // Mobile: Back, then the favourite and "More options" once the title is known.
    MobileDetailsActions {
        id: mobileActions
        objectName: "mobile-detail:top-bar"
        visible: page.mobile
        width: parent.width
        safeTop: page.safeTop
        known: page.details.status === "ready"
        arrived: page.mobileArrived
        favorite: page.details.favorite
        options: page.details.signedIn && page.details.hasProgress
                 ? [{ key: "clearProgress", icon: "icon.delete", label: L10n.text("Clear progress", "Effacer la progression") }]
                 : []
        onBack: page.goBack()
        onFavoriteToggled: page.details.toggleTitleFavorite()
        onChosen: function(key) { if (key === "clearProgress") page.details.clearMovieProgress() }
    }

    WhereToWatchMovieSheet {
        id: whereToWatch
        anchors.fill: parent
        details: page.details
        onOpenLocation: function(location) { if (page.navigator) page.navigator.goOrPushShellRoute(location) }
        surface: page.surface
        safeBottom: page.route.page ? (page.route.page.safeBottom || 0) : 0
    }
    TvSourcesScreen {
        id: tvSources
        page: page
        model: page.details
        onOpenLocation: function(location) { if (page.navigator) page.navigator.goOrPushShellRoute(location) }
        subtitle: page.details.tvSummary
        image: page.backdrop.length > 0 ? page.backdrop : page.details.poster
    }

    // TV asks before clearing.
    ClearProgressDialog {
        id: clearConfirm
        anchors.fill: parent
    }

    // The failure of a start: why nothing plays.
    Rectangle {
        id: failure
        objectName: "detail:play-failure"
        property string title
        property string text
        anchors.fill: parent
        visible: false
        color: Qt.rgba(0, 0, 0, 0.78)
        z: 30
        ConfirmDialogContent {
            anchors.centerIn: parent
            width: Math.min(parent.width - 40, implicitWidth)
            title: failure.title
            message: failure.text
            DesignButton {
                objectName: "detail:play-failure-close"
                kind: "filled"
                text: L10n.text("Close", "Fermer")
                onClicked: failure.visible = false
            }
        }
    }
}
