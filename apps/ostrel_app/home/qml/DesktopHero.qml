// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Home
import Ostrel.Launcher
import Ostrel.Titles

// The top of the desktop home: up to five featured titles on the billboard, with Play or
// Episodes, More Info for films and the favourite toggle. It pauses the billboard once the page
// (the Flickable it is given) has scrolled past 60 % of its height.
Item {
    id: hero

    property Flickable scrollController
    readonly property DesktopHeroState heroState: DesktopHeroState { heroBox: hero; pageScroll: hero.scrollController }

    // Whether the page has scrolled the hero away, which pauses the billboard.
    component DesktopHeroState: QtObject {
        required property Item heroBox
        property Flickable pageScroll
        readonly property bool scrolledAway: pageScroll ? pageScroll.contentY > heroBox.height * 0.6 : false
    }
    property var items: []
    property var favoriteIds: []
    property real inset: 32
    property string busyId
    // The home's messages stand under the buttons, inside the copy's 64 from the bottom.
    property real trailingHeight: 0
    property int index: 0
    readonly property int count: hero.items.length
    readonly property int currentIndex: hero.count === 0 ? 0 : ((hero.index % hero.count) + hero.count) % hero.count
    readonly property var current: hero.count > 0 ? hero.items[hero.currentIndex] : null
    readonly property bool isSeries: hero.current !== null && hero.current.mediaType === "tv"
    readonly property Item playButton: play
    readonly property bool isFavorite: hero.current !== null && hero.favoriteIds.indexOf(hero.current.id) >= 0

    signal playRequested(var item)
    signal openRequested(var item)
    signal favoriteToggled(var item)

    objectName: "desktop-hero:frame"

    readonly property HomeTitlePreview logoPreview: HomeTitlePreview {
        contentId: hero.current ? hero.current.id : ""
        mediaType: hero.current ? hero.current.mediaType || "" : ""
        source: hero.current ? hero.current.source || "" : ""
    }

    Billboard {
        id: billboard
        objectName: "desktop-hero"
        width: hero.width
        height: hero.height
        items: hero.items
        index: hero.index
        onIndexRequested: (index) => hero.index = index
        logoUrl: hero.logoPreview.logoUrl
        logoPending: hero.logoPreview.logoPending
        logoFor: hero.logoPreview.contentId
        onTap: hero.openRequested(hero.current)
        paused: hero.heroState.scrolledAway
        horizontalInset: hero.inset
        itemDuration: 9000
        transitionDuration: 600

        // The buttons, then room for the home's messages that stand under them.
        Column {
            width: parent.width
            Item {
                id: actions
                objectName: "desktop-hero:actions"
                width: parent.width
                height: actionRow.height
                Flow {
                    id: actionRow
                    width: parent.width
                    spacing: 12
                    LabeledActionButton {
                        id: play
                        key: "desktop-hero:play"
                        style: "primary"
                        icon: "icon.play"
                        label: hero.isSeries ? L10n.text("Episodes", "Épisodes") : L10n.text("Play", "Lecture")
                        busy: hero.current !== null && hero.busyId === hero.current.id
                        activeFocusOnTab: true
                        onClicked: if (!billboard.billboardState.transitioning) hero.isSeries ? hero.openRequested(hero.current) : hero.playRequested(hero.current)
                    }
                    LabeledActionButton {
                        id: info
                        key: "desktop-hero:info"
                        visible: !hero.isSeries
                        style: "ghost"
                        icon: "icon.info"
                        label: L10n.text("More Info", "Plus d'infos")
                        activeFocusOnTab: true
                        onClicked: if (!billboard.billboardState.transitioning) hero.openRequested(hero.current)
                    }
                    // A 48 round toggle; its label is what screen readers and the tooltip say.
                    Item {
                        id: myList
                        objectName: "desktop-hero:my-list"
                        readonly property string text: hero.isFavorite ? L10n.text("Remove favorite", "Retirer des favoris")
                                                                       : L10n.text("Add to favorites", "Ajouter aux favoris")
                        signal clicked()
                        width: 48
                        // Centred on the row beside the taller labelled buttons.
                        height: Math.max(48, play.height)
                        onClicked: if (!billboard.billboardState.transitioning) hero.favoriteToggled(hero.current)
                        ToggleActionButton {
                            id: toggle
                            key: "desktop-hero:my-list-toggle"
                            anchors.centerIn: parent
                            size: 48
                            // Added to the list, the plus turns into a check, as on the phone and TV heroes.
                            icon: "icon.add"
                            toggledIcon: "icon.check"
                            toggled: hero.isFavorite
                            label: myList.text
                            activeFocusOnTab: true
                            onClicked: myList.clicked()
                        }
                    }
                }
            }
            Item {
                width: 1
                height: hero.trailingHeight
            }
        }
    }
}
