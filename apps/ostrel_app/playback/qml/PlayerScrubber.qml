// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Playback

// The position strip of on-demand media: buffered and played parts, a thumb that follows a
// drag (not the engine's reports) until it is released, taps seek at once.
Item {
    id: scrubber

    required property PlayerScreenModel screen
    property real dragFraction: -1
    readonly property real duration: scrubber.screen.duration
    readonly property real played: scrubber.dragFraction >= 0 ? scrubber.dragFraction
        : scrubber.fraction(scrubber.screen.position)
    readonly property real buffered: scrubber.fraction(scrubber.screen.bufferEnd)
    readonly property real thumb: scrubber.dragFraction >= 0 ? 18 : 12

    function fraction(seconds) {
        if (scrubber.duration * 1000 < 1)
            return 0
        return Math.max(0, Math.min(1, Math.floor(seconds * 1000) / Math.floor(scrubber.duration * 1000)))
    }
    function fractionAt(x) {
        return scrubber.width <= 0 ? 0 : Math.max(0, Math.min(1, x / scrubber.width))
    }
    function seekTo(f) {
        scrubber.screen.seekToSeconds(scrubber.duration > 0 ? scrubber.duration * f : 0)
        scrubber.dragFraction = -1
    }

    height: 28

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 4
        radius: 2
        color: Qt.rgba(1, 1, 1, 0.25)
        Rectangle { width: parent.width * scrubber.buffered; height: parent.height; radius: 2; color: Qt.rgba(1, 1, 1, 0.45) }
        Rectangle { width: parent.width * scrubber.played; height: parent.height; radius: 2; color: Theme.accentRed }
    }
    Rectangle {
        objectName: "player:overlay-scrubber-thumb"
        width: scrubber.thumb
        height: scrubber.thumb
        radius: width / 2
        color: "white"
        anchors.verticalCenter: parent.verticalCenter
        x: Math.max(0, Math.min(scrubber.width - width, scrubber.played * (scrubber.width - width)))
        // Retargeted by every position report: a smoothed move keeps its pace instead of starting over.
        Behavior on x { SmoothedAnimation { duration: 120; velocity: -1 } }
    }
    // The press stays here (not on the picture below); a drag still takes over from it.
    TapHandler {
        gesturePolicy: TapHandler.WithinBounds
        onTapped: function(point) { scrubber.seekTo(scrubber.fractionAt(point.position.x)) }
    }
    DragHandler {
        target: null
        xAxis.enabled: true
        yAxis.enabled: false
        onCentroidChanged: if (active) {
            scrubber.screen.pointerActivity()
            scrubber.dragFraction = scrubber.fractionAt(centroid.position.x)
        }
        onActiveChanged: if (!active && scrubber.dragFraction >= 0) scrubber.seekTo(scrubber.dragFraction)
        onCanceled: scrubber.dragFraction = -1
    }
}
