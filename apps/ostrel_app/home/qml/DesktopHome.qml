// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Controls
import Ostrel.Core
import Ostrel.Design
import Ostrel.Launcher
import Ostrel.Home

// The desktop home: the hero, then paged rails of continue watching, favourites, the top ten,
// the feed's rows and the add-ons' catalogues, on the dark backdrop. While the rows load it
// shows the cards to come.
FocusScope {
    id: desktop
    objectName: "home:desktop"

    required property HomeModel home
    // The rows every layout shows: the featured title and the rows.
    property var feed: ({ featured: ({}), rows: [] })
    property bool feedPending: false
    property var favoriteItems: []
    property var continueEntries: []

    signal openRequested(var item)
    signal navigate(string location)

    readonly property real horizontalInset: desktop.width >= 1600 ? 64 : desktop.width >= 1200 ? 52 : 32
    // The billboard's height for an available height h: 0.74 h, from 460 to 880.
    function desktopHeroHeight(h: real): real { return Math.max(460, Math.min(880, 0.74 * h)) }
    readonly property real heroHeight: desktop.desktopHeroHeight(desktop.height)
    readonly property bool loading: desktop.home.phase === "loading"

    // Up and Down move between the hero and the rails (each rail keeps its place across), and
    // the page follows the focus.
    function focusables() {
        const out = []
        if (hero.visible)
            out[out.length] = hero.playButton
        for (let i = 0; i < column.children.length; ++i) {
            // A feed row's rail stands in its holder.
            const child = column.children[i].rail !== undefined ? column.children[i].rail : column.children[i]
            if (child && child.visible && child.railKey !== undefined && child.items.length > 0)
                out[out.length] = child
        }
        return out
    }
    function moveFocus(step) {
        const list = desktop.focusables()
        let at = -1
        for (let i = 0; i < list.length; ++i)
            if (list[i].activeFocus)
                at = i
        const next = at < 0 ? 0 : at + step
        if (next < 0 || next >= list.length)
            return false
        list[next].forceActiveFocus()
        const top = list[next].mapToItem(column, 0, 0).y
        scroll.contentY = Math.max(0, Math.min(next === 0 ? 0 : top - 80, scroll.contentHeight - scroll.height))
        return true
    }
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Down || event.key === Qt.Key_Up)
            event.accepted = desktop.moveFocus(event.key === Qt.Key_Down ? 1 : -1)
    }

    // A card's secondary click, at a point of the scene: "More Info" opens the title; the
    // favourite entry adds it to the profile's favourites or takes it out (signed out, the page
    // asks to sign in first).
    function localResultContextMenu(item, sceneX, sceneY) {
        const at = desktop.mapFromItem(null, sceneX, sceneY)
        cardMenu.returnTo = desktop.Window.activeFocusItem
        cardMenu.item = item
        cardMenu.forceActiveFocus()
        menuCard.x = Math.max(8, Math.min(at.x, desktop.width - menuCard.width - 8))
        menuCard.y = Math.max(8, Math.min(at.y, desktop.height - menuCard.height - 8))
    }

    // The rail of one add-on catalogue: its page's titles under "<source> · <catalogue>".
    component AddonCatalogRail: PosterScrollRow {
        id: addonRail
        required property var modelData
        railKey: addonRail.modelData.id
        title: addonRail.modelData.title
        items: addonRail.modelData.items
    }

    // For the desktop bar, which fades in as the page scrolls (the page's own scroll only).
    readonly property real scrollOffset: offsetRelay.offset
    readonly property ScrollOffsetRelay offsetRelay: ScrollOffsetRelay { flickable: scroll }

    Rectangle {
        anchors.fill: parent
        color: "#090B11"
    }

    HomeSkeleton {
        anchors.fill: parent
        visible: desktop.loading
        horizontalInset: desktop.horizontalInset
        heroHeight: desktop.heroHeight
        cardWidth: 176
        cardHeight: 264
    }

    // The page comes back where it was left when the user returns to the home.
    RememberedScrollView {
        id: scroll
        objectName: "home:scroll"
        offsetKey: "tab:home"
        visible: desktop.home.phase === "ready"
        anchors.fill: parent
        contentWidth: width
        // Each add-on rail is followed by 30, the last one too, then the page's 56.
        contentHeight: column.height + (desktop.home.addonRows.length > 0 ? 30 : 0) + 56
        clip: true

        // A slim bar at the right edge while the page moves or the pointer is on it; its track
        // starts under the desktop bar that stands over the page's top.
        Controls.ScrollBar.vertical: Controls.ScrollBar {
            id: scrollBar
            objectName: "home:scroll-bar"
            policy: Controls.ScrollBar.AsNeeded
            topPadding: 70
            bottomPadding: 4
            rightPadding: 3
            leftPadding: 3
            background: null
            contentItem: Rectangle {
                objectName: "home:scroll-bar:handle"
                implicitWidth: 6
                implicitHeight: 40
                radius: 3
                color: Qt.rgba(1, 1, 1, scrollBar.pressed ? 0.5 : scrollBar.hovered ? 0.4 : 0.28)
                opacity: scrollBar.active && scrollBar.size < 1 ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: Motion.motionDuration(scrollBar.active ? 120 : 450) } }
            }
        }

        Column {
            id: column
            width: scroll.width
            spacing: 30

            Item {
                width: column.width
                height: hero.visible || heroSkeleton.visible ? desktop.heroHeight : banners.height + 96

                // The user's own rows came before the feed: the hero's place shimmers meanwhile.
                HeroSkeleton {
                    id: heroSkeleton
                    visible: !hero.visible && desktop.feedPending
                    width: parent.width
                    height: desktop.heroHeight
                    horizontalInset: desktop.horizontalInset
                }

                DesktopHero {
                    id: hero
                    visible: desktop.home.heroItems.length > 0
                    width: parent.width
                    height: desktop.heroHeight
                    scrollController: scroll
                    items: desktop.home.heroItems
                    favoriteIds: desktop.home.favoriteIds
                    inset: desktop.horizontalInset
                    busyId: desktop.home.busyId
                    trailingHeight: banners.height
                    onPlayRequested: (item) => desktop.home.playFeaturedItem(item)
                    onOpenRequested: (item) => desktop.openRequested(item)
                    onFavoriteToggled: (item) => desktop.home.toggleFavorite(item)
                }
                // Under the hero's buttons, or alone at the top without a hero.
                HomeBanners {
                    id: banners
                    visible: !heroSkeleton.visible
                    width: parent.width - 2 * desktop.horizontalInset
                    model: desktop.home
                    tv: false
                    centred: false
                    x: desktop.horizontalInset
                    y: hero.visible ? hero.height - 64 - height : 80
                    onNavigate: (location) => desktop.navigate(location)
                }
            }

            PosterScrollRow {
                visible: desktop.continueEntries.length > 0
                width: column.width
                railKey: "continue"
                kind: "continue"
                title: L10n.text("Continue watching", "Continuer")
                items: desktop.continueEntries
                edgeInset: desktop.horizontalInset
                continueWidth: 304
                busyId: desktop.home.busyId
                onResumed: (entry) => desktop.home.resume(entry.contentId)
                onMoreInfo: (entry) => desktop.openRequested(entry.item)
                onClearProgress: (entry) => desktop.home.removeContinueEntry(entry.contentId)
            }
            CatalogRail {
                visible: desktop.favoriteItems.length > 0
                width: column.width
                railKey: "favorites"
                title: L10n.text("Favorites", "Favoris")
                items: desktop.favoriteItems
                horizontalInset: desktop.horizontalInset
                onActivate: (item) => desktop.openRequested(item)
                cardMenu: true
                onCardMenuRequested: (item, x, y) => desktop.localResultContextMenu(item, x, y)
                onCardFocusChanged: (item, focused) => desktop.home.prefetchOnResultFocus(item, focused)
            }
            // The "trending" row as the top ten, any other as a catalogue rail. (Not a Loader:
            // Qt 6.4's Loader cannot make a bound component inside a delegate.)
            Repeater {
                model: desktop.feed.rows
                delegate: Item {
                    id: feedRow
                    required property var modelData
                    readonly property bool topTen: feedRow.modelData.kind === "top10"
                    readonly property Item rail: {
                        const made = feedRow.children
                        for (let i = 0; i < made.length; ++i)
                            if (made[i].railKey !== undefined)
                                return made[i]
                        return null
                    }
                    width: column.width
                    height: feedRow.rail ? feedRow.rail.implicitHeight : 0
                    Repeater {
                        model: feedRow.topTen ? 1 : 0
                        delegate: PosterScrollRow {
                            width: feedRow.width
                            railKey: feedRow.modelData.id
                            kind: "top10"
                            title: feedRow.modelData.title
                            items: feedRow.modelData.items
                            edgeInset: desktop.horizontalInset
                            posterHeight: 252
                            busyId: desktop.home.busyId
                            onActivated: (item) => desktop.openRequested(item)
                            cardMenu: true
                            onCardMenuRequested: (item, x, y) => desktop.localResultContextMenu(item, x, y)
                            onCardFocusChanged: (item, focused) => desktop.home.prefetchOnResultFocus(item, focused)
                        }
                    }
                    Repeater {
                        model: feedRow.topTen ? 0 : 1
                        delegate: CatalogRail {
                            width: feedRow.width
                            railKey: feedRow.modelData.id
                            title: feedRow.modelData.title
                            items: feedRow.modelData.items
                            horizontalInset: desktop.horizontalInset
                            busyId: desktop.home.busyId
                            onActivate: (item) => desktop.openRequested(item)
                            cardMenu: true
                            onCardMenuRequested: (item, x, y) => desktop.localResultContextMenu(item, x, y)
                            onCardFocusChanged: (item, focused) => desktop.home.prefetchOnResultFocus(item, focused)
                        }
                    }
                }
            }
            // The add-on catalogues, under the feed.
            Repeater {
                model: desktop.home.addonRows
                delegate: AddonCatalogRail {
                    width: column.width
                    edgeInset: desktop.horizontalInset
                    posterHeight: 264
                    onActivated: (item) => desktop.home.openAddonItem(item)
                }
            }
        }
    }

    FocusScope {
        id: cardMenu
        objectName: "home:context-menu"
        property var item: null
        // Where the focus was, to go back there when the menu closes.
        property Item returnTo: null
        function close() {
            cardMenu.item = null
            if (cardMenu.returnTo)
                cardMenu.returnTo.forceActiveFocus()
            cardMenu.returnTo = null
        }
        Keys.onEscapePressed: cardMenu.close()
        readonly property bool favorite: cardMenu.item !== null && desktop.home.favoriteIds.indexOf(cardMenu.item.id) >= 0
        anchors.fill: parent
        visible: cardMenu.item !== null
        z: 20
        // A click anywhere else closes it, and reaches nothing under it.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            onClicked: cardMenu.close()
        }
        component MenuEntry: Rectangle {
            id: entry
            property string text
            signal picked()
            x: 1
            width: menuCard.width - 2
            height: 48
            radius: 13
            color: entryHover.containsMouse ? Theme.white08 : "transparent"
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                x: 16
                text: entry.text
                color: Theme.textPrimary
            }
            MouseArea {
                id: entryHover
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: entry.picked()
            }
        }
        Rectangle {
            id: menuCard
            width: 220
            height: 2 * 48 + 2
            radius: 14
            color: "#12141D"
            border.width: 1
            border.color: Theme.white10
            MenuEntry {
                objectName: "home:context-open"
                y: 1
                text: L10n.text("More Info", "Plus d'infos")
                onPicked: {
                    const picked = cardMenu.item
                    cardMenu.close()
                    if (picked)
                        desktop.openRequested(picked)
                }
            }
            MenuEntry {
                objectName: "home:context-favorite"
                y: 49
                text: cardMenu.favorite ? L10n.text("Remove favorite", "Retirer des favoris")
                                        : L10n.text("Add to favorites", "Ajouter aux favoris")
                onPicked: {
                    const picked = cardMenu.item
                    cardMenu.close()
                    if (picked)
                        desktop.home.toggleFavorite(picked)
                }
            }
        }
    }
}
