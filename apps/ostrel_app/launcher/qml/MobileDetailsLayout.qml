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
    required property DetailsPageModel details
    property string surface: "desktop"
    readonly property bool tv: layout.surface === "tv"
    property string backdrop
    property var hero: ({})
    signal back()
    signal openSources()
    signal clearAsked()
    signal openItem(var item)

    // The page's entrance: the backdrop settles over its first 80 %, the title and its line
    // follow, then the body and the sections between 30 % and 62 %.
    readonly property DetailsEntranceScope entrance: DetailsEntranceScope { }
    readonly property bool ready: layout.details.status === "ready"
    onReadyChanged: if (layout.ready) layout.entrance.start()
    Component.onCompleted: if (layout.ready) layout.entrance.start()
    readonly property real bodyIn: layout.entrance.between(0.3, 0.62)
    // How far the header has scrolled away, for the page's pinned bar.
    readonly property real scrolled: mobileScroll.contentY
    readonly property real headerHeight: mobileHeader.height
    // A tall phone gets a tall header, within bounds.
    readonly property real expandedHeader: Math.max(320, Math.min(520, 0.52 * layout.height))
    // How far the pinned bar (64 high below the safe top) has come in, 0 to 1.
    readonly property real collapse: Math.max(0, Math.min(1, layout.scrolled / Math.max(1, layout.expandedHeader - 64)))
    readonly property real barIn: Math.max(0, Math.min(1, (layout.collapse - 0.66) / 0.34))

    Flickable {
        anchors.fill: parent
        id: mobileScroll
        objectName: "mobile-detail:scroll"
        readonly property real side: 16 + Math.max(0, (width - 760) / 2)
        clip: true
        contentWidth: width
        contentHeight: mobileColumn.implicitHeight + 40
        // Pulled past the top, the backdrop grows.
        boundsBehavior: Flickable.DragOverBounds

        Column {
            id: mobileColumn
            width: mobileScroll.width

            // The header: the backdrop moves at half the scroll's speed and grows when the page is
            // pulled past its top; the poster and title fade out as the pinned bar comes in.
            Item {
                id: mobileHeader
                objectName: "mobile-detail:header"
                width: mobileScroll.width
                height: layout.expandedHeader
                Item {
                    id: backdropBox
                    readonly property real pull: Math.max(0, -mobileScroll.contentY)
                    readonly property real climb: Math.max(0, mobileScroll.contentY)
                    y: backdropBox.pull > 0 ? -backdropBox.pull : backdropBox.climb / 2
                    width: parent.width
                    height: Math.max(0, parent.height + backdropBox.pull - backdropBox.climb / 2)
                    clip: true
                    Item {
                        width: parent.width
                        height: layout.expandedHeader + backdropBox.pull
                        scale: 1 + backdropBox.pull / layout.expandedHeader
                        transformOrigin: Item.Bottom
                        ArtworkImage {
                            id: mobileBackdrop
                            objectName: "detail:backdrop"
                            anchors.fill: parent
                            scale: 1.04 - 0.04 * layout.entrance.between(0, 0.8)
                            source: layout.backdrop
                            fit: "cover"
                        }
                        Rectangle {
                            anchors.fill: parent
                            gradient: Gradient {
                                GradientStop { position: 0.3; color: "transparent" }
                                GradientStop { position: 1; color: Theme.backdrop }
                            }
                        }
                    }
                }
                Item {
                    id: headerBlock
                    objectName: "mobile-detail:header-block"
                    x: mobileScroll.side
                    y: parent.height - 16 - height
                    width: parent.width - 2 * mobileScroll.side
                    height: posterBox.height
                    opacity: 1 - layout.barIn
                    enabled: false
                    Rectangle {
                        id: posterBox
                        objectName: "detail:poster"
                        width: 132
                        height: 198
                        radius: 14
                        clip: true
                        color: Theme.white08
                        ArtworkImage {
                            anchors.fill: parent
                            source: layout.details.poster.length > 0 ? layout.details.poster : (layout.hero.poster || "")
                            fit: "cover"
                        }
                    }
                    Column {
                        x: posterBox.width + 14
                        anchors.bottom: parent.bottom
                        width: parent.width - x
                        spacing: 8
                        visible: layout.details.status === "ready"
                        Text {
                            objectName: "detail:title"
                            opacity: layout.entrance.between(0.12, 0.62)
                            transform: Translate { y: (1 - layout.entrance.between(0.12, 0.62)) * 14 }
                            textFormat: Text.PlainText
                            width: parent.width
                            text: layout.details.title
                            color: Theme.textPrimary
                            font.pixelSize: Theme.title1.font.pixelSize
                            font.weight: Font.ExtraBold
                            lineHeight: 1.08
                            wrapMode: Text.WordWrap
                            maximumLineCount: 3
                            elide: Text.ElideRight
                        }
                        Text {
                            textFormat: Text.PlainText
                            opacity: layout.entrance.between(0.18, 0.62)
                            visible: layout.details.rating.length > 0
                            text: "★ " + layout.details.rating
                            color: "#F5C518"
                            font.pixelSize: Theme.label2.font.pixelSize
                            font.weight: Font.Bold
                        }
                        Text {
                            objectName: "detail:metadata-line"
                            opacity: layout.entrance.between(0.18, 0.62)
                            textFormat: Text.PlainText
                            width: parent.width
                            text: layout.details.metadataLine
                            color: Theme.white70
                            font: Theme.label2.font
                            wrapMode: Text.WordWrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                    }
                }
            }
            Item { width: 1; height: 16 }

            Column {
                objectName: "mobile-detail:body"
                x: mobileScroll.side
                width: mobileScroll.width - 2 * mobileScroll.side
                spacing: 28
                visible: layout.details.status === "ready"
                opacity: layout.bodyIn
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
                Column {
                    id: synopsis
                    objectName: "detail:synopsis"
                    property bool expanded: false
                    visible: layout.details.overview.length > 0
                    width: parent.width
                    spacing: 8
                    Text {
                        textFormat: Text.PlainText
                        text: L10n.text("Overview", "Synopsis")
                        color: Theme.textPrimary
                        font: Theme.title3.font
                    }
                    Text {
                        id: mobileOverview
                        objectName: "detail:overview"
                        textFormat: Text.PlainText
                        width: parent.width
                        text: layout.details.overview
                        wrapMode: Text.WordWrap
                        maximumLineCount: synopsis.expanded ? 1000 : 4
                        elide: Text.ElideRight
                        color: Qt.rgba(1, 1, 1, 0.82)
                        font: Theme.body2.font
                    }
                    Text {
                        objectName: "detail:read-more"
                        textFormat: Text.PlainText
                        visible: mobileOverview.truncated || synopsis.expanded
                        text: synopsis.expanded ? L10n.text("Read less", "Réduire") : L10n.text("Read more", "Lire la suite")
                        color: Theme.brandRed
                        font: Theme.label1.font
                        TapHandler { onTapped: synopsis.expanded = !synopsis.expanded }
                    }
                }
                DetailsCastSection {
                    entries: layout.details.cast
                    mobile: true
                    width: parent.width
                }
                MoreLikeThisSection {
                    items: layout.details.similar
                    surface: "mobile"
                    width: parent.width
                    onOpened: function(item) { layout.openItem(item) }
                }
            }

            Column {
                objectName: "mobile-detail:skeleton"
                visible: layout.details.status === "loading"
                x: mobileScroll.side
                spacing: 12
                Rectangle { radius: 10; color: Theme.white08; width: mobileScroll.width - 2 * mobileScroll.side; height: 52 }
                Rectangle { radius: 10; color: Theme.white08; width: 200; height: 16 }
                Rectangle { radius: 10; color: Theme.white08; width: mobileScroll.width - 2 * mobileScroll.side; height: 15 }
                Rectangle { radius: 10; color: Theme.white08; width: (mobileScroll.width - 2 * mobileScroll.side) * 0.8; height: 15 }
            }
            DetailsErrorPanel {
                model: layout.details
                visible: layout.details.status === "error"
                x: 16
                width: mobileScroll.width - 32
                height: 420
            }
        }
    }
}
