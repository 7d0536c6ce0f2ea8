// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Titles
import Ostrel.Launcher

// The phone details page's collapsing header, shared by the film and series pages: the backdrop
// moves at half the scroll's speed and grows when the page is pulled past its top; the poster and
// title sit 16 above its foot and fade out as the pinned bar comes in.
Item {
    id: header
    objectName: "mobile-detail:header"
    // The scroll position of the page that holds the header (negative when pulled).
    property real scrollY: 0
    property real screenHeight: 0
    property real side: 16
    property string backdrop
    // The backdrop is the artwork the page was opened from: it fades in slower.
    property bool heroArtwork: false
    property string poster
    // The tag of the picture the page was opened from: the poster takes it over.
    property string heroTag
    // Without either, the title block takes the poster's place.
    readonly property bool hasPoster: header.poster.length > 0 || header.heroTag.length > 0
    property string title
    property string rating
    property string genreLine
    // The details are on their way: the title's place holds placeholder blocks.
    property bool loading: false
    // The page's entrance, which the backdrop and the title follow.
    property EntranceScope entrance: EntranceScope { value: 1 }

    // A tall phone gets a tall header, within bounds.
    readonly property real expanded: Math.max(320, Math.min(520, 0.52 * header.screenHeight))
    // How far the pinned bar (64 high below the safe top) has come in, 0 to 1.
    readonly property real collapse: Math.max(0, Math.min(1, header.scrollY / Math.max(1, header.expanded - 64)))
    readonly property real barIn: Math.max(0, Math.min(1, (header.collapse - 0.66) / 0.34))
    // 0 until a title is known, then 1 over 320 ms: the title block, the actions and the body
    // cross-fade in with it.
    readonly property real arrived: arrival.value
    readonly property bool known: header.title.length > 0

    width: parent ? parent.width : 0
    height: header.expanded

    QtObject {
        id: arrival
        property real value: header.known ? 1 : 0
        Behavior on value {
            NumberAnimation { duration: Motion.motionDuration(320); easing.type: Easing.OutCubic }
        }
    }

    Item {
        id: backdropBox
        readonly property real pull: Math.max(0, -header.scrollY)
        readonly property real climb: Math.max(0, header.scrollY)
        y: backdropBox.pull > 0 ? -backdropBox.pull : backdropBox.climb / 2
        width: parent.width
        height: Math.max(0, parent.height + backdropBox.pull - backdropBox.climb / 2)
        clip: true
        Item {
            width: parent.width
            height: header.expanded + backdropBox.pull
            scale: 1 + backdropBox.pull / header.expanded
            transformOrigin: Item.Bottom
            ArtworkImage {
                objectName: "detail:backdrop"
                anchors.fill: parent
                scale: 1.04 - 0.04 * header.entrance.between(0, 0.8)
                source: header.backdrop
                fit: "cover"
                fadeDuration: header.heroArtwork ? 320 : 120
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
        objectName: "mobile-detail:header-block"
        x: header.side
        y: parent.height - 16 - height
        width: parent.width - 2 * header.side
        height: posterBox.height
        opacity: 1 - header.barIn
        enabled: false
        Rectangle {
            id: posterBox
            objectName: "detail:poster"
            visible: header.hasPoster
            width: 132
            height: 198
            radius: 14
            clip: true
            color: Theme.white08
            // The flying picture stands in for it until it lands.
            opacity: posterMarker.flying ? 0 : 1
            ArtworkImage {
                anchors.fill: parent
                source: header.poster
                fit: "cover"
                radius: 14
            }
            SharedElement {
                id: posterMarker
                tag: header.heroTag
                source: header.poster
            }
        }
        // Cross-fades with the title block as the title comes.
        Column {
            objectName: "mobile-detail:header-placeholder"
            x: header.hasPoster ? posterBox.width + 14 : 0
            anchors.bottom: parent.bottom
            spacing: 8
            opacity: 1 - header.arrived
            visible: header.loading || (header.known && header.arrived < 1)
            Rectangle { width: 170; height: 24; radius: 14; color: Theme.white08 }
            Rectangle { width: 120; height: 14; radius: 14; color: Theme.white08 }
        }
        Column {
            objectName: "mobile-detail:title-block"
            x: header.hasPoster ? posterBox.width + 14 : 0
            anchors.bottom: parent.bottom
            width: parent.width - x
            spacing: 8
            opacity: header.arrived
            visible: header.known
            Text {
                objectName: "detail:title"
                opacity: header.entrance.between(0.12, 0.62)
                transform: Translate { y: (1 - header.entrance.between(0.12, 0.62)) * 14 }
                textFormat: Text.PlainText
                width: parent.width
                text: header.title
                color: Theme.textPrimary
                // The design's face, as the other surfaces' titles.
                font.family: Theme.title1.font.family
                font.pixelSize: Theme.title1.font.pixelSize
                font.weight: Font.ExtraBold
                lineHeight: 1.08
                wrapMode: Text.WordWrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
            // The rating, then the genre line after a faint dot.
            Item {
                width: parent.width
                height: Math.max(ratingRow.visible ? ratingRow.height : 0, genre.height)
                opacity: header.entrance.between(0.18, 0.62)
                transform: Translate { y: (1 - header.entrance.between(0.18, 0.62)) * 14 }
                Row {
                    id: ratingRow
                    objectName: "detail:rating"
                    visible: header.rating.length > 0
                    spacing: 1
                    Text {
                        textFormat: Text.PlainText
                        text: "★"
                        color: Theme.amber
                        font.pixelSize: 15
                    }
                    Text {
                        objectName: "detail:rating-value"
                        textFormat: Text.PlainText
                        text: header.rating
                        color: Theme.textPrimary
                        font.family: Theme.label2.font.family
                        font.pixelSize: Theme.label2.font.pixelSize
                        font.weight: Font.Bold
                    }
                    Text {
                        textFormat: Text.PlainText
                        visible: header.genreLine.length > 0
                        text: "  ·  "
                        color: Theme.white40
                        font: Theme.label2.font
                    }
                }
                Text {
                    id: genre
                    objectName: "detail:metadata-line"
                    textFormat: Text.PlainText
                    // Beside the rating, both lines in line with its end.
                    width: parent.width
                    leftPadding: ratingRow.visible ? ratingRow.width : 0
                    text: header.genreLine
                    color: Theme.white70
                    font: Theme.label2.font
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
        }
    }
}
