// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Design

// The three layers behind the TV rail and page, drawn from what pages register: the ambient
// picture (cross-faded when its key changes), the backdrops of the pages in the stack (each
// following its page's route as it comes and goes), and the glow while anyone asks for it.
Item {
    id: layers

    // A drawn backdrop's own fade, run once from when it is first drawn.
    component TvBackdropEntryState: QtObject {
        id: entry
        property real fadeIn: 0
        readonly property bool fading: entry.fade.running
        readonly property NumberAnimation fade: NumberAnimation {
            target: entry
            property: "fadeIn"
            from: 0
            to: 1
            duration: Motion.motionDuration(560)
            running: true
        }
    }

    required property TvAmbientRegistry ambient
    required property KeyedAnimationRegistry backdrops
    required property TvGlowRegistry glow

    AmbientBackdrop {
        objectName: "tv-shell:ambient"
        anchors.fill: parent
        slotName: "tv-shell:ambient"
        // The ambient value is an image address.
        source: layers.ambient.hasSelection && layers.ambient.currentValue !== undefined
            ? String(layers.ambient.currentValue) : ""
        imageKey: layers.ambient.hasSelection && layers.ambient.currentKey !== undefined ? String(layers.ambient.currentKey) : ""
    }

    // Backdrops: entries in the order pages registered; those under the last settled one are
    // covered and not drawn.
    Item {
        id: backdropLayer
        objectName: "tv-shell:backdrop"
        anchors.fill: parent
        clip: true

        property var shown: []
        readonly property real imageHeight: Math.max(width * 9 / 16, 0.8 * height)
        readonly property real imageTop: 0.3 * height - imageHeight / 2

        function refresh() {
            const all = layers.backdrops.entries()
            let first = 0
            for (let i = 0; i < all.length; ++i) {
                const animation = all[i].animation
                if (!animation || animation.status === RouteAnimation.Completed)
                    first = i
            }
            const kept = all.slice(first)
            const last = kept.length > 0 ? kept[kept.length - 1] : null
            const leaving = last && !last.backdrop && last.animation && last.animation.status !== RouteAnimation.Completed
                ? last.animation : null
            const out = []
            let previous = null
            for (const entry of kept) {
                if (!entry.backdrop)
                    continue
                const key = entry.backdrop.key !== undefined ? String(entry.backdrop.key) : ""
                // The same picture drawn lower by the page below, at the same scroll: this one
                // starts where that one was and glides up, so the picture seems to stay put.
                const parallax = previous !== null && previous.key === key && previous.number <= entry.number
                    && Math.abs(previous.scrollOffset - entry.scrollOffset) <= 0.5
                out.push({ backdrop: entry.backdrop, animation: entry.animation, leaving: leaving,
                           keyChanged: previous === null || key !== previous.key,
                           parallaxStart: parallax ? previous.number : null })
                previous = { key: key, number: entry.number, scrollOffset: entry.scrollOffset }
            }
            backdropLayer.shown = out
        }

        Connections {
            target: layers.backdrops
            function onChanged() { backdropLayer.refresh() }
        }
        Component.onCompleted: backdropLayer.refresh()

        Repeater {
            model: backdropLayer.shown
            delegate: Image {
                id: backdrop
                required property var modelData
                required property int index
                readonly property var route: backdrop.modelData.animation
                readonly property bool reversing: backdrop.route !== null && backdrop.route !== undefined
                                                  && (backdrop.route.status === RouteAnimation.Reverse
                                                      || backdrop.route.status === RouteAnimation.Dismissed)
                readonly property TvBackdropEntryState entryState: TvBackdropEntryState {}
                readonly property real p: backdrop.reversing ? backdrop.route.value
                    : (backdrop.entryState.fading ? 0.33 + 0.67 * backdrop.entryState.fadeIn
                                                  : (backdrop.route ? backdrop.route.value : 1))
                readonly property real shownOpacity: backdrop.reversing
                    ? Theme.easeInterval([0.42, 0, 1, 1, 1, 1], backdrop.p, 0.6, 1)
                    : Theme.easeInterval([0, 0, 0.58, 1, 1, 1], backdrop.p, 0.33, 0.9)
                readonly property real leavingValue: backdrop.modelData.leaving ? backdrop.modelData.leaving.value : 0
                readonly property var parallaxStart: backdrop.modelData.parallaxStart
                readonly property real parallaxShift: backdrop.parallaxStart === null ? 0
                    : backdrop.parallaxStart * (1 - Theme.ease(backdrop.reversing ? [0.42, 0, 0.58, 1] : [0.2, 0, 0, 1],
                                                               backdrop.p))

                objectName: "tv-shell:backdrop:" + (backdrop.modelData.backdrop.key || "")
                width: backdropLayer.width
                height: backdropLayer.imageHeight
                y: backdropLayer.imageTop + backdrop.parallaxShift
                source: backdrop.modelData.backdrop.image || ""
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                opacity: Math.max(0, Math.min(1, backdrop.shownOpacity * (1 - backdrop.leavingValue)))
                scale: !backdrop.modelData.keyChanged ? 1
                    : backdrop.reversing ? 1 + 0.06 * (1 - backdrop.shownOpacity)
                    : 1 + 0.12 * (1 - Theme.easeInterval([0.2, 0, 0, 1, 1, 1], backdrop.p, 0.33, 1))
            }
        }
    }

    Item {
        objectName: "tv-shell:glow"
        anchors.fill: parent
        visible: layers.glow.nonEmpty

        AmbientGlowPainter {
            anchors.fill: parent
            intensity: 1
            progress: Theme.reduceMotion ? 0.16 : glowLoop.phase
        }
        // One step a second, as behind the boot screens.
        MotionLoop {
            id: glowLoop
            period: Theme.durationAmbient
            interval: 1000
            running: layers.glow.nonEmpty && !Theme.reduceMotion
        }
    }
}
