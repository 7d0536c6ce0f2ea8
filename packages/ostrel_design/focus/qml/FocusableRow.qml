// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design.Focus

// A focusable list row: the TV focus frame on the TV surface, a hover background elsewhere.
FocusableTile {
    id: row

    region: "tv-page"
    focusScale: 1
    handOffOnRemove: true
    showHighlight: row.tvSurface
    showRing: row.tvSurface

    Rectangle {
        parent: row
        z: -1
        anchors.fill: parent
        radius: row.radius
        visible: !row.tvSurface
        color: rowHover.hovered || row.focused ? FocusLook.hoverColor : "transparent"

        Behavior on color {
            ColorAnimation {
                duration: FocusLook.hoverDuration
            }
        }
    }

    HoverHandler {
        id: rowHover
    }
}
