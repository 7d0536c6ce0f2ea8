// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design.Focus

// A details page's artwork: its entrance starts once the route is in (or forward past 0.36),
// `fade` runs 0 → 1 over 700 ms whenever the artwork becomes "ready" after that, `accent` over
// 160 ms; when the page leaves both run back over 140 ms.
Item {
    id: artwork

    property string status
    // The page's backdrop address; the first one seen is kept for the page's life, so a
    // refresh of the details does not swap the picture under the page.
    property string backdrop
    property string keptBackdrop
    function keepBackdrop() {
        if (artwork.keptBackdrop.length === 0 && artwork.backdrop.length > 0)
            artwork.keptBackdrop = artwork.backdrop
    }
    onBackdropChanged: artwork.keepBackdrop()
    property var routePage: null
    property real fade: 0
    property real accent: 0
    property bool entranceStarted: false
    readonly property bool leaving: artwork.routePage ? artwork.routePage.pageLeaving === true : false
    readonly property bool routeIn: !artwork.routePage || artwork.routePage.progress >= 0.36

    function startEntrance() {
        if (artwork.entranceStarted || artwork.leaving || !artwork.routeIn)
            return
        artwork.entranceStarted = true
        artwork.play(accentRun, 160)
        if (artwork.status === "ready")
            artwork.play(fadeRun, 700)
    }

    function play(animation, ms) {
        animation.stop()
        animation.from = 0
        animation.to = 1
        animation.duration = FocusMotion.duration(ms)
        animation.start()
    }

    onRouteInChanged: artwork.startEntrance()
    onStatusChanged: if (artwork.status === "ready" && artwork.entranceStarted && !artwork.leaving) artwork.play(fadeRun, 700)
    onLeavingChanged: {
        if (!artwork.leaving)
            return
        for (const animation of [fadeRun, accentRun]) {
            animation.stop()
            animation.from = animation === fadeRun ? artwork.fade : artwork.accent
            animation.to = 0
            animation.duration = FocusMotion.duration(140)
            animation.start()
        }
    }
    Component.onCompleted: {
        artwork.keepBackdrop()
        artwork.startEntrance()
    }

    NumberAnimation { id: fadeRun; target: artwork; property: "fade" }
    NumberAnimation { id: accentRun; target: artwork; property: "accent" }
}
