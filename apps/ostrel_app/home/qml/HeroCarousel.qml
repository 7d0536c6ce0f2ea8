// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Titles

// The featured titles at the top of the TV home, one at a time: the title's logo, its line of
// kind, year and rating, its tagline, and Play (Episodes for a series), More Info and the
// favourite. While one of its controls has the focus it moves to the next title every 9 s, the
// indicator filling in twelve steps; any key starts the 9 s again. The caller owns the index
// and the backdrop; the carousel only asks for another index.
Item {
    id: hero

    // HeroItem maps (heroItemToVariant), the caller's.
    property var items: []
    property int index: 0
    property string logoUrl
    property bool logoPending: false
    // The title the logo values are for, when the caller knows it: a leaving title never takes
    // the logo of the one that came.
    property string logoFor
    property bool playBusy: false
    property bool isFavorite: false
    property bool showInfo: true
    property bool showPlay: true
    property bool showFavorite: true
    // Placed under the action row (the home's banners).
    property alias trailing: trailingHolder.data

    readonly property int count: hero.items.length
    readonly property int currentIndex: hero.count === 0 ? 0 : ((hero.index % hero.count) + hero.count) % hero.count
    readonly property var current: hero.count > 0 ? hero.items[hero.currentIndex] : null
    readonly property bool isSeries: hero.current !== null && hero.current.mediaType === "tv"
    readonly property bool focused: playButton.focused || infoButton.focused || favorite.focused
    readonly property Item playControl: playButton
    readonly property HomeHeroCarouselState carouselState: HomeHeroCarouselState {
        onAdvanceDue: {
            if (!hero.visible || !hero.focused || hero.count < 2)
                return
            hero.carouselState.transitionTimer.restart()
            hero.indexRequested((hero.currentIndex + 1) % hero.count)
            hero.startAdvance()
        }
    }

    // What the carousel keeps between frames: its time on the current title while it holds
    // the focus, the moment after a switch when presses are held back, and its one entrance.
    component HomeHeroCarouselState: QtObject {
        id: timing
        // 0..1 through the 9 s of the current title, in twelve steps.
        property real progress: 0
        property int ticks: 0
        property real entrance: 0
        signal advanceDue()

        readonly property Timer advanceTimer: Timer {
            interval: 750
            repeat: true
            onTriggered: {
                timing.ticks += 1
                if (timing.ticks < 12) {
                    timing.progress = timing.ticks / 12
                    return
                }
                timing.advanceTimer.stop()
                timing.progress = 1
                timing.advanceDue()
            }
        }
        readonly property Timer transitionTimer: Timer { interval: 600 }
        readonly property NumberAnimation entranceRun: NumberAnimation {
            target: timing
            property: "entrance"
            from: 0
            to: 1
            duration: Motion.motionDuration(720)
            running: true
        }
    }

    signal indexRequested(int index)
    signal heroFocusChanged(bool focused)
    signal play(var item)
    signal info(var item)
    signal toggleFavorite(var item)

    objectName: "tv-hero"

    function startAdvance() {
        hero.carouselState.ticks = 0
        hero.carouselState.progress = 0
        hero.carouselState.advanceTimer.restart()
    }
    function stopAdvance() {
        hero.carouselState.advanceTimer.stop()
        hero.carouselState.ticks = 0
        hero.carouselState.progress = 0
    }
    // A press meant for the title that just left never acts on the one that came.
    function guarded(action) {
        if (!hero.carouselState.transitionTimer.running && hero.current !== null)
            action(hero.current)
    }

    onFocusedChanged: {
        hero.heroFocusChanged(hero.focused)
        if (hero.focused && hero.count >= 2)
            hero.startAdvance()
        else
            hero.stopAdvance()
    }
    Keys.onPressed: (event) => {
        if (hero.focused && hero.count >= 2)
            hero.startAdvance()
        event.accepted = false
    }

    function stagger(i) {
        const start = Math.min(0.1 * i, 1)
        const end = Math.min(0.1 * i + 0.6, 1)
        const t = Math.max(0, Math.min(1, (hero.carouselState.entrance - start) / Math.max(0.0001, end - start)))
        return 1 - Math.pow(1 - t, 3)
    }

    Column {
        id: body
        x: 38
        width: hero.width - 76
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 26
        spacing: 0

        // One content per title, stacked: the new one comes in from the right as the old one
        // leaves to the right (420 ms); each keeps its own logo while it shows.
        Item {
            id: content
            objectName: "tv-hero:content"
            width: Math.min(600, body.width)
            height: (content.currentCopy ? content.currentCopy.implicitHeight : 0) + 24
            property Item currentCopy
            readonly property string shownKey: hero.current ? hero.current.id : "hero:none"

            Repeater {
                model: hero.count > 0 ? hero.items : [{ id: "hero:none" }]
                delegate: Column {
                    id: copy
                    required property var modelData
                    readonly property bool none: copy.modelData.id === "hero:none"
                    readonly property bool isCurrent: content.shownKey === copy.modelData.id
                    readonly property string prefix: copy.isCurrent ? "tv-hero:" : "tv-hero:copy:" + copy.modelData.id + ":"
                    width: content.width
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 24
                    spacing: 0
                    opacity: 0
                    visible: copy.opacity > 0
                    property real shift: 0
                    transform: Translate { x: copy.shift }
                    property string logoUrl
                    property bool logoPending: false
                    readonly property bool previewed: copy.isCurrent
                        && (hero.logoFor.length === 0 || hero.logoFor === copy.modelData.id)
                    Binding {
                        target: copy
                        property: "logoUrl"
                        when: copy.previewed
                        value: hero.logoUrl
                        restoreMode: Binding.RestoreNone
                    }
                    Binding {
                        target: copy
                        property: "logoPending"
                        when: copy.previewed
                        value: hero.logoPending
                        restoreMode: Binding.RestoreNone
                    }
                    Component.onCompleted: {
                        if (copy.isCurrent) {
                            content.currentCopy = copy
                            copy.opacity = 1
                        }
                    }
                    onIsCurrentChanged: {
                        if (copy.isCurrent) {
                            content.currentCopy = copy
                            leave.stop()
                            enter.restart()
                        } else {
                            enter.stop()
                            leave.restart()
                        }
                    }
                    ParallelAnimation {
                        id: enter
                        NumberAnimation {
                            target: copy; property: "opacity"; from: 0; to: 1
                            duration: Motion.motionDuration(420)
                            easing.type: Easing.Bezier; easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
                        }
                        NumberAnimation {
                            target: copy; property: "shift"; from: copy.width * 0.07; to: 0
                            duration: Motion.motionDuration(420)
                            easing.type: Easing.Bezier; easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
                        }
                    }
                    ParallelAnimation {
                        id: leave
                        NumberAnimation {
                            target: copy; property: "opacity"; from: 1; to: 0
                            duration: Motion.motionDuration(420)
                            easing.type: Easing.Bezier; easing.bezierCurve: [0.55, 0.055, 0.675, 0.19, 1, 1]
                        }
                        NumberAnimation {
                            target: copy; property: "shift"; from: 0; to: copy.width * 0.07
                            duration: Motion.motionDuration(420)
                            easing.type: Easing.Bezier; easing.bezierCurve: [0.55, 0.055, 0.675, 0.19, 1, 1]
                        }
                    }

                    TitleLogo {
                        objectName: copy.prefix + "logo"
                        width: 420
                        height: 64
                        logoWidth: 420
                        maxLines: 1
                        title: copy.none ? "Ostrel" : copy.modelData.title || ""
                        logoUrl: copy.logoUrl
                        logoPending: copy.logoPending
                        opacity: hero.stagger(0)
                        transform: Translate { y: 16 * (1 - hero.stagger(0)) }
                    }
                    Item { width: 1; height: 10 }
                    Text {
                        id: meta
                        objectName: copy.prefix + "meta"
                        textFormat: Text.PlainText
                        visible: text.length > 0
                        text: copy.none ? "" : [copy.modelData.mediaType === "tv" ? L10n.text("Series", "Série") : L10n.text("Movie", "Film"),
                                                copy.modelData.year ? String(copy.modelData.year) : "",
                                                copy.modelData.rating > 0 ? "★ " + L10n.formatRating(copy.modelData.rating) : ""]
                                               .filter((part) => part.length > 0).join(" · ")
                        font: Theme.label1.font
                        color: Theme.white70
                        opacity: hero.stagger(1)
                        transform: Translate { y: 16 * (1 - hero.stagger(1)) }
                    }
                    Item { width: 1; height: 8; visible: tagline.visible }
                    // As many lines (up to two) as the room left above the buttons holds.
                    Text {
                        id: tagline
                        objectName: copy.prefix + "tagline"
                        readonly property real room: hero.height - PageInsets.tvSafeInset(hero) - body.anchors.bottomMargin
                                                     - trailingHolder.height - actionRow.height - 16 - 24
                                                     - 64 - 10 - meta.height - 8
                        readonly property real step: (Theme.body1.font.pixelSize > 0 ? Theme.body1.font.pixelSize : 16) * 1.5
                        readonly property int lines: Math.max(0, Math.min(2, Math.floor(tagline.room / tagline.step)))
                        visible: tagline.lines > 0
                        textFormat: Text.PlainText
                        width: parent.width
                        text: !copy.none && copy.modelData.tagline ? copy.modelData.tagline
                              : L10n.text("Find your content and streams in a premium interface.",
                                          "Retrouve tes contenus et tes flux dans une interface premium.")
                        font: Theme.body1.font
                        // 1.5 of the size, not of the font's own line spacing.
                        lineHeight: tagline.step
                        lineHeightMode: Text.FixedHeight
                        color: Theme.white70
                        wrapMode: Text.WordWrap
                        maximumLineCount: Math.max(1, tagline.lines)
                        elide: Text.ElideRight
                        opacity: hero.stagger(2)
                        transform: Translate { y: 16 * (1 - hero.stagger(2)) }
                    }
                }
            }
        }

        Item { width: 1; height: 16 }

        Row {
            id: actionRow
            objectName: "tv-hero:actions"
            spacing: 14

            HeroActionButton {
                id: playButton
                objectName: "hero:play"
                focusId: "hero:play"
                visible: hero.showPlay
                primary: true
                icon: hero.isSeries ? "icon.episodes" : "icon.play"
                label: hero.isSeries ? L10n.text("Episodes", "Épisodes") : L10n.text("Play", "Lecture")
                busy: hero.playBusy
                onClicked: hero.guarded((item) => hero.play(item))
            }
            HeroActionButton {
                id: infoButton
                objectName: "hero:info"
                focusId: "hero:info"
                visible: hero.showInfo
                icon: "icon.info"
                label: L10n.text("More Info", "Plus d'infos")
                onClicked: hero.guarded((item) => hero.info(item))
            }
            HeroActionButton {
                id: favorite
                objectName: "hero:my-list"
                focusId: "hero:my-list"
                visible: hero.showFavorite
                icon: hero.isFavorite ? "icon.check" : "icon.add"
                accessibleLabel: hero.isFavorite ? L10n.text("Remove favorite", "Retirer des favoris")
                                                 : L10n.text("Add to favorites", "Ajouter aux favoris")
                onClicked: hero.guarded((item) => hero.toggleFavorite(item))
            }
        }

        Item {
            id: trailingHolder
            width: body.width
            height: childrenRect.height
        }
    }

    // One bar per title; the current one fills while the carousel advances.
    HeroPageIndicator {
        objectName: "tv-hero:indicator"
        visible: hero.count >= 2
        anchors.right: parent.right
        anchors.rightMargin: 40
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 30
        count: hero.count
        currentIndex: hero.currentIndex
        progress: hero.carouselState.progress
        focused: hero.focused
    }
}
