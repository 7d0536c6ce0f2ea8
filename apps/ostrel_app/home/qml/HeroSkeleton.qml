// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The desktop hero while the feed loads: its bars (eyebrow, title, line and overview) and its
// two buttons, bottom-aligned 64 above its foot at the page's inset, shimmering.
Item {
    id: skeleton

    property real horizontalInset: 32

    objectName: "home:hero-skeleton"

    Column {
        objectName: "home:hero-skeleton:bars"
        x: skeleton.horizontalInset
        y: skeleton.height - 64 - height
        spacing: 0
        ShimmerBox { width: 220; height: 14; radius: 14 }
        Item { width: 1; height: 18 }
        ShimmerBox { width: Math.min(420, skeleton.width - 2 * skeleton.horizontalInset); height: 64; radius: 14 }
        Item { width: 1; height: 18 }
        ShimmerBox { width: 260; height: 16; radius: 14 }
        Item { width: 1; height: 14 }
        ShimmerBox { width: Math.min(560, skeleton.width - 2 * skeleton.horizontalInset); height: 16; radius: 14 }
        Item { width: 1; height: 8 }
        ShimmerBox { width: Math.min(480, skeleton.width - 2 * skeleton.horizontalInset); height: 16; radius: 14 }
        Item { width: 1; height: 26 }
        Row {
            spacing: 12
            ShimmerBox { width: 150; height: 48; radius: 24 }
            ShimmerBox { width: 48; height: 48; shape: ShimmerBox.Circle }
        }
    }
}
