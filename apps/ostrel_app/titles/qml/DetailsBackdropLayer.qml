// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The backdrop behind a TV details page, shaded from the left and into the page below. Without
// an address it keeps a fallback key, so a page with no picture still hands one; while nothing
// is handed (`handed` off) it is clear. Under the TV shell the picture is the shell's: after the
// frame the layer hands it to the shell's backdrop layer and the address to its ambient backdrop,
// both following the page's route, so the picture lives behind the page and glides with it;
// the layer itself then draws only its shades. Elsewhere it draws the picture itself.
Item {
    id: layer
    property string source
    property string fallbackKey: "detail:art:none"
    property real heroHeight: 0
    property bool handed: true
    // The page's route, which the shell's layers follow as the page comes and goes.
    property RouteAnimation routeAnimation: null
    // What the layer shows: the address, or the fallback key; nothing while cleared.
    readonly property string artKey: !layer.handed ? "" : layer.source.length > 0 ? layer.source : layer.fallbackKey
    // Whether a TV shell draws the picture.
    property bool inShell: false
    readonly property real shadedHeight: layer.heroHeight + 140

    function handOver() {
        // The linter does not resolve attached types of the design module.
        // qmllint disable
        const backdrops = layer.TvShellScope.backdrop
        const ambient = layer.TvShellScope.ambient
        // qmllint enable
        layer.inShell = backdrops !== null && backdrops !== undefined
        if (backdrops) {
            if (!layer.handed)
                backdrops.registerEntry(layer, layer.routeAnimation, undefined, false)
            else if (layer.source.length > 0)
                backdrops.registerEntry(layer, layer.routeAnimation,
                                        { key: layer.artKey, image: layer.source, heroHeight: layer.heroHeight }, false)
            else
                backdrops.registerEntry(layer, layer.routeAnimation,
                                        { key: layer.artKey, heroHeight: layer.heroHeight }, false)
        }
        if (ambient) {
            if (layer.handed && layer.source.length > 0)
                ambient.registerEntry(layer, layer.source, layer.source, layer.routeAnimation)
            else
                ambient.registerEntry(layer, undefined, undefined, layer.routeAnimation)
        }
    }
    // After the frame, so what the page lays out in this one is not rebuilt under it.
    Timer {
        id: handOverLater
        interval: 0
        onTriggered: layer.handOver()
    }
    onArtKeyChanged: handOverLater.restart()
    onHeroHeightChanged: handOverLater.restart()
    onRouteAnimationChanged: handOverLater.restart()
    Component.onCompleted: handOverLater.restart()
    Component.onDestruction: {
        // qmllint disable
        const backdrops = layer.TvShellScope.backdrop
        const ambient = layer.TvShellScope.ambient
        // qmllint enable
        if (backdrops)
            backdrops.unregisterEntry(layer)
        if (ambient)
            ambient.unregisterEntry(layer)
    }

    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    visible: layer.handed

    ArtworkImage {
        objectName: "detail:backdrop"
        visible: !layer.inShell
        width: parent.width
        height: layer.shadedHeight
        source: layer.source
        fit: "cover"
    }
    Rectangle {
        width: parent.width
        height: layer.shadedHeight
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(0.03, 0.03, 0.05, 0.95) }
            GradientStop { position: 0.6; color: Qt.rgba(0.03, 0.03, 0.05, 0.4) }
            GradientStop { position: 1; color: "transparent" }
        }
    }
    Rectangle {
        width: parent.width
        height: layer.shadedHeight
        gradient: Gradient {
            GradientStop { position: 0.5; color: "transparent" }
            GradientStop { position: 1; color: Theme.backdrop }
        }
    }
    // Below the shaded picture the page stands on the backdrop colour, as the shell's picture
    // reaches further down on tall screens.
    Rectangle {
        y: layer.shadedHeight
        width: parent.width
        height: Math.max(0, parent.height - layer.shadedHeight)
        color: Theme.backdrop
    }
}
