// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// Artwork from the network: decoded at the size its box needs on this screen, loaded through
// the app's image cache, faded in over `fadeDuration` (cubic(0.42, 0, 1, 1)) with no fade-out.
// While it loads the placeholder shows (ArtworkPlaceholder unless given); on failure the
// error component, or nothing.
Item {
    id: artwork

    property url source
    // "cover", "contain" or "fill".
    property string fit: "cover"
    property int alignment: Qt.AlignCenter
    // A point such as Qt.point(0.2, -0.35), (-1, -1) top left to (1, 1) bottom right, in place of
    // `alignment`.
    property var alignmentPoint: undefined
    property int fadeDuration: Theme.durationImageFade
    // 1, or 1.06 for focused cards.
    property real imageScale: 1
    property real fixedWidth: 0
    // Corners cut into the image itself (the box's clip is square).
    property real radius: 0
    property string cacheKey
    property Component placeholder: defaultPlaceholder
    property Component error: null
    readonly property int status: image.status
    readonly property alias decodeWidth: image.decodeWidth
    readonly property alias decodeHeight: image.decodeHeight

    clip: true

    Loader {
        id: placeholderLoader
        objectName: "artwork:placeholder"
        anchors.fill: parent
        active: image.status === ArtworkImageItem.Loading || image.status === ArtworkImageItem.Null
        sourceComponent: artwork.placeholder
        // A placeholder with corners of its own takes the picture's while the picture has any.
        onLoaded: {
            if (!("radius" in item))
                return
            const own = item.radius
            item.radius = Qt.binding(() => artwork.radius > 0 ? artwork.radius : own)
        }
    }
    Loader {
        objectName: "artwork:error"
        anchors.fill: parent
        active: image.status === ArtworkImageItem.Error && artwork.error !== null
        sourceComponent: artwork.error
    }

    ArtworkImageItem {
        id: image
        objectName: "artwork:image"
        anchors.fill: parent
        source: artwork.source
        cacheKey: artwork.cacheKey
        fit: artwork.fit
        alignment: artwork.alignment
        alignmentPoint: artwork.alignmentPoint
        scaleFactor: artwork.imageScale
        fixedWidth: artwork.fixedWidth
        radius: artwork.radius
        opacity: 0
        onStatusChanged: {
            if (status === ArtworkImageItem.Ready) {
                fade.duration = Motion.motionDuration(artwork.fadeDuration)
                fade.restart()
            } else {
                fade.stop()
                opacity = 0
            }
        }

        NumberAnimation {
            id: fade
            target: image
            property: "opacity"
            from: 0
            to: 1
            easing.type: Easing.Bezier
            easing.bezierCurve: Theme.curveEaseIn
        }
    }

    Component {
        id: defaultPlaceholder
        ArtworkPlaceholder {}
    }
}
