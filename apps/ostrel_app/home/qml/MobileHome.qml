// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Launcher
import Ostrel.Home

// The phone's home: the featured title's hero, the messages, then horizontally scrolled rows of
// posters; pulled down past its top it refreshes. What the user asks for goes out by its
// signals; the page acts on them.
FocusScope {
    id: mobile
    objectName: "home:mobile"

    required property HomeModel home
    // The rows every layout shows: the featured title (empty without one) and the rows.
    property var feed: ({ featured: ({}), rows: [] })
    property bool feedPending: false
    property var favoriteItems: []
    property var continueEntries: []
    property bool featuredIsFavorite: false

    signal openItem(var item, string heroTag)
    signal resumeEntry(var entry)
    signal openEntry(var entry)
    signal removeEntry(var entry)
    signal refresh()
    // The featured title's actions, sent only while there is one.
    signal playFeatured(var item)
    // With the tag of the hero's picture when that picture flies to the title's page.
    signal openFeatured(var item, string heroTag)
    signal toggleFeaturedFavorite(var item)
    // A message's action.
    signal navigate(string location)

    readonly property var featured: mobile.feed.featured || ({})
    readonly property bool hasFeatured: Object.keys(mobile.featured).length > 0
    // The hero, or its skeleton while the feed is on its way.
    readonly property bool heroShown: mobile.hasFeatured || mobile.feedPending

    // For the shell's bar, which follows the page's own scroll.
    readonly property real scrollOffset: offsetRelay.offset
    readonly property ScrollOffsetRelay offsetRelay: ScrollOffsetRelay { flickable: scroll }

    // The rail of one add-on catalogue: its page's titles under "<source> · <catalogue>".
    component AddonCatalogRail: PosterScrollRow {
        id: addonRail
        required property var modelData
        railKey: addonRail.modelData.id
        title: addonRail.modelData.title
        items: addonRail.modelData.items
    }

    Rectangle {
        anchors.fill: parent
        color: "#090B11"
    }

    MobileHomeSkeleton {
        anchors.fill: parent
        visible: mobile.home.phase === "loading"
    }

    // The home comes back where it was left when the user returns to it from another tab.
    RememberedScrollView {
        id: scroll
        objectName: "home:scroll"
        offsetKey: "tab:home"
        visible: mobile.home.phase === "ready"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 56
        // Pulled down past the edge, the page refreshes the home.
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        readonly property real pull: Math.max(0, -scroll.contentY)
        onDragEnded: if (scroll.pull >= 72) mobile.refresh()

        Column {
            id: column
            width: scroll.width
            spacing: 24

            MobileHero {
                id: mobileHero
                visible: mobile.hasFeatured
                width: column.width
                height: visible ? implicitHeight : 0
                item: mobile.featured
                viewportHeight: scroll.height
                isFavorite: mobile.featuredIsFavorite
                playBusy: mobile.home.busyId.length > 0 && mobile.home.busyId === mobileHero.item.id
                onPlay: (item) => mobile.playFeatured(item)
                onOpen: (item) => mobile.openFeatured(item, mobileHero.heroTag)
                onToggleFavorite: (item) => mobile.toggleFeaturedFavorite(item)
            }
            // The rows came before the featured title: its place shimmers at its height.
            ShimmerBox {
                objectName: "home:hero-skeleton"
                visible: !mobile.hasFeatured && mobile.feedPending
                width: column.width
                height: visible ? mobileHero.boxHeight : 0
            }
            Item {
                width: column.width
                // The messages follow the hero at once and keep 8 + 16 above the rows (the
                // column's own 24 on both sides taken back); without messages the rows follow
                // the hero by those 24 alone.
                visible: mobile.home.homeOffline || mobile.home.noSource || mobile.home.sourceIssueLine.length > 0
                height: mobile.heroShown ? banners.height - 24 : banners.height

                // Centred under the hero, start-aligned when they stand alone at the top.
                HomeBanners {
                    id: banners
                    width: parent.width - 2 * 16
                    model: mobile.home
                    tv: false
                    centred: mobile.heroShown
                    x: 16
                    y: mobile.heroShown ? -24 : 0
                    onNavigate: (location) => mobile.navigate(location)
                }
            }

            // One card per entry, in the same order: each action names its entry by place.
            ContinueRow {
                visible: mobile.continueEntries.length > 0
                width: column.width
                title: L10n.text("Continue watching", "Continuer")
                entries: mobile.home.continueRowEntries
                onActivate: (index) => mobile.resumeEntry(mobile.continueEntries[index])
                onSecondary: (index) => mobile.removeEntry(mobile.continueEntries[index])
                onInfo: (index) => mobile.openEntry(mobile.continueEntries[index])
            }
            PosterScrollRow {
                visible: mobile.favoriteItems.length > 0
                width: column.width
                railKey: "favorites"
                title: L10n.text("Favorites", "Favoris")
                items: mobile.favoriteItems
                edgeInset: 16
                arrows: false
                phone: true
                heroTags: true
                posterHeight: 180
                onActivated: (item, heroTag) => mobile.openItem(item, heroTag)
            }
            Repeater {
                model: mobile.feed.rows
                delegate: PosterScrollRow {
                    required property var modelData
                    width: column.width
                    railKey: modelData.id
                    kind: modelData.kind
                    title: modelData.title
                    items: modelData.items
                    edgeInset: 16
                    arrows: false
                    phone: true
                    posterHeight: modelData.kind === "top10" ? 252 : 180
                    busyId: mobile.home.busyId
                    heroTags: true
                    onActivated: (item, heroTag) => mobile.openItem(item, heroTag)
                }
            }
            // The add-on catalogues, under the feed.
            Repeater {
                model: mobile.home.addonRows
                delegate: AddonCatalogRail {
                    width: column.width
                    edgeInset: 16
                    arrows: false
                    phone: true
                    posterHeight: 180
                    onActivated: (item) => mobile.home.openAddonItem(item)
                }
            }
        }
    }

    // The pull-to-refresh spinner, 40 below the top once pulled far enough or while refreshing.
    Rectangle {
        objectName: "home:refresh-indicator"
        readonly property real reach: Math.min(1, scroll.pull / 72)
        visible: scroll.pull > 4 || mobile.home.refreshing
        width: 40
        height: 40
        radius: 20
        color: "#12141D"
        anchors.horizontalCenter: parent.horizontalCenter
        y: mobile.home.refreshing ? 40 : Math.min(40, scroll.pull - 40)
        opacity: mobile.home.refreshing ? 1 : reach
        ProgressRing {
            anchors.centerIn: parent
            width: 24
            height: 24
            strokeWidth: 2.5
            color: Theme.brandRed
        }
    }
}
