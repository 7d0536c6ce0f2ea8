// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Titles

// A title's logo, bottom-left in its box; without a logo (or when it fails) the title in
// text, shrunk to fit, unless the logo is still awaited: then nothing for the first 600 ms.
Item {
    id: logo

    property string title
    property string logoUrl
    property bool logoPending: false
    property real logoWidth: 400
    property int maxLines: 2
    property real textWidth: logo.logoWidth
    property int logoFadeDuration: 200
    readonly property bool logoFailed: image.failed
    readonly property bool showsLogo: logo.logoUrl.length > 0 && !logo.logoFailed
    // A logo that fails shows the text at once.
    readonly property bool showsText: !logo.showsLogo && textReveal.showsChild

    implicitWidth: logo.logoWidth
    implicitHeight: 80

    TitleLogoState {
        id: fallback
        title: logo.title
        waitForLogo: logo.logoPending
    }

    // A logo that fails gives way to the text below, which also stands in while there is none.
    LogoImage {
        id: image
        objectName: "title-logo:image"
        visible: logo.showsLogo
        url: logo.logoUrl
        maxWidth: logo.logoWidth
        maxHeight: logo.height
        fadeDuration: logo.logoFadeDuration
        horizontalAlignment: Image.AlignLeft
        verticalAlignment: Image.AlignBottom
    }

    // While the logo is looked up, the title waits its 600 ms before it stands in.
    DeferredReveal {
        id: textReveal
        anchors.fill: parent
        visible: !logo.showsLogo
        pending: logo.logoPending
        revealed: fallback.textFallbackAllowed || logo.logoFailed
        Text {
            textFormat: Text.PlainText
            objectName: "title-logo:text"
            anchors.bottom: parent.bottom
            width: logo.textWidth
            text: logo.title
            color: "white"
            // The theme's display face, as every heading of the app.
            font.family: Theme.display1.font.family
            font.pixelSize: 40
            font.weight: Font.Bold
            wrapMode: Text.WordWrap
            maximumLineCount: logo.maxLines
            elide: Text.ElideRight
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 16
        }
    }
}
