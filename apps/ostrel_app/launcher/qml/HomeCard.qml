// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// A title card of the browse rows: the poster (else the backdrop) over its title and a line of
// kind and year (`Top10Card` stands its rank in the room left of the poster). Focusable by keys,
// opened by a click, Return or Space; it comes to the middle of its row when it takes the focus.
HomeRowCard {
    id: card

    required property var item
    property real posterHeight: 264
    property bool busy: false
    // The phone's tiles: the poster alone (the title is its label), `phonePosterWidth` wide.
    property bool phone: false
    property real phonePosterWidth: 124
    // The title and kind line under the poster (the desktop's top ten goes without).
    property bool captioned: !card.phone
    // Room left of the poster (a top-ten card's rank stands there).
    property real leadingRoom: 0
    readonly property Item posterItem: poster
    // Lit by a focus wrapper around it (the TV tiles), as by its own focus.
    property bool tileFocused: false
    readonly property bool lit: card.cardStates.hovered || card.cardStates.focused || card.tileFocused
    // The phone's tiles show the poster alone.
    readonly property string image: card.phone ? (card.item.posterUrl || "")
                                               : (card.item.posterUrl || card.item.backdropUrl || "")
    // How much the poster grows while the card is lit.
    property real litScale: 1.04
    // The kind's icon where there is no poster.
    property real placeholderSize: 46
    property bool focusShadow: false
    // The tag by which the poster flies to the page it opens (empty: it stays).
    property string heroTag

    signal activated(var item)

    objectName: "home-card:" + card.item.id
    readonly property real posterWidth: card.phone ? card.phonePosterWidth : card.posterHeight * 2 / 3
    implicitWidth: card.leadingRoom + card.posterWidth
    implicitHeight: !card.captioned ? poster.height : card.posterHeight + 8 + titleLine.implicitHeight + 2 + metaLine.implicitHeight
    pressScale: card.phone
    semanticLabel: card.item.title || ""
    scrollIntoViewOnFocus: true
    onActivate: card.activated(card.item)

    // Under the poster: the TV's ranked cards lift on a shadow while lit, growing with it.
    SoftShadow {
        objectName: "home-card:shadow"
        visible: card.focusShadow
        x: poster.x - 1
        y: poster.y - 1
        width: poster.width + 2
        height: poster.height + 2
        radius: poster.radius + 1
        color: Qt.rgba(0, 0, 0, 0.6)
        blur: 26
        offsetY: 10
        underOpaqueBox: true
        scale: poster.scale
        opacity: card.lit ? 1 : 0
        Behavior on opacity {
            NumberAnimation { duration: Motion.motionDuration(120); easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
        }
    }
    Rectangle {
        id: poster
        objectName: "home-card:poster"
        x: card.phone ? card.width - card.posterWidth : card.leadingRoom
        width: card.posterWidth
        height: card.phone ? card.posterWidth * 3 / 2 : card.posterHeight
        radius: card.phone ? 14 : 12
        // Opaque: a top-ten card's rank passes under it.
        color: Theme.surfaceColor
        clip: true
        scale: card.lit && !Theme.reduceMotion && !card.phone ? card.litScale : 1
        Behavior on scale { NumberAnimation { duration: Theme.reduceMotion ? 0 : 120 } }
        // In the air between the pages, the flying copy stands for it.
        opacity: posterMarker.flying ? 0 : 1
        SharedElement {
            id: posterMarker
            tag: card.heroTag
            source: card.image
        }

        // Under the picture, which covers it once it has loaded: a television for a series.
        Icon {
            objectName: "home-card:placeholder"
            visible: !card.phone
            anchors.centerIn: parent
            width: card.placeholderSize
            height: card.placeholderSize
            name: card.item.mediaType === "tv" ? "icon.live" : "icon.film"
            color: Theme.white40
        }
        // A phone's tile without a poster: a diagonal from the surface to the backdrop.
        ArtworkPlaceholder {
            objectName: "home-card:no-poster"
            anchors.fill: parent
            visible: card.phone && card.image.length === 0
            radius: poster.radius
        }
        ArtworkImage {
            anchors.fill: parent
            visible: card.image.length > 0
            source: card.image
            // The picture keeps the tile's rounded corners.
            radius: poster.radius
            fadeDuration: 120
        }
        // Inside the poster's edge: the rail's list and the TV tile clip what lies outside it.
        FocusRing {
            anchors.fill: parent
            inside: true
            radius: poster.radius
            focused: card.focused || card.tileFocused
        }
        Rectangle {
            anchors.fill: parent
            visible: card.busy
            color: Qt.rgba(0, 0, 0, 0.45)
            LoadingIndicator { anchors.centerIn: parent; width: 28; height: 28 }
        }
    }

    Text {
        id: titleLine
        visible: card.captioned
        textFormat: Text.PlainText
        anchors.top: poster.bottom
        anchors.topMargin: 8
        x: poster.x
        width: poster.width
        text: card.item.title || ""
        font: Theme.label2.font
        color: card.lit ? "white" : Theme.white70
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Text {
        id: metaLine
        visible: card.captioned
        textFormat: Text.PlainText
        anchors.top: titleLine.bottom
        anchors.topMargin: 2
        x: poster.x
        width: poster.width
        text: [card.item.mediaType === "tv" ? L10n.text("Series", "Série") : L10n.text("Movie", "Film"),
               card.item.year || ""].filter((part) => part.length > 0).join(" · ")
        font: Theme.body3.font
        color: Theme.white40
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
