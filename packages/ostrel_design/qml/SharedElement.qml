// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// Marks a picture that flies between two pages: the page opened with the same tag takes it
// over, and gives it back when it closes. It covers the picture it marks; while the page
// stack's flight carries the picture, `flying` is set and the owner hides its own.
Item {
    id: shared

    // Empty: the picture stays where it is.
    property string tag
    property url source
    property bool flying: false
    // The page (in the page stack) that holds the picture, found on registration.
    property var page: null

    anchors.fill: parent

    function pageOf(item) {
        for (let p = item ? item.parent : null; p; p = p.parent) {
            if (p.registerSharedElement !== undefined)
                return p
        }
        return null
    }
    function register() {
        const next = shared.tag.length > 0 ? shared.pageOf(shared) : null
        if (next === shared.page)
            return
        if (shared.page)
            shared.page.unregisterSharedElement(shared)
        shared.page = next
        if (next)
            next.registerSharedElement(shared)
    }

    onTagChanged: shared.register()
    // A page's loader places its item after building it: look again once it is in place.
    Component.onCompleted: {
        shared.register()
        if (!shared.page)
            again.start()
    }
    Timer {
        id: again
        interval: 0
        onTriggered: shared.register()
    }
    Component.onDestruction: {
        if (shared.page)
            shared.page.unregisterSharedElement(shared)
    }
}
