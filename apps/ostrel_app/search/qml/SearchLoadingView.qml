// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Design

// The search results while the first answer is awaited: a title bar, a section bar and two
// rows of poster blocks, shimmering.
Column {
    id: view

    property bool desktop: true
    // The phone's column count and card width, as the results lay them out.
    property int mobileColumns: 2
    property real mobileCardWidth: 160

    readonly property int columns: view.desktop ? Math.max(1, Math.min(6, Math.floor(view.width / 190)))
                                                : view.mobileColumns
    readonly property real blockWidth: view.desktop ? 176 : view.mobileCardWidth
    readonly property real blockHeight: view.desktop ? 250 : 1.62 * view.mobileCardWidth

    objectName: "search:loading"
    spacing: 0

    RoundedBox { width: 240; height: 28; radius: 14 }
    Item { width: 1; height: 28 }
    RoundedBox { width: 120; height: 20; radius: 14 }
    Item { width: 1; height: 14 }
    Flow {
        width: view.width
        spacing: 14
        Repeater {
            model: view.columns * 2
            RoundedBox { width: view.blockWidth; height: view.blockHeight; radius: 14 }
        }
    }
}
