// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Launcher

// The full-width featured area of the desktop home: the backdrop of one featured title under a
// dark scrim, its copy (logo, kind line, overview), the caller's buttons and a pager. It moves
// on after itemDuration unless the pointer is over it, its buttons hold the focus, the caller
// pauses it or its place does not animate. The caller owns the items and the index; the
// billboard only asks for another index.
Item {
    id: billboard

    // HeroItem maps (heroItemToVariant): the item's fields with its image and tagline.
    property var items: []
    property int index: 0
    // The caller's buttons, staggered in under the copy.
    default property alias actions: actionsHolder.content
    property string logoUrl
    property bool logoPending: false
    // The title the logo values are for: a leaving title never takes the logo of the one that came.
    property string logoFor
    property bool paused: false
    property real horizontalInset: 32
    property int itemDuration: 9000
    property int transitionDuration: 600

    signal indexRequested(int index)
    signal tap()

    readonly property int count: billboard.items.length
    readonly property int currentIndex: billboard.count === 0 ? 0 : ((billboard.index % billboard.count) + billboard.count) % billboard.count
    readonly property var current: billboard.count > 0 ? billboard.items[billboard.currentIndex] : null
    readonly property bool hovered: hover.hovered
    readonly property bool focused: actionsHolder.focused
    // Covered or off-stage, the billboard keeps still. Reduced motion does not stop it: its
    // titles then switch at once.
    readonly property bool animationsEnabled: billboard.visible
    readonly property bool shouldAdvance: billboard.count >= 2 && !billboard.paused && !billboard.hovered
                                          && !billboard.focused && billboard.animationsEnabled
    readonly property BillboardState billboardState: BillboardState {
        itemDuration: billboard.itemDuration
        transitionDuration: billboard.transitionDuration
        onAdvanceDue: {
            if (billboard.count > 1)
                billboard.indexRequested((billboard.currentIndex + 1) % billboard.count)
        }
    }

    // What the billboard keeps between frames: its time on the current title, the moment
    // after a switch when clicks are held back, and the copy's one entrance.
    component BillboardState: QtObject {
        id: timing
        required property int itemDuration
        required property int transitionDuration
        // 0..1 through the current title's time, in twelve steps.
        property real progress: 0
        // Just after a switch a click would land on the title that came: it is held back.
        property bool transitioning: false
        // The copy rises in once, the first time the billboard shows a title.
        property real entrance: 0
        property bool entered: false
        signal advanceDue()

        readonly property Timer advanceTimer: Timer {
            interval: timing.itemDuration / 12
            repeat: true
            onTriggered: {
                const next = timing.progress + 1 / 12
                if (next < 0.999999) {
                    timing.progress = next
                    return
                }
                timing.advanceTimer.stop()
                timing.progress = 1
                timing.advanceDue()
            }
        }
        readonly property Timer transitionTimer: Timer {
            interval: timing.transitionDuration
            onTriggered: timing.transitioning = false
        }
        readonly property NumberAnimation entranceRun: NumberAnimation {
            target: timing
            property: "entrance"
            from: 0
            to: 1
            duration: Motion.motionDuration(820)
        }
    }

    clip: true

    // The time left on a title is kept across a wait (hover, focus, pause); it starts from
    // nothing only with a new title.
    function restartAdvance(reset) {
        if (reset)
            billboard.billboardState.progress = 0
        billboard.billboardState.advanceTimer.stop()
        if (billboard.shouldAdvance)
            billboard.billboardState.advanceTimer.start()
    }
    onShouldAdvanceChanged: billboard.restartAdvance(false)
    onCountChanged: billboard.restartAdvance(true)
    // A title that came by itself, not under the pointer, holds clicks back a moment.
    onIndexChanged: {
        if (!billboard.hovered) {
            billboard.billboardState.transitioning = true
            billboard.billboardState.transitionTimer.restart()
        }
        billboard.restartAdvance(true)
    }
    Component.onCompleted: billboard.restartAdvance(true)

    // The backdrop is one big link to the title; the copy is not (its own handler below).
    HoverHandler {
        id: hover
        cursorShape: billboard.current !== null ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
    function overCopyOrPager(at: point): bool {
        return body.contains(body.mapFromItem(billboard, at)) || (pager.visible && pager.contains(pager.mapFromItem(billboard, at)))
    }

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
                model: billboard.items
                delegate: Item {
                    id: slide
                    required property var modelData
                    required property int index
                    readonly property bool isCurrent: billboard.current !== null && billboard.current.id === slide.modelData.id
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
                        source: slide.modelData.image || ""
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
    readonly property bool shown: billboard.visible && billboard.count > 0
    onShownChanged: {
        const timing = billboard.billboardState
        if (!billboard.shown || timing.entered)
            return
        timing.entered = true
        if (Theme.reduceMotion)
            timing.entrance = 1
        else
            timing.entranceRun.restart()
    }

    Column {
        id: body
        visible: billboard.current !== null
        HoverHandler { cursorShape: Qt.ArrowCursor }
        x: billboard.horizontalInset
        width: Math.min(billboard.width - 2 * billboard.horizontalInset, 620)
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 64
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
                model: billboard.items
                delegate: HeroCopyBlock {
                    id: copy
                    required property var modelData
                    required property int index
                    readonly property bool isCurrent: billboard.current !== null && billboard.current.id === copy.modelData.id
                    readonly property string prefix: copy.isCurrent ? "desktop-hero:" : "desktop-hero:copy:" + copy.modelData.id + ":"
                    objectName: copy.isCurrent ? "desktop-hero:copy" : "desktop-hero:copy:" + copy.modelData.id
                    namePrefix: copy.prefix
                    item: copy.modelData
                    entrance: billboard.billboardState.entrance
                    availableHeight: billboard.height - 92 - 64 - body.spacing - actionsHolder.height
                    width: copies.width
                    anchors.bottom: parent.bottom
                    opacity: 0
                    visible: copy.opacity > 0
                    property real shift: 0
                    transform: Translate { x: copy.shift }
                    // The logo this title's copy showed stays while it leaves; only the preview of
                    // this very title sets it.
                    readonly property bool previewed: copy.isCurrent
                        && (billboard.logoFor.length === 0 || billboard.logoFor === copy.modelData.id)
                    logoPending: true
                    Binding {
                        target: copy
                        property: "logoUrl"
                        when: copy.previewed
                        value: billboard.logoUrl
                        restoreMode: Binding.RestoreNone
                    }
                    Binding {
                        target: copy
                        property: "logoPending"
                        when: copy.previewed
                        value: billboard.logoPending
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
                }
            }
        }
        HeroBillboardSlot {
            width: parent.width
            height: actionsHolder.height
            entrance: billboard.billboardState.entrance
            slotIndex: 3
            FocusAwareBuilder {
                id: actionsHolder
                objectName: "billboard:actions"
                width: parent.width
                height: actionsHolder.implicitHeight
            }
        }
    }

    BillboardPager {
        id: pager
        objectName: "desktop-hero:pager"
        visible: billboard.count > 1
        anchors.right: parent.right
        anchors.rightMargin: billboard.horizontalInset - 3
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 80 - 10
        count: billboard.count
        currentIndex: billboard.currentIndex
        progress: billboard.billboardState.progress
        onPillClicked: (index) => {
            if (!billboard.billboardState.transitioning)
                billboard.indexRequested(index)
        }
    }

    TapHandler {
        enabled: billboard.current !== null && !billboard.billboardState.transitioning
        onTapped: (point) => {
            if (!billboard.overCopyOrPager(point.position))
                billboard.tap()
        }
    }
}
