// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Launcher

// A titled horizontal rail of cards with its count and, on the desktop, arrows that page it.
// `kind`: "catalog" (poster cards), "top10" (ranked poster cards) or "continue".
FocusScope {
    id: rail

    property string railKey
    property string title
    property string kind: "catalog"
    property var items: []
    readonly property int itemCount: rail.items.length
    // Each card of `items`: the kind's own card unless the caller gives its delegate.
    property Component itemBuilder: rail.kind === "continue" ? continueCard
        : rail.kind === "top10" ? (rail.phone ? top10Card : topTenCard) : rail.phone ? posterCard : catalogCard
    // Left and right of the heading and the cards; the arrows stand in it.
    property real edgeInset: 32
    property bool arrows: true
    property real posterHeight: rail.kind === "top10" ? 168 : 176
    property real continueWidth: 304
    // The phone's cards: posters alone, continue cards with a play mark and an info button.
    property bool phone: false
    property string busyId

    // The phone's poster tiles of a keyed row carry a tag of their own, so that the poster flies
    // to the page it opens; `activated` hands it on (empty otherwise).
    property bool heroTags: false
    function heroTagAt(index: int, item: var): string {
        return rail.heroTags && rail.phone && rail.railKey.length > 0
            ? "ostrel-hero-poster-" + rail.railKey + "-" + index + "-" + item.id : ""
    }
    signal activated(var item, string heroTag)
    // A secondary click on a poster or top-ten card asks for its menu, at that point of the scene.
    property bool cardMenu: false
    signal cardMenuRequested(var item, real sceneX, real sceneY)
    // A poster or top-ten card gained or lost the focus.
    signal cardFocusChanged(var item, bool focused)
    signal resumed(var entry)
    signal moreInfo(var entry)
    signal clearProgress(var entry)

    // Unnamed while unused (on TV the TV home draws the rows under these names).
    objectName: rail.visible || rail.items.length > 0 ? "home:row:" + rail.railKey : ""
    // The desktop's rails: 4 under the heading, a band of `listHeight` with 14 above and below the cards.
    property real listHeight: rail.kind === "continue" ? 251 : rail.kind === "top10" ? 280 : 344
    // Space between two cards.
    property real gap: rail.kind === "top10" ? (rail.phone ? 4 : 8) : rail.phone ? 12 : 16
    // Where the row starts, from its first card.
    property real initialOffset: 0
    // Shown 20 after the title (a season selector, a count); the row takes it into its heading.
    property Item trailing: null
    onTrailingChanged: rail.placeTrailing()
    Component.onCompleted: rail.placeTrailing()
    function placeTrailing() {
        if (rail.trailing)
            rail.trailing.parent = trailingSlot
    }
    implicitHeight: rail.phone ? heading.height + 12 + list.height : heading.height + 4 + rail.listHeight
    readonly property alias list: list

    // The rail's title in up to two lines, and what trails it.
    Row {
        id: heading
        x: rail.edgeInset
        height: Math.max(titleText.implicitHeight, trailingSlot.height)
        Text {
            id: titleText
            objectName: "home:row:" + rail.railKey + ":title"
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            width: rail.trailing ? Math.min(titleText.implicitWidth, rail.width - 2 * rail.edgeInset - 20 - trailingSlot.width)
                : rail.width - rail.edgeInset - (rail.phone ? 12 : rail.edgeInset)
            text: rail.title
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.family: Theme.title2.font.family
            font.pixelSize: rail.phone ? Theme.title2.font.pixelSize : 21
            font.weight: rail.phone ? Font.Bold : Font.ExtraBold
            font.letterSpacing: rail.phone ? 0 : -0.2
            color: Theme.textPrimary
        }
    }
    Item {
        id: trailingSlot
        x: heading.x + titleText.width + 20
        y: (heading.height - trailingSlot.height) / 2
        width: rail.trailing ? rail.trailing.width : 0
        height: rail.trailing ? rail.trailing.height : 0
    }

    CardRow {
        id: list
        y: rail.phone ? heading.height + 12 : heading.height + 4 + 14
        width: rail.width
        height: !rail.phone ? rail.listHeight - 28
              : rail.kind === "continue" ? rail.continueWidth * 9 / 16 + 46 : rail.kind === "top10" ? 201 : 186
        leftMargin: rail.edgeInset
        rightMargin: rail.edgeInset
        spacing: rail.gap
        cacheBuffer: rail.phone ? 320 : 800
        initialOffset: rail.initialOffset
        clip: false
        focus: true
        keyNavigationEnabled: true
        highlightFollowsCurrentItem: false
        model: rail.items
        delegate: rail.itemBuilder
    }

    Component {
        id: posterCard
        HomeCard {
            id: posterTile
            required property var modelData
            required property int index
            item: modelData
            posterHeight: rail.posterHeight
            phone: rail.phone
            heroTag: rail.heroTagAt(posterTile.index, posterTile.modelData)
            busy: rail.busyId.length > 0 && rail.busyId === modelData.id
            hasSecondaryAction: rail.cardMenu
            onSecondaryAction: (x, y) => {
                const at = posterTile.mapToItem(null, x, y)
                rail.cardMenuRequested(posterTile.modelData, at.x, at.y)
            }
            onFocusedChanged: rail.cardFocusChanged(posterTile.modelData, posterTile.focused)
            onActivated: (item) => rail.activated(item, posterTile.heroTag)
            onActiveFocusChanged: if (activeFocus) list.currentIndex = index
        }
    }
    // The desktop's catalogue card: the poster (else the backdrop) in a card frame over its
    // title and kind line.
    Component {
        id: catalogCard
        PosterCard {
            id: catalogTile
            required property var modelData
            required property int index
            item: modelData
            objectName: "home-card:" + catalogTile.modelData.id
            focusId: "home-card:" + catalogTile.modelData.id
            cardWidth: rail.posterHeight * 2 / 3
            poster: catalogTile.modelData.posterUrl || catalogTile.modelData.backdropUrl || ""
            subtitle: [catalogTile.modelData.mediaType === "tv" ? L10n.text("Series", "Série") : L10n.text("Movie", "Film"),
                       (catalogTile.modelData.year || "").trim()].filter((part) => part.length > 0).join(" · ")
            busy: rail.busyId.length > 0 && rail.busyId === catalogTile.modelData.id
            hasSecondaryAction: rail.cardMenu
            onSecondaryAction: (x, y) => {
                const at = catalogTile.mapToItem(null, x, y)
                rail.cardMenuRequested(catalogTile.modelData, at.x, at.y)
            }
            onFocusedChanged: rail.cardFocusChanged(catalogTile.modelData, catalogTile.focused)
            onActivate: rail.activated(catalogTile.modelData, "")
            onActiveFocusChanged: if (activeFocus) list.currentIndex = index
        }
    }
    Component {
        id: top10Card
        Top10Card {
            id: topTile
            required property var modelData
            required property int index
            hasSecondaryAction: rail.cardMenu
            onSecondaryAction: (x, y) => {
                const at = topTile.mapToItem(null, x, y)
                rail.cardMenuRequested(topTile.modelData, at.x, at.y)
            }
            onFocusedChanged: rail.cardFocusChanged(topTile.modelData, topTile.focused)
            item: modelData
            rank: index + 1
            posterHeight: rail.posterHeight
            phone: rail.phone
            heroTag: rail.heroTagAt(topTile.index, topTile.modelData)
            captioned: false
            busy: rail.busyId.length > 0 && rail.busyId === modelData.id
            onActivated: (item) => rail.activated(item, topTile.heroTag)
            onActiveFocusChanged: if (activeFocus) list.currentIndex = index
        }
    }
    // The desktop's top ten: the rank outlined beside a 168 × 252 poster, no caption.
    Component {
        id: topTenCard
        TopTenCard {
            id: rankedTile
            required property var modelData
            required property int index
            objectName: "home-card:" + rankedTile.modelData.id
            rank: rankedTile.index + 1
            title: rankedTile.modelData.title || ""
            poster: rankedTile.modelData.posterUrl || rankedTile.modelData.backdropUrl || ""
            busy: rail.busyId.length > 0 && rail.busyId === rankedTile.modelData.id
            hasSecondaryAction: rail.cardMenu
            onSecondaryAction: (x, y) => {
                const at = rankedTile.mapToItem(null, x, y)
                rail.cardMenuRequested(rankedTile.modelData, at.x, at.y)
            }
            onFocusedChanged: rail.cardFocusChanged(rankedTile.modelData, rankedTile.focused)
            onActivate: rail.activated(rankedTile.modelData, "")
            onActiveFocusChanged: if (activeFocus) list.currentIndex = index
        }
    }
    Component {
        id: continueCard
        ContinueCard {
            required property var modelData
            required property int index
            entry: modelData
            cardWidth: rail.continueWidth
            phone: rail.phone
            busy: rail.busyId.length > 0 && rail.busyId === modelData.contentId
            onActivated: (entry) => rail.resumed(entry)
            onMoreInfo: (entry) => rail.moreInfo(entry)
            onClearProgress: (entry) => rail.clearProgress(entry)
            onActiveFocusChanged: if (activeFocus) list.currentIndex = index
        }
    }

    // The arrows show while the pointer is over the band of cards (not the heading); each pages
    // the row by 82 % of its width.
    HoverHandler { id: rowHover }
    readonly property bool bandHovered: rowHover.hovered && rowHover.point.position.y >= list.y - 14
    NumberAnimation {
        id: paging
        target: list
        property: "contentX"
        duration: Motion.motionDuration(520)
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.645, 0.045, 0.355, 1, 1, 1]
    }
    function pageBy(direction) {
        const first = list.originX - list.leftMargin
        const last = list.originX + list.contentWidth - list.width + list.rightMargin
        paging.stop()
        paging.to = Math.max(first, Math.min(last, list.contentX + list.width * 0.82 * direction))
        paging.start()
    }

    // Each strip stands in the inset at one end of the cards.
    PosterEdgeButton {
        objectName: "home:row:" + rail.railKey + ":previous"
        shown: rail.arrows && rail.bandHovered && list.rowState.canScrollBack
        side: "left"
        x: 0
        y: list.y - 14
        width: rail.edgeInset
        height: rail.listHeight
        icon: Qt.locale().textDirection === Qt.RightToLeft ? "icon.chevron-right" : "icon.chevron-left"
        label: L10n.text("Previous", "Précédent")
        onActivated: rail.pageBy(-1)
    }
    PosterEdgeButton {
        objectName: "home:row:" + rail.railKey + ":next"
        shown: rail.arrows && rail.bandHovered && list.rowState.canScrollForward
        side: "right"
        x: rail.width - width
        y: list.y - 14
        width: rail.edgeInset
        height: rail.listHeight
        icon: Qt.locale().textDirection === Qt.RightToLeft ? "icon.chevron-left" : "icon.chevron-right"
        label: L10n.text("Next", "Suivant")
        onActivated: rail.pageBy(1)
    }
}
