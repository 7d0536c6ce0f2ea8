// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// A title's poster card (the poster at 2:3, then its title) that opens its title; on TV it grows
// while it holds the focus.
FocusableTile {
    id: card

    required property var item
    property real cardWidth: 176
    property bool tv: false
    readonly property PosterCardState cardState: PosterCardState {
        hovered: hover.hovered
        focused: card.focused
        pressed: card.pressed
    }

    // The card's three flags: pointer over it, focus, press; its title lights with the focus.
    component PosterCardState: QtObject {
        property bool hovered: false
        property bool focused: false
        property bool pressed: false
    }

    objectName: "similar:" + card.item.id
    focusId: "similar:" + card.item.id
    focusScale: card.tv ? 1.08 : 1
    radius: 12
    width: card.cardWidth

    HoverHandler { id: hover }

    Column {
        spacing: 8
        Rectangle {
            width: card.cardWidth
            height: card.cardWidth * 1.5
            radius: 12
            clip: true
            color: Theme.white08
            ArtworkImage {
                anchors.fill: parent
                source: card.item.posterUrl || ""
                fit: "cover"
            }
        }
        Text {
            textFormat: Text.PlainText
            width: card.cardWidth
            text: card.item.title
            color: card.cardState.focused ? Theme.textPrimary : Theme.white70
            font: Theme.label2.font
            elide: Text.ElideRight
        }
    }
}
