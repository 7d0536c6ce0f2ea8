// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Design

// The phone's home while its rows load: the hero's bar across the page, then three rows to
// come, each a title bar over five posters, all shimmering.
Item {
    id: skeleton

    objectName: "home:skeleton"
    clip: true

    Column {
        width: skeleton.width
        spacing: 0

        ShimmerBox {
            objectName: "home:skeleton-hero"
            width: skeleton.width
            height: Math.max(420, Math.min(600, 1.32 * skeleton.width))
        }
        Item { width: 1; height: 24 }
        Repeater {
            model: 3
            delegate: Column {
                required property int index
                objectName: "home:skeleton-row"
                spacing: 0
                ShimmerBox {
                    x: 16
                    width: 150
                    height: 18
                    radius: 10
                }
                Item { width: 1; height: 12 }
                Row {
                    x: 16
                    height: 186
                    spacing: 12
                    Repeater {
                        model: 5
                        delegate: ShimmerBox {
                            objectName: "home:skeleton-card"
                            width: 124
                            height: 186
                            radius: 14
                        }
                    }
                }
                Item { width: 1; height: 24 }
            }
        }
    }
}
