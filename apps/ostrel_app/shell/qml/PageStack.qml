// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Design

// The main router's pages, one over the other: each enters, covers the page below and leaves
// with the transition of its kind on the current surface. A popped page stays until its
// transition back has run.
Item {
    id: stack
    objectName: "page-stack"

    property var shell
    // Published by the shell around the pages.
    property real topBarHeight: 0
    property real mobileTopInset: 0
    property real mobileTopPadding: 0
    // The mobile bar's height and whether it shows over a page of a given path: pages under it
    // start below it, the others below the safe area (in a window, below its buttons).
    property real mobileBarHeight: 0
    property real mobileSafeTop: 0
    property var mobileBarShownAt: null
    property real mobileBottomInset: 0
    // The system's own inset at the foot of a phone's screen.
    property real mobileBottomPadding: 0
    readonly property int count: repeater.count
    property bool ready: false
    // The routes before the signed-in app: no chrome, only the pages with a back bar keep
    // `topBarHeight` clear above them.
    property bool startupRoutes: false
    // Off on TV, where the focus shell places focus on the page's own controls.
    property bool claimFocus: true
    // Raised whenever a page's delegate comes or goes, so that "the page above" is looked up
    // again (the repeater's itemAt() tells no one when its answer changes).
    property int revision: 0
    // True while some page enters or leaves: titles are not opened meanwhile.
    property bool moving: false
    // How far the top page is scrolled, for the bars that fade in over it.
    property real topScrollOffset: 0

    function recount() {
        let any = false
        for (let i = 0; i < repeater.count; ++i) {
            const item = repeater.itemAt(i)
            if (item && item.moving)
                any = true
        }
        stack.moving = any
    }

    // A page that goes takes its animations with it: count again once it has gone.
    Timer {
        id: recountLater
        interval: 0
        onTriggered: stack.recount()
    }

    Binding {
        target: stack.shell
        property: "transitionRunning"
        value: stack.moving
        when: stack.shell !== null && stack.shell !== undefined
    }

    Component.onCompleted: ready = true

    function tween(t, p, reversing) {
        if (!t || !t.animated)
            return t ? t.to : 1
        const eased = reversing ? Theme.easeInterval(t.reverseCurve, p, t.reverseBegin, t.reverseEnd)
                                : Theme.easeInterval(t.curve, p, t.begin, t.end)
        return t.from + (t.to - t.from) * eased
    }

    // Top and bottom room each kind of page keeps for the shell's chrome.
    function insets(kind, path) {
        if (stack.startupRoutes)
            return { top: kind === "standard" ? stack.topBarHeight : 0, bottom: 0 }
        const mobile = stack.shell && stack.shell.surface === "mobile"
        const homeOrDetails = path === "/home" || path.startsWith("/details/") || path.startsWith("/series/")
        if (kind === "details" || kind === "profileSelection" || kind === "onboardingStep")
            return { top: 0, bottom: 0 }
        if (mobile) {
            // Top-level pages end above the bottom navigation, so their last rows can be reached.
            if (kind === "noTransition")
                return { top: stack.mobileTopInset, bottom: stack.mobileBottomInset }
            // The live picture keeps itself clear of the window's buttons.
            if (path === "/live")
                return { top: stack.mobileTopPadding, bottom: stack.mobileBottomInset }
            const barShown = stack.mobileBarShownAt ? stack.mobileBarShownAt(path) : false
            return { top: barShown ? stack.mobileBarHeight : stack.mobileSafeTop, bottom: stack.mobileBottomInset }
        }
        if (kind === "topLevel" && homeOrDetails)
            return { top: 0, bottom: 0 }
        return { top: stack.topBarHeight, bottom: 0 }
    }

    // A top-level phone page covered by another fades out as the fade-through says.
    FadeThrough { id: fadeThrough }

    Repeater {
        id: repeater
        model: stack.shell ? stack.shell.pages : null
        onItemAdded: stack.revision++
        onItemRemoved: {
            stack.revision++
            recountLater.restart()
        }

        delegate: Item {
            id: page

            required property string pageKey
            required property string pagePath
            required property var pageData
            required property var pageArguments
            required property bool pageLeaving
            required property int index

            readonly property var transition: stack.shell.transitionFor(page.pageData.kind, page.pageArguments)
            property real progress: 1
            readonly property bool reversing: page.pageLeaving
            // The page over this one (its delegate), or null at the top.
            readonly property var above: stack.revision >= 0 && repeater.count > page.index + 1 ? repeater.itemAt(page.index + 1) : null
            readonly property string coveredEffect: page.above ? stack.shell.coveredEffectFor(page.pageData.kind, page.above.pageData.kind) : "none"
            readonly property bool isTop: !page.above || page.above.pageLeaving
            // Read by the TV focus history: the controls of a covered page are kept, not forgotten.
            readonly property bool coveredPage: !page.isTop && !page.pageLeaving
            readonly property var room: stack.insets(page.pageData.kind, page.pagePath)
            // Pages that own the top of the screen place their own top controls below it.
            readonly property real safeTop: stack.shell && stack.shell.surface === "mobile" && !stack.startupRoutes
                                            ? stack.mobileSafeTop : 0
            // Pages that run to the screen's foot end their content above the system's inset.
            readonly property real safeBottom: stack.shell && stack.shell.surface === "mobile" && !stack.startupRoutes
                                               ? stack.mobileBottomPadding : 0
            // On TV, top-level and details pages let the shell's ambient and backdrop layers
            // through; every other page hides what lies under it.
            readonly property bool opaque: !(stack.shell.surface === "tv"
                                             && (page.pageData.kind === "topLevel" || page.pageData.kind === "details"))

            objectName: "page:" + page.pagePath
            width: stack.width
            height: stack.height
            z: page.index
            // A page fully covered by a settled page needs no drawing.
            visible: !page.above || page.above.progress < 1 || page.above.pageLeaving
            enabled: page.isTop && !page.pageLeaving

            readonly property real coverT: page.above ? page.above.progress : 0
            readonly property bool coverReversing: page.above ? page.above.reversing : false
            readonly property real exitX: page.coveredEffect !== "tvExit" ? 0
                : (page.coverReversing ? Theme.easeInterval([0.42, 0, 1, 1, 1, 1], page.coverT, 0, 0.6)
                                       : Theme.easeInterval([0.42, 0, 1, 1, 1, 1], page.coverT, 0, 0.35))
            readonly property real recede: page.coveredEffect !== "desktopRecede" ? 0
                : Theme.ease(page.coverReversing ? [0.55, 0.055, 0.675, 0.19, 1, 1] : [0.215, 0.61, 0.355, 1, 1, 1], page.coverT)
            readonly property real fadeCover: page.coveredEffect !== "fadeOut" ? 0
                : 1 - fadeThrough.outgoingOpacity(page.coverT)

            opacity: stack.tween(page.transition.opacity, page.progress, page.reversing) * (1 - 0.6 * page.recede)
                     * (1 - page.exitX) * (1 - page.fadeCover)
            scale: stack.tween(page.transition.scale, page.progress, page.reversing) * (1 - 0.035 * page.recede)
            transform: Translate {
                x: stack.tween(page.transition.slideX, page.progress, page.reversing) * page.width
                y: page.coverReversing ? 20 * page.exitX : 28 * page.exitX
            }

            readonly property bool moving: enter.running || leave.running

            // The pictures of this page that may fly to or from a page over it (SharedElement).
            property var sharedElements: []
            function registerSharedElement(element) {
                page.sharedElements = page.sharedElements.filter(e => e && e !== element).concat([element])
            }
            function unregisterSharedElement(element) {
                page.sharedElements = page.sharedElements.filter(e => e && e !== element)
            }
            function sharedElement(tag) {
                for (let i = page.sharedElements.length - 1; i >= 0; --i) {
                    const e = page.sharedElements[i]
                    if (e && e.tag === tag)
                        return e
                }
                return null
            }
            // A page opened from a tagged picture takes it over as it comes in, and gives it
            // back as it goes (not with motion reduced).
            readonly property string heroTag: page.pageArguments && page.pageArguments.hero
                                              ? (page.pageArguments.hero.tag || "") : ""
            function fly(pushing) {
                const duration = pushing ? page.transition.forward : page.transition.back
                if (page.heroTag.length === 0 || page.index === 0 || Motion.motionDuration(duration) === 0)
                    return
                flight.start(page, repeater.itemAt(page.index - 1), page.heroTag, pushing)
            }
            onProgressChanged: if (flight.page === page) flight.follow()
            // Gone before landing (the whole stack replaced): nothing stays in the air.
            Component.onDestruction: if (flight.page === page) flight.land()

            // The page's route as the TV shell's backdrops follow it.
            RouteAnimation {
                id: routeAnimation
                value: page.progress
                status: page.pageLeaving ? (page.progress > 0 ? RouteAnimation.Reverse : RouteAnimation.Dismissed)
                                         : (page.progress < 1 ? RouteAnimation.Forward : RouteAnimation.Completed)
            }
            onMovingChanged: stack.recount()

            NumberAnimation {
                id: enter
                target: page
                property: "progress"
                to: 1
                duration: page.transition.forward
            }
            NumberAnimation {
                id: leave
                target: page
                property: "progress"
                to: 0
                duration: page.transition.back
                onFinished: stack.shell.pages.finishLeaving(page.pageKey)
            }

            Component.onCompleted: {
                // Pages placed under the new top in the same move (a location's parents) are
                // already covered: only the top one enters.
                const top = page.index === stack.shell.pages.count - 1
                if (stack.ready && top && page.transition.forward > 0) {
                    page.progress = 0
                    enter.start()
                    page.fly(true)
                }
            }
            onPageLeavingChanged: {
                if (!page.pageLeaving)
                    return
                enter.stop()
                if (page.transition.back > 0) {
                    leave.start()
                    page.fly(false)
                } else {
                    Qt.callLater(() => stack.shell.pages.finishLeaving(page.pageKey))
                }
            }
            onIsTopChanged: {
                if (stack.claimFocus && page.isTop && loader.item)
                    loader.forceActiveFocus()
                if (page.isTop)
                    stack.topScrollOffset = page.scrollOffset
            }
            // A page that scrolls says how far by its `scrollOffset`.
            readonly property var loadedPage: loader.item
            readonly property real scrollOffset: page.loadedPage && page.loadedPage.scrollOffset !== undefined
                                                 ? page.loadedPage.scrollOffset : 0
            onScrollOffsetChanged: if (page.isTop) stack.topScrollOffset = page.scrollOffset

            PageBackdrop {
                objectName: "page-fill"
                anchors.fill: parent
                visible: page.opaque
            }

            Loader {
                id: loader
                anchors.fill: parent
                anchors.topMargin: page.room.top
                anchors.bottomMargin: page.room.bottom
                focus: stack.claimFocus && page.isTop
                source: page.pageData.page
                onLoaded: {
                    const route = Object.assign({}, page.pageArguments)
                    route.navigator = stack.shell
                    route.pageKey = page.pageKey
                    // Entrances and artwork follow the page as it moves.
                    route.page = page
                    route.animation = routeAnimation
                    if (item.route !== undefined)
                        item.route = route
                    if (stack.claimFocus && page.isTop)
                        loader.forceActiveFocus()
                }
            }
        }
    }

    // Above every page: the picture that flies between two of them.
    SharedElementFlight {
        id: flight
        anchors.fill: parent
        z: 1000000
    }
}
