// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// What the phone details body shows while the title loads: the play pill, three lines of
// overview, a section title and a row of round cast photos.
Column {
    id: placeholder
    objectName: "mobile-detail:skeleton"
    bottomPadding: 12

    component Block: Rectangle {
        radius: 14
        color: Theme.white08
    }

    Block { width: placeholder.width; height: 52 }
    Item { width: 1; height: 12 }
    Column {
        spacing: 8
        Block { width: placeholder.width; height: 12 }
        Block { width: placeholder.width; height: 12 }
        Block { width: Math.min(220, placeholder.width); height: 12 }
    }
    Item { width: 1; height: 24 }
    Block { width: 120; height: 18 }
    Item { width: 1; height: 12 }
    Row {
        objectName: "mobile-detail:skeleton-cast"
        height: 72
        spacing: 8
        Repeater {
            model: 6
            Block { anchors.verticalCenter: parent.verticalCenter; width: 56; height: 56; radius: 28 }
        }
    }
}
