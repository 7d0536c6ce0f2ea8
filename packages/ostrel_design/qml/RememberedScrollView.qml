// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A vertical scroll view that comes back where it was left: its offset is kept under
// `offsetKey` while it scrolls, and a view made again with the same key starts there.
Flickable {
    id: view

    property string offsetKey
    // Set once the view stands where it was left, or once it has been moved since.
    property bool restored: false
    property bool restoring: false

    boundsBehavior: Flickable.StopAtBounds
    onOffsetKeyChanged: {
        view.restored = false
        view.restore()
    }
    // The content may come in parts (rows that load late): the view follows it down to the
    // offset it was left at, until it gets there or the user moves it.
    onContentHeightChanged: view.restore()
    onHeightChanged: view.restore()
    onContentYChanged: {
        if (view.restoring || view.offsetKey.length === 0)
            return
        // Content shorter than the view (its rows going as the page is taken down, or not come
        // yet) moves it back to the top by itself: that keeps the offset it was left at.
        if (view.contentHeight <= view.height)
            return
        view.restored = true
        ScrollMemory.store(view.offsetKey, view.contentY)
    }
    Component.onCompleted: view.restore()

    function restore() {
        if (view.restored || view.offsetKey.length === 0)
            return
        // Left while pulled past its top, it comes back at the top.
        const wanted = Math.max(0, ScrollMemory.offset(view.offsetKey))
        if (wanted > 0 && view.contentHeight <= 0)
            return
        const reachable = Math.max(0, view.contentHeight - view.height)
        view.restoring = true
        view.contentY = Math.min(wanted, reachable)
        view.restoring = false
        view.restored = reachable >= wanted
    }
}
