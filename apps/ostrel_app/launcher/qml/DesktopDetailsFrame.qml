// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Titles
import Ostrel.Launcher

// The desktop details page: a tall hero over the backdrop with the header (logo, metadata,
// overview, actions) and the back control, then the sections, each entering in turn.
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

    readonly property EntranceScope entrance: EntranceScope { }
    readonly property bool ready: layout.details.status === "ready"
    onReadyChanged: if (layout.ready) layout.entrance.start()
    Component.onCompleted: if (layout.ready) layout.entrance.start()

    Flickable {
        anchors.fill: parent
        id: scroll
        objectName: "desktop-detail:scroll"
        readonly property real margin: width >= 1600 ? 64 : width >= 1200 ? 52 : 32
        readonly property real heroHeight: Math.max(500, Math.min(940, 0.8 * height))
        clip: true
        contentWidth: width
        contentHeight: desktopColumn.implicitHeight + 64
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: desktopColumn
            width: scroll.width
            spacing: 34

            Item {
                id: heroBlock
                width: scroll.width
                height: scroll.heroHeight

                ZoomingBackdrop {
                    anchors.fill: parent
                    anchors.bottomMargin: 2
                    source: layout.backdrop
                }
                // The scrim keeps the text readable over any picture.
                Rectangle {
                    anchors.fill: parent
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: Qt.rgba(0.03, 0.03, 0.05, 0.92) }
                        GradientStop { position: 0.55; color: Qt.rgba(0.03, 0.03, 0.05, 0.45) }
                        GradientStop { position: 1; color: Qt.rgba(0.03, 0.03, 0.05, 0.1) }
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    gradient: Gradient {
                        GradientStop { position: 0.55; color: "transparent" }
                        GradientStop { position: 1; color: Theme.backdrop }
                    }
                }

                DesktopDetailsHeader {
                    x: scroll.margin
                    width: Math.min(680, heroBlock.width - 2 * scroll.margin)
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 40
                    visible: layout.details.status === "ready"
                    entrance: layout.entrance
                    title: layout.details.title
                    logo: layout.details.logo
                    logoPending: layout.details.logoPending
                    metaTexts: layout.details.metaItems
                    rating: layout.details.rating
                    genres: layout.details.genres
                    overview: layout.details.overview
                    DetailsActionRow {
                        details: layout.details
                        surface: layout.surface
                        onOpenSources: layout.openSources()
                    }
                }

                // The skeleton while the details load.
                Column {
                    objectName: "desktop-detail:skeleton"
                    visible: layout.details.status === "loading"
                    x: scroll.margin
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 40
                    Rectangle { radius: 10; color: Theme.white08; width: 420; height: 72 }
                    Item { width: 1; height: 18 }
                    Rectangle { radius: 10; color: Theme.white08; width: 300; height: 16 }
                    Item { width: 1; height: 16 }
                    Rectangle { radius: 10; color: Theme.white08; width: 620; height: 15 }
                    Item { width: 1; height: 8 }
                    Rectangle { radius: 10; color: Theme.white08; width: 560; height: 15 }
                    Item { width: 1; height: 28 }
                    Rectangle { width: 200; height: 48; radius: 24; color: Theme.white08 }
                }

                DetailsErrorPanel {
                    model: layout.details
                    visible: layout.details.status === "error"
                    density: "section"
                    x: scroll.margin
                    width: Math.min(620, heroBlock.width - 2 * scroll.margin)
                    height: implicitHeight
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 40
                }

                DesignButton {
                    objectName: "desktop-detail:back"
                    focusId: "desktop-detail:back"
                    x: scroll.margin - 8
                    y: 82
                    kind: "text"
                    icon: "icon.back"
                    text: L10n.text("Back", "Retour")
                    onClicked: layout.back()
                }
            }

            StaggeredEntrance {
                index: 6
                scope: layout.entrance
                visible: layout.details.cast.length > 0
                DetailsCastSection {
                    id: castSection
                    entries: layout.details.cast
                    x: scroll.margin
                    width: scroll.width - scroll.margin
                }
            }
            StaggeredEntrance {
                index: 7
                scope: layout.entrance
                visible: layout.details.similar.length > 0
                SimilarTitlesSection {
                    id: similarSection
                    items: layout.details.similar
                    surface: layout.surface
                    x: scroll.margin
                    width: scroll.width - scroll.margin
                    onOpened: function(item) { layout.openItem(item) }
                }
            }
        }
    }
}
