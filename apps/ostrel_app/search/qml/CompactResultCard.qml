// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Titles

// The phone's result card: the poster (else the backdrop, else the title's first letter) with
// the title and its subtitle over its foot, and the in-catalogue badge at the top left when the
// user's sources hold it. A tap opens it.
BrowseCard {
    id: card

    // A card of SearchResultsModel: id, title, subtitle, poster, backdrop, local, badge.
    property var item: ({})
    readonly property string picture: (card.item.poster || "").length > 0 ? card.item.poster : (card.item.backdrop || "")

    objectName: "search:" + (card.item.id || "")
    focusKey: "search:" + (card.item.id || "")
    title: card.item.title || ""
    subtitle: card.item.subtitle || ""
    captionRoom: 0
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
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.height * 0.45
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.85) }
            }
        }
        Column {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 10
            spacing: 2
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: card.title
                color: "white"
                font.bold: true
                elide: Text.ElideRight
                maximumLineCount: 2
                wrapMode: Text.Wrap
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: card.subtitle
                color: Theme.white70
                font.pixelSize: 12
                elide: Text.ElideRight
            }
        }
        InCatalogBadge {
            objectName: "search:badge:" + (card.item.id || "")
            x: 8
            y: 8
            visible: card.item.local === true
            text: card.item.badge || ""
        }
    }
}
