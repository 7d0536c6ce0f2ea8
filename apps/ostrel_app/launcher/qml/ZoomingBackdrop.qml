// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The hero's backdrop: the picture fades in and settles from a slight zoom; without one a dark
// diagonal from a slate corner stands in.
Item {
    id: backdrop
    property string source
    clip: true

    Rectangle {
        anchors.fill: parent
        color: Theme.backdrop
        gradient: backdrop.source.length > 0 ? null : slate
        Gradient {
            id: slate
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Theme.backdrop }
            GradientStop { position: 1; color: "#1b1e27" }
        }
    }
    ArtworkImage {
        id: picture
        objectName: "detail:backdrop"
        anchors.fill: parent
        source: backdrop.source
        fit: "cover"
        fadeDuration: 320
        transformOrigin: Item.Center
        scale: picture.status === ArtworkImageItem.Ready ? 1 : 1.08
        Behavior on scale {
            NumberAnimation { duration: Motion.motionDuration(1400); easing.type: Easing.OutCubic }
        }
    }
}
