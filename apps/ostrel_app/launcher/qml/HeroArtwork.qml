// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A hero's picture, filling its box and fading in. With a tag it is the picture the title's
// page takes over when it opens, so it is decoded at the 420 that page asks for. A tap on it
// runs its action.
Item {
    id: artwork

    property string source
    property var alignmentPoint: undefined
    // The shared picture's tag, empty when the picture is not shared with the title's page.
    property string tag
    readonly property int decodeWidth: picture.decodeWidth

    signal tapped()

    ArtworkImage {
        id: picture
        objectName: "hero-artwork:image"
        anchors.fill: parent
        source: artwork.source
        fit: "cover"
        fadeDuration: 120
        alignmentPoint: artwork.alignmentPoint
        fixedWidth: artwork.tag.length > 0 ? 420 : 0
        placeholder: null
        // In the air between the pages, the flying copy stands for it.
        opacity: marker.flying ? 0 : 1
    }
    SharedElement {
        id: marker
        tag: artwork.tag
        source: artwork.source
    }
    TapHandler { onTapped: artwork.tapped() }
}
