// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Titles
import Ostrel.Launcher

// The billboard's copy of one title, bottom-left and at most 620 wide: its logo or name, the
// kind line, and as many whole lines of the overview (up to three) as the room left holds.
// Each piece rises in at its slot of the billboard's entrance. Nothing without an item.
Column {
    id: block

    // The billboard's item (heroItemToVariant): title, mediaType, year, rating, tagline.
    property var item: null
    property string logoUrl
    property bool logoPending: false
    // The billboard's entrance, 0 → 1.
    property real entrance: 1
    // The height the copy may take; what the logo and the kind line leave goes to the overview.
    property real availableHeight: 0
    // Prefix of the pieces' object names.
    property string namePrefix: "hero-copy:"

    readonly property string overviewText: block.item
        ? (block.item.tagline || L10n.text("Find your content and streams in a premium interface.",
                                           "Retrouve tes contenus et tes flux dans une interface premium."))
        : ""
    readonly property real overviewRoom: block.availableHeight - title.height - 14 - meta.height - 12
    readonly property int overviewLines: block.linesFor(block.overviewRoom)

    // Whole lines of 17 × 1.5 that fit a height, none to three.
    function linesFor(room: real): int {
        return Math.max(0, Math.min(3, Math.floor(room / (17 * 1.5))))
    }

    visible: Boolean(block.item)
    spacing: 0

    HeroBillboardSlot {
        id: title
        width: Math.min(block.width, 460)
        height: 96
        entrance: block.entrance
        slotIndex: 0
        DetailsHeroLayout {
            objectName: block.namePrefix + "title"
            width: parent.width
            height: parent.height
            billboard: true
            title: block.item ? block.item.title || "" : ""
            logoUrl: block.logoUrl
            logoPending: block.logoPending
        }
    }
    Item { width: 1; height: 14 }
    HeroBillboardSlot {
        id: meta
        width: Math.min(block.width, 620)
        height: line.height
        entrance: block.entrance
        slotIndex: 1
        // Under the logo: kind, year and rating.
        MetadataLine {
            id: line
            objectName: block.namePrefix + "meta"
            texts: block.item ? [block.item.mediaType === "tv" ? L10n.text("Series", "Série") : L10n.text("Movie", "Film"),
                                 block.item.year || ""] : []
            rating: block.item && block.item.rating > 0 ? L10n.formatRating(block.item.rating) : ""
            availableWidth: parent.width
            size: Theme.label2.font.pixelSize
        }
    }
    Item { width: 1; height: 12; visible: overviewSlot.visible }
    HeroBillboardSlot {
        id: overviewSlot
        visible: block.overviewText.length > 0 && block.overviewLines > 0
        width: Math.min(block.width, 620)
        height: overview.height
        entrance: block.entrance
        slotIndex: 2
        Text {
            id: overview
            objectName: block.namePrefix + "overview"
            textFormat: Text.PlainText
            width: parent.width
            text: block.overviewText
            font.family: Theme.body1.font.family
            font.weight: Theme.body1.font.weight
            font.pixelSize: 17
            // 1.5 of the size, not of the font's own line spacing.
            lineHeight: 17 * 1.5
            lineHeightMode: Text.FixedHeight
            color: Qt.rgba(1, 1, 1, 0.82)
            wrapMode: Text.WordWrap
            maximumLineCount: Math.max(1, block.overviewLines)
            elide: Text.ElideRight
        }
    }
}
