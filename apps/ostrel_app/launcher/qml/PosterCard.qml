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
    property bool tv: false

    objectName: "similar:" + card.item.id
    focusId: "similar:" + card.item.id
    semanticLabel: card.item.title || ""
    scrollIntoViewOnFocus: true
    width: card.cardWidth

    Column {
        spacing: 10
        CardFrame {
            width: card.cardWidth
            height: card.cardWidth * 1.5
            states: card.cardStates
            activeScale: card.tv ? 1.08 : 1.05
            ArtworkImage {
                anchors.fill: parent
                source: card.item.posterUrl || ""
                fit: "cover"
                radius: 12
                fadeDuration: 120
                placeholder: posterPlaceholder
                error: posterPlaceholder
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
