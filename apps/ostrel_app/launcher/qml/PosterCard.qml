// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A title's poster card (the poster at 2:3 in a card frame, then its title) that opens its
// title; it grows while active, a little more on TV.
HeaderActionButton {
    id: card

    required property var item
    property real cardWidth: 176
    property string subtitle
    property string poster: card.item.posterUrl || ""
    // While the title's stream is being looked up: a veil and a spinner over the poster.
    property bool busy: false
    property bool tv: false

    objectName: "similar:" + card.item.id
    focusId: "similar:" + card.item.id
    semanticLabel: card.item.title || ""
    scrollIntoViewOnFocus: true
    width: card.cardWidth

    Column {
        spacing: 10
        CardFrame {
            objectName: "poster-card:frame"
            width: card.cardWidth
            height: card.cardWidth * 1.5
            states: card.cardStates
            activeScale: card.tv ? 1.08 : 1.05
            ArtworkImage {
                anchors.fill: parent
                source: card.poster
                fit: "cover"
                radius: 12
                fadeDuration: 120
                placeholder: posterPlaceholder
                error: posterPlaceholder
            }
            Rectangle {
                anchors.fill: parent
                visible: card.busy
                radius: 12
                color: Qt.rgba(0, 0, 0, 0.45)
                LoadingIndicator { anchors.centerIn: parent; width: 28; height: 28 }
            }
        }
        CardCaption {
            width: card.cardWidth
            title: card.item.title || ""
            subtitle: card.subtitle
            active: card.active
        }
    }

    Component {
        id: posterPlaceholder
        ImagePlaceholder {}
    }
}
