// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// The poster card of the browse screens: its picture in a 2:3 box with what lies over it, then
// its title and, when it has one, a line under it. A focus target of the page; on the TV it
// grows while focused.
FocusableTile {
    id: card

    property string title
    property string subtitle
    // The picture. An artwork image keeps the fallback in view until it is ready, so a title
    // without a picture, or one that cannot load, shows `imageFallback`.
    property Item image: null
    property Item imageFallback: null
    // Laid over the picture (a badge, a veil), not taking the pointer.
    property Item overlay: null
    property string focusKey
    // Room under the picture for the title and its line; 0 gives the picture the whole card
    // (its overlay then carries the words).
    property real captionRoom: 52
    readonly property real pictureHeight: card.height - card.captionRoom
    // Whatever the picture is: only an artwork image says whether it has come.
    readonly property var shownImage: card.image
    readonly property bool imageReady: card.shownImage !== null && card.shownImage.visible
        && (card.shownImage.status === undefined || card.shownImage.status === ArtworkImageItem.Ready)

    // The parts given stand in the picture's box: the fallback under the picture, the overlay
    // over both.
    function place(part, layer) {
        if (!part)
            return
        part.parent = frame
        part.anchors.fill = frame
        part.z = layer
    }
    onImageChanged: card.place(card.image, 1)
    onImageFallbackChanged: card.place(card.imageFallback, 0)
    onOverlayChanged: card.place(card.overlay, 2)
    Component.onCompleted: {
        card.place(card.imageFallback, 0)
        card.place(card.image, 1)
        card.place(card.overlay, 2)
    }
    Binding {
        target: card.imageFallback
        when: card.imageFallback !== null
        property: "visible"
        value: !card.imageReady
    }

    focusId: card.focusKey
    radius: 14
    focusScale: card.tvSurface ? 1.08 : 1

    Rectangle {
        id: frame
        objectName: "browse-card:picture"
        width: card.width
        height: card.pictureHeight
        radius: 14
        color: "#12141D"
        clip: true
    }
    Column {
        visible: card.captionRoom > 0
        y: card.pictureHeight + 10
        width: card.width
        spacing: 2
        Text {
            textFormat: Text.PlainText
            objectName: "browse-card:title"
            width: parent.width
            text: card.title
            // The remote's cards light their title with the focus; the pointer's keep it white.
            color: !card.tvSurface ? Theme.textPrimary : card.focused ? "white" : Theme.white70
            font.family: Theme.label2.font.family
            font.pixelSize: Theme.label2.font.pixelSize
            font.weight: card.tvSurface ? Font.DemiBold : Font.Bold
            elide: Text.ElideRight
            maximumLineCount: 1
            Behavior on color { ColorAnimation { duration: Motion.motionDuration(120) } }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "browse-card:subtitle"
            visible: card.subtitle.length > 0
            width: parent.width
            text: card.subtitle
            color: card.tvSurface ? Theme.white40 : Theme.white70
            font: Theme.body3.font
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
