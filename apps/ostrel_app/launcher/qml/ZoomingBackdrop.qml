// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The hero's backdrop: the picture fades in over the backdrop colour and settles from a slight
// zoom; without one, a dark diagonal from a slate top-right corner to the backdrop colour.
Item {
    id: backdrop
    property string source
    clip: true

    Rectangle {
        anchors.fill: parent
        color: Theme.backdrop
    }
    GradientLayer {
        objectName: "detail:no-backdrop"
        anchors.fill: parent
        visible: backdrop.source.length === 0
        gradients: [{
            type: "linear",
            begin: [1, -1],
            end: [-1, 1],
            stops: [[0, "#171923"], [1, "#090B11"]]
        }]
    }
    ArtworkImage {
        id: picture
        objectName: "detail:backdrop"
        anchors.fill: parent
        source: backdrop.source
        fit: "cover"
        // Towards the right and top, where the pictures' subjects tend to be.
        alignmentPoint: Qt.point(0.2, -0.35)
        fadeDuration: 320
        placeholder: null
        transformOrigin: Item.Center
        scale: picture.status === ArtworkImageItem.Ready ? 1 : 1.08
        Behavior on scale {
            NumberAnimation {
                duration: Motion.motionDuration(1400)
                easing.type: Easing.Bezier
                easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
            }
        }
    }
}
