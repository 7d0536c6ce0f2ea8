// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Titles

// One film or series of the search results: the poster (else the backdrop, else the title's
// first letter), the title and its subtitle, and the in-catalogue badge when the user's sources
// hold it. On the desktop a secondary click asks for its menu (the phone's card is
// CompactResultCard).
BrowseCard {
    id: card

    // A card of SearchResultsModel: id, title, subtitle, poster, backdrop, local, badge.
    property var item: ({})
    property string layout: "desktop"
    readonly property string picture: (card.item.poster || "").length > 0 ? card.item.poster : (card.item.backdrop || "")

    signal contextMenuRequested(real x, real y)

    objectName: "search:" + (card.item.id || "")
    focusKey: "search:" + (card.item.id || "")
    title: card.item.title || ""
    subtitle: card.item.subtitle || ""
    image: ArtworkImage {
        visible: card.picture.length > 0
        source: card.picture
        radius: 14
        fit: "cover"
        fadeDuration: 120
        placeholder: null
    }
    imageFallback: Item {
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: card.title.length > 0 ? card.title.charAt(0).toUpperCase() : "?"
            color: Theme.white40
            font.pixelSize: Math.round(card.width * 0.3)
            font.bold: true
        }
    }
    overlay: Item {
        InCatalogBadge {
            objectName: "search:badge:" + (card.item.id || "")
            x: 8
            y: 8
            visible: card.item.local === true
            text: card.item.badge || ""
        }
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        enabled: card.layout === "desktop"
        onTapped: function(point) { card.contextMenuRequested(point.position.x, point.position.y) }
    }
}
