// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// One person of a cast: the round photo, or the name's initial without one, the name and the
// character; on TV the photo takes the focus and grows.
Column {
    id: card
    property string name
    property string character
    property string photo
    property real slot: 132
    property real nameBox: card.titleSize * 1.2 * 2
    property real titleSize: 14
    property real secondarySize: 12
    // The phone's smaller card.
    property bool compact: false
    // The desktop card: the name on one line, centred over the character.
    property bool centred: false
    readonly property bool focused: tile.focused
    width: card.slot
    spacing: card.compact ? 8 : 10

    FocusFrame {
        id: tile
        objectName: "cast:" + card.name
        region: "tv-page"
        focusId: "cast:" + card.name
        width: card.slot
        height: card.slot
        Item {
            anchors.fill: parent
            scale: card.focused ? 1.08 : 1.0
            Behavior on scale { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
            Rectangle {
                id: circle
                anchors.fill: parent
                radius: width / 2
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#2a2d36" }
                    GradientStop { position: 1; color: "#111319" }
                }
                Text {
                    objectName: "cast-initial:" + card.name
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    visible: photo.status !== ArtworkImageItem.Ready
                    text: card.name.length > 0 ? card.name.charAt(0).toUpperCase() : "?"
                    color: card.compact ? Theme.white40 : "white"
                    font.family: Theme.title1.font.family
                    font.pixelSize: card.compact ? 32 : 44
                    font.bold: true
                }
                // Through the app's image cache, its corners cut away: a clip
                // would leave the photo square.
                ArtworkImage {
                    id: photo
                    anchors.fill: parent
                    source: card.photo
                    fit: "cover"
                    radius: width / 2
                    fadeDuration: 120
                    placeholder: null
                }
            }
        }
    }
    Text {
        textFormat: Text.PlainText
        objectName: "cast-name:" + card.name
        width: card.slot
        height: card.nameBox
        text: card.name
        horizontalAlignment: card.centred ? Text.AlignHCenter : Text.AlignLeft
        wrapMode: Text.Wrap
        maximumLineCount: card.centred ? 1 : 2
        elide: Text.ElideRight
        lineHeight: card.centred ? 1.3 : 1.2
        // The design's face: without it the system's own would show.
        font.family: Theme.body1.font.family
        font.pixelSize: card.titleSize
        font.weight: card.compact || card.centred ? Font.DemiBold : Font.Normal
        color: card.focused ? "white" : Theme.white70
        Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutCubic } }
    }
    Text {
        textFormat: Text.PlainText
        objectName: "cast-character:" + card.name
        visible: card.character.length > 0
        width: card.slot
        topPadding: card.compact || card.centred ? 2 - card.spacing : 0
        horizontalAlignment: card.centred ? Text.AlignHCenter : Text.AlignLeft
        text: card.character
        elide: Text.ElideRight
        maximumLineCount: 1
        lineHeight: 1.3
        font.family: Theme.body1.font.family
        font.pixelSize: card.secondarySize
        color: card.compact || card.centred ? Theme.white40 : Theme.white70
    }
}
