// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The title under a desktop card, white while the card is active and 70 % white at rest, and
// its subtitle 2 below in 40 % white when there is one.
Column {
    id: caption

    property string title
    property string subtitle
    property bool active: false
    // How long the title takes to light up or dim.
    property int colourDuration: 180

    spacing: 2

    Text {
        objectName: "card-caption:title"
        width: caption.width
        textFormat: Text.PlainText
        text: caption.title
        font.family: Theme.label2.font.family
        font.pixelSize: Theme.label2.font.pixelSize
        font.weight: Font.DemiBold
        lineHeight: 1.3
        color: caption.active ? "#FFFFFFFF" : Theme.white70
        maximumLineCount: 1
        elide: Text.ElideRight
        Behavior on color { ColorAnimation { duration: Motion.motionDuration(caption.colourDuration) } }
    }
    Text {
        objectName: "card-caption:subtitle"
        visible: caption.subtitle.length > 0
        width: caption.width
        textFormat: Text.PlainText
        text: caption.subtitle
        font: Theme.body3.font
        color: Theme.white40
        maximumLineCount: 1
        elide: Text.ElideRight
    }
}
