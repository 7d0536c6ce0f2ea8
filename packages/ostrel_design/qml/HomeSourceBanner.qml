// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The home's notice line: a dot, the message (up to `maximumLines`) and, with an action, its label
// and an arrow; then it is a focusable tile of "tv-page", shifted 8 left unless centred. A
// source's banner shows its status glyph for the dot and a round button for the arrow.
Item {
    id: banner

    property string message
    property string actionLabel
    property color dotColour: Theme.brandRed
    property bool centred: false
    // -1: the dot; otherwise a SourceStatusGlyph of that state.
    property int statusGlyph: -1
    property bool roundAction: false
    // The home's banners let a message take 4 lines: the status after a long source name stays.
    property int maximumLines: 2
    readonly property bool hasAction: actionLabel.length > 0
    readonly property font roleFont: Theme.tv ? Theme.body1.font : Theme.body2.font

    signal activated()

    implicitWidth: frame.width
    implicitHeight: 12 + frame.height

    Item {
        id: frame
        y: 12
        // Not by anchors: a banner centred while the home loads must come back to the start.
        x: banner.centred ? (banner.width - frame.width) / 2 : banner.hasAction ? -8 : 0
        width: banner.hasAction ? tile.width : lineRow.width
        height: banner.hasAction ? tile.height : lineRow.height

        TvFocusTile {
            id: tile
            objectName: "home-source-banner:tile"
            visible: banner.hasAction
            enabled: banner.hasAction
            radius: 10
            padding: 0
            onActivated: banner.activated()

            Item {
                width: lineRow.width + 16
                height: lineRow.height
            }
        }

        Row {
            id: lineRow
            x: banner.hasAction ? 8 : 0
            topPadding: 6
            bottomPadding: 6
            spacing: 0

            Rectangle {
                id: dot
                visible: banner.statusGlyph < 0
                anchors.verticalCenter: parent.verticalCenter
                width: 7
                height: 7
                radius: 3.5
                color: banner.dotColour
            }
            SourceStatusGlyph {
                id: statusGlyph
                objectName: "home-source-banner:glyph"
                visible: banner.statusGlyph >= 0
                anchors.verticalCenter: parent.verticalCenter
                stateIndex: Math.max(0, banner.statusGlyph)
            }
            Item { width: 10; height: 1 }
            Text {
                id: messageText
                textFormat: Text.PlainText
                objectName: "home-source-banner:message"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, Math.max(60, banner.width - (dot.visible ? dot.width : statusGlyph.width) - 10
                                                            - (banner.hasAction ? actionRow.width + 14 + 16 : 0)))
                text: banner.message
                font: banner.roleFont
                lineHeight: 1.35
                color: Qt.rgba(1, 1, 1, 0.7)
                wrapMode: Text.Wrap
                maximumLineCount: banner.maximumLines
                elide: Text.ElideRight
                horizontalAlignment: banner.centred ? Text.AlignHCenter : Text.AlignLeft
            }
            Item { visible: banner.hasAction; width: 14; height: 1 }
            Row {
                id: actionRow
                visible: banner.hasAction
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: banner.actionLabel
                    font.family: banner.roleFont.family
                    font.pixelSize: banner.roleFont.pixelSize
                    font.weight: 700
                    color: "#FFF5F5F5"
                }
                Icon {
                    visible: !banner.roundAction
                    anchors.verticalCenter: parent.verticalCenter
                    width: 18
                    height: 18
                    name: "icon.chevron-right"
                    color: "#FFF5F5F5"
                }
                Item { visible: banner.roundAction; width: 6; height: 1 }
                RoundIconButton {
                    objectName: "home-source-banner:round"
                    visible: banner.roundAction
                    anchors.verticalCenter: parent.verticalCenter
                    label: banner.actionLabel
                    // The banner's whole row is the tile that takes the press and the focus.
                    enabled: false
                }
            }
        }
    }
}
