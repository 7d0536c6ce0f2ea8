// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Titles
import Ostrel.Launcher

// The mobile details page: the backdrop and poster header, the play panel, the overview with
// "Read more", then the cast.
Item {
    id: layout
    // The system's bottom inset: the page ends 32 above it.
    property real safeBottom: 0
    required property DetailsPageModel details
    property string surface: "desktop"
    readonly property bool tv: layout.surface === "tv"
    property string backdrop
    property var hero: ({})
    // The route's transition: the body waits for the picture flying to the poster.
    property RouteAnimation routeAnimation: null
    signal back()
    signal openSources()
    signal clearAsked()
    signal openItem(var item)

    // The page's entrance: the backdrop settles over its first 80 %, the title and its line
    // follow, then the body and the sections between 30 % and 62 %.
    readonly property EntranceScope entrance: EntranceScope { }
    readonly property bool ready: layout.details.status === "ready"
    onReadyChanged: if (layout.ready) layout.entrance.start()
    Component.onCompleted: if (layout.ready) layout.entrance.start()
    readonly property real bodyIn: layout.entrance.between(0.3, 0.62)
    // How far the header has scrolled away, for the page's pinned bar.
    readonly property real scrolled: mobileScroll.contentY
    readonly property real headerHeight: mobileHeader.height
    readonly property real barIn: mobileHeader.barIn
    // 0 until the title is known, then 1: the actions and the body cross-fade in with it.
    readonly property real arrived: mobileHeader.arrived

    Flickable {
        anchors.fill: parent
        id: mobileScroll
        visible: layout.details.status !== "error"
        objectName: "mobile-detail:scroll"
        readonly property real side: DetailsMetrics.detailsSidePadding(width)
        clip: true
        contentWidth: width
        contentHeight: mobileColumn.implicitHeight + layout.safeBottom + 32
        // Pulled past the top, the backdrop grows.
        boundsBehavior: Flickable.DragOverBounds

        Column {
            id: mobileColumn
            width: mobileScroll.width

            MobileDetailsHeader {
                id: mobileHeader
                scrollY: mobileScroll.contentY
                screenHeight: layout.height
                side: mobileScroll.side
                entrance: layout.entrance
                backdrop: layout.backdrop
                heroArtwork: (layout.hero.image || "").length > 0
                poster: layout.details.poster.length > 0 ? layout.details.poster : (layout.hero.poster || "")
                heroTag: layout.hero.tag || ""
                title: layout.details.status === "ready" ? layout.details.title : ""
                rating: layout.details.rating
                genreLine: layout.details.metadataLine
                loading: layout.details.status === "loading"
            }
            Item { width: 1; height: 16 }

            // The body and its placeholder share one place and cross-fade, once the page has
            // come in.
            PageFadeIn {
                objectName: "mobile-detail:body-fade"
                animation: layout.routeAnimation
                width: mobileScroll.width
                height: bodyBox.height
                Item {
                    id: bodyBox
                    width: mobileScroll.width
                    height: mobileBody.visible ? mobileBody.height : skeleton.visible ? skeleton.height : 0
                    Column {
                        id: mobileBody
                        objectName: "mobile-detail:body"
                        x: mobileScroll.side
                        width: mobileScroll.width - 2 * mobileScroll.side
                        spacing: 28
                        visible: layout.details.status === "ready"
                        opacity: layout.bodyIn * layout.arrived
                        transform: Translate { y: (1 - layout.bodyIn) * 20 }

                        DetailsPlayButton {
                            width: parent.width
                            model: layout.details
                            surface: "mobile"
                            onOpenSources: layout.openSources()
                        }
                        DesignButton {
                            objectName: "detail:sources"
                            kind: "outlined"
                            width: parent.width
                            icon: "icon.source"
                            text: L10n.text("Where to watch", "Où regarder")
                            onClicked: layout.openSources()
                        }
                        DetailsSection {
                            objectName: "detail:synopsis"
                            visible: layout.details.overview.length > 0
                            width: parent.width
                            title: L10n.text("Overview", "Synopsis")
                            ExpandableOverview {
                                width: parent.width
                                text: layout.details.overview
                                textName: "detail:overview"
                                toggleName: "detail:read-more"
                            }
                        }
                        DetailsCastSection {
                            entries: layout.details.cast
                            mobile: true
                            width: parent.width
                        }
                        SimilarTitlesSection {
                            items: layout.details.similar
                            surface: "mobile"
                            width: parent.width
                            onOpened: function(item) { layout.openItem(item) }
                        }
                    }

                    MobileDetailsBodyPlaceholder {
                        id: skeleton
                        visible: layout.details.status === "loading" || opacity > 0
                        opacity: layout.details.status === "error" ? 0 : 1 - layout.arrived
                        x: mobileScroll.side
                        width: mobileScroll.width - 2 * mobileScroll.side
                    }
                }
            }
        }
    }

    // Details that cannot be read: the error alone, as a page.
    DetailsErrorPanel {
        model: layout.details
        visible: layout.details.status === "error"
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.bottomMargin: 16
    }
}
