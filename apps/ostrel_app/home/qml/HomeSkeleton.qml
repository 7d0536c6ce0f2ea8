// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Design

// The home while its rows load: the hero's bars, a row title and a row of cards to come (a
// poster block over two text lines), all shimmering.
Item {
    id: skeleton

    property real horizontalInset: 32
    property real heroHeight: 460
    property real cardWidth: 176
    property real cardHeight: 264

    objectName: "home:skeleton"

    HeroSkeleton {
        objectName: "home:skeleton-hero"
        width: skeleton.width
        height: skeleton.heroHeight
        horizontalInset: skeleton.horizontalInset
    }
    ShimmerBox {
        id: rowTitle
        x: skeleton.horizontalInset
        y: skeleton.heroHeight
        width: 200
        height: 22
        radius: 14
    }
    Row {
        x: skeleton.horizontalInset
        anchors.top: rowTitle.bottom
        anchors.topMargin: 18
        spacing: 16
        Repeater {
            model: Math.max(1, Math.min(12, Math.ceil((skeleton.width - skeleton.horizontalInset) / (skeleton.cardWidth + 16))))
            // A card to come: its poster, its title and its subtitle line.
            delegate: ThreeLineStack {
                required property int index
                objectName: "home:skeleton-card"
                width: skeleton.cardWidth
                height: skeleton.cardHeight
                first: ShimmerBox { width: skeleton.cardWidth; height: skeleton.cardHeight - 8 - 14 - 8 - 12; radius: 12 }
                second: ShimmerBox { width: skeleton.cardWidth * 0.7; height: 14; radius: 7 }
                third: ShimmerBox { width: skeleton.cardWidth * 0.45; height: 12; radius: 6 }
            }
        }
    }
}
