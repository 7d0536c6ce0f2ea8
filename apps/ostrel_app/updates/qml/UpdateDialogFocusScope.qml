// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// Keeps focus inside the update dialog on TV: whenever focus lands outside it, it is taken
// back after the frame.
FocusScope {
    id: scope
    objectName: "app-update-dialog"

    function owns(item) {
        for (let at = item; at; at = at.parent) {
            if (at === scope)
                return true
        }
        return false
    }

    Connections {
        target: scope.Window.window
        function onActiveFocusItemChanged() {
            const focused = scope.Window.window ? scope.Window.window.activeFocusItem : null
            if (focused && !scope.owns(focused))
                reclaim.restart()
        }
    }

    Timer {
        id: reclaim
        interval: 0
        onTriggered: if (scope.visible) scope.forceActiveFocus()
    }
}
