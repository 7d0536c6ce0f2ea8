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
    property real mobileBottomInset: 0
    readonly property int count: repeater.count
    property bool ready: false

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
        const mobile = stack.shell && stack.shell.surface === "mobile"
        const homeOrDetails = path === "/home" || path.startsWith("/details/") || path.startsWith("/series/")
        if (kind === "details" || kind === "profileSelection" || kind === "onboardingStep")
            return { top: 0, bottom: 0 }
        if (mobile) {
            if (kind === "topLevel") {
                const first = !(path.startsWith("/settings") || path === "/live")
                return { top: first ? stack.mobileTopInset : stack.mobileTopPadding, bottom: 0 }
            }
            if (kind === "noTransition")
                return { top: stack.mobileTopInset, bottom: stack.mobileBottomInset }
            return { top: stack.mobileTopPadding, bottom: stack.mobileBottomInset }
        }
        if (kind === "topLevel" && homeOrDetails)
            return { top: 0, bottom: 0 }
        return { top: stack.topBarHeight, bottom: 0 }
    }

    Repeater {
        id: repeater
        model: stack.shell ? stack.shell.pages : null

        delegate: Item {
            id: page

            required property string pageKey
            required property string pagePath
            required property var pageData
            required property var pageArguments
            required property bool pageLeaving
            required property int index

            readonly property var transition: stack.shell.transitionFor(pageData.kind, pageArguments)
            property real progress: 1
            readonly property bool reversing: pageLeaving
            readonly property Item above: {
                repeater.count
                return repeater.itemAt(index + 1)
            }
            readonly property string coveredEffect: above ? stack.shell.coveredEffectFor(pageData.kind, above.pageData.kind) : "none"
            readonly property bool isTop: !above || above.pageLeaving
            readonly property var room: stack.insets(pageData.kind, pagePath)

            objectName: "page:" + pagePath
            width: stack.width
            height: stack.height
            z: index
            // A page fully covered by a settled page needs no drawing.
            visible: !above || above.progress < 1 || above.pageLeaving
            enabled: isTop && !pageLeaving

            readonly property real coverT: above ? above.progress : 0
            readonly property bool coverReversing: above ? above.reversing : false
            readonly property real exitX: coveredEffect !== "tvExit" ? 0
                : (coverReversing ? Theme.easeInterval([0.42, 0, 1, 1, 1, 1], coverT, 0, 0.6)
                                  : Theme.easeInterval([0.42, 0, 1, 1, 1, 1], coverT, 0, 0.35))
            readonly property real recede: coveredEffect !== "desktopRecede" ? 0
                : Theme.ease(coverReversing ? [0.55, 0.055, 0.675, 0.19, 1, 1] : [0.215, 0.61, 0.355, 1, 1, 1], coverT)
            readonly property real fadeCover: coveredEffect !== "fadeOut" ? 0
                : Theme.easeInterval([0.215, 0.61, 0.355, 1, 1, 1], coverT, 0, 0.35)

            opacity: stack.tween(transition.opacity, progress, reversing) * (1 - 0.6 * recede) * (1 - exitX) * (1 - fadeCover)
            scale: stack.tween(transition.scale, progress, reversing) * (1 - 0.035 * recede)
            transform: Translate {
                x: stack.tween(page.transition.slideX, page.progress, page.reversing) * page.width
                y: page.coverReversing ? 20 * page.exitX : 28 * page.exitX
            }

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
                if (stack.ready && transition.forward > 0) {
                    progress = 0
                    enter.start()
                }
            }
            onPageLeavingChanged: {
                if (!pageLeaving)
                    return
                enter.stop()
                if (transition.back > 0)
                    leave.start()
                else
                    Qt.callLater(() => stack.shell.pages.finishLeaving(page.pageKey))
            }
            onIsTopChanged: if (isTop && loader.item) loader.forceActiveFocus()

            Loader {
                id: loader
                anchors.fill: parent
                anchors.topMargin: page.room.top
                anchors.bottomMargin: page.room.bottom
                focus: page.isTop
                source: page.pageData.page
                onLoaded: {
                    const route = Object.assign({}, page.pageArguments)
                    route.navigator = stack.shell
                    if (item.route !== undefined)
                        item.route = route
                    if (page.isTop)
                        loader.forceActiveFocus()
                }
            }
        }
    }
}
