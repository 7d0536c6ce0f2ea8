// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// A horizontal row of cards that knows whether it can scroll back or forward (more than one
// pixel inside its extent), to show its arrows.
ListView {
    id: row

    property real initialOffset: 0
    readonly property CardRowState rowState: CardRowState { list: row }

    // The row's edges, read by its arrows; written only when one changes, so the arrows bound
    // to them are not re-evaluated on every pixel of a scroll.
    component CardRowState: QtObject {
        id: edges
        required property Flickable list
        property bool canScrollBack: false
        property bool canScrollForward: false
        // The row's ends are its margins, where its first and last cards rest.
        function updateScrollEdges() {
            const first = edges.list.originX - edges.list.leftMargin
            const last = edges.list.originX + edges.list.contentWidth - edges.list.width + edges.list.rightMargin
            const back = edges.list.contentX > first + 1
            const forward = edges.list.contentX < last - 1
            if (back !== edges.canScrollBack)
                edges.canScrollBack = back
            if (forward !== edges.canScrollForward)
                edges.canScrollForward = forward
        }
    }
    onContentXChanged: row.rowState.updateScrollEdges()
    onOriginXChanged: row.rowState.updateScrollEdges()
    onContentWidthChanged: row.rowState.updateScrollEdges()
    onWidthChanged: row.rowState.updateScrollEdges()
    onLeftMarginChanged: row.rowState.updateScrollEdges()
    onRightMarginChanged: row.rowState.updateScrollEdges()

    orientation: ListView.Horizontal
    boundsBehavior: Flickable.StopAtBounds
    Component.onCompleted: {
        if (row.initialOffset > 0)
            row.contentX = row.originX - row.leftMargin + row.initialOffset
        row.rowState.updateScrollEdges()
    }
}
