// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// A horizontal row of cards that knows whether it can scroll back or forward (more than one
// pixel inside its extent), to show its arrows.
ListView {
    id: row

    property real initialOffset: 0
    readonly property bool canScrollBack: row.contentX - row.originX > 1
    readonly property bool canScrollForward: row.contentX - row.originX < row.contentWidth - row.width - 1

    orientation: ListView.Horizontal
    boundsBehavior: Flickable.StopAtBounds
    Component.onCompleted: if (row.initialOffset > 0) row.contentX = row.originX + row.initialOffset
}
