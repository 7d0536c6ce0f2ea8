// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// A horizontal row of cards that knows whether it can scroll back or forward (more than one
// pixel inside its extent), to show its arrows.
ListView {
    id: row

    property real initialOffset: 0
    readonly property CardRowState rowState: CardRowState { list: row }

    // The row's edges, read by its arrows.
    component CardRowState: QtObject {
        required property Flickable list
        readonly property bool canScrollBack: list.contentX - list.originX > 1
        readonly property bool canScrollForward: list.contentX - list.originX < list.contentWidth - list.width - 1
    }

    orientation: ListView.Horizontal
    boundsBehavior: Flickable.StopAtBounds
    Component.onCompleted: if (row.initialOffset > 0) row.contentX = row.originX + row.initialOffset
}
