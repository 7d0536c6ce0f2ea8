// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Home
import Ostrel.Titles

// The top of the home: up to five featured titles over their backdrops, one after the other
// every 9 s (backdrops cross-faded over 700 ms, the copy over 460 ms), with Play or Episodes,
// More Info for films and the favourite toggle. It pauses once the page (a Flickable it is
// given) has scrolled past 60 % of its height, and while motion is reduced it does not advance.
Item {
    id: hero

    property Flickable pageScroll
    readonly property DesktopHeroState heroState: DesktopHeroState { heroBox: hero; pageScroll: hero.pageScroll }

    // Whether the page has scrolled the hero away, which pauses its pages.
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
    readonly property var current: hero.count > 0 ? hero.items[((hero.index % hero.count) + hero.count) % hero.count] : null
    readonly property bool isSeries: hero.current !== null && hero.current.mediaType === "tv"
    readonly property Item playButton: play
    readonly property bool isFavorite: hero.current !== null && hero.favoriteIds.indexOf(hero.current.id) >= 0

    signal playRequested(var item)
    signal openRequested(var item)
    signal favoriteToggled(var item)

    objectName: "desktop-hero"
    clip: true

    readonly property HomeTitlePreview logoPreview: HomeTitlePreview {
        contentId: hero.current ? hero.current.id : ""
        mediaType: hero.current ? hero.current.mediaType || "" : ""
        source: hero.current ? hero.current.source || "" : ""
    }

    // It waits while the pointer is over it or one of its buttons has the focus; the time
    // left on a title is kept across such a wait and restarts only with a new title.
    readonly property bool held: hover.hovered || actions.focused
    readonly property bool advancing: hero.count > 1 && !hero.heroState.scrolledAway && !Theme.reduceMotion && hero.visible && !hero.held
    readonly property int currentIndex: hero.count === 0 ? 0 : ((hero.index % hero.count) + hero.count) % hero.count
    // 0..1 through the 9 s of the current title, in twelve steps of 750 ms.
    property real progress: 0
    Timer {
        id: advance
        interval: 750
        repeat: true
        running: hero.advancing
        onTriggered: {
            const next = hero.progress + 1 / 12
            if (next < 0.999999) {
                hero.progress = next
                return
            }
            hero.progress = 1
            if (hero.count > 1)
                hero.index = (hero.currentIndex + 1) % hero.count
        }
    }
    // A new title starts its time from nothing; one that came by itself, not under the pointer,
    // holds clicks back a moment, as they were meant for the title that left.
    onIndexChanged: {
        if (!hover.hovered)
            switching.restart()
        hero.progress = 0
        if (advance.running)
            advance.restart()
    }
    // Just after a switch a click would land on the title that came: it is held back.
    Timer {
        id: switching
        interval: 600
    }
    HoverHandler { id: hover }

    // The backdrops and their scrims, drawn once into a layer while they stand still: the
    // scrolling page then moves one picture, not a full-width gradient blended pixel by pixel
    // (the raster drawing has no fast path for a horizontal one).
    Item {
        id: stage
        anchors.fill: parent
        layer.enabled: true

        // The new backdrop comes in over the old one, which stays until it has; the picture
        // settles from a slight zoom. Under the scrims and the copy.
        Item {
            anchors.fill: parent
            Repeater {
                model: hero.items
                delegate: Item {
                    id: slide
                    required property var modelData
                    required property int index
                    readonly property bool isCurrent: hero.current !== null && hero.current.id === slide.modelData.id
                    anchors.fill: parent
                    clip: true
                    z: slide.isCurrent ? 1 : 0
                    opacity: slide.isCurrent ? 1 : 0
                    visible: slide.isCurrent || leaving.running || slide.opacity > 0
                    // The first title settles from the zoom as well, without the fade over nothing.
                    Component.onCompleted: if (slide.isCurrent) zoom.restart()
                    onIsCurrentChanged: {
                        if (slide.isCurrent) {
                            fadeIn.restart()
                            zoom.restart()
                        } else {
                            slide.opacity = 1
                            leaving.restart()
                        }
                    }
                    Timer {
                        id: leaving
                        interval: Motion.motionDuration(700)
                        onTriggered: if (!slide.isCurrent) slide.opacity = 0
                    }
                    NumberAnimation {
                        id: fadeIn
                        target: slide
                        property: "opacity"
                        from: 0
                        to: 1
                        duration: Motion.motionDuration(700)
                        easing.type: Easing.Bezier
                        easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
                    }
                    // Without a picture, a dark diagonal.
                    GradientLayer {
                        objectName: "desktop-hero:no-picture"
                        anchors.fill: parent
                        anchors.bottomMargin: 2
                        gradients: [{
                            type: "linear",
                            begin: [1, -1],
                            end: [-1, 1],
                            stops: [[0, "#171923"], [1, "#090B11"]]
                        }]
                    }
                    ArtworkImage {
                        id: picture
                        objectName: "desktop-hero:backdrop:" + slide.modelData.id
                        anchors.fill: parent
                        anchors.bottomMargin: 2
                        source: slide.modelData.backdropUrl || slide.modelData.posterUrl || ""
                        fadeDuration: 380
                        placeholder: null
                        // Towards the right and top, where the pictures' subjects tend to be.
                        alignmentPoint: Qt.point(0.2, -0.35)
                        scale: 1
                        NumberAnimation {
                            id: zoom
                            target: picture
                            property: "scale"
                            from: 1.06
                            to: 1
                            duration: Motion.motionDuration(1800)
                            easing.type: Easing.Bezier
                            easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
                        }
                    }
                }
            }
        }
        // Dark on the left behind the copy and at the bottom where the rows begin.
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#EB090B11" }
                GradientStop { position: 0.34; color: "#8C090B11" }
                GradientStop { position: 0.68; color: "#00090B11" }
            }
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.52; color: "#00090B11" }
                GradientStop { position: 0.84; color: "#99090B11" }
                GradientStop { position: 0.97; color: "#FF090B11" }
            }
        }
    }

    // The copy rises in once, element by element, the first time the billboard shows a title:
    // element i over [0.1 i, 0.1 i + 0.55] of 820 ms, 18 px from below.
    property real entrance: 0
    readonly property bool shown: hero.visible && hero.count > 0
    property bool entered: false
    onShownChanged: {
        if (!hero.shown || hero.entered)
            return
        hero.entered = true
        if (Theme.reduceMotion)
            hero.entrance = 1
        else
            entranceRun.restart()
    }
    NumberAnimation {
        id: entranceRun
        target: hero
        property: "entrance"
        from: 0
        to: 1
        duration: Motion.motionDuration(820)
    }
    function stagger(i) {
        return Theme.easeInterval(Theme.curveEnter, hero.entrance, Math.min(0.1 * i, 1), Math.min(0.1 * i + 0.55, 1))
    }

    Column {
        id: body
        visible: hero.current !== null
        x: hero.inset
        width: Math.min(hero.width - 2 * hero.inset, 620)
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 64 + hero.trailingHeight
        spacing: 22

        // One copy per title, stacked: the new one comes in from the right as the old one leaves
        // to the right (460 ms), both bottom-left aligned.
        Item {
            id: copies
            objectName: "desktop-hero:copies"
            width: parent.width
            height: copies.currentCopy ? copies.currentCopy.implicitHeight : 0
            property Item currentCopy
            Repeater {
                model: hero.items
                delegate: Column {
                    id: copy
                    required property var modelData
                    required property int index
                    readonly property bool isCurrent: hero.current !== null && hero.current.id === copy.modelData.id
                    readonly property string prefix: copy.isCurrent ? "desktop-hero:" : "desktop-hero:copy:" + copy.modelData.id + ":"
                    objectName: copy.isCurrent ? "desktop-hero:copy" : "desktop-hero:copy:" + copy.modelData.id
                    width: copies.width
                    anchors.bottom: parent.bottom
                    spacing: 0
                    opacity: 0
                    visible: copy.opacity > 0
                    property real shift: 0
                    transform: Translate { x: copy.shift }
                    // The logo this title's copy showed stays while it leaves; only the preview of
                    // this very title sets it.
                    readonly property bool previewed: copy.isCurrent && hero.logoPreview.contentId === copy.modelData.id
                    property string logoUrl
                    property bool logoPending: true
                    Binding {
                        target: copy
                        property: "logoUrl"
                        when: copy.previewed
                        value: hero.logoPreview.logoUrl
                        restoreMode: Binding.RestoreNone
                    }
                    Binding {
                        target: copy
                        property: "logoPending"
                        when: copy.previewed
                        value: hero.logoPreview.logoPending
                        restoreMode: Binding.RestoreNone
                    }
                    Component.onCompleted: {
                        if (copy.isCurrent) {
                            copies.currentCopy = copy
                            copy.opacity = 1
                        }
                    }
                    onIsCurrentChanged: {
                        if (copy.isCurrent) {
                            copies.currentCopy = copy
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
                            duration: Motion.motionDuration(460)
                            easing.type: Easing.Bezier; easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
                        }
                        NumberAnimation {
                            target: copy; property: "shift"; from: copy.width * 0.04; to: 0
                            duration: Motion.motionDuration(460)
                            easing.type: Easing.Bezier; easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
                        }
                    }
                    ParallelAnimation {
                        id: leave
                        NumberAnimation {
                            target: copy; property: "opacity"; from: 1; to: 0
                            duration: Motion.motionDuration(460)
                            easing.type: Easing.Bezier; easing.bezierCurve: [0.55, 0.055, 0.675, 0.19, 1, 1]
                        }
                        NumberAnimation {
                            target: copy; property: "shift"; from: 0; to: copy.width * 0.04
                            duration: Motion.motionDuration(460)
                            easing.type: Easing.Bezier; easing.bezierCurve: [0.55, 0.055, 0.675, 0.19, 1, 1]
                        }
                    }

                    // The title's logo when the metadata service has one, else its name.
                    TitleLogo {
                        objectName: copy.prefix + "title"
                        width: parent.width
                        height: 96
                        maxWidth: Math.min(parent.width, 460)
                        textWidth: parent.width
                        title: copy.modelData.title || ""
                        source: copy.logoUrl
                        waitForLogo: copy.logoPending
                        opacity: hero.stagger(0)
                        transform: Translate { y: 18 * (1 - hero.stagger(0)) }
                    }
                    Item { width: 1; height: 14 }
                    // Under the logo: kind, year and rating.
                    MetadataLine {
                        id: meta
                        objectName: copy.prefix + "meta"
                        texts: [copy.modelData.mediaType === "tv" ? L10n.text("Series", "Série") : L10n.text("Movie", "Film"),
                                copy.modelData.year || ""]
                        rating: copy.modelData.rating > 0 ? Number(copy.modelData.rating).toLocaleString(Qt.locale(L10n.french ? "fr_FR" : "en_US"), "f", 1) : ""
                        availableWidth: parent.width
                        size: Theme.label2.font.pixelSize
                        opacity: hero.stagger(1)
                        transform: Translate { y: 18 * (1 - hero.stagger(1)) }
                    }
                    Item { width: 1; height: 12; visible: overview.visible }
                    // As many lines (up to three) as the room left above the buttons holds.
                    Text {
                        id: overview
                        objectName: copy.prefix + "overview"
                        readonly property real room: hero.height - 92 - 64 - hero.trailingHeight - body.spacing - actions.height - 96 - 14 - meta.height - 12
                        readonly property int lines: Math.max(0, Math.min(3, Math.floor(overview.room / (17 * 1.5))))
                        visible: overview.lines > 0
                        textFormat: Text.PlainText
                        width: parent.width
                        text: copy.modelData.overview || L10n.text("Find your content and streams in a premium interface.",
                                                                   "Retrouve tes contenus et tes flux dans une interface premium.")
                        font.family: Theme.body1.font.family
                        font.weight: Theme.body1.font.weight
                        font.pixelSize: 17
                        // 1.5 of the size, not of the font's own line spacing.
                        lineHeight: 17 * 1.5
                        lineHeightMode: Text.FixedHeight
                        color: Qt.rgba(1, 1, 1, 0.82)
                        wrapMode: Text.WordWrap
                        maximumLineCount: Math.max(1, overview.lines)
                        elide: Text.ElideRight
                        opacity: hero.stagger(2)
                        transform: Translate { y: 18 * (1 - hero.stagger(2)) }
                    }
                }
            }
        }
        FocusAwareBuilder {
            id: actions
            objectName: "desktop-hero:actions"
            width: parent.width
            height: actionRow.height
            opacity: hero.stagger(3)
            transform: Translate { y: 18 * (1 - hero.stagger(3)) }
            Flow {
                id: actionRow
                width: parent.width
                spacing: 12
                DesignButton {
                    id: play
                    objectName: "desktop-hero:play"
                    kind: "filled"
                    icon: "icon.play"
                    text: hero.isSeries ? L10n.text("Episodes", "Épisodes") : L10n.text("Play", "Lecture")
                    busy: hero.current !== null && hero.busyId === hero.current.id
                    activeFocusOnTab: true
                    onClicked: if (!switching.running) hero.isSeries ? hero.openRequested(hero.current) : hero.playRequested(hero.current)
                }
                DesignButton {
                    id: info
                    objectName: "desktop-hero:info"
                    visible: !hero.isSeries
                    kind: "outlined"
                    icon: "icon.info"
                    text: L10n.text("More Info", "Plus d'infos")
                    activeFocusOnTab: true
                    onClicked: if (!switching.running) hero.openRequested(hero.current)
                }
                // A 48 round toggle; its label is what screen readers and the tooltip say.
                Item {
                    id: myList
                    objectName: "desktop-hero:my-list"
                    readonly property string text: hero.isFavorite ? L10n.text("Remove favorite", "Retirer des favoris")
                                                                   : L10n.text("Add to favorites", "Ajouter aux favoris")
                    readonly property string icon: hero.isFavorite ? "icon.check" : "icon.favorite"
                    signal clicked()
                    width: 48
                    // Centred on the row beside the taller labelled buttons.
                    height: Math.max(48, play.height)
                    onClicked: if (!switching.running) hero.favoriteToggled(hero.current)
                    DesignButton {
                        id: toggle
                        objectName: "desktop-hero:my-list-toggle"
                        anchors.centerIn: parent
                        width: 48
                        height: 48
                        kind: "outlined"
                        icon: myList.icon
                        iconSize: 22
                        text: ""
                        horizontalPadding: 0
                        verticalPadding: 0
                        radius: 24
                        fill: hero.isFavorite ? Theme.white18 : "transparent"
                        borderColor: toggle.focused ? "white" : Theme.white20
                        borderWidth: toggle.focused ? 2 : 1
                        activeFocusOnTab: true
                        Accessible.name: myList.text
                        onClicked: myList.clicked()
                    }
                    Rectangle {
                        objectName: "desktop-hero:my-list-tip"
                        visible: toggle.hovered
                        y: -height - 8
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: tip.implicitWidth + 16
                        height: tip.implicitHeight + 10
                        radius: 8
                        color: "#22252E"
                        Text {
                            id: tip
                            anchors.centerIn: parent
                            textFormat: Text.PlainText
                            text: myList.text
                            color: Theme.textPrimary
                            font: Theme.label3.font
                        }
                    }
                }
            }
        }
    }

    // One pill per title, the current one longer and filling with its time.
    Row {
        id: pager
        objectName: "desktop-hero:pager"
        visible: hero.count > 1
        anchors.right: parent.right
        anchors.rightMargin: hero.inset - 3
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 80 - 10
        Repeater {
            model: hero.count
            delegate: Item {
                id: pill
                required property int index
                readonly property bool isCurrent: pill.index === hero.currentIndex
                width: bar.width + 6
                height: bar.height + 20
                Rectangle {
                    id: bar
                    objectName: "desktop-hero:pill:" + pill.index
                    x: 3
                    y: 10
                    width: pill.isCurrent ? 34 : 12
                    height: 4
                    radius: 2
                    clip: true
                    color: pill.isCurrent ? Qt.rgba(1, 1, 1, 0.28) : Qt.rgba(1, 1, 1, 0.34)
                    Behavior on width {
                        NumberAnimation { duration: Motion.motionDuration(240); easing.type: Easing.Bezier; easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1] }
                    }
                    Behavior on color {
                        ColorAnimation { duration: Motion.motionDuration(240); easing.type: Easing.Bezier; easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1] }
                    }
                    Rectangle {
                        objectName: "desktop-hero:pill-fill"
                        visible: pill.isCurrent
                        height: parent.height
                        radius: 2
                        color: "white"
                        property real fraction: Math.max(0, Math.min(1, hero.progress))
                        width: parent.width * fraction
                        Behavior on fraction {
                            NumberAnimation { duration: Motion.motionDuration(400) }
                        }
                    }
                }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                TapHandler { onTapped: if (!switching.running) hero.index = pill.index }
            }
        }
    }

    TapHandler {
        enabled: hero.current !== null && !switching.running
        onTapped: (point) => {
            if (!body.contains(body.mapFromItem(hero, point.position))
                    && !pager.contains(pager.mapFromItem(hero, point.position)))
                hero.openRequested(hero.current)
        }
    }
}
