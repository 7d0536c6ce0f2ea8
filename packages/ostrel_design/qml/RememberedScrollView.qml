// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A vertical scroll view that comes back where it was left: its offset is kept under
// `offsetKey` while it scrolls, and a view made again with the same key starts there.
Flickable {
    id: view

    property string offsetKey
    property bool restored: false

    boundsBehavior: Flickable.StopAtBounds
    onOffsetKeyChanged: {
        view.restored = false
        view.restore()
    }
    onContentHeightChanged: view.restore()
    onContentYChanged: if (view.restored && view.offsetKey.length > 0) ScrollMemory.store(view.offsetKey, view.contentY)
    Component.onCompleted: view.restore()

    function restore() {
        if (view.restored || view.offsetKey.length === 0)
            return
        const wanted = ScrollMemory.offset(view.offsetKey)
        const reachable = Math.max(0, view.contentHeight - view.height)
        if (wanted > reachable && view.contentHeight <= 0)
            return
        view.contentY = Math.min(wanted, reachable)
        view.restored = true
    }
}
