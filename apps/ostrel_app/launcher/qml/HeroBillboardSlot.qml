// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// One piece of the billboard's copy, rising 18 into place as it fades in over its own stretch
// of the billboard's entrance: slot s from 0.1 s, for 0.55 of the run.
Item {
    id: slot

    // The billboard's entrance, 0 → 1.
    property real entrance: 1
    property int slotIndex: 0
    default property alias content: holder.data
    readonly property real progress: {
        const begin = Math.max(0, Math.min(1, 0.1 * slot.slotIndex))
        return Theme.easeInterval(Theme.curveEnter, slot.entrance, begin, Math.min(1, begin + 0.55))
    }

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    opacity: slot.progress
    transform: Translate { y: 18 * (1 - slot.progress) }

    Item {
        id: holder
        width: slot.width
        height: slot.height
    }
}
