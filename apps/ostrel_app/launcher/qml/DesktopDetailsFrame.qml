// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Titles
import Ostrel.Launcher

// The desktop details page: a tall hero over the backdrop with the logo, the metadata, the
// overview and the actions, the back control, then the cast.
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

                Rectangle {
                    anchors.fill: parent
                    anchors.bottomMargin: 2
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: "#1b1e27" }
                        GradientStop { position: 1; color: "#0b0c10" }
                    }
                }
                ArtworkImage {
                    id: desktopBackdrop
                    objectName: "detail:backdrop"
                    anchors.fill: parent
                    anchors.bottomMargin: 2
                    source: layout.backdrop
                    fit: "cover"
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

                Column {
                    id: header
                    objectName: "desktop-detail:header"
                    x: scroll.margin
                    width: Math.min(680, heroBlock.width - 2 * scroll.margin)
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 40
                    spacing: 0
                    visible: layout.details.status === "ready"

                    TitleLogo {
                        objectName: "detail:logo"
                        opacity: layout.entrance.at(0)
                        transform: Translate { y: layout.entrance.rise(0) }
                        width: 520
                        height: 112
                        maxWidth: 520
                        title: layout.details.title
                        source: layout.details.logo
                        waitForLogo: layout.details.logoPending
                    }
                    Item { width: 1; height: 16 }
                    MetadataLine {
                        objectName: "desktop-detail:meta"
                        texts: layout.details.metaItems
                        rating: layout.details.rating
                        extras: layout.details.genres
                        availableWidth: header.width
                        opacity: layout.entrance.at(1)
                        transform: Translate { y: layout.entrance.rise(1) }
                    }
                    Item { width: 1; height: 14; visible: overviewText.visible }
                    Text {
                        id: overviewText
                        objectName: "detail:overview"
                        opacity: layout.entrance.at(2)
                        transform: Translate { y: layout.entrance.rise(2) }
                        textFormat: Text.PlainText
                        visible: layout.details.overview.length > 0
                        width: header.width
                        text: layout.details.overview
                        wrapMode: Text.WordWrap
                        maximumLineCount: 4
                        elide: Text.ElideRight
                        font.pixelSize: 17
                        lineHeight: 1.5
                        color: Qt.rgba(1, 1, 1, 0.82)
                    }
                    Item { width: 1; height: 26 }
                    DetailsActionRow {
                        opacity: layout.entrance.at(3)
                        transform: Translate { y: layout.entrance.rise(3) }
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

            DetailsCastSection {
                opacity: layout.entrance.at(6)
                transform: Translate { y: layout.entrance.rise(6) }
                entries: layout.details.cast
                tv: layout.tv
                x: scroll.margin
                width: scroll.width - scroll.margin
            }
            MoreLikeThisSection {
                opacity: layout.entrance.at(7)
                transform: Translate { y: layout.entrance.rise(7) }
                items: layout.details.similar
                surface: layout.surface
                x: scroll.margin
                width: scroll.width - scroll.margin
                onOpened: function(item) { layout.openItem(item) }
            }
        }
    }
}
