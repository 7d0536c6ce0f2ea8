// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// A card of the top-ten row: its rank, 1-based, stands large at the left, under the poster's
// left edge; outlined on TV, a faint solid figure on a phone. Two digits widen it.
HomeCard {
    id: card

    required property int rank
    // The room left of the poster: the numeral's box (72, 122 from 10 on) less the 32 of it
    // the poster covers.
    property real rankWidth: (card.rank >= 10 ? 122 : 72) - 32

    phonePosterWidth: 134
    placeholderSize: 40
    leadingRoom: card.phone ? Math.max(0, phoneRank.advance - 26) : card.rankWidth

    // At the left, standing 10 below the card's bottom edge; the poster covers its right side.
    Text {
        id: phoneRank
        objectName: "home-card:rank"
        readonly property real advance: phoneRank.contentWidth
        visible: card.phone
        z: -1
        textFormat: Text.PlainText
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.bottomMargin: -10
        text: String(card.rank)
        font.family: Theme.display1.font.family
        font.pixelSize: 124
        font.weight: Font.Black
        font.letterSpacing: -4
        lineHeight: 124
        lineHeightMode: Text.FixedHeight
        color: Qt.rgba(1, 1, 1, 0.22)
    }
    // On TV the outlined rank fills a box at the card's bottom left, 72 wide (122 from 10 on) and
    // 148.5 high, standing at its bottom right, so the poster covers its right part.
    Item {
        id: rankBox
        visible: !card.phone
        z: -1
        anchors.left: parent.left
        anchors.bottom: card.posterItem.bottom
        width: card.rank < 10 ? 72 : 122
        height: 148.5
        OutlinedNumeral {
            id: numeral
            objectName: "top10-card:rank"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            transformOrigin: Item.BottomRight
            scale: numeral.implicitWidth > 0 ? Math.min(rankBox.width / numeral.implicitWidth, rankBox.height / numeral.implicitHeight) : 1
            text: String(card.rank)
            font: Qt.font({ family: Theme.display1.font.family, pixelSize: 120, weight: Font.Black })
            // Brighter on the focused card, the change eased out over 120 ms.
            color: Qt.rgba(1, 1, 1, card.lit ? 0.88 : 0.38)
            Behavior on color {
                ColorAnimation {
                    duration: Motion.motionDuration(120)
                    easing.type: Easing.Bezier
                    easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
                }
            }
        }
    }
}
