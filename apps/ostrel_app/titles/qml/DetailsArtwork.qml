// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import QtQuick.Window
import Ostrel.Design
import Ostrel.Design.Focus

// A TV details page's artwork: it holds the page's body for each phase (loading, ready, error)
// and cross-fades between them in 220 ms, hands the backdrop to the backdrop layer behind them,
// and drives the reveal. The entrance starts once the route is in (or forward past 0.36): `fade`
// runs 0 → 1 over 700 ms whenever the artwork becomes ready after that (the ready body's parts
// follow it), `accent` over 160 ms (the loading and error bodies fade with it); when the page
// leaves both run back over 140 ms.
Item {
    id: artwork

    // The phases of the page, from its details value. The page models keep an earlier value
    // "ready" while they refresh, so a refresh stays ready.
    QtObject {
        id: _TvDetailPhase
        readonly property int loading: 0
        readonly property int ready: 1
        readonly property int error: 2
    }
    // The status of the page's details value: "ready", "error", anything else while it loads.
    property string status
    readonly property int phase: artwork.status === "ready" ? _TvDetailPhase.ready
                               : artwork.status === "error" ? _TvDetailPhase.error
                               : _TvDetailPhase.loading
    readonly property bool ready: artwork.phase === _TvDetailPhase.ready
    readonly property bool loading: artwork.phase === _TvDetailPhase.loading
    readonly property bool failed: artwork.phase === _TvDetailPhase.error

    // The page's body in each phase; the ready one is the default.
    default property alias content: readyBody.data
    property alias loadingContent: loadingBody.data
    property alias errorContent: errorBody.data

    // The page's backdrop address; the first one seen is kept for the page's life, so a
    // refresh of the details does not swap the picture under the page.
    property string backdrop
    property string keptBackdrop
    function keepBackdrop() {
        if (artwork.keptBackdrop.length === 0 && artwork.backdrop.length > 0)
            artwork.keptBackdrop = artwork.backdrop
    }
    onBackdropChanged: artwork.keepBackdrop()
    // The title area's height, from the height the page is given.
    readonly property real heroHeight: DetailsMetrics.tvHeroHeight(artwork.height, artwork.Screen.height)
    // Nothing is handed over while the page loads without a picture: the layer stays clear.
    readonly property bool backdropHanded: artwork.keptBackdrop.length > 0 || !artwork.loading

    property var routePage: null
    // The page's route as the TV shell's background layers follow it.
    property RouteAnimation routeAnimation: null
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
        if (artwork.ready)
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
    // Ready again later (a retry after a failure): the reveal plays again with the new content.
    onReadyChanged: if (artwork.ready && artwork.entranceStarted && !artwork.leaving) artwork.play(fadeRun, 700)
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

    DetailsBackdropLayer {
        objectName: "tv-detail:backdrop-layer"
        source: artwork.keptBackdrop
        handed: artwork.backdropHanded
        heroHeight: artwork.heroHeight
        routeAnimation: artwork.routeAnimation
    }

    // The bodies, stacked to fill the page: the one of the current phase comes in as the one
    // before goes out.
    component PhaseBody: Item {
        id: body
        required property bool current
        property real shown: body.current ? 1 : 0
        anchors.fill: parent
        visible: body.current || body.shown > 0
        // A body on its way out takes neither the keys nor a click: the loading body's anchor
        // would otherwise take the focus back from the ready body's Play.
        enabled: body.current
        Behavior on shown {
            NumberAnimation { duration: FocusMotion.duration(220); easing.type: Easing.InOutQuad }
        }
    }

    PhaseBody {
        id: loadingBody
        objectName: "tv-detail:loading-body"
        current: artwork.loading
        opacity: loadingBody.shown * artwork.accent
    }
    PhaseBody {
        id: readyBody
        objectName: "tv-detail:ready-body"
        current: artwork.ready
        opacity: readyBody.shown
    }
    PhaseBody {
        id: errorBody
        objectName: "tv-detail:error-body"
        current: artwork.failed
        opacity: errorBody.shown * artwork.accent
    }
}
