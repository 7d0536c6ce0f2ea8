// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Design
import Ostrel.Launcher
import Ostrel.Design.Focus
import Ostrel.Core
import Ostrel.Home
import Ostrel.Titles

// One row of the TV home: its title over cards that are focus targets of the page, walked by
// the arrow keys (the row slides after the focus). `kind`: "continue" (250 wide), "top10" (ranked:
// 190 wide, 240 from rank 10), else posters 170 wide. The title lights while the focus is in the
// row; how far the row was slid is kept under its key, so a home made again finds it there.
FocusHeading {
    id: row

    property string rowId
    property string kind: "catalog"
    property var items: []
    readonly property int itemCount: row.items.length
    // Each card of `items`: the kind's own card unless the caller gives its delegate.
    property Component itemBuilder: row.continueRow ? continueTile : row.top10 ? top10Tile : posterTile
    property string busyId
    property bool autofocusFirst: false
    // 0..1: the row's entrance, fading in and rising 18 px.
    property real reveal: 1
    // Where the row's offset is kept; rows without a key of their own share it by title.
    property string listKey
    readonly property string offsetKey: row.listKey.length > 0 ? row.listKey : "tv-row-" + row.title

    signal activated(var item)
    signal resumed(var entry)
    signal entryOpened(var entry)
    signal cardFocused(var item)

    readonly property real titleSize: Theme.title2.font.pixelSize > 0 ? Theme.title2.font.pixelSize : 14
    readonly property real subtitleSize: Theme.body3.font.pixelSize > 0 ? Theme.body3.font.pixelSize : 12
    readonly property bool top10: row.kind === "top10"
    readonly property bool continueRow: row.kind === "continue"
    // The list under the title, 8 of it above and below the cards.
    property real listHeight: row.continueRow ? row.titleSize * 1.6 + 150.625 + 2 + row.subtitleSize * 1.6 + 16
                              : row.top10 ? 241
                              : DetailsMetrics.homeHeroHeight(row.titleSize, row.subtitleSize)
    readonly property real cardHeight: row.listHeight - 16

    titleFont: Theme.title2.font
    height: 48 + row.listHeight
    opacity: Theme.ease([0.215, 0.61, 0.355, 1], row.reveal)
    transform: Translate { y: 18 * (1 - Theme.ease([0.215, 0.61, 0.355, 1], row.reveal)) }

    // Not a list view: a list is a focus scope of its own, and the arrows never leave one scope
    // for an unrelated one, so Down could not reach the next row. The strip slides instead.
    Item {
        id: strip
        objectName: "tv-row-strip:" + row.rowId
        width: row.width
        height: row.listHeight
        property real offset: 0
        // Set once the kept offset is back: from then on each move is kept.
        property bool restored: false
        readonly property real reach: Math.max(0, cards.width - strip.width + 30)
        onOffsetChanged: if (strip.restored) ScrollMemory.store(row.offsetKey, strip.offset)
        onReachChanged: strip.restore()
        Component.onCompleted: strip.restore()
        Connections {
            target: row
            function onOffsetKeyChanged() {
                strip.restored = false
                strip.restore()
            }
        }
        // Back where the row was left, following the cards as they are laid out until the row
        // reaches that far, or a card of the row takes the focus and moves it.
        function restore() {
            if (strip.restored || cards.width <= 0)
                return
            const wanted = ScrollMemory.offset(row.offsetKey)
            strip.offset = Math.min(wanted, strip.reach)
            strip.restored = strip.reach >= wanted
        }

        Behavior on offset {
            enabled: strip.restored
            NumberAnimation {
                duration: Motion.motionDuration(300)
                easing.type: Easing.Bezier
                easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
            }
        }
        // Keeps the focused card in view with a margin; the first card brings the strip home.
        function reveal(card) {
            strip.restored = true
            const margin = 30
            let target = strip.offset
            if (card.x + card.width - target > strip.width - margin)
                target = card.x + card.width - strip.width + margin
            if (card.x - target < 0)
                target = card.x
            strip.offset = Math.max(0, Math.min(target, strip.reach))
        }

        Row {
            id: cards
            x: -strip.offset
            y: 8
            spacing: 16
            Repeater {
                model: row.items
                delegate: row.itemBuilder
            }
        }
    }

    // Each card is a focus target of the page: the tile takes the keys and lights its card.
    component CardTile: FocusableTile {
        id: tile
        required property var modelData
        required property int index
        readonly property var item: row.continueRow ? tile.modelData.item : tile.modelData
        objectName: "tv-card:" + (row.continueRow ? tile.modelData.contentId : tile.modelData.id)
        focusId: row.continueRow ? "continue-card:" + tile.modelData.contentId : row.objectName + ":" + tile.index
        autofocus: row.autofocusFirst && tile.index === 0
        entryPriority: row.autofocusFirst && tile.index === 0 ? 50 : 0
        revealMargin: 30
        showRing: false
        // The card to continue draws its own focus (it grows past the tile on a shadow): no veil,
        // and no clip.
        showHighlight: !row.continueRow
        radius: row.continueRow ? 0 : 12
        width: row.continueRow ? 250 : row.top10 ? (tile.index + 1 >= 10 ? 240 : 190) : 170
        height: row.cardHeight
        onActivated: row.continueRow ? row.resumed(tile.modelData) : row.activated(tile.modelData)
        onLongPressed: if (row.continueRow) row.entryOpened(tile.modelData)
        onFocusedChanged: {
            if (!tile.focused)
                return
            strip.reveal(tile)
            row.cardFocused(tile.item)
        }
    }

    // A film or series of the feed, the sources or the favourites: its poster over its title and
    // a line of kind and year; without a poster, or while it cannot be had, the kind's icon.
    Component {
        id: posterTile
        BrowseCard {
            id: tile
            required property var modelData
            required property int index
            readonly property string picture: tile.modelData.posterUrl || tile.modelData.backdropUrl || ""
            objectName: "tv-card:" + tile.modelData.id
            focusKey: row.objectName + ":" + tile.index
            autofocus: row.autofocusFirst && tile.index === 0
            entryPriority: row.autofocusFirst && tile.index === 0 ? 50 : 0
            revealMargin: 30
            width: 170
            // Its 2:3 picture whole over its two lines, into the list's padding below.
            height: row.listHeight
            captionRoom: tile.height - tile.width * 3 / 2
            title: tile.modelData.title || ""
            subtitle: [tile.modelData.mediaType === "tv" ? L10n.text("Series", "Série") : L10n.text("Movie", "Film"),
                       tile.modelData.year || ""].filter((part) => part.length > 0).join(" · ")
            image: ArtworkImage {
                visible: tile.picture.length > 0
                source: tile.picture
                fit: "cover"
                fadeDuration: 120
                placeholder: null
            }
            imageFallback: Item {
                Icon {
                    anchors.centerIn: parent
                    width: 46
                    height: 46
                    name: tile.modelData.mediaType === "tv" ? "icon.live" : "icon.film"
                    color: Theme.white40
                }
            }
            overlay: Rectangle {
                visible: row.busyId.length > 0 && row.busyId === tile.modelData.id
                color: Qt.rgba(0, 0, 0, 0.45)
                LoadingIndicator { anchors.centerIn: parent; width: 28; height: 28 }
            }
            onActivated: row.activated(tile.modelData)
            onFocusedChanged: {
                if (!tile.focused)
                    return
                strip.reveal(tile)
                row.cardFocused(tile.modelData)
            }
        }
    }
    Component {
        id: top10Tile
        CardTile {
            id: tile
            // The poster carries the focus: no veil over the rank, no clip of the grown poster.
            focusId: "top10-card:" + tile.modelData.id
            showHighlight: false
            radius: 0
            Top10Card {
                item: tile.modelData
                rank: tile.index + 1
                // The poster alone, 150 by 225 at the card's right edge, growing to 1.08.
                posterHeight: row.cardHeight
                captioned: false
                litScale: 1.08
                focusShadow: true
                tileFocused: tile.focused
                busy: row.busyId.length > 0 && row.busyId === tile.modelData.id
                activeFocusOnTab: false
                focus: false
                onActivated: tile.activated()
            }
        }
    }
    // The TV's continue card: a focus target of the page around the card of one entry, busy
    // while that title's playback is prepared.
    component TvContinueCard: CardTile {
        id: tile
        ContinueCard {
            entry: tile.modelData
            cardWidth: 250
            tileFocused: tile.focused
            busy: row.busyId.length > 0 && row.busyId === tile.modelData.contentId
            activeFocusOnTab: false
            focus: false
            onActivated: tile.activated()
        }
    }
    Component {
        id: continueTile
        TvContinueCard {}
    }
}
