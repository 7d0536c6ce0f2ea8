// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// The cast of a title: one card per person (photo or initial, name, character) in a
// horizontal list; on TV each photo takes the focus. `entries`: [{name, character, photo}].
Item {
    id: strip

    property var entries: []
    property real titleSize: 14
    property real secondarySize: 12
    // The phone's rail: smaller photos, tighter gaps, a fixed height.
    property bool compact: false
    // The desktop rail: 116 wide cards 20 apart, names centred on one line, 202 high.
    property bool desktop: false
    readonly property real slot: strip.compact ? 92 : strip.desktop ? 116 : 132
    readonly property real nameBox: strip.compact ? 34 : strip.desktop ? strip.titleSize * 1.3 : strip.titleSize * 1.2 * 2

    implicitWidth: strip.entries.length === 0 ? 0 : strip.slot * strip.entries.length
    implicitHeight: strip.entries.length === 0 ? 0
        : strip.compact ? 168
        : strip.desktop ? 202
        : Math.ceil(strip.titleSize * 1.2 * 2 + 20 + strip.secondarySize * 1.3 * 1.25) + strip.slot
    visible: strip.entries.length > 0

    ListView {
        anchors.fill: parent
        orientation: ListView.Horizontal
        model: strip.entries
        spacing: strip.desktop ? 20 : 12
        clip: true
        delegate: Column {
            id: card
            required property var modelData
            readonly property string name: card.modelData.name || ""
            readonly property bool focused: tile.focused
            width: strip.slot
            spacing: strip.compact ? 8 : 10
            readonly property bool centred: strip.desktop

            FocusableTile {
                id: tile
                objectName: "cast:" + card.name
                region: "tv-page"
                focusId: "cast:" + card.name
                showHighlight: false
                width: strip.slot
                height: strip.slot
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
                            color: strip.compact ? Theme.white40 : "white"
                            font.pixelSize: strip.compact ? 32 : 44
                            font.bold: true
                        }
                        // Through the app's image cache, its corners cut away: a clip
                        // would leave the photo square.
                        ArtworkImage {
                            id: photo
                            anchors.fill: parent
                            source: card.modelData.photo || ""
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
                width: strip.slot
                height: strip.nameBox
                text: card.name
                horizontalAlignment: card.centred ? Text.AlignHCenter : Text.AlignLeft
                wrapMode: Text.Wrap
                maximumLineCount: card.centred ? 1 : 2
                elide: Text.ElideRight
                lineHeight: card.centred ? 1.3 : 1.2
                font.pixelSize: strip.titleSize
                font.weight: strip.compact || card.centred ? Font.DemiBold : Font.Normal
                color: card.focused ? "white" : Theme.white70
                Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutCubic } }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "cast-character:" + card.name
                visible: (card.modelData.character || "").length > 0
                width: strip.slot
                topPadding: strip.compact || card.centred ? 2 - card.spacing : 0
                horizontalAlignment: card.centred ? Text.AlignHCenter : Text.AlignLeft
                text: card.modelData.character || ""
                elide: Text.ElideRight
                maximumLineCount: 1
                lineHeight: 1.3
                font.pixelSize: strip.secondarySize
                color: strip.compact || card.centred ? Theme.white40 : Theme.white70
            }
        }
    }
}
